// The entry pane's cache: lines reused while what they show is unchanged,
// and laid out only as far as the pane shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/view.h"
#include "tests/support/lexicon.h"
#include "tui/buffer.h"
#include "tui/terminal.h"

namespace kvm {
namespace {

using tui::Buffer;
using tui::Rect;

constexpr std::array<std::string_view, 3> kTitles = {" entry (long title) ", " entry ", " e "};

Buffer draw_entry(Session& app, ViewState& view, Rect rect) {
  Buffer buf(rect);
  tui::Frame frame{buf};
  draw_entry_pane(frame, app, app.entry_scroll, view, rect, kTitles);
  return buf;
}

}  // namespace
}  // namespace kvm

namespace kvm {
namespace {

// Expansions and links given whole, shared as the session shares them.
std::shared_ptr<EntryExpansions> given(std::vector<std::vector<Expansion>> expansions,
                                       std::vector<std::vector<GlossLink>> links) {
  return std::make_shared<EntryExpansions>(std::move(expansions), std::move(links));
}

// An action that moves the revision but leaves the shown entry as it was
// reuses the laid-out lines; any change to what they show lays them out
// again, also when the headword stays the same. The session's expansions and
// links are compared by identity: search replaces them, never edits them.
TEST(DrawEntryPane, CacheFollowsWhatTheLinesShowNotTheRevision) {
  struct Case {
    const char* name;
    void (*change)(Session&);
    bool rebuilt;
  };
  const Case cases[] = {
      {"nothing but the revision", [](Session&) {}, false},
      {"the scroll position", [](Session& a) { a.entry_scroll = 1; }, false},
      {"a gloss", [](Session& a) { a.shown_entry->groups[0].glosses[0] = "home"; }, true},
      {"other links", [](Session& a) { a.expansions = given({{}, {}}, {{GlossLink{"talo", 0, 5}}, {}}); },
       true},
      {"other expansions",
       [](Session& a) {
         a.expansions = given({{Expansion{"kuu", Entry{}, {}, std::nullopt}}, {}}, {{}, {}});
       },
       true},
      {"the same expansions shared again",
       [](Session& a) { a.expansions = std::shared_ptr<EntryExpansions>(a.expansions); }, false},
      {"the entry dimmed as the kept one",
       [](Session& a) {
         a.previous_headword = a.shown_headword;
         a.previous_entry = a.shown_entry;
         clear_shown_entry(a);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session app;
    app.shown_headword = std::string("talo");
    app.shown_entry = Entry{{PosGroup{"noun", {"house", "building"}}}};
    app.expansions = given({{}, {}}, {{}, {}});
    ViewState view;
    draw_entry(app, view, Rect{0, 0, 30, 10});
    // A mark on the cached lines that no drawing shows and a rebuild drops.
    const LineLink mark{0, 1, "mark"};
    ASSERT_FALSE(view.entry_line_links.empty());
    view.entry_line_links[0].push_back(mark);
    c.change(app);
    ++app.revision;
    const Buffer got = draw_entry(app, view, Rect{0, 0, 30, 10});
    ASSERT_FALSE(view.entry_line_links.empty());
    const std::vector<LineLink>& first = view.entry_line_links[0];
    EXPECT_EQ(std::find(first.begin(), first.end(), mark) == first.end(), c.rebuilt);
    EXPECT_EQ(view.entry_cache_key, (EntryCacheKey{app.revision, 28}));
    // Whatever the cache did, the pane shows what a fresh one would.
    ViewState fresh;
    EXPECT_EQ(got, draw_entry(app, fresh, Rect{0, 0, 30, 10}));
  }
}

}  // namespace
}  // namespace kvm

namespace kvm {
namespace {

// A long entry with expansions at both depths and links: 3 groups of 40
// glosses, every fifth gloss linked and expanded.
Session long_entry() {
  Session app;
  app.shown_headword = std::string("talo");
  Entry entry;
  for (int g = 0; g < 3; ++g) {
    PosGroup group{g == 1 ? "" : "noun", {}};
    for (int i = 0; i < 40; ++i)
      group.glosses.push_back("gloss " + std::to_string(g) + "." + std::to_string(i) +
                              " with words enough to wrap once or twice in a narrow pane");
    entry.groups.push_back(group);
  }
  app.shown_entry = entry;
  const Expansion nested{"kuu", Entry{{PosGroup{"noun", {"moon", "month"}}}}, {}, std::nullopt};
  const Expansion outer{"talon", Entry{{PosGroup{"noun", {"house", "home of a family"}}}},
                        {{nested}}, "talo"};
  std::vector<std::vector<Expansion>> expansions(120);
  std::vector<std::vector<GlossLink>> links(120);
  for (size_t k = 0; k < 120; k += 5) {
    expansions[k] = {outer};
    links[k] = {GlossLink{"talo", 0, 5}};
  }
  app.expansions = given(std::move(expansions), std::move(links));
  return app;
}

// The pane lays out only the lines it shows (and one more) and the rest as
// it scrolls; whatever has been laid out is exactly the start of the whole
// view, and the screens are those of a pane drawn afresh at each position.
TEST(DrawEntryPane, LaysOutOnlyWhatItShowsAndTheRestAsItScrolls) {
  Session app = long_entry();
  const Rect rect{0, 0, 34, 12};
  const EntryView whole = build_entry_view(app, 32);
  ASSERT_GT(whole.lines.size(), 300u);
  ViewState view;
  for (uint16_t scroll : {0, 1, 9, 10, 11, 100, 99, 250, 2000, 40}) {
    SCOPED_TRACE(scroll);
    app.entry_scroll = scroll;
    ++app.revision;
    const Buffer got = draw_entry(app, view, rect);
    const size_t largest = whole.lines.size() - 10;
    EXPECT_EQ(app.entry_scroll, std::min<size_t>(scroll, largest));
    const size_t n = view.entry_lines.size();
    ASSERT_EQ(view.entry_line_links.size(), n);
    ASSERT_GE(n, std::min(whole.lines.size(), size_t{app.entry_scroll} + 11));
    EXPECT_TRUE(std::equal(view.entry_lines.begin(), view.entry_lines.end(), whole.lines.begin()));
    EXPECT_TRUE(std::equal(view.entry_line_links.begin(), view.entry_line_links.end(),
                           whole.links.begin()));
    Session fresh_app = app;
    ViewState fresh;
    EXPECT_EQ(got, draw_entry(fresh_app, fresh, rect));
  }
  // Scrolled to the end once, the whole view is laid out.
  EXPECT_EQ(view.entry_lines, whole.lines);
}

// A copied ViewState cannot continue the copied layout (its pieces view the
// original's copy of the entry); it lays the entry out anew instead.
TEST(DrawEntryPane, CopiedViewStateLaysOutAnew) {
  Session app = long_entry();
  const Rect rect{0, 0, 34, 12};
  auto copy = std::make_unique<ViewState>();
  {
    ViewState original;
    draw_entry(app, original, rect);
    *copy = original;
  }  // the original, and what its pieces viewed, are gone
  app.entry_scroll = 200;
  const Buffer got = draw_entry(app, *copy, rect);
  Session fresh_app = app;
  ViewState fresh;
  EXPECT_EQ(got, draw_entry(fresh_app, fresh, rect));
}

// The expansions and links of a shown entry are computed for the lines the
// pane shows (and a few more), the rest as the pane scrolls to them; the
// lines are those of the whole computation.
TEST(DrawEntryPane, ComputesExpansionsForWhatItShowsAndTheRestAsItScrolls) {
  const Lexicon& lexicon = testing::fixture_lexicon();
  Entry entry;
  entry.groups.push_back(PosGroup{"noun", {}});
  for (int i = 0; i < 60; ++i)
    entry.groups[0].glosses.push_back("gloss " + std::to_string(i) + " of talo, kuu and kuusi");
  Session app = make_session(lexicon);
  app.shown_headword = std::string("x");
  app.shown_entry = entry;
  app.expansions = std::make_shared<EntryExpansions>(lexicon, "x", entry);

  std::vector<std::string_view> glosses(entry.groups[0].glosses.begin(),
                                        entry.groups[0].glosses.end());
  Session whole_app = app;
  whole_app.expansions =
      given(expand_entry("x", glosses, lexicon), link_entry("x", entry, lexicon));
  const EntryView whole = build_entry_view(whole_app, 32);

  const Rect rect{0, 0, 34, 12};
  ViewState view;
  draw_entry(app, view, rect);
  EXPECT_GE(app.expansions->expanded(), 1u);
  EXPECT_LT(app.expansions->expanded(), 10u);
  EXPECT_TRUE(std::equal(view.entry_lines.begin(), view.entry_lines.end(), whole.lines.begin()));
  EXPECT_TRUE(std::equal(view.entry_line_links.begin(), view.entry_line_links.end(),
                         whole.links.begin()));

  app.entry_scroll = UINT16_MAX;
  ++app.revision;
  draw_entry(app, view, rect);
  EXPECT_EQ(app.expansions->expanded(), 60u);
  EXPECT_EQ(view.entry_lines, whole.lines);
  EXPECT_EQ(view.entry_line_links, whole.links);
}

}  // namespace
}  // namespace kvm
