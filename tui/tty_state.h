// The process-wide terminal state that signal handlers must see, kept in one
// place: the terminal settings saved when raw mode was entered, which of the
// alternate screen, mouse capture, bracketed paste and hidden cursor are in
// force, and the self-pipe that turns SIGWINCH, SIGTSTP and SIGCONT into
// something poll() can wait on.
//
// Once install_signal_handlers() has run (enable_raw_mode() runs it too),
// SIGTERM, SIGHUP, SIGINT, SIGQUIT, the fatal signals SIGSEGV, SIGABRT,
// SIGBUS, SIGFPE, SIGILL, SIGTRAP and SIGSYS, and the other signals whose
// default action ends the process (SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF,
// SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2) restore the terminal before the
// process dies: the saved settings are put back, mouse capture and
// bracketed paste are turned off, the alternate screen is left and the
// cursor shown, and the signal is raised again with its default action (so
// the exit status and core dumps stay as they were). An exit() that skips
// the normal shutdown restores the terminal the same way.
//
// SIGTSTP and SIGCONT only leave a note for the event source (see
// take_signal_notes()), which stops the process with suspend_process() and
// brings the terminal back with resume_terminal() on the main thread.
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
void note_bracketed_paste(bool active);
void note_cursor_hidden(bool hidden);

// The read end of the signal self-pipe (non-blocking): readable once one of
// SIGWINCH, SIGTSTP and SIGCONT has arrived. -1 before
// install_signal_handlers().
int signal_fd();

// Which of those signals arrived since the last call; empties the pipe.
struct SignalNotes {
  bool resized = false;    // SIGWINCH
  bool stop = false;       // SIGTSTP: the user asked to suspend the program
  bool continued = false;  // SIGCONT: the process was stopped and continued
};
SignalNotes take_signal_notes();

// Suspends the program as a shell's job control expects: restores the
// terminal (raw mode off, mouse capture and bracketed paste off, the normal
// screen, the cursor shown), stops its whole process group with SIGTSTP (as
// the terminal driver stops the foreground job, parents that wait for the
// program included), and once it is continued puts back whatever of that
// was in force. The screen's content is then unknown and must be repainted. Errors: "failed to enable raw
// mode: <reason>" when raw mode cannot be re-entered.
Status suspend_process();

// Puts back raw mode and the screen state that should be in force, after
// the process was stopped and continued by something else (SIGSTOP): the
// shell may have changed the terminal meanwhile. Errors as
// enable_raw_mode().
Status resume_terminal();

// Restores the terminal as the handlers do. Async-signal-safe.
void emergency_restore();

}  // namespace kvm::tui
