/*
 * Works out which word a lemma derives from and words the sense that says so. A reading's
 * WORDBASES string is split into parts; a word part followed by derivations is matched against a
 * suffix table, and a lemma standing as its own single part goes through ending rules instead. The
 * ending rules only propose a base by rewriting letters, so the result carries the class the base
 * must have for the caller to confirm. The caller may then turn an action noun into a quality noun
 * before asking for the gloss.
 */
#include "tools/lexicon/derived.h"

#include <utility>

namespace kvm::tools {

namespace {

// Both fields are views into the WORDBASES string, so a part must not outlive the reading it came
// from.
struct Part {
  std::string_view text;
  std::string_view base;  // in the brackets; empty when there are none
};

// "+tulost(tulostaa)+us(+us)" -> (tulost, tulostaa), (us, +us). A bracket
// may hold a '+', so the split is done by hand.
std::vector<Part> parts_of(std::string_view wordbases) {
  std::vector<Part> out;
  size_t i = 0;
  while (i < wordbases.size()) {
    // Each part has to open with '+'. Malformed input gives an empty list, the same as an empty
    // string, and the caller treats both as no derivation.
    if (wordbases[i] != '+') return {};
    const size_t start = ++i;
    while (i < wordbases.size() && wordbases[i] != '(' && wordbases[i] != '+') ++i;
    Part p{wordbases.substr(start, i - start), {}};
    // Jumping past the closing bracket keeps the '+' inside "(+us)" from starting a new part.
    if (i < wordbases.size() && wordbases[i] == '(') {
      const size_t close = wordbases.find(')', i);
      if (close == std::string_view::npos) return {};
      p.base = wordbases.substr(i + 1, close - i - 1);
      i = close + 1;
    }
    out.push_back(p);
  }
  return out;
}

struct Suffix {
  std::string_view tag;
  Derivation kind;
  BaseClass base_class;
};

// Tags are compared whole, without their '+', so the order of the rows does not matter: "tua"
// can't be caught by "ua".
constexpr Suffix kSuffixes[] = {
    {"us", Derivation::ActionNoun, BaseClass::Verb},
    {"ys", Derivation::ActionNoun, BaseClass::Verb},
    {"ti", Derivation::ActionNoun, BaseClass::Verb},
    {"ta", Derivation::ActionNoun, BaseClass::Verb},
    {"tä", Derivation::ActionNoun, BaseClass::Verb},
    {"to", Derivation::ActionNoun, BaseClass::Verb},
    {"tö", Derivation::ActionNoun, BaseClass::Verb},
    {"ja", Derivation::AgentNoun, BaseClass::Verb},
    {"jä", Derivation::AgentNoun, BaseClass::Verb},
    {"ton", Derivation::Caritive, BaseClass::Nominal},
    {"tön", Derivation::Caritive, BaseClass::Nominal},
    {"inen", Derivation::Adjective, BaseClass::Nominal},
    {"nen", Derivation::Adjective, BaseClass::Nominal},
    {"ua", Derivation::Automative, BaseClass::Verb},
    {"yä", Derivation::Automative, BaseClass::Verb},
    {"tua", Derivation::Automative, BaseClass::Verb},
    {"tyä", Derivation::Automative, BaseClass::Verb},
};

// The verb an ending rule makes of `lemma`: the last `from` letters
// replaced by `to`.
std::string replaced_end(std::string_view lemma, std::string_view from, std::string_view to) {
  // An empty result means the rule does not apply. At least two bytes must remain before the
  // ending; sizes are in bytes, so "ä" counts as two.
  if (!lemma.ends_with(from) || lemma.size() <= from.size() + 1) return {};
  return std::string(lemma.substr(0, lemma.size() - from.size())) + std::string(to);
}

bool back_vowels(std::string_view w) { return w.find_first_of("aou") != std::string_view::npos; }

}  // namespace

std::optional<DerivedWord> derivation_of(const Analysis& reading) {
  if (reading.clitic || reading.possessive || reading.baseform.empty()) return std::nullopt;
  const std::string& lemma = reading.baseform;
  const std::vector<Part> parts = parts_of(reading.wordbases);
  if (parts.empty()) return std::nullopt;
  auto derived = [&](std::string base, Derivation kind, BaseClass base_class) {
    return DerivedWord{lemma, std::move(base), reading.word_class, kind, base_class};
  };

  // One word part, then derivations: the last one names the suffix.
  const Part& first = parts.front();
  if (parts.size() >= 2 && !first.base.empty() && first.base.front() != '+') {
    std::string_view tag;
    for (size_t i = 1; i < parts.size(); ++i) {
      // Parts without brackets are mere links. In "+halli(hallita)+n+ta(+ta)" the "n" is skipped
      // and the tag ends as "ta", giving an action noun of hallita.
      if (parts[i].base.empty()) continue;
      if (parts[i].base.front() != '+') return std::nullopt;  // a compound
      tag = parts[i].base.substr(1);
    }
    if (first.base == lemma) return std::nullopt;
    // If no later part had brackets, the tag is still empty and matches no row.
    for (const Suffix& s : kSuffixes)
      if (s.tag == tag) return derived(std::string(first.base), s.kind, s.base_class);
    return std::nullopt;
  }

  // A lemma given as its own single part: the ending rules.
  if (parts.size() != 1 || first.base != lemma) return std::nullopt;
  if (reading.word_class == "teonsana") {
    struct Rule {
      std::string_view from, to;
      Derivation kind;
    };
    // The longer endings must come first, since a verb in "utua" also ends in "ua" and the first
    // match wins. "päivittyä" misses "ytyä" and falls to "yä", giving "päivittää".
    static constexpr Rule kRules[] = {
        {"utua", "ta", Derivation::Reflexive}, {"ytyä", "tä", Derivation::Reflexive},
        {"ua", "aa", Derivation::Automative},  {"yä", "ää", Derivation::Automative},
    };
    for (const Rule& r : kRules)
      if (std::string base = replaced_end(lemma, r.from, r.to); !base.empty())
        return derived(std::move(base), r.kind, BaseClass::Verb);
    return std::nullopt;
  }
  if (reading.word_class == "nimisana" && lemma.ends_with("ste") && lemma.size() > 4) {
    // Drops the final "e" and adds the infinitive ending by vowel harmony: "tuloste" becomes
    // "tulost" plus "aa", "tulostaa".
    std::string base = lemma.substr(0, lemma.size() - 1) + (back_vowels(lemma) ? "aa" : "ää");
    return derived(std::move(base), Derivation::ResultNoun, BaseClass::Verb);
  }
  return std::nullopt;
}

DerivedWord with_adjective_base(DerivedWord word) {
  // The suffix table marks every action noun as coming from a verb, so call this only once the
  // base is known to be an adjective; nothing here checks it. Kind and base class change together.
  if (word.kind == Derivation::ActionNoun) {
    word.kind = Derivation::QualityNoun;
    word.base_class = BaseClass::Adjective;
  }
  return word;
}

std::string derived_gloss(const DerivedWord& word) {
  std::string_view what;
  // There is no default case, so a new kind needs its own wording here or the gloss would begin
  // with a bare " of ".
  switch (word.kind) {
    case Derivation::ActionNoun: what = "action noun"; break;
    case Derivation::QualityNoun: what = "quality noun"; break;
    case Derivation::AgentNoun: what = "agent noun"; break;
    case Derivation::ResultNoun: what = "result noun"; break;
    case Derivation::Caritive: what = "caritive adjective"; break;
    case Derivation::Adjective: what = "adjective"; break;
    case Derivation::Automative: what = "automative"; break;
    case Derivation::Reflexive: what = "reflexive"; break;
  }
  // named_base reads the base back from the text after the last " of ", so that ending has to
  // stay.
  return std::string(what) + " of " + word.base;
}

}  // namespace kvm::tools
