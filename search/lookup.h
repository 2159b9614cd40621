// One-shot look-ups: what the entry pane shows first for a query, taken out
// of a search session as plain data for the command line. It runs the same
// search as typing the query would (run_query, show_selection, the
// expansions), so a look-up and the screen never disagree; it owns no search
// logic of its own. A word looked up this way is complete, not the
// beginning of one (Session::complete_words), unless the caller says so.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis.h"
#include "core/expand.h"
#include "core/morphology.h"
#include "core/session.h"
#include "index/english_index.h"

namespace kvm {

struct LookUp {
  std::string query;
  // The headword the entry pane shows with its entry; absent when the pane
  // would show one of its hints or an analysis instead.
  std::optional<std::string> headword;
  Entry entry;
  // One list per gloss: the pane's expansion tree, or, for a compact
  // look-up, only the entries its form-of glosses name.
  std::vector<std::vector<Expansion>> expansions;
  // One list per gloss; none when the look-up was asked without links.
  std::vector<std::vector<GlossLink>> links;
  // The base words of the query as an exact inflected form, in stored order,
  // without the query itself: whichever headword is shown, these say which
  // words the query is a form of.
  std::vector<std::string> bases;
  // When the search does not answer the query as typed, what it was
  // analysed as (kind None otherwise); for a Case or Trimmed analysis the
  // entry above is already that of the folded spelling.
  Analysis analysis;

  bool found() const { return headword.has_value(); }
};

struct LookUpOptions {
  // The English index, so that an English word gets its Finnish headwords.
  const EnglishIndex* english = nullptr;
  // The query is a complete word (false: the beginning of one, as typed
  // into the full-screen program).
  bool complete = true;
  // Only the entries that the entry's form-of glosses name, without what
  // they mention (the pane's compact entry); else the whole tree.
  bool compact = false;
  // The glosses' links, which only styled text shows: finding them reads
  // the records of every word the glosses mention.
  bool links = true;
};

// The entry pane's first content for `query` typed into `session`, which
// keeps its caches (expansions, the phrase table) for the next look-up; the
// search state it held before is replaced. The session's complete_words
// decides how the query is read.
LookUp look_up(Session& session, std::string_view query, bool compact = false,
              bool links = true);

// The same in a fresh session over `lexicon`.
LookUp look_up(const Lexicon& lexicon, std::string_view query, const LookUpOptions& options = {});

}  // namespace kvm
