// The state of a search session, below the program's shell: what the user
// has typed, the rows of the two list panes of the left column and their
// selection in the mode that fills them, and what the entry pane shows.
// Search (search/) fills it, the views (core/view.h, core/english_view.h)
// draw it, and the shell's App (app/app.h) extends it with the legal viewer
// and the pane sizes. Plain data: the few functions here only read across
// the modes, so that whoever handles the lists needs no mode of its own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis.h"
#include "core/expand.h"
#include "core/morphology.h"
#include "core/phrase_index.h"
#include "core/reading.h"
#include "index/english_index.h"

namespace kvm {

// The two list panes of the left column: the upper one (the matches in the
// Finnish search) and the lower one (the inflections). Other modes fill the
// same two places with lists of their own.
enum class Pane : uint8_t { Matches = 0, Inflections = 1 };

// What fills the two lists: the Finnish search (headwords and inflected
// forms that begin with the query), English mode (English keys that begin
// with it, and the Finnish headwords of the selected key), or the sentence
// mode, which the Finnish search turns into when a text of several words
// finds nothing as a whole (its words in order, and the headwords the
// selected word may stand for).
enum class Mode : uint8_t { Finnish, English, Sentence };

struct InflectionRow {
  std::string form;
  std::string base;
  // What the form is of the base; empty without a tags file.
  TagList tags = {};
  bool operator==(const InflectionRow&) const = default;
};

// One row of the Finnish headwords of an English key.
struct EnglishRow {
  std::string_view headword;  // into the lexicon's headword table
  // Its first gloss without the Finnish definitions that follow " — ", a
  // view into the gloss records; may be empty.
  std::string_view gloss;
  bool operator==(const EnglishRow&) const = default;
};

// English mode's lists; empty in the Finnish search.
struct EnglishState {
  std::vector<std::string> keys;  // English keys that begin with the query
  uint32_t selected_key = 0;
  std::vector<EnglishRow> rows;   // the Finnish headwords of the selected key
  uint32_t selected_row = 0;
  Pane focus = Pane::Matches;     // Matches: the keys, Inflections: the rows
};

// The sentence mode's lists; empty in the other modes.
struct SentenceState {
  std::vector<WordReading> words;  // the words of the query, in order
  uint32_t selected_word = 0;
  uint32_t selected_reading = 0;  // in the selected word's readings
  Pane focus = Pane::Matches;     // Matches: the words, Inflections: the readings
};

// What the user searched for and sees: the query, the lists with their
// selection, and the entry pane. A step back in the history brings all of
// it back.
struct SearchState {
  Mode mode = Mode::Finnish;
  std::string query;
  // The bytes of the query after the line-editing cursor: 0 puts the cursor
  // at the end, where typing appends. Whatever replaces the query sets it
  // to 0; query_cursor() gives the cursor's byte offset.
  size_t query_tail = 0;
  // The Finnish search's lists.
  std::vector<std::string> matches;
  uint32_t selected_match = 0;
  std::vector<InflectionRow> inflection_rows;
  uint32_t selected_inflection = 0;
  Pane focus = Pane::Matches;
  EnglishState english;
  SentenceState sentence;
  // What the entry pane shows, and what Enter on the upper list kept of it.
  std::optional<std::string> shown_headword;
  // The form the shown headword was reached through, when it was: the
  // selected inflections row's form, or the query as an exact form that no
  // headword begins with (the Finnish search only); empty otherwise.
  std::string shown_form;
  std::optional<Entry> shown_entry;
  // The expansions and links of the shown entry, one list of each per gloss,
  // computed as far as they are asked for (the entry pane asks for what it
  // shows); null without an entry.
  std::shared_ptr<EntryExpansions> expansions;
  std::optional<std::string> previous_headword;
  std::optional<Entry> previous_entry;
  // Those of the kept entry, which shows no links.
  std::shared_ptr<EntryExpansions> previous_expansions;
  uint16_t entry_scroll = 0;
  bool entry_fullscreen = false;
  // The entry pane shows the compact entry: only the entries of the words
  // that its form-of glosses name (and an analysis' parts), without the
  // entries those mention; else the whole expansion tree.
  bool entry_compact = false;
  // The query is a complete word (a look-up from the command line), not the
  // beginning of one that is still being typed: the entry pane shows an
  // entry only for a headword or form, never a longer headword that merely
  // begins with it, and analyses anything else.
  bool complete_words = false;
  // The entry pane shows the inflection table of the shown headword instead
  // of its entry (ctrl+g), scrolled by a position of its own; it follows the
  // shown headword until a new search closes it.
  bool table_shown = false;
  uint16_t table_scroll = 0;
  // A line for the frame after the action that set it (a key whose data
  // this build lacks says so); the next action clears it.
  std::string_view notice;
  bool no_results = false;
  // What the query is when the search as typed found nothing (kind None
  // otherwise), or, for a complete word, when it is no headword or form; a
  // Case or Trimmed analysis fills the lists from its folded spelling, or
  // puts that spelling's rows first (Analysis::folded_first).
  Analysis analysis;
};

// A search session: its state over the data it searches.
struct Session : SearchState {
  const Lexicon* lexicon = nullptr;  // loaded before the session, outlives it
  // The English index, loaded beside the lexicon and outliving the session
  // (null: no English mode).
  const EnglishIndex* english_index = nullptr;
  uint64_t revision = 0;  // bumped by every action: the entry-view cache key
  // Expansions and links of recently shown headwords (search reuses them).
  ExpansionCache expansion_cache;
  // The words of multi-word headwords, made when the analysis first needs
  // them.
  PhraseIndex phrase_index;
};

// A fresh session over a loaded lexicon (and its English index, if any).
inline Session make_session(const Lexicon& lexicon, const EnglishIndex* english = nullptr) {
  Session s;
  s.lexicon = &lexicon;
  s.english_index = english;
  return s;
}

// Nothing shown: no headword, no entry, no expansions or links.
inline void clear_shown_entry(Session& s) {
  s.shown_headword.reset();
  s.shown_form.clear();
  s.shown_entry.reset();
  s.expansions.reset();
}

// The byte offset of the line-editing cursor in the query: on a character
// boundary, at most the query's size (a stale tail counts from the start).
inline size_t query_cursor(const Session& s) {
  size_t at = s.query.size() - std::min(s.query_tail, s.query.size());
  while (at > 0 && at < s.query.size() && (static_cast<uint8_t>(s.query[at]) & 0xC0) == 0x80)
    --at;
  return at;
}

// Whether the entry pane shows the inflection table: asked for, and a
// headword shown to make it of.
inline bool shows_table(const Session& s) { return s.table_shown && s.shown_headword; }

// The scroll position of what the entry pane shows: the table's while it is
// shown, else the entry's.
inline uint16_t& entry_pane_scroll(Session& s) {
  return shows_table(s) ? s.table_scroll : s.entry_scroll;
}
inline uint16_t entry_pane_scroll(const Session& s) {
  return shows_table(s) ? s.table_scroll : s.entry_scroll;
}

// ---- The two lists, whichever mode fills them -----------------------------

// The sentence mode's lower list: the readings of the selected word.
inline const std::vector<ReadingRow>* selected_readings(const SentenceState& s) {
  return s.selected_word < s.words.size() ? &s.words[s.selected_word].readings : nullptr;
}

inline size_t row_count(const Session& s, Pane list) {
  const bool upper = list == Pane::Matches;
  if (s.mode == Mode::English) return upper ? s.english.keys.size() : s.english.rows.size();
  if (s.mode == Mode::Sentence) {
    if (upper) return s.sentence.words.size();
    const std::vector<ReadingRow>* readings = selected_readings(s.sentence);
    return readings ? readings->size() : 0;
  }
  return upper ? s.matches.size() : s.inflection_rows.size();
}

namespace session_detail {
template <class S>
auto& selected_row(S& s, Pane list) {
  const bool upper = list == Pane::Matches;
  if (s.mode == Mode::English) return upper ? s.english.selected_key : s.english.selected_row;
  if (s.mode == Mode::Sentence)
    return upper ? s.sentence.selected_word : s.sentence.selected_reading;
  return upper ? s.selected_match : s.selected_inflection;
}
template <class S>
auto& focused_list(S& s) {
  if (s.mode == Mode::English) return s.english.focus;
  if (s.mode == Mode::Sentence) return s.sentence.focus;
  return s.focus;
}
}  // namespace session_detail

// The selected row of a list (a selection past the end selects nothing).
inline uint32_t& selected_row(Session& s, Pane list) {
  return session_detail::selected_row(s, list);
}
inline uint32_t selected_row(const Session& s, Pane list) {
  return session_detail::selected_row(s, list);
}

// The list that has the focus.
inline Pane& focused_list(Session& s) { return session_detail::focused_list(s); }
inline Pane focused_list(const Session& s) { return session_detail::focused_list(s); }

// Whether the lower list pane is drawn: English mode always has both lists,
// the Finnish search its inflections only with an inflection index.
inline bool has_lower_list(const Session& s) {
  return s.mode != Mode::Finnish || (s.lexicon && s.lexicon->has_inflections());
}

}  // namespace kvm
