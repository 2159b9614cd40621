// Search over the lexicon for the typed query: the matches pane (headwords
// that begin with the query), the inflections pane (forms that begin with it,
// each with a base word), and the choice of the headword the entry pane
// shows. Runs on every keystroke; every list is bounded at 100 rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/morphology.h"
#include "core/session.h"

namespace kvm {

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
// Gives each row the tags of its form as a form of its base (none without a
// tags file).
void tag_rows(const Lexicon& lexicon, std::vector<InflectionRow>& rows);

// Recomputes both lists for s.query, forgets the kept previous entry, sets
// no_results (analysing the query when it is set) and calls show_selection.
// A capitalised query that is no headword or form while its lower-case
// spelling is one gets that spelling's rows put first (exact_in_other_case).
// A complete word (s.complete_words) is shown only as the headword or form
// it is, or its other spelling is (a form through its base's row); any
// other complete word is analysed and shown as its analysis, with the
// headwords it merely begins as the nearest ones.
void run_query(Session& s);

// The headword the selection of the focused pane names: the selected
// inflection row's base, the selected match, or, when no headword begins
// with the query, the query's base as an exact inflected form (preferring
// one that has an entry, whose entry then comes along). Absent when there
// is none.
struct ChosenHeadword {
  std::string headword;
  std::optional<Entry> entry;  // already looked up, when the choice needed it
  // The form the headword was reached through (the row's form, or the
  // query); empty when the headword was chosen as a match.
  std::string form;
};
std::optional<ChosenHeadword> choose_headword(const Session& s);

// Shows `headword` in the entry pane with its entry (looked up unless
// given), expansions and links; a headword without an entry is shown with
// none. The headword already shown keeps its entry and scroll; another one
// starts at the top.
void show_headword(Session& s, std::string_view headword,
                   std::optional<Entry> entry = std::nullopt);

// Brings the shown entry in line with the selection of the focused pane:
// choose_headword, then show_headword (nothing shown without a choice), and
// shown_form.
void show_selection(Session& s);

}  // namespace kvm
