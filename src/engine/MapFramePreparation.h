#pragma once
// The frames of every map of the map list prepared while the start-up loading screen shows, so that
// no frame of play waits for the driver to build a shader: the menu map, then the maps of the list
// in order, each in turn made without starting its scripts (its lights built), its scene prepared
// as its load prepares it (PrepareMapScene: the view, the lights' values, the shadows, the probes'
// bake) and one frame of it drawn into the back buffer the loading screen then covers; then every
// shader build its frames can need made and drawn once out of sight, a few per step
// (MakeMapBuilds); then its entities destroyed. The builds live for the run: a map's load later
// finds them made, and from Begin on a frame draws a row whose build is not made with the row's
// general build (RenderManager::framesMakeBuilds). Main thread, GL context current; the map
// settings read (LoadMapSettings).
#include <cstddef>
#include <vector>

#include "assets/AssetPointer.h"
#include "scene/Prefab.h"

class MapFramePreparation {
public:
    // The maps to prepare: MenuMap, then AllMaps (those whose prefab is loaded).
    void Begin();
    // One step, of about `seconds` of work when builds are made (at least one build): a map made and
    // its scene prepared, or builds made, or its frame drawn and its entities destroyed. The share
    // of the work done, 1 once every map is prepared (at once when there is none).
    float Step(double seconds);
    bool Done() const { return next_ >= maps_.size(); }

private:
    enum class Stage { Scene, Builds, Frame };
    std::vector<Corvath::AssetPointer<Prefab>> maps_;
    std::size_t next_ = 0;  // the map prepared now
    Stage stage_ = Stage::Scene;
    std::size_t buildsToMake_ = 0, buildsMade_ = 0;  // the map's, counted once its scene is prepared
};
