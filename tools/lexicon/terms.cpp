#include "tools/lexicon/terms.h"

#include <algorithm>
#include <cctype>

#include "tools/lexicon/pos.h"
#include "util/utf8.h"

namespace kvm::tools {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "[[a|b]]" -> "b", "[[a]]" -> "a"; anything unclosed is left as it is.
std::string unlink(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    size_t open = s.find("[[");
    if (open == std::string_view::npos) break;
    size_t close = s.find("]]", open + 2);
    if (close == std::string_view::npos) break;
    out.append(s.substr(0, open));
    std::string_view inner = s.substr(open + 2, close - open - 2);
    size_t bar = inner.rfind('|');
    out.append(bar == std::string_view::npos ? inner : inner.substr(bar + 1));
    s.remove_prefix(close + 2);
  }
  out.append(s);
  return out;
}

// Drops "(...)" groups that stand apart as words: preceded by the start or a
// space and followed by the end or a space. "rauta(III)sulfaatti" keeps its
// parentheses.
std::string drop_free_parentheses(const std::string& s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    bool at_word_start = i == 0 || s[i - 1] == ' ';
    if (s[i] == '(' && at_word_start) {
      size_t close = s.find(')', i);
      if (close != std::string::npos &&
          (close + 1 == s.size() || s[close + 1] == ' ') &&
          s.find('(', i + 1) > close) {
        i = close + 1;
        continue;
      }
    }
    out.push_back(s[i++]);
  }
  return out;
}

std::string collapse_spaces(std::string_view s) {
  std::string out;
  for (char c : trim(s)) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(c);
  }
  return out;
}

bool has_letter(std::string_view s) {
  size_t pos = 0;
  while (pos < s.size()) {
    char32_t c = next_char(s, pos);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0) return true;
  }
  return false;
}

bool has_pronunciation_symbol(std::string_view s) {
  static constexpr char32_t kIpa[] = {U'ˈ', U'ˌ', U'ː', U'ə', U'ɪ', U'ʊ', U'ɛ',
                                      U'ɔ', U'ʃ', U'ʒ', U'θ', U'ð', U'ŋ', U'ɑ',
                                      U'ɒ', U'ʌ', U'ɜ', U'ɹ', U'ɐ', U'ɚ', U'ɡ'};
  size_t pos = 0;
  while (pos < s.size()) {
    char32_t c = next_char(s, pos);
    if (std::find(std::begin(kIpa), std::end(kIpa), c) != std::end(kIpa)) return true;
  }
  return false;
}

bool balanced(std::string_view s) {
  int depth = 0;
  for (char c : s) {
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
  }
  return depth == 0;
}

}  // namespace

std::vector<std::string_view> split_items(std::string_view line) {
  std::vector<std::string_view> items;
  int paren = 0, link = 0;
  size_t start = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '(') ++paren;
    else if (c == ')' && paren > 0) --paren;
    else if (line.compare(i, 2, "[[") == 0) ++link;
    else if (line.compare(i, 2, "]]") == 0 && link > 0) --link;
    else if (c == ',' && paren == 0 && link == 0) {
      std::string_view item = trim(line.substr(start, i - start));
      if (!item.empty()) items.push_back(item);
      start = i + 1;
    }
  }
  std::string_view item = trim(line.substr(start));
  if (!item.empty()) items.push_back(item);
  return items;
}

std::optional<std::string> clean_finnish_term(std::string_view item) {
  if (!is_utf8(item)) return std::nullopt;
  std::string term = collapse_spaces(drop_free_parentheses(unlink(item)));
  if (term.empty() || !has_letter(term) || !balanced(term)) return std::nullopt;
  static constexpr std::string_view kMarkup[] = {"[", "]", "{", "}", "|", "#", "=",
                                                 "+", "\"", "...", "…", "<", ">"};
  for (std::string_view m : kMarkup)
    if (term.find(m) != std::string::npos) return std::nullopt;
  if (term.front() == '/' || term.back() == '/') return std::nullopt;
  if (has_pronunciation_symbol(term)) return std::nullopt;
  return term;
}

