// Reader of the dictd dictionaries that Debian ships (an .index of headword,
// base64 offset and length, and a gzip-compatible .dict.dz), and parser of the
// WikDict entry text inside them. Knows the text's quirks; knows nothing of
// glosses or of the lexicon built from the entries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.h"

namespace kvm::tools {

struct DictdIndexItem {
  std::string word;  // the index's (folded) key, used only to skip meta entries
  uint64_t offset = 0;
  uint64_t length = 0;
  bool operator==(const DictdIndexItem&) const = default;
};

// One sense: the translation line and the definition lines under it.
struct DictdSense {
  std::string translation;
  std::vector<std::string> definitions;
  bool operator==(const DictdSense&) const = default;
};

struct DictdEntry {
  std::string headword;
  std::string pos_tag;  // between "<" and ">" on the headword line; may be empty
  std::vector<DictdSense> senses;
  bool operator==(const DictdEntry&) const = default;
};

// Decodes a dictd base64 number ("B" = 1, "BA" = 64). Errors: "bad base64
// digit", "empty number", "number too large".
Result<uint64_t> decode_dictd_number(std::string_view digits);

// Parses the .index text: one "word<TAB>offset<TAB>length" line each.
// Error: "index line {}: ..." naming the 1-based line.
Result<std::vector<DictdIndexItem>> parse_dictd_index(std::string_view text);

// Parses one entry's text. The first line is the headword line
// "headword [/pronunciation/...] [<pos>]". The body is either one unnumbered
// sense or senses numbered "1. ", "2. ", ... at the start of a line. Inside a
// sense the first line is the translation and the others are definitions;
// when a sense has several definitions the format numbers them from 2, with
// the "2." left at the end of the translation line and " 3.", " 4.", ... on
// lines of their own before the definition they belong to.
DictdEntry parse_dictd_entry(std::string_view text);

// The dictionary's entries in index order, without the "00database..." meta
// entries and without repeats of an entry that several index keys share.
// `dict_text` is the whole decompressed .dict.dz. Error: "entry {} lies
// outside the dictionary" for an index item past its end.
Result<std::vector<DictdEntry>> parse_dictd(std::string_view index_text,
                                            std::string_view dict_text);

// Reads a whole file; gunzips it first when it starts with the gzip magic
// (a dictzip file is one gzip member with extra fields).
Result<std::string> read_maybe_gzipped(const std::filesystem::path& path);

}  // namespace kvm::tools
