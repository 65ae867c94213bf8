#pragma once
// A hidden OpenGL 3.3 core context for tests, made once per test program and current on the
// main thread. Tests that need GL run under Xvfb; without a display Available() is false and
// such tests skip themselves with GTEST_SKIP().
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "core/GlDriverPin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

class GlContext {
public:
    static bool Available() { return Instance().window_ != nullptr; }
    static GLFWwindow* Window() { return Instance().window_; }

private:
    GlContext() {
        // A test program compiles many more shader programs than a run of the game, and the renderer
        // draws only with programs named 1..1023: Mesa must hand out freed names again, or the later
        // tests of a program would draw nothing.
        setenv("force_gl_names_reuse", "true", 0);
        if (!glfwInit()) return;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window_ = glfwCreateWindow(640, 360, "tests", nullptr, nullptr);
        if (!window_) return;
        glfwMakeContextCurrent(window_);
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK) {
            glfwDestroyWindow(window_);
            window_ = nullptr;
            return;
        }
        while (glGetError() != GL_NO_ERROR) {
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        PinGlDriverModules();
    }
    ~GlContext() {
        if (window_) glfwDestroyWindow(window_);
        glfwTerminate();
    }
    static GlContext& Instance() {
        static GlContext context;
        return context;
    }

    GLFWwindow* window_ = nullptr;
};

#define REQUIRE_GL()                                                   \
    do {                                                               \
        if (!GlContext::Available()) GTEST_SKIP() << "no GL 3.3 context"; \
    } while (0)
