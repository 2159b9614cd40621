// Finnish morphology through libvoikko: the analyses of one word, reduced to
// what the builder uses (base form, word class, whether a clitic is
// attached). One handle serves one thread; nothing here generates forms.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.h"

struct VoikkoHandle;

namespace kvm::tools {

struct Analysis {
  std::string baseform;    // BASEFORM
  std::string word_class;  // CLASS, e.g. "nimisana", "teonsana"
  bool clitic = false;     // a clitic is attached ("-kin", "-ko", "-han", ...)
  // For a participle (which Voikko lemmatises as a word of its own,
  // "juoksevan" -> "juokseva"), the verb it is a form of ("juosta"), as
  // named in the analyser's raw output; empty otherwise.
  std::string participle_of;
  bool operator==(const Analysis&) const = default;
};

// The verb named by a participle's raw analysis ("[Lt][Xp]juosta[X]juokse
// [Ll]..."), when the participle is formed straight from a simple verb (one
// lexical part, no derivation in between); empty otherwise.
std::string participle_verb(std::string_view fst_output);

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

 private:
  explicit VoikkoAnalyser(VoikkoHandle* handle) : handle_(handle) {}
  VoikkoHandle* handle_;
  std::string buffer_;  // the word with its terminator
};

// The library and dictionary in use, e.g. "libvoikko 4.3.1".
std::string voikko_version();

}  // namespace kvm::tools
