// Reader of the lexicon source format, tab-separated text with one record per
// line, into a LexiconWriter:
//
//   E<TAB>headword<TAB>pos<TAB>gloss...   one part-of-speech group
//   F<TAB>form<TAB>base<TAB>base...       an inflected form and its bases
//   T<TAB>english<TAB>headword...         an English headword that an
//                                         English-Finnish dictionary
//                                         translates with these headwords
//   N<TAB>headword<TAB>pos<TAB>gloss...   glosses of the headword's E lines
//                                         under that part of speech that are
//                                         no Finnish-English sense (form-of
//                                         senses, glosses made by inverting
//                                         the English-Finnish side)
//   G<TAB>form<TAB>base<TAB>tag...        what the form is as a form of the
//                                         base, one tag a field in the words
//                                         the program shows ("inessive
//                                         plural", "first-person singular
//                                         present indicative"; an empty
//                                         field: the word itself); an F line
//                                         must name the pair
//   W<TAB>headword<TAB>weight             how common the headword is (a
//                                         decimal number), for the ranking of
//                                         the English index
//
// Sources with G lines give the lexicon inflections-tags.bin; a pair that
// no G line names has no tags there.
// The English index (english.bin) is made of every gloss of the E lines
// that no N line names, as a Finnish-English sense, and of the T lines.
//
// Blank lines and lines starting with '#' are skipped; a line may end in
// "\r\n". Every field decodes the escapes \t, \n, \\ and \xHH (one raw byte).
// Errors name the place as "file:line: ". Build-time only.
#pragma once

#include <cstdint>
#include <string>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "tools/lexdata/lexicon_writer.h"
#include "util/error.h"

namespace kvm::lexdata {

// One field with its escapes decoded. Errors: "bad escape \q", "truncated
// escape \x4" and the like.
Result<std::string> unescape_field(std::string_view field);

class TsvReader {
 public:
  explicit TsvReader(LexiconWriter& writer) : writer_(writer) {}

  // Adds the records of one source text; `name` is used in error messages.
  Status read_text(std::string_view name, std::string_view text);
  // Reads a whole file (named by its path in error messages).
  Status read_file(const std::string& path);
  // Once every source has been read: checks that each base, and each
  // headword of a T line, is a headword (the error names the first place, in
  // reading order, that uses a word that never became one) and that every
  // gloss of an N line is one of an E line; then hands the writer the
  // glosses that are Finnish-English senses.
  Status finish();

 private:
  struct Place {
    uint32_t source;
    uint64_t line;
  };
  Status read_line(std::string_view line, uint32_t source, uint64_t number);
  std::string where(const Place& p) const;

  LexiconWriter& writer_;
  std::vector<std::string> sources_;
  // First use of every base and of every T line's headword, for the errors
  // of finish().
  std::unordered_map<std::string, Place> first_base_use_;
  std::unordered_map<std::string, Place> first_translation_use_;
  // The glosses of the E lines, and those that N lines name with the place
  // of the first naming, as (headword, pos, gloss). The E lines' glosses go
  // to the writer each once, in reading order: a headword's first sense is
  // its main one, which the English index ranks higher.
  using GlossKey = std::tuple<std::string, std::string, std::string>;
  std::set<GlossKey> glosses_;
  std::vector<GlossKey> gloss_order_;  // glosses_ in reading order
  std::map<GlossKey, Place> not_fin_eng_;
  // Scratch, reused from line to line.
  std::vector<std::string_view> raw_;
  std::vector<std::string> fields_;
  std::vector<std::string_view> views_;
  std::string scratch_;
  std::vector<InflectionTag> tags_;
};

}  // namespace kvm::lexdata
