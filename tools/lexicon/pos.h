// Part-of-speech names of the lexicon and the mapping of the sources' own
// tags onto them. The 24 names are fixed and their order is the order of the
// groups inside an entry; nothing here knows about any source's file format.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kvm::tools {

inline constexpr size_t kPosCount = 24;

// The part-of-speech table, in the order the gloss store's name table uses.
inline constexpr std::array<std::string_view, kPosCount> kPosNames = {
    "noun",   "verb",      "adj",       "name",      "adv",    "pron",
    "phrase", "num",       "intj",      "proverb",   "suffix", "postp",
    "prefix", "conj",      "character", "contraction", "prep", "det",
    "particle", "interfix", "symbol",   "punct",     "abbrev", "devlog"};

// Index of a table name ("noun" -> 0); absent for anything else.
std::optional<size_t> pos_index(std::string_view name);

// The table index for a part-of-speech tag of the dictd dictionaries
// ("n", "v", "pn", "interjection", "phraseologicalUnit", ...). A missing tag
// (the empty text) is a phrase: only multi-word expressions come without one.
// Absent for a tag with no counterpart.
std::optional<size_t> pos_of_dictd_tag(std::string_view tag);

// The table index for a wiktextract part of speech ("noun", "name", "intj",
// "prep_phrase", "article", ...). Absent for one with no counterpart.
std::optional<size_t> pos_of_wiktextract(std::string_view pos);

}  // namespace kvm::tools
