#include "search/mode.h"

#include <utility>

#include "search/english.h"
#include "search/search.h"
#include "search/sentence.h"

namespace kvm {

namespace {

// The Finnish search, which becomes the sentence mode when the query is a
// text of several words that it finds nothing for.
void run_finnish(Session& s) {
  run_query(s);
  if (wants_sentence(s)) run_sentence(s);
}

void finnish_selected(Session& s, Pane) { show_selection(s); }

std::optional<std::string> finnish_lower_row_word(const Session& s) {
  if (s.selected_inflection >= s.inflection_rows.size()) return std::nullopt;
  return s.inflection_rows[s.selected_inflection].base;
}

void finnish_clear_lists(Session& s) {
  s.matches.clear();
  s.selected_match = 0;
  s.inflection_rows.clear();
  s.selected_inflection = 0;
  s.focus = Pane::Matches;
}

void english_selected(Session& s, Pane list) {
  if (list == Pane::Matches)
    select_english_key(s);
  else
    show_english_selection(s);
}

std::optional<std::string> english_lower_row_word(const Session& s) {
  const EnglishState& e = s.english;
  if (e.selected_row >= e.rows.size()) return std::nullopt;
  return std::string(e.rows[e.selected_row].headword);
}

void english_clear_lists(Session& s) { s.english = EnglishState{}; }

// The sentence mode lives as long as its text: an edit of the query runs the
// Finnish search again, which may hand it back.
void sentence_run(Session& s) {
  s.sentence = SentenceState{.words = std::move(s.sentence.words)};  // read words are reused
  s.mode = Mode::Finnish;
  run_query(s);
  if (wants_sentence(s)) {
    run_sentence(s);
  } else {
    s.sentence = SentenceState{};
  }
}

std::optional<std::string> sentence_lower_row_word(const Session& s) {
  const SentenceState& st = s.sentence;
  const std::vector<ReadingRow>* readings = selected_readings(st);
  if (!readings || st.selected_reading >= readings->size()) return std::nullopt;
  return std::string((*readings)[st.selected_reading].headword);
}

// Enter on the words ends the sentence mode with its text.
void sentence_clear_lists(Session& s) {
  s.sentence = SentenceState{};
  s.mode = Mode::Finnish;
}

constexpr SearchMode kFinnish{run_finnish, finnish_selected, show_selection,
                              finnish_lower_row_word, finnish_clear_lists};
constexpr SearchMode kEnglish{run_english_query, english_selected, show_english_selection,
                              english_lower_row_word, english_clear_lists};
constexpr SearchMode kSentence{sentence_run, select_in_sentence, show_sentence_selection,
                               sentence_lower_row_word, sentence_clear_lists};

}  // namespace

const SearchMode& search_mode(Mode mode) {
  switch (mode) {
    case Mode::English: return kEnglish;
    case Mode::Sentence: return kSentence;
    case Mode::Finnish: break;
  }
  return kFinnish;
}

void switch_mode(Session& s, Mode mode) {
  if (mode == s.mode) return;
  if (mode == Mode::English && !s.english_index) return;
  // The lists of the mode left are gone while the other mode's show.
  search_mode(s.mode).clear_lists(s);
  s.mode = mode;
  search_mode(mode).run(s);
}

void search_in_finnish(Session& s, std::string word) {
  if (s.mode != Mode::Finnish) {
    search_mode(s.mode).clear_lists(s);
    s.mode = Mode::Finnish;
  }
  s.query = std::move(word);
  s.query_tail = 0;
  run_finnish(s);
}

}  // namespace kvm
