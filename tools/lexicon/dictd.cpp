/*
 * Reads dictionaries in the dictd format into entries of headword, part-of-speech tag and numbered
 * senses. The index text gives an offset and length for each word; each distinct offset is cut
 * from the dictionary text and parsed line by line. The text helpers work on views into the
 * caller's buffers, and strings are copied only when they are stored in an item or entry.
 * Malformed index lines and ranges outside the dictionary fail the whole parse, while an entry
 * without a headword is dropped. A separate reader loads a plain or gzipped file into memory.
 */
#include "tools/lexicon/dictd.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <set>

namespace kvm::tools {

namespace {

// A last line without a newline is kept, and a final newline adds no empty line after it. The
// views are valid only as long as the text is.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    if (nl == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    lines.push_back(text.substr(0, nl));
    text.remove_prefix(nl + 1);
  }
  return lines;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool is_digits(std::string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "12." alone (after trimming): a definition number on a line of its own.
bool is_number_line(std::string_view line) {
  // The minimum of two characters rules out a lone ".", and text after the number, as in "12.
  // word", makes the line a definition.
  line = trim(line);
  return line.size() >= 2 && line.back() == '.' &&
         is_digits(line.substr(0, line.size() - 1));
}

// The headword line: "headword /pron/ <pos>", pronunciation and tag optional;
// eng-fin doubles the slashes and may list several pronunciations.
void parse_headword_line(std::string_view line, DictdEntry& entry) {
  line = trim(line);
  // The tag has to go first, because the pronunciation is recognised only by a '/' at the end of
  // the line. For "foo <n>" the " <" is at 3, and the length 7 - 3 - 3 = 1 leaves "n".
  if (line.size() >= 2 && line.back() == '>') {
    size_t open = line.rfind(" <");
    if (open != std::string_view::npos) {
      entry.pos_tag = std::string(line.substr(open + 2, line.size() - open - 3));
      line = trim(line.substr(0, open));
    }
  }
  if (!line.empty() && line.back() == '/') {
    // Cutting at the first " /" removes several pronunciations at once. The space is required so
    // that a headword such as "and/or" keeps its inner slash.
    size_t pron = line.find(" /");
    if (pron != std::string_view::npos) line = trim(line.substr(0, pron));
  }
  entry.headword = std::string(line);
}

// "N. " at the start of a line opens sense N.
bool opens_sense(std::string_view line, size_t n) {
  std::string prefix = std::to_string(n) + ". ";
  return line.starts_with(prefix);
}

// The translation line of a sense without the trailing "2." that numbers the
// sense's first definition.
std::string translation_of(std::string_view line) {
  line = trim(line);
  // "house 2." gives "house", and a line that is only "2." gives an empty translation.
  if (line.ends_with(" 2.")) line = trim(line.substr(0, line.size() - 3));
  else if (line == "2.") line = {};
  return std::string(line);
}

}  // namespace

Result<uint64_t> decode_dictd_number(std::string_view digits) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (digits.empty()) return Error("empty number");
  uint64_t n = 0;
  for (char c : digits) {
    size_t d = kAlphabet.find(c);
    if (d == std::string_view::npos) return Error("bad base64 digit");
    // Checked before the shift, since a value above this limit would lose its top bits. Digits are
    // most significant first: "BA" is 1 * 64 + 0 = 64.
    if (n > (UINT64_MAX >> 6)) return Error("number too large");
    n = (n << 6) | d;
  }
  return n;
}

Result<std::vector<DictdIndexItem>> parse_dictd_index(std::string_view text) {
  std::vector<DictdIndexItem> items;
  size_t line_no = 0;
  for (std::string_view line : split_lines(text)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    // The two number fields are found from the right, so a tab inside the word itself does no
    // harm. A tab at position 0 is caught separately, as searching from t2 - 1 would wrap round to
    // the end of the line.
    size_t t2 = line.rfind('\t');
    size_t t1 = t2 == std::string_view::npos || t2 == 0
                    ? std::string_view::npos
                    : line.rfind('\t', t2 - 1);
    if (t1 == std::string_view::npos)
      return Error("index line " + std::to_string(line_no) + ": expected three fields");
    auto offset = decode_dictd_number(line.substr(t1 + 1, t2 - t1 - 1));
    if (!offset) return context("index line " + std::to_string(line_no), offset.error());
    auto length = decode_dictd_number(line.substr(t2 + 1));
    if (!length) return context("index line " + std::to_string(line_no), length.error());
    items.push_back({std::string(line.substr(0, t1)), *offset, *length});
  }
  return items;
}

