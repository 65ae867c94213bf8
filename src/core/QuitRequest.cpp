/*
 * The signal handler only sets a flag, which CheckQuitRequests polls from ordinary code. Nothing
 * clears the flag, so after a signal each further check requests the quit again.
 */
#include "core/QuitRequest.h"

#include <pthread.h>

#include <csignal>

#include "core/GameState.h"
#include "core/Window.h"

namespace {
volatile std::sig_atomic_t Signalled = 0;

extern "C" void NoteQuitSignal(int) { Signalled = 1; }
} // namespace

void InstallQuitSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = NoteQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets many interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGINT);
    sigaddset(&quitSignals, SIGTERM);
    pthread_sigmask(SIG_UNBLOCK, &quitSignals, nullptr);
}

bool QuitSignalled() { return Signalled != 0; }

bool CheckQuitRequests() {
    if (!QuitSignalled() && !WindowCloseRequested()) return false;
    RequestQuit();
    return true;
}
