/*
 * Asks GLX directly, so GLEW need not be initialised first.
 */
#include "render/CurrentContext.h"

#include <GL/glew.h>
#include <GL/glx.h>

bool HasCurrentGlContext() { return glXGetCurrentContext() != nullptr; }
