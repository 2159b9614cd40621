#include "core/view.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/english_view.h"
#include "core/form_names.h"
#include "core/sentence_view.h"
#include "core/layout.h"
#include "core/table_view.h"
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

// Lines of the entry view laid out below the pane's last (at least one).
constexpr size_t kLinesBeyondPane = 8;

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

  size_t spans_per_line = 0;  // reserved for each line: at most two per word

  void add(std::string text) {
    if (line.spans.empty()) line.spans.reserve(spans_per_line);
    line.spans.push_back(Span{std::move(text), style});
  }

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
  if (!row.tags.empty()) {
    if (const std::string names = tags_text(row.tags); !names.empty())
      line.spans.push_back(Span{"  " + names, Style{Color::DarkGray, tui::kNoModifier}});
  }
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

namespace {

constexpr std::array<std::string_view, 2> kMatchesTitles = {
    " matches (type to search, Tab to switch) ", " matches "};
constexpr std::array<std::string_view, 3> kInflectionsTitles = {
    " inflections (type to search, Tab to switch) ", " inflections ", " infl "};

}  // namespace

namespace {

Span as_typed_mark(std::string_view query) {
  return Span{" (as typed: " + std::string(query) + ")", entry_style::kHint};
}

}  // namespace

ListPaneView list_pane_view(const Session& s, Pane list, size_t visible_rows) {
  if (s.mode == Mode::English) return english_list_pane_view(s, list, visible_rows);
  if (s.mode == Mode::Sentence) return sentence_list_pane_view(s, list, visible_rows);
  // The rows of another case that the search put first say so.
  const Analysis& a = s.analysis;
  const bool marked = a.kind == AnalysisKind::Case && a.folded_first;
  if (list == Pane::Matches)
    return make_list_pane_view(
        s, list, kMatchesTitles, s.matches,
        [&](const std::string& h) {
          Line line = match_row(h);
          if (marked && h == a.folded) line.spans.push_back(as_typed_mark(s.query));
          return line;
        },
        visible_rows);
  return make_list_pane_view(s, list, kInflectionsTitles, s.inflection_rows,
                             [&](const InflectionRow& row) {
                               Line line = inflection_row(row);
                               // The mark stands by the base, before the
                               // names of the form.
                               if (marked && row.form == a.folded)
                                 line.spans.insert(line.spans.begin() + 3, as_typed_mark(s.query));
                               return line;
                             },
                             visible_rows);
}

