/*
 * Lays the key table out as text for the screen's width, cuts it into lines and draws them from
 * the scroll position, which is corrected on each draw because a resize changes the number of
 * lines.
 */
#include "app/help_viewer.h"

#include <array>
#include <string_view>

#include "app/key_help.h"
#include "core/view.h"  // pick_title
#include "tui/block.h"
#include "tui/paragraph.h"

namespace kvm {

namespace {

constexpr std::array<std::string_view, 3> kTitles = {
    " Keys and mouse  \xC2\xB7  Esc or F1: close ", " Keys and mouse ", " keys "};

}  // namespace

std::vector<std::string> help_viewer_lines(uint16_t width) {
  const std::string text = key_help_text(key_help(), width < 2 ? 1 : width - 2u);
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = text.find('\n', pos);
    lines.push_back(text.substr(pos, end - pos));
    // The text ends with a line break, so the position reaches the size there and no empty last
    // line is added.
    pos = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

void draw_help_viewer(tui::Frame& frame, uint16_t& scroll, tui::Rect area) {
  const bool too_small = area.width < 2 || area.height < 2;
  const size_t inner_height = too_small ? 0 : area.height - 2u;
  std::vector<std::string> text = help_viewer_lines(area.width);
  const size_t n = text.size();
  // 60 lines on 22 inner rows stop the scroll at 38. The limit is written back to the caller, so
  // scrolling up from the end takes effect at once.
  const size_t max_scroll = too_small ? n : (n > inner_height ? n - inner_height : 0);
  if (scroll > max_scroll) scroll = static_cast<uint16_t>(max_scroll);
  tui::render(tui::Block{std::string(pick_title(kTitles, area.width)), tui::Style{}}, area,
              frame.buffer);
  std::vector<tui::Line> lines;
  lines.reserve(n);
  for (std::string& line : text) lines.push_back(tui::Line{{tui::Span{std::move(line), tui::Style{}}}});
  tui::render(tui::Paragraph{lines, scroll, tui::Style{}}, tui::inner(area), frame.buffer);
}

}  // namespace kvm
