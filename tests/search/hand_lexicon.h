// A small lexicon assembled by hand for the search and expansion tests: the
// shapes the TSV builder never writes (entries without groups, records that
// do not decode, headwords whose record lies past the record area, form codes
// that do not resolve, multi entries without ids, keys that are not UTF-8).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/morphology.h"
#include "tools/fst/fst_writer.h"
#include "tools/lexdata/gloss_writer.h"
#include "tools/lexdata/multi_writer.h"

namespace kvm::testing {

// Part-of-speech names of the hand-built gloss store.
inline const std::vector<std::string> kHandPosNames = {"noun", "verb"};

// A record of a headword: groups of (pos_idx, glosses); no groups gives an
// entry without any.
using HandGroups = std::vector<std::pair<uint8_t, std::vector<std::string_view>>>;
struct HandRecord {
  HandGroups groups;
};
// Raw record bytes (for records that fail to decode).
struct HandRawRecord {
  std::vector<uint8_t> bytes;
};
// A headword whose stored offset lies past the end of the record area.
struct HandPastEnd {};

struct HandHeadword {
  std::string text;
  std::variant<HandRecord, HandRawRecord, HandPastEnd> record;
};

// A form with its bases (headword texts, resolved to ids), or with a raw code.
struct HandForm {
  std::string text;
  std::vector<std::string> bases;
  std::optional<uint64_t> code;  // stored instead of the bases' code
};

struct HandLexicon {
  std::vector<uint8_t> glosses_fst, glosses_bin, inflections_fst, multi_bin;
  std::optional<GlossStore> glosses;  // absent when it failed to load
  std::optional<Lexicon> lexicon;     // absent when the index failed to load
};

// Headwords and forms must be given in ascending byte order. Extra multi
// entries (appended after those the forms need) let a code name an entry
// with any ids.
inline std::unique_ptr<HandLexicon> build_hand_lexicon(
    const std::vector<HandHeadword>& headwords,
    const std::vector<HandForm>& forms,
    const std::vector<std::vector<uint32_t>>& extra_multi = {}) {
  auto out = std::make_unique<HandLexicon>();

  std::vector<uint8_t> records;
  tools::FstWriter gw;
  for (const HandHeadword& h : headwords) {
    uint64_t offset = records.size();
    if (const auto* r = std::get_if<HandRecord>(&h.record)) {
      records.push_back(static_cast<uint8_t>(r->groups.size()));
      for (const auto& [pos, glosses] : r->groups)
        EXPECT_TRUE(lexdata::append_group(records, pos, glosses).ok());
    } else if (const auto* raw = std::get_if<HandRawRecord>(&h.record)) {
      records.insert(records.end(), raw->bytes.begin(), raw->bytes.end());
    } else {
      offset = 1u << 30;
    }
    EXPECT_TRUE(gw.insert(h.text, offset).ok()) << h.text;
  }
  auto gfst = gw.finish();
  EXPECT_TRUE(gfst.ok());
  out->glosses_fst = std::move(*gfst);
  auto gbin = lexdata::write_glosses_bin(kHandPosNames, records);
  EXPECT_TRUE(gbin.ok());
  out->glosses_bin = std::move(*gbin);

  auto id_of = [&](const std::string& base) {
    for (size_t i = 0; i < headwords.size(); ++i)
      if (headwords[i].text == base) return static_cast<uint32_t>(i);
    ADD_FAILURE() << "no headword " << base;
    return uint32_t{0};
  };
  lexdata::MultiTable multi;
  tools::FstWriter fw;
  for (const HandForm& f : forms) {
    uint64_t code = 0;
    if (f.code) {
      code = *f.code;
    } else if (f.bases.size() == 1) {
      code = id_of(f.bases[0]);
    } else {
      std::vector<uint32_t> ids;
      for (const std::string& b : f.bases) ids.push_back(id_of(b));
      auto index = lexdata::add_multi_entry(multi, ids);
      EXPECT_TRUE(index.ok());
      code = (uint64_t{1} << 31) | *index;
    }
    EXPECT_TRUE(fw.insert(f.text, code).ok()) << f.text;
  }
  for (const auto& ids : extra_multi)
    EXPECT_TRUE(lexdata::add_multi_entry(multi, ids).ok());
  auto ffst = fw.finish();
  EXPECT_TRUE(ffst.ok());
  out->inflections_fst = std::move(*ffst);
  out->multi_bin = lexdata::multi_file(multi);

  auto store = load_gloss_store(out->glosses_fst, out->glosses_bin);
  if (!store) return out;
  out->glosses = std::move(*store);
  auto index = load_inflection_index(out->inflections_fst, out->multi_bin,
                                     *out->glosses);
  if (!index) return out;
  // The lexicon gets its own store: the loaders keep views into the files
  // held here, not into each other.
  auto store2 = load_gloss_store(out->glosses_fst, out->glosses_bin);
  out->lexicon = Lexicon{std::move(*store2), std::move(*index)};
  return out;
}

}  // namespace kvm::testing
