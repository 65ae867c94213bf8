#pragma once
// The game window: one borderless window with an OpenGL 3.3 core context, covering the primary
// monitor. Main thread only.
#include <cstdint>

struct GLFWwindow;

struct FramebufferExtent {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

inline bool operator==(const FramebufferExtent& a, const FramebufferExtent& b) {
    return a.width == b.width && a.height == b.height;
}
inline bool operator!=(const FramebufferExtent& a, const FramebufferExtent& b) { return !(a == b); }

inline constexpr const char* WindowTitle = "Velmoor";

extern GLFWwindow* MainWindow;
// Width and height in pixels of what is drawn; read by the input, camera, UI and render code.
extern FramebufferExtent FramebufferSize;

// Creates MainWindow at width by height (clamped by ClampWindowSize, with a warning when that changes
// it) with its context current and GL entry points loaded,
// then moves it to the origin and sizes it to the primary monitor's video mode, which becomes
// FramebufferSize. The cursor mode is normal. No window system, no window or no GL 3.3 core
// context is fatal through AssertFail, with the window library's own reason in the message.
void InitWindow(int width, int height);

// The size the window is created at: the requested size, each side kept within 1 and the display's
// side (or Limits::MaxWindowSide when no display size is known). Settings may ask for any size; the
// window system and GL cannot give more than the display and their own limits.
FramebufferExtent ClampWindowSize(FramebufferExtent requested, FramebufferExtent display);

// The size to keep when the window reports a framebuffer size: a minimised window reports 0 in
// a dimension, and then the previous size is kept so that nothing is sized to zero.
FramebufferExtent AcceptFramebufferSize(FramebufferExtent current, FramebufferExtent reported);

// Every play frame: the cursor is disabled (hidden and held) while the game runs (EngineMode 0)
// and normal otherwise; then FramebufferSize := the window's framebuffer size (see
// AcceptFramebufferSize).
void UpdateCursorMode();

// Whether the window was asked to close (by the window system, in the last event poll).
bool WindowCloseRequested();

// Destroys MainWindow and shuts the window library down; safe to call when there is none.
void DestroyWindow();
