/*
 * Reads source lines into the LexiconWriter and keeps back what cannot be judged until all sources
 * are read. read_text() and read_file() both feed read_line(), which decodes the fields and passes
 * most of a record on at once; the glosses for the English index and the places where words are
 * first used are remembered instead. finish() must come last: an F, T or N line may name a word or
 * gloss that a later line defines, so only then are the names checked and those glosses handed
 * over.
 */
#include "tools/lexdata/tsv_reader.h"

#include <fstream>

#include "tools/lexdata/tag_names.h"
#include "util/options.h"

namespace kvm::lexdata {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits at TAB; "a\t\tb" has an empty middle field, "" has one empty field.
void split_tabs(std::string_view line, std::vector<std::string_view>& out) {
  // The views point into `line`, so they last only as long as its text does.
  out.clear();
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      out.push_back(line.substr(start));
      return;
    }
    out.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

}  // namespace

// Runs after the line is split at tabs, so a \t escape puts a tab inside a field and does not
// start a new one.
Result<std::string> unescape_field(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    char c = field[i];
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (i + 1 >= field.size()) return Error("backslash at end of field");
    char e = field[++i];
    switch (e) {
      case 't': out.push_back('\t'); break;
      case 'n': out.push_back('\n'); break;
      case '\\': out.push_back('\\'); break;
      case 'x': {
        // A missing character counts as a bad digit, so a short \x4 at the end of a field gets the
        // same error. \xC3 gives 12 * 16 + 3 = 195.
        int hi = i + 1 < field.size() ? hex_value(field[i + 1]) : -1;
        int lo = i + 2 < field.size() ? hex_value(field[i + 2]) : -1;
        if (hi < 0 || lo < 0)
          return Error("bad escape \\x" +
                       std::string(field.substr(i + 1, 2)) +
                       " (two hex digits expected)");
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        break;
      }
      default:
        return Error(std::string("bad escape \\") + e);
    }
  }
  return out;
}

std::string TsvReader::where(const Place& p) const {
  return sources_[p.source] + ":" + std::to_string(p.line);
}

Status TsvReader::read_line(std::string_view line, uint32_t source,
                            uint64_t number) {
  // Lines are split at \n alone, so the \r of a Windows line end is still here.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty() || line.front() == '#') return Ok{};

  split_tabs(line, raw_);
  fields_.resize(raw_.size());
  for (size_t i = 0; i < raw_.size(); ++i) {
    auto f = unescape_field(raw_[i]);
    if (!f) return Error(std::move(f).error().message + " in field " +
                         std::to_string(i + 1));
    fields_[i] = std::move(*f);
  }
  // Taken only after every field is decoded, as changing a string can leave views of it dangling.
  views_.assign(fields_.begin(), fields_.end());
  const std::string_view kind = raw_[0];

  if (kind == "E") {
    if (views_.size() < 3)
      return Error("E line needs a headword and a part of speech");
    if (auto st = writer_.add_group(views_[1], views_[2], std::span(views_).subspan(3)); !st)
      return st;
    // A gloss repeated under the same headword and part of speech enters gloss_order_ once, at its
    // first place.
    for (size_t i = 3; i < views_.size(); ++i)
      if (glosses_.emplace(fields_[1], fields_[2], fields_[i]).second)
        gloss_order_.emplace_back(fields_[1], fields_[2], fields_[i]);
    return Ok{};
  }
  if (kind == "N") {
    if (views_.size() < 4)
      return Error("N line needs a headword, a part of speech and a gloss");
    // Only noted here, since the E line may come later; try_emplace keeps the first place.
    for (size_t i = 3; i < views_.size(); ++i)
      not_fin_eng_.try_emplace(GlossKey{fields_[1], fields_[2], fields_[i]},
                               Place{source, number});
    return Ok{};
  }
  if (kind == "T") {
    if (views_.size() < 3) return Error("T line needs an English headword and a headword");
    for (size_t i = 2; i < views_.size(); ++i) {
      if (auto st = writer_.add_english_translation(views_[1], views_[i]); !st) return st;
      first_translation_use_.try_emplace(fields_[i], Place{source, number});
    }
    return Ok{};
  }
  if (kind == "W") {
    if (views_.size() != 3) return Error("W line needs a headword and a weight");
    auto weight = parse_number<uint64_t>(views_[2]);
    if (!weight) return Error("weight of \"" + fields_[1] + "\": " + weight.error().message);
    return writer_.set_weight(views_[1], *weight);
  }
  if (kind == "F") {
    if (views_.size() < 3) return Error("F line needs a form and a base");
    auto bases = std::span(views_).subspan(2);
    for (auto b : bases) {
      scratch_.assign(b);
      if (!first_base_use_.contains(scratch_))
        first_base_use_.emplace(scratch_, Place{source, number});
    }
    return writer_.add_form(views_[1], bases);
  }
  if (kind == "G") {
    if (views_.size() < 4) return Error("G line needs a form, a base and a tag");
    tags_.clear();
    for (size_t i = 3; i < views_.size(); ++i) {
      // An empty field is a tag too: a G line that ends in a tab after its base has a fourth,
      // empty field and gives the empty tag.
      std::optional<InflectionTag> tag = tag_of_text(views_[i]);
      if (!tag) return Error("unknown tag \"" + fields_[i] + "\" in field " + std::to_string(i + 1));
      tags_.push_back(*tag);
    }
    return writer_.add_tags(views_[1], views_[2], tags_);
  }
  return Error("unknown record type \"" + std::string(kind) +
               "\" (E, F, T, N, W or G expected)");
}