namespace {

// Lower-case words of a text: runs between spaces and punctuation, with
// hyphens kept inside words.
std::vector<std::string> lower_words(std::string_view s) {
  std::vector<std::string> words;
  std::string w;
  auto flush = [&] {
    if (!w.empty()) words.push_back(std::move(w));
    w.clear();
  };
  for (char c : s) {
    auto b = static_cast<unsigned char>(c);
    if (c == ' ' || c == ',' || c == '.' || c == ';' || c == ':' || c == '!' || c == '?' ||
        c == '(' || c == ')' || c == '"' || c == '\t') {
      flush();
      continue;
    }
    w.push_back(b < 0x80 ? static_cast<char>(std::tolower(b)) : c);
  }
  flush();
  return words;
}

bool in(std::string_view word, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// Subordinating conjunctions that open a clause.
bool is_subordinator(std::string_view w) {
  return in(w, {"että", "ettei", "ettemme", "ettette", "etten", "ettet", "jotta", "jottei",
                "koska", "jollei", "ellei", "kunnes", "vaikka"});
}

// The relative pronoun "joka" and its plural "jotka", in every case.
bool is_relative(std::string_view w) {
  return in(w, {"joka", "jonka", "jota", "jossa", "josta", "johon", "jolla", "jolta", "jolle",
                "jona", "joksi", "jotka", "joiden", "joita", "joissa", "joista", "joihin",
                "joilla", "joilta", "joille", "joina", "joiksi"});
}

// "mikä" and its cases, relative after a "se": "se, mikä ei tapa".
bool is_mika(std::string_view w) {
  return in(w, {"mikä", "minkä", "mitä", "missä", "mistä", "mihin", "millä", "miltä", "mille",
                "miksi", "mitkä"});
}

// "se" and "ne" in the cases that head a clause: "se, että", "sitä, mitä".
bool is_se(std::string_view w) {
  return in(w, {"se", "sen", "sitä", "siinä", "siitä", "siihen", "sillä", "siltä", "sille",
                "siksi", "ne", "niiden", "niitä", "niissä", "niistä", "niihin",
                "niillä", "niiltä", "niille", "niinä", "niiksi"});
}

// Words that stand for "someone"/"something" in the source's grammar
// patterns: a "j" followed by a consonant ("jk", "jkn", "jtk", "jnk",
// "jllek") never starts a Finnish word.
bool is_placeholder(std::string_view w) {
  if (w.size() < 2 || w.size() > 6 || w[0] != 'j' || w == "jne") return false;
  return std::string_view("bcdfghjklmnpqrstvwxz").find(w[1]) != std::string_view::npos;
}

// Conjunctions and relatives that open or join clauses: standing alone
// beside a longer part, they show the comma to be a sentence's.
bool joins_clauses(std::string_view w) {
  return is_subordinator(w) || is_relative(w) ||
         in(w, {"kun", "kuin", "mutta", "ja", "tai", "vai", "sekä", "jos"});
}

size_t word_count(std::string_view s) {
  size_t n = 0;
  bool in_word = false;
  for (char c : s) {
    bool space = c == ' ';
    if (!space && !in_word) ++n;
    in_word = !space;
  }
  return n;
}

// Whether a whole side is an explanation or a fragment of a sentence.
bool explains(std::string_view line, const std::vector<std::vector<std::string>>& parts) {
  if (line.find("...") != std::string_view::npos || line.find("…") != std::string_view::npos ||
      line.find("}}") != std::string_view::npos || line.find("{{") != std::string_view::npos)
    return true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::vector<std::string>& words = parts[i];
    if (words.empty()) continue;
    for (const std::string& w : words)
      if (is_placeholder(w)) return true;
    const std::string& first = words.front();
    if (i > 0) {
      // "se, että on uudelleen indusoituva", "..., ettei voi huijata"
      if (is_subordinator(first) && words.size() >= 2) return true;
      // "henkilö, joka saa ennenaikaisia ...", "henkilö, jota päin on pierty";
      // "joka kerta" beside "aina" is "every time", not a clause.
      if (is_relative(first) && words.size() >= (first == "joka" ? 3u : 2u)) return true;
      // "se, mikä ei tapa", "sitä, mitä toivoisit", "se, että"
      if ((is_mika(first) || is_subordinator(first) || is_relative(first)) &&
          !parts[i - 1].empty() && is_se(parts[i - 1].back()))
        return true;
    }
    // "joka ei ole indusoitavissa", "jota ei voi huijata": a clause on its
    // own; "joka toinen" and "joka päivä" are "every".
    if (i == 0 && is_relative(first) && words.size() >= 3 &&
        (first != "joka" || in(words[1], {"ei", "on", "ole", "oli", "ovat", "voi"})))
      return true;
  }
  return false;
}

// A proverb's side may list several proverbs; its commas part them only
// when every part reads as a sentence of its own, not as one half of a
// correlative pair ("minkä taakseen jättää, sen edestään löytää").
bool parts_are_sentences(const std::vector<std::vector<std::string>>& parts) {
  for (const std::vector<std::string>& words : parts) {
    if (words.size() < 3) return false;
    const std::string& first = words.front();
    if (is_subordinator(first) || is_relative(first) || is_mika(first) || is_se(first))
      return false;
  }
  return true;
}

}  // namespace

