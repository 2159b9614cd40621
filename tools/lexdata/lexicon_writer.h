// LexiconWriter: builds the data files of a lexicon (glosses.fst,
// glosses.bin, inflections.fst, inflections-multi.bin, english.bin and,
// when forms are given tags, inflections-tags.bin) from headwords with
// their part-of-speech groups, inflected forms with their base headwords,
// the tags of (form, base) pairs, and the English senses that the English
// index is made of, given as texts in any order. Build-time only; the
// program never links it.
//
// What the files hold:
// - Headword ids are positions in the byte order of the headwords. Records
//   are written in that order; glosses.fst maps a headword to its record's
//   offset in the record area.
// - A headword's groups keep the order in which they were added.
// - The part-of-speech table starts with the 24 standard names (noun verb adj
//   name adv pron phrase num intj proverb suffix postp prefix conj character
//   contraction prep det particle interfix symbol punct abbrev devlog); any
//   other name, the empty one included, is appended when first added.
// - Forms added more than once merge their bases; duplicates are dropped and
//   the bases are ordered by headword id. A form with one base stores that
//   id; one with several stores bit 31 | multi index, and the multi entries
//   are numbered in byte order of their forms.
// - A headword is a form of itself only when it is added as one.
// - english.bin (see english_writer.h) holds the keys of the glosses given
//   to add_english_gloss and the English headwords given to
//   add_english_translation; a gloss of add_group alone gives no key, so the
//   caller decides which senses an English search may find.
// - inflections-tags.bin (see tags_writer.h) holds the tags given to
//   add_tags, for the index files built beside it; without any it is empty
//   (the lexicon has no tags).
// Every text must be UTF-8 (the program rejects a headword that is not and
// hides the rest), unless the options allow raw bytes: test data uses them to
// hold keys the program has to cope with.
//
// Use (library kvm_lexdata_writer):
//   LexiconWriter w;
//   w.add_group("talo", "noun", glosses);      // each call checks limits
//   w.add_form("talossa", bases);              // any order, repeats merge
//   w.add_english_gloss("talo", "noun", "building");
//   w.add_english_translation("house", "talo");
//   w.set_weight("talo", 1000);                // ranks it in English keys
//   auto files = w.build();                    // checks bases, writes bytes
//   if (files) write_data_dir(*files, out_dir); // data/data_dir.h
//
// The same calls in the same order give byte-identical files; the order of
// add_form calls does not matter at all. Memory per form is its text plus
// about 28 bytes: 25 million forms build in about 1.3 GB.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/data_dir.h"
#include "format/inflection_tag.h"
#include "tools/lexdata/english_writer.h"
#include "tools/lexdata/gloss_writer.h"
#include "util/error.h"

namespace kvm::lexdata {

// The files, and what making english.bin took (not a file).
struct LexiconFiles : DataFileBytes {
  EnglishIndexStats english_stats;
};

struct LexiconWriterOptions {
  int zstd_level = kRecordFrameLevel;  // of the record area
  bool allow_non_utf8 = false;  // store texts that are not UTF-8 as given
};

class LexiconWriter {
 public:
  explicit LexiconWriter(LexiconWriterOptions options = {});
  // The text index views texts held by the writer itself: moving keeps them
  // in place, copying would not.
  LexiconWriter(const LexiconWriter&) = delete;
  LexiconWriter& operator=(const LexiconWriter&) = delete;
  LexiconWriter(LexiconWriter&&) = default;
  LexiconWriter& operator=(LexiconWriter&&) = default;

  // Adds one part-of-speech group to `headword`. Fails, changing nothing, on
  // a 256th group for the headword, a 256th part-of-speech name, a name
  // longer than 255 bytes, more than 255 glosses, a gloss longer than 65,535
  // bytes, or a text that is not UTF-8.
  Status add_group(std::string_view headword, std::string_view pos,
                   std::span<const std::string_view> glosses);

  // Records that `form` is an inflection of each of `bases` (one or more).
  // The bases need not be headwords yet; build() checks that they are.
  // Fails on a text that is not UTF-8.
  Status add_form(std::string_view form,
                  std::span<const std::string_view> bases);

  // Tags of `form` as a form of `base` (one or more; given again, they
  // join). build() checks that an add_form call names the pair. Fails on
  // no tags, or a text that is not UTF-8.
  Status add_tags(std::string_view form, std::string_view base,
                  std::span<const InflectionTag> tags);

  // A Finnish-English sense of `headword` (a headword by the time build()
  // runs): the heads of `gloss` and their content words become English keys
  // of it; `pos` "verb" drops the infinitive's "to ". The first sense given
  // for a headword is its main one, which ranks it higher. Fails on a text that
  // is not UTF-8 (a gloss that is not gives no keys when raw bytes are
  // allowed).
  Status add_english_gloss(std::string_view headword, std::string_view pos,
                           std::string_view gloss);
  // An English headword that an English-Finnish dictionary translates with
  // `headword`: ranked after the Finnish-English senses. Fails on a text
  // that is not UTF-8.
  Status add_english_translation(std::string_view english, std::string_view headword);

  // How common `headword` is: ranks it among the headwords of an English
  // key (english_writer.h). Fails on a text that is not UTF-8.
  Status set_weight(std::string_view headword, uint64_t weight);

  // True once add_group has been called for `headword`.
  bool has_headword(std::string_view headword) const;

  size_t headword_count() const { return headword_count_; }
  size_t added_form_count() const { return forms_.size(); }

  // The files. Fails when a base, or the headword of an English sense, is
  // not a headword, a form ends up with more than 255 bases, or tags name a
  // pair that no add_form call made. May be called again (after more
  // additions).
  Result<LexiconFiles> build();

 private:
  struct Slot {
    std::string text;
    std::vector<uint8_t> groups;  // encoded groups, in the order added
    uint32_t group_count = 0;
    bool defined = false;  // has at least one group
  };
  // One add_form call: the form's text in `form_text_`, its bases in
  // `form_bases_` as slot numbers.
  struct FormRec {
    uint64_t prefix;    // first 8 bytes, big-endian, zero-padded: fast order
    uint64_t text_at;   // offset (high 40 bits) and length (low 24 bits)
    uint32_t bases_at;  // first base in form_bases_
    uint32_t base_count;
  };

  uint32_t slot_of(std::string_view text);
  // inflections-tags.bin for `files` (the index files just built): the
  // tags_ checked against `pairs` ((form, base id), in form byte order and
  // id order).
  Result<std::vector<uint8_t>> tags_file(
      const LexiconFiles& files, std::span<const std::pair<std::string_view, uint32_t>> pairs,
      std::span<const uint32_t> id_of_slot, std::span<const std::string_view> text_of_id) const;
  std::string_view form_of(const FormRec& r) const;

  LexiconWriterOptions options_;
  std::deque<Slot> slots_;  // stable addresses: the map's keys view them
  std::unordered_map<std::string_view, uint32_t> slot_index_;
  size_t headword_count_ = 0;
  std::vector<std::string> pos_names_;
  std::unordered_map<std::string, uint8_t> pos_index_;
  std::string form_text_;
  std::vector<FormRec> forms_;
  std::vector<uint32_t> form_bases_;
  EnglishIndexBuilder english_;  // its headword numbers are slots
  std::unordered_set<uint32_t> english_glossed_;  // slots given an English gloss
  // add_tags calls: form text, base slot, tag codes.
  struct TagRec {
    std::string form;
    uint32_t base;
    std::vector<InflectionTag> tags;
  };
  std::vector<TagRec> tags_;
};

}  // namespace kvm::lexdata
