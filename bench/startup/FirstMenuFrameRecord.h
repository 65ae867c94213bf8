#pragma once
// What one run of the first-menu-frame child program reports to the benchmark, written whole into
// the descriptor the benchmark names on the child's command line.

struct FirstMenuFrameRecord {
    double toFirstMenuFrame = 0;  // seconds from the game's launch to its first menu frame on screen
    bool ok = false;
};
