#include "gameplay/QuorvelSystem.h"

#include "ecs/View.h"
#include "scene/Component_Quorvel.h"

void QuorvelSystem::OnEntityAdded(Entity entity) {
    if (Component_Quorvel* sequence = TryGetComponent<Component_Quorvel>(entity))
        sequence->runtime = QuorvelRuntime(sequence->diagram.GetAsset());
}

void QuorvelSystem::Update() {
    EntityManager& living = ECS::Entities();
    walk_.clear();
    for (const Entity entity : entities) walk_.emplace_back(entity, living.Generation(entity));
    for (const auto& [entity, generation] : walk_) {
        if (!living.IsLiving(entity) || living.Generation(entity) != generation || !entities.contains(entity)) continue;
        Component_Quorvel* sequence = TryGetComponent<Component_Quorvel>(entity);
        if (!sequence || !sequence->runtime.diagram) continue;
        if (!sequence->RunningDiagram()) {
            sequence->runtime.diagram = nullptr;
            continue;
        }
        sequence->runtime.owner = entity;
        sequence->runtime.Tick();
    }
}

void QuorvelSystem::Serialize(Entity entity, Json::Value& value) {
    if (const Component_Quorvel* sequence = TryGetComponent<Component_Quorvel>(entity)) sequence->ToJson(value);
}

void QuorvelSystem::SetParameter(const std::string& name, bool value) {
    ECS::ForEachMember<Component_Quorvel>(
        entities, [&](Entity, Component_Quorvel& sequence) { sequence.runtime.SetParameter(name, value); });
}
