/*
 * Connects animator components with the clip player and the model renderer. A joining entity gets
 * its runtime inside the component; each frame the walk updates it and, if its picture changed,
 * copies that to the renderer. A runtime whose diagram pointer is null is passed over.
 */
#include "gameplay/AnimatorSystem.h"

#include "scene/Component_Animator.h"
#include "scene/Component_ModelRenderer.h"

void AnimatorSystem::OnEntityAdded(Entity entity) {
    Component_Animator* animator = TryGetComponent<Component_Animator>(entity);
    if (!animator) return;
    animator->runtime = AnimatorRuntime(animator->diagram.GetAsset());
    // Set after the assignment above, which replaces the whole runtime, owner included.
    animator->runtime.owner = entity;
    animator->runtime.animationSet = animator->animSet;
}

void AnimatorSystem::Update() {
    WalkMembers([](Entity entity) {
        Component_Animator* animator = TryGetComponent<Component_Animator>(entity);
        if (!animator || !animator->runtime.diagram) return;
        AnimatorRuntime& runtime = animator->runtime;
        if (!animator->RunningDiagram()) {
            runtime.diagram = nullptr;
            return;
        }
        // The order matters: after a false Update the reference may no longer point to a live
        // runtime, so dirty must not be read.
        if (!runtime.Update() || !runtime.dirty) return;
        runtime.dirty = false;
        if (Component_ModelRenderer* renderer = TryGetComponent<Component_ModelRenderer>(entity)) {
            renderer->texture = runtime.currentClip.spritesheet;
            renderer->spriteIndex = static_cast<std::uint32_t>(runtime.displayedFrame);
            renderer->flipHorizontal = runtime.currentClip.flipHorizontal;
        }
    });
}

