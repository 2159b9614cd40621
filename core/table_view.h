// The inflection table as lines, for the entry pane and the command line:
// the headword, then each section under its title (yellow), its column
// headers (dark gray), and its rows, the label first and then the cells,
// every form of a cell a link to itself ("—" where a cell has none). The
// columns take their natural widths when the width allows and share it
// otherwise, a cell's forms wrapping inside their column. The facts are
// core/inflection_table.h's.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/inflection_table.h"
#include "core/view.h"

namespace kvm {

// What an empty cell shows.
inline constexpr std::string_view kNoForm = "\u2014";
// The line under the headword of a table without sections.
inline constexpr std::string_view kNoTable = "(no inflected forms in the lexicon)";

// The lines of `table` for `width` characters (TextStyle::kNoWrap and the
// like: no limit), with one link list per line.
EntryView layout_table(const InflectionTable& table, uint16_t width);

}  // namespace kvm
