#pragma once
// The one hidden OpenGL 3.3 core context of the benchmark program; renderer benchmarks skip
// themselves without a display (run them under xvfb-run).
#include <GL/glew.h>
#include <GLFW/glfw3.h>

// The size of the screen-sized targets the renderer benchmarks draw into.
inline constexpr int kWidth = 640, kHeight = 360;

// One hidden 3.3 core context for the whole benchmark program.
inline bool HaveContext() {
    static const bool ok = [] {
        if (!glfwInit()) return false;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLFWwindow* window = glfwCreateWindow(64, 64, "bench", nullptr, nullptr);
        if (!window) return false;
        glfwMakeContextCurrent(window);
        glewExperimental = GL_TRUE;
        return glewInit() == GLEW_OK;
    }();
    while (ok && glGetError() != GL_NO_ERROR) {
    }
    return ok;
}
