#include "tools/lexicon/glosses.h"

#include <algorithm>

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
      ++i;
      continue;
    }
    char c = text[i];
    if ((c == ' ' || c == ',' || c == '.' || c == ';') && !out.empty() && out.back() == ' ')
      out.pop_back();
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  return out;
}

}  // namespace

void add_gloss(HeadwordTable& table, std::string_view headword, uint8_t pos,
               std::string gloss) {
  auto it = table.entries.find(headword);
  if (it == table.entries.end())
    it = table.entries.emplace(std::string(headword), std::vector<GlossGroup>{}).first;
  std::vector<GlossGroup>& groups = it->second;
  auto group = std::lower_bound(
      groups.begin(), groups.end(), pos,
      [](const GlossGroup& g, uint8_t p) { return g.pos < p; });
  if (group == groups.end() || group->pos != pos)
    group = groups.insert(group, GlossGroup{pos, {}});
  if (gloss.size() > kMaxGlossBytes) {
    cut_to_limit(gloss);
    ++table.stats.cut_glosses;
  }
  if (std::find(group->glosses.begin(), group->glosses.end(), gloss) !=
      group->glosses.end()) {
    ++table.stats.duplicate_glosses;
    return;
  }
  if (group->glosses.size() >= kMaxGlossesPerGroup) {
    ++table.stats.dropped_glosses;
    return;
  }
  group->glosses.push_back(std::move(gloss));
}

std::optional<std::string> fin_eng_gloss(const DictdSense& sense) {
  std::string gloss = clean_english_translation(sense.translation);
  if (gloss.empty()) return std::nullopt;
  std::vector<std::string> definitions;
  for (const std::string& d : sense.definitions) {
    std::string tidy = tidy_definition(d);
    if (!tidy.empty()) definitions.push_back(std::move(tidy));
  }
  if (!definitions.empty()) gloss += " — " + join(definitions, "; ");
  return gloss;
}

std::string eng_fin_gloss(std::string_view english, const DictdSense& sense) {
  std::string description = join(sense.definitions, "; ");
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
    for (const DictdSense& sense : entry.senses) {
      auto gloss = fin_eng_gloss(sense);
      if (!gloss || !is_utf8(*gloss)) {
        ++table.stats.empty_senses;
        continue;
      }
      add_gloss(table, entry.headword, static_cast<uint8_t>(*pos), std::move(*gloss));
    }
  }
}

void add_eng_fin(HeadwordTable& table, const std::vector<DictdEntry>& entries) {
  for (const DictdEntry& entry : entries) {
    ++table.stats.entries;
    auto pos = pos_of_dictd_tag(entry.pos_tag);
    if (!pos) {
      ++table.stats.unknown_pos;
      continue;
    }
    for (const DictdSense& sense : entry.senses) {
      std::vector<std::string_view> items = split_items(sense.translation);
      std::vector<std::string> terms = finnish_terms(sense.translation);
      table.stats.rejected_terms += items.size() - std::min(items.size(), terms.size());
      if (terms.empty()) {
        ++table.stats.empty_senses;
        continue;
      }
      std::string gloss = eng_fin_gloss(entry.headword, sense);
      if (!is_utf8(gloss)) continue;
      for (const std::string& term : terms)
        add_gloss(table, term, static_cast<uint8_t>(*pos), gloss);
    }
  }
}

}  // namespace kvm::tools
