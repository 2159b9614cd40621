/*
 * Turns frequency-ranked word lists into a weight per headword and uses such weights to put an
 * entry's groups and senses in reading order. Lists are read and deduplicated, each form gets a
 * frequency from its rank, and the frequencies are summed onto the headwords that alone own the
 * forms. Ordering an entry is a separate step: it sees weights, form frequencies and parts of
 * speech through the callbacks of the evidence, and rewrites the groups in place. It first sorts
 * the senses inside each group, noting how well each group is supported, then sorts the groups by
 * a composite key.
 */
#include "tools/lexicon/commonness.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <unordered_set>

#include "tools/lexdata/english_writer.h"
#include "tools/lexicon/dictd.h"
#include "tools/lexicon/pos.h"
#include "util/utf8.h"

namespace kvm::tools {

Result<std::vector<std::string>> read_frequency_list(const std::filesystem::path& path) {
  auto text = read_maybe_gzipped(path);
  if (!text) return std::move(text).error();
  std::vector<std::string> raw;
  std::string_view rest = *text;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\n')) rest.remove_prefix(1);
  // The first character after blanks and newlines picks the format, so a plain list whose first
  // word starts with '[' would be read as JSON. Parsing runs without exceptions; a failure shows
  // up as a discarded value.
  if (rest.starts_with('[')) {
    nlohmann::json json = nlohmann::json::parse(rest.begin(), rest.end(), nullptr, false);
    if (json.is_discarded() || !json.is_array())
      return Error(path.string() + ": not a JSON array of words");
    for (const auto& item : json)
      if (item.is_string()) raw.push_back(item.get<std::string>());
  } else {
    while (!rest.empty()) {
      const size_t nl = rest.find('\n');
      std::string_view w = rest.substr(0, nl);
      rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
      if (!w.empty() && w.back() == '\r') w.remove_suffix(1);
      raw.emplace_back(w);
    }
  }
  std::vector<std::string> words;
  std::unordered_set<std::string> seen;
  // Ranks are later taken from positions in this result, so a dropped word leaves no gap:
  // everything after it moves up one. The set takes a copy of the word, which leaves the original
  // free to be moved out.
  for (std::string& w : raw)
    if (!w.empty() && is_utf8(w) && seen.insert(w).second) words.push_back(std::move(w));
  return words;
}

FormFrequencies form_frequencies(const std::vector<std::vector<std::string>>& lists) {
  FormFrequencies out;
  // Integer division: rank 1 gives 1,000,000,000 and rank 3 gives 333,333,333. A form at rank 1 in
  // one list and rank 2 in another adds up to 1,500,000,000.
  for (const std::vector<std::string>& list : lists)
    for (size_t i = 0; i < list.size(); ++i) out[list[i]] += kZipfScale / (i + 1);
  return out;
}

std::vector<uint64_t> headword_weights(const FormFrequencies& frequencies,
                                       const std::vector<FormPair>& pairs, size_t headwords) {
  std::vector<uint64_t> weights(headwords, 0);
  for (std::span<const FormPair> run : by_form(pairs)) {
    // A form with several bases is evidence for none in particular, so it adds to no weight. The
    // range check keeps a base id beyond the table from writing outside the vector.
    if (run.size() != 1 || run.front().base >= headwords) continue;
    auto it = frequencies.find(run.front().form);
    if (it != frequencies.end()) weights[run.front().base] += it->second;
  }
  return weights;
}

std::string_view named_base(std::string_view gloss) {
  // The last " of " counts, so a gloss with an earlier "of" still yields its final word. A
  // remainder with a space in it is taken for a phrase and gives nothing. The result is a view
  // into the gloss and must not outlive it.
  const size_t of = gloss.rfind(" of ");
  if (of == std::string_view::npos) return {};
  const std::string_view base = gloss.substr(of + 4);
  if (base.empty() || base.find(' ') != std::string_view::npos) return {};
  return base;
}

void order_entry(std::string_view headword, std::vector<GlossGroup>& groups,
                 const CommonnessEvidence& evidence) {
  const uint64_t own_weight = evidence.weight(headword);
  const uint32_t voikko_pos = evidence.voikko_pos(headword);

  // Senses: by source, then those that translate back first.
  static const size_t kVerb = *pos_index("verb");
  // Indexed by the group's position on entry, which still holds when the keys are built because
  // the groups themselves move only at the end.
  std::vector<size_t> support;  // of each group: its senses and translations back
  for (GlossGroup& g : groups) {
    std::vector<size_t> order(g.glosses.size());
    std::iota(order.begin(), order.end(), size_t{0});
    auto translated_back = [&](size_t i) -> size_t {
      if (g.sources[i] != Source::FinEng) return 0;
      size_t n = 0;
      for (const std::string& head : lexdata::english_gloss_heads(g.glosses[i], g.pos == kVerb)) {
        auto it = evidence.translations.find(std::pair(head, std::string(headword)));
        if (it != evidence.translations.end()) n += it->second;
      }
      return n;
    };
    std::vector<size_t> back(g.glosses.size());
    size_t translations = 0;
    // Stores each count and adds it to the total in one expression. This has to happen before the
    // sort below moves the glosses away.
    for (size_t i = 0; i < back.size(); ++i) translations += back[i] = translated_back(i);
    support.push_back(g.glosses.size() + translations);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      // The back counts are swapped between the two sides to sort them in descending order, while
      // the source sorts ascending. Of two Finnish-English senses with counts 1 and 3, the second
      // comes first; equal ones keep their order.
      return std::tuple(g.sources[a], back[b]) < std::tuple(g.sources[b], back[a]);
    });
    GlossGroup sorted{g.pos, {}, {}};
    for (size_t i : order) {
      sorted.glosses.push_back(std::move(g.glosses[i]));
      sorted.sources.push_back(g.sources[i]);
    }
    g = std::move(sorted);
  }

  // The weight of a base says nothing against the headword's own sense
  // when that is a word of a closed class (kuin is no form of kuu to a
  // reader, jälkeen none of jälki), or an adjective that a participle
  // became (tuntematon, of tuntea).
  static const uint32_t kClosed = [] {
    uint32_t bits = 0;
    for (const char* p : {"adv", "postp", "prep", "conj", "pron", "det", "particle", "num"})
      bits |= 1u << *pos_index(p);
    return bits;
  }();
  static const size_t kAdjective = *pos_index("adj");
  // Without a form frequency callback this is 0, which can't exceed the headword's own weight, so
  // form-of groups then get weight 0.
  const uint64_t as_form = evidence.form_frequency ? evidence.form_frequency(headword) : 0;
  const bool voikko_verb = (voikko_pos & (1u << kVerb)) != 0;
  const bool voikko_other = (voikko_pos & ~(1u << kVerb) & ~(1u << 31)) != 0;
  bool closed_own = false, adjective_own = false, fin_eng_own = false;
  for (const GlossGroup& g : groups) {
    if (g.rank() != Source::FinEng) continue;
    fin_eng_own = true;
    closed_own |= (kClosed & (1u << g.pos)) != 0;
    adjective_own |= g.pos == kAdjective;
  }

  struct Key {
    bool misassigned;
    uint64_t weight;
    Source rank;
    size_t support;
    size_t index;
  };
  // Form-of groups keep the order the builder gave their readings (the
  // likelier first) and share the weight of the heaviest.
  uint64_t form_of_weight = 0;
  // One maximum is taken over all groups made purely of form-of senses. Giving each its own weight
  // would let the sort reorder the readings among themselves.
  for (const GlossGroup& g : groups) {
    if (g.rank() != Source::FormOf ||
        !std::all_of(g.sources.begin(), g.sources.end(), [](Source s) { return s == Source::FormOf; }))
      continue;
    for (const std::string& gloss : g.glosses)
      if (const std::string_view base = named_base(gloss); !base.empty())
        form_of_weight = std::max(form_of_weight, evidence.weight(base));
  }
  std::vector<Key> keys;
  for (size_t i = 0; i < groups.size(); ++i) {
    const GlossGroup& g = groups[i];
    // A single sense from another source makes the whole group the headword's own. The participle
    // flag survives only if every form-of gloss mentions "participle".
    bool own = false, participles = true;
    for (size_t k = 0; k < g.glosses.size(); ++k) {
      if (g.sources[k] == Source::FormOf)
        participles &= g.glosses[k].find("participle") != std::string::npos;
      else
        own = true;
    }
    uint64_t weight = own ? own_weight : form_of_weight;
    // With Finnish-English senses present, a form at rank 19 (about 52,600,000) passes the
    // kCommonForm limit of 1,000,000 and may compete, while one at rank 2000 (500,000) has its
    // weight cleared.
    const bool base_says_nothing = closed_own || (adjective_own && participles) ||
                                   as_form <= own_weight || (fin_eng_own && as_form < kCommonForm);
    if (!own && base_says_nothing) weight = 0;
    const bool verb_group = g.pos == kVerb;
    // Only a clash between verb and non-verb counts. A noun group where Voikko knows just an
    // adjective stays put, and a headword unknown to Voikko has nothing held against it.
    const bool misassigned = own && voikko_pos != 0 && (voikko_pos & (1u << g.pos)) == 0 &&
                             (verb_group ? !voikko_verb : !voikko_other);
    // Where only the inverted side glosses the headword, a group under a
    // part of speech Voikko gives it as a lemma is still its own word
    // (säädin, the controller, before the past tense of säätää when nothing
    // weighs); not an adjective, whose participle reading says as much
    // (määrittelemätön: "undefined" before the inverted "indefinable").
    const bool lemma_group = own && !fin_eng_own && g.pos != kAdjective &&
                             (voikko_pos & (1u << g.pos)) != 0;
    const Source rank = lemma_group ? Source::FinEng : g.rank();
    keys.push_back({misassigned, weight, rank, own ? support[i] : 0, i});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    // False sorts before true, so misassigned groups go last. Weight and support are swapped to
    // sort descending, and the stable sort leaves full ties as they were.
    return std::tuple(a.misassigned, b.weight, a.rank, b.support) <
           std::tuple(b.misassigned, a.weight, b.rank, a.support);
  });
  std::vector<GlossGroup> sorted;
  sorted.reserve(groups.size());
  // Each index occurs in exactly one key, so no group is moved from twice.
  for (const Key& k : keys) sorted.push_back(std::move(groups[k.index]));
  groups = std::move(sorted);
}

}  // namespace kvm::tools
