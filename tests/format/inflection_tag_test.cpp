/*
 * Checks InflectionTag and the functions over it: the English wording of a tag, its packed 32-bit
 * code and its sort order. Small builders fill in the fields of one grammatical kind and leave the
 * others at their defaults, and kTexts pairs the tags they make with the expected wording. That
 * table is shared: the wording test reads both of its columns, while the packing test takes its
 * tags for round trips and for comparing codes. The tests of order and of several tags on one form
 * list tags of their own.
 */
#include "format/inflection_tag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kvm {
namespace {

// Mood, tense, voice and person stay at their defaults. participle() and compared() start from
// this tag and add their own fields.
InflectionTag nominal(Case c, Number n, Possessive p = Possessive::None) {
  InflectionTag t;
  t.grammatical_case = c;
  t.number = n;
  t.possessive = p;
  return t;
}

// Sets the voice to Active, which the wording leaves out: present indicative, first person plural,
// reads "first-person plural present indicative".
InflectionTag finite(Mood m, Tense tense, Person p, Number n) {
  InflectionTag t;
  t.mood = m;
  t.tense = tense;
  t.voice = Voice::Active;
  t.person = p;
  t.number = n;
  return t;
}

// Leaves person and number at their defaults, so the wording has "passive" where a finite form
// names its person: "passive past indicative".
InflectionTag passive(Mood m, Tense tense, bool connegative = false) {
  InflectionTag t;
  t.mood = m;
  t.tense = tense;
  t.voice = Voice::Passive;
  t.connegative = connegative;
  return t;
}

// The active counterpart of passive(m, tense, true). The two differ only in voice, and only the
// passive one is named in the text: "present indicative connegative" against "passive present
// indicative connegative".
InflectionTag connegative(Mood m, Tense tense) {
  InflectionTag t;
  t.mood = m;
  t.tense = tense;
  t.voice = Voice::Active;
  t.connegative = true;
  return t;
}

// Without a case the text is just "first infinitive"; with one, the case leads: "inessive of the
// second infinitive".
InflectionTag infinitive(Infinitive i, Case c = Case::None, Number n = Number::None) {
  InflectionTag t;
  t.infinitive = i;
  t.grammatical_case = c;
  t.number = n;
  return t;
}

// Case and number have no defaults because they matter to the wording: nominative singular is
// dropped, giving "past passive participle", while genitive plural is named in front of it.
InflectionTag participle(Participle p, Case c, Number n, Comparison d = Comparison::None) {
  InflectionTag t = nominal(c, n);
  t.participle = p;
  t.comparison = d;
  return t;
}

InflectionTag compared(Case c, Number n, Comparison d) {
  InflectionTag t = nominal(c, n);
  t.comparison = d;
  return t;
}

// The text is the exact result expected of tag_text, and it also labels the row in failure
// messages.
struct TextCase {
  InflectionTag tag;
  const char* text;
};

// Each row needs a tag of its own, because the packing test expects no two codes from this table
// to be equal. The rows also fix when nominative singular is spoken: a plain nominal says it, a
// participle or a compared form does not. A bare comparative is "comparative degree", but after a
// case or "adverb" it shortens to "of the comparative".
const TextCase kTexts[] = {
    {InflectionTag{}, ""},
    {nominal(Case::Inessive, Number::Plural), "inessive plural"},
    {nominal(Case::Nominative, Number::Singular), "nominative singular"},
    {nominal(Case::Accusative, Number::Singular), "accusative singular"},
    {nominal(Case::Comitative, Number::Plural, Possessive::Third),
     "comitative plural with third-person possessive suffix"},
    {nominal(Case::Inessive, Number::Plural, Possessive::FirstPlural),
     "inessive plural with first-person plural possessive suffix"},
    {nominal(Case::Instructive, Number::None), "instructive"},
    {finite(Mood::Indicative, Tense::Present, Person::First, Number::Plural),
     "first-person plural present indicative"},
    {finite(Mood::Indicative, Tense::Past, Person::Third, Number::Singular),
     "third-person singular past indicative"},
    {finite(Mood::Conditional, Tense::Present, Person::First, Number::Plural),
     "first-person plural present conditional"},
    {finite(Mood::Imperative, Tense::None, Person::Second, Number::Plural),
     "second-person plural imperative"},
    {finite(Mood::Potential, Tense::Present, Person::Third, Number::Plural),
     "third-person plural present potential"},
    {passive(Mood::Indicative, Tense::Present), "passive present indicative"},
    {passive(Mood::Indicative, Tense::Past), "passive past indicative"},
    {passive(Mood::Imperative, Tense::None), "passive imperative"},
    {passive(Mood::Indicative, Tense::Present, true), "passive present indicative connegative"},
    {connegative(Mood::Indicative, Tense::Present), "present indicative connegative"},
    {connegative(Mood::Conditional, Tense::Present), "present conditional connegative"},
    {connegative(Mood::Imperative, Tense::None), "imperative connegative"},
    {infinitive(Infinitive::First), "first infinitive"},
    {infinitive(Infinitive::Second, Case::Inessive), "inessive of the second infinitive"},
    {infinitive(Infinitive::Third, Case::Illative), "illative of the third infinitive"},
    {infinitive(Infinitive::Fourth), "fourth infinitive"},
    {infinitive(Infinitive::Fourth, Case::Nominative, Number::Plural),
     "nominative plural of the fourth infinitive"},
    {infinitive(Infinitive::Fourth, Case::Partitive, Number::Singular),
     "partitive singular of the fourth infinitive"},
    {participle(Participle::PastPassive, Case::Nominative, Number::Singular),
     "past passive participle"},
    {participle(Participle::PresentActive, Case::Genitive, Number::Plural),
     "genitive plural of the present active participle"},
    {participle(Participle::PastPassive, Case::Nominative, Number::Singular, Comparison::Superlative),
     "superlative of the past passive participle"},
    {participle(Participle::Agent, Case::Adverb, Number::None), "adverb of the agent participle"},
    {compared(Case::Nominative, Number::Singular, Comparison::Comparative), "comparative degree"},
    {compared(Case::Inessive, Number::Plural, Comparison::Superlative),
     "inessive plural of the superlative"},
    {nominal(Case::Adverb, Number::None), "adverb"},
    {compared(Case::Adverb, Number::None, Comparison::Comparative), "adverb of the comparative"},
};

TEST(InflectionTag, TextInWiktionarysTerms) {
  for (const TextCase& c : kTexts) EXPECT_EQ(tag_text(c.tag), c.text) << c.text;
}

// The base word goes between the case and the possessive phrase, so appending " of käsi" to the
// result of tag_text would give the wrong order.
TEST(InflectionTag, FormOfTextPutsThePossessiveAfterTheBase) {
  EXPECT_EQ(form_of_text(nominal(Case::Inessive, Number::Plural), "talo"), "inessive plural of talo");
  EXPECT_EQ(form_of_text(nominal(Case::Inessive, Number::Singular, Possessive::FirstSingular), "käsi"),
            "inessive singular of käsi with first-person singular possessive suffix");
  // A tag with no fields set has no text, so the base stands alone without a leading " of ".
  EXPECT_EQ(form_of_text(InflectionTag{}, "ja"), "ja");
}

TEST(InflectionTag, PackRoundTripsEveryTagAndRejectsBadCodes) {
  for (const TextCase& c : kTexts) {
    // A fresh tag for each row, so that a value left from the row before cannot make the
    // comparison succeed.
    InflectionTag back;
    ASSERT_TRUE(unpack_tag(pack_tag(c.tag), back)) << c.text;
    EXPECT_EQ(back, c.tag) << c.text;
  }
  // The last value of every field at once still fits.
  InflectionTag last{Case::Adverb,          Number::Plural,        Person::Third,
                     Voice::Passive,        Mood::Potential,       Tense::Past,
                     Infinitive::Fifth,     Participle::Negative,  Comparison::Superlative,
                     Possessive::Third,     true};
  InflectionTag back;
  ASSERT_TRUE(unpack_tag(pack_tag(last), back));
  EXPECT_EQ(back, last);
  // Distinct tags, distinct codes.
  std::vector<uint32_t> codes;
  for (const TextCase& c : kTexts) codes.push_back(pack_tag(c.tag));
  // Sorting brings equal codes next to each other, so one pass of adjacent_find covers every pair.
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());

