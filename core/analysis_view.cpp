#include "core/analysis_view.h"

#include <utility>

namespace kvm {

namespace {

constexpr std::string_view kArrow = " \xE2\x86\x92 ";  // " → "

// The expansion of one analysed part, built the way a gloss mention of it is
// expanded at the first level: the target's entry, its glosses' expansions
// one level down (none when compact). Absent when the target has no
// non-empty entry or was expanded already.
std::optional<Expansion> part_expansion(const Lexicon& lexicon, std::string_view phrase,
                                        std::string_view target, SeenSet& expanded,
                                        SeenSet& seen, bool compact) {
  if (!expanded.insert(std::string(target)).second) return std::nullopt;
  std::optional<Entry> entry = lexicon.entry_of(target);
  if (!entry || entry->groups.empty()) return std::nullopt;
  Expansion x;
  x.phrase = std::string(phrase);
  if (phrase != target) x.base = std::string(target);
  if (!compact) {
    for (const PosGroup& g : entry->groups) {
      std::vector<Expansion> children;
      for (const std::string& gloss : g.glosses) {
        std::vector<Expansion> more = expand_gloss(gloss, 2, seen, lexicon);
        for (Expansion& m : more) children.push_back(std::move(m));
      }
      x.children.push_back(std::move(children));
    }
  }
  x.entry = std::move(*entry);
  return x;
}

// Appends `text` to the line, linked to `target`.
void add_link(AnalysisLine& line, std::string_view text, std::string_view target) {
  const auto start = static_cast<uint32_t>(line.text.size());
  line.text += text;
  line.links.push_back(GlossLink{std::string(target), start, static_cast<uint32_t>(line.text.size())});
}

// "label: a, b, c" (or with another separator), every item a link to its
// target (none when the target is empty).
AnalysisLine listed(std::string_view label, const std::vector<AnalysisPart>& items,
                    std::string_view separator) {
  AnalysisLine line;
  line.text = std::string(label);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) line.text += separator;
    if (items[i].target.empty())
      line.text += items[i].text;
    else
      add_link(line, items[i].text, items[i].target);
  }
  return line;
}

std::vector<AnalysisPart> as_parts(const std::vector<std::string>& words) {
  std::vector<AnalysisPart> out;
  for (const std::string& w : words) out.push_back(AnalysisPart{w, w, false});
  return out;
}

// The first gloss of a headword's entry without its Finnish definitions;
// empty when it has none.
std::string first_gloss(const Lexicon& lexicon, std::string_view headword) {
  const std::optional<Entry> entry = lexicon.entry_of(headword);
  if (!entry) return {};
  for (const PosGroup& g : entry->groups)
    if (!g.glosses.empty()) return std::string(english_part(g.glosses.front()));
  return {};
}

// One line per part that stands for a headword: "kakkos- → kakkonen: number
// two", "valikko: menu" (no arrow when the part is its headword).
AnalysisLine part_line(const Lexicon& lexicon, const AnalysisPart& p) {
  AnalysisLine line;
  std::string text = p.text;
  if (p.bound) text += '-';
  if (p.target == p.text) {
    add_link(line, text, p.target);
  } else {
    line.text = text;
    line.text += kArrow;
    add_link(line, p.target, p.target);
  }
  if (std::string gloss = first_gloss(lexicon, p.target); !gloss.empty()) {
    line.text += ": ";
    line.text += gloss;
  }
  return line;
}

// The summary line "label: a + b + -kin" with a link on every part that has
// a target, a line per such part, and the parts' expansions, the head (the
// last part that stands for a headword) first. The seen set starts with the
// query and every target, so that a part's nested expansions never take
// the expansion of another part.
AnalysisText describe_parts(const Lexicon& lexicon, const Analysis& a, std::string_view query,
                            std::string_view label, bool compact) {
  AnalysisText out;
  out.lines.push_back(listed(std::string(label) + ": ", a.parts, " + "));
  std::vector<const AnalysisPart*> linked;
  for (const AnalysisPart& p : a.parts)
    if (!p.target.empty()) linked.push_back(&p);
  for (const AnalysisPart* p : linked) out.lines.push_back(part_line(lexicon, *p));

  SeenSet seen{std::string(query)};
  for (const AnalysisPart* p : linked) seen.insert(p->target);
  SeenSet expanded;
  std::vector<const AnalysisPart*> order;
  if (!linked.empty()) order.push_back(linked.back());
  for (size_t i = 0; i + 1 < linked.size(); ++i) order.push_back(linked[i]);
  for (const AnalysisPart* p : order)
    if (auto x = part_expansion(lexicon, p->text, p->target, expanded, seen, compact))
      out.expansions.push_back(std::move(*x));
  return out;
}

// "label: a, b, c", every item a link to its headword; the entry of the
// first one's headword expanded under it when there is one.
AnalysisText describe_list(const Lexicon& lexicon, std::string_view label,
                           const std::vector<AnalysisPart>& items, std::string_view first_target,
                           std::string_view query, bool compact) {
  AnalysisText out;
  out.lines.push_back(listed(label, items, ", "));
  if (first_target.empty() || items.empty()) return out;
  const std::string& first = items.front().text;
  SeenSet seen{std::string(query), first, std::string(first_target)};
  SeenSet expanded;
  if (auto x = part_expansion(lexicon, first, first_target, expanded, seen, compact))
    out.expansions.push_back(std::move(*x));
  return out;
}

}  // namespace

AnalysisText describe_analysis(const Lexicon& lexicon, const Analysis& a,
                               std::string_view query, bool compact) {
  AnalysisText out;
  switch (a.kind) {
    case AnalysisKind::None:
    case AnalysisKind::Case:
    case AnalysisKind::Trimmed:
      break;
    case AnalysisKind::Clitic:
    case AnalysisKind::Compound:
      out = describe_parts(lexicon, a, query, analysis_kind_name(a.kind), compact);
      break;
    case AnalysisKind::Phrase:
      out = describe_list(lexicon, "in phrases: ", a.parts,
                          a.parts.empty() ? std::string_view() : a.parts.front().target, query,
                          compact);
      break;
    case AnalysisKind::English:
      out = describe_list(lexicon, "English: " + a.word + std::string(kArrow), a.parts,
                          a.parts.empty() ? std::string_view() : a.parts.front().target, query,
                          compact);
      break;
    case AnalysisKind::Diacritics:
      out = describe_list(lexicon, "did you mean: ", as_parts(a.spellings), a.spelling_target,
                          query, compact);
      break;
    case AnalysisKind::Typo:
      // Typos are only offered: the nearest might not be the word meant.
      out = describe_list(lexicon, "did you mean: ", as_parts(a.spellings), {}, query, compact);
      break;
  }
  if (!a.nearest.empty() && !searches_other_spelling(a.kind))
    out.lines.push_back(listed("nearest headwords: ", as_parts(a.nearest), ", "));
  return out;
}

std::string case_note(const Analysis& a, std::string_view query) {
  return a.folded + " (as typed: " + std::string(query) + ")";
}

}  // namespace kvm
