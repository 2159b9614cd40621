// Form-of senses: the gloss that names what an inflected form is, in the
// English grammatical terms Wiktionary uses ("partitive singular of talo",
// "third-person singular present indicative of olla", "past passive
// participle of voida"), made from the morphology's reading of the form.
// Which forms get one is the builder's choice; this file only describes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lexicon/forms.h"
#include "tools/lexicon/voikko.h"

namespace kvm::tools {

// The descriptions of one reading, without the " of BASE" ("partitive
// singular"; a finite form that doubles as the connegative gives two). A
// reading through a participle (`via_participle`: its base is the verb, not
// the participle) says so ("genitive plural of the past passive
// participle"). Empty for a reading with a clitic or a possessive suffix,
// and for one with nothing to describe.
std::vector<std::string> describe_reading(const Analysis& reading, bool via_participle);

// The parts of speech (indices into kPosNames) a Voikko word class stands
// for, the likeliest first ("nimisana_laatusana" -> adj, noun); empty for a
// class with no counterpart.
std::vector<size_t> pos_of_word_class(std::string_view word_class);

struct FormOfSense {
  uint8_t pos = 0;
  std::string gloss;  // "DESCRIPTION of BASE"
  int priority = 0;   // how common the kind is, lower first
  bool operator==(const FormOfSense&) const = default;
};

// The form-of senses that the readings of `form` give it as a form of
// `base` (readings of other bases, with clitics or possessives are left
// out), without repeats, the commonest kinds first (for the senses of
// several bases, sort by `priority`, stably): finite verb forms
// (indicative present, past, conditional, imperative, potential,
// connegative), infinitives, participles, then the cases in their order,
// singular before plural. The part of speech is that of the base: the
// first of its word class's parts of speech that the base has as a group
// (`base_pos`), else the class's first, else the base's first group; verb
// for a participle of a verb; adverb for the adverb of an adjective
// ("adverb of aktiivinen").
std::vector<FormOfSense> form_of_senses(std::string_view base,
                                        const std::vector<Analysis>& readings,
                                        const std::vector<uint8_t>& base_pos);

// A form that needs an entry of its own, with its bases other than itself.
struct FormNeed {
  std::string_view form;        // views into the pairs
  std::vector<uint32_t> bases;  // ascending ids
  bool headword = false;        // the form is a headword already
};

// The forms that need a form-of entry: those with a base other than
// themselves that are a headword already (the form-of sense joins the
// entry) or that another headword begins with (which would otherwise be the
// first match and hide the base), and, given the headwords' `weights` (by
// id), those of several bases whose commonest base is not the first in id
// order (the program shows the first). `pairs` are sorted; `heads` are the
// headwords in id (byte) order.
std::vector<FormNeed> forms_needing_entries(const std::vector<FormPair>& pairs,
                                            const std::vector<std::string>& heads,
                                            const std::vector<uint64_t>* weights = nullptr);

}  // namespace kvm::tools