Status TsvReader::read_text(std::string_view name, std::string_view text) {
  // The index of the name about to be added; the name must be in sources_ before a line fails, as
  // where() looks it up.
  const auto source = static_cast<uint32_t>(sources_.size());
  sources_.emplace_back(name);
  uint64_t number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    // A last line without a newline is read too; a newline at the very end adds no empty line.
    if (nl == std::string_view::npos) nl = text.size();
    ++number;
    // Records from earlier lines have already gone to the writer when a line fails.
    if (auto st = read_line(text.substr(start, nl - start), source, number); !st)
      return Error(where({source, number}) + ": " + st.error().message,
                   st.error().causes);
    start = nl + 1;
  }
  return Ok{};
}

Status TsvReader::read_file(const std::string& path) {
  // Binary mode hands over the bytes unchanged on every platform; read_line() drops the \r itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error("cannot open " + path);
  const auto source = static_cast<uint32_t>(sources_.size());
  sources_.push_back(path);
  std::string line;
  uint64_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (auto st = read_line(line, source, number); !st)
      return Error(where({source, number}) + ": " + st.error().message,
                   st.error().causes);
  }
  // The loop also ends at a read failure, which bad() tells apart from the end of the file.
  if (in.bad()) return Error("reading " + path + " failed");
  return Ok{};
}

namespace {

// The entry of `uses` met first in reading order whose word is no headword
// (by `is_headword`), or null.
template <class Map, class Pred>
const typename Map::value_type* first_unknown(const Map& uses, Pred is_headword) {
  // The maps are ordered by hash or by key, not by place, so the whole map is searched for the
  // smallest source and then the smallest line.
  const typename Map::value_type* first = nullptr;
  for (const auto& use : uses) {
    if (is_headword(use.first)) continue;
    const auto& p = use.second;
    if (!first || p.source < first->second.source ||
        (p.source == first->second.source && p.line < first->second.line))
      first = &use;
  }
  return first;
}

}  // namespace

// All three checks come before the first of these glosses goes to the writer. To be called once:
// it empties the gloss set that the N check needs.
Status TsvReader::finish() {
  auto is_headword = [&](const std::string& text) { return writer_.has_headword(text); };
  if (const auto* base = first_unknown(first_base_use_, is_headword))
    return Error(where(base->second) + ": base \"" + base->first + "\" is not a headword");
  if (const auto* word = first_unknown(first_translation_use_, is_headword))
    return Error(where(word->second) + ": headword \"" + word->first +
                 "\" of a T line is not a headword");
  if (const auto* n = first_unknown(not_fin_eng_,
                                    [&](const GlossKey& k) { return glosses_.contains(k); })) {
    const auto& [headword, pos, gloss] = n->first;
    return Error(where(n->second) + ": gloss \"" + gloss + "\" of \"" + headword + "\" (" +
                 pos + ") is in no E line");
  }
  for (const auto& [headword, pos, gloss] : gloss_order_) {
    if (not_fin_eng_.contains(GlossKey{headword, pos, gloss})) continue;
    if (auto st = writer_.add_english_gloss(headword, pos, gloss); !st) return st;
  }
  glosses_.clear();
  gloss_order_.clear();
  return Ok{};
}

}  // namespace kvm::lexdata
