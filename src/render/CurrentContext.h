#pragma once
// Whether an OpenGL context is current on the calling thread. Safe at any time, also before the
// window library starts and after it has shut down (it reports no error then).
bool HasCurrentGlContext();
