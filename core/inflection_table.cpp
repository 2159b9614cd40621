/*
 * Turns the tags of a headword's forms into table sections. slot_of maps a tag to one number in a
 * fixed range of slots, or to none. make_inflection_table sorts the (slot, form) pairs, lays the
 * form numbers out in slot order in cell_forms, and records in Slots where a slot's range begins.
 * The section builders then read those ranges through the same slot constants. The constants, the
 * label arrays and the enum orders therefore have to agree.
 */
#include "core/inflection_table.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace kvm {

namespace {

// Every cell's forms go into one of these slots; a section's cells are
// slots (or runs of neighbouring slots).
constexpr int kCases = 15;  // nominative .. instructive
// Blocks of slots are stacked, each starting where the one before ends: third-person comitatives
// at 30, possessives at 32, comparative 37, superlative 38, adverb 39, finite forms at 40,
// connegatives at 75, infinitives at 85, participles at 98, 104 slots in all. Resizing a block
// moves the later ones, but its labels must change with it.
constexpr int kNominal = 0;                         // case x number
constexpr int kComitativeThird = kNominal + 2 * kCases;  // by number
constexpr int kPossessive = kComitativeThird + 2;   // by possessor
constexpr int kComparative = kPossessive + 5;
constexpr int kSuperlative = kComparative + 1;
constexpr int kAdverb = kSuperlative + 1;
constexpr int kMoods = 5;      // present and past indicative, conditional, imperative, potential
constexpr int kPersonRows = 7;  // six persons, then the passive
constexpr int kFinite = kAdverb + 1;                     // mood x row
constexpr int kConnegative = kFinite + kMoods * kPersonRows;  // mood x (active, passive)
constexpr int kInfinitiveRows = 13;
constexpr int kInfinitive = kConnegative + 2 * kMoods;
constexpr int kParticiples = 6;
constexpr int kParticiple = kInfinitive + kInfinitiveRows;
constexpr int kSlots = kParticiple + kParticiples;

constexpr std::array<std::string_view, kMoods> kMoodTitles = {
    "present indicative", "past indicative", "conditional", "imperative", "potential"};
constexpr std::array<std::string_view, kPersonRows> kPersonLabels = {
    "1st singular", "2nd singular", "3rd singular", "1st plural",
    "2nd plural",   "3rd plural",   "passive"};
constexpr std::array<std::string_view, kInfinitiveRows> kInfinitiveLabels = {
    "first",          "long first",     "second inessive", "second instructive",
    "third inessive", "third elative",  "third illative",  "third adessive",
    "third abessive", "third instructive", "fourth nominative", "fourth partitive",
    "fifth"};
constexpr std::array<std::string_view, kParticiples> kParticipleLabels = {
    "present active", "present passive", "past active", "past passive", "agent", "negative"};
constexpr std::array<std::string_view, kCases> kCaseLabels = {
    "nominative", "genitive", "partitive",   "accusative", "inessive",
    "elative",    "illative", "adessive",    "ablative",   "allative",
    "essive",     "translative", "abessive", "comitative", "instructive"};

// Needs the Case values to run without gaps from Nominative in the order of kCaseLabels;
// add_case_section inverts this arithmetic.
int case_index(Case c) { return static_cast<int>(c) - static_cast<int>(Case::Nominative); }

// The numbers returned index kMoodTitles and the mood blocks of slots. An indicative whose tense
// is neither past nor present has no section.
std::optional<int> mood_section(const InflectionTag& t) {
  switch (t.mood) {
    case Mood::Indicative:
      if (t.tense == Tense::Past) return 1;
      if (t.tense == Tense::Present) return 0;
      return std::nullopt;
    case Mood::Conditional: return 2;
    case Mood::Imperative: return 3;
    case Mood::Potential: return 4;
    default: return std::nullopt;
  }
}

// Rows 0 to 2 are the singular persons, 3 to 5 the plural ones, 6 the passive. The second person
// plural of the conditional has mood 2 and row 3 + 2 - 1 = 4, so its slot is 40 + 7 * 2 + 4 = 58.
std::optional<int> finite_slot(const InflectionTag& t) {
  if (t.possessive != Possessive::None) return std::nullopt;
  const std::optional<int> m = mood_section(t);
  if (!m) return std::nullopt;
  const bool passive = t.voice == Voice::Passive;
  // Decided before the person check, since a connegative needs no person or number here: the
  // active conditional one goes to 75 + 2 * 2 = 79.
  if (t.connegative) return kConnegative + 2 * *m + (passive ? 1 : 0);
  if (passive) return kFinite + kPersonRows * *m + 6;
  if (t.person == Person::None || t.number == Number::None) return std::nullopt;
  const int row = (t.number == Number::Plural ? 3 : 0) + static_cast<int>(t.person) - 1;
  return kFinite + kPersonRows * *m + row;
}

// The row numbers index kInfinitiveLabels. The six cases of the third infinitive follow the order
// of kThird from row 4 on, so the illative, at index 2, gets row 6 and slot 91.
std::optional<int> infinitive_slot(const InflectionTag& t) {
  const bool plain = t.possessive == Possessive::None;
  const bool third = t.possessive == Possessive::Third;
  const Case c = t.grammatical_case;
  auto row = [](int r) { return std::optional<int>(kInfinitive + r); };
  switch (t.infinitive) {
    case Infinitive::First:
      if (c == Case::None && plain) return row(0);
      if ((c == Case::None || c == Case::Translative) && third) return row(1);
      return std::nullopt;
    case Infinitive::Second:
      if (!plain) return std::nullopt;
      if (c == Case::Inessive) return row(2);
      if (c == Case::Instructive) return row(3);
      return std::nullopt;
    case Infinitive::Third: {
      if (!plain) return std::nullopt;
      constexpr std::array<Case, 6> kThird = {Case::Inessive, Case::Elative,  Case::Illative,
                                              Case::Adessive, Case::Abessive, Case::Instructive};
      for (size_t i = 0; i < kThird.size(); ++i)
        if (c == kThird[i]) return row(4 + static_cast<int>(i));
      return std::nullopt;
    }
    case Infinitive::Fourth:
      if (!plain || t.number == Number::Plural) return std::nullopt;
      if (c == Case::None || c == Case::Nominative) return row(10);
      if (c == Case::Partitive) return row(11);
      return std::nullopt;
    case Infinitive::Fifth:
      if (c == Case::None && (plain || third)) return row(12);
      return std::nullopt;
    default: return std::nullopt;
  }
}

// The slot of one tag of a form; none when the table shows no cell for it.
std::optional<int> slot_of(const InflectionTag& t) {
  // The order of these tests matters: infinitives and participles can carry a case too, and would
  // otherwise land among the nominal cases or the possessive forms.
  if (t.mood != Mood::None) return finite_slot(t);
  if (t.infinitive != Infinitive::None) return infinitive_slot(t);
  const bool nominative_singular =
      t.grammatical_case == Case::Nominative && t.number == Number::Singular;
  if (t.participle != Participle::None) {
    if (!nominative_singular || t.comparison != Comparison::None ||
        t.possessive != Possessive::None)
      return std::nullopt;
    return kParticiple + static_cast<int>(t.participle) - 1;
  }
  // Tested before the number check below, so an adverb without a number still gets its slot.
  if (t.grammatical_case == Case::Adverb) {
    if (t.comparison == Comparison::None && t.possessive == Possessive::None) return kAdverb;
    return std::nullopt;
  }
  if (t.grammatical_case == Case::None || t.number == Number::None) return std::nullopt;
  if (t.comparison != Comparison::None) {
    // Other cases of a compared form are dropped here, so they never mix with the uncompared forms
    // in the case rows.
    if (!nominative_singular || t.possessive != Possessive::None) return std::nullopt;
    return t.comparison == Comparison::Comparative ? kComparative : kSuperlative;
  }
  const int number = t.number == Number::Plural ? 1 : 0;
  // Singular and plural of a case are neighbours: the inessive has index 4, so its plural is slot
  // 2 * 4 + 1 = 9.
  if (t.possessive == Possessive::None) return kNominal + 2 * case_index(t.grammatical_case) + number;
  if (t.grammatical_case == Case::Comitative && t.possessive == Possessive::Third)
    return kComitativeThird + number;
  if (nominative_singular) return kPossessive + static_cast<int>(t.possessive) - 1;
  return std::nullopt;
}

// The ranges of cell_forms that the slots fill.
struct Slots {
  // A slot ends where the next one starts, so the array has one element more than there are slots.
  // Because the ranges are contiguous, neighbouring slots can also be read as one cell.
  std::array<uint32_t, kSlots + 1> start{};