  // Each code has one thing wrong and zeros elsewhere, so a refusal can only come from that field.
  // A field can have room for more values than its enum has: mood starts at bit 11 and tense at
  // bit 14, so 7 fits in the three bits of mood and still has to be refused.
  const uint32_t bad[] = {
      1u << 28,                  // a bit above the fields
      0x80000000u,               // the top bit
      17,                        // case past Adverb
      3u << 5,                   // number 3
      7u << 11,                  // mood 7
      3u << 14,                  // tense 3
      6u << 16,                  // infinitive 6
      7u << 19,                  // participle 7
      3u << 22,                  // comparison 3
      6u << 24,                  // possessive 6
  };
  for (uint32_t code : bad) EXPECT_FALSE(unpack_tag(code, back)) << code;
}

TEST(InflectionTag, OrderPutsTheCommonestKindsFirst) {
  // Finite verbs come first, by mood and then tense, followed by the connegative, the infinitive,
  // the participle and the nominals. Among nominals the case decides first, then the number, then
  // the possessive: genitive singular with a suffix still precedes genitive plural.
  const std::vector<InflectionTag> ordered = {
      finite(Mood::Indicative, Tense::Present, Person::Third, Number::Singular),
      finite(Mood::Indicative, Tense::Past, Person::Third, Number::Singular),
      finite(Mood::Conditional, Tense::Present, Person::Third, Number::Singular),
      finite(Mood::Imperative, Tense::None, Person::Second, Number::Singular),
      finite(Mood::Potential, Tense::Present, Person::Third, Number::Singular),
      connegative(Mood::Indicative, Tense::Present),
      infinitive(Infinitive::First),
      participle(Participle::PastPassive, Case::Nominative, Number::Singular),
      nominal(Case::Nominative, Number::Singular),
      nominal(Case::Nominative, Number::Plural),
      nominal(Case::Genitive, Number::Singular),
      nominal(Case::Genitive, Number::Singular, Possessive::FirstSingular),
      nominal(Case::Genitive, Number::Plural),
      nominal(Case::Instructive, Number::Plural),
      nominal(Case::Adverb, Number::None),
  };
  // Compares all 225 pairs, in both directions and each tag with itself. The diagonal must be
  // false and the mirrored pair must disagree, as a comparison passed to std::sort requires.
  for (size_t i = 0; i < ordered.size(); ++i)
    for (size_t j = 0; j < ordered.size(); ++j)
      EXPECT_EQ(tag_before(ordered[i], ordered[j]), i < j)
          << tag_text(ordered[i]) << " / " << tag_text(ordered[j]);
}

}  // namespace
}  // namespace kvm