bool is_function_word(std::string_view w) {
  return in(w, {"se", "sen", "sitä", "ne", "niitä", "niiden", "tämä", "tätä", "tämän", "tuo",
                "nämä", "nuo", "hän", "he", "minä", "sinä", "me", "te", "että", "ja", "tai",
                "vai", "sekä", "eli", "mutta", "vaan", "kun", "kuin", "jos", "jotta", "koska",
                "vaikka", "niin", "on", "ole", "oli", "ovat", "olla", "ei", "en", "et", "emme",
                "ette", "eivät", "joka", "jotka", "mikä", "mitä", "kuka", "myös", "jo", "vain",
                "vielä", "nyt", "sitten", "siis", "kanssa", "mukaan", "ettei"}) ||
         is_relative(w);
}

FinnishSide finnish_side(std::string_view line, std::string_view english, size_t pos) {
  static const size_t proverb = *pos_index("proverb"), phrase = *pos_index("phrase"),
                      conj = *pos_index("conj");
  FinnishSide side;
  std::vector<std::string_view> items = split_items(line);
  side.items = items.size();
  std::vector<std::vector<std::string>> parts;
  for (std::string_view item : items) parts.push_back(lower_words(item));
  if (explains(line, parts)) {
    side.rejected = true;
    return side;
  }
  const size_t english_words = std::max<size_t>(1, word_count(english));
  const size_t english_commas =
      static_cast<size_t>(std::count(english.begin(), english.end(), ','));
  if (items.size() > 1) {
    // The side mirrors the English: a phrase with its comma ("kaksi olutta,
    // kiitos"), an enumeration closed by "ja" ("verta, hikeä ja kyyneleitä").
    const std::vector<std::string>& last = parts.back();
    const bool enumeration = std::any_of(last.begin(), last.end(), [](const std::string& w) {
      return w == "ja" || w == "tai" || w == "eikä";
    });
    const bool one_term =
        english_commas + 1 == items.size() && (pos == phrase || pos == proverb || enumeration);
    if (one_term) {
      items = {line};
      parts = {lower_words(line)};
    } else if (pos == proverb && !parts_are_sentences(parts)) {
      side.rejected = true;
      return side;
    } else if (pos != conj) {
      // "mennä niin pitkälle, että" for "go so far as": the lone "että" is
      // the start of a clause, not a second translation.
      bool longer = false, lone_conjunction = false;
      for (const std::vector<std::string>& words : parts) {
        if (words.size() >= 2) longer = true;
        if (words.size() == 1 && joins_clauses(words[0])) lone_conjunction = true;
      }
      if (longer && lone_conjunction && english_words >= 2) {
        side.rejected = true;
        return side;
      }
    }
  }
  // A function word listed beside other terms under a longer English phrase
  // is a piece of the phrase's translation, not a translation of its own.
  const bool guard_function_words = items.size() > 1 && english_words > 2 && pos != conj;
  for (size_t i = 0; i < items.size(); ++i) {
    // "piirtää ympyrä monikulmion kärkien kautta" for "circumscribe"
    // explains; "piirtää ympäri" beside it still translates.
    auto term = clean_finnish_term(items[i]);
    if (!term) continue;
    const size_t words = word_count(*term);
    if (words >= 4 && words >= english_words + 3) continue;
    if (guard_function_words && is_function_word(*term)) continue;
    if (std::find(side.terms.begin(), side.terms.end(), *term) == side.terms.end())
      side.terms.push_back(std::move(*term));
  }
  return side;
}

std::vector<std::string> finnish_terms(std::string_view line, std::string_view english) {
  return finnish_side(line, english, *pos_index("noun")).terms;
}

std::string clean_english_translation(std::string_view line) {
  std::string out;
  std::vector<std::string_view> kept;
  for (std::string_view item : split_items(line)) {
    size_t hash = item.find('#');
    if (hash != std::string_view::npos) item = trim(item.substr(0, hash));
    if (item.empty() || std::find(kept.begin(), kept.end(), item) != kept.end()) continue;
    kept.push_back(item);
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

}  // namespace kvm::tools
