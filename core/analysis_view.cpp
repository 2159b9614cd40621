// The entry view of an analysed query: laid out by layout_entry like any
// entry, so that the analysis reads in the entry view's own style, with the
// markers that say it is derived and not a headword of the lexicon.
#include <array>
#include <utility>

#include "core/view.h"

namespace kvm {

namespace {

tui::Line note_line(std::string text) {
  tui::Line line;
  line.spans.push_back(tui::Span{std::move(text), entry_style::kHint});
  return line;
}

}  // namespace

std::optional<EntryView> layout_analysis(const Analysis& a, std::string_view query,
                                         const std::optional<std::string>& shown_headword,
                                         const std::optional<Entry>& shown_entry,
                                         const std::vector<std::vector<Expansion>>& expansions,
                                         const std::vector<std::vector<GlossLink>>& links,
                                         std::string_view no_entry_hint, uint16_t width) {
  if (a.kind == AnalysisKind::None || query.empty()) return std::nullopt;

  if (a.kind == AnalysisKind::Case) {
    // The search of the folded spelling, under a line that says so.
    EntryView out;
    out.lines.push_back(note_line(a.folded + " (as typed: " + std::string(query) + ")"));
    if (shown_entry) {
      out.links.emplace_back();
      EntryView entry = layout_entry(shown_headword.value_or(std::string()), shown_entry->groups,
                                     expansions, links, false, width);
      for (auto& line : entry.lines) out.lines.push_back(std::move(line));
      for (auto& l : entry.links) out.links.push_back(std::move(l));
    } else {
      out.lines.push_back(note_line(std::string(no_entry_hint)));
    }
    return out;
  }

  const std::array<PosGroup, 1> groups = {PosGroup{std::string(kAnalysisMarker), {a.summary}}};
  const std::array<std::vector<Expansion>, 1> derived_expansions = {a.expansions};
  const std::array<std::vector<GlossLink>, 1> derived_links = {a.links};
  return layout_entry(query, groups, derived_expansions, derived_links, false, width);
}

std::optional<EntryView> build_analysis_view(const App& app, uint16_t width) {
  return layout_analysis(app.analysis, app.query, app.shown_headword, app.shown_entry,
                         app.expansions, app.links,
                         app.matches.empty() ? kHintNoMatches : kHintNoEntry, width);
}

}  // namespace kvm
