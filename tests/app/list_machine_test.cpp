// The list machine: every action on the two lists and the entry, run in
// each mode that fills the lists (the Finnish search over "talo", English
// mode over "station", the sentence mode over "alla talo kuu"), so that a
// difference between the modes is one that the table names on purpose.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app.h"
#include "tests/app/typing.h"
#include "tests/support/lexicon.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using testing::fixture_english_index;
using testing::fixture_lexicon;

using testing::type;

// A session of `mode` with rows in both lists, the first of each selected.
App with_rows(Mode mode) {
  App app = make_app(fixture_lexicon(), LayoutConfig{});
  app.english_index = &fixture_english_index();
  if (mode == Mode::English) kvm::apply(app, action::ToggleEnglish{});
  type(app, mode == Mode::English ? "station" : mode == Mode::Sentence ? "alla talo kuu" : "talo");
  return app;
}

// The word Enter on the selected lower row searches for, in every mode.
std::string lower_word(const App& app) {
  const uint32_t i = selected_row(app, Pane::Inflections);
  switch (app.mode) {
    case Mode::English: return std::string(app.english.rows[i].headword);
    case Mode::Sentence:
      return std::string(app.sentence.words[app.sentence.selected_word].readings[i].headword);
    case Mode::Finnish: break;
  }
  return app.inflection_rows[i].base;
}

const char* name_of(Mode mode) {
  switch (mode) {
    case Mode::English: return "English: ";
    case Mode::Sentence: return "sentence: ";
    case Mode::Finnish: break;
  }
  return "Finnish: ";
}

struct Case {
  const char* name;
  std::function<void(App&)> act;
  // Checks the App after the action; `before` is the App as it was.
  std::function<void(const App& before, const App& after)> check;
};

