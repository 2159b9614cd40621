/*
 * Turns typed text into matching keys, the selected key into headword rows, and the selected row
 * into the entry shown. Control runs down one chain: run_english_query fills the keys and calls
 * select_english_key, which fills the rows and calls show_english_selection. A caller can enter at
 * the step whose input changed, since the later ones follow from it. The three share s.english,
 * while the search functions work only from their arguments.
 */
#include "search/english.h"

#include <algorithm>
#include <utility>

#include "index/fst_stream.h"
#include "search/english_gloss.h"
#include "search/search.h"
#include "util/lower_case.h"
#include "util/utf8.h"

namespace kvm {

namespace {

constexpr size_t kPaneRows = 100;
// Caps the reservation, not the result: a limit of 5000 reserves 1024 slots and the vector grows
// if more are found.
constexpr size_t kMaxReserve = 1024;

}  // namespace

std::vector<std::string> search_english_keys(const EnglishIndex& index, std::string_view query,
                                             size_t limit) {
  std::vector<std::string> out;
  if (query.empty() || limit == 0) return out;
  out.reserve(std::min(limit, kMaxReserve));
  const std::string folded = lower_case(query);
  FstStream stream = stream_prefix(index.keys, as_bytes(folded));
  while (auto e = stream.next()) {
    const std::string_view key = e->key_chars();
    // A skipped key does not count towards the limit, so the stream is read on until enough
    // readable keys are found or it ends.
    if (!is_utf8(key)) continue;
    out.emplace_back(key);
    if (out.size() >= limit) break;
  }
  return out;
}

std::string_view matching_gloss_of(const GlossStore& glosses, std::string_view headword,
                                   std::string_view key) {
  const std::optional<uint32_t> offset = glosses.record_of(headword);
  if (!offset) return {};
  return matching_gloss_of_record(glosses.record_at(*offset), glosses.pos_names, key)
      .value_or(std::string_view());
}

std::vector<EnglishRow> english_rows_of(const EnglishIndex& index, const Lexicon& lexicon,
                                        std::string_view key, size_t limit) {
  std::vector<EnglishRow> rows;
  const std::optional<uint64_t> offset = index.keys.get(key);
  if (!offset || limit == 0) return rows;
  std::vector<uint32_t> ids;
  ids.reserve(std::min(limit, kMaxReserve));
  // A failed read drops the ids already appended too, so a list is never shown in part.
  if (!index.append_ids(*offset, ids, limit).ok()) return rows;
  const auto& headwords = lexicon.inflections.base_words;
  rows.reserve(ids.size());
  for (uint32_t id : ids) {
    // The limit was spent on ids, so a skipped one is not replaced: 100 ids with 2 out of range
    // give 98 rows.
    if (id >= headwords.size()) continue;
    const std::string_view headword = headwords[id];
    rows.push_back(
        EnglishRow{headword, english_part(matching_gloss_of(lexicon.glosses, headword, key))});
  }
  return rows;
}

void run_english_query(Session& s) {
  EnglishState& e = s.english;
  e.keys = s.english_index ? search_english_keys(*s.english_index, s.query, kPaneRows)
                           : std::vector<std::string>{};
  e.selected_key = 0;
  e.focus = Pane::Matches;
  s.previous_headword.reset();
  s.previous_entry.reset();
  s.previous_expansions.reset();
  s.no_results = !s.query.empty() && e.keys.empty();
  // The analysis of unknown words is the Finnish search's.
  s.analysis = Analysis{};
  select_english_key(s);
}

void select_english_key(Session& s) {
  EnglishState& e = s.english;
  // Without keys, selected_key 0 is not below size 0, so the rows are cleared and the entry pane
  // after them.
  if (s.english_index && e.selected_key < e.keys.size())
    e.rows = english_rows_of(*s.english_index, *s.lexicon, e.keys[e.selected_key], kPaneRows);
  else
    e.rows.clear();
  // Must precede the call below, which reads it: row 7 of the old key means nothing in the new
  // list.
  e.selected_row = 0;
  show_english_selection(s);
}

void show_english_selection(Session& s) {
  const EnglishState& e = s.english;
  if (e.selected_row >= e.rows.size()) {
    clear_shown_entry(s);
    return;
  }
  // The entry pane is the Finnish search's, with its expansions, links and
  // what is kept of them.
  show_headword(s, e.rows[e.selected_row].headword);
  // Cleared here because show_headword leaves shown_form as it was.
  s.shown_form.clear();  // a headword, not reached through a form
}

EnglishLookUp look_up_english(const Lexicon& lexicon, const EnglishIndex& index,
                              std::string_view query) {
  Session s = make_session(lexicon, &index);
  s.mode = Mode::English;
  s.query = std::string(query);
  run_english_query(s);

  EnglishLookUp out;
  out.query = std::string(query);
  const EnglishState& e = s.english;
  if (e.selected_key < e.keys.size()) {
    out.key = e.keys[e.selected_key];
    out.rows = e.rows;
  }
  return out;
}

}  // namespace kvm
