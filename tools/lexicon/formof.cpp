/*
 * Turns readings from the morphology into English grammar phrases and ranks them as glosses for a
 * base word. The work centres on describe(), which tests one reading as finite verb, infinitive,
 * adverb, participle and plain case, in that order, and attaches a priority to the phrases it
 * returns. form_of_senses selects the readings that lead to one base, gives them a part of speech
 * and sorts the result, while describe_reading hands out the bare texts. forms_needing_entries
 * stands apart: it searches sorted pairs and sorted headwords, with optional weights, and uses no
 * readings.
 */
#include "tools/lexicon/formof.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "tools/lexicon/pos.h"

namespace kvm::tools {

namespace {

// A row of the tables below: the key as it appears in a reading, and the English term for it.
struct Name {
  std::string_view voikko, english;
};

// In the order Finnish grammars list them, which is also the order the
// senses of a form are shown in.
constexpr Name kCases[] = {
    {"nimento", "nominative"},    {"omanto", "genitive"},       {"osanto", "partitive"},
    {"kohdanto", "accusative"},   {"sisaolento", "inessive"},   {"sisaeronto", "elative"},
    {"sisatulento", "illative"},  {"ulkoolento", "adessive"},   {"ulkoeronto", "ablative"},
    {"ulkotulento", "allative"},  {"olento", "essive"},         {"tulento", "translative"},
    {"vajanto", "abessive"},      {"seuranto", "comitative"},   {"keinonto", "instructive"},
};

constexpr Name kParticiples[] = {
    {"present_active", "present active participle"},
    {"present_passive", "present passive participle"},
    {"past_active", "past active participle"},
    {"past_passive", "past passive participle"},
    {"agent", "agent participle"},
    {"negation", "negative participle"},
};

constexpr Name kInfinitives[] = {
    {"A-infinitive", "first infinitive"},     {"E-infinitive", "second infinitive"},
    {"MA-infinitive", "third infinitive"},    {"MINEN-infinitive", "fourth infinitive"},
    {"MAINEN-infinitive", "fifth infinitive"},
};

// Infinitive names arrive in the same mood field as these, so this list is what separates finite
// forms from infinitives.
constexpr std::string_view kMoods[] = {"indicative", "conditional", "imperative", "potential"};

bool is_finite_mood(std::string_view mood) {
  return std::find(std::begin(kMoods), std::end(kMoods), mood) != std::end(kMoods);
}

// An unknown key gives an empty view, which callers take as "no name for this" and test with
// empty().
template <size_t N>
std::string_view lookup(const Name (&names)[N], std::string_view key) {
  for (const Name& n : names)
    if (n.voikko == key) return n.english;
  return {};
}

// Gives the row number, or N for an unknown key, so that unknown keys rank after the whole table.
template <size_t N>
size_t index_of(const Name (&names)[N], std::string_view key) {
  for (size_t i = 0; i < N; ++i)
    if (names[i].voikko == key) return i;
  return N;
}

// Other tenses give an empty view, which join() then leaves out of the phrase.
std::string_view tense_name(std::string_view t) {
  if (t == "present_simple") return "present";
  if (t == "past_imperfective") return "past";
  return {};
}

// Person "3" with number "singular" gives "third-person singular". Anything but "1" to "3" gives
// an empty string, and describe() then adds no personal phrase; the passive, person "4", is
// handled there before this is called.
std::string person_number(const Inflection& f) {
  static constexpr std::string_view kOrdinal[] = {"first", "second", "third"};
  if (f.person.size() != 1 || f.person[0] < '1' || f.person[0] > '3') return {};
  std::string out(kOrdinal[f.person[0] - '1']);
  out += "-person";
  if (!f.number.empty()) out += " " + f.number;
  return out;
}

// Skips empty parts, so a missing tense or number leaves no double space behind.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += ' ';
    out += p;
  }
  return out;
}

// "inessive plural", "nominative singular"; empty for a case we do not name.
std::string case_number(const Inflection& f) {
  std::string_view c = lookup(kCases, f.case_name);
  if (c.empty()) return {};
  return join({c, f.number});
}

// How common a kind of sense is, lower first.
int priority_of(const Inflection& f, bool via_participle, bool connegative) {
  // The ranges must not overlap: finite forms take 0 to 5, infinitives 6, participles 7, and cases
  // start at 10 with two slots each. The partitive is row 2, so its singular gets 14 and its
  // plural 15. A case outside the table counts as row 15 and gets 40 or 41, after the named ones;
  // the adverb reading "kerrontosti" lands there.
  if (is_finite_mood(f.mood)) {
    if (connegative) return 5;
    if (f.mood == "indicative") return f.tense == "past_imperfective" ? 1 : 0;
    if (f.mood == "conditional") return 2;
    if (f.mood == "imperative") return 3;
    return 4;
  }
  if (!f.mood.empty()) return 6;
  if (via_participle) return 7;
  size_t c = index_of(kCases, f.case_name);
  return 10 + static_cast<int>(c) * 2 + (f.number == "plural" ? 1 : 0);
}

