/*
 * Turns grammatical tags into 32-bit codes and back, writes them as English phrases, and defines
 * their sorting order. Text is built by two writers that share one Words appender: put_inflection
 * makes the part that stands before a base word and put_possessive the part that follows it. The
 * public text functions differ in what they place between and around those two. Packing and
 * unpacking both rest on the Field constants, so a field must be handled in pack_tag and
 * unpack_tag alike.
 */
#include "format/inflection_tag.h"

#include <initializer_list>
#include <iterator>
#include <tuple>

namespace kvm {

namespace {

// Field widths and their last values, low bits first.
struct Field {
  // A field can be wider than its values need, so `last` tells a code that names a value from one
  // that merely fits the bits: kCase has 5 bits, which hold 0 to 31, but its last value is 16.
  unsigned shift, bits, last;
};
constexpr Field kCase{0, 5, static_cast<unsigned>(Case::Adverb)};
constexpr Field kNumber{5, 2, static_cast<unsigned>(Number::Plural)};
constexpr Field kPerson{7, 2, static_cast<unsigned>(Person::Third)};
constexpr Field kVoice{9, 2, static_cast<unsigned>(Voice::Passive)};
constexpr Field kMood{11, 3, static_cast<unsigned>(Mood::Potential)};
constexpr Field kTense{14, 2, static_cast<unsigned>(Tense::Past)};
constexpr Field kInfinitive{16, 3, static_cast<unsigned>(Infinitive::Fifth)};
constexpr Field kParticiple{19, 3, static_cast<unsigned>(Participle::Negative)};
constexpr Field kComparison{22, 2, static_cast<unsigned>(Comparison::Superlative)};
constexpr Field kPossessive{24, 3, static_cast<unsigned>(Possessive::Third)};
constexpr Field kConnegative{27, 1, 1};
// One past the highest bit in use; a new field would start here and raise this number, since
// unpack_tag refuses codes with a bit at or above it.
constexpr unsigned kUsedBits = 28;

template <class E>
uint32_t put(const Field& f, E v) {
  // Nothing is masked: a value wider than the field would spill into its neighbour's bits.
  return static_cast<uint32_t>(v) << f.shift;
}

bool get(uint32_t code, const Field& f, unsigned& out) {
  // Five bits give the mask (1 << 5) - 1 = 31. `out` is written even when the result is false.
  out = (code >> f.shift) & ((1u << f.bits) - 1);
  return out <= f.last;
}

// The name tables are indexed by the enum's numeric value, so their order must follow the enum's,
// with an empty string at 0 so that None adds no word.
constexpr std::string_view kCaseNames[] = {
    "",          "nominative", "genitive", "partitive",   "accusative", "inessive",
    "elative",   "illative",   "adessive", "ablative",    "allative",   "essive",
    "translative", "abessive", "comitative", "instructive", "adverb"};
constexpr std::string_view kNumberNames[] = {"", "singular", "plural"};
constexpr std::string_view kPersonNames[] = {"", "first-person", "second-person", "third-person"};
constexpr std::string_view kMoodNames[] = {"", "indicative", "conditional", "imperative",
                                           "potential"};
constexpr std::string_view kTenseNames[] = {"", "present", "past"};
constexpr std::string_view kInfinitiveNames[] = {"",
                                                 "first infinitive",
                                                 "second infinitive",
                                                 "third infinitive",
                                                 "fourth infinitive",
                                                 "fifth infinitive"};
constexpr std::string_view kParticipleNames[] = {"",
                                                 "present active participle",
                                                 "present passive participle",
                                                 "past active participle",
                                                 "past passive participle",
                                                 "agent participle",
                                                 "negative participle"};
constexpr std::string_view kPossessorNames[] = {"",
                                                "first-person singular",
                                                "second-person singular",
                                                "first-person plural",
                                                "second-person plural",
                                                "third-person"};

template <class E, size_t N>
std::string_view name_of(const std::string_view (&names)[N], E v) {
  const auto i = static_cast<size_t>(v);
  return i < N ? names[i] : std::string_view{};
}

// Appends words to a text, a space between each two: a tag's text is made
// in place, without a text per part.
class Words {
 public:
  // Remembers how long the text already was, so that empty() means nothing added by this Words,
  // and no space is put after text the caller had before.
  explicit Words(std::string& out) : out_(out), start_(out.size()) {}
  bool empty() const { return out_.size() == start_; }
  void add(std::string_view word) {
    if (word.empty()) return;
    if (!empty()) out_ += ' ';
    out_ += word;
  }
  // "X of the WHAT" after the words so far, or WHAT alone.
  void of_the(std::string_view what) {
    if (!empty()) {
      add("of");
      add("the");
    }
    add(what);
  }

