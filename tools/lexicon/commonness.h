// How common a headword is, and the order that follows from it. The signal
// is a weight per headword made from frequency-ranked Finnish word lists (a
// Zipf estimate per listed form, summed over the forms that only that
// headword has); with it, the groups of an entry and the senses inside a
// group are put in the order a reader meets them. Knows nothing of where
// the lists come from or of the files the table is written to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/lexicon/forms.h"
#include "tools/lexicon/glosses.h"
#include "util/error.h"

namespace kvm::tools {

// A frequency-ranked word list, commonest first: a JSON array of strings
// (as npm's word-list packages ship them) or one word a line. Words that are
// not UTF-8 or are empty are skipped; a repeat keeps its first rank.
Result<std::vector<std::string>> read_frequency_list(const std::filesystem::path& path);

// The estimated frequency of each listed form: for each list, kZipfScale
// divided by the form's rank (1 for the first), summed over the lists.
inline constexpr uint64_t kZipfScale = 1'000'000'000;
// A form among the thousand commonest of a list: only that much evidence
// puts another word's form-of reading before a headword's own
// Finnish-English senses (voi, rank 19: voida's; valitsin: the selector).
inline constexpr uint64_t kCommonForm = kZipfScale / 1000;
using FormFrequencies = std::unordered_map<std::string, uint64_t>;
FormFrequencies form_frequencies(const std::vector<std::vector<std::string>>& lists);

// The weight of each headword id: the frequencies of the forms whose only
// base it is, summed. `pairs` are sorted (normalise_pairs).
std::vector<uint64_t> headword_weights(const FormFrequencies& frequencies,
                                       const std::vector<FormPair>& pairs, size_t headwords);

// What ordering an entry by commonness looks at, by headword text.
struct CommonnessEvidence {
  // The weight of a headword (0 for an unknown text).
  std::function<uint64_t(std::string_view)> weight;
  // The estimated frequency of a text as a form (form_frequencies; 0 when
  // the lists do not have it).
  std::function<uint64_t(std::string_view)> form_frequency;
  // The parts of speech (bits of kPosNames indices) Voikko gives the
  // headword as a base form; 0 when it does not know it as one.
  std::function<uint32_t(std::string_view)> voikko_pos;
  // How many English-Finnish senses translate an English key with a
  // Finnish headword: (key, headword) -> count.
  std::map<std::pair<std::string, std::string>, size_t> translations;
};

// The base a form-of or derived sense names ("genitive singular of merkki"
// -> "merkki"); empty when the gloss names none.
std::string_view named_base(std::string_view gloss);

// Orders one entry. Groups: a group of the headword's own senses that is a
// verb where Voikko knows the headword only as a non-verb, or the other way
// round, goes after the others (the source mis-assigned it: mennä's "adj:
// last"); then by the weight of what the group speaks of (the headword
// itself, or for a form-of group the base it names, but only where the
// lists have the headword as a form more often than its own weight
// explains: "voi" is commoner than butter is; over the headword's own
// Finnish-English senses, only for a form among the commonest (kCommonForm);
// and no base outweighs a
// headword's own sense of a closed class, "kuin", nor an adjective's over
// its participle readings, "tuntematon"); then groups with a
// Finnish-English sense before form-of groups before groups only the
// inverted side gives; then by the senses supporting it and the
// English-Finnish translations of their English heads back to the
// headword; then as they were. Inside a group, by source as before, and among the
// Finnish-English senses, those whose English heads the English-Finnish
// side translates back to the headword more often first (joka: "which,
// who" before "every, each").
void order_entry(std::string_view headword, std::vector<GlossGroup>& groups,
                 const CommonnessEvidence& evidence);

}  // namespace kvm::tools
