#include "core/view.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/layout.h"
#include "tui/block.h"
#include "tui/list.h"
#include "tui/paragraph.h"
#include "util/utf8.h"

namespace kvm {

namespace {

using tui::Color;
using tui::Line;
using tui::Span;
using tui::Style;

constexpr size_t kMaxCell = UINT16_MAX;

uint16_t saturate_u16(size_t v) { return static_cast<uint16_t>(std::min(v, kMaxCell)); }

Line one_span_line(std::string text, Style style) {
  Line line;
  line.spans.push_back(Span{std::move(text), style});
  return line;
}

void append(EntryView& out, EntryView&& part) {
  for (auto& line : part.lines) out.lines.push_back(std::move(line));
  for (auto& links : part.links) out.links.push_back(std::move(links));
}

void append_plain(EntryView& out, Line line) {
  out.lines.push_back(std::move(line));
  out.links.emplace_back();
}

// A word split by the link over it: the linked middle, and the parts before
// and after it that the link leaves out. Links end where punctuation was
// trimmed off a phrase, so "(talo)," is linked only on "talo"; without the
// split, such a word would show neither underline nor a click target.
struct WordParts {
  std::string_view head, middle, tail;
  const GlossLink* link = nullptr;  // null: the whole word is `head`
};

WordParts split_by_links(std::span<const GlossLink> links, const GlossWord& word) {
  for (const GlossLink& link : links)
    if (link.start <= word.start && link.end >= word.end) return {{}, word.text, {}, &link};
  for (const GlossLink& link : links) {
    if (link.start >= word.end || link.end <= word.start) continue;
    const size_t from = std::max(link.start, word.start) - word.start;
    const size_t to = std::min(link.end, word.end) - word.start;
    return {word.text.substr(0, from), word.text.substr(from, to - from), word.text.substr(to),
            &link};
  }
  return {word.text, {}, {}, nullptr};
}

// A line being filled by wrap_words, with the link run that is still open.
struct LineBuilder {
  Style style;
  Style link_style;
  Line line;
  std::vector<LineLink> links;
  bool run_open = false;
  std::string run_text;
  std::string_view run_target;
  size_t run_start = 0;
  size_t run_chars = 0;

  void add(std::string text) { line.spans.push_back(Span{std::move(text), style}); }

  void open_run(std::string_view word, std::string_view target, size_t start, size_t chars) {
    run_open = true;
    run_text.assign(word);
    run_target = target;
    run_start = start;
    run_chars = chars;
  }

  void close_run() {
    if (!run_open) return;
    run_open = false;
    line.spans.push_back(Span{std::move(run_text), link_style});
    run_text.clear();
    links.push_back(LineLink{saturate_u16(run_start), saturate_u16(run_start + run_chars),
                             std::string(run_target)});
  }

