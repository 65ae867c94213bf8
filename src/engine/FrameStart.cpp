#include "engine/FrameStart.h"

#include "core/Input.h"
#include "gameplay/Invoker.h"
#include "render/FrameTargets.h"

void StartFrame() {
    StartInputFrame();
    StartFrameState();
}

void StartFrameState() {
    StartSelectionFrame();
    FrameTargets.currentImage = FrameTarget::Count;
}
