/*
 * Builds the rows and panes of the sentence mode from the session's state. The pane asked for
 * picks the list: the matches pane gets the words of the text, any other the readings of the
 * selected word. Each list goes to make_list_pane_view with its titles and row function.
 */
#include "core/sentence_view.h"

#include <vector>

#include "core/english_view.h"
#include "core/view.h"

namespace kvm {

namespace {

constexpr tui::Style kGray{tui::Color::DarkGray, tui::kNoModifier};
constexpr tui::Style kBase{tui::Color::Cyan, tui::kNoModifier};

}  // namespace

tui::Line sentence_word_row(const WordReading& word) {
  tui::Line line;
  line.spans.push_back(tui::Span{word.word, tui::Style{}});
  if (word.base.empty()) {
    line.spans.push_back(tui::Span{"  (not found)", kGray});
    return line;
  }
  // The comparison is by exact bytes: "talo" with base "talo" shows no arrow, "Talo" does.
  if (word.base != word.word) {
    line.spans.push_back(tui::Span{" \xE2\x86\x92 ", kGray});
    line.spans.push_back(tui::Span{word.base, kBase});
  }
  if (!word.gloss.empty()) line.spans.push_back(tui::Span{"  " + word.gloss, kGray});
  return line;
}

tui::Line sentence_reading_row(const ReadingRow& row) {
  return english_headword_row(EnglishRow{row.headword, row.gloss});
}

ListPaneView sentence_list_pane_view(const Session& s, Pane list, size_t visible_rows) {
  if (list == Pane::Matches)
    return make_list_pane_view(s, list, kSentenceWordsTitles, s.sentence.words, sentence_word_row,
                               visible_rows);
  // Stands in when selected_readings gives null; being static, it outlives the call and both
  // branches yield a reference without copying.
  static const std::vector<ReadingRow> kNone;
  const std::vector<ReadingRow>* readings = selected_readings(s.sentence);
  return make_list_pane_view(s, list, kSentenceReadingsTitles, readings ? *readings : kNone,
                             sentence_reading_row, visible_rows);
}

}  // namespace kvm
