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

std::optional<EntryView> build_analysis_view(const App& app, uint16_t width) {
  const Analysis& a = app.analysis;
  if (a.kind == AnalysisKind::None || app.query.empty()) return std::nullopt;

  if (a.kind == AnalysisKind::Case) {
    // The search of the folded spelling, under a line that says so.
    EntryView out;
    out.lines.push_back(note_line(a.folded + " (as typed: " + app.query + ")"));
    if (app.shown_entry) {
      out.links.emplace_back();
      EntryView entry = layout_entry(app.shown_headword.value_or(std::string()),
                                     app.shown_entry->groups, app.expansions, app.links,
                                     false, width);
      for (auto& line : entry.lines) out.lines.push_back(std::move(line));
      for (auto& links : entry.links) out.links.push_back(std::move(links));
    } else {
      out.lines.push_back(note_line(
          std::string(app.matches.empty() ? kHintNoMatches : kHintNoEntry)));
    }
    return out;
  }

  const std::array<PosGroup, 1> groups = {PosGroup{std::string(kAnalysisMarker), {a.summary}}};
  const std::array<std::vector<Expansion>, 1> expansions = {a.expansions};
  const std::array<std::vector<GlossLink>, 1> links = {a.links};
  return layout_entry(app.query, groups, expansions, links, false, width);
}

}  // namespace kvm
