#include "search/search.h"

#include <algorithm>
#include <optional>

#include "app/app.h"
#include "index/fst_stream.h"
#include "util/utf8.h"

namespace kvm {

namespace {

constexpr size_t kPaneRows = 100;

// Reserving up front keeps the per-keystroke loops free of regrowth; the cap
// only guards against a caller passing an absurd limit.
constexpr size_t kMaxReserve = 1024;

size_t reserve_for(size_t limit) { return std::min(limit, kMaxReserve); }

// The glosses of an entry in entry order across all groups, as views into it.
std::vector<std::string_view> flat_glosses(const Entry& entry) {
  std::vector<std::string_view> out;
  for (const PosGroup& g : entry.groups)
    for (const std::string& text : g.glosses) out.push_back(text);
  return out;
}

}  // namespace

std::vector<std::string> search_matches(const GlossStore& glosses,
                                        std::string_view query, size_t limit) {
  std::vector<std::string> out;
  if (query.empty() || limit == 0) return out;
  out.reserve(reserve_for(limit));
  FstStream stream = stream_prefix(glosses.index, as_bytes(query));
  while (auto e = stream.next()) {
    std::string_view key = as_chars(e->key);
    if (!is_utf8(key)) continue;
    out.emplace_back(key);
    if (out.size() >= limit) break;
  }
  return out;
}

std::vector<FormBases> search_inflections(const InflectionIndex& index,
                                          std::string_view query,
                                          size_t limit) {
  std::vector<FormBases> out;
  if (query.empty() || limit == 0) return out;
  out.reserve(reserve_for(limit));
  // One scratch list for every stream result, so that skipped forms cost no
  // allocation; accepted forms get their own exact-size copy.
  std::vector<std::string_view> bases;
  FstStream stream = stream_prefix(index.forms, as_bytes(query));
  while (auto e = stream.next()) {
    std::string_view key = as_chars(e->key);
    if (!is_utf8(key)) continue;
    bases.clear();
    if (!index.append_bases_of_value(e->value, bases).ok() || bases.empty())
      continue;
    out.push_back(FormBases{std::string(key), bases});
    if (out.size() >= limit) break;
  }
  return out;
}

std::vector<InflectionRow> inflection_rows_of(
    const std::vector<FormBases>& forms, size_t limit) {
  std::vector<InflectionRow> rows;
  rows.reserve(reserve_for(limit));
  for (const FormBases& f : forms) {
    for (std::string_view base : f.bases) {
      if (rows.size() >= limit) return rows;
      rows.push_back(InflectionRow{f.form, std::string(base)});
    }
  }
  return rows;
}

void run_query(App& app) {
  const Lexicon& lexicon = *app.lexicon;
  app.matches = search_matches(lexicon.glosses, app.query, kPaneRows);
  app.selected_match = 0;
  app.inflection_rows = inflection_rows_of(
      search_inflections(lexicon.inflections, app.query, kPaneRows), kPaneRows);
  app.selected_inflection = 0;
  app.focus = Pane::Matches;
  app.previous_headword.reset();
  app.previous_entry.reset();
  app.previous_expansions.clear();
  app.no_results =
      !app.query.empty() && app.matches.empty() && app.inflection_rows.empty();
  app.analysis = Analysis{};
  if (app.no_results) {
    app.analysis = analyse_query(lexicon, app.query);
    if (app.analysis.kind == AnalysisKind::Case) {
      // Shown as if the folded spelling had been typed; the lists are no
      // longer empty, so the search box is not red either.
      app.matches = search_matches(lexicon.glosses, app.analysis.folded, kPaneRows);
      app.inflection_rows = inflection_rows_of(
          search_inflections(lexicon.inflections, app.analysis.folded, kPaneRows), kPaneRows);
      app.no_results = app.matches.empty() && app.inflection_rows.empty();
    }
  }
  show_selection(app);
}

void show_selection(App& app) {
  const Lexicon& lexicon = *app.lexicon;

  // The headword to show. It views app.matches, app.inflection_rows or the
  // lexicon, none of which changes below.
  std::string_view headword;
  std::optional<Entry> entry;
  bool looked_up = false;
  if (app.focus == Pane::Inflections) {
    if (app.selected_inflection >= app.inflection_rows.size()) {
      clear_shown_entry(app);
      return;
    }
    headword = app.inflection_rows[app.selected_inflection].base;
  } else if (app.selected_match < app.matches.size()) {
    headword = app.matches[app.selected_match];
  } else {
    // No headword begins with the query: fall back to the bases of the query
    // as an exact inflected form, preferring one that has an entry.
    std::vector<std::string_view> bases = lexicon.bases_of(
        app.analysis.kind == AnalysisKind::Case ? app.analysis.folded : app.query);
    if (bases.empty()) {
      clear_shown_entry(app);
      return;
    }
    looked_up = true;
    headword = bases.front();
    for (std::string_view b : bases) {
      if ((entry = lexicon.entry_of(b))) {
        headword = b;
        break;
      }
    }
  }

  const bool changed = !app.shown_headword || *app.shown_headword != headword;
  // The lexicon is read-only, so looking the same headword up again would
  // give the entry already shown; skip the decode.
  if (!changed && app.shown_entry) return;
  if (!looked_up) entry = lexicon.entry_of(headword);

  if (!entry) {
    clear_shown_entry(app);
    app.shown_headword = std::string(headword);
  } else {
    const std::vector<std::string_view> glosses = flat_glosses(*entry);
    app.expansions = expand_entry(headword, glosses, lexicon);
    app.links = link_entry(headword, *entry, lexicon);
    app.shown_headword = std::string(headword);
    app.shown_entry = std::move(entry);
  }
  if (changed) app.entry_scroll = 0;
}

}  // namespace kvm