const Case kCases[] = {
    {"Down moves the selection of the focused list and shows it",
     [](App& a) { kvm::apply(a, action::Move{+1}); },
     [](const App& b, const App& a) {
       EXPECT_EQ(selected_row(a, Pane::Matches), 1u);
       EXPECT_EQ(focused_list(a), Pane::Matches);
       EXPECT_NE(a.shown_headword, b.shown_headword);
     }},
    {"Up on the first row and Down past the last stay put",
     [](App& a) {
       kvm::apply(a, action::Move{-1});
       kvm::apply(a, action::Move{+1000});
       kvm::apply(a, action::Move{+1});
     },
     [](const App&, const App& a) {
       EXPECT_EQ(selected_row(a, Pane::Matches), row_count(a, Pane::Matches) - 1);
     }},
    {"Move in full screen scrolls the entry and keeps the selection",
     [](App& a) {
       kvm::apply(a, action::ToggleFullscreen{});
       kvm::apply(a, action::Move{+3});
     },
     [](const App& b, const App& a) {
       EXPECT_EQ(a.entry_scroll, 3);
       EXPECT_EQ(selected_row(a, Pane::Matches), 0u);
       EXPECT_EQ(a.shown_headword, b.shown_headword);
     }},
    {"Tab goes to the lower list and back",
     [](App& a) { kvm::apply(a, action::Tab{}); },
     [](const App&, const App& a) {
       EXPECT_EQ(focused_list(a), Pane::Inflections);
       App back = a;
       kvm::apply(back, action::Tab{});
       EXPECT_EQ(focused_list(back), Pane::Matches);
     }},
    {"Down on the lower list moves its selection",
     [](App& a) {
       kvm::apply(a, action::Tab{});
       kvm::apply(a, action::Move{+1});
     },
     [](const App&, const App& a) {
       EXPECT_EQ(focused_list(a), Pane::Inflections);
       EXPECT_EQ(selected_row(a, Pane::Inflections), 1u);
       EXPECT_EQ(selected_row(a, Pane::Matches), 0u);
     }},
    {"a click on a lower row selects it and moves the focus there",
     [](App& a) { kvm::apply(a, action::SelectRow{Pane::Inflections, 2}); },
     [](const App&, const App& a) {
       EXPECT_EQ(focused_list(a), Pane::Inflections);
       EXPECT_EQ(selected_row(a, Pane::Inflections), 2u);
       EXPECT_TRUE(a.shown_headword.has_value());
     }},
    {"a click on an upper row selects it and moves the focus there",
     [](App& a) {
       kvm::apply(a, action::Tab{});
       kvm::apply(a, action::SelectRow{Pane::Matches, 1});
     },
     [](const App&, const App& a) {
       EXPECT_EQ(focused_list(a), Pane::Matches);
       EXPECT_EQ(selected_row(a, Pane::Matches), 1u);
       EXPECT_TRUE(a.shown_headword.has_value());
     }},
    {"Enter on the upper list keeps the entry dimmed and clears the search",
     [](App& a) { kvm::apply(a, action::Enter{}); },
     [](const App& b, const App& a) {
       // The sentence mode lives only with its text: the lists are the
       // Finnish search's again.
       EXPECT_EQ(a.mode, b.mode == Mode::Sentence ? Mode::Finnish : b.mode);
       EXPECT_TRUE(a.query.empty());
       EXPECT_EQ(row_count(a, Pane::Matches), 0u);
       EXPECT_EQ(row_count(a, Pane::Inflections), 0u);
       EXPECT_FALSE(a.shown_headword);
       EXPECT_EQ(a.previous_headword, b.shown_headword);
       EXPECT_EQ(a.previous_entry, b.shown_entry);
     }},
    {"Enter on the lower list searches its word in the Finnish search",
     [](App& a) {
       kvm::apply(a, action::SelectRow{Pane::Inflections, 1});
       kvm::apply(a, action::Enter{});
     },
     [](const App& b, const App& a) {
       App selected = b;
       kvm::apply(selected, action::SelectRow{Pane::Inflections, 1});
       EXPECT_EQ(a.mode, Mode::Finnish);
       EXPECT_EQ(a.query, lower_word(selected));
       EXPECT_EQ(a.shown_headword, a.query);
     }},
    {"Enter in full screen only leaves it",
     [](App& a) {
       kvm::apply(a, action::ToggleFullscreen{});
       kvm::apply(a, action::Enter{});
     },
     [](const App& b, const App& a) {
       EXPECT_FALSE(a.entry_fullscreen);
       EXPECT_EQ(a.query, b.query);
       EXPECT_EQ(a.shown_headword, b.shown_headword);
     }},
    {"a link searches its headword in the Finnish search, keeping full screen",
     [](App& a) {
       kvm::apply(a, action::ToggleFullscreen{});
       kvm::apply(a, action::Search{"kuu"});
     },
     [](const App&, const App& a) {
       EXPECT_EQ(a.mode, Mode::Finnish);
       EXPECT_EQ(a.query, "kuu");
       EXPECT_EQ(a.shown_headword, "kuu");
       EXPECT_TRUE(a.entry_fullscreen);
     }},
    {"typing in full screen leaves it and searches again in the mode",
     [](App& a) {
       kvm::apply(a, action::ToggleFullscreen{});
       kvm::apply(a, action::InsertChar{U'x'});
     },
     [](const App& b, const App& a) {
       EXPECT_FALSE(a.entry_fullscreen);
       EXPECT_EQ(a.mode, b.mode);
       EXPECT_EQ(a.query, b.query + "x");
       // The sentence mode lists the words whatever they are: never empty.
       EXPECT_EQ(a.no_results, a.mode != Mode::Sentence);
     }},
    {"Backspace searches the shorter query from the first rows",
     [](App& a) {
       kvm::apply(a, action::Move{+1});
       kvm::apply(a, action::Backspace{});
     },
     [](const App& b, const App& a) {
       EXPECT_EQ(a.query, b.query.substr(0, b.query.size() - 1));
       EXPECT_EQ(selected_row(a, Pane::Matches), 0u);
       EXPECT_GE(row_count(a, Pane::Matches), row_count(b, Pane::Matches));
     }},
    {"ctrl+Up and ctrl+Down scroll the entry and nothing else",
     [](App& a) {
       kvm::apply(a, action::Scroll{+2});
       kvm::apply(a, action::Scroll{-5});
       kvm::apply(a, action::Scroll{+4});
     },
     [](const App& b, const App& a) {
       EXPECT_EQ(a.entry_scroll, 4);
       EXPECT_EQ(a.shown_headword, b.shown_headword);
     }},
    {"a click on a list pane focuses it, not an empty lower one",
     [](App& a) {
       kvm::apply(a, action::Focus{Pane::Inflections});
       kvm::apply(a, action::Focus{Pane::Matches});
       kvm::apply(a, action::Enter{});  // both lists empty now
       kvm::apply(a, action::Focus{Pane::Inflections});
       kvm::apply(a, action::Tab{});
     },
     [](const App&, const App& a) { EXPECT_EQ(focused_list(a), Pane::Matches); }},
};

