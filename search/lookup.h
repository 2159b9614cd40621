// One-shot look-ups: what the entry pane shows first for a query, taken out
// of a fresh search session as plain data for the command line. It runs the
// same search as typing the query would (run_query, show_selection, the
// expansions), so a look-up and the screen never disagree; it owns no search
// logic of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis.h"
#include "core/expand.h"
#include "core/morphology.h"

namespace kvm {

struct LookUp {
  std::string query;
  // The headword the entry pane shows with its entry; absent when the pane
  // would show one of its hints instead.
  std::optional<std::string> headword;
  Entry entry;
  // Its expansions and links, one list of each per gloss, computed when
  // first asked for (what prints the entry alone needs none); null when
  // not found.
  std::shared_ptr<EntryExpansions> expansions;
  // The base words of the query as an exact inflected form, in stored order,
  // without the query itself: whichever headword is shown, these say which
  // words the query is a form of.
  std::vector<std::string> bases;
  // When the search as typed found nothing, what the query was analysed as
  // (kind None otherwise); for a Case analysis the entry above is already
  // that of the folded spelling.
  Analysis analysis;

  bool found() const { return headword.has_value(); }
};

// The entry pane's first content for `query` typed into a fresh session.
LookUp look_up(const Lexicon& lexicon, std::string_view query);

}  // namespace kvm
