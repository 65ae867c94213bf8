#pragma once
// The engine assets the frame cannot do without, checked once loading has finished.
#include <string>

// The first engine asset the renderer needs that is not there: a renderer shader that is missing or
// did not compile ("Shaders/<name>.vert"), or "Textures/brdf.png" or a post-effect texture that is
// missing. Empty when every one is there.
std::string FirstMissingEngineAsset();

// Ends the program through AssertFail, naming the file, when FirstMissingEngineAsset finds one.
void RequireEngineAssets();