TEST(ListMachine, EveryListActionAlikeInEveryMode) {
  for (Mode mode : {Mode::Finnish, Mode::English, Mode::Sentence}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(name_of(mode)) + c.name);
      App app = with_rows(mode);
      ASSERT_EQ(app.mode, mode);
      ASSERT_GT(row_count(app, Pane::Matches), 1u);
      ASSERT_GT(row_count(app, Pane::Inflections), 2u);
      const App before = app;
      const uint64_t revision = app.revision;
      c.act(app);
      EXPECT_GT(app.revision, revision);
      c.check(before, app);
    }
  }
}

// The differences between the modes, each decided on purpose.
TEST(ListMachine, WhatTheModesDoDifferently) {
  // In the Finnish search the entry follows the focused list: the match, or
  // the base of the inflection row.
  App finnish = with_rows(Mode::Finnish);
  kvm::apply(finnish, action::SelectRow{Pane::Inflections, 1});
  EXPECT_EQ(finnish.shown_headword, finnish.inflection_rows[1].base);
  kvm::apply(finnish, action::Tab{});
  EXPECT_EQ(finnish.shown_headword, finnish.matches[0]);

  // In English mode the entry is always the selected Finnish headword, and
  // moving over the English keys brings along the headwords of each key.
  App english = with_rows(Mode::English);
  kvm::apply(english, action::SelectRow{Pane::Inflections, 3});
  EXPECT_EQ(english.shown_headword, "rautatieasema");
  kvm::apply(english, action::Tab{});  // back on the keys, same entry
  EXPECT_EQ(english.shown_headword, "rautatieasema");
  kvm::apply(english, action::Move{-1});  // no key above the first: nothing brought along
  EXPECT_EQ(english.english.selected_row, 3u);
  EXPECT_EQ(english.shown_headword, "rautatieasema");
  kvm::apply(english, action::Move{+1});  // the next key, its headwords from the first
  EXPECT_EQ(english.english.keys[english.english.selected_key], "station wagon");
  EXPECT_EQ(english.english.selected_row, 0u);
  EXPECT_EQ(english.shown_headword, "farmari");

  // In the sentence mode the entry follows the focused list: the word's
  // base, or the headword it may stand for; each word starts at its base.
  App sentence = with_rows(Mode::Sentence);
  EXPECT_EQ(sentence.shown_headword, "alla");
  kvm::apply(sentence, action::SelectRow{Pane::Inflections, 3});
  EXPECT_EQ(sentence.shown_headword, "alta");
  kvm::apply(sentence, action::Tab{});  // back on the words: the word's base
  EXPECT_EQ(sentence.shown_headword, "alla");
  kvm::apply(sentence, action::Move{+1});
  EXPECT_EQ(sentence.sentence.selected_reading, 0u);
  EXPECT_EQ(sentence.shown_headword, "talo");
  EXPECT_EQ(row_count(sentence, Pane::Inflections), 1u);  // talo's readings
}

}  // namespace
}  // namespace kvm
