// Reader of the lexicon source format, tab-separated text with one record per
// line, into a LexiconWriter:
//
//   E<TAB>headword<TAB>pos<TAB>gloss...   one part-of-speech group
//   F<TAB>form<TAB>base<TAB>base...       an inflected form and its bases
//
// Blank lines and lines starting with '#' are skipped; a line may end in
// "\r\n". Every field decodes the escapes \t, \n, \\ and \xHH (one raw byte).
// Errors name the place as "file:line: ". Build-time only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
  // Checks, once every source has been read, that each base is a headword;
  // the error names the first place (in reading order) that uses a base that
  // never became one.
  Status finish() const;

 private:
  struct Place {
    uint32_t source;
    uint64_t line;
  };
  Status read_line(std::string_view line, uint32_t source, uint64_t number);
  std::string where(const Place& p) const;

  LexiconWriter& writer_;
  std::vector<std::string> sources_;
  // First use of every base, for the error of finish().
  std::unordered_map<std::string, Place> first_base_use_;
  // Scratch, reused from line to line.
  std::vector<std::string_view> raw_;
  std::vector<std::string> fields_;
  std::vector<std::string_view> views_;
  std::string scratch_;
};

}  // namespace kvm::lexdata
