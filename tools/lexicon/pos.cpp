/*
 * Turns the sources' part-of-speech tags into indexes into kPosNames. Both mapping functions pass
 * their own alias list to one lookup, which falls back to the table names themselves, so a list
 * needs only the tags that differ from the table.
 */
#include "tools/lexicon/pos.h"

#include <utility>

namespace kvm::tools {

namespace {

using Alias = std::pair<std::string_view, std::string_view>;

// Aliases go first and the first match wins: "pn" becomes "name", which is index 3. An alias whose
// target is misspelt gives no index, just like an unknown tag.
std::optional<size_t> lookup(std::string_view tag,
                             std::initializer_list<Alias> aliases) {
  for (const auto& [from, to] : aliases)
    if (tag == from) return pos_index(to);
  return pos_index(tag);
}

}  // namespace

// The match is exact, including case, so "Noun" is absent.
std::optional<size_t> pos_index(std::string_view name) {
  for (size_t i = 0; i < kPosNames.size(); ++i)
    if (kPosNames[i] == name) return i;
  return std::nullopt;
}

std::optional<size_t> pos_of_dictd_tag(std::string_view tag) {
  return lookup(tag, {{"", "phrase"},
                      {"n", "noun"},
                      {"v", "verb"},
                      {"pn", "name"},
                      {"pronoun", "pron"},
                      {"numeral", "num"},
                      {"interjection", "intj"},
                      {"postposition", "postp"},
                      {"conjunction", "conj"},
                      {"preposition", "prep"},
                      {"determiner", "det"},
                      {"article", "det"},
                      {"abbreviation", "abbrev"},
                      {"phraseologicalUnit", "phrase"},
                      {"idiom", "phrase"}});
}

std::optional<size_t> pos_of_wiktextract(std::string_view pos) {
  return lookup(pos, {{"prep_phrase", "phrase"},
                      {"adv_phrase", "phrase"},
                      {"article", "det"},
                      {"letter", "character"},
                      {"affix", "suffix"},
                      {"infix", "interfix"}});
}

}  // namespace kvm::tools
