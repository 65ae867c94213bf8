/*
 * Turns key, button and cursor events into states that hold still for a frame. StartInputFrame,
 * the event callbacks and EndInputFrame must run in that order, as they share the bit sets in
 * Input.
 */
#include "core/Input.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "core/Window.h"

InputState Input;

namespace {
// A negative code, such as the library's -1 for an unknown key, becomes huge as unsigned, so one
// comparison refuses both ends.
bool InRange(int code) { return static_cast<unsigned>(code) < static_cast<unsigned>(Limits::KeyCount); }

void MoveMainWindowCursor(double x, double y) {
    if (MainWindow) glfwSetCursorPos(MainWindow, x, y);
}
} // namespace

void RecordKey(int code, int action) {
    if (!InRange(code) || (action != InputActions::Press && action != InputActions::Release)) return;
    const auto bit = static_cast<std::size_t>(code);
    const bool held = action == InputActions::Press;
    Input.LatestKeyStates.set(bit, held);
    // Equal bits mean this frame shows no change yet. In a quick tap the press sets KeyStates to 1
    // against a previous 0; the release then finds them different and is marked pending.
    if (Input.KeyStates.test(bit) == Input.PreviousKeyStates.test(bit))
        Input.KeyStates.set(bit, held);
    else if (Input.KeyStates.test(bit) != held)
        Input.PendingKeyChanges.set(bit);
}

void KeyCallback(GLFWwindow*, int key, int, int action, int) { RecordKey(key, action); }

void MouseButtonCallback(GLFWwindow*, int button, int action, int) { RecordKey(button, action); }

void CursorPosCallback(GLFWwindow*, double x, double y) {
    Input.CursorPosition = Vector2{static_cast<float>(x), static_cast<float>(y)};
}

bool KeyHeld(int code) { return InRange(code) && Input.KeyStates.test(static_cast<std::size_t>(code)); }

bool KeyHeldBefore(int code) {
    return InRange(code) && Input.PreviousKeyStates.test(static_cast<std::size_t>(code));
}

void StartInputFrame() {
    // Flip first, then compare with the latest state. Press, release, press within one frame
    // leaves 1 pending: the next frame shows 0, the latest is 1, so the bit stays pending and the
    // frame after shows 1.
    Input.KeyStates ^= Input.PendingKeyChanges;
    Input.PendingKeyChanges &= Input.LatestKeyStates ^ Input.KeyStates;
}

void SettleInput() {
    Input.KeyStates = Input.LatestKeyStates;
    Input.PreviousKeyStates = Input.LatestKeyStates;
    Input.PendingKeyChanges.reset();
}

void EndInputFrame(int width, int height, CursorMover moveCursor) {
    // Must follow the frame's key checks, because from here on no code shows a change.
    Input.PreviousKeyStates = Input.KeyStates;
    Vector2& cursor = Input.CursorPosition;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    if (cursor.x <= 0.0f) {
        cursor.x = 0.0f;
        moveCursor(0.0, cursor.y);
    } else if (cursor.x >= w) {
        cursor.x = w;
        moveCursor(w, cursor.y);
    }
    if (cursor.y <= 0.0f) {
        cursor.y = 0.0f;
        moveCursor(cursor.x, 0.0);
    } else if (cursor.y >= h) {
        cursor.y = h;
        moveCursor(cursor.x, h);
    }
}

void EndInputFrame() { EndInputFrame(FramebufferSize.width, FramebufferSize.height, MoveMainWindowCursor); }

void ResetInput() { Input = InputState{}; }
