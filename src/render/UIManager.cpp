#include "render/UIManager.h"

void UIManager::DrawLayer1() {}

void UIManager::DrawLayer2() {}

void UIManager::DrawWidgets() {}
