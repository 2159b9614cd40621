/*
 * Picks one gloss in a single pass, remembering the best candidate of each rank. Both functions
 * feed the same GlossChoice, one from a decoded entry and one from a record as it is read, so they
 * rank alike. Only views are kept, so the entry or record must outlive the result.
 */
#include "search/english_gloss.h"

#include <algorithm>
#include <string>
#include <vector>

#include "index/english_keys.h"

namespace kvm {

namespace {

// The choice among the glosses of one entry, fed in entry order.
class GlossChoice {
 public:
  explicit GlossChoice(std::string_view key) : key_(key) {}

  void add(bool verb, std::string_view gloss) {
    if (!first_) first_ = gloss;
    if (whole_) return;
    for (const std::string& head : english_gloss_heads(gloss, verb)) {
      if (head == key_) {
        whole_ = gloss;
        return;
      }
      // Goes on instead of returning, because a later head or gloss may still equal the key and
      // outrank this one.
      if (contains_) continue;
      const std::vector<std::string> words = english_content_words(head);
      if (std::find(words.begin(), words.end(), key_) != words.end()) contains_ = gloss;
    }
  }

  std::string_view chosen() const {
    return whole_ ? *whole_ : contains_ ? *contains_ : first_.value_or(std::string_view());
  }

 private:
  std::string_view key_;
  // Optional, so that an empty gloss already recorded differs from none recorded yet.
  std::optional<std::string_view> first_, contains_, whole_;
};

constexpr std::string_view kVerb = "verb";

}  // namespace

std::string_view matching_gloss(const Entry& entry, std::string_view key) {
  GlossChoice choice(key);
  for (const PosGroup& g : entry.groups)
    for (const std::string& gloss : g.glosses) choice.add(g.pos == kVerb, gloss);
  return choice.chosen();
}

std::optional<std::string_view> matching_gloss_of_record(Bytes record,
                                                         std::span<const std::string> pos_names,
                                                         std::string_view key) {
  GlossChoice choice(key);
  const bool ok = read_record(
      record, pos_names.size(), [](uint8_t) {},
      [&](uint8_t pos_idx, std::string_view gloss) {
        choice.add(pos_names[pos_idx] == kVerb, gloss);
      });
  // Glosses read before the failure have already reached choice; that partial choice is discarded.
  if (!ok) return std::nullopt;
  return choice.chosen();
}

}  // namespace kvm
