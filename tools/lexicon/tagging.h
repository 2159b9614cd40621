// The tags of the confirmed (form, base) pairs: what the morphology says a
// form is as a form of one base, kept as InflectionTags (format/
// inflection_tag.h), and the pass that tags every pair of the lexicon.
// The readings used are the ones that confirm a pair (forms.h): without a
// clitic, naming the base as their base form or as the verb of their
// participle.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "format/inflection_tag.h"
#include "tools/lexdata/tags_writer.h"
#include "tools/lexicon/forms.h"
#include "tools/lexicon/voikko.h"

namespace kvm::tools {

// The tags one reading gives its form as a form of `base`: none when the
// reading has a clitic or another base, or names something the tags have
// no term for; two for a finite form that doubles as the connegative
// ("ole": second-person singular imperative, and the present indicative
// connegative). A reading of the base itself with nothing to name (a
// conjunction, an adverb) gives the empty tag.
std::vector<InflectionTag> reading_tags(const Analysis& reading, std::string_view base);

// The tags of `form` as a form of `base` from all the form's readings:
// each once, in tag_before order.
std::vector<InflectionTag> pair_tags(std::string_view base, const std::vector<Analysis>& readings);

// Tags of pairs[i], in the pairs' order.
using PairTags = std::vector<std::vector<InflectionTag>>;

// Fills in the accusative where the morphology names none of its own: the
// singular accusative of a nominal is its genitive singular ("talon"), the
// plural its nominative plural ("talot"), as in Wiktionary's tables; a base
// whose forms include an accusative of their own (the personal pronouns'
// "minut", "meidät") keeps only those. Forms with a possessive suffix, and
// participles and infinitives of verbs, are left as they are. `tags`
// belongs to `pairs`.
void add_accusatives(const std::vector<FormPair>& pairs, PairTags& tags);

// Tags every pair (sorted, as normalise_pairs leaves them; ids index
// `heads`): each distinct form analysed once, on `threads` threads, then
// add_accusatives. A pair that no reading names any more (the morphology
// changed since it confirmed the pair) is left without tags, which the
// caller reports.
Result<PairTags> tag_pairs(const std::vector<FormPair>& pairs,
                           const std::vector<std::string>& heads, size_t threads,
                           const AnalyserFactory& make_analyser);

// inflections-tags.bin of tagged pairs, for the glosses.fst and
// inflections.fst with these checksums. Fails on a pair without tags (which
// would leave a form of the index unnamed) and on what TagsWriter refuses.
Result<std::vector<uint8_t>> tags_file(const std::vector<FormPair>& pairs, const PairTags& tags,
                                       const std::vector<std::string>& heads,
                                       uint32_t glosses_fst_checksum,
                                       uint32_t inflections_fst_checksum,
                                       lexdata::TagsFileStats* stats = nullptr);

}  // namespace kvm::tools
