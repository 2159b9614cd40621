/*
 * Collects glosses for Finnish headwords from two dictionaries into one HeadwordTable. add_fin_eng
 * takes entries as they stand, while add_eng_fin turns them round, filing the English headword as
 * a gloss under the Finnish terms of its translation. Both go through add_gloss, which limits,
 * merges and orders glosses by source, and both count what they leave out in table.stats.
 */
#include "tools/lexicon/glosses.h"

#include <algorithm>
#include <cstddef>

#include "tools/lexicon/pos.h"
#include "tools/lexicon/terms.h"
#include "util/utf8.h"

namespace kvm::tools {

namespace {

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

// Steps back over UTF-8 continuation bytes so that no letter is split: if the limit falls on the
// second byte of "ä", the whole letter goes. The text must be longer than the limit, as text[n] is
// read and resize would otherwise pad it.
void cut_to_limit(std::string& text) {
  size_t n = kMaxGlossBytes;
  while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
  text.resize(n);
}

// The source drops Latin names and the like from its definitions and leaves
// their brackets and spacing behind: "kuusten suvun () puu", "todellisuudesta ,".
std::string tidy_definition(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "()") == 0) {
      // Together with the loop's own step this passes both brackets.
      ++i;
      continue;
    }
    char c = text[i];
    // Removes the space already written before a space or punctuation mark. In "suvun () puu" the
    // spaces on both sides of the brackets meet here and become one.
    if ((c == ' ' || c == ',' || c == '.' || c == ';') && !out.empty() && out.back() == ' ')
      out.pop_back();
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  return out;
}

}  // namespace

Source GlossGroup::rank() const {
  // A lower value is better evidence. A group without sources ranks as EngFin.
  Source best = Source::EngFin;
  for (Source s : sources) best = std::min(best, s);
  return best;
}

// Within a group, glosses and sources run in parallel and sources stay ascending; each change
// below must touch both vectors.
void add_gloss(HeadwordTable& table, std::string_view headword, uint8_t pos,
               std::string gloss, Source source) {
  // Cutting comes before the search for duplicates, so that a long gloss is compared in the form
  // in which it is stored.
  if (gloss.size() > kMaxGlossBytes) {
    cut_to_limit(gloss);
    ++table.stats.cut_glosses;
  }
  auto it = table.entries.find(headword);
  if (it == table.entries.end())
    it = table.entries.emplace(std::string(headword), std::vector<GlossGroup>{}).first;
  std::vector<GlossGroup>& groups = it->second;
  auto group = std::find_if(groups.begin(), groups.end(),
                            [&](const GlossGroup& g) { return g.pos == pos; });
  if (group != groups.end()) {
    auto same = std::find(group->glosses.begin(), group->glosses.end(), gloss);
    if (same != group->glosses.end()) {
      // The same sense from better evidence moves up to where that evidence
      // puts it.
      size_t i = static_cast<size_t>(same - group->glosses.begin());
      // Taken out here and inserted again below under the better source. The group's size limit
      // needs no check, since the removal makes room.
      if (source < group->sources[i]) {
        group->glosses.erase(same);
        group->sources.erase(group->sources.begin() + static_cast<ptrdiff_t>(i));
      } else {
        ++table.stats.duplicate_glosses;
        return;
      }
    } else if (group->glosses.size() >= kMaxGlossesPerGroup) {
      // A full group refuses a new gloss whatever its source, so the order in which sources are
      // added affects what is kept.
      ++table.stats.dropped_glosses;
      return;
    }
  } else {
    groups.push_back(GlossGroup{pos, {}, {}});
    group = groups.end() - 1;
  }
  // After every gloss of as good or better evidence.
  auto at = std::find_if(group->sources.begin(), group->sources.end(),
                         [&](Source s) { return s > source; });
  // The index is taken before the insertion, which invalidates `at`.
  size_t i = static_cast<size_t>(at - group->sources.begin());
  group->sources.insert(at, source);
  group->glosses.insert(group->glosses.begin() + static_cast<ptrdiff_t>(i), std::move(gloss));
  // A new gloss can improve its group's rank. The stable sort moves the group up and leaves groups
  // of equal rank in their order of arrival.
  std::stable_sort(groups.begin(), groups.end(), [](const GlossGroup& a, const GlossGroup& b) {
    return a.rank() < b.rank();
  });
}