namespace kvm {
namespace {

// A form with several tags, as the inflections list and the entry's first
// line name it.
TEST(InflectionTag, SeveralTagsOfOneForm) {
  using Tags = std::vector<InflectionTag>;
  const InflectionTag genitive = nominal(Case::Genitive, Number::Singular);
  const InflectionTag accusative = nominal(Case::Accusative, Number::Singular);
  // These two tags share a possessive and differ in number, which is what lets forms_of_text state
  // the suffix once for both.
  const InflectionTag with_2s = nominal(Case::Nominative, Number::Singular, Possessive::SecondSingular);
  const InflectionTag plural_2s = nominal(Case::Nominative, Number::Plural, Possessive::SecondSingular);
  // From here to the end of the test this struct hides the enum Case, so the tags that name its
  // values have to be built above.
  struct Case {
    Tags tags;
    const char* list;     // tags_text
    const char* form_of;  // forms_of_text, of "kuu"
  };
  // tags_text joins the full texts with commas and repeats the suffix each time. forms_of_text
  // groups tags by possessive: one group has a single "of kuu" with the suffix after it, and
  // groups are parted by a semicolon. An empty list and a single empty tag read the same, "" and
  // "kuu".
  const Case cases[] = {
      {{genitive}, "genitive singular", "genitive singular of kuu"},
      {{genitive, accusative}, "genitive singular, accusative singular",
       "genitive singular, accusative singular of kuu"},
      {{with_2s, plural_2s},
       "nominative singular with second-person singular possessive suffix, nominative plural "
       "with second-person singular possessive suffix",
       "nominative singular, nominative plural of kuu with second-person singular possessive "
       "suffix"},
      {{genitive, with_2s}, "genitive singular, nominative singular with second-person singular "
                            "possessive suffix",
       "genitive singular of kuu; nominative singular of kuu with second-person singular "
       "possessive suffix"},
      {{InflectionTag{}}, "", "kuu"},
      {{}, "", "kuu"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tags_text(c.tags), c.list);
    EXPECT_EQ(forms_of_text(c.tags, "kuu"), c.form_of);
  }
}

}  // namespace
}  // namespace kvm
