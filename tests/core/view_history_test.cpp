// The history's order and bound, over bare states: a state without an entry
// is never recorded, the same headword replaces its place, another place
// drops the way forward, and a step back from a state off the history lands
// on the place it left.
#include "core/history.h"

#include <gtest/gtest.h>

#include <string>

namespace kvm {
namespace {

SearchState showing(const std::string& headword, uint16_t scroll = 0) {
  SearchState s;
  s.query = headword;
  s.shown_headword = headword;
  s.shown_entry = Entry{};
  s.entry_scroll = scroll;
  return s;
}

std::string headword_of(const SearchState* s) {
  return s && s->shown_headword ? *s->shown_headword : "(none)";
}

TEST(HistoryOrder, RecordAndStep) {
  History h;
  SearchState nothing;
  record(h, nothing);
  EXPECT_TRUE(h.entries.empty());
  EXPECT_EQ(step(h, nothing, -1), nullptr);

  record(h, showing("talo"));
  record(h, showing("talo", 5));  // the same place, seen again
  ASSERT_EQ(h.entries.size(), 1u);
  EXPECT_EQ(h.entries[0].entry_scroll, 5);

  record(h, showing("kuu"));
  EXPECT_EQ(headword_of(step(h, showing("kuu"), -1)), "talo");
  EXPECT_EQ(step(h, showing("talo"), -1), nullptr);
  // Off the history (nothing shown): back is the place it left, forward the
  // one after that.
  EXPECT_EQ(headword_of(step(h, nothing, -1)), "talo");
  EXPECT_EQ(headword_of(step(h, nothing, +1)), "kuu");
  EXPECT_EQ(step(h, showing("kuu"), +1), nullptr);

  // A new place from the middle drops what was forward of it.
  step(h, showing("kuu"), -1);
  record(h, showing("olla"));
  ASSERT_EQ(h.entries.size(), 2u);
  EXPECT_EQ(headword_of(&h.entries[1]), "olla");

  // Another mode showing the same headword is another place.
  SearchState english = showing("olla");
  english.mode = Mode::English;
  record(h, english);
  EXPECT_EQ(h.entries.size(), 3u);
}

TEST(HistoryOrder, TheOldestGoBeyondTheBound) {
  History h;
  for (size_t i = 0; i < History::kCapacity + 10; ++i) record(h, showing(std::to_string(i)));
  ASSERT_EQ(h.entries.size(), History::kCapacity);
  EXPECT_EQ(headword_of(&h.entries.front()), "10");
  EXPECT_EQ(h.at, History::kCapacity - 1);
}

}  // namespace
}  // namespace kvm
