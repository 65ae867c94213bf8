#pragma once
// What one run of the game-loop child program reports to the benchmark, written whole into the
// descriptor the benchmark names on the child's command line.

struct GameLoopRecord {
    static constexpr int MaxFrames = 256;
    int width = 0, height = 0;        // the framebuffer the frames were drawn at
    int frames = 0;                   // frames timed
    double frameSeconds[MaxFrames] = {};  // each game-loop frame: events, systems, fixed steps, draw, swap
    double floorSeconds[MaxFrames] = {};  // the floor of that frame's render, drawn right after it
    bool ok = false;
};