// A phrase before " of BASE" is added, with what form_of_senses needs to place it.
struct Described {
  int priority;
  std::string text;
  std::optional<size_t> pos;  // where the kind has a part of speech of its own
};

// Each branch returns once it has dealt with its kind of reading, so the order of the branches
// matters. An empty result means the reading has nothing to say, not that something failed.
std::vector<Described> describe(const Analysis& a, bool via_participle) {
  std::vector<Described> out;
  if (a.clitic || a.possessive) return out;
  const Inflection& f = a.inflection;
  // Empty texts are dropped here, so branches can pass on a join() that came out empty.
  auto add = [&](std::string text, bool connegative = false) {
    if (!text.empty())
      out.push_back({priority_of(f, via_participle, connegative), std::move(text), {}});
  };

  // Finite verb forms.
  if (is_finite_mood(f.mood)) {
    // Person "4" stands for the passive, which has no person or number to name.
    const bool passive = f.person == "4";
    const bool imperative = f.mood == "imperative";
    // The imperative is named without a tense: "second-person singular imperative".
    const std::string_view tense = imperative ? std::string_view{} : tense_name(f.tense);
    const std::string who = passive ? "passive" : person_number(f);
    // A reading marked "true" is connegative only and skips this line; one marked "both" passes
    // here and below and yields two phrases; any other value yields just this one.
    if (f.negative != "true" && !who.empty()) add(join({who, tense, f.mood}));
    if (f.negative == "both" || f.negative == "true") {
      // The second-person singular imperative is also what follows "en",
      // "et", "ei" in the present: "en ole", "älä ole".
      if (imperative && f.person == "2" && f.number == "singular")
        add("present indicative connegative", true);
      else
        add(join({passive ? "passive" : "", tense, f.mood, "connegative"}), true);
    }
    return out;
  }

  // Infinitives.
  if (std::string_view inf = lookup(kInfinitives, f.mood); !inf.empty()) {
    std::string_view c = lookup(kCases, f.case_name);
    // When an E-infinitive carries no case we can name, its ending tells: "ssa" or "ssä" means
    // inessive, "en" instructive. With any other ending it stays without a case and is named
    // plainly.
    if (c.empty() && f.mood == "E-infinitive") {
      if (a.ending.ends_with("ssa") || a.ending.ends_with("ssä")) c = "inessive";
      else if (a.ending.ends_with("en")) c = "instructive";
    }
    // The nominative is the infinitive's basic form, so it gets the bare name unless it is plural.
    // Otherwise the fourth and fifth infinitives keep their number ("partitive singular of the
    // fourth infinitive") and the rest name the case alone ("illative of the third infinitive").
    const bool plain = c.empty() || (f.case_name == "nimento" && f.number != "plural");
    if (plain) add(std::string(inf));
    else if (f.mood == "MINEN-infinitive" || f.mood == "MAINEN-infinitive")
      add(join({c, f.number}) + " of the " + std::string(inf));
    else add(std::string(c) + " of the " + std::string(inf));
    return out;
  }

  // "aktiivisesti": the adverb Finnish makes of any adjective.
  if (f.case_name == "kerrontosti" && !via_participle) {
    add("adverb");
    // Overrides the part of speech taken from the base, which for this form would be the
    // adjective's. back() is valid because the text just added is not empty.
    out.back().pos = *pos_index("adv");
    return out;
  }
  std::string cn = case_number(f);
  // From here on a reading without a case we name gives nothing, also when it comes through a
  // participle.
  if (cn.empty()) return out;
  const bool nominative_singular = f.case_name == "nimento" && f.number == "singular";
  std::string_view degree;
  if (f.comparison == "comparative") degree = "comparative";
  if (f.comparison == "superlative") degree = "superlative";

  if (via_participle) {
    std::string_view p = lookup(kParticiples, f.participle);
    if (p.empty()) return out;
    // The nominative singular is the participle itself, so its case goes unmentioned: "past
    // passive participle", but "genitive plural of the past passive participle".
    if (nominative_singular && degree.empty()) add(std::string(p));
    else if (nominative_singular) add(std::string(degree) + " of the " + std::string(p));
    else add(cn + " of the " + std::string(p));
    return out;
  }
  // The basic form of a compared adjective reads "comparative degree"; its other forms read like
  // "genitive singular of the comparative".
  if (!degree.empty())
    add(nominative_singular ? std::string(degree) + " degree"
                            : cn + " of the " + std::string(degree));
  else
    add(cn);
  return out;
}

}  // namespace

std::vector<std::string> describe_reading(const Analysis& reading, bool via_participle) {
  std::vector<std::string> out;
  for (Described& d : describe(reading, via_participle)) out.push_back(std::move(d.text));
  return out;
}

