#include "scene/EntityLabel.h"

#include "assets/IAssetWrapper.h"
#include "core/Limits.h"
#include "core/Log.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "scene/PrefabInstantiation.h"

std::string EntityLabel(Entity entity) {
    std::string label = "entity " + std::to_string(entity);
    if (const Component_Transform* transform = LivingComponent<Component_Transform>(entity))
        label += " \"" + QuoteForLog(transform->name) + "\"";
    const std::string prefab = EntityPrefab(entity);
    return prefab.empty() ? label : label + " of prefab " + prefab;
}

std::string EntityPrefab(Entity entity) {
    const Component_Transform* transform = LivingComponent<Component_Transform>(entity);
    // A hierarchy is a tree of living entities, so the walk ends within MaxEntities steps.
    for (std::uint32_t steps = 0; transform && steps < Limits::MaxEntities; ++steps) {
        if (const Corvath::IAssetWrapper* prefab = transform->prefab.GetWrapper()) return prefab->GetName();
        transform = LivingComponent<Component_Transform>(transform->parent);
    }
    // Components are attached before their tree records its prefab.
    return InstantiatingPrefabName();
}
