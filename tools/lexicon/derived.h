// Derived-word entries: words Voikko knows as lemmas of their own that
// derive from a headword ("tulostus" from "tulostaa"), and the sense that
// names the derivation in Wiktionary's style ("action noun of tulostaa").
// The derivation comes from Voikko's WORDBASES ("+tulost(tulostaa)+us(+us)")
// or, for the verbs Voikko gives as lemmas without one ("päivittyä"), from
// ending rules that the caller confirms by asking Voikko about the base.
// Which words get an entry is the builder's choice; this file only reads
// readings and describes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lexicon/voikko.h"

namespace kvm::tools {

enum class Derivation : uint8_t {
  ActionNoun,   // -us/-ys, -nti, -nta/-ntä, -to/-tö of a verb: "action noun of"
  QualityNoun,  // -us/-ys of an adjective: "quality noun of"
  AgentNoun,    // -ja/-jä: "agent noun of"
  ResultNoun,   // -ste of a -staa/-stää verb: "result noun of"
  Caritive,     // -ton/-tön: "caritive adjective of"
  Adjective,    // -inen, -llinen: "adjective of"
  Automative,   // -ua/-yä, -tua/-tyä: "automative of"
  Reflexive,    // -utua/-ytyä: "reflexive of"
};

// Which class the base must have for the description to hold; the caller
// asks the morphology.
enum class BaseClass : uint8_t { Verb, Adjective, Nominal };

// A lemma that derives from `base`.
struct DerivedWord {
  std::string word;        // the derived lemma, as Voikko gives it
  std::string base;        // the word it derives from
  std::string word_class;  // the lemma's Voikko class
  Derivation kind = Derivation::ActionNoun;
  BaseClass base_class = BaseClass::Verb;
  auto operator<=>(const DerivedWord&) const = default;
};

// The derivation one reading's lemma names, when it is one this file
// describes: WORDBASES of one word part followed by derivations, the last of
// them a described suffix ("+tulost(tulostaa)+us(+us)", "+halli(hallita)+n
// +ta(+ta)"); else, for a verb lemma given as one part, the ending rules
// -ua/-yä from -aa/-ää and -utua/-ytyä from -ta/-tä; for a noun in -ste, a
// -staa/-stää verb. Absent for a reading with a clitic or possessive, a
// compound, a lemma that is its own base, or anything else. The base is not
// checked against the lexicon or the morphology here.
std::optional<DerivedWord> derivation_of(const Analysis& reading);

// An -us/-ys whose base is an adjective is a quality noun, not an action
// noun; every other kind keeps its base class.
DerivedWord with_adjective_base(DerivedWord word);

// The sense: "action noun of tulostaa".
std::string derived_gloss(const DerivedWord& word);

}  // namespace kvm::tools