std::vector<size_t> pos_of_word_class(std::string_view c) {
  // The dereference relies on each name used below being known to pos_index.
  auto p = [](std::string_view name) { return *pos_index(name); };
  if (c == "nimisana") return {p("noun")};
  if (c == "laatusana") return {p("adj")};
  // Order counts where there are two: form_of_senses takes the first one the base has, and falls
  // back on the front one.
  if (c == "nimisana_laatusana") return {p("adj"), p("noun")};
  if (c == "teonsana" || c == "kieltosana") return {p("verb")};
  if (c == "seikkasana") return {p("adv")};
  if (c == "asemosana") return {p("pron")};
  if (c == "suhdesana") return {p("postp"), p("adv")};
  if (c == "huudahdussana") return {p("intj")};
  if (c == "sidesana") return {p("conj")};
  if (c == "lukusana") return {p("num")};
  if (c == "kysymyssana") return {p("pron"), p("adv")};
  if (c == "lyhenne") return {p("abbrev")};
  if (c == "etuliite") return {p("prefix")};
  if (c == "etunimi" || c == "sukunimi" || c == "paikannimi" || c == "nimi") return {p("name")};
  return {};
}

std::vector<FormOfSense> form_of_senses(std::string_view base,
                                        const std::vector<Analysis>& readings,
                                        const std::vector<uint8_t>& base_pos) {
  struct Ranked {
    int priority;
    size_t order;
    FormOfSense sense;
  };
  std::vector<Ranked> ranked;
  for (const Analysis& a : readings) {
    // A reading that names the base directly is described as such even if participle_of names it
    // too. Readings that do neither belong to other bases.
    const bool direct = a.baseform == base;
    const bool via_participle = !direct && a.participle_of == base;
    if (!direct && !via_participle) continue;
    uint8_t pos = 0;
    if (via_participle) {
      pos = static_cast<uint8_t>(*pos_index("verb"));
    } else {
      // For "nimisana_laatusana" the candidates are adjective, then noun: a base with only a noun
      // group gets noun, and a base with neither gets adjective. Without candidates the base's
      // first group is used, and without groups pos stays 0.
      std::vector<size_t> candidates = pos_of_word_class(a.word_class);
      auto owned = std::find_if(candidates.begin(), candidates.end(), [&](size_t c) {
        return std::find(base_pos.begin(), base_pos.end(), c) != base_pos.end();
      });
      if (owned != candidates.end()) pos = static_cast<uint8_t>(*owned);
      else if (!candidates.empty()) pos = static_cast<uint8_t>(candidates.front());
      else if (!base_pos.empty()) pos = base_pos.front();
    }
    for (Described& d : describe(a, via_participle)) {
      FormOfSense sense{d.pos ? static_cast<uint8_t>(*d.pos) : pos,
                        d.text + " of " + std::string(base), d.priority};
      // Compares part of speech, gloss and priority together, so the same phrase under two parts
      // of speech is kept twice.
      bool repeat = std::any_of(ranked.begin(), ranked.end(),
                                [&](const Ranked& r) { return r.sense == sense; });
      // The size before insertion serves as a running number that records the order of the
      // readings.
      if (!repeat) ranked.push_back({d.priority, ranked.size(), std::move(sense)});
    }
  }
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& x, const Ranked& y) {
    // std::sort is not stable, so the running number breaks ties and keeps equal priorities in
    // reading order.
    return std::pair(x.priority, x.order) < std::pair(y.priority, y.order);
  });
  std::vector<FormOfSense> out;
  for (Ranked& r : ranked) out.push_back(std::move(r.sense));
  return out;
}

std::vector<FormNeed> forms_needing_entries(const std::vector<FormPair>& pairs,
                                            const std::vector<std::string>& heads,
                                            const std::vector<uint64_t>* weights) {
  std::vector<FormNeed> out;
  for (std::span<const FormPair> run : by_form(pairs)) {
    const std::string& form = run.front().form;
    // The form is a view into `pairs`, so the caller must keep the pairs unchanged while it uses
    // the result.
    FormNeed need{form, {}, false};
    for (const FormPair& p : run)
      if (heads[p.base] != form) need.bases.push_back(p.base);
    // A form whose only base is itself needs nothing.
    if (need.bases.empty()) continue;
    // Needs `heads` in byte order. The search stops at the form itself or at the first headword
    // after it. Headwords that begin with the form sort directly behind it, so looking at this one
    // element settles both tests below.
    auto at = std::lower_bound(heads.begin(), heads.end(), form);
    if (at != heads.end() && *at == form) {
      need.headword = true;
      out.push_back(std::move(need));
      continue;
    }
    if (at != heads.end() && std::string_view(*at).starts_with(form)) {
      out.push_back(std::move(need));
      continue;
    }
    // Bases ascend within a run, so the front one is the first by id. Weights of 5 then 9 call for
    // an entry; 5 then 5 do not, since only a strictly heavier later base counts.
    if (weights && run.size() > 1) {
      const uint64_t first = (*weights)[run.front().base];
      const bool commoner_later = std::any_of(run.begin() + 1, run.end(), [&](const FormPair& p) {
        return (*weights)[p.base] > first;
      });
      if (commoner_later) out.push_back(std::move(need));
    }
  }
  return out;
}

}  // namespace kvm::tools
