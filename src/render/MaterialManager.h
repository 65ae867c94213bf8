#pragma once
#include "ecs/System_Base.h"

// Prepares the material lists of drawn entities (Component_Material and Component_ModelRenderer).
class MaterialManager : public System_Base {};
