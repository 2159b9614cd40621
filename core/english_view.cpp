/*
 * Builds what English mode draws: title candidates for the search box and the rows of its two
 * lists. english_list_pane_view pairs the session's keys or rows with the matching titles and row
 * builder and passes them to make_list_pane_view.
 */
#include "core/english_view.h"

#include <vector>

#include "core/view.h"

namespace kvm {

namespace {

constexpr tui::Style kGloss{tui::Color::DarkGray, tui::kNoModifier};

}  // namespace

std::array<std::string, 4> english_search_box_titles(uint64_t keys) {
  const std::string k = std::to_string(keys);
  // Only the first two candidates carry the count, so the last two keep a fixed width however
  // large it grows.
  return {" kvorrimelatuna english \xE2\x86\x92 suomi \xC2\xB7 " + k +
              " \xC2\xB7 ctrl+e: suomi \xE2\x86\x92 english ",
          " english \xE2\x86\x92 suomi \xC2\xB7 " + k + " ", " english \xE2\x86\x92 suomi ",
          " en \xE2\x86\x92 fi "};
}

tui::Line english_key_row(std::string_view key) {
  tui::Line line;
  line.spans.push_back(tui::Span{std::string(key), tui::Style{}});
  return line;
}

tui::Line english_headword_row(const EnglishRow& row) {
  tui::Line line;
  line.spans.push_back(tui::Span{std::string(row.headword), tui::Style{}});
  if (!row.gloss.empty()) {
    line.spans.push_back(tui::Span{"  ", tui::Style{}});
    line.spans.push_back(tui::Span{std::string(row.gloss), kGloss});
  }
  return line;
}

ListPaneView english_list_pane_view(const Session& s, Pane list, size_t visible_rows) {
  // Every pane value other than Matches gets the headwords list.
  if (list == Pane::Matches)
    return make_list_pane_view(s, list, kEnglishKeysTitles, s.english.keys, english_key_row,
                               visible_rows);
  return make_list_pane_view(s, list, kEnglishHeadwordsTitles, s.english.rows,
                             english_headword_row, visible_rows);
}

}  // namespace kvm
