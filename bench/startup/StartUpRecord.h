#pragma once
// What one run of the start-up child program reports to the benchmark, written whole into the
// descriptor the benchmark names on the child's command line.

struct StartUpRecord {
    double toFirstSplashFrame = 0;    // seconds from start to the first loading frame drawn
    double splashEndToFirstPlay = 0;  // from the hand-over to play to the first play frame drawn
    double loadingSeconds = 0;        // frames while the assets load (step 9)
    int loadingFrames = 0;
    double longestLoadingFrame = 0;
    bool ok = false;
};
