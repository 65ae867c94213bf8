#pragma once
// One hidden 3.3 core context for the whole benchmark program, made on first use.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

// True when the context exists (it is current); GL errors left from earlier benchmarks are dropped.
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
