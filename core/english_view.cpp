#include "core/english_view.h"

#include <vector>

#include "core/view.h"

namespace kvm {

namespace {

constexpr tui::Style kGloss{tui::Color::DarkGray, tui::kNoModifier};

std::span<const std::string_view> list_titles(std::span<const std::string_view> all,
                                              const App& app) {
  return app.query.empty() ? all : all.subspan(1);
}

}  // namespace

std::array<std::string, 4> english_search_box_titles(uint64_t keys) {
  const std::string k = std::to_string(keys);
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

void draw_english_lists(tui::Frame& frame, const App& app, tui::Rect keys,
                        tui::Rect headwords) {
  const EnglishState& e = app.english;
  std::vector<tui::Line> rows;
  rows.reserve(e.keys.size());
  for (const std::string& key : e.keys) rows.push_back(english_key_row(key));
  draw_list_pane(frame, rows, pick_title(list_titles(kEnglishKeysTitles, app), keys.width), keys,
                 e.focus == EnglishPane::Keys, e.selected_key);
  rows.clear();
  rows.reserve(e.rows.size());
  for (const EnglishRow& row : e.rows) rows.push_back(english_headword_row(row));
  draw_list_pane(frame, rows,
                 pick_title(list_titles(kEnglishHeadwordsTitles, app), headwords.width), headwords,
                 e.focus == EnglishPane::Headwords, e.selected_row);
}

}  // namespace kvm