  TableCell cell(int slot) const { return {start[slot], start[slot + 1]}; }
  // The slots from `first` to before `last` as one cell.
  TableCell run(int first, int last) const { return {start[first], start[last]}; }
  bool any(int first, int last) const { return start[first] != start[last]; }
};

// A mood with no form of its own is skipped. The test looks at its own slots, so the connegative
// borrowed for the imperative cannot bring up an imperative section by itself.
void add_finite_sections(const Slots& s, std::vector<TableSection>& out) {
  for (int m = 0; m < kMoods; ++m) {
    const int first = kFinite + kPersonRows * m;
    const TableCell active_conneg = s.cell(kConnegative + 2 * m);
    const TableCell passive_conneg = s.cell(kConnegative + 2 * m + 1);
    if (!s.any(first, first + kPersonRows) && active_conneg.empty() && passive_conneg.empty())
      continue;
    TableSection section{kMoodTitles[m], {"affirmative", "connegative"}, {}};
    bool connegatives = false;
    for (int r = 0; r < kPersonRows; ++r) {
      TableCell conneg = r == 6 ? passive_conneg : active_conneg;
      // "älä ole" takes the present indicative's connegative.
      if (m == 3 && r == 1) conneg = s.cell(kConnegative);
      // Counts the cell after the substitution above, so the imperative keeps its second column
      // even when the present indicative's connegative is the sole one in it.
      connegatives = connegatives || !conneg.empty();
      section.rows.push_back(TableRow{kPersonLabels[r], {s.cell(first + r), conneg}});
    }
    if (!connegatives) {
      section.columns.pop_back();
      for (TableRow& row : section.rows) row.cells.pop_back();
    }
    out.push_back(std::move(section));
  }
}

// Expects the slots of the section to be the N consecutive ones from `first`, in label order. Once
// one of them has a form, all N rows are written, empty ones included.
template <size_t N>
void add_list_section(const Slots& s, std::string_view title, int first,
                      const std::array<std::string_view, N>& labels,
                      std::vector<TableSection>& out) {
  if (!s.any(first, first + static_cast<int>(N))) return;
  TableSection section{title, {""}, {}};
  for (size_t r = 0; r < N; ++r)
    section.rows.push_back(TableRow{labels[r], {s.cell(first + static_cast<int>(r))}});
  out.push_back(std::move(section));
}

// Rows for the ordinary cases stay even when both cells are empty; the accusative and comitative
// need a form. The comitative fallback works per number, so one cell may use it while the other
// does not.
void add_case_section(const Slots& s, std::vector<TableSection>& out) {
  TableSection section{"cases", {"singular", "plural"}, {}};
  for (int c = 0; c < kCases; ++c) {
    TableCell singular = s.cell(kNominal + 2 * c), plural = s.cell(kNominal + 2 * c + 1);
    const Case which = static_cast<Case>(c + static_cast<int>(Case::Nominative));
    if (which == Case::Comitative) {
      if (singular.empty()) singular = s.cell(kComitativeThird);
      if (plural.empty()) plural = s.cell(kComitativeThird + 1);
    }
    const bool optional = which == Case::Accusative || which == Case::Comitative;
    if (optional && singular.empty() && plural.empty()) continue;
    section.rows.push_back(TableRow{kCaseLabels[c], {singular, plural}});
  }
  if (s.any(kPossessive, kPossessive + 5))
    section.rows.push_back(TableRow{"possessive", {s.run(kPossessive, kPossessive + 5)}});
  out.push_back(std::move(section));
}

}  // namespace

