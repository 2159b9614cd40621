// Gloss expansion and links on the fixture lexicon, over arbitrary gloss
// texts and headwords: at most three expansions per gloss with entries of
// their own, links in text order inside the gloss on character boundaries,
// and one list of each per gloss of an entry.
#include <cstdint>
#include <string>
#include <vector>

#include "core/expand.h"
#include "fuzz/support/fixture.h"
#include "fuzz/support/fuzz_input.h"
#include "util/utf8.h"

using kvm::fuzz::require;

namespace {

void check_links(std::string_view gloss, const std::vector<kvm::GlossLink>& links) {
  uint32_t last_start = 0;
  for (const kvm::GlossLink& l : links) {
    require(l.start < l.end && l.end <= gloss.size() && l.start >= last_start);
    require(kvm::is_utf8(gloss.substr(l.start, l.end - l.start)));
    require(!l.target.empty() && kvm::is_utf8(l.target));
    last_start = l.start;
  }
}

void check_expansions(const std::vector<kvm::Expansion>& expansions, int depth) {
  require(expansions.size() <= 3);
  for (const kvm::Expansion& e : expansions) {
    require(!e.phrase.empty() && kvm::is_utf8(e.phrase));
    if (depth >= 2) require(e.children.empty());
    for (const auto& list : e.children) check_expansions(list, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kvm::Lexicon& lexicon = kvm::fuzz::fixture_lexicon();
  kvm::fuzz::FuzzInput in(data, size);
  const std::string headword(in.sized(32));
  const std::string rest(in.all());
  if (!kvm::is_utf8(headword) || !kvm::is_utf8(rest)) return 0;

  // The rest holds the glosses of one entry, separated by newlines.
  std::vector<std::string> glosses;
  for (size_t p = 0; p <= rest.size() && glosses.size() < 8;) {
    const size_t nl = std::min(rest.find('\n', p), rest.size());
    glosses.push_back(rest.substr(p, nl - p));
    p = nl + 1;
  }
  kvm::SeenSet seen;
  for (const std::string& g : glosses) {
    check_expansions(kvm::expand_gloss(g, 1, seen, lexicon), 1);
    check_links(g, kvm::link_gloss(g, seen, lexicon));
  }

  kvm::Entry entry;
  entry.groups.push_back({"noun", glosses});
  std::vector<std::string_view> views(glosses.begin(), glosses.end());
  const auto expansions = kvm::expand_entry(headword, views, lexicon);
  const auto links = kvm::link_entry(headword, entry, lexicon);
  require(expansions.size() == glosses.size() && links.size() == glosses.size());
  for (size_t i = 0; i < glosses.size(); ++i) {
    check_expansions(expansions[i], 1);
    check_links(glosses[i], links[i]);
  }
  return 0;
}
