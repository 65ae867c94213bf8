#pragma once
// The frames of every map of the map list prepared while the start-up loading screen shows, so that
// no frame of play waits for the driver to build a shader. The maps of the list from the last to the
// first, then the menu map: the driver keeps only so much of what it built and drops what was used
// longest ago, so the maps play reaches first are prepared last. Each in turn:
//   - made without starting its scripts (its lights built) and seen whole through the game camera
//     (nothing culled: every renderer's and light's draw meets the driver);
//   - its scene prepared as its load prepares it (PrepareMapScene: the view, the lights' values,
//     the shadows, the probes' rebuild), and its probes baked whole;
//   - every shader build its frames can need made and drawn once out of sight, a few per step: in
//     frames of the map drawn into the back buffer the loading screen then covers, each build just
//     before its row runs (RenderFrameWarming: the driver's program for a draw depends on the GL
//     state the frame leaves for it), then the builds of rows those frames do not run out of a
//     frame (MakeMapBuilds);
//   - one more frame drawn, and its entities destroyed.
// The builds live for the run: a map's load later finds them made. From Begin on, a frame draws a
// row whose build is not made with the row's general build (RenderManager::framesMakeBuilds). The
// game camera is given back as it was at the end. Main thread, GL context current; the map
// settings read (LoadMapSettings).
#include <cstddef>
#include <vector>

#include "assets/AssetPointer.h"
#include "render/Camera.h"
#include "scene/Prefab.h"

class MapFramePreparation {
public:
    // The maps to prepare (those whose prefab is loaded): AllMaps from the last, then MenuMap.
    void Begin();
    // One step, of about `seconds` of work when builds are made (at least one build, or one frame):
    // a map made and its scene prepared, or builds made, or its frame drawn and its entities
    // destroyed. The share
    // of the work done, 1 once every map is prepared (at once when there is none).
    float Step(double seconds);
    bool Done() const { return next_ >= maps_.size(); }

private:
    enum class Stage { Scene, Builds, Rest, Frame };
    std::vector<Corvath::AssetPointer<Prefab>> maps_;
    std::size_t next_ = 0;  // the map prepared now
    Stage stage_ = Stage::Scene;
    std::size_t buildsToMake_ = 0, buildsMade_ = 0;  // the map's, counted once its scene is prepared
    int warmLimit_ = 1;  // builds the next step's frame makes: doubled or halved to keep steps near their time
    Camera camera_;      // the game camera before, given back once every map is prepared
};
