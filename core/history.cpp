/*
 * Keeps a linear history with a cursor, `at`. A step first passes the current state through
 * record, then moves the cursor, so a newly seen place is already the last entry when the move is
 * judged, and nothing lies forward of it.
 */
#include "core/history.h"

namespace kvm {

bool same_place(const SearchState& a, const SearchState& b) {
  return a.mode == b.mode && a.shown_headword == b.shown_headword;
}

void record(History& history, const SearchState& state) {
  if (!state.shown_entry) return;
  std::vector<SearchState>& entries = history.entries;
  if (!entries.empty() && same_place(entries[history.at], state)) {
    entries[history.at] = state;
    return;
  }
  if (!entries.empty()) entries.erase(entries.begin() + static_cast<ptrdiff_t>(history.at) + 1,
                                      entries.end());
  entries.push_back(state);
  // A push adds one entry, so dropping one restores the bound. `at` is set afterwards because this
  // erase shifts the indexes.
  if (entries.size() > History::kCapacity) entries.erase(entries.begin());
  history.at = entries.size() - 1;
}

const SearchState* step(History& history, const SearchState& current, int direction) {
  record(history, current);
  if (history.entries.empty()) return nullptr;
  // A state that shows no entry stands after the place it left, which is
  // the first step back.
  if (!current.shown_entry && direction < 0) return &history.entries[history.at];
  if (direction < 0 && history.at == 0) return nullptr;
  if (direction > 0 && history.at + 1 >= history.entries.size()) return nullptr;
  history.at = direction < 0 ? history.at - 1 : history.at + 1;
  return &history.entries[history.at];
}

}  // namespace kvm