// Clears the old cells and sections before asking the lexicon, so a failed lookup cannot leave
// those of the previous headword behind.
bool make_inflection_table(const Lexicon& lexicon, std::string_view headword,
                           InflectionTable& out) {
  out.headword.assign(headword);
  out.cell_forms.clear();
  out.sections.clear();
  if (!lexicon.forms_of(headword, out.forms)) return false;

  // (slot, form) for every tag a cell shows, sorted: forms come out by slot
  // and, within one, in the paradigm's order.
  std::vector<std::pair<uint16_t, uint32_t>> placed;
  placed.reserve(out.forms.size() + out.forms.size() / 2);
  // A form with several tags can be placed in several cells; tags without a slot are passed over.
  for (uint32_t i = 0; i < out.forms.size(); ++i) {
    const TagList& tags = out.forms.forms[i].tags;
    for (size_t k = 0; k < tags.size(); ++k)
      if (const std::optional<int> slot = slot_of(tags[k]))
        placed.emplace_back(static_cast<uint16_t>(*slot), i);
  }
  std::sort(placed.begin(), placed.end());
  // Two tags of one form can share a slot, as a long first infinitive tagged both without a case
  // and as translative does (slot 86). Sorting makes such pairs adjacent, which unique needs.
  placed.erase(std::unique(placed.begin(), placed.end()), placed.end());

  Slots slots;
  out.cell_forms.reserve(placed.size());
  size_t next = 0;
  // The start is stored before the slot's forms are appended, so an empty slot gets the same start
  // as its successor. With the pairs (0,0), (2,3), (2,5) the starts are 0, 1, 1, 3: slot 1 is
  // empty and slot 2 covers positions 1 to 3, end excluded.
  for (int slot = 0; slot < kSlots; ++slot) {
    slots.start[slot] = static_cast<uint32_t>(out.cell_forms.size());
    for (; next < placed.size() && placed[next].first == slot; ++next)
      out.cell_forms.push_back(placed[next].second);
  }
  slots.start[kSlots] = static_cast<uint32_t>(out.cell_forms.size());

  add_finite_sections(slots, out.sections);
  add_list_section(slots, "infinitives", kInfinitive, kInfinitiveLabels, out.sections);
  add_list_section(slots, "participles", kParticiple, kParticipleLabels, out.sections);
  // The cases of a word that has a nominative: a verb's odd nominal form
  // ("olluiden") makes no table of cases.
  if (slots.any(kNominal, kNominal + 2)) add_case_section(slots, out.sections);
  // Relies on the comparative, superlative and adverb slots being neighbours in this order.
  add_list_section(slots, "comparison", kComparative,
                   std::array<std::string_view, 3>{"comparative", "superlative", "adverb"},
                   out.sections);
  return !out.sections.empty();
}

}  // namespace kvm
