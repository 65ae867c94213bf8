/*
 * Restarts per-frame state, with input kept apart so that InitECS can reset the rest alone.
 */
#include "engine/FrameStart.h"

#include "core/Input.h"
#include "ecs/ECS.h"
#include "gameplay/Invoker.h"
#include "gameplay/ParticleSystem.h"
#include "render/FrameTargets.h"

void StartFrame() {
    StartInputFrame();
    StartFrameState();
}

void StartFrameState() {
    StartSelectionFrame();
    // Count stands for no image, so the last frame's choice does not carry over.
    FrameTargets.currentImage = FrameTarget::Count;
    if (ParticleSystem* particles = GetSystem<ParticleSystem>()) particles->StartFrame();
}
