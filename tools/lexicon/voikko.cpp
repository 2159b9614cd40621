#include "tools/lexicon/voikko.h"

#include <libvoikko/voikko.h>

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

std::string participle_verb(std::string_view fst_output) {
  // "[Lt][Xp]juosta[X]juokse[Ll]...": the verb, its stem, then straight into
  // the participle. A derivation in between ("[X]soseutel[Xj]la[X][Ll]", a
  // participle of "soseutella") makes it a form of another verb.
  constexpr std::string_view kVerb = "[Lt][Xp]";
  if (!fst_output.starts_with(kVerb)) return {};
  if (fst_output.find("[Xp]", kVerb.size()) != std::string_view::npos) return {};
  size_t end = fst_output.find("[X]", kVerb.size());
  if (end == std::string_view::npos) return {};
  size_t next_tag = fst_output.find('[', end + 3);
  if (next_tag == std::string_view::npos) return {};
  std::string_view tag = fst_output.substr(next_tag, 4);
  if (tag != "[Ll]" && tag != "[Ln]") return {};
  return std::string(fst_output.substr(kVerb.size(), end - kVerb.size()));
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
  for (size_t i = 0; list[i]; ++i) {
    Analysis a;
    bool has_base = false, focus = false, question = false;
    a.baseform = value_of(list[i], "BASEFORM", &has_base);
    if (!has_base) continue;
    a.word_class = value_of(list[i], "CLASS", nullptr);
    value_of(list[i], "FOCUS", &focus);
    value_of(list[i], "KYSYMYSLIITE", &question);
    std::string raw = value_of(list[i], "FSTOUTPUT", nullptr);
    a.clitic = focus || question || ends_with_plain_clitic(raw);
    bool participle = false;
    value_of(list[i], "PARTICIPLE", &participle);
    if (participle) a.participle_of = participle_verb(raw);
    out.push_back(std::move(a));
  }
  voikko_free_mor_analysis(list);
  return out;
}

std::string voikko_version() { return std::string("libvoikko ") + voikkoGetVersion(); }

}  // namespace kvm::tools
