#pragma once
// Held keys and mouse buttons, and the cursor, as the window library reports them.
//
// One bit per window-library code (keys from 32 up, mouse buttons 0..7) in a set of
// Limits::KeyCount bits; codes outside the set are ignored. The input callbacks write the sets
// while events are pumped (only the play state pumps them); EndInputFrame, at the end of every
// play frame's update, keeps a copy for the next frame and clamps the cursor to the framebuffer;
// StartInputFrame, before the next pump, brings in the changes a frame held back.
//
// A frame shows at most one change of each code, the first since the previous frame; a change
// the other way that follows it waits for the next frame, so no press or release between two
// frames is lost: a press released before the next frame is held in that frame (its down trigger
// fires) and released in the frame after; a held code released and pressed again before the next
// frame is released in that frame and held in the frame after. Several taps of one code between
// two frames count as one. Held codes behave as the events say.
//
// Events are pumped only in play. Those that come in before play's first frame is on screen (its
// first poll, and one more poll right after that frame's swap) are taken by SettleInput as what is
// held, with no press or release, so none acts in play.
#include <bitset>

#include "core/Limits.h"
#include "core/Vector.h"

struct GLFWwindow;

struct InputState {
    std::bitset<Limits::KeyCount> KeyStates;          // held in this frame
    std::bitset<Limits::KeyCount> PreviousKeyStates;  // held at the end of the previous frame
    std::bitset<Limits::KeyCount> LatestKeyStates;    // held by the last event of each code
    // Codes whose state in this frame is to flip in the next: a change the other way came after
    // the change this frame shows.
    std::bitset<Limits::KeyCount> PendingKeyChanges;
    Vector2 CursorPosition;                           // window pixels, origin top left, y down
};

extern InputState Input;

// Window-library actions.
namespace InputActions {
inline constexpr int Release = 0;
inline constexpr int Press = 1;
inline constexpr int Repeat = 2;
} // namespace InputActions

// Press and release set and clear the code's latest state and, while this frame shows no change of
// the code (KeyStates equals PreviousKeyStates there), its bit in KeyStates; once it shows one, a
// change the other way marks the code pending. Repeat changes nothing; a code outside
// 0..KeyCount-1 is ignored.
void RecordKey(int code, int action);

void KeyCallback(GLFWwindow* window, int key, int scanCode, int action, int modifiers);
void MouseButtonCallback(GLFWwindow* window, int button, int action, int modifiers);
void CursorPosCallback(GLFWwindow* window, double x, double y);

// Whether the code is held now / was held at the end of the previous frame; false for a code
// outside the set.
bool KeyHeld(int code);
bool KeyHeldBefore(int code);

// Moves the system cursor to window coordinates.
using CursorMover = void (*)(double x, double y);

// The pending codes flip in KeyStates (the changes the previous frame held back show in this
// frame) and stay pending only where that state is not their latest one. Called before events
// are pumped.
void StartInputFrame();

// KeyStates and PreviousKeyStates := LatestKeyStates, nothing pending: each code is held as its
// last event left it, and no code shows a change (no down or up trigger). Called after the poll of
// play's first frame and after the poll that follows that frame's swap.
void SettleInput();

// PreviousKeyStates := KeyStates; then the cursor is clamped to [0, width] x [0, height], x first, each clamp moving the system cursor at once (a cursor outside in both directions is
// moved twice).
void EndInputFrame(int width, int height, CursorMover moveCursor);

// EndInputFrame against FramebufferSize, moving the main window's cursor.
void EndInputFrame();

// Empty key sets, cursor at the origin.
void ResetInput();
