/*
 * Makes an artificial lexicon of Finnish-looking words and writes it as a data directory.
 * make_headwords() draws the words and sorts them, so a headword's id is its place in byte order;
 * append_record() gives each its glosses, and form_targets() shares out the number of inflected
 * forms. generate() then makes the forms in buckets of headwords with the same first two bytes, a
 * prefix that the stem and ending rules keep, so that sorting bucket by bucket gives one sorted
 * list. The random choices come from the seed through mix().
 */
#include "tools/lexgen/lexgen.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tools/fst/fst_writer.h"
#include "tools/lexdata/english_writer.h"
#include "tools/lexdata/gloss_writer.h"
#include "tools/lexdata/lexicon_writer.h"
#include "tools/lexdata/multi_writer.h"

namespace kvm::lexgen {
namespace {

// splitmix64: the same numbers on every platform.
uint64_t mix(uint64_t x) {
  // Unsigned arithmetic wraps at 64 bits by definition. Each step can be undone, so different
  // inputs never give the same output.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A counter put through mix(): the step is odd, so the counter takes every 64-bit value before it
// repeats.
struct Rng {
  uint64_t s;
  uint64_t next() { return mix(s += 0x632BE59BD9B4E019ull); }
  // A count of 0 gives 0 without using up a number, so pick() must not be given an empty span.
  size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }
  bool per_mille(unsigned p) { return below(1000) < p; }
  template <class T>
  const T& pick(std::span<const T> v) { return v[below(v.size())]; }
};

enum class Kind : uint8_t { Noun, Verb, Adj, Adv, Phrase, Name, FormOf, Suffix };

struct Headword {
  std::string text;
  Kind kind = Kind::Noun;
  bool front = false;        // vowel harmony of the endings
  std::string form_of;       // FormOf: the base headword
  std::string form_of_case;  // FormOf: "inessive singular" and the like
  double weight = 0;         // share of the forms
  uint32_t id = 0;
};

using Strs = std::span<const std::string_view>;

// Entries are drawn with equal chance, so repeating one makes it likelier: "k" comes up 2 times in
// 19. The empty entries give words that begin with a vowel.
constexpr std::string_view kInitial[] = {"k", "k", "t", "t", "p", "s", "s", "h", "l", "m",
                                         "n", "r", "v", "j", "",  "",  "kr", "pr", "st"};
constexpr std::string_view kMedial[] = {"k",  "t",  "p",  "s",  "h",  "l",  "m",  "n",
                                        "r",  "v",  "j",  "kk", "tt", "pp", "ll", "mm",
                                        "nn", "ss", "nt", "nk", "mp", "lt", "rt", "st",
                                        "ht", "lk", "rk", "ls", "rj", "hd"};
constexpr std::string_view kBackVowels[] = {"a", "a", "o", "u", "e", "i", "aa", "oo", "uu", "ai",
                                            "oi", "ui", "au", "ou", "uo", "ie", "ei"};
constexpr std::string_view kFrontVowels[] = {"ä", "ä", "ö", "y", "e", "i", "ää", "yy", "ii", "äi",
                                             "öi", "yi", "äy", "öy", "yö", "ie", "ei"};
// syllables() relies on the order: the five empty entries first, then the six consonants, which it
// picks alone by their positions 5 to 10.
constexpr std::string_view kCodas[] = {"", "", "", "", "", "n", "l", "r", "s", "t", "h"};

constexpr std::string_view kEnglish[] = {
    "house", "building", "small", "large", "water", "forest", "to", "make", "go", "be",
    "a", "the", "of", "with", "part", "kind", "old", "new", "place", "person", "thing",
    "time", "way", "work", "road", "river", "someone", "something", "which", "that", "used",
    "for", "as", "in", "on", "by", "from", "at", "into", "out", "up", "down", "over",
    "under", "between", "cold", "warm", "dark", "light", "heavy", "quick", "slow", "long",
    "short", "high", "low", "deep", "wide", "narrow", "open", "closed", "full", "empty",
    "animal", "bird", "fish", "tree", "stone", "field", "lake", "sea", "island", "snow",
    "ice", "wind", "rain", "sun", "moon", "star", "fire", "smoke", "bread", "milk", "salt",
    "sugar", "meat", "berry", "mushroom", "boat", "ship", "car", "train", "station", "school",
    "church", "shop", "market", "money", "price", "tax", "law", "court", "king", "queen",
    "child", "mother", "father", "sister", "brother", "friend", "neighbour", "guest", "host",
    "teacher", "doctor", "farmer", "hunter", "soldier", "worker", "writer", "singer",
    "song", "word", "book", "letter", "page", "story", "news", "name", "number", "colour",
    "shape", "size", "edge", "side", "corner", "middle", "end", "beginning", "reason",
    "result", "cause", "effect", "idea", "thought", "feeling", "fear", "joy", "anger",
    "love", "hope", "dream", "sleep", "rest", "speak", "say", "tell", "ask", "answer",
    "write", "read", "sing", "play", "run", "walk", "swim", "fly", "sit", "stand", "lie",
    "eat", "drink", "cook", "wash", "clean", "build", "break", "cut", "burn", "grow",
    "fall", "rise", "turn", "bring", "carry", "hold", "give", "take", "buy", "sell",
    "pay", "lose", "find", "seek", "see", "hear", "feel", "know", "think", "believe",
    "remember", "forget", "learn", "teach", "help", "wait", "stay", "leave", "arrive",
    "return", "begin", "finish", "try", "want", "need", "must", "can", "quietly",
    "loudly", "often", "seldom", "always", "never", "again", "together", "alone",
    "especially", "usually", "mainly", "rather", "very", "somewhat", "certain", "any",
    "each", "every", "other", "another", "same", "different", "similar", "real", "false",
    "true", "good", "bad", "poor", "rich", "young", "strong", "weak", "tired", "happy",
    "sad", "angry", "afraid", "proud", "ashamed", "wet", "dry", "soft", "hard", "sharp",
    "blunt", "clear", "unclear", "common", "rare", "public", "private", "official"};
constexpr std::string_view kTags[] = {"(colloquial)", "(dialectal)", "(archaic)",
                                      "(figuratively)", "(informal)", "(rare)",
                                      "(transitive)", "(intransitive)", "(chiefly in the plural)"};
constexpr std::string_view kRefs[] = {"synonym of", "variant of", "short for", "see",
                                      "compare", "alternative form of", "diminutive of",
                                      "the act of"};
// Runs parallel to kCaseEndings: make_headwords() uses one index for both, so an entry added to
// one needs its partner in the other.
constexpr std::string_view kCases[] = {
    "genitive singular", "partitive singular", "inessive singular", "elative singular",
    "illative singular", "adessive singular", "ablative singular", "allative singular",
    "essive singular", "translative singular", "nominative plural", "partitive plural",
    "inessive plural", "genitive plural"};
// Endings of the form-of headwords, in the order of kCases (markers as in
// the paradigms below).
constexpr std::string_view kCaseEndings[] = {"<n",  "A",   "<ssA", "<stA", "~",   "<llA", "<ltA",
                                             "<lle", "nA", "<ksi", "<t",   "+jA", "+ssA", "+jen"};
// Gloss records store positions in this table, and append_record() has the positions for its kinds
// written out (verb 1, phrase 6, suffix 10), so new entries belong at the end.
constexpr std::string_view kPos[] = {"noun", "verb", "adj", "name", "adv", "pron", "phrase",
                                     "num", "intj", "proverb", "suffix", "postp", "prefix",
                                     "conj"};

// The endings of the nominal and verbal paradigms. Letters A, O and U take
// the headword's vowel harmony; a leading '<' uses the weak (gradated)
// stem, a leading '+' the plural stem, '~' the illative (last vowel + n).
constexpr std::string_view kNominalCases[] = {
    "",      "<n",    "A",     "<ssA",  "<stA",  "~",     "<llA",  "<ltA",  "<lle",
    "nA",    "<ksi",  "<ttA",  "<t",    "+ssA",  "+stA",  "+hin",  "+llA",  "+ltA",
    "+lle",  "+nA",   "+ksi",  "+ttA",  "+jA",   "+jen",  "+ne"};
constexpr std::string_view kPossessives[] = {"ni", "si", "mme", "nne", "nsA"};
constexpr std::string_view kClitics[] = {"kin", "kAAn", "kO", "hAn", "pA"};
// "=" is the third person singular, made by apply_ending(). "vAt" stands here twice; the second
// gives a form that exists already, which generate() does not count again.
constexpr std::string_view kVerbEndings[] = {
    "",       "<n",     "<t",     "=",      "<mme",   "<tte",   "vAt",    "<i",
    "<in",    "<it",    "i",      "<imme",  "<itte",  "ivAt",   "isin",   "isit",
    "isi",    "isimme", "isitte", "isivAt", "kAA",    "kOOn",   "kAAmme", "<tAAn",
    "<ttiin", "<ttAisiin", "<ttU", "<ttAvA", "mAAn",  "mAssA",  "mAstA",  "mAllA",
    "mAttA",  "en",     "essA",   "minen",  "mistA",  "vA",     "vAn",    "vAA",
    "vAssA",  "vAt",    "vien",   "nUt",    "neen",   "nuttA",  "neet",   "neitA",
    "mAtOn",  "mAttOmAn", "mAttOmiA", "<ttUA", "<ttUjA", "<ttUjen"};
constexpr std::string_view kComparison[] = {"mpi", "mmAn", "mpAA", "mmAssA", "in", "immAn",
                                            "intA", "immAssA"};

bool is_vowel_byte(std::string_view s, size_t i) {
  const char c = s[i];
  if (c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y') return true;
  // ä (C3 A4), ö (C3 B6): the second byte marks them.
  return (static_cast<uint8_t>(c) == 0xA4 || static_cast<uint8_t>(c) == 0xB6) && i > 0 &&
         static_cast<uint8_t>(s[i - 1]) == 0xC3;
}

// The last vowel of a text (as UTF-8), "a" when there is none.
std::string_view last_vowel(std::string_view s) {
  // Searching from the end meets the second byte of ä or ö first, so the view then starts one byte
  // earlier and takes in both. A vowel that is found is a view into s, which must outlive it.
  for (size_t i = s.size(); i-- > 0;) {
    if (!is_vowel_byte(s, i)) continue;
    if (static_cast<uint8_t>(s[i]) >= 0x80) return s.substr(i - 1, 2);
    return s.substr(i, 1);
  }
  return "a";
}

// Appends to `out`, so the caller puts the stem there first. "ssA" gives "ssä" for a front word
// and "ssa" otherwise.
void harmonise(std::string_view ending, bool front, std::string& out) {
  for (char c : ending) {
    switch (c) {
      case 'A': out += front ? "ä" : "a"; break;
      case 'O': out += front ? "ö" : "o"; break;
      case 'U': out += front ? "y" : "u"; break;
      default: out += c;
    }
  }
}

// Consonant gradation of the last consonant cluster before the final vowel,
// never touching the first two bytes, so that every form keeps them.
std::string weak_stem(std::string_view strong) {
  static constexpr std::pair<std::string_view, std::string_view> kGrades[] = {
      {"kk", "k"}, {"pp", "p"}, {"tt", "t"}, {"nk", "ng"}, {"mp", "mm"},
      {"nt", "nn"}, {"lt", "ll"}, {"rt", "rr"}, {"ht", "hd"}};
  if (strong.size() < 4) return std::string(strong);
  // In "katto" v moves back to 4, "tt" lies just before it, and the result is "kato". A word that
  // ends in a consonant, or whose v is below 4 as in "akka", stays as it is.
  size_t v = strong.size();
  while (v > 0 && is_vowel_byte(strong, v - 1)) --v;
  if (v == strong.size() || v < 4) return std::string(strong);
  for (auto [from, to] : kGrades) {
    if (v >= from.size() + 2 && strong.substr(v - from.size(), from.size()) == from) {
      std::string out(strong.substr(0, v - from.size()));
      out += to;
      out += strong.substr(v);
      return out;
    }
  }
  return std::string(strong);
}

// What a headword's forms are built from.
struct Stems {
  // `plural` is built on `weak` and ends in i; `illative` is a whole form, not a stem.
  std::string strong, weak, plural, illative;
  bool front = false;
  Kind kind = Kind::Noun;
  // Gives each headword its own pattern of missing and shared forms in generate().
  uint64_t salt = 0;
};

// The noun "sana" gets strong and weak "sana", plural "sanoi" and illative "sanaan".
Stems stems_of(const Headword& h, uint64_t seed) {
  Stems s;
  s.front = h.front;
  s.kind = h.kind;
  s.salt = mix(seed ^ (uint64_t{h.id} * 0x9E3779B97F4A7C15ull));
  std::string_view text = h.text;
  if (h.kind == Kind::Verb) {
    // The infinitive marker (a, ä, da, dä) goes; the endings follow the stem.
    const size_t marker = text.ends_with("da")   ? 2
                          : text.ends_with("dä") ? 3
                          : text.ends_with("ä")  ? 2
                                                 : 1;
    // The marker is cut only if more than two bytes remain, so the stem keeps the prefix that the
    // buckets go by: "puhua" becomes "puhu".
    s.strong = std::string(text.size() > marker + 2 ? text.substr(0, text.size() - marker) : text);
  } else {
    s.strong = std::string(text);
  }
  s.weak = weak_stem(s.strong);
  s.plural = s.weak;
  // A final a turns into o before the i, and a final e or i gives way to it. Words of three bytes
  // or fewer just gain an i, so their first bytes stay.
  if (s.plural.ends_with("a") && s.plural.size() > 3) {
    s.plural.back() = 'o';
    s.plural += 'i';
  } else if ((s.plural.ends_with("e") || s.plural.ends_with("i")) && s.plural.size() > 3) {
    s.plural.back() = 'i';
  } else {
    s.plural += 'i';
  }
  s.illative = s.strong;
  s.illative += last_vowel(s.strong);
  s.illative += 'n';
  return s;
}

// Applies one paradigm ending to the stems.
void apply_ending(const Stems& s, std::string_view ending, std::string& out) {
  out.clear();
  if (ending == "~") {
    out = s.illative;
    return;
  }
  if (ending == "=") {  // third person: the last vowel lengthened
    out = s.strong;
    out += last_vowel(s.strong);
    return;
  }
  // The marker picks the stem and is removed before harmonise() sees the ending: "<n" on "katto"
  // gives "katon", and "+jA" on "sana" gives "sanoja".
  if (!ending.empty() && ending[0] == '<') {
    out = s.weak;
    ending.remove_prefix(1);
  } else if (!ending.empty() && ending[0] == '+') {
    out = s.plural;
    ending.remove_prefix(1);
    // -jA, -jen after the plural i: the i turns into j.
    if (!ending.empty() && ending[0] == 'j' && out.ends_with("i")) out.pop_back();
  } else {
    out = s.strong;
  }
  harmonise(ending, s.front, out);
}

// The number of forms a headword's paradigm can give.
size_t paradigm_size(Kind kind) {
  // Every ending can stand with no clitic or one of five, and with no possessive or one of five,
  // which gives 25 * 6 * 6 = 900 forms for a noun. The count has to match what paradigm_form() can
  // decode, because generate() uses it as the limit for the index.
  const size_t cases = std::size(kNominalCases), poss = std::size(kPossessives),
               clit = std::size(kClitics);
  switch (kind) {
    case Kind::Noun:
    case Kind::Name:
    case Kind::Suffix:
    case Kind::Phrase:
      return cases * (1 + clit) * (1 + poss);
    case Kind::Adj:
      return (cases + std::size(kComparison)) * (1 + clit) * (1 + poss);
    case Kind::Verb:
      return std::size(kVerbEndings) * (1 + clit) * (1 + poss);
    case Kind::Adv:
      return 1 + clit;
    case Kind::FormOf:
      return 1 + clit;
  }
  return 1;
}

// Form i of a paradigm, in the order of how common such forms are: the bare
// endings first, then with a clitic, then with a possessive suffix, then
// both. Possessives replace a final n or t (talon + ni: taloni).
void paradigm_form(const Stems& s, const Headword& h, size_t i, std::string& out) {
  // These kinds do not inflect: form 0 is the word itself, forms 1 to 5 add a clitic.
  if (s.kind == Kind::Adv || s.kind == Kind::FormOf) {
    out = h.text;
    if (i > 0) harmonise(kClitics[i - 1], s.front, out);
    return;
  }
  std::span<const std::string_view> base;
  static const std::vector<std::string_view> kAdjective = [] {
    std::vector<std::string_view> v(std::begin(kNominalCases), std::end(kNominalCases));
    v.insert(v.end(), std::begin(kComparison), std::end(kComparison));
    return v;
  }();
  if (s.kind == Kind::Verb) {
    base = kVerbEndings;
  } else if (s.kind == Kind::Adj) {
    base = kAdjective;
  } else {
    base = kNominalCases;
  }
  // The index falls into four ranges. For a noun, where n is 25, 0 to 24 are bare, 25 to 149 have
  // a clitic, 150 to 274 a possessive and 275 to 899 both. i must be below paradigm_size(), which
  // is not checked here.
  const size_t n = base.size(), clit = std::size(kClitics), poss = std::size(kPossessives);
  size_t e = 0, c = 0, p = 0;  // c, p: 0 for none
  if (i < n) {
    e = i;
  } else if (i < n * (1 + clit)) {
    i -= n;
    e = i % n, c = 1 + i / n;
  } else if (i < n * (1 + clit + poss)) {
    i -= n * (1 + clit);
    e = i % n, p = 1 + i / n;
  } else {
    i -= n * (1 + clit + poss);
    e = i % n;
    // The possessive changes faster than the clitic: for a noun, 400 leaves 125, so the ending is
    // 0, p is 1 + 5 % 5 = 1 and c is 1 + 5 / 5 = 2.
    p = 1 + (i / n) % poss;
    c = 1 + (i / n) / poss;
  }
  apply_ending(s, base[e], out);
  // Possessive before clitic, as in "talonikin". The length test stops a very short form from
  // losing a letter of its prefix.
  if (p > 0) {
    if (out.size() > 3 && (out.back() == 'n' || out.back() == 't')) out.pop_back();
    harmonise(kPossessives[p - 1], s.front, out);
  }
  if (c > 0) harmonise(kClitics[c - 1], s.front, out);
}

// ---- headwords --------------------------------------------------------------

std::string syllables(Rng& r, bool front, size_t count, bool end_in_vowel) {
  const std::span<const std::string_view> vowels =
      front ? std::span<const std::string_view>(kFrontVowels)
            : std::span<const std::string_view>(kBackVowels);
  std::string w;
  for (size_t i = 0; i < count; ++i) {
    w += i == 0 ? r.pick<std::string_view>(kInitial) : r.pick<std::string_view>(kMedial);
    w += r.pick(vowels);
    const bool last = i + 1 == count;
    if (!last && r.per_mille(250)) w += r.pick<std::string_view>(kCodas);
    // The range from 5 to 11 holds the non-empty codas only, so the word is sure to end in a
    // consonant.
    if (last && !end_in_vowel) w += r.pick<std::string_view>({kCodas + 5, kCodas + 11});
  }
  return w;
}

std::string capitalised(std::string w) {
  if (!w.empty() && w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 'a' + 'A');
  return w;
}

std::vector<Headword> make_headwords(const Options& o) {
  Rng r{o.seed * 0x2545F4914F6CDD1Dull + 17};
  std::vector<Headword> out;
  out.reserve(o.headwords);
  // Each spelling may occur once, because it becomes a key of the gloss index and its place in the
  // sorted list becomes the id.
  std::unordered_set<std::string> taken;
  taken.reserve(o.headwords * 2);
  // Compounds are of kind Noun too, so they land here and can be parts of later ones. The entries
  // are positions in `out` before sorting and mean nothing after it.
  std::vector<uint32_t> nouns;  // indices of plain nouns, for compounds and references
  auto add = [&](Headword h) {
    // Two bytes are the least, since generate() groups words by them. A refused word is not an
    // error: the loop below draws another.
    if (h.text.size() < 2 || !taken.insert(h.text).second) return false;
    if (h.kind == Kind::Noun) nouns.push_back(static_cast<uint32_t>(out.size()));
    out.push_back(std::move(h));
    return true;
  };
  while (out.size() < o.headwords) {
    Headword h;
    h.front = r.per_mille(380);
    // Once there are enough nouns, the draws split into 43% nouns, 17% compounds, 16% verbs, 10%
    // adjectives, 2.5% adverbs, 2.5% phrases, 2% names, 6.8% form-of words and 0.2% suffixes.
    const size_t roll = r.below(1000);
    // Nothing but nouns until there are 64, so the kinds that build on a noun have a stock to draw
    // from.
    if (roll < 430 || nouns.size() < 64) {
      h.kind = Kind::Noun;
      // 2 to 4 syllables: below(3) / 2 is 0, 0 or 1, and below(2) adds 0 or 1. About 88% end in a
      // vowel.
      h.text = syllables(r, h.front, 2 + r.below(3) / 2 + r.below(2), !r.per_mille(120));
      // Weights count only relative to each other; form_targets() scales them to the wanted number
      // of forms.
      h.weight = 110;
    } else if (roll < 600) {  // a compound of two nouns: long shared stems
      const Headword& a = out[nouns[r.below(nouns.size())]];
      const Headword& b = out[nouns[r.below(nouns.size())]];
      h.kind = Kind::Noun;
      h.front = b.front;
      h.text = a.text + b.text;
      h.weight = 90;
    } else if (roll < 760) {
      h.kind = Kind::Verb;
      // The stem ends in a vowel, so stems_of() can tell a marker "da" from a lone "a" and takes
      // off just what is added here.
      std::string stem = syllables(r, h.front, 2 + r.below(2), true);
      h.text = stem + (r.per_mille(200) ? (h.front ? "dä" : "da") : (h.front ? "ä" : "a"));
      h.weight = 230;
    } else if (roll < 860) {
      h.kind = Kind::Adj;
      static constexpr std::string_view kBack[] = {"inen", "kas", "va", "ton", "ea", "llinen"};
      static constexpr std::string_view kFront[] = {"inen", "käs", "vä", "tön", "eä", "llinen"};
      h.text = syllables(r, h.front, 2 + r.below(2), true) +
               std::string(h.front ? r.pick<std::string_view>(kFront) : r.pick<std::string_view>(kBack));
      h.weight = 130;
    } else if (roll < 885) {
      h.kind = Kind::Adv;
      h.text = syllables(r, h.front, 2 + r.below(2), r.per_mille(500));
      h.weight = 4;
    } else if (roll < 910) {  // a phrase: a genitive before a noun
      const Headword& a = out[nouns[r.below(nouns.size())]];
      const Headword& b = out[nouns[r.below(nouns.size())]];
      h.kind = Kind::Phrase;
      h.front = b.front;
      h.text = a.text + "n " + b.text;
      if (r.per_mille(300)) h.text += " " + std::string(r.pick<std::string_view>(kEnglish));
      h.weight = 6;
    } else if (roll < 930) {
      h.kind = Kind::Name;
      h.text = capitalised(syllables(r, h.front, 2 + r.below(3), true));
      h.weight = 40;
    } else if (roll < 998) {  // the headword of one inflected form
      const Headword& a = out[nouns[r.below(nouns.size())]];
      const size_t c = r.below(std::size(kCases));
      h.kind = Kind::FormOf;
      h.front = a.front;
      // Ids do not exist yet, but they enter only the salt, which apply_ending() does not read.
      Stems s = stems_of(a, o.seed);
      std::string form;
      apply_ending(s, kCaseEndings[c], form);
      h.text = form;
      h.form_of = a.text;
      h.form_of_case = kCases[c];
      h.weight = 1;
    } else {
      h.kind = Kind::Suffix;
      h.text = "-" + syllables(r, h.front, 1 + r.below(2), true);
      h.weight = 20;
    }
    add(std::move(h));
  }
  // std::string compares as unsigned bytes, so words with the same first two bytes end up side by
  // side, and ids rise with the order of the texts.
  std::sort(out.begin(), out.end(),
            [](const Headword& a, const Headword& b) { return a.text < b.text; });
  for (size_t i = 0; i < out.size(); ++i) out[i].id = static_cast<uint32_t>(i);
  return out;
}

// ---- glosses ----------------------------------------------------------------

std::string english(Rng& r, size_t words) {
  std::string g;
  for (size_t i = 0; i < words; ++i) {
    if (i) g += ' ';
    g += r.pick<std::string_view>(kEnglish);
  }
  return g;
}

std::string gloss_text(Rng& r, const std::vector<Headword>& hw) {
  // Drawn for every gloss, even one that does not use it; drawing it only when needed would change
  // the later numbers from r.
  const Headword& other = hw[r.below(hw.size())];
  switch (r.below(20)) {
    case 0:
    case 1:
      return std::string(r.pick<std::string_view>(kRefs)) + " " + other.text;
    case 2:
      return english(r, 2 + r.below(4)) + " (" + other.text + ")";
    case 3: {  // a form of another headword inside running text
      Stems s = stems_of(other, 0);
      std::string form;
      apply_ending(s, r.pick<std::string_view>(kNominalCases), form);
      return english(r, 1 + r.below(3)) + " " + form + " " + english(r, r.below(3));
    }
    case 4:
      return std::string(r.pick<std::string_view>(kTags)) + " " + english(r, 2 + r.below(8));
    case 5:
      return english(r, 3 + r.below(6)) + "; " + english(r, 2 + r.below(5));
    case 6:
      return english(r, 8 + r.below(18));
    default:
      return english(r, 1 + r.below(6));
  }
}

Status append_record(std::vector<uint8_t>& records, const Headword& h,
                     const std::vector<Headword>& hw, uint64_t seed,
                     lexdata::EnglishIndexBuilder& english) {
  // Each headword has its own generator, so its record does not depend on how many numbers earlier
  // ones used.
  Rng r{mix(seed * 31 + h.id)};
  const size_t roll = r.below(100);
  // Out of 100 rolls, 72 give one group, 18 two, 6 three, 3 four and 1 five; a form-of headword
  // gets one regardless.
  const size_t groups = h.kind == Kind::FormOf ? 1
                        : roll < 72            ? 1
                        : roll < 90            ? 2
                        : roll < 96            ? 3
                        : roll < 99            ? 4
                                               : 5;
  records.push_back(static_cast<uint8_t>(groups));
  std::vector<std::string> texts;
  std::vector<std::string_view> views;
  for (size_t g = 0; g < groups; ++g) {
    texts.clear();
    uint8_t pos = 0;
    if (g == 0) {
      switch (h.kind) {
        case Kind::Noun: case Kind::FormOf: pos = 0; break;
        case Kind::Verb: pos = 1; break;
        case Kind::Adj: pos = 2; break;
        case Kind::Name: pos = 3; break;
        case Kind::Adv: pos = 4; break;
        case Kind::Phrase: pos = 6; break;
        case Kind::Suffix: pos = 10; break;
      }
    } else {
      pos = static_cast<uint8_t>(r.below(std::size(kPos)));
    }
    if (h.kind == Kind::FormOf) {
      texts.push_back(h.form_of_case + " of " + h.form_of);
    } else {
      // 55% have one gloss. Of the rest, four in five get 2 or 3 and the others 2 to 7.
      const size_t n = r.per_mille(550) ? 1 : 2 + r.below(r.per_mille(800) ? 2 : 6);
      for (size_t i = 0; i < n; ++i) texts.push_back(gloss_text(r, hw));
    }
    // Made only when `texts` is complete, since growing it may move the strings.
    views.assign(texts.begin(), texts.end());
    if (auto st = lexdata::append_group(records, pos, views); !st) return st;
    for (std::string_view t : views) english.add_gloss(h.id, t, pos == 1);
  }
  return Ok{};
}

// ---- forms ------------------------------------------------------------------

struct FormBases {
  uint32_t first = 0;
  std::vector<uint32_t> more;  // further bases, rare
};

// How many forms each headword gets: its weight, times a spread of 0.25 to
// 2.5, scaled to the total, within what its paradigm can give.
std::vector<uint32_t> form_targets(const std::vector<Headword>& hw, const Options& o) {
  std::vector<double> w(hw.size());
  for (size_t i = 0; i < hw.size(); ++i) {
    const double spread = 0.25 + static_cast<double>(mix(o.seed + i * 7) % 2250) / 1000.0;
    w[i] = hw[i].weight * spread;
  }
  std::vector<uint32_t> n(hw.size(), 0);
  // Counts down the forms still to be shared out, so the targets never add up to more than
  // o.forms.
  uint64_t left = o.forms;
  // A few rounds: the share of a headword whose paradigm is full goes to
  // the others.
  for (int round = 0; round < 8 && left > 0; ++round) {
    double sum = 0;
    for (size_t i = 0; i < hw.size(); ++i)
      if (n[i] < paradigm_size(hw[i].kind)) sum += w[i];
    if (sum == 0) break;
    const uint64_t before = left;
    // Keeps the fractions that casting cuts off: shares of 0.4, 0.4 and 0.4 give 0, 0 and 1 forms.
    // What a full paradigm cannot take stays here as well and goes to the next headwords.
    double carry = 0;
    for (size_t i = 0; i < hw.size() && left > 0; ++i) {
      const size_t cap = paradigm_size(hw[i].kind);
      if (n[i] >= cap) continue;
      carry += w[i] * static_cast<double>(before) / sum;
      const uint64_t give = std::min<uint64_t>({static_cast<uint64_t>(carry), cap - n[i], left});
      carry -= static_cast<double>(give);
      n[i] += static_cast<uint32_t>(give);
      left -= give;
    }
  }
  // What rounding left over, one form at a time.
  for (size_t i = 0; left > 0 && i < hw.size(); ++i) {
    if (n[i] >= paradigm_size(hw[i].kind)) continue;
    ++n[i];
    --left;
  }
  return n;
}

}  // namespace

Result<Summary> generate(const Options& o, const std::filesystem::path& dir) {
  if (o.headwords < 64) return Error("at least 64 headwords");
  const std::vector<Headword> hw = make_headwords(o);
  Summary sum;
  sum.headwords = hw.size();

  // glosses.fst and glosses.bin: one record per headword, in id order.
  std::vector<uint8_t> records;
  tools::FstWriter gloss_index;
  lexdata::EnglishIndexBuilder english;
  std::vector<std::string> pos_names(std::begin(kPos), std::end(kPos));
  for (const Headword& h : hw) {
    // The size before the record is added is the offset where it starts, so the two calls must
    // stay in this order.
    if (auto st = gloss_index.insert(h.text, records.size()); !st) return st.error();
    if (auto st = append_record(records, h, hw, o.seed, english); !st) return st.error();
  }
  // english.bin: the heads and content words of the glosses, to their
  // headwords (numbered by id already).
  std::vector<uint32_t> id_of(hw.size());
  std::vector<std::string_view> text_of_id(hw.size());
  for (size_t i = 0; i < hw.size(); ++i) {
    id_of[i] = static_cast<uint32_t>(i);
    text_of_id[i] = hw[i].text;
  }
  auto english_bin = english.build(id_of, text_of_id,
                                   [&](uint32_t id) { return "\"" + hw.at(id).text + "\""; });
  if (!english_bin) return english_bin.error();
  english = {};
  sum.record_bytes = records.size();
  auto gloss_fst = gloss_index.finish();
  if (!gloss_fst) return gloss_fst.error();
  auto gloss_bin = lexdata::write_glosses_bin(pos_names, records, {o.zstd_level, true});
  if (!gloss_bin) return gloss_bin.error();
  records = {};

  // inflections.fst and inflections-multi.bin, bucket by bucket.
  const std::vector<uint32_t> targets = form_targets(hw, o);
  tools::FstWriter form_index;
  lexdata::MultiTable multi;
  uint64_t carry = 0;
  std::string form;
  std::unordered_map<std::string, FormBases> bucket;
  // Views and pointers into `bucket`, whose entries keep their addresses when it grows; they are
  // good only until it is cleared.
  std::vector<std::pair<std::string_view, const FormBases*>> sorted;
  std::vector<uint32_t> ids;
  for (size_t first = 0; first < hw.size();) {
    // Every form keeps its headword's first two bytes, so no later bucket can make a form that
    // belongs in this one.
    const std::string_view key = std::string_view(hw[first].text).substr(0, 2);
    size_t last = first;
    while (last < hw.size() && std::string_view(hw[last].text).substr(0, 2) == key) ++last;

    bucket.clear();
    uint64_t wanted = carry;
    for (size_t i = first; i < last; ++i) wanted += targets[i];
    std::vector<Stems> stems;
    // For each headword, the first paradigm index not tried yet; it carries on from the first pass
    // into the round-robin.
    std::vector<size_t> next(last - first, 0);
    stems.reserve(last - first);
    for (size_t i = first; i < last; ++i) stems.push_back(stems_of(hw[i], o.seed));
    // Adds form `k` of headword i; true when the form is new.
    auto add_form = [&](size_t i, size_t k) {
      const Stems& s = stems[i - first];
      // Form 0 always goes on to the bucket; each later one is skipped below with a chance of 4%,
      // fixed by the salt.
      paradigm_form(s, hw[i], k, form);
      // Real paradigms have gaps: a few forms of most words are missing.
      if (k > 0 && mix(s.salt + k) % 1000 < 40) return false;
      auto [it, inserted] = bucket.try_emplace(form);
      const auto id = static_cast<uint32_t>(i);
      if (inserted) {
        it->second.first = id;
        // Homographs: now and then a form belongs to a second word nearby.
        if (last - first > 1 && mix(s.salt ^ (k * 0x51ED27u)) % 1000 < 2) {
          // Drawn from the same bucket, whether or not that word's own paradigm has the form;
          // about 2 new forms in 1000 come here.
          const auto other = static_cast<uint32_t>(first + mix(s.salt + k * 3) % (last - first));
          if (other != id) it->second.more.push_back(other);
        }
        return true;
      }
      // The form was there already: another headword becomes one more base, the same one changes
      // nothing. Either way false is returned, so the caller goes on to the next index to reach
      // its target.
      if (it->second.first != id &&
          std::find(it->second.more.begin(), it->second.more.end(), id) == it->second.more.end())
        it->second.more.push_back(id);
      return false;
    };
    for (size_t i = first; i < last; ++i) {
      const size_t cap = paradigm_size(hw[i].kind);
      // `made` counts new forms while the index moves on at every try, so the loop ends at the cap
      // even if the target is not met.
      for (uint32_t made = 0; made < targets[i] && next[i - first] < cap;)
        if (add_form(i, next[i - first]++)) ++made;
    }
    // Collisions and gaps left the bucket short: more forms, round-robin.
    for (bool any = true; bucket.size() < wanted && any;) {
      // Stays false once every paradigm in the bucket is used up, which ends the loop although
      // forms are still wanted.
      any = false;
      for (size_t i = first; i < last && bucket.size() < wanted; ++i) {
        if (next[i - first] >= paradigm_size(hw[i].kind)) continue;
        any = true;
        add_form(i, next[i - first]++);
      }
    }
    // What the last bucket leaves short goes nowhere, so sum.forms can stay below o.forms.
    carry = wanted > bucket.size() ? wanted - bucket.size() : 0;

    sorted.clear();
    sorted.reserve(bucket.size());
    for (const auto& [text, bases] : bucket) sorted.emplace_back(text, &bases);
    // Buckets come in ascending order of their prefix, so sorting each one puts all keys into the
    // index in ascending order.
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [text, bases] : sorted) {
      uint64_t value = bases->first;
      if (!bases->more.empty()) {
        ids.assign(1, bases->first);
        ids.insert(ids.end(), bases->more.begin(), bases->more.end());
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        auto index = lexdata::add_multi_entry(multi, ids);
        if (!index) return index.error();
        // The top bit tells a table index from a headword id, so ids have to stay below
        // 0x80000000.
        value = 0x80000000u | *index;
        ++sum.multi_forms;
      }
      if (auto st = form_index.insert(text, value); !st) return st.error();
      ++sum.forms;
    }
    first = last;
  }
  auto forms_fst = form_index.finish();
  if (!forms_fst) return forms_fst.error();

  DataFileBytes files;
  files.glosses_fst = std::move(*gloss_fst);
  files.glosses_bin = std::move(*gloss_bin);
  files.inflections_fst = std::move(*forms_fst);
  files.inflections_multi_bin = lexdata::multi_file(multi);
  files.english_bin = std::move(*english_bin);
  // Comes last, so an error in any step above returns before the directory is written.
  if (auto st = write_data_dir(files, dir); !st) return st.error();
  return sum;
}

}  // namespace kvm::lexgen
