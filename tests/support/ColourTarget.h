#pragma once
// A small colour render target for a test or a benchmark to draw into and read back: one texture of
// the given size and format on colour attachment 0 of a framebuffer of its own. Made with a GL
// context current; when made, its framebuffer is bound as GL_FRAMEBUFFER and its texture to
// GL_TEXTURE_2D. It deletes both when it goes (a framebuffer still bound falls back to 0).
#include <GL/glew.h>

class ColourTarget {
public:
    ColourTarget(GLsizei width, GLsizei height, GLint internalFormat = GL_RGBA8, GLenum format = GL_RGBA,
                 GLenum type = GL_UNSIGNED_BYTE) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    }
    ~ColourTarget() {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &texture_);
    }
    ColourTarget(const ColourTarget&) = delete;
    ColourTarget& operator=(const ColourTarget&) = delete;

    GLuint Framebuffer() const { return framebuffer_; }

private:
    GLuint texture_ = 0, framebuffer_ = 0;
};
