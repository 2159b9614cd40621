#include "search/lookup.h"

#include <utility>

#include "search/search.h"

namespace kvm {

LookUp look_up(const Lexicon& lexicon, std::string_view query) {
  Session s = make_session(lexicon);
  s.query = query;
  run_query(s);

  LookUp out;
  out.query = std::string(query);
  // A headword without a decodable entry is not shown: the pane falls back
  // to a hint then.
  if (s.shown_entry) {
    out.headword = std::move(s.shown_headword);
    out.entry = std::move(*s.shown_entry);
    out.expansions = std::move(s.expansions);
  }
  out.analysis = std::move(s.analysis);
  for (std::string_view base : lexicon.bases_of(query))
    if (base != query) out.bases.emplace_back(base);
  return out;
}

}  // namespace kvm