 private:
  std::string& out_;
  size_t start_;
};

bool nominative_singular(const InflectionTag& t) {
  return t.grammatical_case == Case::Nominative && t.number != Number::Plural;
}

// The tag's text without its possessive suffix.
void put_inflection(Words& w, const InflectionTag& t) {
  // A mood marks a finite form and decides first; case, infinitive, participle and comparison are
  // then not looked at.
  if (t.mood != Mood::None) {
    const bool imperative = t.mood == Mood::Imperative;
    const std::string_view tense = imperative ? std::string_view{} : name_of(kTenseNames, t.tense);
    const std::string_view mood = name_of(kMoodNames, t.mood);
    // Passive is tested before connegative because it names neither person nor number; a passive
    // connegative comes out as "passive present indicative connegative".
    if (t.voice == Voice::Passive) {
      w.add("passive");
      w.add(tense);
      w.add(mood);
      if (t.connegative) w.add("connegative");
      return;
    }
    if (t.connegative) {
      w.add(tense);
      w.add(mood);
      w.add("connegative");
      return;
    }
    const std::string_view who = name_of(kPersonNames, t.person);
    w.add(who);
    // The number only qualifies the person, as in "first-person plural"; without a person it is
    // left out.
    if (!who.empty()) w.add(name_of(kNumberNames, t.number));
    w.add(tense);
    w.add(mood);
    return;
  }
  const std::string_view case_name = name_of(kCaseNames, t.grammatical_case);
  if (t.infinitive != Infinitive::None) {
    const std::string_view inf = name_of(kInfinitiveNames, t.infinitive);
    // The basic form of an infinitive goes by its name alone. The empty case needs its own test,
    // as nominative_singular is false for Case::None.
    if (case_name.empty() || nominative_singular(t)) return w.add(inf);
    w.add(case_name);
    if (t.infinitive == Infinitive::Fourth || t.infinitive == Infinitive::Fifth)
      w.add(name_of(kNumberNames, t.number));
    return w.of_the(inf);
  }
  // The adverb has no number: "adverb", "adverb of the comparative".
  auto case_number = [&] {
    w.add(case_name);
    if (t.grammatical_case != Case::Adverb) w.add(name_of(kNumberNames, t.number));
  };
  const std::string_view degree = t.comparison == Comparison::Comparative   ? "comparative"
                                  : t.comparison == Comparison::Superlative ? "superlative"
                                                                            : "";
  if (t.participle != Participle::None) {
    const std::string_view p = name_of(kParticipleNames, t.participle);
    if (nominative_singular(t)) {
      // With no degree nothing has been added yet, so of_the yields just the participle's name;
      // with one it yields "comparative of the past passive participle".
      w.add(degree);
      return w.of_the(p);
    }
    case_number();
    return w.of_the(p);
  }
  if (!degree.empty()) {
    if (nominative_singular(t)) {
      w.add(degree);
      return w.add("degree");
    }
    case_number();
    return w.of_the(degree);
  }
  case_number();
}

void put_possessive(Words& w, const InflectionTag& t) {
  const std::string_view who = name_of(kPossessorNames, t.possessive);
  if (who.empty()) return;
  w.add("with");
  w.add(who);
  w.add("possessive suffix");
}

std::string inflection_text(const InflectionTag& t) {
  std::string out;
  Words w(out);
  put_inflection(w, t);
  return out;
}

std::string possessive_text(const InflectionTag& t) {
  std::string out;
  Words w(out);
  put_possessive(w, t);
  return out;
}

// How common a kind of form is, lower first (see tag_before).
int kind_rank(const InflectionTag& t) {
  if (t.mood != Mood::None) {
    // Tested before the mood, so a connegative of any mood ranks after all other finite forms.
    if (t.connegative) return 5;
    switch (t.mood) {
      case Mood::Indicative: return t.tense == Tense::Past ? 1 : 0;
      case Mood::Conditional: return 2;
      case Mood::Imperative: return 3;
      default: return 4;
    }
  }
  if (t.infinitive != Infinitive::None) return 6;
  if (t.participle != Participle::None) return 7;
  // Starts at 10 to stay above the ranks returned earlier: nominative singular is 10 + 1 * 2 = 12,
  // nominative plural 13, genitive singular 14.
  return 10 + static_cast<int>(t.grammatical_case) * 2 + (t.number == Number::Plural ? 1 : 0);
}

}  // namespace

uint32_t pack_tag(const InflectionTag& t) {
  return put(kCase, t.grammatical_case) | put(kNumber, t.number) | put(kPerson, t.person) |
         put(kVoice, t.voice) | put(kMood, t.mood) | put(kTense, t.tense) |
         put(kInfinitive, t.infinitive) | put(kParticiple, t.participle) |
         put(kComparison, t.comparison) | put(kPossessive, t.possessive) |
         put(kConnegative, t.connegative ? 1 : 0);
}

bool unpack_tag(uint32_t code, InflectionTag& out) {
  if (code >> kUsedBits) return false;
  unsigned v[11];
  const Field* fields[] = {&kCase,       &kNumber,     &kPerson,     &kVoice,
                           &kMood,       &kTense,      &kInfinitive, &kParticiple,
                           &kComparison, &kPossessive, &kConnegative};
  // Every field is checked before the first assignment, so `out` is untouched when a code is
  // refused. The order of `fields` fixes which v[i] each assignment below must read.
  for (size_t i = 0; i < 11; ++i)
    if (!get(code, *fields[i], v[i])) return false;
  out.grammatical_case = static_cast<Case>(v[0]);
  out.number = static_cast<Number>(v[1]);
  out.person = static_cast<Person>(v[2]);
  out.voice = static_cast<Voice>(v[3]);
  out.mood = static_cast<Mood>(v[4]);
  out.tense = static_cast<Tense>(v[5]);
  out.infinitive = static_cast<Infinitive>(v[6]);
  out.participle = static_cast<Participle>(v[7]);
  out.comparison = static_cast<Comparison>(v[8]);
  out.possessive = static_cast<Possessive>(v[9]);
  out.connegative = v[10] != 0;
  return true;
}

void append_tag_text(std::string& out, const InflectionTag& tag) {
  Words w(out);
  put_inflection(w, tag);
  put_possessive(w, tag);
}

std::string tag_text(const InflectionTag& tag) {
  std::string out;
  append_tag_text(out, tag);
  return out;
}

std::string form_of_text(const InflectionTag& tag, std::string_view base) {
  std::string out;
  Words w(out);
  put_inflection(w, tag);
  // Without inflection text the phrase starts with the base itself, so there is no "of".
  if (!w.empty()) w.add("of");
  w.add(base);
  put_possessive(w, tag);
  return out;
}

std::string tags_text(std::span<const InflectionTag> tags) {
  std::string out;
  for (const InflectionTag& t : tags) append_tag_name(out, t);
  return out;
}

void append_tag_name(std::string& out, const InflectionTag& tag) {
  const size_t before = out.size();
  if (before > 0) out += ", ";
  // Measured after the separator, so that an empty tag text can be noticed and the separator taken
  // back.
  const size_t at = out.size();
  append_tag_text(out, tag);
  if (out.size() == at) out.resize(before);  // the empty tag names nothing
}

std::string forms_of_text(std::span<const InflectionTag> tags, std::string_view base) {
  std::string out;
  // The groups in the order of their first tag.
  bool done[static_cast<size_t>(Possessive::Third) + 1] = {};
  for (const InflectionTag& first : tags) {
    const auto p = static_cast<size_t>(first.possessive);
    // Each possessive value is written once, when its first tag is met; a value past the enum's
    // end is skipped, as it would index outside `done`.
    if (p >= std::size(done) || done[p]) continue;
    done[p] = true;
    std::string names;
    // Gathers the whole group, wherever its tags stand. For "talo", the tags genitive singular,
    // nominative singular with a first-person singular suffix, and accusative singular give
    // "genitive singular, accusative singular of talo; nominative singular of talo with
    // first-person singular possessive suffix".
    for (const InflectionTag& t : tags) {
      if (t.possessive != first.possessive) continue;
      const std::string text = inflection_text(t);
      if (text.empty()) continue;
      if (!names.empty()) names += ", ";
      names += text;
    }
    if (!out.empty()) out += "; ";
    if (!names.empty()) out += names + " of ";
    out += base;
    const std::string suffix = possessive_text(first);
    if (!suffix.empty()) out += " " + suffix;
  }
  // With no tags the loop adds nothing, and the base stands alone.
  if (out.empty()) out = std::string(base);
  return out;
}

bool tag_before(const InflectionTag& a, const InflectionTag& b) {
  auto key = [](const InflectionTag& t) {
    // The kind decides before the suffix: a nominative singular with a possessive suffix (rank 12)
    // sorts before a plain genitive singular (rank 14). The packed code settles what is left, so
    // distinct valid tags do not tie.
    return std::tuple(kind_rank(t), static_cast<int>(t.possessive), pack_tag(t));
  };
  return key(a) < key(b);
}

}  // namespace kvm
