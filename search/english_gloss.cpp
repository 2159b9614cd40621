#include "search/english_gloss.h"

#include <algorithm>
#include <string>
#include <vector>

#include "index/english_keys.h"

namespace kvm {

std::string_view matching_gloss(const Entry& entry, std::string_view key) {
  const std::string* contains = nullptr;
  for (const PosGroup& g : entry.groups) {
    const bool verb = g.pos == "verb";
    for (const std::string& gloss : g.glosses) {
      for (const std::string& head : english_gloss_heads(gloss, verb)) {
        if (head == key) return gloss;
        if (contains) continue;
        const std::vector<std::string> words = english_content_words(head);
        if (std::find(words.begin(), words.end(), key) != words.end()) contains = &gloss;
      }
    }
  }
  if (contains) return *contains;
  for (const PosGroup& g : entry.groups)
    if (!g.glosses.empty()) return g.glosses.front();
  return {};
}

}  // namespace kvm
