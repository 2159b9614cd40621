#include "search/lookup.h"

#include <utility>

#include "search/search.h"

namespace kvm {

LookUp look_up(Session& s, std::string_view query, bool compact, bool links) {
  s.mode = Mode::Finnish;
  s.query = query;
  run_query(s);

  LookUp out;
  out.query = std::string(query);
  // A headword without a decodable entry is not shown: the pane falls back
  // to a hint then.
  if (s.shown_entry) {
    out.headword = std::move(s.shown_headword);
    // Printed whole, the expansions are computed whole (the compact form is
    // taken from the whole tree, where the entry names words at all).
    EntryExpansions& x = *s.expansions;
    out.expansions =
        compact ? compact_expansions(*s.lexicon, *s.shown_entry, x) : x.all_expansions();
    out.entry = std::move(*s.shown_entry);
    if (links) out.links = x.all_links();
    clear_shown_entry(s);
  }
  out.analysis = std::move(s.analysis);
  s.analysis = Analysis{};
  for (std::string_view base : s.lexicon->bases_of(query))
    if (base != query) out.bases.emplace_back(base);
  return out;
}

LookUp look_up(const Lexicon& lexicon, std::string_view query, const LookUpOptions& options) {
  Session s = make_session(lexicon, options.english);
  s.complete_words = options.complete;
  return look_up(s, query, options.compact, options.links);
}

}  // namespace kvm
