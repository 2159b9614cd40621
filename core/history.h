// The history of a run: the search states whose entry the user chose to see,
// in the order they were seen, and where in it the session stands, so that
// back and forward can bring each one back whole (query, cursor, lists,
// selection, entry and its scroll). It lives in memory for the run only.
// When a state is recorded is the shell's decision (app/app.cpp); this
// module keeps the order and the bound.
#pragma once

#include <cstddef>
#include <vector>

#include "core/session.h"

namespace kvm {

struct History {
  static constexpr size_t kCapacity = 100;

  std::vector<SearchState> entries;  // oldest first
  size_t at = 0;                     // the entry the session stands at
};

// Whether two states are the same place in the history: the same headword
// shown in the same mode. Another query, selection or scroll that shows it
// is the same place, seen again (typing "ta", "tal" and "talo" may all
// show one headword).
bool same_place(const SearchState& a, const SearchState& b);

// Records `state` as the place the session stands at. A state that shows no
// entry is not recorded. The same place as the entry stood at replaces it;
// another place drops the entries after that one (those forward of it) and
// is appended, the oldest dropped beyond kCapacity.
void record(History& history, const SearchState& state);

// Steps `direction` (-1 back, +1 forward) from the place of `current`, which
// is recorded first (so that the opposite step returns to it); a state that
// shows no entry is not, and steps back to the place it left. The state
// stepped to, or null when there is none that way; valid until the history
// changes.
const SearchState* step(History& history, const SearchState& current, int direction);

}  // namespace kvm
