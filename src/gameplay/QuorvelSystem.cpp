/*
 * Gives each joining entity's sequence a new runtime, ticks the runtimes once per update and
 * passes named parameters on to them.
 */
#include "gameplay/QuorvelSystem.h"

#include "ecs/View.h"
#include "scene/Component_Quorvel.h"

void QuorvelSystem::OnEntityAdded(Entity entity) {
    if (Component_Quorvel* sequence = TryGetComponent<Component_Quorvel>(entity))
        sequence->runtime = QuorvelRuntime(sequence->diagram.GetAsset());
}

void QuorvelSystem::Update() {
    WalkMembers([](Entity entity) {
        Component_Quorvel* sequence = TryGetComponent<Component_Quorvel>(entity);
        if (!sequence || !sequence->runtime.diagram) return;
        if (!sequence->RunningDiagram()) {
            // A null diagram marks a runtime with nothing to run, so later updates leave at the
            // check above.
            sequence->runtime.diagram = nullptr;
            return;
        }
        // OnEntityAdded builds the runtime without an owner, so it is set before the tick.
        sequence->runtime.owner = entity;
        sequence->runtime.Tick();
    });
}

void QuorvelSystem::SetParameter(const std::string& name, bool value) {
    ECS::ForEachMember<Component_Quorvel>(
        entities, [&](Entity, Component_Quorvel& sequence) { sequence.runtime.SetParameter(name, value); });
}
