/*
 * Drives the program from state to state: a pass selects and loads the current state's callbacks,
 * initialises, repeats frames until NextGameState differs, then frees and unloads. A restart goes
 * round with the callbacks it already has.
 */
#include "core/GameState.h"


GameState PreviousGameState = GameStates::StartUp;
GameState CurrentGameState = GameStates::StartUp;
GameState NextGameState = GameStates::StartUp;
std::int32_t EngineMode = EngineModes::StartUpOrQuitting;

void NoStateStep() {}

GameStateCallbacks StateCallbacks{NoStateStep, NoStateStep, NoStateStep, NoStateStep,
                                  NoStateStep, NoStateStep, NoStateStep};

void ResetGameStates() {
    PreviousGameState = CurrentGameState = NextGameState = GameStates::StartUp;
    EngineMode = EngineModes::StartUpOrQuitting;
}

void SelectStateCallbacks(const GameStateTable& table) {
    switch (CurrentGameState) {
    case GameStates::Play: StateCallbacks = table.play; break;
    case GameStates::StartUp: StateCallbacks = table.startUp; break;
    default: break;
    }
}

void RunGameStateLoop(const GameStateTable& table) {
    while (CurrentGameState != GameStates::Quit) {
        if (CurrentGameState == GameStates::Restart) {
            // Play (1) asking for 3 left PreviousGameState at 1, so 1 comes back. NextGameState
            // must change too, or the frame loop below would end before its first frame.
            CurrentGameState = NextGameState = PreviousGameState;
        } else {
            SelectStateCallbacks(table);
            StateCallbacks.Load();
        }
        StateCallbacks.Init();
        // Tested between whole frames: a request made in Update still gets that frame's
        // FixedUpdate and Draw.
        while (NextGameState == CurrentGameState) {
            StateCallbacks.Update();
            StateCallbacks.FixedUpdate();
            StateCallbacks.Draw();
        }
        StateCallbacks.Free();
        if (NextGameState != GameStates::Restart) StateCallbacks.Unload();
        PreviousGameState = CurrentGameState;
        // Read after Unload, which may still replace the request (0 becomes 4).
        CurrentGameState = NextGameState;
    }
}

void RequestQuit() {
    NextGameState = CurrentGameState == GameStates::Play ? GameStates::EndPlay : GameStates::Quit;
    EngineMode = EngineModes::StartUpOrQuitting;
}
