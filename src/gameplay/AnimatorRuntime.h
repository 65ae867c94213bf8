#pragma once
// The running state of one sprite animator: where it is in its animation diagram (parameters,
// current state, candidate transitions) and the clip player's position in the current clip.
//
// Each update runs the clip player on the current state's clip, then takes at most one transition.
// Clip invokes call C# from inside the update; such a call may change this animator's parameters or
// restart its clip (seen by the same update), and may also destroy its entity, reload the map or
// rebuild this runtime: the update then stops at once and touches nothing more (Update returns false).
#include <cstdint>
#include <string>

#include "assets/AssetPointer.h"
#include "ecs/Entity.h"
#include "gameplay/AnimationDiagram.h"
#include "gameplay/AnimationSet.h"
#include "gameplay/RuntimeIdentity.h"

class AnimatorRuntime : public Nerith::DiagramRuntime<AnimationState, AnimationTransition> {
public:
    // A runtime at rest; given a diagram, at the diagram's start (ResetRuntime).
    explicit AnimatorRuntime(const AnimationDiagram* diagram = nullptr);
    // Copies take every field and a new identity; a move keeps the identity and leaves the source
    // with a new one (an update in progress on the source stops after its script call).

    // One frame: the clip player on the current state's clip, then the transition test. Without a
    // diagram nothing happens. False when a script call made during the update destroyed or
    // replaced this runtime (the caller must not touch it again).
    bool Update();
    // One step of the clip player with the requested clip name: at most Limits::MaxClipStepsPerUpdate
    // frame steps and Limits::MaxInvokesPerAnimatorUpdate invokes, whose selections share one
    // SelectionUpdate; the time beyond is dropped (reported once per file and clip). An invoke whose
    // selection is refused ends the update's steps the same way. False as for Update.
    bool AdvanceClip(const std::string& clipName);
    // Frame accumulator, frame index and next invoke index := 0 (the displayed frame and loopCount
    // stay).
    void RestartClip();
    // An existing parameter takes the value; other names change nothing.
    void SetParameter(const std::string& name, bool value) { SetExistingParameter(parameters, name, value); }

    float frameAccumulator = 0.0f;
    std::uint64_t frameIndex = 0;
    std::uint64_t displayedFrame = 0;   // the sprite index shown
    bool dirty = true;                  // the sprite renderer must be refreshed
    std::uint64_t nextInvokeIndex = 0;
    std::string currentClipName;
    AnimationClip currentClip;          // its loopCount counts completed loops
    Entity owner = NoEntity;
    Corvath::AssetPointer<AnimationSet> animationSet;

private:
    void SwitchClip(const std::string& clipName);
    // Reports, once per file, clip and bound, that an update stopped short of `what`.
    void ReportCut(const std::string& what) const;

    RuntimeIdentity identity_;
};
