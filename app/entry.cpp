#include "app/entry.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "app/app.h"
#include "app/cli.h"
#include "app/main_loop.h"
#include "core/layout_file.h"
#include "core/morphology.h"
#include "tui/commands.h"
#include "tui/console.h"
#include "tui/terminal.h"
#include "tui/tty_state.h"

namespace kvm {

namespace {

// The terminal state acquired so far, undone in reverse order. A start-up
// step that fails after raw mode is on undoes what was done before the error
// is reported, so that the report lands on a usable terminal.
struct ScreenState {
  tui::ConsoleOutput out;
  bool raw = false;
  bool alternate = false;
  bool mouse = false;
  bool paste = false;

  // The shutdown order: raw mode off, then mouse capture and bracketed
  // paste off and the alternate screen left as one batch. Every step is
  // tried even after one failed, so that no failure leaves the terminal in
  // raw mode or on the alternate screen; the first error is the one reported.
  Status restore() {
    std::optional<Error> first;
    auto note = [&](Status s) {
      if (!s.ok() && !first) first = s.error();
    };
    if (raw) {
      note(tui::disable_raw_mode());
      raw = false;
    }
    if (mouse || paste || alternate) {
      if (mouse) note(tui::disable_mouse_capture(out));
      if (paste) note(tui::disable_bracketed_paste(out));
      if (alternate) note(tui::leave_alternate_screen(out));
      note(out.flush());
      mouse = paste = alternate = false;
    }
    if (first) return *first;
    return Ok{};
  }
};

// The full-screen program draws on standard output and reads keys from
// standard input; both must be the terminal.
Status check_terminal() {
  const char* missing = !::isatty(STDOUT_FILENO) ? "standard output"
                        : !::isatty(STDIN_FILENO) ? "standard input"
                                                  : nullptr;
  if (missing == nullptr) return Ok{};
  return Error(std::string(missing) +
               " is not a terminal\nTo look words up without one, give them as arguments, or "
               "'-' to read them from standard input.");
}

Status enter_screen(ScreenState& screen) {
  Status raw = tui::enable_raw_mode();
  if (!raw.ok()) return raw;
  screen.raw = true;
  Status alt = tui::enter_alternate_screen(screen.out);
  if (alt.ok()) {
    screen.alternate = true;
    alt = tui::enable_mouse_capture(screen.out);
  }
  if (alt.ok()) {
    screen.mouse = true;
    alt = tui::enable_bracketed_paste(screen.out);
  }
  if (alt.ok()) {
    screen.paste = true;
    alt = screen.out.flush();
  }
  return alt;
}

}  // namespace

Status run_program(const DataFiles& files) {
  Result<Lexicon> lexicon = load_lexicon(files);
  if (!lexicon.ok()) return std::move(lexicon).error();
  Result<std::optional<EnglishIndex>> english = load_english_index(files);
  if (!english.ok()) return std::move(english).error();

  // Found before anything is written to standard output, or the terminal
  // settings are touched: a redirection would otherwise get escape
  // sequences, and the error would name an ioctl.
  if (Status terminal = check_terminal(); !terminal.ok()) return terminal;

  // The handlers restore the terminal should the process be ended by a
  // signal while the interface runs.
  Result<tui::ConsoleInput> input = tui::ConsoleInput::create();
  if (!input.ok()) return std::move(input).error();

  ScreenState screen;
  Status entered = enter_screen(screen);
  if (!entered.ok()) {
    (void)screen.restore();
    return entered;
  }

  Status outcome = Ok{};
  {
    Result<tui::Terminal> terminal = tui::Terminal::create(screen.out);
    if (!terminal.ok()) {
      (void)screen.restore();
      return std::move(terminal).error();
    }
    {
      App app = make_app(*lexicon, load_layout());
      app.english_index = *english ? &**english : nullptr;
      ViewState view;
      outcome = run_main_loop(*terminal, *input, app, view);

      Status restored = screen.restore();
      if (restored.ok()) restored = terminal->show_cursor();
      if (!restored.ok()) outcome = restored;
    }  // the ViewState and the App go first, then the terminal object
  }
  return outcome;
}

int program_main(const DataFiles& files, std::span<const std::string_view> args) {
  if (!args.empty()) return command_line_main(files, args);
  Status outcome = run_program(files);
  if (outcome.ok()) return 0;
  std::string report = format_report(outcome.error());
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
  return 1;
}

}  // namespace kvm
