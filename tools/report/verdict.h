// Whether the entry the pane shows first for a word is the right one: the
// word's own base form, or the word itself with a form-of gloss naming a
// base ("partitive singular of talo"). The bases are what the morphology
// says the word is a form of; this file knows nothing of where they come
// from or of the program's search; the texts' words come from
// tools/coverage/corpus.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/gloss_store.h"

namespace kvm::tools {

enum class Verdict {
  Base,     // the shown headword is one of the bases
  FormOf,   // the word itself, with a gloss "... of BASE"
  Other,    // some other headword
  Nothing,  // no entry at all
};

std::string_view verdict_name(Verdict v);

// `bases`: every base form of the word (the word itself when it is one).
Verdict judge(std::string_view word, const std::vector<std::string>& bases,
              const std::optional<std::string>& shown_headword,
              const std::optional<Entry>& shown_entry);

}  // namespace kvm::tools
