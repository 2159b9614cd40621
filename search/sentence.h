// Reading running text word by word: its words, and what each one is as a
// Finnish word (core/reading.h), found the way the search finds a typed
// word and, where that finds nothing, through the word analysis. Behind the
// sentence mode, which the Finnish search becomes when a text of several
// words finds nothing as a whole, and behind the command line's study lists.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/morphology.h"
#include "core/reading.h"
#include "core/session.h"
#include "search/analyse.h"

namespace kvm {

// The longest word kept whole; the rest of a longer run of letters is cut
// off (no Finnish word comes near it).
inline constexpr size_t kMaxTextWordBytes = 128;

// Cuts running text into words, in order: runs of letters and digits that
// hold at least one letter, with a hyphen, an apostrophe or a colon inside
// them kept ("ala-aste", "vaa'an", "EU:n"). Everything else (spaces,
// punctuation, bytes that are not UTF-8) separates words. Fed in pieces,
// it gives the same words as fed whole.
class TextWords {
 public:
  // Appends the text's next bytes; calls `word` for each word they finish.
  template <class OnWord>
  void feed(std::string_view bytes, OnWord&& word) {
    for (char c : bytes)
      if (push(c)) word(std::string_view(finished_));
  }
  // The end of the text: calls `word` for the word it finishes, if any.
  template <class OnWord>
  void finish(OnWord&& word) {
    if (end()) word(std::string_view(finished_));
  }
  // How many bytes that were not UTF-8 the text held.
  size_t invalid_bytes() const { return invalid_; }

 private:
  bool push(char c);
  bool end();
  bool take_char(char32_t c);

  std::string pending_;   // bytes of a character not yet complete
  std::string word_;      // the word being read
  std::string joiners_;   // hyphens and the like after it, not yet part of it
  bool has_letter_ = false;
  std::string finished_;  // the word just finished
  size_t invalid_ = 0;
};

// The words of a whole text (TextWords fed it at once).
std::vector<std::string> text_words(std::string_view text);

// How a word reads: the word as written, else its lower-cased spellings (a
// sentence's first word), each as a headword or an exact inflected form; a
// headword whose first gloss only names it a form of one of its bases
// ("on": third-person singular present indicative of olla) reads as that
// base. A word none of them answers for goes through the word analysis:
// clitics (its stem's reading), a compound (its parts), missing ä/ö (the
// spelling meant), the punctuation around it; a typo, a word of multi-word
// headwords and an English word give no base, only the headwords they lead
// to as readings. `sources` gives the analysis its English index and phrase
// index (the word counts as a whole word whatever they say).
WordReading read_word(const Lexicon& lexicon, std::string_view word,
                      const AnalysisSources& sources = {});

// The sentence mode's run_query: reads the words of s.query (those already
// read for the previous text are taken over), selects the first, focuses
// the words and shows its entry. Sets s.mode to Sentence.
void run_sentence(Session& s);

// Whether the Finnish search that run_query just made for s.query is one the
// sentence mode takes over: nothing found for the text as a whole, nothing
// derived from it, and at least two words in it.
bool wants_sentence(const Session& s);

// After the selection of `list` changed: a new word starts at its first
// reading; then the entry of the selection is shown.
void select_in_sentence(Session& s, Pane list);

// Shows the entry of the focused list's selection: the word's headword, or
// the selected reading (nothing when there is none).
void show_sentence_selection(Session& s);

}  // namespace kvm
