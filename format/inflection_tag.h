// InflectionTag: what one inflected form is as a form of one base word (case,
// number, person, voice, tense, mood, infinitive, participle, comparison,
// possessive suffix, connegative), its packing into 32 bits as the tags file
// stores it, and its text in the English grammatical terms Wiktionary's
// form-of entries use ("inessive plural", "first-person plural present
// indicative", "genitive plural of the past passive participle"). Owns the
// vocabulary only; which forms carry which tags is the data build's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kvm {

// In the order Finnish grammars list them, which is also the order of a
// table's rows. Adverb is the "-sti" adverb of an adjective ("nopeasti").
enum class Case : uint8_t {
  None, Nominative, Genitive, Partitive, Accusative, Inessive, Elative, Illative,
  Adessive, Ablative, Allative, Essive, Translative, Abessive, Comitative, Instructive,
  Adverb,
};
enum class Number : uint8_t { None, Singular, Plural };
// Person of a finite active form; a passive form has none.
enum class Person : uint8_t { None, First, Second, Third };
enum class Voice : uint8_t { None, Active, Passive };
enum class Mood : uint8_t { None, Indicative, Conditional, Imperative, Potential };
enum class Tense : uint8_t { None, Present, Past };
enum class Infinitive : uint8_t { None, First, Second, Third, Fourth, Fifth };
enum class Participle : uint8_t {
  None, PresentActive, PresentPassive, PastActive, PastPassive, Agent, Negative,
};
enum class Comparison : uint8_t { None, Comparative, Superlative };
enum class Possessive : uint8_t {
  None, FirstSingular, SecondSingular, FirstPlural, SecondPlural, Third,
};

// The empty tag (every field None) is the word itself with nothing to name:
// a conjunction, an adverb or an interjection as a form of itself.
// A finite form has a mood and a voice (a person and a number when active
// and not connegative). An infinitive form has its infinitive and may have a
// case (and, for the fourth and fifth, a number). A participle is set only
// when the base is the verb the participle is formed from; a form of a
// participle's own headword ("olevien" of "oleva") is a plain nominal form.
struct InflectionTag {
  Case grammatical_case = Case::None;
  Number number = Number::None;
  Person person = Person::None;
  Voice voice = Voice::None;
  Mood mood = Mood::None;
  Tense tense = Tense::None;
  Infinitive infinitive = Infinitive::None;
  Participle participle = Participle::None;
  Comparison comparison = Comparison::None;
  Possessive possessive = Possessive::None;
  bool connegative = false;

  bool operator==(const InflectionTag&) const = default;
};

// The 32-bit code of a tag; unpack_tag(pack_tag(t)) == t. Bits, low first:
// case 5, number 2, person 2, voice 2, mood 3, tense 2, infinitive 3,
// participle 3, comparison 2, possessive 3, connegative 1; the top 4 are 0.
uint32_t pack_tag(const InflectionTag& tag);
// Absent for a code with a top bit set or a field past its last value.
bool unpack_tag(uint32_t code, InflectionTag& out);

// The tag in Wiktionary's terms, without the base word: "inessive plural",
// "first-person plural present indicative", "passive past indicative",
// "present indicative connegative", "inessive of the third infinitive",
// "comparative degree", "adverb", "inessive singular with first-person
// singular possessive suffix"; empty for the empty tag.
std::string tag_text(const InflectionTag& tag);
// tag_text appended to `out`.
void append_tag_text(std::string& out, const InflectionTag& tag);

// The whole form-of phrase, as a form-of entry has it: "inessive plural of
// talo"; a possessive suffix comes after the base ("inessive singular of
// käsi with first-person singular possessive suffix"). The empty tag gives
// the base alone.
std::string form_of_text(const InflectionTag& tag, std::string_view base);

// Several tags of one form, as the inflections list names them: their
// tag_texts joined by ", " ("genitive singular, accusative singular");
// empty tags (the word itself) give nothing.
std::string tags_text(std::span<const InflectionTag> tags);
// One more name of such a list appended to `out` (", " before it unless
// `out` is empty; nothing for the empty tag).
void append_tag_name(std::string& out, const InflectionTag& tag);

// What a form with these tags is of `base`, in one phrase: the tags that
// share a possessive suffix joined by ", " before " of " and the base, the
// suffix after it, the groups joined by "; " ("genitive singular,
// accusative singular of talo"; "nominative singular of kuu with
// second-person singular possessive suffix"). Only empty tags give the
// base alone.
std::string forms_of_text(std::span<const InflectionTag> tags, std::string_view base);

// How common a kind of form is, lower first: finite forms (indicative
// present, past, conditional, imperative, potential, connegative), then
// infinitives, participles and the cases in their order, singular before
// plural, forms without a possessive suffix before those with one. A
// form's tags are stored in this order, so the first is its likeliest name.
bool tag_before(const InflectionTag& a, const InflectionTag& b);

}  // namespace kvm
