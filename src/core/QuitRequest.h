#pragma once
// Ways to end the game from outside it: SIGINT, SIGTERM and the window's close request all end
// play the way the script API's quit call does (RequestQuit), so the normal teardown runs and
// the exit code is 0.

// Installs the SIGINT and SIGTERM handlers, which only note the signal, then unblocks both
// signals in case the process inherited them blocked (a signal that waited is noted then).
void InstallQuitSignalHandlers();

// Whether SIGINT or SIGTERM arrived since the handlers were installed.
bool QuitSignalled();

// Called once per frame by the states: a noted signal or a window close request becomes
// RequestQuit. Returns whether it did.
bool CheckQuitRequests();
