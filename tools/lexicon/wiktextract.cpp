/*
 * Turns a JSON Lines extract into glosses for the headword table and a list of candidate words.
 * read_wiktextract loads the whole text, cuts it into lines and hands each non-blank one to
 * parse_wiktextract_line, which gives an entry, an absent value for a line to pass over, or an
 * error that ends the reading. Candidates are gathered before the part of speech is checked, so an
 * entry with an unmapped one still supplies them. Table, candidates and counters belong to the
 * caller and keep what earlier lines gave when a later one fails.
 */
#include "tools/lexicon/wiktextract.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tools/lexicon/dictd.h"
#include "tools/lexicon/pos.h"
#include "util/utf8.h"

namespace kvm::tools {

namespace {

using nlohmann::json;

std::string string_field(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

// For the word talo, the texts "", "-" and "talo" are dropped whatever their tags; "talon" is
// dropped only when a listed tag is present, so missing tags keep it.
bool is_pseudo_form(const json& form, std::string_view text, std::string_view word) {
  if (text.empty() || text == "-" || text == word) return true;
  auto tags = form.find("tags");
  if (tags == form.end() || !tags->is_array()) return false;
  for (const json& tag : *tags)
    if (tag.is_string() && (tag == "table-tags" || tag == "class" || tag == "inflection-template"))
      return true;
  return false;
}

// The linear search keeps first-seen order, which sorting would lose.
void push_unique(std::vector<std::string>& list, std::string text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

}  // namespace

Result<std::optional<WiktextractEntry>> parse_wiktextract_line(std::string_view line) {
  // With exceptions off, malformed text gives a discarded value, which becomes an ordinary error.
  json object = json::parse(line.begin(), line.end(), nullptr, /*allow_exceptions=*/false);
  if (object.is_discarded() || !object.is_object()) return Error("bad json");
  std::string lang = string_field(object, "lang_code");
  // A missing code counts as Finnish. Checking this before the word lets a foreign line without a
  // word pass instead of failing.
  if (!lang.empty() && lang != "fi") return std::optional<WiktextractEntry>{};

  WiktextractEntry entry;
  entry.word = string_field(object, "word");
  if (entry.word.empty()) return Error("no word");
  entry.pos = pos_of_wiktextract(string_field(object, "pos"));

  if (auto senses = object.find("senses"); senses != object.end() && senses->is_array()) {
    for (const json& sense : *senses) {
      if (!sense.is_object()) continue;
      // A sub-sense lists its parent's gloss first; the last one is its own.
      auto glosses = sense.find("glosses");
      if (glosses != sense.end() && glosses->is_array() && !glosses->empty() &&
          glosses->back().is_string()) {
        std::string gloss = glosses->back().get<std::string>();
        if (!gloss.empty()) push_unique(entry.glosses, std::move(gloss));
      }
      // Read even when the sense gave no gloss.
      auto form_of = sense.find("form_of");
      if (form_of != sense.end() && form_of->is_array())
        for (const json& target : *form_of)
          if (target.is_object()) {
            std::string base = string_field(target, "word");
            if (!base.empty()) push_unique(entry.form_of, std::move(base));
          }
    }
  }
  if (auto forms = object.find("forms"); forms != object.end() && forms->is_array()) {
    for (const json& form : *forms) {
      if (!form.is_object()) continue;
      std::string text = string_field(form, "form");
      if (is_pseudo_form(form, text, entry.word)) continue;
      push_unique(entry.forms, std::move(text));
    }
  }
  return std::optional<WiktextractEntry>(std::move(entry));
}

Status read_wiktextract(const std::filesystem::path& path, HeadwordTable& table,
                        std::vector<std::string>& candidates, WiktextractStats& stats) {
  auto text = read_maybe_gzipped(path);
  if (!text) return std::move(text).error();
  std::string_view rest = *text;
  size_t line_no = 0;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    // A last line without a newline gives npos: substr has taken the remainder, and removing it
    // all ends the loop.
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    ++line_no;
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    ++stats.lines;
    auto parsed = parse_wiktextract_line(line);
    if (!parsed)
      return context(path.string() + " line " + std::to_string(line_no),
                     std::move(parsed).error());
    if (!*parsed) continue;
    WiktextractEntry& entry = **parsed;
    if (!is_utf8(entry.word)) continue;
    candidates.push_back(entry.word);
    // Only the number of forms is needed afterwards, so their strings can be moved out; the word
    // is copied because add_gloss needs it below.
    for (std::string& f : entry.forms) candidates.push_back(std::move(f));
    for (std::string& b : entry.form_of) candidates.push_back(b);
    stats.forms += entry.forms.size();
    if (!entry.pos) {
      ++stats.unknown_pos;
      continue;
    }
    // An entry counts once however many glosses it adds, and not at all when none is valid UTF-8.
    bool added = false;
    for (std::string& gloss : entry.glosses) {
      if (!is_utf8(gloss)) continue;
      add_gloss(table, entry.word, static_cast<uint8_t>(*entry.pos), std::move(gloss),
                Source::FinEng);
      added = true;
    }
    if (added) ++stats.entries;
  }
  return Ok{};
}

}  // namespace kvm::tools
