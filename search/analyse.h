// Analysis of a query that the search does not answer as typed: Finnish
// builds words freely, so a word missing from the lexicon is often a
// capitalised word, a word with punctuation copied along, a word with a
// clitic, a compound of words the lexicon holds, a word that lives only in
// phrases, a word typed without ä/ö, an English word, or a typo.
// analyse_query works out which, from the lexicon's own data alone (exact
// lookups, automata walked over the indexes, the words of its multi-word
// headwords, the English index), in that order of preference. It returns
// what it found (core/analysis.h); the entry view says it. It never changes
// the lists of the search; run_query calls it when both are empty, or, for
// a complete word, when the word is no headword or form. Every step is
// bounded, and the same query always gives the same analysis.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis.h"
#include "core/morphology.h"
#include "core/phrase_index.h"
#include "index/english_index.h"

namespace kvm {

// What the analysis may consult besides the lexicon, and how it reads the
// query.
struct AnalysisSources {
  // The English index, for English words (none: that step is skipped).
  const EnglishIndex* english = nullptr;
  // The words of the multi-word headwords, made on first use and kept by
  // the caller (none: the phrase step is skipped).
  PhraseIndex* phrases = nullptr;
  // The query is a complete word (a look-up from the command line), not the
  // beginning of one: another spelling counts only when it is exactly a
  // headword or form, and missing ä/ö only when it gives a whole key.
  bool complete = false;
};

// The analysis of `query`, meant for a query whose search found no matches
// and no inflection rows, or that is a complete word which is no headword
// or form (for any other query the result says little).
Analysis analyse_query(const Lexicon& lexicon, std::string_view query,
                       const AnalysisSources& sources = {});

// For a query that begins with a capital letter and is no headword or
// form: its lower-case spelling when that is exactly a headword or form,
// else, for a query in capitals, its capitalised spelling when that is one.
// The search puts that spelling's rows first ("jos" for "Jos", "iso" for
// "ISO").
std::optional<std::string> exact_in_other_case(const Lexicon& lexicon, std::string_view query);

// Whether `text` is exactly a headword or an inflected form.
bool is_headword_or_form(const Lexicon& lexicon, std::string_view text);

// ---- The steps, in the order analyse_query tries them ----------------------

// The headword a word of the query stands for: the word itself when it is a
// headword with an entry, else its first base with an entry, else its first
// base, else the word.
std::string headword_for(const Lexicon& lexicon, std::string_view word);

// The headword a part of a clitic or compound word stands for: as
// headword_for, except that a part which is an inflected form of another
// headword links to that base before its homograph headword ("merkin" ->
// merkki) when the homograph's entry opens with a form-of gloss naming the
// base, or is a small entry beside a base entry at least three times its
// size (a rare loan beside a common word). A compound's part stands for
// what its first noun or adjective reading is ("arvon" -> arvo, not the
// verb arpoa whose form it also is), when it has one.
std::string part_target(const Lexicon& lexicon, std::string_view part, bool in_compound);

// The query without white space and the twelve punctuation characters of
// the gloss scan (. , ; : ! ? " ' ( ) [ ]) at either end.
std::string_view trim_query(std::string_view query);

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
// an abbreviation). Ties go to the split with fewer parts that are not
// nouns or adjectives of two syllables or more (peruskoko is perus + koko,
// not per + uskoko), then to the longest last part, then to the byte order
// of the parts. Each part's target is the headword it stands for
// (part_target); the -s stems and prefixes are marked bound. Absent when
// there is no such split into two or more parts.
std::optional<std::vector<AnalysisPart>> split_compound(const Lexicon& lexicon,
                                                        std::string_view word);

// Headwords and forms spelled like the word when a/ä/å and o/ö count as one
// letter: the whole keys first, then (unless `whole_keys_only`) keys that
// begin with such a spelling, headwords before forms, each group in byte
// order; at most `limit`.
std::vector<std::string> diacritic_spellings(const Lexicon& lexicon, std::string_view word,
                                             size_t limit, bool whole_keys_only = false);

// The Finnish headwords of `word` lower-cased as a key of the English index,
// best first, at most `limit`; empty when it is no key. (The analysis also
// tries a word in -s without it, as an English plural.)
std::vector<std::string> english_headwords(const Lexicon& lexicon, const EnglishIndex& english,
                                           std::string_view word, size_t limit);

// Headwords and forms within edit distance 1 of the word (letters inserted,
// deleted, replaced or two neighbours swapped), and from 8 letters on also
// within 2 when their first letter is the word's, for words of at least 4
// letters: the nearest first, headwords before forms, then byte order; at
// most `limit`. (Letters of three or four bytes are not put in front.)
std::vector<std::string> near_spellings(const Lexicon& lexicon, std::string_view word,
                                        size_t limit);

}  // namespace kvm
