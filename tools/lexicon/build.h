// The lexicon builder's pipeline: reads the dictionaries and extracts into
// the headword table, adds entries for derived words of the word lists,
// finds the inflected forms of the headwords with the morphology (word-list
// forms, forms generated from learnt ending rules, extract forms, the
// headwords themselves; each confirmed), weighs the headwords by the
// frequency lists, adds form-of entries, orders every entry by commonness,
// tags every (form, base) pair with what the morphology says of it, and
// hands the table, the forms and their tags to the data-file writer. Also
// makes the record of what went in.
#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/lexdata/lexicon_writer.h"
#include "tools/lexicon/forms.h"
#include "tools/lexicon/glosses.h"
#include "tools/lexicon/paradigm.h"
#include "tools/lexicon/tagging.h"
#include "tools/lexicon/wiktextract.h"

namespace kvm::tools {

struct DictdSource {
  std::filesystem::path index;  // .index
  std::filesystem::path dict;   // .dict or .dict.dz
};

// A dictionary by its .dict or .dict.dz file, with the .index of the same
// name beside it, as dictd keeps them. Error: "'x' is no .dict or .dict.dz
// file".
Result<DictdSource> dictd_source(const std::filesystem::path& dict);

struct BuildInputs {
  std::vector<DictdSource> fin_eng;  // Finnish headwords glossed in English
  std::vector<DictdSource> eng_fin;  // English headwords with Finnish terms
  std::vector<std::filesystem::path> wiktextract;  // JSON Lines extracts
  // Words to analyse for forms and to learn ending rules from, one a line
  // (a leading "~" is dropped); may be gzipped.
  std::vector<std::filesystem::path> word_lists;
  // Frequency-ranked word lists (commonness.h): how common each headword
  // is; their words are analysed like a word list's.
  std::vector<std::filesystem::path> frequency_lists;
};

struct BuildOptions {
  size_t threads = 1;
  bool generate = true;  // apply learnt rules to the headwords
  RuleOptions rules;
};

struct BuildReport {
  size_t fin_eng_headwords = 0;   // after the fin-eng dictionaries
  size_t eng_fin_headwords = 0;   // added by the eng-fin dictionaries
  size_t wiktextract_headwords = 0;  // added by the extracts
  size_t headwords = 0;
  size_t glosses = 0;
  size_t groups = 0;
  GlossStats gloss_stats;
  WiktextractStats wiktextract_stats;
  size_t word_list_words = 0;
  size_t learnt_pairs = 0;
  size_t rule_buckets = 0;
  size_t single_word_headwords = 0;  // no space: the ones asked about
  size_t recognised_headwords = 0;   // Voikko knows them as a base form
  size_t generated_candidates = 0;
  size_t forms = 0;        // distinct form texts
  size_t pairs = 0;        // (form, base) pairs
  size_t multi_forms = 0;  // forms with more than one base
  size_t headwords_with_forms = 0;
  size_t recognised_with_forms = 0;  // recognised headwords that are a base
  size_t headwords_with_other_forms = 0;  // a base of a form other than itself
  size_t form_of_needed = 0;   // forms that need an entry of their own
  size_t form_of_entries = 0;  // of them, those given form-of senses
  size_t form_of_joined = 0;   // of them, headwords already
  size_t form_of_glosses = 0;
  size_t derived_candidates = 0;  // lemmas that derive from a headword
  size_t derived_entries = 0;     // of them, given a derived sense
  size_t frequency_list_words = 0;
  size_t headwords_with_weight = 0;
  size_t tagged_pairs = 0;  // pairs with at least one tag
  size_t pair_tags = 0;     // tags of all pairs
};

struct BuiltLexicon {
  HeadwordTable table;
  std::vector<FormPair> pairs;  // sorted, base = id in the table's key order
  std::vector<uint64_t> weights;  // by id: how common (commonness.h), 0 unknown
  PairTags tags;                // tags[i]: the tags of pairs[i]
  BuildReport report;
};

Result<BuiltLexicon> build_lexicon(const BuildInputs& inputs, const BuildOptions& options,
                                   const AnalyserFactory& make_analyser);

// The six data files of a built lexicon. The English index holds the
// Finnish-English glosses and the table's translations; form-of senses and
// inverted glosses give it no keys. inflections-tags.bin names the index
// files written with it; a lexicon built without tags (none at all) has
// none, and one where some pair has none fails.
Result<lexdata::LexiconFiles> write_lexicon(const BuiltLexicon& lexicon, int zstd_level);

// The lexicon in the TSV source format of kvm-build, fields escaped: an "E"
// line per group, each followed by an "N" line naming its glosses that are
// no Finnish-English sense when it has any, then a "T" line per
// translation, then a "W" line per weighed headword, then "F" lines, one per
// form, then a "G" line per tagged pair. kvm-build makes the same six files
// of it.
void write_tsv(const BuiltLexicon& lexicon, std::ostream& out);

// The counts of the English index as "name: value" lines.
std::string english_report_lines(const lexdata::EnglishIndexStats& stats);

// The counts of a report as "name: value" lines, in a fixed order.
std::string report_lines(const BuildReport& report);

}  // namespace kvm::tools
