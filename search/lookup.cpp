#include "search/lookup.h"

#include <utility>

#include "app/app.h"
#include "search/search.h"

namespace kvm {

LookUp look_up(const Lexicon& lexicon, std::string_view query) {
  App app = make_app(lexicon, LayoutConfig{});
  app.query = query;
  run_query(app);

  LookUp out;
  out.query = std::string(query);
  // A headword without a decodable entry is not shown: the pane falls back
  // to a hint then.
  if (app.shown_entry) {
    out.headword = std::move(app.shown_headword);
    out.entry = std::move(*app.shown_entry);
    out.expansions = std::move(app.expansions);
    out.links = std::move(app.links);
  }
  out.analysis = std::move(app.analysis);
  for (std::string_view base : lexicon.bases_of(query))
    if (base != query) out.bases.emplace_back(base);
  return out;
}

}  // namespace kvm
