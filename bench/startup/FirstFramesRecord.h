#pragma once
// What one run of the first-frames child program reports to the benchmark, written whole into the
// descriptor the benchmark names on the child's command line.

struct FirstFramesRecord {
    static constexpr int MaxMaps = 8;
    static constexpr int MaxFrames = 32;
    int width = 0, height = 0;  // the framebuffer the frames were drawn at
    int maps = 0;               // maps played
    int frames = 0;             // frames timed on each map, from its first
    // Per map: the game-loop frame whose draw loaded it (the last frame of the map before, shown
    // meanwhile), then each of its own frames (events, systems and scripts, fixed steps, the
    // render and the swap, the GPU finished).
    double loadSeconds[MaxMaps] = {};
    double frameSeconds[MaxMaps][MaxFrames] = {};
    bool ok = false;
};
