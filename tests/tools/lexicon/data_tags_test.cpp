// The tags of the shipped lexicon (data/) against the morphology: 1,000
// (form, base) pairs picked evenly through the form index, each base's forms
// tagged again by Voikko, agree with what inflections-tags.bin stores.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/morphology.h"
#include "index/fst_stream.h"
#include "tools/lexicon/tagging.h"

namespace kvm::tools {
namespace {

// A path that cannot be opened yields an empty vector rather than an error, because the stream
// iterator then equals the end iterator at once. The skip below relies on this.
std::vector<uint8_t> read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(ShippedTags, ASampleOfPairsAgreesWithVoikko) {
  const std::string dir = KVM_SOURCE_DIR "/data";
  const std::vector<uint8_t> tags_bin = read(dir + "/inflections-tags.bin");
  if (tags_bin.empty()) GTEST_SKIP() << dir << " has no inflections-tags.bin";
  const std::vector<uint8_t> gfst = read(dir + "/glosses.fst"), gbin = read(dir + "/glosses.bin"),
                             ifst = read(dir + "/inflections.fst"),
                             imulti = read(dir + "/inflections-multi.bin");
  DataFiles files{gfst, gbin, ifst, imulti};
  files.inflections_tags_bin = tags_bin;
  auto lexicon = load_lexicon(files);
  ASSERT_TRUE(lexicon) << format_report(lexicon.error());
  ASSERT_TRUE(lexicon->has_tags());

  // Every k-th form, its first base: 1,000 pairs.
  constexpr size_t kSample = 1000;
  // Integer division: 1,234,567 forms give a step of 1234. The lower bound of 1 keeps the modulo
  // in the loop from dividing by zero when there are fewer than 1,000 forms.
  const uint64_t step = std::max<uint64_t>(1, lexicon->form_count() / kSample);
  std::vector<std::pair<std::string, std::string>> sample;
  auto all = stream_all(lexicon->inflections.forms);
  uint64_t n = 0;
  while (auto e = all.next()) {
    // The size check is needed because the division rounds down: with 1,234,567 forms, index
    // 1,234,000 is also a multiple of 1234 and would be the 1,001st pick.
    if (n++ % step != 0 || sample.size() == kSample) continue;
    auto bases = lexicon->inflections.bases_of_value(e->value);
    ASSERT_TRUE(bases && !bases->empty());
    // The base taken rotates with the sample, so later bases of ambiguous forms are covered too. n
    // is already incremented: at step 1234 the fourth pick has n = 3703, n / step = 3, and of two
    // bases it takes index 1.
    sample.emplace_back(std::string(e->key_chars()), std::string(bases->at(n / step % bases->size())));
  }
  ASSERT_EQ(sample.size(), kSample);

  // A failed open is returned as an error, since a gtest ASSERT cannot be used in a lambda that
  // returns a value.
  AnalyserFactory voikko = []() -> Result<std::unique_ptr<Analyser>> {
    auto a = VoikkoAnalyser::open();
    if (!a) return std::move(a).error();
    return std::unique_ptr<Analyser>(std::move(*a));
  };
  size_t agree = 0;
  HeadwordForms forms;
  for (const auto& [form, base] : sample) {
    // The accusative depends on the base's other forms: tag them all.
    ASSERT_TRUE(lexicon->forms_of(base, forms)) << base;
    std::vector<FormPair> pairs;
    // Headword 0 is the only valid index, as the headword list passed to tag_pairs holds just this
    // base.
    for (size_t i = 0; i < forms.size(); ++i) pairs.push_back({std::string(forms.form(i)), 0});
    // This has to come before tagging: the binary search below needs sorted pairs, and its
    // position is then used as the index into the tags.
    normalise_pairs(pairs);
    auto tags = tag_pairs(pairs, {base}, 4, voikko);
    ASSERT_TRUE(tags);
    const auto at = std::lower_bound(pairs.begin(), pairs.end(), FormPair{form, 0});
    ASSERT_TRUE(at != pairs.end() && at->form == form) << form << " is no form of " << base;
    const std::vector<InflectionTag>& expected = (*tags)[at - pairs.begin()];
    const std::vector<InflectionTag> stored = lexicon->tags_of(form, base).to_vector();
    // Two empty lists count as a mismatch, so a form that neither side can tag does not pass. The
    // vectors are compared in order.
    if (stored == expected && !stored.empty()) ++agree;
    else ADD_FAILURE() << form << " of " << base << ": stored " << stored.size() << " tags, Voikko "
                       << expected.size();
  }
  EXPECT_EQ(agree, kSample);
}

}  // namespace
}  // namespace kvm::tools
