#include "tools/lexicon/voikko.h"

#include <libvoikko/voikko.h>

#include <utility>

namespace kvm::tools {

namespace {

std::string value_of(const voikko_mor_analysis* a, const char* key, bool* present) {
  char* v = voikko_mor_analysis_value_cstr(a, key);
  if (present) *present = v != nullptr;
  if (!v) return {};
  std::string out(v);
  voikko_free_mor_analysis_value_cstr(v);
  return out;
}

// "-han", "-pa" and "-s" carry no attribute of their own; the analyser's raw
// output shows them as text closed by a final "[Ef]" tag, where a form without
// them ends in text or in another tag.
bool ends_with_plain_clitic(std::string_view fst_output) {
  if (!fst_output.ends_with("[Ef]")) return false;
  fst_output.remove_suffix(4);
  return !fst_output.empty() && fst_output.back() != ']';
}

}  // namespace

ParticipleVerb participle_verb(std::string_view fst_output) {
  // "[Lt]", the analyser's inner tags ("[Ira]", "[Irm]": verbs that take an
  // infinitive), then "[Xp]verb[X]stem". A second "[Xp]" is a compound.
  std::string_view s = fst_output;
  if (!s.starts_with("[Lt]")) return {};
  s.remove_prefix(4);
  while (s.starts_with("[I")) {
    size_t close = s.find(']');
    if (close == std::string_view::npos) return {};
    s.remove_prefix(close + 1);
  }
  if (!s.starts_with("[Xp]")) return {};
  s.remove_prefix(4);
  if (s.find("[Xp]") != std::string_view::npos) return {};
  size_t end = s.find("[X]");
  if (end == std::string_view::npos) return {};
  const std::string_view verb = s.substr(0, end);
  std::string_view rest = s.substr(end + 3);
  size_t tag = rest.find('[');
  if (tag == std::string_view::npos) return {};
  const std::string_view stem = rest.substr(0, tag);
  rest.remove_prefix(tag);
  auto is_participle_tag = [](std::string_view t) {
    return t.starts_with("[Ll]") || t.starts_with("[Ln]");
  };
  if (is_participle_tag(rest)) return {std::string(verb), false};
  // One derivation: "[Xj]derivation[X]surface", then the participle.
  if (!rest.starts_with("[Xj]")) return {};
  rest.remove_prefix(4);
  size_t close = rest.find("[X]");
  if (close == std::string_view::npos) return {};
  const std::string_view derivation = rest.substr(0, close);
  rest.remove_prefix(close + 3);
  size_t next = rest.find('[');
  if (next == std::string_view::npos || !is_participle_tag(rest.substr(next))) return {};
  if (stem.empty() || derivation.empty()) return {};
  return {std::string(stem) + std::string(derivation), true};
}

Result<std::unique_ptr<VoikkoAnalyser>> VoikkoAnalyser::open() {
  const char* error = nullptr;
  VoikkoHandle* handle = voikkoInit(&error, "fi", nullptr);
  if (!handle) return Error(std::string("voikko: ") + (error ? error : "cannot start"));
  return std::unique_ptr<VoikkoAnalyser>(new VoikkoAnalyser(handle));
}

VoikkoAnalyser::~VoikkoAnalyser() { voikkoTerminate(handle_); }

std::vector<Analysis> VoikkoAnalyser::analyse(std::string_view word) {
  std::vector<Analysis> out;
  // Voikko takes a C string, so a word with a NUL byte cannot be asked about.
  if (word.empty() || word.find('\0') != std::string_view::npos) return out;
  buffer_.assign(word);
  voikko_mor_analysis** list = voikkoAnalyzeWordCstr(handle_, buffer_.c_str());
  if (!list) return out;
  std::vector<std::pair<size_t, std::string>> derived;  // (analysis, verb) to confirm
  for (size_t i = 0; list[i]; ++i) {
    Analysis a;
    bool has_base = false, focus = false, question = false, possessive = false;
    a.baseform = value_of(list[i], "BASEFORM", &has_base);
    if (!has_base) continue;
    a.word_class = value_of(list[i], "CLASS", nullptr);
    a.wordbases = value_of(list[i], "WORDBASES", nullptr);
    value_of(list[i], "FOCUS", &focus);
    value_of(list[i], "KYSYMYSLIITE", &question);
    std::string possessive_suffix = value_of(list[i], "POSSESSIVE", &possessive);
    a.possessive = possessive;
    std::string raw = value_of(list[i], "FSTOUTPUT", nullptr);
    a.clitic = focus || question || ends_with_plain_clitic(raw);
    Inflection& f = a.inflection;
    f.case_name = value_of(list[i], "SIJAMUOTO", nullptr);
    f.number = value_of(list[i], "NUMBER", nullptr);
    f.person = value_of(list[i], "PERSON", nullptr);
    f.mood = value_of(list[i], "MOOD", nullptr);
    f.tense = value_of(list[i], "TENSE", nullptr);
    f.negative = value_of(list[i], "NEGATIVE", nullptr);
    f.participle = value_of(list[i], "PARTICIPLE", nullptr);
    f.comparison = value_of(list[i], "COMPARISON", nullptr);
    f.possessive = std::move(possessive_suffix);
    size_t last_tag = raw.rfind(']');
    a.ending = last_tag == std::string::npos ? raw : raw.substr(last_tag + 1);
    if (!f.participle.empty()) {
      ParticipleVerb p = participle_verb(raw);
      if (p.derived) derived.emplace_back(out.size(), p.verb);
      else a.participle_of = std::move(p.verb);
    }
    out.push_back(std::move(a));
  }
  voikko_free_mor_analysis(list);
  // Only now, with the list freed and the buffer no longer needed.
  for (auto& [i, verb] : derived)
    if (is_verb_lemma(verb)) out[i].participle_of = std::move(verb);
  return out;
}

bool VoikkoAnalyser::spells(std::string_view word) {
  if (word.find('\0') != std::string_view::npos) return false;
  buffer_.assign(word);
  return voikkoSpellCstr(handle_, buffer_.c_str()) == VOIKKO_SPELL_OK;
}

bool VoikkoAnalyser::is_verb_lemma(const std::string& word) {
  if (auto it = verb_lemmas_.find(word); it != verb_lemmas_.end()) return it->second;
  // Entered first, so that a reading of the word that asks about the word
  // itself again finds an answer instead of recursing.
  verb_lemmas_.emplace(word, false);
  bool verb = false;
  for (const Analysis& a : analyse(word))
    if (a.baseform == word && a.word_class == "teonsana") verb = true;
  verb_lemmas_[word] = verb;
  return verb;
}

std::string voikko_version() { return std::string("libvoikko ") + voikkoGetVersion(); }

}  // namespace kvm::tools
