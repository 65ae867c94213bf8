/*
 * Creates the GLFW window with its OpenGL context and maintains the globals MainWindow and
 * FramebufferSize. InitWindow has to come before GL calls elsewhere, since it makes the context
 * current and loads the entry points. After that, UpdateCursorMode refreshes the size each time it
 * is called. GLFW errors land in one buffer, from which WindowFailure takes the reason it ends the
 * program with.
 */
#include "core/Window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <string>

#include "core/GameState.h"
#include "core/GlDriverPin.h"
#include "core/Limits.h"
#include "core/Log.h"

GLFWwindow* MainWindow = nullptr;
FramebufferExtent FramebufferSize;

namespace {

// The window library's last error text. A plain array: the library may report errors from
// destructors at exit, after objects with destructors of their own are gone.
char LastWindowError[512] = "";

// Copies the text because GLFW does not keep the description alive for later use. A longer message
// is cut to fit, and a newer error replaces the older one.
void RecordWindowError(int code, const char* description) {
    std::snprintf(LastWindowError, sizeof LastWindowError, "%s (error %d)", description ? description : "unknown error",
                  code);
}

// Ends the program with the cause, after releasing the window library.
[[noreturn]] void WindowFailure(const std::string& what) {
    // Copied before DestroyWindow, whose GLFW calls can still report an error and overwrite the
    // buffer.
    const std::string reason = LastWindowError[0] != '\0' ? LastWindowError : "no reason given";
    DestroyWindow();
    AssertFail(what + ": " + reason);
}

} // namespace

void InitWindow(int width, int height) {
    FramebufferSize = {width, height};
    LastWindowError[0] = '\0';
    // GLFW allows this before glfwInit, so a failing start is recorded too.
    glfwSetErrorCallback(RecordWindowError);
    if (!glfwInit()) WindowFailure("Cannot start the window system");

    // Stays 0 by 0 without a monitor or video mode, which ClampWindowSize treats as unknown.
    FramebufferExtent display;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) display = {mode->width, mode->height};
    }
    const FramebufferExtent size = ClampWindowSize({width, height}, display);
    if (size != FramebufferExtent{width, height})
        Debug::Warn("window size " + std::to_string(width) + " x " + std::to_string(height) +
                    " is out of range; using " + std::to_string(size.width) + " x " + std::to_string(size.height));
    width = size.width;
    height = size.height;
    FramebufferSize = size;

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    MainWindow = glfwCreateWindow(width, height, WindowTitle, nullptr, nullptr);
    if (!MainWindow) WindowFailure("Cannot create a window with an OpenGL 3.3 core context");

    // Window sizes are in screen coordinates, which need not equal pixels, so the framebuffer is
    // asked.
    glfwGetFramebufferSize(MainWindow, &FramebufferSize.width, &FramebufferSize.height);
    glfwMakeContextCurrent(MainWindow);
    glfwSetInputMode(MainWindow, GLFW_CURSOR, GLFW_CURSOR_NORMAL);

    // glewInit needs the context made current above.
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    if (glew != GLEW_OK) {
        std::snprintf(LastWindowError, sizeof LastWindowError, "%s",
                      reinterpret_cast<const char*>(glewGetErrorString(glew)));
        WindowFailure("Cannot load the OpenGL entry points");
    }
    // The loader probes extensions the core profile does not have; drop the error it leaves.
    while (glGetError() != GL_NO_ERROR) {
    }
    PinGlDriverModules();
    // Uploaded rows are read as tightly packed; under the default alignment of 4, a 9-byte row
    // would be read as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, FramebufferSize.width, FramebufferSize.height);

    glfwSetWindowPos(MainWindow, 0, 0);
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
            glfwSetWindowSize(MainWindow, mode->width, mode->height);
            FramebufferSize = {mode->width, mode->height};
        }
    }
}

FramebufferExtent ClampWindowSize(FramebufferExtent requested, FramebufferExtent display) {
    const auto side = [](std::int32_t want, std::int32_t most) {
        // For a display side of 1920 within the limit, 5000 gives 1920 and 0 gives 1.
        if (most <= 0 || most > Limits::MaxWindowSide) most = Limits::MaxWindowSide;
        return want < 1 ? 1 : (want > most ? most : want);
    };
    return {side(requested.width, display.width), side(requested.height, display.height)};
}

FramebufferExtent AcceptFramebufferSize(FramebufferExtent current, FramebufferExtent reported) {
    // The pair is taken or refused whole: a report of 0 by 600 keeps both current sides.
    return reported.width > 0 && reported.height > 0 ? reported : current;
}

void UpdateCursorMode() {
    if (!MainWindow) return;
    glfwSetInputMode(MainWindow, GLFW_CURSOR,
                     EngineMode == EngineModes::Running ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL);
    FramebufferExtent reported;
    glfwGetFramebufferSize(MainWindow, &reported.width, &reported.height);
    FramebufferSize = AcceptFramebufferSize(FramebufferSize, reported);
}

bool WindowCloseRequested() { return MainWindow && glfwWindowShouldClose(MainWindow); }

void DestroyWindow() {
    if (MainWindow) glfwDestroyWindow(MainWindow);
    // With the pointer null, UpdateCursorMode and WindowCloseRequested return early and a second
    // call skips the destroy.
    MainWindow = nullptr;
    glfwTerminate();
    glfwSetErrorCallback(nullptr);
}
