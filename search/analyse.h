// Analysis of a query that the search finds nothing for: Finnish builds words
// freely, so a word missing from the lexicon is often a capitalised word, a
// word with a clitic, a compound of words the lexicon holds, a word typed
// without ä/ö, or a typo. analyse_query works out which, from the lexicon's
// own data alone (exact lookups and automata walked over the two indexes),
// in that order of preference. It returns what it found (core/analysis.h);
// the entry view says it. It never changes the lists of the search;
// run_query calls it only when both are empty. Every step is bounded, and the same query always gives
// the same analysis.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis.h"
#include "core/morphology.h"

namespace kvm {

// The analysis of `query`, meant for a query whose search found no matches
// and no inflection rows (for any other query the result says little).
Analysis analyse_query(const Lexicon& lexicon, std::string_view query);

// ---- The steps, in the order analyse_query tries them ----------------------

// The headword a word of the query stands for: the word itself when it is a
// headword with an entry, else its first base with an entry, else its first
// base, else the word.
std::string headword_for(const Lexicon& lexicon, std::string_view word);

// Other spellings of the query's case, in the order tried: first letter
// lower-cased, all lower-cased, first letter upper-cased, all upper-cased;
// each once, none equal to the query.
std::vector<std::string> case_variants(std::string_view query);

// The stem and the clitic ending of a word whose stem is a form or a
// headword: -kin/-kaan/-kään, then -ko/-kö, then -han/-hän/-pa/-pä, then -s,
// each at most once and in that order ("kinkohan", "onkos"), -s only on top
// of another; the shortest ending first.
struct CliticSplit {
  std::string stem;
  std::string ending;  // "kohan", without the hyphen
  bool operator==(const CliticSplit&) const = default;
};
std::optional<CliticSplit> strip_clitics(const Lexicon& lexicon, std::string_view word);

// The split of a word into the fewest parts of at least 3 letters: every
// part but the last is a headword, a form ending in -n (a genitive), or the
// -s stem of a -nen headword ("kakkos"), or a prefix headword without its
// hyphen ("ulko" for ulko-); the last part is a headword or a form. At a
// hyphen the parts meet, and the part before it may be anything (a name,
// an abbreviation). Ties go to the longest last part, then to the byte order
// of the parts. Each part's target is the headword it stands for. Absent
// when there is no such split into two or more parts.
std::optional<std::vector<AnalysisPart>> split_compound(const Lexicon& lexicon,
                                                        std::string_view word);

// Headwords and forms spelled like the word when a/ä/å and o/ö count as one
// letter: the whole keys first, then keys that begin with such a spelling,
// headwords before forms, each group in byte order; at most `limit`.
std::vector<std::string> diacritic_spellings(const Lexicon& lexicon, std::string_view word,
                                             size_t limit);

// Headwords and forms within edit distance 1 of the word (letters inserted,
// deleted, replaced or two neighbours swapped), and from 8 letters on also
// within 2 when their first letter is the word's, for words of at least 4
// letters: the nearest first, headwords before forms, then byte order; at
// most `limit`. (Letters of three or four bytes are not put in front.)
std::vector<std::string> near_spellings(const Lexicon& lexicon, std::string_view word,
                                        size_t limit);

}  // namespace kvm
