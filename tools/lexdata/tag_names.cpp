/*
 * Generates a fixed list of grammatical tag combinations and uses it to turn a tag's text back
 * into the tag. Three generators cover finite verbs, infinitives and nominals, and known_tags
 * joins their output after an empty tag. tag_of_text has no parser: it renders each known tag with
 * tag_text and looks the given text up among the results, so a combination the generators skip is
 * not recognised. Both tables are built on first use and kept.
 */
#include "tools/lexdata/tag_names.h"

#include <string>
#include <unordered_map>

namespace kvm::lexdata {

namespace {

// Turns a loop counter into an enumerator. The loops that use it rely on the enumerators being
// numbered without gaps.
template <class E>
constexpr E nth(int i) {
  return static_cast<E>(i);
}

constexpr int kFirstCase = static_cast<int>(Case::Nominative);
constexpr int kLastCase = static_cast<int>(Case::Instructive);

// Each allowed mood and tense gives nine tags: six of person and number, and three without. The
// imperative takes just Tense::None, so there are 3 * 3 + 1 = 10 such pairs and 90 tags.
void finite_tags(std::vector<InflectionTag>& out) {
  for (Mood mood : {Mood::Indicative, Mood::Conditional, Mood::Imperative, Mood::Potential}) {
    const bool imperative = mood == Mood::Imperative;
    for (Tense tense : {Tense::None, Tense::Present, Tense::Past}) {
      if (imperative && tense != Tense::None) continue;
      InflectionTag t;
      t.mood = mood;
      t.tense = tense;
      t.voice = Voice::Active;
      for (Person p : {Person::First, Person::Second, Person::Third})
        for (Number n : {Number::Singular, Number::Plural}) {
          t.person = p;
          t.number = n;
          out.push_back(t);
        }
      // The same tag is reused, so person and number must be cleared first. It then gives the
      // active connegative, the passive connegative and the plain passive, in that order.
      t.person = Person::None;
      t.number = Number::None;
      t.connegative = true;
      out.push_back(t);
      t.voice = Voice::Passive;
      out.push_back(t);
      t.connegative = false;
      out.push_back(t);
    }
  }
}

void infinitive_tags(std::vector<InflectionTag>& out) {
  for (Infinitive inf : {Infinitive::First, Infinitive::Second, Infinitive::Third,
                         Infinitive::Fourth, Infinitive::Fifth}) {
    const bool numbered = inf == Infinitive::Fourth || inf == Infinitive::Fifth;
    for (int c = 0; c <= kLastCase; ++c) {
      const Case grammatical_case = nth<Case>(c);
      for (Number n : {Number::None, Number::Singular, Number::Plural}) {
        // Only the fourth and fifth name a number, and only with a case;
        // the nominative singular is the infinitive itself.
        const bool has_number = numbered && grammatical_case != Case::None;
        // Keeps a number exactly where one is due: Infinitive::Fourth with a case takes singular
        // and plural, Infinitive::First takes Number::None alone.
        if (has_number != (n != Number::None)) continue;
        // For the first three infinitives the number is None here, so this drops their nominative
        // altogether; the fourth and fifth keep its plural.
        if (grammatical_case == Case::Nominative && n != Number::Plural) continue;
        for (int p = 0; p <= static_cast<int>(Possessive::Third); ++p) {
          InflectionTag t;
          t.infinitive = inf;
          t.grammatical_case = grammatical_case;
          t.number = n;
          t.possessive = nth<Possessive>(p);
          out.push_back(t);
        }
      }
    }
  }
}

void nominal_tags(std::vector<InflectionTag>& out) {
  for (int c = kFirstCase; c <= kLastCase; ++c)
    for (Number n : {Number::Singular, Number::Plural})
      for (int part = 0; part <= static_cast<int>(Participle::Negative); ++part)
        for (int deg = 0; deg <= static_cast<int>(Comparison::Superlative); ++deg)
          for (int p = 0; p <= static_cast<int>(Possessive::Third); ++p) {
            InflectionTag t;
            t.grammatical_case = nth<Case>(c);
            t.number = n;
            t.participle = nth<Participle>(part);
            t.comparison = nth<Comparison>(deg);
            t.possessive = nth<Possessive>(p);
            // A participle's degree is named only where it stands alone.
            const bool alone = t.grammatical_case == Case::Nominative && n == Number::Singular;
            // A participle with a comparison is thus kept in the nominative singular, with any
            // possessive, and dropped in the nominative plural or another case.
            if (t.participle != Participle::None && t.comparison != Comparison::None && !alone)
              continue;
            out.push_back(t);
          }
  // Adverbs vary in comparison alone, so they are added outside the loops over case, number and
  // possessive.
  for (int deg = 0; deg <= static_cast<int>(Comparison::Superlative); ++deg) {
    InflectionTag t;
    t.grammatical_case = Case::Adverb;
    t.comparison = nth<Comparison>(deg);
    out.push_back(t);
  }
}

}  // namespace

const std::vector<InflectionTag>& known_tags() {
  // A function-local static: the list is built once, on the first call, and the returned reference
  // stays valid afterwards.
  static const std::vector<InflectionTag> tags = [] {
    std::vector<InflectionTag> out;
    out.push_back(InflectionTag{});
    finite_tags(out);
    infinitive_tags(out);
    nominal_tags(out);
    return out;
  }();
  return tags;
}

std::optional<InflectionTag> tag_of_text(std::string_view text) {
  static const std::unordered_map<std::string, InflectionTag> by_text = [] {
    std::unordered_map<std::string, InflectionTag> m;
    // emplace keeps the first entry for a text, so if two tags render alike, the earlier one in
    // known_tags() is returned.
    for (const InflectionTag& t : known_tags()) m.emplace(tag_text(t), t);
    return m;
  }();
  // The match is exact; a text that differs in case or spacing from what tag_text writes gives
  // nullopt.
  auto it = by_text.find(std::string(text));
  if (it == by_text.end()) return std::nullopt;
  return it->second;
}

}  // namespace kvm::lexdata
