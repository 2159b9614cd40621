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

// "kvorrimelatuna.toml" in the directory of the running executable; absent
// when that path cannot be obtained.
std::optional<std::filesystem::path> exe_layout_path();

// "kvorrimelatuna.toml" in ".config/kvorrimelatuna" under $HOME, or under
// the working directory when HOME is unset or not UTF-8.
std::filesystem::path home_layout_path();

// The layout stored in a layout file's text; the defaults when the text is
// not TOML, a key is repeated, or a known key is not an integer in 0..65535.
// Unknown keys are ignored, a missing key takes its default.
LayoutConfig parse_layout(std::string_view text);

// The three lines written to the layout file.
std::string layout_file_text(const LayoutConfig& layout);

// The layout of the file beside the executable when that file is readable
// (even if it does not parse), else of the home file, else the defaults.
// Only a regular file of at most 64 KiB is readable; a FIFO, a device or a
// directory under that name counts as unreadable and never blocks.
LayoutConfig load_layout();
LayoutConfig load_layout(const std::optional<std::filesystem::path>& exe_path,
                         const std::filesystem::path& home_path);

// Writes the layout beside the executable, or, when that fails, in the home
// location (creating its directory). The file is replaced atomically, so a
// failed write leaves the previous file as it was; temporary files that an
// earlier, killed save left in that directory are removed. Failures are
// silent.
void save_layout(const LayoutConfig& layout);
void save_layout(const LayoutConfig& layout,
                 const std::optional<std::filesystem::path>& exe_path,
                 const std::filesystem::path& home_path);

}  // namespace kvm
