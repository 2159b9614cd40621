// The tags file: written by TagsWriter, read in place by TagStore, and
// refused, or looked up without a read out of bounds, when damaged.
#include "format/tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "format/file_formats.h"
#include "tests/support/support.h"
#include "tools/lexdata/tags_writer.h"

namespace kvm {
namespace {

using file_format::kTagsHeaderSize;
using file_format::kTagsSlotSize;

InflectionTag nominal(Case c, Number n, Possessive p = Possessive::None) {
  InflectionTag t;
  t.grammatical_case = c;
  t.number = n;
  t.possessive = p;
  return t;
}

InflectionTag finite(Mood m, Tense tense, Person p, Number n) {
  InflectionTag t;
  t.mood = m;
  t.tense = tense;
  t.voice = Voice::Active;
  t.person = p;
  t.number = n;
  return t;
}

using Tags = std::vector<InflectionTag>;

// One pair of form and headword with its tags. The base is an index into kHeads, and the tags
// stand in the order in which the store returns them.
struct Triple {
  std::string form;
  uint32_t base;
  Tags tags;
};

// Headwords by id, in byte order as in glosses.fst.
const std::vector<std::string> kHeads = {"ja", "käsi", "olla", "talo", "valo", "vesi", "ä"};
// Each value is the index of its word in kHeads, so the two lists must change together.
enum : uint32_t { kJa, kKasi, kOlla, kTalo, kValo, kVesi, kAe };

const InflectionTag kNomSg = nominal(Case::Nominative, Number::Singular);
const InflectionTag kGenSg = nominal(Case::Genitive, Number::Singular);
const InflectionTag kAccSg = nominal(Case::Accusative, Number::Singular);
const InflectionTag kInePl = nominal(Case::Inessive, Number::Plural);
const InflectionTag kIneSg = nominal(Case::Inessive, Number::Singular);

// The test data most cases share. Every headword has at least one form, no pair of form and base
// occurs twice, and "ole" and "talon" have two tags each. Tests count on these facts when they
// compare the statistics with the sizes of the lists.
std::vector<Triple> lexicon_triples() {
  const InflectionTag ole_imp = finite(Mood::Imperative, Tense::None, Person::Second, Number::Singular);
  // Built field by field because the helpers above cover only nominal and finite tags. It follows
  // the imperative in the list for "ole", as tag_before puts finite forms ahead of connegatives.
  InflectionTag ole_neg;
  ole_neg.mood = Mood::Indicative;
  ole_neg.tense = Tense::Present;
  ole_neg.voice = Voice::Active;
  ole_neg.connegative = true;
  return {
      {"ja", kJa, {InflectionTag{}}},
      {"käsi", kKasi, {kNomSg}},
      {"kädessä", kKasi, {kIneSg}},
      {"kädessäni", kKasi, {nominal(Case::Inessive, Number::Singular, Possessive::FirstSingular)}},
      {"käsin", kKasi, {nominal(Case::Instructive, Number::Plural)}},
      {"olla", kOlla, {[] { InflectionTag t; t.infinitive = Infinitive::First; return t; }()}},
      {"on", kOlla, {finite(Mood::Indicative, Tense::Present, Person::Third, Number::Singular)}},
      {"ole", kOlla, {ole_imp, ole_neg}},
      {"olemme", kOlla, {finite(Mood::Indicative, Tense::Present, Person::First, Number::Plural)}},
      {"talo", kTalo, {kNomSg}},
      {"talon", kTalo, {kGenSg, kAccSg}},
      {"taloissa", kTalo, {kInePl}},
      {"talossa", kTalo, {kIneSg}},
      // valo inflects as talo does: the two share one paradigm.
      {"valo", kValo, {kNomSg}},
      {"valon", kValo, {kGenSg, kAccSg}},
      {"valoissa", kValo, {kInePl}},
      {"valossa", kValo, {kIneSg}},
      // vesi as käsi, but without the possessive: a paradigm of its own.
      {"vesi", kVesi, {kNomSg}},
      {"vedessä", kVesi, {kIneSg}},
      {"vesin", kVesi, {nominal(Case::Instructive, Number::Plural)}},
      // Multi-byte letters on both sides of the split.
      {"äitä", kAe, {nominal(Case::Partitive, Number::Singular)}},
  };
}

// Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. If
// building fails, the failure is recorded and the caller gets an empty file.
std::vector<uint8_t> build(const std::vector<Triple>& triples, lexdata::TagsFileStats* stats = nullptr) {
  lexdata::TagsWriter w(kHeads);
  for (const Triple& t : triples) {
    Status st = w.add(t.form, t.base, t.tags);
    EXPECT_TRUE(st) << t.form << ": " << (st ? "" : st.error().message);
  }
  auto file = w.build(stats);
  EXPECT_TRUE(file) << (file ? "" : file.error().message);
  return file ? *file : std::vector<uint8_t>{};
}

// The store views `file`, which must outlive it.
TagStore open(const std::vector<uint8_t>& file) {
  // On failure the test is marked failed and goes on with an empty store.
  auto store = open_tag_store(file);
  EXPECT_TRUE(store) << (store ? "" : store.error().message);
  return store ? *store : TagStore{};
}

TEST(TagStore, EveryPairHasItsTagsAndNothingElseHasAny) {
  const std::vector<Triple> triples = lexicon_triples();
  lexdata::TagsFileStats stats;
  const std::vector<uint8_t> file = build(triples, &stats);
  const TagStore store = open(file);
  EXPECT_EQ(store.headword_count(), kHeads.size());
  EXPECT_EQ(stats.pairs, triples.size());
  EXPECT_EQ(stats.headwords_with_forms, kHeads.size());
  EXPECT_EQ(stats.paradigms, kHeads.size() - 1);  // talo and valo share one

  for (const Triple& t : triples) {
    // The caller supplies the headword's text along with its id, since the file describes a form
    // by the bytes to strip from the headword and the suffix to add.
    auto tags = store.tags_of(t.form, t.base, kHeads[t.base]);
    ASSERT_TRUE(tags) << t.form;
    EXPECT_EQ(tags->to_vector(), t.tags) << t.form;
  }
  struct Absent {
    const char* form;
    uint32_t base;
  };
  // Near misses: a form cut short, one with a letter too many, the empty string, a different
  // possessive ending, and "vedessäni", which käsi's pattern would allow but vesi does not have.
  const Absent absent[] = {
      {"talossa", kKasi},  // a form of another headword
      {"valon", kTalo},    // the shared paradigm rebuilt on the wrong stem
      {"talo", kOlla},   {"tal", kTalo}, {"taloissaa", kTalo}, {"", kTalo},
      {"kädessäsi", kKasi}, {"vedessäni", kVesi},
  };
  for (const Absent& a : absent) EXPECT_FALSE(store.tags_of(a.form, a.base, kHeads[a.base])) << a.form;
  // An id past the last headword simply has no tags here, whereas forms_of reports it as an error.
  EXPECT_FALSE(store.tags_of("talo", 99, "talo"));
}

// Many forms of one headword at once, as the inflections list asks: the
// same tags as one by one, and none for what is no form of it.
TEST(TagStore, TagsOfManyFormsAgreeWithTagsOfEach) {
  const std::vector<Triple> triples = lexicon_triples();
  const std::vector<uint8_t> file = build(triples);
  const TagStore store = open(file);
  // Every headword is asked about the same list, so most of the forms belong to some other word.
  // The list is unsorted and has "talo" and "valon" twice, and each position must still get its
  // own answer.
  for (uint32_t id = 0; id < kHeads.size(); ++id) {
    std::vector<std::string_view> forms = {"", "talo", "valon", "tal", "taloissaa", "vedessäni",
                                           "kädessäsi", "äit", "ä"};
    // The views point into the strings of triples, which must stay alive and unchanged while forms
    // is in use.
    for (const Triple& t : triples) forms.push_back(t.form);
    // Sized before the call, with got[i] holding the answer for forms[i].
    std::vector<TagList> got(forms.size());
    ASSERT_TRUE(store.tags_of_forms(id, kHeads[id], forms, got));
    for (size_t i = 0; i < forms.size(); ++i) {
      const std::optional<TagList> one = store.tags_of(forms[i], id, kHeads[id]);
      // A form that is not the headword's leaves an empty list at its position and does not make
      // the call fail.
      EXPECT_EQ(got[i].to_vector(), one ? one->to_vector() : Tags{}) << forms[i] << " of " << kHeads[id];
    }
  }
}

TEST(TagStore, FormsOfAHeadwordAreExactlyItsPairs) {
  const std::vector<Triple> triples = lexicon_triples();
  const std::vector<uint8_t> file = build(triples);
  const TagStore store = open(file);
  // One object serves all the headwords, so each call to forms_of has to replace what the call
  // before left in it.
  HeadwordForms forms;
  for (uint32_t id = 0; id < kHeads.size(); ++id) {
    ASSERT_TRUE(store.forms_of(id, kHeads[id], forms));
    // Keyed by form, so the comparison does not depend on the order in which the store lists them.
    std::map<std::string, Tags> got, expected;
    for (size_t i = 0; i < forms.size(); ++i) got[std::string(forms.form(i))] = forms.forms[i].tags.to_vector();
    for (const Triple& t : triples)
      if (t.base == id) expected[t.form] = t.tags;
    EXPECT_EQ(got, expected) << kHeads[id];
    EXPECT_TRUE(store.has_forms(id));
  }
  // Ids run from 0 to 6, so the number of headwords, 7, is the first one out of range.
  auto err = store.forms_of(static_cast<uint32_t>(kHeads.size()), "x", forms);
  ASSERT_FALSE(err);
  EXPECT_EQ(err.error().message, "headword id 7 out of range");
}

TEST(TagStore, HeadwordsWithoutFormsHaveNone) {
  const std::vector<uint8_t> file = build({{"talon", kTalo, {kGenSg}}});
  const TagStore store = open(file);
  HeadwordForms forms;
  // Plants old content: forms_of must empty both the text and the list even when the headword has
  // no forms to put there.
  forms.text = "left over";
  forms.forms.push_back({});
  ASSERT_TRUE(store.forms_of(kKasi, "käsi", forms));
  EXPECT_EQ(forms.size(), 0u);
  EXPECT_TRUE(forms.text.empty());
  EXPECT_FALSE(store.has_forms(kKasi));
  EXPECT_TRUE(store.has_forms(kTalo));
  EXPECT_FALSE(store.tags_of("käsi", kKasi, "käsi"));

  // No pairs at all is a valid file too.
  const std::vector<uint8_t> empty = build({});
  // The headword table keeps an entry for every word even without pairs, so the count stays seven.
  const TagStore none = open(empty);
  EXPECT_EQ(none.headword_count(), kHeads.size());
  EXPECT_FALSE(none.has_forms(kTalo));
}

TEST(TagStore, SameTriplesInAnyOrderGiveTheSameBytes) {
  std::vector<Triple> triples = lexicon_triples();
  const std::vector<uint8_t> first = build(triples);
  // The seed is fixed, so that a failing order comes up again on the next run.
  std::mt19937 rng(7);
  for (int round = 0; round < 3; ++round) {
    std::shuffle(triples.begin(), triples.end(), rng);
    // Compares whole files, so the numbering of tags, sets, slots and paradigms may not depend on
    // the order of the calls to add.
    EXPECT_EQ(build(triples), first);
  }
}

TEST(TagStore, AFormAddedTwiceGetsBothTagsInOrder) {
  // Three calls for one pair are merged: accusative, genitive and accusative again become genitive
  // and accusative, with the repeat dropped and the rest sorted.
  const std::vector<uint8_t> file = build({{"talon", kTalo, {kAccSg}}, {"talon", kTalo, {kGenSg}},
                                           {"talon", kTalo, {kAccSg}}});
  const TagStore store = open(file);
  auto tags = store.tags_of("talon", kTalo, "talo");
  ASSERT_TRUE(tags);
  EXPECT_EQ(tags->to_vector(), (Tags{kGenSg, kAccSg}));  // genitive first, as tag_before says
}

TEST(TagsWriter, RefusesWhatTheFileCannotHold) {
  lexdata::TagsWriter w(kHeads);
  auto no_tags = w.add("talon", kTalo, {});
  ASSERT_FALSE(no_tags);
  EXPECT_EQ(no_tags.error().message, "form \"talon\" of \"talo\" has no tags");
  const Tags one = {kGenSg};
  // With seven headwords, 7 is one past the last valid id.
  auto bad_id = w.add("talon", 7, one);
  ASSERT_FALSE(bad_id);
  EXPECT_EQ(bad_id.error().message, "base id 7 of form \"talon\" out of range");
  // The form keeps all of "talo", so the x's are its suffix. 256 bytes are refused and 255
  // accepted, the largest value one byte can hold.
  auto far = w.add("talo" + std::string(256, 'x'), kTalo, one);
  ASSERT_FALSE(far);
  EXPECT_TRUE(w.add("talo" + std::string(255, 'x'), kTalo, one));
  // The same limit applies to the bytes stripped. "b" shares nothing with the 300 letters and
  // would strip them all, while 299 a's and a "b" strip just one, so a long headword is fine in
  // itself.
  lexdata::TagsWriter long_base({std::string(300, 'a')});
  EXPECT_FALSE(long_base.add("b", 0, one));        // strips 300 bytes
  EXPECT_TRUE(long_base.add(testing::joined(std::string(299, 'a'), "b"), 0, one));
}

// ---- damage ----------------------------------------------------------------

// Where the sections of a well-formed file lie, from its header.
struct Layout {
  // Byte offsets from the start of the file, in the order in which the sections follow each other.
  // The end should equal the file's size.
  size_t headwords, tags, set_starts, set_area, slots, paradigm_starts, paradigm_area, suffixes, end;
};

uint32_t u32(const std::vector<uint8_t>& f, size_t at) {
  // Only the top byte needs the cast: the others are promoted to int and fit, but a byte of 0x80
  // or more shifted by 24 would not.
  return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<uint32_t>(f[at + 3]) << 24;
}
void set_u32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Adds up section sizes from the header: counts of headwords, tags, sets, slots and paradigms at 8
// to 24, then the byte lengths of the set, paradigm and suffix areas at 28 to 36. Each table of
// starts has one entry more than its count, so that item i runs from start i to start i + 1, the
// last one included.
Layout layout_of(const std::vector<uint8_t>& f) {
  Layout l;
  l.headwords = kTagsHeaderSize;
  l.tags = l.headwords + 4 * u32(f, 8);
  l.set_starts = l.tags + 4 * u32(f, 12);
  l.set_area = l.set_starts + 4 * (u32(f, 16) + 1);
  l.slots = l.set_area + u32(f, 28);
  l.paradigm_starts = l.slots + kTagsSlotSize * u32(f, 20);
  l.paradigm_area = l.paradigm_starts + 4 * (u32(f, 24) + 1);
  l.suffixes = l.paradigm_area + u32(f, 32);
  l.end = l.suffixes + u32(f, 36);
  return l;
}

TEST(TagStore, DamageFoundWhenOpening) {
  const std::vector<uint8_t> good = build(lexicon_triples());
  const Layout l = layout_of(good);
  // The damage below is written at these offsets. Were the layout wrong, it would land in another
  // section and test something else.
  ASSERT_EQ(l.end, good.size());
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture anything and get the layout as an
    // argument.
    void (*damage)(std::vector<uint8_t>&, const Layout&);
    // Empty where the message contains a tag code that depends on the data; then only its
    // beginning is compared.
    const char* error;
  };
  // Each row breaks one rule that opening checks. Writing at set_area - 4 changes the last set
  // start, which must match the length of the area. A zero in the second paradigm start makes the
  // first paradigm empty, which is refused too. In a slot, bytes 0 to 3 hold the suffix offset, 4
  // and 5 the tag set and 6 the suffix length.
  const Case cases[] = {
      {"47 bytes", [](auto& f, auto&) { f.resize(kTagsHeaderSize - 1); }, "truncated tags header"},
      {"magic", [](auto& f, auto&) { f[3] = 'X'; }, "bad tags magic"},
      {"version", [](auto& f, auto&) { f[4] = 2; }, "unsupported tags version 2"},
      {"cut short", [](auto& f, auto&) { f.pop_back(); }, "truncated tags file"},
      {"huge count", [](auto& f, auto&) { set_u32(f, 20, 0xFFFFFFFFu); }, "truncated tags file"},
      {"a byte more", [](auto& f, auto&) { f.push_back(0); }, "bytes after the tags sections"},
      {"tag code", [](auto& f, auto& l) { f[l.tags + 3] = 0x80; }, ""},
      {"set start", [](auto& f, auto& l) { set_u32(f, l.set_starts + 4, 3); }, "bad tag set starts"},
      {"set end", [](auto& f, auto& l) { set_u32(f, l.set_area - 4, 0); }, "bad tag set starts"},
      {"tag number", [](auto& f, auto& l) { f[l.set_area] = 0xFF; f[l.set_area + 1] = 0xFF; },
       "tag set 0 names tag 65535 out of range"},
      {"suffix offset", [](auto& f, auto& l) { set_u32(f, l.slots, 1000000); },
       "slot 0 suffix out of range"},
      {"suffix length", [](auto& f, auto& l) { f[l.slots + 6] = 255; }, "slot 0 suffix out of range"},
      {"slot set", [](auto& f, auto& l) { f[l.slots + 4] = 0xFF; f[l.slots + 5] = 0xFF; },
       "slot 0 names tag set 65535 out of range"},
      {"paradigm start", [](auto& f, auto& l) { set_u32(f, l.paradigm_starts, 1); },
       "bad paradigm starts"},
      {"empty paradigm", [](auto& f, auto& l) { set_u32(f, l.paradigm_starts + 4, 0); },
       "bad paradigm starts"},
      {"headword paradigm", [](auto& f, auto& l) { set_u32(f, l.headwords + 4, 77); },
       "headword 1 names paradigm 77 out of range"},
  };
  for (const Case& c : cases) {
    // Damages a fresh copy, so the cases do not add up.
    std::vector<uint8_t> f = good;
    c.damage(f, l);
    auto store = open_tag_store(f);
    ASSERT_FALSE(store) << c.what;
    if (*c.error) EXPECT_EQ(store.error().message, c.error) << c.what;
    else EXPECT_EQ(store.error().message.rfind("bad tag code ", 0), 0u) << c.what;
  }
}

TEST(TagStore, DamagedParadigmFoundWhenLookedUp) {
  const std::vector<Triple> triples = lexicon_triples();
  const std::vector<uint8_t> good = build(triples);
  const Layout l = layout_of(good);
  // The paradigm's number is read from the file, since the writer assigns it.
  const uint32_t talo_paradigm = u32(good, l.headwords + 4 * kTalo);
  const size_t at = l.paradigm_area + u32(good, l.paradigm_starts + 4 * talo_paradigm);
  // The next paradigm's start less one is this one's last byte. The extra entry at the end of the
  // table makes this work for the last paradigm as well.
  const size_t last = l.paradigm_area + u32(good, l.paradigm_starts + 4 * (talo_paradigm + 1)) - 1;
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  };
  // 0x7F has its top bit clear, so it is a complete number, 127, more than the slots that 21
  // triples can need. Setting the top bit of the last byte says that the number goes on, beyond
  // the end of the paradigm.
  const Case cases[] = {
      {"slot past the table", at, 0x7F},
      {"unfinished number", last, static_cast<uint8_t>(good[last] | 0x80)},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f = good;
    f[c.at] = c.value;
    // Opening must still succeed: the contents of a paradigm are decoded only on lookup.
    const TagStore store = open(f);
    HeadwordForms forms;
    auto st = store.forms_of(kTalo, "talo", forms);
    ASSERT_FALSE(st) << c.what;
    EXPECT_EQ(st.error().message, "damaged paradigm " + std::to_string(talo_paradigm)) << c.what;
    EXPECT_EQ(forms.size(), 0u);
    // Lookups stay in bounds; the other headwords are untouched.
    for (const Triple& t : triples) {
      // Checks käsi, which has a paradigm of its own. valo would not do, since it shares the
      // damaged one with talo.
      if (t.base != kKasi) continue;
      EXPECT_TRUE(store.tags_of(t.form, t.base, kHeads[t.base])) << t.form;
    }
    (void)store.tags_of("taloissa", kTalo, "talo");
  }

  // A headword shorter than what a slot strips: the wrong text for the id.
  const TagStore store = open(good);
  // "on" keeps the first letter of "olla" and strips three bytes, more than "o" has. forms_of
  // reports an error for this, and tags_of finds no tags.
  HeadwordForms forms;
  EXPECT_FALSE(store.forms_of(kOlla, "o", forms));
  EXPECT_FALSE(store.tags_of("on", kOlla, "o"));
}

}  // namespace
}  // namespace kvm
