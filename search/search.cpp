#include "search/search.h"

#include <algorithm>
#include <optional>

#include "index/fst_stream.h"
#include "search/analyse.h"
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

void tag_rows(const Lexicon& lexicon, std::vector<InflectionRow>& rows) {
  if (!lexicon.has_tags()) return;
  const TagStore& store = *lexicon.tags;
  // The rows of a prefix are mostly forms of a few bases: a base with many
  // rows has its paradigm walked once for all of them.
  constexpr size_t kWalkPerRow = 8;
  std::vector<bool> done(rows.size(), false);
  std::vector<size_t> of_base;
  std::vector<std::string_view> forms;
  std::vector<TagList> tags;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (done[i]) continue;
    const std::string_view base = rows[i].base;
    of_base.clear();
    forms.clear();
    for (size_t j = i; j < rows.size(); ++j) {
      if (done[j] || rows[j].base != base) continue;
      done[j] = true;
      of_base.push_back(j);
      forms.push_back(rows[j].form);
    }
    const std::optional<uint32_t> id = lexicon.inflections.headword_id(base);
    if (!id) continue;
    // A few rows: the walk stops at each one's slot, and the commonest
    // slots come first.
    if (forms.size() <= kWalkPerRow) {
      for (size_t k = 0; k < of_base.size(); ++k)
        rows[of_base[k]].tags = store.tags_of(forms[k], *id, base).value_or(TagList{});
      continue;
    }
    tags.assign(forms.size(), TagList{});
    if (!store.tags_of_forms(*id, base, forms, tags)) continue;
    for (size_t k = 0; k < of_base.size(); ++k) rows[of_base[k]].tags = tags[k];
  }
}

void run_query(Session& s) {
  const Lexicon& lexicon = *s.lexicon;
  s.matches = search_matches(lexicon.glosses, s.query, kPaneRows);
  s.selected_match = 0;
  s.inflection_rows = inflection_rows_of(
      search_inflections(lexicon.inflections, s.query, kPaneRows), kPaneRows);
  s.selected_inflection = 0;
  s.focus = Pane::Matches;
  s.previous_headword.reset();
  s.previous_entry.reset();
  s.previous_expansions.clear();
  s.no_results = !s.query.empty() && s.matches.empty() && s.inflection_rows.empty();
  s.analysis = Analysis{};
  if (s.no_results) {
    s.analysis = analyse_query(lexicon, s.query);
    if (s.analysis.kind == AnalysisKind::Case) {
      // Shown as if the folded spelling had been typed; the lists are no
      // longer empty, so the search box is not red either.
      s.matches = search_matches(lexicon.glosses, s.analysis.folded, kPaneRows);
      s.inflection_rows = inflection_rows_of(
          search_inflections(lexicon.inflections, s.analysis.folded, kPaneRows), kPaneRows);
      s.no_results = s.matches.empty() && s.inflection_rows.empty();
    }
  }
  tag_rows(lexicon, s.inflection_rows);
  show_selection(s);
}

std::optional<ChosenHeadword> choose_headword(const Session& s) {
  if (s.focus == Pane::Inflections) {
    if (s.selected_inflection >= s.inflection_rows.size()) return std::nullopt;
    const InflectionRow& row = s.inflection_rows[s.selected_inflection];
    return ChosenHeadword{row.base, std::nullopt, row.form};
  }
  if (s.selected_match < s.matches.size())
    return ChosenHeadword{s.matches[s.selected_match], std::nullopt, {}};
  // No headword begins with the query: fall back to the bases of the query
  // as an exact inflected form, preferring one that has an entry.
  const Lexicon& lexicon = *s.lexicon;
  const std::string& form = s.analysis.kind == AnalysisKind::Case ? s.analysis.folded : s.query;
  const std::vector<std::string_view> bases = lexicon.bases_of(form);
  if (bases.empty()) return std::nullopt;
  for (std::string_view b : bases)
    if (std::optional<Entry> entry = lexicon.entry_of(b))
      return ChosenHeadword{std::string(b), std::move(entry), form};
  return ChosenHeadword{std::string(bases.front()), std::nullopt, form};
}

void show_headword(Session& s, std::string_view headword, std::optional<Entry> entry) {
  const Lexicon& lexicon = *s.lexicon;
  const bool changed = !s.shown_headword || *s.shown_headword != headword;
  // The lexicon is read-only, so looking the same headword up again would
  // give the entry already shown; skip the decode.
  if (!changed && s.shown_entry) return;
  if (!entry) entry = lexicon.entry_of(headword);

  if (!entry) {
    clear_shown_entry(s);
    s.shown_headword = std::string(headword);
  } else {
    if (const ExpansionCache::Result* kept = s.expansion_cache.find(lexicon, headword)) {
      s.expansions = kept->expansions;
      s.links = kept->links;
    } else {
      const std::vector<std::string_view> glosses = flat_glosses(*entry);
      GlossLookup lookup(lexicon);
      s.expansions = expand_entry(headword, glosses, lookup);
      s.links = link_entry(headword, *entry, lookup);
      s.expansion_cache.put(lexicon, headword, {s.expansions, s.links});
    }
    s.shown_headword = std::string(headword);
    s.shown_entry = std::move(entry);
  }
  if (changed) s.entry_scroll = 0;
}

void show_selection(Session& s) {
  std::optional<ChosenHeadword> chosen = choose_headword(s);
  if (!chosen) {
    clear_shown_entry(s);
    return;
  }
  show_headword(s, chosen->headword, std::move(chosen->entry));
  s.shown_form = std::move(chosen->form);
}

}  // namespace kvm
