// How a word of running text reads against the lexicon, as search/sentence.h
// works it out: the headword it is a form of (its base), the form's name,
// the base's first gloss, and the headwords it may stand for. Plain facts;
// the sentence mode's lists (core/sentence_view.h, its state in
// core/session.h) and the command line's study lists (app/study_list.h)
// show them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvm {

// A headword a word may stand for, with its first gloss (its English part);
// both view the lexicon.
struct ReadingRow {
  std::string_view headword;
  std::string_view gloss;
  bool operator==(const ReadingRow&) const = default;
};

struct WordReading {
  std::string word;  // as written in the text
  // The headword the word is a form of ("talossa": "talo"), the word itself
  // when it is a headword of its own, the parts of a compound joined by
  // " + " ("kohde + valikko"); empty when nothing answers for it.
  std::string base;
  // The form's name as the tags file gives it ("inessive singular"); empty
  // without a tags file or when the file names no such form.
  std::string form;
  // The first gloss of the base (of each part of a compound, joined by
  // " + "); empty when it has none.
  std::string gloss;
  // The headword whose entry the entry pane shows for the word (a
  // compound's last part); empty when there is none.
  std::string headword;
  // The headwords the word may stand for, the base's first: the lower list
  // while the word is selected.
  std::vector<ReadingRow> readings;
  bool operator==(const WordReading&) const = default;
};

}  // namespace kvm
