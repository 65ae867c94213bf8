#pragma once
// What the CPU knows about a frame that decides how the rows of the frame's pass table build their
// shaders: the images known to be black and the effects known to be off this frame. Some are set by
// earlier rows of the same frame (the highlight, planar reflection and UI layer rows), so a row
// reads them just before it runs. Main thread.
#include <cstdint>
#include <vector>

class RenderManager;
class UIManager;

struct FrameFacts {
    // Fixed by what the map holds:
    int pointLights = 0;         // LightManager's point lights
    int spotLights = 0;          // LightManager's spot lights
    int probes = 0;              // probes the image-based lighting reads (ImageBasedProbeCount)
    bool lightScatters = false;  // a light has a volumetric intensity (LightManager::AnyLightScatters)
    bool rampGrades = false;     // the colour ramp is bound and moves some level (RampChangesColours)
    // Changing in play:
    bool highlight = false;         // the highlight pass drew a renderer this frame
    bool planarReflection = false;  // the planar reflection pass may have drawn a renderer
    bool lensGlare = false;         // RenderManager's lens glare is not 0
    bool maskWidgets = false;       // the UI's blur-mask layer holds a widget, and the UI is shown
    bool normalWidgets = false;     // the UI's normal-map layer holds a widget
    std::uint8_t panelsDrawn = 0;   // bit p: PanelTargets[p] was drawn since it was made
    // A row of this frame reads the heavy blur of the whole lit image: the post effects' blur mask
    // (the UI shown, with a mask widget to draw) or the start-up and quit screen. Known before the
    // rows run.
    bool wholeImageBlurRead = false;
};

// Whether the game camera shows the UI (its uiOff flag clear): the UI layer rows run and the post
// effects read the layers.
bool UIShown();

// The facts as they stand.
FrameFacts CurrentFrameFacts();

// The facts that rows of a frame set for the rows after them (the highlight and planar reflection
// drawn, the UI layers' widgets, the panels drawn) read again into `facts` from the renderer and
// the UI manager (either may be null: its facts are then false), without a system look-up.
void ReadDrawnFacts(FrameFacts& facts, const RenderManager* renderer, const UIManager* ui);

// Every combination of the facts that change in play, with the map's own facts of `now`; the drawn
// panels only gain panels. What a frame of the map can meet until its content changes.
std::vector<FrameFacts> FactsInPlay(const FrameFacts& now);
