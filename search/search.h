// Search over the lexicon for the typed query: the matches pane (headwords
// that begin with the query), the inflections pane (forms that begin with it,
// each with a base word), and the choice of the headword the entry pane
// shows. Runs on every keystroke; every list is bounded at 100 rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/morphology.h"

namespace kvm {

struct App;

struct InflectionRow {
  std::string form;
  std::string base;
  bool operator==(const InflectionRow&) const = default;
};

struct FormBases {
  std::string form;
  std::vector<std::string_view> bases;  // views into the lexicon
};

std::vector<std::string> search_matches(const GlossStore& glosses,
                                        std::string_view query, size_t limit);
std::vector<FormBases> search_inflections(const InflectionIndex& index,
                                          std::string_view query, size_t limit);
std::vector<InflectionRow> inflection_rows_of(
    const std::vector<FormBases>& forms, size_t limit);

// Recomputes both lists for app.query, forgets the kept previous entry, sets
// no_results and calls show_selection.
void run_query(App& app);
// Brings the shown entry (with expansions and links) in line with the
// selection of the focused pane.
void show_selection(App& app);

}  // namespace kvm
