/*
 * Runs terminal programs under a private tmux server by issuing one tmux command line per
 * operation. Public calls build an argument string, tmux() adds the socket name and config file,
 * and run_capture() runs it in a shell and hands back the output. The socket name chosen in the
 * constructor ties the calls to one server, which the destructor kills before it removes the
 * files. Screen reads are split into lines or decoded into styled cells, and the waiting calls
 * poll those reads until a deadline.
 */
#include "tests/e2e/tmux_session.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kvm::testing {

// Inside single quotes the shell takes each character as it is except the quote itself, so a quote
// closes the string, adds an escaped one and reopens it: it's becomes 'it'\''s'. An empty string
// becomes '', still one argument.
std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  out += "'";
  return out;
}

std::string run_capture(const std::string& command, int* status) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) throw std::runtime_error("popen failed: " + command);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  // A command ended by a signal has no exit code and is reported as -1.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
  char tmpl[] = "/tmp/kvm-test-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() { run_capture("rm -rf " + shell_quote(path_)); }

namespace {
std::atomic<int> session_counter{0};
}

TmuxSession::TmuxSession(const std::string& command, int width, int height,
                         const std::map<std::string, std::string>& env) {
  socket_ = "kvm-e2e-" + std::to_string(getpid()) + "-" +
            std::to_string(session_counter++);
  config_ = "/tmp/" + socket_ + ".conf";
  {
    // The inner scope closes the file, so its contents are on disk before tmux starts and reads
    // it.
    std::ofstream conf(config_);
    conf << "set -g remain-on-exit on\n"
            "set -g default-terminal xterm-256color\n"
            "set -g status off\n"
            "set -g escape-time 0\n";
  }
  // XDG_CONFIG_HOME would move the program's layout file out of the test's
  // HOME; a test that wants it sets it in `env`.
  std::string env_prefix = "env -u XDG_CONFIG_HOME TERM=xterm-256color";
  // Only values are quoted, so a key must be a plain variable name.
  for (const auto& [k, v] : env) env_prefix += " " + k + "=" + shell_quote(v);
  // Quoted here for the inner /bin/sh and again below for the shell that runs tmux.
  std::string full = env_prefix + " /bin/sh -c " + shell_quote(command);
  tmux("new-session -d -x " + std::to_string(width) + " -y " +
       std::to_string(height) + " " + shell_quote(full));
  // Asked while the server is up, because the destructor needs the path after killing it.
  socket_path_ = format("#{socket_path}");
}

TmuxSession::~TmuxSession() {
  tmux("kill-server");
  std::remove(config_.c_str());
  // The server leaves its socket file behind.
  if (!socket_path_.empty()) std::remove(socket_path_.c_str());
}

std::string TmuxSession::tmux(const std::string& args) const {
  // With stderr dropped, a failed tmux command shows only as missing output.
  return run_capture("tmux -L " + socket_ + " -f " + config_ + " " + args +
                     " 2>/dev/null");
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) {
  std::string args = "send-keys -t 0";
  for (const auto& k : keys) args += " " + shell_quote(k);
  tmux(args);
}

void TmuxSession::send_text(const std::string& text) {
  tmux("send-keys -t 0 -l " + shell_quote(text));
}

void TmuxSession::send_bytes(const std::string& bytes) {
  std::string args = "send-keys -t 0 -H";
  char hex[4];
  // unsigned char keeps bytes from 0x80 up from being sign-extended: 0xe4 prints as "e4", which
  // with its terminator fits the buffer.
  for (unsigned char c : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", c);
    args += " ";
    args += hex;
  }
  tmux(args);
}

void TmuxSession::mouse(int button_code, int column, int row, bool press) {
  // SGR reports count cells from 1, so column 9, row 4 is sent as 10;5; the final M means press
  // and m release.
  send_bytes("\x1b[<" + std::to_string(button_code) + ";" +
             std::to_string(column + 1) + ";" + std::to_string(row + 1) +
             (press ? "M" : "m"));
}

void TmuxSession::resize(int width, int height) {
  tmux("resize-window -t 0 -x " + std::to_string(width) + " -y " +
       std::to_string(height));
}

void TmuxSession::pipe_output(const std::string& file) {
  tmux("pipe-pane -o -t 0 " + shell_quote("cat >> " + shell_quote(file)));
}

void TmuxSession::paste_file(const std::string& file) {
  tmux("load-buffer -b kvm-paste " + shell_quote(file));
  tmux("paste-buffer -p -d -b kvm-paste -t 0");
}

namespace {
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}
}  // namespace

std::vector<std::string> TmuxSession::screen(bool keep_trailing) const {
  return split_lines(tmux(std::string("capture-pane -p -t 0") +
                          (keep_trailing ? " -N" : "")));
}

std::vector<std::string> TmuxSession::screen_with_attributes() const {
  return split_lines(tmux("capture-pane -p -e -t 0"));
}

StyledScreen TmuxSession::styled_screen() const {
  return StyledScreen::parse(screen_with_attributes());
}

std::string TmuxSession::screen_text() const {
  return tmux("capture-pane -p -t 0");
}

std::string TmuxSession::format(const std::string& fmt) const {
  std::string out = tmux("display-message -p -t 0 " + shell_quote(fmt));
  // tmux ends its answer with a newline, which would defeat comparisons such as the one in dead().
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  return out;
}

int TmuxSession::exit_status() const {
  // tmux may mark the pane dead a moment before it records the status.
  for (int i = 0; i < 50; ++i) {
    std::string s = format("#{pane_dead_status}");
    if (!s.empty()) return std::stoi(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

bool TmuxSession::wait_for(const std::function<bool(const std::string&)>& pred,
                           std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // The screen is tested before the clock, so even a zero timeout gets one look.
    if (pred(screen_text())) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxSession::wait_for_text(const std::string& needle,
                                std::chrono::milliseconds timeout) const {
  return wait_for(
      [&](const std::string& s) { return s.find(needle) != std::string::npos; },
      timeout);
}

bool TmuxSession::wait_until_dead(std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!dead()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace kvm::testing
