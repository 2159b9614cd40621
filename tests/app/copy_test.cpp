// The copy keys: the entry pane's content as the command line prints it
// (plain, unwrapped), the headword, nothing for a hint; the request reaches
// the terminal through the main loop, and the entry title says "copied"
// until the next action.
#include "app/copy.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/cli.h"
#include "app/frame.h"
#include "app/main_loop.h"
#include "search/lookup.h"
#include "tests/support/lexicon.h"
#include "tests/tui/fake_terminal.h"
#include "tui/commands.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using testing::fixture_lexicon;

App typed(std::string_view text) {
  App app = make_app(fixture_lexicon(), LayoutConfig{});
  kvm::apply(app, action::InsertText{std::string(text)});
  return app;
}

TEST(CopyText, TheShownEntryAsTheCommandLinePrintsIt) {
  for (const char* word : {"talo", "kuusi", "ja"}) {
    SCOPED_TRACE(word);
    const App app = typed(word);
    const std::string text = copy_text(app, CopyWhat::Entry);
    // The command line's text, without the line it puts in front of an
    // inflected form ("kuusi: inflected form of kuu"), which the pane
    // does not show.
    const std::string printed =
        look_up_text(fixture_lexicon(), look_up(fixture_lexicon(), word), TextStyle{});
    ASSERT_GE(printed.size(), text.size());
    EXPECT_EQ(printed.substr(printed.size() - text.size()), text);
    EXPECT_EQ(text.substr(0, std::string_view(word).size() + 1), std::string(word) + "\n");
    EXPECT_EQ(copy_text(app, CopyWhat::Headword), word);
  }
  // The entry kept by Enter is still what the pane shows.
  App kept = typed("kuu");
  const std::string kuu = copy_text(kept, CopyWhat::Entry);
  kvm::apply(kept, action::Enter{});
  EXPECT_EQ(copy_text(kept, CopyWhat::Entry), kuu);
  EXPECT_EQ(copy_text(kept, CopyWhat::Headword), "kuu");
  // In the sentence mode the entry of the selected word, without the note
  // about the whole text.
  App sentence = typed("Talo on kuusi.");
  ASSERT_EQ(sentence.mode, Mode::Sentence);
  EXPECT_EQ(copy_text(sentence, CopyWhat::Entry), copy_text(typed("talo"), CopyWhat::Entry));
  EXPECT_EQ(copy_text(sentence, CopyWhat::Headword), "talo");
  // A hint is nothing to copy, and the key then asks for nothing.
  for (const char* hinted : {"", "qqq"}) {
    App app = typed(hinted);
    EXPECT_EQ(copy_text(app, CopyWhat::Entry), "") << hinted;
    kvm::apply(app, action::Copy{CopyWhat::Entry});
    EXPECT_FALSE(app.clipboard) << hinted;
    EXPECT_FALSE(app.copied) << hinted;
  }
}

TEST(CopyText, TheKeySendsTheTextAndTheTitleSaysSoUntilTheNextAction) {
  using tui::testing::ScriptStep;
  tui::testing::FakeOutput out(tui::Size{80, 24});
  App app = make_app(fixture_lexicon(), LayoutConfig{});
  ViewState view;
  std::vector<std::string> titles;  // the entry pane's top row of each frame
  auto terminal = tui::Terminal::create(out);
  ASSERT_TRUE(terminal.ok());
  std::string flushed;
  tui::testing::ScriptedEvents events({
      tui::Event{tui::PasteEvent{"talo"}},
      tui::Event{tui::key(U'y', tui::kCtrl)},
      tui::Event{tui::key(U'o', tui::kCtrl)},
      tui::Event{tui::key(tui::NamedKey::Down)},
      tui::Event{tui::key(tui::NamedKey::Esc)},
  });
  Status st = run_main_loop(*terminal, events, app, view, [&](tui::Frame& f, App& a, ViewState& v) {
    compose_frame(f, a, v);
    std::string row;
    for (uint16_t x = 32; x < 80; ++x) row += f.buffer.at(x, 0).symbol;
    titles.push_back(row);
    flushed += out.take_flushed();
  });
  ASSERT_TRUE(st.ok());
  flushed += out.take_flushed();
  ASSERT_EQ(titles.size(), 5u);
  EXPECT_EQ(titles[1].find("copied"), std::string::npos);
  EXPECT_NE(titles[2].find(" entry (copied to the clipboard) "), std::string::npos) << titles[2];
  EXPECT_NE(titles[3].find(" entry (headword copied to the clipboard) "), std::string::npos)
      << titles[3];
  EXPECT_EQ(titles[4].find("copied"), std::string::npos) << titles[4];
  const std::string entry = copy_text(typed("talo"), CopyWhat::Entry);
  EXPECT_NE(flushed.find(tui::clipboard_sequence(entry)), std::string::npos);
  EXPECT_NE(flushed.find(tui::clipboard_sequence("talo")), std::string::npos);
  EXPECT_FALSE(app.clipboard);
}

}  // namespace
}  // namespace kvm
