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

namespace {

void fill_lists(Session& s, std::string_view spelling) {
  const Lexicon& lexicon = *s.lexicon;
  s.matches = search_matches(lexicon.glosses, spelling, kPaneRows);
  s.inflection_rows = inflection_rows_of(
      search_inflections(lexicon.inflections, spelling, kPaneRows), kPaneRows);
}

// The first row of the inflections whose form is `form` and whose base has
// an entry, else the first whose form is `form`; absent when none is.
std::optional<uint32_t> exact_form_row(const Session& s, std::string_view form) {
  std::optional<uint32_t> first;
  for (size_t i = 0; i < s.inflection_rows.size(); ++i) {
    const InflectionRow& row = s.inflection_rows[i];
    if (row.form != form) continue;
    if (!first) first = static_cast<uint32_t>(i);
    if (s.lexicon->glosses.record_of(row.base)) return static_cast<uint32_t>(i);
  }
  return first;
}

// Selects what the exact key `spelling` is: its headword row (the first
// match, byte order puts it there), or, for a form that is no headword, the
// row of its base, focused. Without that row (no headword begins with the
// form) the fallback of choose_headword finds the base.
void select_exact(Session& s, std::string_view spelling) {
  if (s.lexicon->glosses.index.get(spelling)) return;
  if (s.matches.empty()) return;
  if (const std::optional<uint32_t> row = exact_form_row(s, spelling)) {
    s.focus = Pane::Inflections;
    s.selected_inflection = *row;
  }
}

// The rows of `spelling`, exactly a headword or form in another case than
// the query, put before the query's own rows: its headword first in the
// matches, its form's rows first in the inflections. A form that is no
// headword is selected through its row.
void put_first(Session& s, const std::string& spelling) {
  const Lexicon& lexicon = *s.lexicon;
  if (lexicon.glosses.index.get(spelling)) {
    s.matches.insert(s.matches.begin(), spelling);
    if (s.matches.size() > kPaneRows) s.matches.resize(kPaneRows);
  }
  std::vector<InflectionRow> rows;
  for (const FormBases& f : search_inflections(lexicon.inflections, spelling, 1))
    if (f.form == spelling)
      for (std::string_view base : f.bases) rows.push_back(InflectionRow{f.form, std::string(base)});
  s.inflection_rows.insert(s.inflection_rows.begin(), rows.begin(), rows.end());
  if (s.inflection_rows.size() > kPaneRows) s.inflection_rows.resize(kPaneRows);
  if (!lexicon.glosses.index.get(spelling) && !rows.empty()) {
    s.focus = Pane::Inflections;
    s.selected_inflection = exact_form_row(s, spelling).value_or(0);
  }
}

AnalysisSources sources_of(Session& s) {
  return AnalysisSources{s.english_index, &s.phrase_index, s.complete_words};
}

// A complete word: the entry of the word, or of its other spelling, when it
// is exactly a headword or form; otherwise its analysis, and no entry.
void run_complete_word(Session& s) {
  const Lexicon& lexicon = *s.lexicon;
  if (is_headword_or_form(lexicon, s.query)) {
    select_exact(s, s.query);
    tag_rows(lexicon, s.inflection_rows);
    show_selection(s);
    return;
  }
  s.analysis = analyse_query(lexicon, s.query, sources_of(s));
  if (searches_other_spelling(s.analysis.kind)) {
    fill_lists(s, s.analysis.folded);
    s.no_results = s.matches.empty() && s.inflection_rows.empty();
    select_exact(s, s.analysis.folded);
    tag_rows(lexicon, s.inflection_rows);
    show_selection(s);
    return;
  }
  for (size_t i = 0; i < s.matches.size() && i < kMaxSpellings; ++i)
    s.analysis.nearest.push_back(s.matches[i]);
  clear_shown_entry(s);
}

}  // namespace

void run_query(Session& s) {
  const Lexicon& lexicon = *s.lexicon;
  fill_lists(s, s.query);
  s.selected_match = 0;
  s.selected_inflection = 0;
  s.focus = Pane::Matches;
  s.previous_headword.reset();
  s.previous_entry.reset();
  s.previous_expansions.reset();
  s.no_results = !s.query.empty() && s.matches.empty() && s.inflection_rows.empty();
  s.analysis = Analysis{};
  if (s.complete_words && !s.query.empty()) {
    run_complete_word(s);
    return;
  }
  if (s.no_results) {
    s.analysis = analyse_query(lexicon, s.query, sources_of(s));
    if (searches_other_spelling(s.analysis.kind)) {
      // Shown as if the folded spelling had been typed; the lists are no
      // longer empty, so the search box is not red either.
      fill_lists(s, s.analysis.folded);
      s.no_results = s.matches.empty() && s.inflection_rows.empty();
    }
  } else if (std::optional<std::string> exact = exact_in_other_case(lexicon, s.query)) {
    // "Jos" at the start of a sentence means jos, not Josefiina.
    s.analysis.kind = AnalysisKind::Case;
    s.analysis.word = s.query;
    s.analysis.folded = *exact;
    s.analysis.folded_first = true;
    put_first(s, *exact);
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
  const std::string& form =
      searches_other_spelling(s.analysis.kind) && !s.analysis.folded_first ? s.analysis.folded
                                                                           : s.query;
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
    // Nothing is computed here: the entry pane asks for what it shows.
    s.expansions = s.expansion_cache.find(lexicon, headword);
    if (!s.expansions) {
      s.expansions = std::make_shared<EntryExpansions>(lexicon, headword, *entry);
      s.expansion_cache.put(lexicon, headword, s.expansions);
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
