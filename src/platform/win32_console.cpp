#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "platform/console.h"

namespace orvo::platform {

namespace {

std::atomic<bool> stopFlag{false};

// Runs on a thread of its own that the console starts for the event.
BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    if (stopFlag.exchange(true)) {
        // A second Ctrl-C ends the program at once.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void installStopHandler() {
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

bool stopRequested() {
    return stopFlag.load();
}

bool standardErrorIsTerminal() {
    return ::_isatty(::_fileno(stderr)) != 0;
}

bool displayConfigured() {
    return true;
}

}  // namespace orvo::platform
