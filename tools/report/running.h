// The running-word report of kvm-report: every word of the texts as a
// reader meets it (capitals kept, as it stands between the punctuation),
// looked up as a complete word the way the command line looks it up, and
// judged: the share of the Voikko-known running words whose first answer is
// right (their base, a form-of entry naming it, a clitic or compound whose
// head is their base, an English word's Finnish headwords).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/morphology.h"
#include "index/english_index.h"
#include "tools/lexicon/voikko.h"

namespace kvm::tools {

// The bases Voikko gives `word` (participles also as their verbs), sorted
// and distinct. Without `clitic_readings`, the readings that carry a clitic
// are left out: an entry of the word (not of its stem) cannot name them.
std::vector<std::string> voikko_bases(Analyser& voikko, const std::string& word,
                                      bool clitic_readings);

// Prints, for the words of `texts`, the wrong first answers (the most
// frequent first, at most `top`; none when `quiet`), then a summary of all
// running words Voikko knows by verdict. With `program`, the answers are
// those of that build of the program, given every distinct word on standard
// input with --json (so that an earlier build can be measured the same
// way); without it, this build's own look-ups. Returns false when the
// program could not be run or its output not read.
bool report_running_words(const Lexicon& lexicon, const EnglishIndex* english,
                          Analyser& voikko, const std::vector<std::string>& texts, size_t top,
                          bool quiet, const std::string& program = "");

}  // namespace kvm::tools
