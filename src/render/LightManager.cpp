#include "render/LightManager.h"

#include "ecs/ECS.h"
#include "scene/Component_Light.h"

void LightManager::Init() {
    System_Base::Init();
    lightArray = &ECS::Components().GetArray<Component_Light>().Slot(0);
}

void LightManager::CountLights() { lightCount = ECS::Components().GetArray<Component_Light>().Size(); }

void LightManager::TestVisibility(Component_Light&, const Camera&) {}

void LightManager::RebuildLights() {}

void LightManager::UpdateLights() {}

void LightManager::RequestShadowRefresh() {}
