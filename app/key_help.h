// The keys and mouse actions of the full-screen program as its user reads
// them: one row per key or gesture, in the order a newcomer needs them.
// --help prints this table, and the manual page and the README are tested
// against it; what the keys do is app/keys' and app/mouse's.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kvm {

struct KeyHelp {
  std::string_view keys;    // as the user presses them: "ctrl+e", "Up, Down", "click"
  std::string_view action;  // what they do, lower case, no full stop; '\n' where a
                            // line must break, otherwise wrapped by the reader
};

// Every row, in the order the help lists them.
std::span<const KeyHelp> key_help();

// The rows as the help prints them: the keys indented by two, the action in
// a column behind the longest keys (at least 19 wide), wrapped to `width`
// columns (at least 10 for the action), continuation lines indented to the
// action column.
std::string key_help_text(std::span<const KeyHelp> rows = key_help(), size_t width = 80);

}  // namespace kvm
