// Until the renderer's frame passes exist, a play frame is cleared to black.
#include "core/EngineServices.h"

#include <GL/glew.h>

#include "core/Window.h"

namespace Services {

void RenderFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, FramebufferSize.width, FramebufferSize.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace Services
