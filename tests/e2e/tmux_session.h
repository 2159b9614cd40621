// A terminal for end-to-end tests: a private tmux server running one command
// in a pane of a given size. Tests type into it (tmux key names, literal
// text, raw bytes such as SGR mouse reports), read the screen back (with or
// without attributes), and ask tmux about the pane's terminal state.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/styled_screen.h"

namespace kvm::testing {

class TmuxSession {
 public:
  // Starts `command` (run by /bin/sh) in a detached pane of width x height.
  // `env` is added to the command's environment, which has no
  // XDG_CONFIG_HOME unless `env` sets it. The pane stays after the
  // command exits, so its last screen and exit status can be read.
  TmuxSession(const std::string& command, int width, int height,
              const std::map<std::string, std::string>& env = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Key names as tmux understands them ("Escape", "C-f", "Up", "Enter").
  void send_keys(const std::vector<std::string>& keys);
  // Text typed as is.
  void send_text(const std::string& text);
  // Raw bytes written to the program's input (e.g. "\x1b[<0;10;5M").
  void send_bytes(const std::string& bytes);
  // An SGR mouse report; column and row are 0-based cells.
  void mouse(int button_code, int column, int row, bool press = true);

  void resize(int width, int height);

  // Appends from now on everything the program writes to the terminal, as
  // raw bytes, to `file` (tmux pipe-pane), escape sequences that tmux keeps
  // off the screen included.
  void pipe_output(const std::string& file);

  // Pastes the contents of `file` as the terminal does, in bracketed-paste
  // markers when the program asked for them (tmux paste-buffer -p).
  void paste_file(const std::string& file);

  // The visible screen, one string per row (trailing blanks kept when
  // `keep_trailing` is set, so rows can be compared by column).
  std::vector<std::string> screen(bool keep_trailing = false) const;
  // The visible screen with SGR escape sequences for attributes and colours.
  std::vector<std::string> screen_with_attributes() const;
  // The same, decoded into cells with their colours and attributes.
  StyledScreen styled_screen() const;
  std::string screen_text() const;

  // A tmux format evaluated for the pane, e.g. "#{alternate_on}".
  std::string format(const std::string& fmt) const;
  bool dead() const { return format("#{pane_dead}") == "1"; }
  int exit_status() const;

  // Polls until `pred` holds for the screen text or `timeout` passes.
  bool wait_for(const std::function<bool(const std::string&)>& pred,
                std::chrono::milliseconds timeout =
                    std::chrono::milliseconds(10000)) const;
  bool wait_for_text(const std::string& needle,
                     std::chrono::milliseconds timeout =
                         std::chrono::milliseconds(10000)) const;
  bool wait_until_dead(std::chrono::milliseconds timeout =
                           std::chrono::milliseconds(10000)) const;

 private:
  std::string tmux(const std::string& args) const;
  std::string socket_;
  std::string socket_path_;
  std::string config_;
};

// Runs a shell command and returns its standard output.
std::string run_capture(const std::string& command, int* status = nullptr);

// A fresh temporary directory, removed with its contents on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string shell_quote(const std::string& s);

}  // namespace kvm::testing
