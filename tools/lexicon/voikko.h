// Finnish morphology through libvoikko: the analyses of one word, reduced to
// what the builder uses (base form, word class, whether a clitic is
// attached), and its spelling check. The one wrapper of the library: the
// builder, kvm-report and kvm-coverage all go through it. One handle serves
// one thread; nothing here generates forms.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/error.h"

struct VoikkoHandle;

namespace kvm::tools {

// The grammatical attributes of one reading, as Voikko names them (empty
// when the reading has none): what a form-of description is made from.
struct Inflection {
  std::string case_name;   // SIJAMUOTO: "nimento", "omanto", "sisaolento", ...
  std::string number;      // NUMBER: "singular", "plural"
  std::string person;      // PERSON: "1", "2", "3", "4" (passive)
  std::string mood;        // MOOD: "indicative", ..., "A-infinitive", ...
  std::string tense;       // TENSE: "present_simple", "past_imperfective"
  std::string negative;    // NEGATIVE: "false", "true" (connegative), "both"
  std::string participle;  // PARTICIPLE: "past_passive", "agent", ...
  std::string comparison;  // COMPARISON: "positive", "comparative", "superlative"
  std::string possessive;  // POSSESSIVE: "1s", "2s", "1p", "2p", "3"
  bool operator==(const Inflection&) const = default;
};

struct Analysis {
  std::string baseform;    // BASEFORM
  std::string word_class;  // CLASS, e.g. "nimisana", "teonsana"
  bool clitic = false;     // a clitic is attached ("-kin", "-ko", "-han", ...)
  // For a participle (which Voikko lemmatises as a word of its own,
  // "juoksevan" -> "juokseva"), the verb it is a form of ("juosta"), as
  // named in the analyser's raw output; empty otherwise.
  std::string participle_of;
  bool possessive = false;  // a possessive suffix is attached ("-ni", "-si", ...)
  Inflection inflection;
  // The raw output's ending, for readings whose attributes leave the case
  // out (the second infinitive: "tehdessä", "tehden").
  std::string ending;
  // WORDBASES: the parts with their bases, derivations as "(+us)":
  // "+tulost(tulostaa)+us(+us)".
  std::string wordbases;
  bool operator==(const Analysis&) const = default;
};

// The verb a participle's raw analysis names. Straight from a verb
// ("[Lt][Xp]juosta[X]juokse[Ll]...", also after the analyser's inner tags:
// "[Lt][Ira][Xp]voida[X]voi[Ll]..."), that verb. Through one derivation
// ("[Lt][Xp]määrittää[X]määritel[Xj]lä[X][Ll]..."), the derived verb, the
// stem joined to the derivation ("määritellä"), which the caller must still
// confirm to be a verb. Empty for a compound or anything else.
struct ParticipleVerb {
  std::string verb;
  bool derived = false;
  bool operator==(const ParticipleVerb&) const = default;
};
ParticipleVerb participle_verb(std::string_view fst_output);

// The analyses of a word; an interface so that the confirmation rule can be
// exercised with a handwritten morphology as well as with Voikko.
class Analyser {
 public:
  virtual ~Analyser() = default;
  virtual std::vector<Analysis> analyse(std::string_view word) = 0;
};

class VoikkoAnalyser final : public Analyser {
 public:
  // Opens the Finnish morphology. Error: "voikko: {reason}".
  static Result<std::unique_ptr<VoikkoAnalyser>> open();
  ~VoikkoAnalyser() override;
  VoikkoAnalyser(const VoikkoAnalyser&) = delete;
  VoikkoAnalyser& operator=(const VoikkoAnalyser&) = delete;

  std::vector<Analysis> analyse(std::string_view word) override;

  // Whether Voikko accepts `word` as it is typed (its case included), as a
  // spelling checker would; false for a word with a NUL byte.
  bool spells(std::string_view word);

 private:
  explicit VoikkoAnalyser(VoikkoHandle* handle) : handle_(handle) {}
  // Whether Voikko reads `word` as the dictionary form of a verb.
  bool is_verb_lemma(const std::string& word);

  VoikkoHandle* handle_;
  std::string buffer_;  // the word with its terminator
  std::unordered_map<std::string, bool> verb_lemmas_;
};

// The library and dictionary in use, e.g. "libvoikko 4.3.1".
std::string voikko_version();

}  // namespace kvm::tools
