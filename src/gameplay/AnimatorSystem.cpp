#include "gameplay/AnimatorSystem.h"

#include "scene/Component_Animator.h"
#include "scene/Component_ModelRenderer.h"

void AnimatorSystem::OnEntityAdded(Entity entity) {
    Component_Animator* animator = TryGetComponent<Component_Animator>(entity);
    if (!animator) return;
    animator->runtime = AnimatorRuntime(animator->diagram.GetAsset());
    animator->runtime.owner = entity;
    animator->runtime.animationSet = animator->animSet;
}

void AnimatorSystem::Update() {
    EntityManager& living = ECS::Entities();
    walk_.clear();
    for (const Entity entity : entities) walk_.emplace_back(entity, living.Generation(entity));
    for (const auto& [entity, generation] : walk_) {
        if (!living.IsLiving(entity) || living.Generation(entity) != generation || !entities.contains(entity)) continue;
        Component_Animator* animator = TryGetComponent<Component_Animator>(entity);
        if (!animator || !animator->runtime.diagram) continue;
        AnimatorRuntime& runtime = animator->runtime;
        if (!animator->RunningDiagram()) {
            runtime.diagram = nullptr;
            continue;
        }
        if (!runtime.Update() || !runtime.dirty) continue;
        runtime.dirty = false;
        if (Component_ModelRenderer* renderer = TryGetComponent<Component_ModelRenderer>(entity)) {
            renderer->texture = runtime.currentClip.spritesheet;
            renderer->spriteIndex = static_cast<std::uint32_t>(runtime.displayedFrame);
            renderer->flipHorizontal = runtime.currentClip.flipHorizontal;
        }
    }
}

void AnimatorSystem::Serialize(Entity entity, Json::Value& value) {
    if (const Component_Animator* animator = TryGetComponent<Component_Animator>(entity)) animator->ToJson(value);
}
