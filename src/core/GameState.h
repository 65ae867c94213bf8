#pragma once
// The game-state loop: the program's outer state machine.
//
// States: 1 play, 2 start-up and loading. Requests written to NextGameState but never run as a
// state: 3 restart (re-enter the state being left, skipping its Load and Unload), 4 quit. The quit
// call of the script API writes 0 while playing, which ends the play frames; play's Unload turns
// it into 4. Any code may write NextGameState; only the loop writes the other two.
#include <cstdint>

using GameState = std::int32_t;

namespace GameStates {
inline constexpr GameState EndPlay = 0;  // the quit call's request; play's Unload turns it into Quit
inline constexpr GameState Play = 1;
inline constexpr GameState StartUp = 2;
inline constexpr GameState Restart = 3;
inline constexpr GameState Quit = 4;
} // namespace GameStates

// EngineMode: 2 during start-up and after a quit request, 0 while the game runs.
namespace EngineModes {
inline constexpr std::int32_t Running = 0;
inline constexpr std::int32_t StartUpOrQuitting = 2;
} // namespace EngineModes

extern GameState PreviousGameState;
extern GameState CurrentGameState;
extern GameState NextGameState;
extern std::int32_t EngineMode;

using StateCallback = void (*)();

// The seven callbacks of one state. None may be null.
struct GameStateCallbacks {
    StateCallback Load;
    StateCallback Init;
    StateCallback Update;
    StateCallback FixedUpdate;
    StateCallback Draw;
    StateCallback Free;
    StateCallback Unload;
};

// One row per state that can run.
struct GameStateTable {
    GameStateCallbacks play;
    GameStateCallbacks startUp;
};

// A state step that does nothing: the entry of a table row with no work at that step.
void NoStateStep();

// The callbacks of the current state.
extern GameStateCallbacks StateCallbacks;

// The game's own table: play and start-up.
const GameStateTable& EngineStateTable();

// Sets the three state variables to start-up (2) and EngineMode to 2.
void ResetGameStates();

// Copies the row of CurrentGameState into StateCallbacks; a value without a row keeps the row
// there is.
void SelectStateCallbacks(const GameStateTable& table = EngineStateTable());

// Runs the loop until CurrentGameState is 4. Exceptions from callbacks pass through.
void RunGameStateLoop(const GameStateTable& table = EngineStateTable());

// The quit call: ends play after the current frame (NextGameState := 0) and sets EngineMode to 2.
// Outside play (during start-up) it asks for quit (4) directly, since no Unload of start-up would
// turn 0 into a quit.
void RequestQuit();
