// The layout file, "kvorrimelatuna.toml", that keeps the pane sizes
// between runs: where it lives, its text, and reading and writing it. This
// is the only part of the pane layout that touches the file system;
// nothing here reports an error.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/layout.h"

namespace kvm {

// True for the directory of an installed copy of the program: one under
// /usr (/usr/local included) or /opt, or one this user does not own (or
// whose owner cannot be told). An installed copy keeps its layout file in
// the home location only.
bool installed_directory(const std::filesystem::path& dir);

// "kvorrimelatuna.toml" in the directory of the running executable; absent
// when that path cannot be obtained or the copy is an installed one.
std::optional<std::filesystem::path> exe_layout_path();

// "kvorrimelatuna.toml" in "kvorrimelatuna" under $XDG_CONFIG_HOME when that
// is an absolute path, else in ".config/kvorrimelatuna" under $HOME, or
// under the working directory when HOME is unset or not UTF-8.
std::filesystem::path home_layout_path();

// Whether a save may write the layout file at `path`: create it in a
// directory this user may write, or replace it there when it is a regular
// file of this user's, or replace what it links to when it is this user's
// link straight to a layout file of this user's that the program wrote.
// Devices, FIFOs, directories, other users' files and other links are never
// written.
bool layout_file_writable(const std::filesystem::path& path);

// The layout stored in a layout file's text; the defaults when the text is
// not TOML, a key is repeated, or a pane size is not an integer in
// 0..65535. "compact_entry" is read when it is a boolean and ignored
// otherwise, so that the sizes survive it. Unknown keys are ignored, a
// missing key takes its default.
LayoutConfig parse_layout(std::string_view text);

// The three lines written to the layout file, and a fourth,
// "compact_entry = true", when the entry pane is compact.
std::string layout_file_text(const LayoutConfig& layout);

// The layout the pane sizes start with; never fails. While the file beside
// the executable is writable (see layout_file_writable), it is read when it
// is readable (even if it does not parse), else the home file. Otherwise
// saves go to the home file, and of the two files the newer that holds a
// layout is read, so that a start shows what the last save wrote. Without
// a file, the defaults. Only a regular file of at most 64 KiB is readable;
// a FIFO, a device or a directory under that name counts as unreadable and
// never blocks.
LayoutConfig load_layout();
LayoutConfig load_layout(const std::optional<std::filesystem::path>& exe_path,
                         const std::filesystem::path& home_path);

// Writes the layout beside the executable, or, when that location is not
// writable or the write fails, in the home location (creating its
// directory). The file is replaced atomically, so a failed write leaves the
// previous file as it was. A save that had to go home although the file
// beside the executable could have been replaced (a full disk there)
// removes that file, which would otherwise hide the new one at the next
// start. Temporary files that an earlier, killed save left in the
// directory written are removed: only the program's, named
// ".kvorrimelatuna-tmp-" and six letters or digits. Failures are silent.
void save_layout(const LayoutConfig& layout);
void save_layout(const LayoutConfig& layout,
                 const std::optional<std::filesystem::path>& exe_path,
                 const std::filesystem::path& home_path);

}  // namespace kvm
