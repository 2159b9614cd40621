// The English search, English to Finnish: the English keys that begin with
// the typed text (the upper list pane in English mode), the ranked Finnish
// headwords of the selected key, each with the gloss the key came from (the
// lower one),
// and the choice of the entry the entry pane shows, which is that of the
// selected Finnish headword, with its expansions and links as in the
// Finnish search. Runs on every keystroke in English mode; every list is
// bounded at 100 rows. The mode's state lives in the session (EnglishState).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/morphology.h"
#include "core/session.h"
#include "index/english_index.h"

namespace kvm {

// The first `limit` keys that begin with the query folded to lower case, in
// byte order (none for an empty query). Keys that are not UTF-8 are skipped.
std::vector<std::string> search_english_keys(const EnglishIndex& index, std::string_view query,
                                             size_t limit);

// The Finnish headwords of `key`, best first, at most `limit`, each with the
// gloss the key came from; empty when the key is absent or its list cannot be read. An
// id that names no headword is skipped.
std::vector<EnglishRow> english_rows_of(const EnglishIndex& index, const Lexicon& lexicon,
                                        std::string_view key, size_t limit);

// The gloss of a headword's entry that the English key `key` came from
// (matching_gloss, search/english_gloss.h), a view into the gloss store;
// empty when the headword has none or its record does not decode.
std::string_view matching_gloss_of(const GlossStore& glosses, std::string_view headword,
                                   std::string_view key);

// English mode's run_query: the keys of s.query, the rows of the first,
// both selections 0, the focus on the keys; forgets the kept entry, sets
// no_results (a query that begins no key) and shows the first row's entry.
void run_english_query(Session& s);
// After the key selection changed: the selected key's rows, row 0 selected,
// and its entry shown.
void select_english_key(Session& s);
// Brings the entry pane in line with the selected row (nothing shown when
// there is none). A headword already shown keeps its entry and scroll.
void show_english_selection(Session& s);

// What English mode shows for one word typed into a fresh session: the key
// it selects first, or absent, and that key's rows.
struct EnglishLookUp {
  std::string query;
  std::optional<std::string> key;
  std::vector<EnglishRow> rows;
  bool found() const { return key.has_value(); }
};
EnglishLookUp look_up_english(const Lexicon& lexicon, const EnglishIndex& index,
                              std::string_view query);

}  // namespace kvm
