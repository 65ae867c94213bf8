/*
 * Moves a sprite clip forward in time, fires the script calls due on the way and steps the state
 * diagram. Update passes the current state's clip name to AdvanceClip, which switches clips when
 * the name changed, turns elapsed time into whole frame steps and counts passes. Update then tests
 * the candidate transitions against that count and enters the next state. Script calls run in the
 * middle of this, so a false result must go straight up with no member touched after it.
 */
#include "gameplay/AnimatorRuntime.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Clock.h"
#include "core/Limits.h"
#include "core/Log.h"
#include "gameplay/RuntimeCall.h"
#include "scene/Component_Animator.h"

AnimatorRuntime::AnimatorRuntime(const AnimationDiagram* diagramToRun) {
    diagram = diagramToRun;
    if (diagram) diagram->ResetRuntime(*this);
}

// The invoke index goes back together with the frame index; otherwise invokes already fired would
// not come due again in the restarted pass.
void AnimatorRuntime::RestartClip() {
    frameAccumulator = 0.0f;
    frameIndex = 0;
    nextInvokeIndex = 0;
}

// Fills the runtime's own copy of the clip, so that sorting invokes and counting loops leave the
// shared set unchanged. The playing position is not reset here: Update does that through
// RestartClip unless the transition preserves progress.
void AnimatorRuntime::SwitchClip(const std::string& clipName) {
    currentClipName = clipName;
    dirty = true;
    // Without a set only the invokes are sorted again; a name the set lacks empties the sheet and
    // keeps the other settings as they were.
    if (const AnimationSet* set = animationSet.GetAsset()) {
        const auto found = set->clips.find(clipName);
        if (found == set->clips.end()) {
            // With no sheet, AdvanceClip returns before its first step, so a missing clip neither
            // moves nor fires invokes.
            currentClip.spritesheet = Corvath::AssetUUID{0};
            return;
        }
        const AnimationClip& clip = found->second;
        currentClip.spritesheet = clip.spritesheet;
        currentClip.framesPerSecond = clip.framesPerSecond;
        currentClip.loop = clip.loop;
        currentClip.reverse = clip.reverse;
        currentClip.flipHorizontal = clip.flipHorizontal;
        currentClip.invokes = clip.invokes;
        // A count left from the previous clip would stop a one-shot clip before its first step and
        // satisfy loop waits too early.
        currentClip.loopCount = 0;
        currentClip.asset = clip.asset;
    }
    // AdvanceClip walks the invokes with one forward index and stops at the first that is not due,
    // so they must be in frame order. The order among invokes of the same frame is not guaranteed
    // by std::sort.
    std::sort(currentClip.invokes.begin(), currentClip.invokes.end(),
              [](const AnimationInvoke& a, const AnimationInvoke& b) { return a.frame < b.frame; });
}

