#pragma once
// The start of a frame of play: the one place where what is counted or chosen per frame restarts,
// so that no system restarts it when its own update begins. A frame runs from one StartFrame to the
// next: its update, its fixed steps and its draw, with a map load at the draw's end; whatever these
// do (systems, scripts, the load) is charged to that frame. Main thread.
//
// A new state counted or chosen per frame restarts here, in StartFrame's list.

// Called first in every frame of play, before its events are pumped. In order: the input frame
// (StartInputFrame) and the rest of the frame's state (StartFrameState).
void StartFrame();

// The frame's state other than input, restarted: the selection work shared by the frame's
// selections (StartSelectionFrame), the pass table's current image (none until a row of this frame
// passes its image on) and the particle pre-warms' budget (ParticleSystem::StartFrame). A new world
// (InitECS) starts with it fresh.
void StartFrameState();