DictdEntry parse_dictd_entry(std::string_view text) {
  DictdEntry entry;
  std::vector<std::string_view> lines = split_lines(text);
  if (lines.empty()) return entry;
  parse_headword_line(lines[0], entry);

  // Trailing blank lines are removed first, so that a headword followed by nothing else yields no
  // senses rather than one empty sense.
  std::vector<std::string_view> body(lines.begin() + 1, lines.end());
  while (!body.empty() && trim(body.back()).empty()) body.pop_back();
  if (body.empty()) return entry;

  // Group the body's lines by sense: numbered senses when the body opens with
  // "1. ", one unnumbered sense otherwise. A definition that happens to start
  // with a number does not open a sense unless it is the next one.
  std::vector<std::vector<std::string_view>> senses;
  if (opens_sense(body[0], 1)) {
    for (std::string_view line : body) {
      // Only the next number in sequence opens a sense: after "1. ", a line starting "3. " stays
      // with sense 1 until "2. " appears. The first line is known to open sense 1, so there is
      // already a sense to append to in the other branch.
      if (opens_sense(line, senses.size() + 1)) {
        // The prefix is the digits plus ". ", so 3 characters for sense 1 and 4 for sense 10.
        line.remove_prefix(std::to_string(senses.size() + 1).size() + 2);
        senses.push_back({line});
      } else {
        senses.back().push_back(line);
      }
    }
  } else {
    senses.push_back(body);
  }

  for (const auto& lines_of_sense : senses) {
    DictdSense sense;
    // Every sense was created with at least one line, so the first can be taken without a check.
    sense.translation = translation_of(lines_of_sense[0]);
    for (size_t i = 1; i < lines_of_sense.size(); ++i) {
      std::string_view line = trim(lines_of_sense[i]);
      if (line.empty() || is_number_line(line)) continue;
      sense.definitions.emplace_back(line);
    }
    entry.senses.push_back(std::move(sense));
  }
  return entry;
}

Result<std::vector<DictdEntry>> parse_dictd(std::string_view index_text,
                                            std::string_view dict_text) {
  auto items = parse_dictd_index(index_text);
  if (!items) return std::move(items).error();
  std::vector<DictdEntry> entries;
  std::set<uint64_t> seen;
  for (const DictdIndexItem& item : *items) {
    // These index words carry information about the dictionary itself, not headwords.
    if (item.word.starts_with("00database") || item.word.starts_with("00-database"))
      continue;
    // Comparing by subtraction avoids the overflow that offset plus length could cause; the first
    // test makes sure the subtraction can't go below zero.
    if (item.offset > dict_text.size() || dict_text.size() - item.offset < item.length)
      return Error("entry " + item.word + " lies outside the dictionary");
    // Several index words may point at the same text. It is parsed once, and the headword comes
    // from the text, not from the index word.
    if (!seen.insert(item.offset).second) continue;
    DictdEntry entry = parse_dictd_entry(dict_text.substr(item.offset, item.length));
    if (entry.headword.empty()) continue;
    entries.push_back(std::move(entry));
  }
  return entries;
}

Result<std::string> read_maybe_gzipped(const std::filesystem::path& path) {
  // gzread passes data through unchanged when it has no gzip header, and it
  // reads every member of a multi-member file.
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return Error("cannot open " + path.string());
  std::string out;
  char buf[1 << 16];
  for (;;) {
    int n = gzread(f, buf, sizeof buf);
    if (n < 0) {
      int code = 0;
      // The message belongs to the zlib stream, so it is copied before gzclose frees it.
      std::string msg = gzerror(f, &code);
      gzclose(f);
      return Error("reading " + path.string() + ": " + msg);
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  gzclose(f);
  return out;
}

}  // namespace kvm::tools
