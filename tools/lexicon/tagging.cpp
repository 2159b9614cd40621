/*
 * Turns Voikko's readings of a form into inflection tags relative to a given base, and packs them
 * into the tags file. tag_pairs analyses each distinct form once, in parallel chunks, and gives
 * every (form, base) pair the tags of the readings that lead to its base. Only when all chunks are
 * joined are the accusatives added, because that step must see every form of a base. The tag lists
 * run parallel to the pairs throughout, so the order of the pairs must not change between tagging
 * and tags_file.
 */
#include "tools/lexicon/tagging.h"

#include <algorithm>

namespace kvm::tools {

namespace {

// One row of a table from the analyser's text value to ours. E needs a None member, which lookup
// returns for a miss.
template <class E>
struct Name {
  std::string_view voikko;
  E value;
};

constexpr Name<Case> kCases[] = {
    {"nimento", Case::Nominative},   {"omanto", Case::Genitive},
    {"osanto", Case::Partitive},     {"kohdanto", Case::Accusative},
    {"sisaolento", Case::Inessive},  {"sisaeronto", Case::Elative},
    {"sisatulento", Case::Illative}, {"ulkoolento", Case::Adessive},
    {"ulkoeronto", Case::Ablative},  {"ulkotulento", Case::Allative},
    {"olento", Case::Essive},        {"tulento", Case::Translative},
    {"vajanto", Case::Abessive},     {"seuranto", Case::Comitative},
    {"keinonto", Case::Instructive},
};
constexpr Name<Number> kNumbers[] = {{"singular", Number::Singular}, {"plural", Number::Plural}};
constexpr Name<Mood> kMoods[] = {{"indicative", Mood::Indicative},
                                 {"conditional", Mood::Conditional},
                                 {"imperative", Mood::Imperative},
                                 {"potential", Mood::Potential}};
constexpr Name<Tense> kTenses[] = {{"present_simple", Tense::Present},
                                   {"past_imperfective", Tense::Past}};
// The analyser reports these in the same field as the finite moods, so reading_tags looks a mood
// up in both tables.
constexpr Name<Infinitive> kInfinitives[] = {
    {"A-infinitive", Infinitive::First},      {"E-infinitive", Infinitive::Second},
    {"MA-infinitive", Infinitive::Third},     {"MINEN-infinitive", Infinitive::Fourth},
    {"MAINEN-infinitive", Infinitive::Fifth},
};
constexpr Name<Participle> kParticiples[] = {
    {"present_active", Participle::PresentActive}, {"present_passive", Participle::PresentPassive},
    {"past_active", Participle::PastActive},       {"past_passive", Participle::PastPassive},
    {"agent", Participle::Agent},                  {"negation", Participle::Negative},
};
constexpr Name<Comparison> kComparisons[] = {{"comparative", Comparison::Comparative},
                                             {"superlative", Comparison::Superlative}};
// The third person has a single entry because its suffix is the same for singular and plural.
constexpr Name<Possessive> kPossessives[] = {
    {"1s", Possessive::FirstSingular}, {"2s", Possessive::SecondSingular},
    {"1p", Possessive::FirstPlural},   {"2p", Possessive::SecondPlural},
    {"3", Possessive::Third},
};
// The analyser's person "4" is left out on purpose: it marks the passive, which finite_tags turns
// into a voice.
constexpr Name<Person> kPersons[] = {
    {"1", Person::First}, {"2", Person::Second}, {"3", Person::Third}};

// An empty key and an unknown one both give None, so callers cannot tell a missing value from one
// without a counterpart.
template <class E, size_t N>
E lookup(const Name<E> (&names)[N], std::string_view key) {
  for (const Name<E>& n : names)
    if (n.voikko == key) return n.value;
  return E::None;
}

// Appends up to two tags for one finite reading: the affirmative one unless `negative` is "true",
// and the connegative one when it is "true" or "both". For "ole" read as a second-person singular
// imperative with "both", that is the imperative itself and the present indicative connegative.
void finite_tags(const Inflection& f, InflectionTag base, std::vector<InflectionTag>& out) {
  base.mood = lookup(kMoods, f.mood);
  const bool imperative = base.mood == Mood::Imperative;
  // The imperative names no tense: "olkaa" is the imperative, not a present.
  base.tense = imperative ? Tense::None : lookup(kTenses, f.tense);
  const bool passive = f.person == "4";
  base.voice = passive ? Voice::Passive : Voice::Active;
  if (f.negative != "true") {
    InflectionTag t = base;
    if (!passive) {
      t.person = lookup(kPersons, f.person);
      t.number = lookup(kNumbers, f.number);
    }
    // An active form without a known person is dropped here, while the passive has no person to
    // name.
    if (passive || t.person != Person::None) out.push_back(t);
  }
  if (f.negative == "both" || f.negative == "true") {
    // Starts again from base, so the connegative carries neither person nor number.
    InflectionTag t = base;
    t.connegative = true;
    // The second-person singular imperative is also what follows "en",
    // "et", "ei" in the present: "en ole", as "älä ole".
    if (imperative && f.person == "2" && f.number == "singular") {
      t.mood = Mood::Indicative;
      t.tense = Tense::Present;
    }
    out.push_back(t);
  }
}

}  // namespace

// Tags for one reading as a form of `base`, or none when the reading belongs to another word or
// carries a clitic. The tests run from finite mood to infinitive to case, and the first that
// applies settles the reading; an infinitive also has a case, so it must be caught before the
// nominal branch.
std::vector<InflectionTag> reading_tags(const Analysis& a, std::string_view base) {
  std::vector<InflectionTag> out;
  if (a.clitic) return out;
  const bool direct = a.baseform == base;
  // A participle has its own base form, but it also counts as a form of the verb it is made from.
  // The direct match wins when both hold.
  const bool via_participle = !direct && !a.participle_of.empty() && a.participle_of == base;
  if (!direct && !via_participle) return out;
  const Inflection& f = a.inflection;
  InflectionTag t;
  t.possessive = lookup(kPossessives, f.possessive);

  if (Mood m = lookup(kMoods, f.mood); m != Mood::None) {
    finite_tags(f, t, out);
    return out;
  }

  if (Infinitive inf = lookup(kInfinitives, f.mood); inf != Infinitive::None) {
    t.infinitive = inf;
    t.grammatical_case = lookup(kCases, f.case_name);
    // The analyser leaves the second infinitive's case out: its ending says
    // it, and only the inessive takes a possessive suffix ("tehdessään").
    if (t.grammatical_case == Case::None && inf == Infinitive::Second) {
      if (a.ending.ends_with("ssa") || a.ending.ends_with("ssä") || t.possessive != Possessive::None)
        t.grammatical_case = Case::Inessive;
      else if (a.ending.ends_with("en")) t.grammatical_case = Case::Instructive;
    }
    const bool numbered = inf == Infinitive::Fourth || inf == Infinitive::Fifth;
    // The bare nominative is the infinitive's basic form and is tagged without case or number. A
    // plural nominative keeps both.
    if (t.grammatical_case == Case::Nominative && f.number != "plural")
      t.grammatical_case = Case::None;
    if (t.grammatical_case != Case::None && numbered) t.number = lookup(kNumbers, f.number);
    out.push_back(t);
    return out;
  }

  // "kerrontosti" is the analyser's name for the adverb made from an adjective, which is kept as a
  // case here though it is missing from kCases.
  t.grammatical_case = f.case_name == "kerrontosti" ? Case::Adverb : lookup(kCases, f.case_name);
  if (t.grammatical_case == Case::None) {
    // Nothing inflected: the word itself, or something without a term.
    if (direct && f.case_name.empty() && f.number.empty()) out.push_back(t);
    return out;
  }
  t.number = lookup(kNumbers, f.number);
  t.comparison = lookup(kComparisons, f.comparison);
  if (via_participle) {
    t.participle = lookup(kParticiples, f.participle);
    // Without a known participle the tag would wrongly read as a plain noun form of the verb, so
    // nothing is given.
    if (t.participle == Participle::None) return out;
    // A participle's degree is named only where the participle stands alone
    // ("comparative of the past passive participle").
    const bool alone = t.grammatical_case == Case::Nominative && t.number != Number::Plural;
    if (!alone) t.comparison = Comparison::None;
  }
  out.push_back(t);
  return out;
}

// Different readings of one form can yield the same tag, so repeats are dropped before sorting.
// The result is empty when no reading leads to `base`.
std::vector<InflectionTag> pair_tags(std::string_view base, const std::vector<Analysis>& readings) {
  std::vector<InflectionTag> out;
  for (const Analysis& a : readings)
    for (const InflectionTag& t : reading_tags(a, base))
      if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  std::sort(out.begin(), out.end(), tag_before);
  return out;
}

// Finnish accusatives mostly look like the genitive singular or the nominative plural, so those
// tags get an accusative twin: "talon" and "talot" from "talo". A base with an accusative of its
// own, as "minut" from "minä", gets no twin in that number. `tags` must be parallel to `pairs` and
// cover them all, since the form that shows a base's own accusative may stand anywhere in the
// list.
void add_accusatives(const std::vector<FormPair>& pairs, PairTags& tags) {
  auto plain_nominal = [](const InflectionTag& t) {
    return t.possessive == Possessive::None && t.participle == Participle::None &&
           t.infinitive == Infinitive::None && t.mood == Mood::None;
  };
  // Bases whose own accusative the morphology names, by number.
  std::vector<uint32_t> own_singular, own_plural;
  // Collected in full before any tag is added; otherwise the added accusatives would count as the
  // base's own. Any number but plural is filed as singular.
  for (size_t i = 0; i < pairs.size(); ++i)
    for (const InflectionTag& t : tags[i])
      if (t.grammatical_case == Case::Accusative) {
        (t.number == Number::Plural ? own_plural : own_singular).push_back(pairs[i].base);
      }
  for (auto* v : {&own_singular, &own_plural}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  auto has = [](const std::vector<uint32_t>& v, uint32_t id) {
    return std::binary_search(v.begin(), v.end(), id);
  };
  for (size_t i = 0; i < pairs.size(); ++i) {
    std::vector<InflectionTag>& list = tags[i];
    // The length is fixed before the loop because push_back extends the list; the added tags are
    // not visited again.
    const size_t n = list.size();
    for (size_t k = 0; k < n; ++k) {
      // A copy, since it is changed below and the original genitive or nominative must stay in the
      // list.
      InflectionTag t = list[k];
      if (!plain_nominal(t)) continue;
      const bool singular_genitive = t.grammatical_case == Case::Genitive && t.number == Number::Singular;
      const bool plural_nominative = t.grammatical_case == Case::Nominative && t.number == Number::Plural;
      if (singular_genitive && !has(own_singular, pairs[i].base)) t.grammatical_case = Case::Accusative;
      else if (plural_nominative && !has(own_plural, pairs[i].base)) t.grammatical_case = Case::Accusative;
      else continue;
      if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
    }
    // Puts the list back into the tag_before order that pair_tags gave it.
    if (list.size() != n) std::sort(list.begin(), list.end(), tag_before);
  }
}

// Equal forms must stand next to each other in `pairs`, or a form is analysed once per run. The
// result has one list per pair, in the same order, and an empty list where no reading fits.
Result<PairTags> tag_pairs(const std::vector<FormPair>& pairs,
                           const std::vector<std::string>& heads, size_t threads,
                           const AnalyserFactory& make_analyser) {
  // Each distinct form once: the first pair of each run of equal forms.
  std::vector<size_t> starts;
  for (size_t i = 0; i < pairs.size(); ++i)
    if (i == 0 || pairs[i].form != pairs[i - 1].form) starts.push_back(i);
  // An end mark, so that starts[f + 1] closes the last run as well. With no pairs it is the only
  // element, which gives 0 forms and 0 chunks.
  starts.push_back(pairs.size());
  constexpr size_t kChunk = 5000;
  const size_t forms = starts.size() - 1;
  // Rounded up: 12001 forms make 3 chunks, the last holding 2001.
  const size_t chunks = (forms + kChunk - 1) / kChunk;
  // Each chunk fills a list of its own and only reads the shared data. The joining below relies on
  // the results standing in chunk order.
  auto results = run_parallel<PairTags>(
      chunks, threads, make_analyser, [&](size_t c, Analyser& analyser) {
        PairTags out;
        const size_t end = std::min(forms, (c + 1) * kChunk);
        for (size_t f = c * kChunk; f < end; ++f) {
          std::vector<Analysis> readings = analyser.analyse(pairs[starts[f]].form);
          // All bases of a form share one analysis; at() throws if a base id lies outside `heads`.
          for (size_t i = starts[f]; i < starts[f + 1]; ++i)
            out.push_back(pair_tags(heads.at(pairs[i].base), readings));
        }
        return out;
      });
  if (!results) return std::move(results).error();
  PairTags tags;
  tags.reserve(pairs.size());
  for (PairTags& chunk : *results)
    for (auto& t : chunk) tags.push_back(std::move(t));
  add_accusatives(pairs, tags);
  return tags;
}

// Hands the pairs to the writer in their order and stops at the first one it refuses. Errors are
// given the file's name as context, and at() throws if `tags` is shorter than `pairs`.
Result<std::vector<uint8_t>> tags_file(const std::vector<FormPair>& pairs, const PairTags& tags,
                                       const std::vector<std::string>& heads,
                                       uint32_t glosses_fst_checksum,
                                       uint32_t inflections_fst_checksum,
                                       lexdata::TagsFileStats* stats) {
  lexdata::TagsWriter writer(heads, glosses_fst_checksum, inflections_fst_checksum);
  for (size_t i = 0; i < pairs.size(); ++i)
    if (Status st = writer.add(pairs[i].form, pairs[i].base, tags.at(i)); !st)
      return context("building inflections-tags.bin", std::move(st).error());
  auto file = writer.build(stats);
  if (!file) return context("building inflections-tags.bin", std::move(file).error());
  return file;
}

}  // namespace kvm::tools