bool AnimatorRuntime::AdvanceClip(const std::string& clipName) {
    if (clipName != currentClipName) SwitchClip(clipName);
    const Texture* sheet = currentClip.spritesheet.GetAsset();
    // True means that this runtime still exists, not that the clip moved.
    if (!sheet) return true;
    const std::uint64_t frames = sheet->spriteCount;
    if (frames == 0) {
        frameIndex = 0;
        return true;
    }
    if (!currentClip.loop && currentClip.loopCount > 0) return true;

    // The accumulator counts frames, not seconds: at 10 frames per second, 0.25 s adds 2.5, which
    // gives two steps and leaves 0.5 for the next update.
    frameAccumulator += DeltaTime * currentClip.framesPerSecond;
    // A non-finite rate or time never advances the clip.
    if (!std::isfinite(frameAccumulator)) {
        frameAccumulator = 0.0f;
        return true;
    }
    std::uint32_t steps = 0;
    std::size_t fired = 0;
    const SelectionUpdate selections;  // the selections of this update share one work bound
    while (frameAccumulator >= 1.0f) {
        // Time worth more frame steps or invokes than one update may play is dropped.
        if (steps++ == Limits::MaxClipStepsPerUpdate) {
            ReportCut("play more than " + std::to_string(Limits::MaxClipStepsPerUpdate) + " frame steps");
            frameAccumulator = 0.0f;
            break;
        }
        frameIndex += 1;
        frameAccumulator -= 1.0f;
        // With 4 frames, stepping on from index 3 gives 4: a looping clip goes back to 0 and makes
        // its invokes due again, a one-shot clip stays at 3. The count stops at its maximum
        // because signed overflow is undefined.
        if (frameIndex >= frames) {
            if (currentClip.loopCount < std::numeric_limits<std::int32_t>::max()) currentClip.loopCount += 1;
            if (currentClip.loop) {
                nextInvokeIndex = 0;
                frameIndex -= frames;
            } else {
                frameIndex = frames - 1;
            }
        }
        bool full = false, refused = false;
        // The test is >= so that invokes held back by the limit can still fire at a later step.
        // Index and frame are read anew each round because a call may restart the clip.
        while (!refused && nextInvokeIndex < currentClip.invokes.size() &&
               frameIndex >= currentClip.invokes[nextInvokeIndex].frame) {
            if (fired == Limits::MaxInvokesPerAnimatorUpdate) {
                full = true;  // the invokes still due fire at the next step
                break;
            }
            // The call may rebuild this runtime: it runs on its own copy of the invoker.
            const Invoker invoker = currentClip.invokes[nextInvokeIndex];
            const RuntimeCallTicket ticket = TicketBeforeCall(owner, identity_);
            refused = !invoker.Invoke(owner);
            // The ticket was taken before the call so the two can be compared here. On false even
            // the index below must not be written, since it is a member.
            if (!SurvivedCall<Component_Animator>(*this, identity_, ticket)) return false;
            nextInvokeIndex += 1;
            fired += 1;
        }
        // Invoke frames follow play order, not the sprite shown: in a reversed clip of 8 frames,
        // an invoke at frame 2 fires while sprite 8 - 1 - 2 = 5 is due.
        displayedFrame = currentClip.reverse ? frames - 1 - frameIndex : frameIndex;
        dirty = true;
        if (full) ReportCut("fire more than " + std::to_string(Limits::MaxInvokesPerAnimatorUpdate) + " invokes");
        // A refused selection (reported by the selector) spent this update's or this frame's work.
        if (full || refused) {
            frameAccumulator = 0.0f;
            break;
        }
    }
    return true;
}

void AnimatorRuntime::ReportCut(const std::string& what) const {
    const std::string clip = "clip \"" + QuoteForLog(currentClipName) + "\"";
    const std::string& file = currentClip.asset;
    Debug::WarnOnce("clip update\n" + file + "\n" + currentClipName + "\n" + what,
                    (file.empty() ? "A " + clip : file + ": " + clip) + " would " + what +
                        " in one update; the time beyond is dropped");
}

bool AnimatorRuntime::Update() {
    if (!diagram) return true;
    if (currentState) {
        // A copy, because a script call inside AdvanceClip may reload the map or rebuild this
        // runtime while the name is in use.
        const std::string clipName = currentState->clipName;
        if (!AdvanceClip(clipName)) return false;
        // A transition that waits for 2 loops is passed over at a count of 1 and allowed at 2; a
        // wait of 0 never holds one back.
        const AnimationTransition* picked = Nerith::PickTransition(
            candidates, parameters, [&](const AnimationTransition& t) { return currentClip.loopCount >= t.waitForLoopCount; });
        // Without a new pick, a transition already pending stays and is taken below.
        if (picked) pendingTransition = picked;
    }
    if (!pendingTransition) return true;
    if (!pendingTransition->preserveProgress) RestartClip();
    // The target is read out and the pending transition cleared before EnterState changes the
    // runtime. The new state's clip is first played by the next update.
    const Nerith::StateId to = pendingTransition->to;
    pendingTransition = nullptr;
    diagram->EnterState(*this, to);
    return true;
}