std::string affix_headword(std::string_view word, size_t pos) {
  static const size_t suffix = *pos_index("suffix"), prefix = *pos_index("prefix");
  // front() and back() below need a non-empty word.
  if (word.empty()) return std::string(word);
  // A suffix "lainen" becomes "-lainen" and a prefix "epä" becomes "epä-"; a hyphen already there
  // is not doubled.
  if (pos == suffix && word.front() != '-') return "-" + std::string(word);
  if (pos == prefix && word.back() != '-') return std::string(word) + "-";
  return std::string(word);
}

std::optional<std::string> fin_eng_gloss(const DictdSense& sense) {
  // Without a usable translation there is no gloss, even if the sense has definitions.
  std::string gloss = clean_english_translation(sense.translation);
  if (gloss.empty()) return std::nullopt;
  std::vector<std::string> definitions;
  for (const std::string& d : sense.definitions) {
    std::string tidy = tidy_definition(d);
    // A definition that held nothing but empty brackets vanishes here and leaves no stray
    // separator.
    if (!tidy.empty()) definitions.push_back(std::move(tidy));
  }
  if (!definitions.empty()) gloss += " — " + join(definitions, "; ");
  return gloss;
}

std::string eng_fin_gloss(std::string_view english, const DictdSense& sense) {
  std::string description = join(sense.definitions, "; ");
  // A description that merely repeats the English word is left out; otherwise the result looks
  // like "bank (edge of a river)".
  if (description.empty() || description == english) return std::string(english);
  return std::string(english) + " (" + description + ")";
}

void add_fin_eng(HeadwordTable& table, const std::vector<DictdEntry>& entries) {
  for (const DictdEntry& entry : entries) {
    ++table.stats.entries;
    auto pos = pos_of_dictd_tag(entry.pos_tag);
    if (!pos) {
      ++table.stats.unknown_pos;
      continue;
    }
    if (!is_utf8(entry.headword)) continue;
    const std::string headword = affix_headword(entry.headword, *pos);
    if (headword != entry.headword) ++table.stats.affix_headwords;
    for (const DictdSense& sense : entry.senses) {
      auto gloss = fin_eng_gloss(sense);
      if (!gloss || !is_utf8(*gloss)) {
        ++table.stats.empty_senses;
        continue;
      }
      add_gloss(table, headword, static_cast<uint8_t>(*pos), std::move(*gloss), Source::FinEng);
    }
  }
}

void add_eng_fin(HeadwordTable& table, const std::vector<DictdEntry>& entries,
                 const InversionFilter& keep) {
  for (const DictdEntry& entry : entries) {
    ++table.stats.entries;
    auto pos = pos_of_dictd_tag(entry.pos_tag);
    if (!pos) {
      ++table.stats.unknown_pos;
      continue;
    }
    for (const DictdSense& sense : entry.senses) {
      FinnishSide side = finnish_side(sense.translation, entry.headword, *pos);
      if (side.rejected) ++table.stats.rejected_sides;
      else table.stats.rejected_terms += side.items - std::min(side.items, side.terms.size());
      if (side.terms.empty()) {
        ++table.stats.empty_senses;
        continue;
      }
      std::string gloss = eng_fin_gloss(entry.headword, sense);
      if (!is_utf8(gloss)) continue;
      for (const std::string& term : side.terms) {
        // An unset filter keeps every term.
        if (keep && !keep(entry.headword, term)) {
          ++table.stats.junk_inversions;
          continue;
        }
        std::string headword = affix_headword(term, *pos);
        if (headword != term) ++table.stats.affix_headwords;
        // The gloss is copied, not moved, because the next term needs it too.
        add_gloss(table, headword, static_cast<uint8_t>(*pos), gloss, Source::EngFin);
        // Recorded even when add_gloss found a duplicate or a full group.
        table.translations.push_back({entry.headword, headword});
      }
    }
  }
}

}  // namespace kvm::tools