  void finish(EntryView& out) {
    close_run();
    out.lines.push_back(std::move(line));
    out.links.push_back(std::move(links));
    line = Line{};
    links.clear();
  }
};

Style dimmed_or(bool dimmed, Style normal) { return dimmed ? entry_style::kDimmed : normal; }

}  // namespace

std::string_view pick_title(std::span<const std::string_view> candidates, uint16_t width) {
  if (candidates.empty()) return {};
  for (std::string_view title : candidates)
    if (char_count(title) + 2 <= width) return title;
  return candidates.back();
}

// ---- List panes ------------------------------------------------------------

Line match_row(std::string_view headword) { return one_span_line(std::string(headword), Style{}); }

Line inflection_row(const InflectionRow& row) {
  Line line;
  line.spans.push_back(Span{row.form, Style{}});
  line.spans.push_back(Span{"  ~> ", Style{Color::DarkGray, tui::kNoModifier}});
  line.spans.push_back(Span{row.base, Style{Color::Cyan, tui::kNoModifier}});
  return line;
}

void draw_list_pane(tui::Frame& frame, std::span<const Line> rows, std::string_view title,
                    tui::Rect rect, bool focused, uint32_t selected) {
  const Style border{focused ? Color::Cyan : Color::DarkGray, tui::kNoModifier};
  tui::render(tui::Block{std::string(title), border}, rect, frame.buffer);
  const tui::Rect area = tui::inner(rect);
  if (area.empty() || rows.empty()) return;
  // The toolkit's list computes the same window as list_first_visible from
  // the inner height, so what is drawn and what list_row_at hits agree.
  tui::List list{rows, size_t{selected}, "> ",
                 focused ? Style{Color::Reset, tui::kReversed} : Style{}};
  tui::render(list, area, frame.buffer);
}

size_t list_first_visible(uint32_t selected, size_t row_count, uint16_t inner_height) {
  if (row_count == 0) return 0;
  return tui::first_visible_item(size_t{selected}, row_count, inner_height);
}

std::optional<uint32_t> list_row_at(tui::Rect rect, uint16_t column, uint16_t row,
                                    size_t row_count, uint32_t selected) {
  const std::optional<InnerPoint> point = inner_point(rect, column, row);
  if (!point) return std::nullopt;
  const uint16_t inner_height = static_cast<uint16_t>(rect.height - 2);
  const size_t index = list_first_visible(selected, row_count, inner_height) + point->row;
  if (index >= row_count) return std::nullopt;
  return static_cast<uint32_t>(index);
}

// ---- Entry view ------------------------------------------------------------

EntryView wrap_words(std::string_view prefix, std::string_view text,
                     std::span<const GlossLink> links, Style style, uint16_t width) {
  EntryView out;
  const size_t d = char_count(prefix);
  const size_t w = width;
  LineBuilder b;
  b.style = style;
  b.link_style = style.with(tui::kUnderlined);
  b.add(std::string(prefix));
  size_t h = d;
  for (const GlossWord& word : gloss_words(text)) {
    const size_t o = char_count(word.text);
    const WordParts parts = split_by_links(links, word);
    // The run goes on through this word only when its link starts with it.
    const bool continues_run = b.run_open && parts.link && parts.head.empty() &&
                               b.run_target == parts.link->target;
    if (h > d && std::min(h + 1 + o, kMaxCell) > w) {
      b.finish(out);
      b.add(std::string(d, ' '));
      h = d;
    } else if (h > d) {
      if (continues_run) {
        b.run_text += ' ';
        ++b.run_chars;
      } else {
        b.close_run();
        b.add(" ");
      }
      ++h;
    }
    if (!parts.head.empty()) {
      b.close_run();
      b.add(std::string(parts.head));
    }
    if (parts.link) {
      const size_t chars = char_count(parts.middle);
      if (b.run_open && b.run_target == parts.link->target && parts.head.empty()) {
        b.run_text += parts.middle;
        b.run_chars += chars;
      } else {
        b.close_run();
        b.open_run(parts.middle, parts.link->target, h + char_count(parts.head), chars);
      }
    }
    if (!parts.tail.empty()) {
      b.close_run();
      b.add(std::string(parts.tail));
    }
    h += o;
  }
  b.finish(out);
  return out;
}

void layout_expansion(const Expansion& expansion, int depth, bool dimmed, uint16_t width,
                      EntryView& out) {
  const bool nested = depth >= 2;
  const std::string indent(nested ? 6 : 2, ' ');
  std::string prefix = indent;
  std::string label = expansion.phrase;
  if (expansion.base) {
    prefix += " ~> ";
    label += " -> ";
    label += *expansion.base;
  } else {
    prefix += "~> ";
  }
  const std::vector<PosGroup>& groups = expansion.entry.groups;
  if (!groups.empty() && !groups.front().pos.empty()) {
    label += " (";
    label += groups.front().pos;
    label += ")";
  }
  const Style style = dimmed ? entry_style::kDimmed
                      : nested ? entry_style::kNestedExpansion
                               : entry_style::kExpansion;
  append(out, wrap_words(prefix, label, {}, style, width));
  const std::string gloss_prefix = std::string(nested ? 10 : 6, ' ') + "- ";
  for (size_t g = 0; g < groups.size(); ++g) {
    for (const std::string& gloss : groups[g].glosses)
      append(out, wrap_words(gloss_prefix, gloss, {}, style, width));
    if (!nested && g < expansion.children.size())
      for (const Expansion& child : expansion.children[g])
        layout_expansion(child, 2, dimmed, width, out);
  }
}

EntryView layout_entry(std::string_view headword, std::span<const PosGroup> groups,
                       std::span<const std::vector<Expansion>> expansions,
                       std::span<const std::vector<GlossLink>> links, bool dimmed,
                       uint16_t width) {
  EntryView out;
  append_plain(out, one_span_line(std::string(headword), dimmed_or(dimmed, entry_style::kHeadword)));
  append_plain(out, Line{});
  const Style gloss_style = dimmed_or(dimmed, entry_style::kGloss);
  size_t k = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) append_plain(out, Line{});
    if (!groups[g].pos.empty())
      append_plain(out, one_span_line("(" + groups[g].pos + ")", dimmed_or(dimmed, entry_style::kPos)));
    for (const std::string& gloss : groups[g].glosses) {
      const std::span<const GlossLink> gloss_links =
          k < links.size() ? std::span<const GlossLink>(links[k]) : std::span<const GlossLink>();
      append(out, wrap_words("- ", gloss, gloss_links, gloss_style, width));
      if (k < expansions.size())
        for (const Expansion& expansion : expansions[k])
          layout_expansion(expansion, 1, dimmed, width, out);
      ++k;
    }
  }
  return out;
}

