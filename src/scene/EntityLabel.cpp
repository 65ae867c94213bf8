#include "scene/EntityLabel.h"

#include "assets/IAssetWrapper.h"
#include "core/Limits.h"
#include "core/Log.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "scene/PrefabInstantiation.h"

std::string EntityLabel(Entity entity) {
    std::string label = "entity " + std::to_string(entity);
    const Component_Transform* transform = LivingComponent<Component_Transform>(entity);
    if (transform) label += " \"" + QuoteForLog(transform->name) + "\"";
    // A hierarchy is a tree of living entities, so the walk ends within MaxEntities steps.
    for (std::uint32_t steps = 0; transform && steps < Limits::MaxEntities; ++steps) {
        if (const Corvath::IAssetWrapper* prefab = transform->prefab.GetWrapper())
            return label + " of prefab " + prefab->GetName();
        transform = LivingComponent<Component_Transform>(transform->parent);
    }
    // Components are attached before their tree records its prefab.
    const std::string building = InstantiatingPrefabName();
    return building.empty() ? label : label + " of prefab " + building;
}
