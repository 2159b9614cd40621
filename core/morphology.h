// The lexicon as the rest of the program sees it: the gloss store (headword
// index plus decompressed records) and the inflection index (form index,
// multi-base table, headword-id table), and the two start-up loaders that
// build them from the embedded files. Everything is read-only once loaded;
// lookups never fail visibly (absent or empty results).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/lib.h"
#include "index/fst_map.h"
#include "util/bytes.h"
#include "util/error.h"

namespace kvm {

struct GlossStore {
  FstMap index;                        // glosses.fst: headword -> record offset
  std::vector<std::string> pos_names;  // part-of-speech names, table order
  RecordBytes records;                 // the decompressed record area

  // The decoded entry of a headword; absent when the headword is missing, its
  // offset lies past the records, or the record does not decode.
  std::optional<Entry> entry_of(std::string_view headword) const;
};

struct InflectionIndex {
  FstMap forms;                         // inflections.fst: form -> code
  Bytes multi_body;                     // inflections-multi.bin from offset 9
  std::vector<uint32_t> multi_offsets;  // start of each multi entry in the body
  std::vector<std::string> base_words;  // headword text by headword id

  // The base headwords of a stored code (low 32 bits), views into base_words.
  // Errors: "base id {} out of range", "multi base id {} out of range" and
  // those of multi_ids().
  Result<std::vector<std::string_view>> bases_of_value(uint64_t value) const;
  // As bases_of_value, appending to `out` (which is left as it was on error),
  // so that a caller walking a stream can reuse one list.
  Status append_bases_of_value(uint64_t value,
                               std::vector<std::string_view>& out) const;
  // Bases of one exact form; empty when absent or unresolvable.
  std::vector<std::string_view> bases_of(std::string_view form) const;
};

// Errors: "invalid fst: FST error"; "parsing glosses.bin header" (context);
// "glosses.fst does not fit glosses.bin" (context: more headwords than
// bytes of records); "decompressing glosses.bin" (context around
// "zstd: {}"); "plain size mismatch: expected {}, got {}".
Result<GlossStore> load_gloss_store(Bytes glosses_fst, Bytes glosses_bin);

// Errors: "invalid inflections.fst: FST error";
// "parsing inflections-multi.bin" (context); "glosses.fst does not fit
// glosses.bin" (context: the walk over the headwords finds another count
// than the footer's, or record offsets out of headword order);
// "non-utf8 word in glosses.fst" (context around the UTF-8 error).
Result<InflectionIndex> load_inflection_index(Bytes inflections_fst,
                                              Bytes inflections_multi_bin,
                                              const GlossStore& glosses);

// The two loaded halves, side by side.
struct Lexicon {
  GlossStore glosses;
  InflectionIndex inflections;

  std::optional<Entry> entry_of(std::string_view headword) const {
    return glosses.entry_of(headword);
  }
  std::vector<std::string_view> bases_of(std::string_view form) const {
    return inflections.bases_of(form);
  }
  Result<std::vector<std::string_view>> bases_of_value(uint64_t value) const {
    return inflections.bases_of_value(value);
  }
  uint64_t headword_count() const { return glosses.index.len(); }
  uint64_t form_count() const { return inflections.forms.len(); }
  // The inflections pane exists only when the form index holds a form.
  bool has_inflections() const { return form_count() != 0; }
};

}  // namespace kvm