namespace {

// Whether the entry pane shows the search of another spelling of the query:
// always for the folded spelling's own lists, and for lists with its rows
// put first while one of those is selected.
bool shows_folded_row(const Session& s) {
  const Analysis& a = s.analysis;
  if (!searches_other_spelling(a.kind) || s.query.empty()) return false;
  if (!a.folded_first) return true;
  if (s.focus == Pane::Inflections)
    return s.selected_inflection < s.inflection_rows.size() &&
           s.inflection_rows[s.selected_inflection].form == a.folded;
  return s.selected_match < s.matches.size() && s.matches[s.selected_match] == a.folded;
}

}  // namespace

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
  const std::vector<GlossWord> words = gloss_words(text);
  // A word takes a span and its space another (a split link word three);
  // a line holds at most all of them, and rarely more than a screen's width.
  b.spans_per_line = std::min<size_t>(3 * words.size() + 1, size_t{w} / 2 + 4);
  b.add(std::string(prefix));
  size_t h = d;
  for (const GlossWord& word : words) {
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

namespace {

using Block = EntryBlock;

Style expansion_style(int depth, bool dimmed) {
  return dimmed ? entry_style::kDimmed
         : depth >= 2 ? entry_style::kNestedExpansion
                      : entry_style::kExpansion;
}

// The blocks of one expansion, in the order its lines stand.
void expansion_blocks(const Expansion& expansion, int depth, bool dimmed,
                      std::vector<Block>& out) {
  const Style style = expansion_style(depth, dimmed);
  const auto d = static_cast<uint8_t>(depth);
  out.push_back(Block{Block::Kind::Label, d, style, {}, &expansion, {}});
  const std::vector<PosGroup>& groups = expansion.entry.groups;
  for (size_t g = 0; g < groups.size(); ++g) {
    for (const std::string& gloss : groups[g].glosses)
      out.push_back(Block{Block::Kind::ExpansionGloss, d, style, gloss, nullptr, {}});
    if (depth < 2 && g < expansion.children.size())
      for (const Expansion& child : expansion.children[g])
        expansion_blocks(child, 2, dimmed, out);
  }
}

// Appends the blocks of the next gloss of `groups` and of its expansions,
// preceded by those that open its group (an empty line between groups, the
// part-of-speech line) and those of any groups without glosses before it;
// false when nothing was left. `expansions_of(k)` and `links_of(k)` give the
// spans of gloss k, asked for only when its blocks are made.
template <class ExpansionsOf, class LinksOf>
bool next_gloss_blocks(std::span<const PosGroup> groups, bool dimmed, EntryBlockCursor& at,
                       ExpansionsOf&& expansions_of, LinksOf&& links_of,
                       std::vector<Block>& out) {
  const Style gloss_style = dimmed_or(dimmed, entry_style::kGloss);
  const Style pos_style = dimmed_or(dimmed, entry_style::kPos);
  bool made = false;
  while (at.group < groups.size()) {
    const PosGroup& group = groups[at.group];
    if (!at.group_begun) {
      if (at.group > 0) out.push_back(Block{});
      if (!group.pos.empty())
        out.push_back(Block{Block::Kind::Pos, 0, pos_style, group.pos, nullptr, {}});
      at.group_begun = true;
      made = true;
    }
    if (at.gloss < group.glosses.size()) {
      const std::span<const GlossLink> links = links_of(at.k);
      out.push_back(
          Block{Block::Kind::Gloss, 0, gloss_style, group.glosses[at.gloss], nullptr, links});
      for (const Expansion& expansion : expansions_of(at.k))
        expansion_blocks(expansion, 1, dimmed, out);
      ++at.gloss;
      ++at.k;
      return true;
    }
    ++at.group;
    at.gloss = 0;
    at.group_begun = false;
  }
  return made;
}

// The same over lists given whole (shorter than the glosses: empty for the
// rest).
bool next_gloss_blocks(std::span<const PosGroup> groups,
                       std::span<const std::vector<Expansion>> expansions,
                       std::span<const std::vector<GlossLink>> links, bool dimmed,
                       EntryBlockCursor& at, std::vector<Block>& out) {
  return next_gloss_blocks(
      groups, dimmed, at,
      [&](size_t k) {
        return k < expansions.size() ? std::span<const Expansion>(expansions[k])
                                     : std::span<const Expansion>();
      },
      [&](size_t k) {
        return k < links.size() ? std::span<const GlossLink>(links[k])
                                : std::span<const GlossLink>();
      },
      out);
}

// A note above the entry (that of a Case analysis), the line naming the
// form the headword was reached through (wrapped: the names of a form with a
// possessive suffix are long), the headword and the empty line below it.
void head_lines(std::string_view note, std::string_view form_line, std::string_view headword,
                bool dimmed, uint16_t width, EntryView& out) {
  if (!note.empty()) append_plain(out, one_span_line(std::string(note), entry_style::kHint));
  if (!form_line.empty()) append(out, wrap_words("", form_line, {}, entry_style::kHint, width));
  append_plain(out, one_span_line(std::string(headword), dimmed_or(dimmed, entry_style::kHeadword)));
  append_plain(out, Line{});
}

// Appends the lines of one block.
void lay_out(const Block& b, uint16_t width, EntryView& out) {
  switch (b.kind) {
    case Block::Kind::Empty:
      append_plain(out, Line{});
      return;
    case Block::Kind::Pos: {
      std::string text = "(";
      text += b.text;
      text += ")";
      append_plain(out, one_span_line(std::move(text), b.style));
      return;
    }
    case Block::Kind::Gloss:
      append(out, wrap_words("- ", b.text, b.links, b.style, width));
      return;
    case Block::Kind::Label: {
      const Expansion& x = *b.expansion;
      std::string prefix(b.depth >= 2 ? 6 : 2, ' ');
      std::string label = x.phrase;
      if (x.base) {
        prefix += " ~> ";
        label += " -> ";
        label += *x.base;
      } else {
        prefix += "~> ";
      }
      const std::vector<PosGroup>& groups = x.entry.groups;
      if (!groups.empty() && !groups.front().pos.empty()) {
        label += " (";
        label += groups.front().pos;
        label += ")";
      }
      append(out, wrap_words(prefix, label, {}, b.style, width));
      return;
    }
    case Block::Kind::ExpansionGloss: {
      static constexpr std::string_view kPrefix1 = "      - ", kPrefix2 = "          - ";
      append(out, wrap_words(b.depth >= 2 ? kPrefix2 : kPrefix1, b.text, {}, b.style, width));
      return;
    }
  }
}

}  // namespace

void layout_expansion(const Expansion& expansion, int depth, bool dimmed, uint16_t width,
                      EntryView& out) {
  std::vector<Block> blocks;
  expansion_blocks(expansion, depth, dimmed, blocks);
  for (const Block& b : blocks) lay_out(b, width, out);
}

EntryView layout_entry(std::string_view headword, std::span<const PosGroup> groups,
                       std::span<const std::vector<Expansion>> expansions,
                       std::span<const std::vector<GlossLink>> links, bool dimmed,
                       uint16_t width) {
  EntryView out;
  head_lines({}, {}, headword, dimmed, width, out);
  std::vector<Block> blocks;
  EntryBlockCursor at;
  while (next_gloss_blocks(groups, expansions, links, dimmed, at, blocks)) {
  }
  for (const Block& b : blocks) lay_out(b, width, out);
  return out;
}

namespace {

// An analysis laid out as an entry of the query: one group marked as not in
// the lexicon, whose glosses are the analysis' lines, with the expanded
// entries under the last of them.
void analysis_as_entry(AnalysisText&& text, Entry& entry,
                       std::vector<std::vector<Expansion>>& expansions,
                       std::vector<std::vector<GlossLink>>& links) {
  PosGroup group{std::string(kAnalysisMarker), {}};
  for (AnalysisLine& line : text.lines) {
    group.glosses.push_back(std::move(line.text));
    links.push_back(std::move(line.links));
    expansions.emplace_back();
  }
  if (!expansions.empty()) expansions.back() = std::move(text.expansions);
  entry.groups.push_back(std::move(group));
}

}  // namespace

EntryView layout_analysis(std::string_view query, const AnalysisText& text, uint16_t width) {
  Entry entry;
  std::vector<std::vector<Expansion>> expansions;
  std::vector<std::vector<GlossLink>> links;
  analysis_as_entry(AnalysisText(text), entry, expansions, links);
  return layout_entry(query, entry.groups, expansions, links, false, width);
}

namespace {

EntryPaneContent content_without_notice(const Session& s) {
  using Kind = EntryPaneContent::Kind;
  if (shows_table(s) && s.lexicon) return {Kind::Table, {}, {}};
  if (shows_derived_analysis(s.analysis, s.query)) return {Kind::Analysis, {}, {}};
  // The search of another spelling is shown under a note while it is that
  // spelling's row that is shown.
  const bool folded = shows_folded_row(s);
  std::string note = folded ? case_note(s.analysis, s.query) : std::string();
  if (s.mode == Mode::Sentence) note = std::string(kSentenceNote);
  if (s.shown_entry) {
    std::string form_line;
    if (s.mode == Mode::Finnish && s.lexicon && s.shown_headword)
      form_line = shown_form_line(*s.lexicon, s.shown_form, *s.shown_headword);
    return {Kind::Entry, std::move(note), {}, std::move(form_line)};
  }
  if (!folded && s.previous_headword && s.previous_entry) return {Kind::KeptEntry, {}, {}};
  const std::string_view hint = s.query.empty()                       ? kHintEmptyQuery
                                : row_count(s, Pane::Matches) == 0 ? kHintNoMatches
                                                                      : kHintNoEntry;
  return {Kind::Hint, std::move(note), hint};
}

}  // namespace

EntryPaneContent entry_pane_content(const Session& s) {
  EntryPaneContent content = content_without_notice(s);
  content.notice = s.notice;
  return content;
}

namespace {

// The expansions an entry is shown with: the session's, computed as the
// lines reach them, or the compact form, which is taken from the whole tree
// (and so computes all of it when its form-of glosses name a headword).
// A session without a lexicon shows trees given whole.
std::shared_ptr<EntryExpansions> shown_expansions(const Lexicon* lexicon, bool compact,
                                                  const Entry& entry,
                                                  const std::shared_ptr<EntryExpansions>& tree) {
  if (!compact || !tree) return tree;
  return std::make_shared<EntryExpansions>(
      lexicon ? compact_expansions(*lexicon, entry, *tree)
              : compact_expansions(entry, tree->all_expansions()),
      tree->all_links());
}

// What the lines of the content are laid out from, but for the notice.
std::optional<EntryViewSource> source_without_notice(const Session& s,
                                                     const EntryPaneContent& content,
                                                     uint16_t width) {
  using Kind = EntryPaneContent::Kind;
  switch (content.kind) {
    case Kind::Hint: return std::nullopt;
    case Kind::Table: {
      if (!s.shown_headword) return std::nullopt;
      // Laid out whole from the headword (see start_lines).
      EntryViewSource src{false, false, width, {}, *s.shown_headword, Entry{},
                          nullptr, nullptr, false, std::nullopt};
      src.table = true;
      return src;
    }
    case Kind::Entry: {
      EntryViewSource src{false,
                          s.entry_compact,
                          width,
                          content.note,
                          s.shown_headword.value_or(std::string()),
                          *s.shown_entry,
                          s.expansions,
                          shown_expansions(s.lexicon, s.entry_compact, *s.shown_entry,
                                           s.expansions),
                          true,
                          std::nullopt};
      src.form_line = content.form_line;
      return src;
    }
    case Kind::KeptEntry:
      return EntryViewSource{true,
                             s.entry_compact,
                             width,
                             {},
                             *s.previous_headword,
                             *s.previous_entry,
                             s.previous_expansions,
                             shown_expansions(s.lexicon, s.entry_compact, *s.previous_entry,
                                              s.previous_expansions),
                             false,
                             std::nullopt};
    case Kind::Analysis: {
      EntryViewSource src{false, s.entry_compact, width, {},   s.query,
                          Entry{}, nullptr,         nullptr, true, s.analysis};
      std::vector<std::vector<Expansion>> expansions;
      std::vector<std::vector<GlossLink>> links;
      analysis_as_entry(describe_analysis(*s.lexicon, s.analysis, s.query, s.entry_compact),
                        src.entry, expansions, links);
      src.expansions = std::make_shared<EntryExpansions>(std::move(expansions), std::move(links));
      return src;
    }
  }
  return std::nullopt;
}

// What the lines of the content are laid out from; absent for a hint.
std::optional<EntryViewSource> source_of(const Session& s, const EntryPaneContent& content,
                                         uint16_t width) {
  std::optional<EntryViewSource> src = source_without_notice(s, content, width);
  if (src) src->notice = std::string(content.notice);
  return src;
}

// Whether the lines laid out from `src` are those the content would give
// now. The cheap fields go first; the entry is compared only when the
// headword and the expansions (by identity: the session's shared ones, of
// which the compact form is a function) are the same. An analysis is
// compared by its facts.
bool same_source(const EntryViewSource& src, const Session& s, const EntryPaneContent& content,
                 uint16_t width) {
  using Kind = EntryPaneContent::Kind;
  if (src.wrap_width != width || src.notice != content.notice) return false;
  if (src.table != (content.kind == Kind::Table)) return false;
  if (content.kind == Kind::Table) return s.shown_headword && src.headword == *s.shown_headword;
  if (src.compact != s.entry_compact) return false;
  switch (content.kind) {
    case Kind::Hint:
    case Kind::Table: return false;
    case Kind::Entry:
      return !src.dimmed && !src.analysis && src.note == content.note &&
             src.form_line == content.form_line &&
             src.tree == s.expansions &&
             src.headword == s.shown_headword.value_or(std::string()) &&
             src.entry == *s.shown_entry;
    case Kind::KeptEntry:
      return src.dimmed && src.tree == s.previous_expansions &&
             src.headword == *s.previous_headword && src.entry == *s.previous_entry;
    case Kind::Analysis:
      return src.analysis && src.headword == s.query && *src.analysis == s.analysis;
  }
  return false;
}

// The lines of a hint: the notice and the note, if any, and the hint.
EntryView hint_view(const EntryPaneContent& content) {
  EntryView out;
  if (!content.notice.empty())
    out.lines.push_back(one_span_line(std::string(content.notice), entry_style::kHint));
  if (!content.note.empty()) out.lines.push_back(one_span_line(content.note, entry_style::kHint));
  out.lines.push_back(one_span_line(std::string(content.hint), entry_style::kHint));
  return out;
}

// Appends the blocks of the next gloss of `src`, computing its expansions
// and links; false when none is left.
bool next_gloss_blocks(const EntryViewSource& src, EntryBlockCursor& at,
                       std::vector<Block>& out) {
  EntryExpansions* x = src.expansions.get();
  return next_gloss_blocks(
      src.entry.groups, src.dimmed, at,
      [&](size_t k) {
        return x ? std::span<const Expansion>(x->expansions_of(k)) : std::span<const Expansion>();
      },
      [&](size_t k) {
        return x && src.linked ? std::span<const GlossLink>(x->links_of(k))
                               : std::span<const GlossLink>();
      },
      out);
}

// Lays out the blocks of `src` into `out` until it holds `lines` lines or
// the entry is done.
void lay_out_until(const EntryViewSource& src, uint16_t width, size_t lines,
                   EntryBlocks& blocks, EntryView& out) {
  while (out.lines.size() < lines) {
    if (blocks.done < blocks.blocks.size())
      lay_out(blocks.blocks[blocks.done++], width, out);
    else if (!next_gloss_blocks(src, blocks.next, blocks.blocks))
      break;
  }
}

// The first lines of the view of `src`: the notice, then the head of the
// entry, whose glosses follow as the lines reach them; a table is laid out
// whole.
void start_lines(const Session& s, const EntryViewSource& src, EntryView& out) {
  if (!src.notice.empty()) append_plain(out, one_span_line(src.notice, entry_style::kHint));
  if (src.table) {
    InflectionTable table;
    make_inflection_table(*s.lexicon, src.headword, table);
    append(out, layout_table(table, src.wrap_width));
    return;
  }
  head_lines(src.note, src.form_line, src.headword, src.dimmed, src.wrap_width, out);
}

}  // namespace

EntryView build_entry_view(const Session& s, uint16_t width) {
  const EntryPaneContent content = entry_pane_content(s);
  std::optional<EntryViewSource> src = source_of(s, content, width);
  if (!src) return hint_view(content);
  EntryView out;
  start_lines(s, *src, out);
  EntryBlocks blocks;
  lay_out_until(*src, width, SIZE_MAX, blocks, out);
  return out;
}

void draw_entry_pane(tui::Frame& frame, const Session& s, uint16_t& scroll, ViewState& view,
                     tui::Rect rect, std::span<const std::string_view, 3> titles) {
  const bool too_small = rect.width < 2 || rect.height < 2;
  const uint16_t wrap_width = too_small ? 0 : static_cast<uint16_t>(rect.width - 2);
  const size_t inner_height = too_small ? 0 : size_t{rect.height} - 2;
  view.entry_area = rect;

  const EntryCacheKey key{s.revision, wrap_width};
  EntryBlocks& pending = view.entry_blocks;
  if (view.entry_cache_key != key || pending.stale) {
    const EntryPaneContent content = entry_pane_content(s);
    if (pending.stale || !view.entry_source ||
        !same_source(*view.entry_source, s, content, wrap_width)) {
      // Laid out anew from a copy of what the lines show, which the blocks
      // of the lines not yet laid out view.
      view.entry_source = source_of(s, content, wrap_width);
      pending = EntryBlocks{};
      EntryView head;
      if (const std::optional<EntryViewSource>& src = view.entry_source)
        start_lines(s, *src, head);
      else
        head = hint_view(content);
      view.entry_lines = std::move(head.lines);
      view.entry_line_links = std::move(head.links);
    }
    view.entry_cache_key = key;
  }
  // Lines are laid out as far as the pane shows them and a few beyond, so
  // that a scroll by a few lines finds them ready and a scroll position past
  // them needs no lowering; the rest, and the expansions and links of its
  // glosses, wait until the pane scrolls to them.
  const size_t needed = size_t{scroll} + inner_height + kLinesBeyondPane;
  if (view.entry_source && view.entry_lines.size() < needed) {
    EntryView more;
    more.lines = std::move(view.entry_lines);
    more.links = std::move(view.entry_line_links);
    lay_out_until(*view.entry_source, wrap_width, needed, pending, more);
    view.entry_lines = std::move(more.lines);
    view.entry_line_links = std::move(more.links);
  }

  const size_t n = view.entry_lines.size();
  const size_t largest = too_small ? n : (n > inner_height ? n - inner_height : 0);
  if (scroll > largest) scroll = saturate_u16(largest);

  tui::render(tui::Block{std::string(pick_title(titles, rect.width)), Style{}}, rect,
              frame.buffer);
  tui::render(tui::Paragraph{view.entry_lines, scroll, Style{}}, tui::inner(rect),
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