EntryView build_entry_view(const App& app, uint16_t width) {
  if (std::optional<EntryView> derived = build_analysis_view(app, width))
    return std::move(*derived);
  if (app.shown_entry) {
    return layout_entry(app.shown_headword.value_or(std::string()), app.shown_entry->groups,
                        app.expansions, app.links, false, width);
  }
  if (app.previous_headword && app.previous_entry) {
    return layout_entry(*app.previous_headword, app.previous_entry->groups,
                        app.previous_expansions, {}, true, width);
  }
  const std::string_view hint = app.query.empty()     ? kHintEmptyQuery
                                : app.matches.empty() ? kHintNoMatches
                                                      : kHintNoEntry;
  EntryView out;
  out.lines.push_back(one_span_line(std::string(hint), entry_style::kHint));
  return out;
}

void draw_entry_pane(tui::Frame& frame, App& app, ViewState& view, tui::Rect rect,
                     std::span<const std::string_view, 3> titles) {
  const bool too_small = rect.width < 2 || rect.height < 2;
  const uint16_t wrap_width = too_small ? 0 : static_cast<uint16_t>(rect.width - 2);
  const size_t inner_height = too_small ? 0 : size_t{rect.height} - 2;
  view.entry_area = rect;

  const EntryCacheKey key{app.revision, wrap_width};
  if (view.entry_cache_key != key) {
    EntryView built = build_entry_view(app, wrap_width);
    view.entry_lines = std::move(built.lines);
    view.entry_line_links = std::move(built.links);
    view.entry_cache_key = key;
  }

  const size_t n = view.entry_lines.size();
  const size_t largest = too_small ? n : (n > inner_height ? n - inner_height : 0);
  if (app.entry_scroll > largest) app.entry_scroll = saturate_u16(largest);

  tui::render(tui::Block{std::string(pick_title(titles, rect.width)), Style{}}, rect,
              frame.buffer);
  tui::render(tui::Paragraph{view.entry_lines, app.entry_scroll, Style{}}, tui::inner(rect),
              frame.buffer);
}

std::optional<std::string> entry_link_at(const ViewState& view, uint16_t entry_scroll,
                                         uint16_t column, uint16_t row) {
  const std::optional<InnerPoint> point = inner_point(view.entry_area, column, row);
  if (!point) return std::nullopt;
  const size_t index = size_t{entry_scroll} + point->row;
  if (index >= view.entry_line_links.size()) return std::nullopt;
  for (const LineLink& link : view.entry_line_links[index])
    if (link.start_col <= point->column && link.end_col > point->column) return link.target;
  return std::nullopt;
}

}  // namespace kvm
