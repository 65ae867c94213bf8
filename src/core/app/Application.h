#pragma once
// The game executable's body: the audio manager first, the game states, the ECS, the game-state
// loop, then the teardown and the shutdown in their order. Returns the exit code (0).
//
// Whatever ends the run, a failure included, the shutdown runs: the load workers are joined, the
// script runtime stops, the window goes and the window library is shut down, the ECS and last
// the audio manager are released. The state table is the engine's own unless one is given.
#include "core/GameState.h"

int RunGame(const GameStateTable& table = EngineStateTable());
