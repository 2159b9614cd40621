// The two start-up loaders over four arbitrary files (length-prefixed parts
// of the input: glosses.fst, glosses.bin, inflections.fst,
// inflections-multi.bin). Loading either fails with an error or gives a
// lexicon whose counts agree with what it holds, and whose lookups on keys
// taken from its own indexes never fail visibly.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/morphology.h"
#include "fuzz/support/fuzz_input.h"
#include "index/fst_stream.h"
#include "util/utf8.h"

using kvm::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvm::fuzz::FuzzInput in(data, size);
  const std::vector<uint8_t> glosses_fst = in.part(false);
  const std::vector<uint8_t> glosses_bin = in.part(false);
  const std::vector<uint8_t> inflections_fst = in.part(false);
  const std::vector<uint8_t> multi_bin = in.part(true);

  auto glosses = kvm::load_gloss_store(glosses_fst, glosses_bin);
  if (!glosses) {
    require(!glosses.error().message.empty());
    return 0;
  }
  require(glosses->index.len() <= glosses->records.size());
  auto inflections = kvm::load_inflection_index(inflections_fst, multi_bin, *glosses);
  if (!inflections) {
    require(!inflections.error().message.empty());
    return 0;
  }
  require(inflections->base_words.size() == glosses->index.len());
  for (const std::string& w : inflections->base_words) require(kvm::is_utf8(w));

  const kvm::Lexicon lexicon{std::move(*glosses), std::move(*inflections)};
  auto headwords = kvm::stream_all(lexicon.glosses.index);
  for (int i = 0; i < 64; ++i) {
    auto e = headwords.next();
    if (!e) break;
    std::string key(e->key.begin(), e->key.end());
    if (auto entry = lexicon.entry_of(key))
      for (const auto& g : entry->groups)
        require(std::find(lexicon.glosses.pos_names.begin(), lexicon.glosses.pos_names.end(), g.pos) !=
                lexicon.glosses.pos_names.end());
  }
  auto forms = kvm::stream_all(lexicon.inflections.forms);
  for (int i = 0; i < 64; ++i) {
    auto e = forms.next();
    if (!e) break;
    auto bases = lexicon.bases_of_value(e->value);
    if (bases)
      for (std::string_view b : *bases) require(kvm::is_utf8(b));
    std::string key(e->key.begin(), e->key.end());
    (void)lexicon.bases_of(key);
  }
  return 0;
}
