// What the modes of the two-list search do where they differ. The keys and
// clicks that act on the two lists (moving, selecting, focusing, Enter) are
// handled the same way in every mode by the shell's list machine
// (app/app.cpp); a mode says only how its lists are filled for the query,
// what a change of selection brings along, what the entry pane shows for
// the selection, and what Enter on a row of its lower list searches for.
// A new mode is one more table here. The modes are the Finnish search,
// English mode and the sentence mode, which the Finnish search hands over
// to when a text of several words finds nothing as a whole (search/
// sentence.h) and which hands back when the edited query is no such text.
#pragma once

#include <optional>
#include <string>

#include "core/session.h"

namespace kvm {

struct SearchMode {
  // The query changed: fill both lists for it, select their first rows,
  // focus the upper list, forget the kept entry, set no_results, and show.
  void (*run)(Session& s);
  // The selected row of `list` changed: bring along what depends on it
  // (English mode: the headwords of the selected key), and show.
  void (*selected)(Session& s, Pane list);
  // Brings the entry pane in line with the selection and the focus.
  void (*show)(Session& s);
  // Enter on the lower list's selected row: the word to search for in the
  // Finnish search (absent: Enter does nothing).
  std::optional<std::string> (*lower_row_word)(const Session& s);
  // Enter on the upper list cleared the query, or the mode is left: empty
  // the mode's lists (the sentence mode, which lives only with its text,
  // also gives the lists back to the Finnish search).
  void (*clear_lists)(Session& s);
};

const SearchMode& search_mode(Mode mode);

// Runs the current query in `mode`, starting the mode's lists afresh; English
// mode only when the session has an English index (otherwise nothing
// changes). The query stays what it is: switching looks it up the other way.
void switch_mode(Session& s, Mode mode);

// The Finnish search for `word`, from any mode, as if it had been typed
// there (Enter on a lower row, a click on a link); a text of several words
// that it finds nothing for is read word by word.
void search_in_finnish(Session& s, std::string word);

}  // namespace kvm
