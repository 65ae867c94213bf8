/*
 * Gives a component its own material copies on demand. Joining clears the flag, the next
 * EnsureMaterialInstances call copies the shared materials and sets it, and further calls return
 * at once.
 */
#include "render/MaterialManager.h"

#include <memory>

#include "ecs/ECS.h"
#include "render/Material.h"
#include "scene/Component_Material.h"

void MaterialManager::OnEntityAdded(Entity entity) {
    if (Component_Material* component = TryGetComponent<Component_Material>(entity)) component->instancesMade = false;
}

void EnsureMaterialInstances(Component_Material& component) {
    if (component.instancesMade) return;
    for (const auto& handle : component.materials) {
        const Material* shared = handle.GetAsset();
        component.instances.push_back(shared != nullptr ? std::make_shared<Material>(*shared) : std::make_shared<Material>());
    }
    component.instancesMade = true;
}
