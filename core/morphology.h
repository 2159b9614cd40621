// The lexicon as the rest of the program sees it: the gloss store (headword
// index plus decompressed records), the inflection index (form index,
// multi-base table, headword-id table) and, when the data has them, the tags
// of every (form, base) pair; and the start-up loaders that build them from
// the embedded files. Everything is read-only once loaded; lookups never
// fail visibly (absent or empty results).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/embedded.h"
#include "format/gloss_store.h"
#include "format/multi_table.h"
#include "format/tags.h"
#include "index/fst_map.h"
#include "util/bytes.h"
#include "util/error.h"

namespace kvm {

struct GlossStore {
  FstMap index;                        // glosses.fst: headword -> record offset
  std::vector<std::string> pos_names;  // part-of-speech names, table order
  RecordArea records;                  // the record area, decompressed

  // The decoded entry of a headword; absent when the headword is missing, its
  // offset lies past the records, or the record does not decode.
  std::optional<Entry> entry_of(std::string_view headword) const;
  // The two halves of entry_of: the headword's record offset (absent when
  // the headword is missing or the offset lies past the records), and the
  // entry decoded from an offset.
  std::optional<uint32_t> record_of(std::string_view headword) const;
  std::optional<Entry> entry_at(uint32_t offset) const;
  // The bytes of the record at `offset`: the whole record, or what the area
  // holds of it where it ends (or where damage cut it); empty past the
  // area. Decompresses what it must.
  Bytes record_at(uint32_t offset) const;
  // The damage a record area loaded on demand met so far, as the error
  // loading it whole reports ("decompressing glosses.bin" around "zstd:
  // {}", or "plain size mismatch: expected {}, got {}"); absent while none.
  std::optional<Error> damage() const;
};

// The headword texts by id, back to back in one buffer with the end of each
// text beside it: one allocation for the table instead of one string per
// headword. Texts are handed out as views into the buffer; they stay valid
// as long as the table, moves included.
class WordTable {
 public:
  // A view that also converts to an owned text where a caller wants one.
  struct Word : std::string_view {
    operator std::string() const { return std::string(data(), size()); }
  };

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Word;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Word;

    const_iterator() = default;
    const_iterator(const WordTable* table, size_t i) : table_(table), i_(i) {}
    Word operator*() const { return (*table_)[i_]; }
    Word operator[](difference_type n) const { return (*table_)[i_ + n]; }
    const_iterator& operator++() { ++i_; return *this; }
    const_iterator operator++(int) { auto c = *this; ++i_; return c; }
    const_iterator& operator--() { --i_; return *this; }
    const_iterator operator--(int) { auto c = *this; --i_; return c; }
    const_iterator& operator+=(difference_type n) { i_ += n; return *this; }
    const_iterator& operator-=(difference_type n) { i_ -= n; return *this; }
    friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
    friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
    friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
    friend difference_type operator-(const_iterator a, const_iterator b) {
      return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
    }
    friend bool operator==(const_iterator a, const_iterator b) { return a.i_ == b.i_; }
    friend auto operator<=>(const_iterator a, const_iterator b) { return a.i_ <=> b.i_; }

   private:
    const WordTable* table_ = nullptr;
    size_t i_ = 0;
  };
  using value_type = Word;
  using iterator = const_iterator;
  using size_type = size_t;

  WordTable() = default;
  WordTable(std::initializer_list<std::string_view> words) {
    for (std::string_view w : words) push_back(w);
  }

  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // Texts reserved for.
  size_t capacity() const { return ends_.capacity(); }
  Word operator[](size_t id) const {
    const uint32_t from = id == 0 ? 0 : ends_[id - 1];
    return Word{std::string_view(text_.data() + from, ends_[id] - from)};
  }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // Room for `words` texts of `bytes` bytes in all; reserving allocates
  // address space only, so a generous guess costs no memory.
  void reserve(size_t words, size_t bytes);
  // Appends a text; false when the table would pass 4 GiB of text.
  bool push_back(std::string_view word);

 private:
  std::vector<char> text_;
  std::vector<uint32_t> ends_;  // end of text i in text_
};

