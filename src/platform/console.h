#pragma once

// The session a program runs in: Ctrl-C as a request to stop, whether standard error is a
// terminal, and whether there is a display to open a window on.

namespace orvo::platform {

// From now on the first Ctrl-C (on Linux also SIGTERM) only sets the flag stopRequested()
// reads; a second one ends the program at once. On Linux a closed pipe on standard output
// becomes a write failure instead of ending the program.
void installStopHandler();
bool stopRequested();

bool standardErrorIsTerminal();

// Linux: DISPLAY or WAYLAND_DISPLAY is set. Windows always has its desktop.
bool displayConfigured();

}  // namespace orvo::platform
