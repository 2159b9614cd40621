// The headword table the builder fills: every headword with its
// part-of-speech groups and English glosses, merged from all sources. Owns
// the gloss texts made from dictd entries and the merging and limit rules;
// knows nothing of the files the table is written to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/lexicon/dictd.h"

namespace kvm::tools {

inline constexpr size_t kMaxGlossesPerGroup = 255;
inline constexpr size_t kMaxGlossBytes = 65535;

// Where a sense comes from, in the order of the evidence it is: a sense the
// Finnish-English side (or a Wiktionary extract) gives the headword itself,
// a form-of sense made from the morphology, a sense that only inverting the
// English-Finnish side supplies.
enum class Source : uint8_t { FinEng = 0, FormOf = 1, EngFin = 2 };

struct GlossGroup {
  GlossGroup() = default;
  GlossGroup(uint8_t p, std::vector<std::string> g, std::vector<Source> s = {})
      : pos(p), glosses(std::move(g)), sources(std::move(s)) {}

  uint8_t pos = 0;  // index into kPosNames
  std::vector<std::string> glosses;
  // The source of each gloss (parallel to glosses); not written to the files.
  std::vector<Source> sources;
  bool operator==(const GlossGroup& o) const { return pos == o.pos && glosses == o.glosses; }
  Source rank() const;  // the best source among the glosses
};

// What happened to the input, for the record of the build.
struct GlossStats {
  size_t entries = 0;          // source entries read
  size_t unknown_pos = 0;      // entries skipped for a tag with no counterpart
  size_t empty_senses = 0;     // senses with no usable English text
  size_t rejected_terms = 0;   // eng-fin items that are no Finnish term
  size_t rejected_sides = 0;   // eng-fin lines that explain instead of translating
  size_t affix_headwords = 0;  // suffix and prefix entries given their hyphen
  size_t junk_inversions = 0;  // eng-fin pairs the filter turned down
  size_t duplicate_glosses = 0;
  size_t dropped_glosses = 0;  // past the per-group limit
  size_t cut_glosses = 0;      // shortened to the byte limit
};

// An English headword of the English-Finnish side and a headword of the
// table that one of its senses gives: what the English index inverts back.
struct EnglishTranslation {
  std::string english;
  std::string headword;
  bool operator==(const EnglishTranslation&) const = default;
};

// Headword -> groups, one per part of speech, ordered by evidence: the
// groups with a Finnish-English sense first (in the order first added),
// then those with a form-of sense, then those that only the English-Finnish
// side supplies. Inside a group the glosses follow the same order, each text
// once.
struct HeadwordTable {
  std::map<std::string, std::vector<GlossGroup>, std::less<>> entries;
  GlossStats stats;
  // Every (English headword, headword) pair add_eng_fin made a gloss of, in
  // the order met, repeats left in.
  std::vector<EnglishTranslation> translations;
};

// Adds one gloss under (headword, pos). A repeat of a text already in that
// group is counted and dropped; a 256th gloss of a group is dropped; a text
// longer than the byte limit is cut at a character boundary. A group is only
// made for a gloss it keeps, so no group is ever empty.
void add_gloss(HeadwordTable& table, std::string_view headword, uint8_t pos,
               std::string gloss, Source source = Source::FinEng);

// The headword under which an entry of part of speech `pos` is filed: a
// suffix gets a leading hyphen and a prefix a trailing one, as Wiktionary
// writes them ("ja" as a suffix is "-ja"); anything else is unchanged.
std::string affix_headword(std::string_view word, size_t pos);

// The gloss of one fin-eng sense: the English translation, followed by the
// Finnish definitions after " — " (joined with "; ") when there are any, with
// the empty brackets and stray spaces the source leaves in them removed.
// Absent when no English text is left.
std::optional<std::string> fin_eng_gloss(const DictdSense& sense);

// The gloss that one eng-fin sense gives its Finnish terms: the English
// headword, with the sense descriptions (joined with "; ") in parentheses
// when there are any and they are not just the headword again.
std::string eng_fin_gloss(std::string_view english, const DictdSense& sense);

// Adds the fin-eng entries: each entry's headword with its senses' glosses.
void add_fin_eng(HeadwordTable& table, const std::vector<DictdEntry>& entries);

// Adds the eng-fin entries: every Finnish term of every sense becomes (or
// extends) a headword glossed by the English headword, and the pair goes
// into the table's translations, unless `keep` (when given) turns down the
// (English headword, Finnish term) pair.
using InversionFilter = std::function<bool(std::string_view english, std::string_view term)>;
void add_eng_fin(HeadwordTable& table, const std::vector<DictdEntry>& entries,
                 const InversionFilter& keep = {});

}  // namespace kvm::tools