struct InflectionIndex {
  FstMap forms;                         // inflections.fst: form -> code
  Bytes multi_body;                     // inflections-multi.bin from offset 9
  std::vector<uint32_t> multi_offsets;  // start of each multi entry in the body
  WordTable base_words;                 // headword text by headword id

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
  // The id of a headword (its position in base_words); absent when it is
  // none. A binary search: base_words is in byte order.
  std::optional<uint32_t> headword_id(std::string_view headword) const;
};

// How much loading does before the lexicon is used.
enum class LoadDepth : uint8_t {
  // Everything checked and prepared before anything is shown: the record
  // area decompressed whole, every headword walked. The full-screen program.
  Whole,
  // The headers and the tables every look-up needs; the record area is
  // decompressed only as far as look-ups reach into it, and damage beyond
  // what they reach is not looked for (what is met is Lexicon::damage()).
  // One-shot look-ups, which print a few records.
  OnDemand,
};

// Errors: "invalid fst: FST error" (caused by the check FstMap::open found
// failed); "parsing glosses.bin header" (context);
// "glosses.fst does not fit glosses.bin" (context: more headwords than
// bytes of records); "decompressing glosses.bin" (context around
// "zstd: {}"); "plain size mismatch: expected {}, got {}".
// With LoadDepth::OnDemand the decompression errors come later, from
// GlossStore::damage().
Result<GlossStore> load_gloss_store(Bytes glosses_fst, Bytes glosses_bin,
                                    LoadDepth depth = LoadDepth::Whole);

// Errors: "invalid inflections.fst: FST error" (caused by the failed check);
// "parsing inflections-multi.bin" (context); "glosses.fst does not fit
// glosses.bin" (context: the walk over the headwords finds another count
// than the footer's, or record offsets out of headword order);
// "non-utf8 word in glosses.fst" (context around the UTF-8 error).
Result<InflectionIndex> load_inflection_index(Bytes inflections_fst,
                                              Bytes inflections_multi_bin,
                                              const GlossStore& glosses);

// inflections-tags.bin, which is optional: empty bytes (a data directory
// without the file) give no store, and a lexicon without one loads and runs
// with no tags. Errors: "parsing inflections-tags.bin" (context around the
// reader's errors, format/tags.h); "inflections-tags.bin does not fit the
// index files" (context: another headword count than glosses.fst's, or
// made for index files with other checksums).
Result<std::optional<TagStore>> load_tag_store(Bytes inflections_tags_bin,
                                               const GlossStore& glosses,
                                               const InflectionIndex& inflections);

// The loaded parts, side by side. `tags` is absent when the data has no
// tags file (see load_tag_store).
struct Lexicon {
  GlossStore glosses;
  InflectionIndex inflections;
  std::optional<TagStore> tags = std::nullopt;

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

  // Damage met after loading (LoadDepth::OnDemand), as loading whole
  // would have reported it; absent while none was met.
  std::optional<Error> damage() const { return glosses.damage(); }

  bool has_tags() const { return tags.has_value(); }
  // The tags of `form` as a form of `base`, likeliest first; empty without
  // a tags file, or when `form` is no form of `base`.
  TagList tags_of(std::string_view form, std::string_view base) const;
  // Replaces `out` with the forms of `headword` and their tags (the
  // headword itself among them when the index has it as its own form);
  // empty for a headword without forms. False, with `out` empty, without a
  // tags file, for a text that is no headword, or on damage. Costs the
  // headword's own forms, never a walk over the form index.
  bool forms_of(std::string_view headword, HeadwordForms& out) const;
};

// Start-up steps 1 and 2 over the embedded files: the gloss store, then
// the inflection index, then the tags store when the files include one.
// Loading whole, the walk over the headwords runs on a second thread while
// the record area is decompressed; the errors are those of the steps in
// order, whatever finishes first.
Result<Lexicon> load_lexicon(const DataFiles& files, LoadDepth depth = LoadDepth::Whole);

// The headword and form counts, from the footers of the two index files
// alone: nothing is decompressed or walked. Errors: those of opening the
// index files in the loaders ("invalid fst: FST error",
// "invalid inflections.fst: FST error", each caused by the failed check).
struct LexiconCounts {
  uint64_t headwords = 0;
  uint64_t forms = 0;
};
Result<LexiconCounts> lexicon_counts(const DataFiles& files);

}  // namespace kvm
