// The process-wide terminal state that signal handlers must see, kept in one
// place: the terminal settings saved when raw mode was entered, which of the
// alternate screen, mouse capture and hidden cursor are in force, and the
// self-pipe that turns SIGWINCH into something poll() can wait on.
//
// Once install_signal_handlers() has run (enable_raw_mode() runs it too),
// SIGTERM, SIGHUP, SIGINT and the fatal signals SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE and SIGILL restore the terminal before the process dies: the saved
// settings are put back, mouse capture is turned off, the alternate screen
// is left and the cursor shown, and the signal is raised again with its
// default action (so the exit status and core dumps stay as they were). An
// exit() that skips the normal shutdown restores the terminal the same way.
//
// The program entry calls install_signal_handlers() first, then
// enable_raw_mode(), then enters the alternate screen and enables mouse
// capture through tui/console.h, and undoes them in reverse order at the
// end; the handlers only catch what that order could not reach.
#pragma once

#include "util/error.h"

namespace kvm::tui {

// Installs the handlers described above; later calls do nothing. Errors:
// "failed to install signal handlers: <reason>".
Status install_signal_handlers();

// Puts standard input into raw mode (no echo, no line buffering, no signal
// keys, no input or output translation; reads return after one byte),
// saving the settings it found. Does nothing when raw mode is already on.
// Errors: "failed to enable raw mode: <reason>".
Status enable_raw_mode();

// Restores exactly the settings saved by enable_raw_mode(). Does nothing
// when raw mode is off. Errors: "failed to disable raw mode: <reason>".
Status disable_raw_mode();
bool raw_mode_enabled();

// What the emergency restore has to undo, kept up to date by the commands
// of tui/console.h and by the Terminal.
void note_alternate_screen(bool active);
void note_mouse_capture(bool active);
void note_cursor_hidden(bool hidden);

// The read end of the SIGWINCH self-pipe (non-blocking); -1 before
// install_signal_handlers().
int resize_signal_fd();
// Empties the self-pipe; true when a SIGWINCH had arrived since the last call.
bool take_resize_signal();

// Restores the terminal as the handlers do. Async-signal-safe.
void emergency_restore();

}  // namespace kvm::tui
