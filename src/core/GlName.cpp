/*
 * Maps each object kind to the GL calls that create and delete it, which keeps the GL headers out
 * of GlName.h.
 */
#include "core/GlName.h"

#include <GL/glew.h>
#include <GL/glx.h>

bool HasCurrentGlContext() { return glXGetCurrentContext() != nullptr; }

// Needs GLEW initialised as well as a current context, since calls such as glGenBuffers go through
// pointers that GLEW fills in.
std::uint32_t GlMakeName(GlKind kind) {
    GLuint name = 0;
    switch (kind) {
    case GlKind::Buffer: glGenBuffers(1, &name); break;
    case GlKind::VertexArray: glGenVertexArrays(1, &name); break;
    case GlKind::Texture: glGenTextures(1, &name); break;
    case GlKind::Framebuffer: glGenFramebuffers(1, &name); break;
    case GlKind::Renderbuffer: glGenRenderbuffers(1, &name); break;
    case GlKind::Program: name = glCreateProgram(); break;
    case GlKind::Sampler: glGenSamplers(1, &name); break;
    }
    return name;
}

// Works on a copy of the name, so the owner must zero its own, as GlName::Reset does.
void GlDeleteName(GlKind kind, std::uint32_t name) {
    switch (kind) {
    case GlKind::Buffer: glDeleteBuffers(1, &name); break;
    case GlKind::VertexArray: glDeleteVertexArrays(1, &name); break;
    case GlKind::Texture: glDeleteTextures(1, &name); break;
    case GlKind::Framebuffer: glDeleteFramebuffers(1, &name); break;
    case GlKind::Renderbuffer: glDeleteRenderbuffers(1, &name); break;
    case GlKind::Program: glDeleteProgram(name); break;
    case GlKind::Sampler: glDeleteSamplers(1, &name); break;
    }
}
