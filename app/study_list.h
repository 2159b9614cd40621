// Study lists on the command line (--text): the distinct words of running
// text in the order they first appear, each with how it reads against the
// lexicon (search/sentence.h): the word as written, its base, the form's
// name, the base's first gloss and, with --count, how often it occurs. Tab-
// separated lines for a spreadsheet or a flash-card program's import, or
// JSON Lines. A word nothing answers for is listed with an empty base, so
// that nothing of the text is lost.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/command_line.h"
#include "core/morphology.h"
#include "core/reading.h"
#include "search/sentence.h"
#include "util/line_reader.h"

namespace kvm {

// The distinct words of a text, gathered as it is read. Words are the same
// when they are the same lower-cased ("Talo" at the start of a sentence and
// "talo" later); the first spelling met is kept.
class StudyList {
 public:
  struct Row {
    WordReading reading;
    size_t count = 0;
  };

  explicit StudyList(const Lexicon& lexicon) : lexicon_(&lexicon) {}

  // Counts `word`; true when it was met for the first time (and is read then).
  bool add(std::string_view word);
  const std::vector<Row>& rows() const { return rows_; }

 private:
  const Lexicon* lexicon_;
  std::vector<Row> rows_;
  std::unordered_map<std::string, size_t> index_;  // lower-cased word -> row
  std::string key_;                                // reused for each word
};

// One row as a tab-separated line: word, base, form, gloss, and the count
// when `with_count`; tabs and line breaks inside a field become spaces.
std::string study_row_tsv(const StudyList::Row& row, bool with_count);
// One row as a JSON object on one line: "word", "base", "form", "gloss"
// (empty texts where there is none) and, when `with_count`, "count".
std::string study_row_json(const StudyList::Row& row, bool with_count);

// The longest line of running text read whole: a paragraph on one line is
// far shorter; a longer line is reported and skipped (util/line_reader.h).
inline constexpr size_t kMaxTextLineBytes = size_t{1} << 20;

// Reads the text of cl.words (files, each through a LineReader of
// kMaxTextLineBytes; "-" or none at all: `in`) and writes its study list to
// `out`, notes to `err`. Without --count each word's line is written as soon
// as the word first appears; with it, once the text is read. Returns the
// exit status: 0 when the whole text was read and listed, whatever the
// lexicon had for its words; 2 when a file could not be read whole (missing,
// a read error, a NUL byte, a line past the bound) or the list could not be
// written.
int run_study_list(const Lexicon& lexicon, const CommandLine& cl, LineReader& in,
                   std::ostream& out, std::ostream& err);

}  // namespace kvm
