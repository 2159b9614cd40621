/*
 * Builds a Finnish-English lexicon in memory from dictionaries, extracts and word lists, and turns
 * the result into index files or tab-separated text. build_lexicon runs its stages one after
 * another over one headword table and one list of (form, base) pairs: the sources fill the table,
 * word lists and rule-made candidates give pairs, and later stages add entries for derived words
 * and for forms. A base is an id, the headword's position in the table's order, so a stage that
 * adds headwords renumbers what is held by id before the next one reads it. The heavy stages hand
 * chunks to run_parallel, where tasks only read shared data and return their own results, which
 * the calling stage then merges. The two writers walk the table in the same order, and that is how
 * they find the headword of an id again.
 */
#include "tools/lexicon/build.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "index/fst_map.h"
#include "tools/lexdata/english_writer.h"
#include "tools/lexicon/commonness.h"
#include "tools/lexicon/derived.h"
#include "tools/lexicon/dictd.h"
#include "tools/lexicon/formof.h"
#include "tools/lexicon/pos.h"
#include "util/lower_case.h"
#include "util/utf8.h"

namespace kvm::tools {

namespace {

// Items per parallel task. A headword costs far more than a listed word, because the candidates
// its rules give are confirmed too, so its chunks are much smaller.
constexpr size_t kWordChunk = 20000;
constexpr size_t kHeadwordChunk = 200;

// Prints progress to stderr with the seconds since the object was made, so build_lexicon creates
// it before any work.
class Progress {
 public:
  void step(const std::string& what) {
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::fprintf(stderr, "[%7.1fs] %s\n", s, what.c_str());
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Loads index and text whole before parsing. Read errors are passed on as they come, and a parse
// error gets the path of the text file added.
Result<std::vector<DictdEntry>> read_dictd(const DictdSource& source) {
  auto index = read_maybe_gzipped(source.index);
  if (!index) return std::move(index).error();
  auto dict = read_maybe_gzipped(source.dict);
  if (!dict) return std::move(dict).error();
  auto entries = parse_dictd(*index, *dict);
  if (!entries) return context("parsing " + source.dict.string(), std::move(entries).error());
  return entries;
}

// Reads one word per line and skips, without an error, lines that are empty or not valid UTF-8. A
// line "~talo" with a Windows line ending gives "talo".
Result<std::vector<std::string>> read_word_list(const std::filesystem::path& path) {
  auto text = read_maybe_gzipped(path);
  if (!text) return std::move(text).error();
  std::vector<std::string> words;
  std::string_view rest = *text;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view w = rest.substr(0, nl);
    // The last line may lack its newline: find then gives npos, substr has taken the whole rest,
    // and removing all of it ends the loop.
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    if (!w.empty() && w.back() == '\r') w.remove_suffix(1);
    if (w.starts_with('~')) w.remove_prefix(1);
    if (!w.empty() && is_utf8(w)) words.emplace_back(w);
  }
  return words;
}

// std::unique merges only neighbours that are equal, so the sort has to come first.
void sort_unique(std::vector<std::string>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

// One lesson for the rule learner. Tasks collect these instead of teaching, because the learner is
// fed in the merge, by one thread.
struct Learnt {
  std::string base, word_class, form;
};

// A word of the lists whose lemma may become a derived-word entry, and the
// lemma's derivation.
struct DerivedForm {
  std::string word, lemma;
  // Orders by word, then lemma, and also supplies the equality that std::unique needs in
  // add_derived_entries.
  auto operator<=>(const DerivedForm&) const = default;
};

// What one task returns. Keeping it apart from the other tasks' results is what lets analyse_words
// run without locks.
struct WordChunkResult {
  std::vector<FormPair> pairs;
  std::vector<Learnt> learnt;
  std::vector<DerivedWord> derived;
  std::vector<DerivedForm> derived_forms;
};

// What the word-list analysis needs to know of the headwords.
struct WordContext {
  // Both members are references, so the ids and the set must outlive the parallel run that uses
  // them.
  const HeadwordIds& ids;
  // Headwords that only the inverted side glosses: a derived sense may join
  // them ("luonti" glossed only "shovelling").
  const std::unordered_set<std::string_view>& inverted_only;
};

// Analyses words [begin, end) once each and uses the readings three ways: confirmed bases become
// pairs, readings of another base become lessons, and lemmas without a proper entry become
// candidates for derived words. One word can add to all three, and several times when it has
// several readings.
WordChunkResult analyse_words(Analyser& analyser, const std::vector<std::string>& words,
                              size_t begin, size_t end, const WordContext& ctx) {
  WordChunkResult r;
  for (size_t i = begin; i < end; ++i) {
    const std::string& word = words[i];
    std::vector<Analysis> analyses = analyser.analyse(word);
    for (uint32_t id : confirmed_bases(word, analyses, ctx.ids)) r.pairs.push_back({word, id});
    // A capitalised ordinary word (sentence-initial in the list's source)
    // would teach a rule that confirmation rejects anyway.
    for (const Analysis& a : analyses) {
      // A reading with a clitic teaches nothing and offers no derivation, although its word may
      // already have become a pair above.
      if (a.clitic) continue;
      // A word that is its own base form shows no ending, so there is nothing to learn from it.
      if (!a.baseform.empty() && a.baseform != word && same_initial_case(word, a.baseform))
        r.learnt.push_back({a.baseform, a.word_class, word});
      // A participle teaches its verb as well, with the verb class written out because the
      // reading's own class need not be the verb's. One reading can thus give two lessons, under
      // two bases.
      if (!a.participle_of.empty() && same_initial_case(word, a.participle_of))
        r.learnt.push_back({a.participle_of, "teonsana", word});
      // A lemma that is no headword (or only an inverted one) but derives
      // from one.
      if (!same_initial_case(word, a.baseform)) continue;
      // A lemma with a gloss from elsewhere than the inverted side already has its entry and needs
      // no derived one.
      if (ctx.ids.contains(a.baseform) && !ctx.inverted_only.contains(a.baseform)) continue;
      std::optional<DerivedWord> d = derivation_of(a);
      // The base must be a single-word headword whose initial has the same case as the derived
      // word's. Whether the base is of the right class is checked later, by confirmed_derivation.
      if (!d || !ctx.ids.contains(d->base) || d->base.find(' ') != std::string::npos ||
          !same_initial_case(d->word, d->base))
        continue;
      // This copies d->word and so must precede the move of *d on the next line, which may leave
      // the string empty.
      r.derived_forms.push_back({word, d->word});
      r.derived.push_back(std::move(*d));
    }
  }
  return r;
}

// The parts of speech of the Voikko classes, as bits of kPosNames indices.
uint32_t pos_bits(const std::vector<std::string>& classes) {
  // A class may map to several parts of speech: indices 2 and 5 give 4 + 32 = 36. An unmapped
  // class sets no bit, so the result can be 0.
  uint32_t bits = 0;
  for (const std::string& c : classes)
    for (size_t p : pos_of_word_class(c)) bits |= 1u << p;
  return bits;
}

struct HeadwordChunkResult {
  std::vector<FormPair> pairs;
  // Ids known to Voikko as a base form, with the parts of speech it gives
  // them (never 0 bits: an unmapped class still counts as bit 31).
  std::vector<std::pair<uint32_t, uint32_t>> recognised;
  // Counts candidates after duplicates are removed but before the analyser has confirmed them.
  size_t candidates = 0;
};

// Handles headwords [begin, end): each is first tried as a form itself, then its classes are
// collected, and with rules each class proposes forms that confirm_forms checks before they become
// pairs.
HeadwordChunkResult generate_forms(Analyser& analyser, const std::vector<std::string>& heads,
                                   size_t begin, size_t end, const HeadwordIds& ids,
                                   const RuleSet* rules) {
  HeadwordChunkResult r;
  for (size_t i = begin; i < end; ++i) {
    const std::string& head = heads[i];
    std::vector<Analysis> analyses = analyser.analyse(head);
    for (uint32_t id : confirmed_bases(head, analyses, ids)) r.pairs.push_back({head, id});
    std::vector<std::string> classes;
    // Only readings that name the headword as their own base form count. A headword that is read
    // merely as an inflected form of something else would otherwise draw rules of the wrong class.
    for (const Analysis& a : analyses)
      if (!a.clitic && a.baseform == head) classes.push_back(a.word_class);
    // An unrecognised headword keeps the pairs found above, but gets no candidates and no entry in
    // recognised, so its parts of speech stay 0 in headword_forms.
    if (classes.empty()) continue;
    sort_unique(classes);
    // Bit 31 keeps the value non-zero when no class is mapped, because 0 means that the headword
    // is not known as a base form.
    r.recognised.emplace_back(ids.at(head), pos_bits(classes) | (1u << 31));
    // Without rules the function still records pairs and recognition, which later stages need.
    if (!rules) continue;
    std::vector<std::string> candidates;
    for (const std::string& c : classes) {
      std::vector<std::string> more = candidate_forms(*rules, head, c);
      candidates.insert(candidates.end(), std::make_move_iterator(more.begin()),
                        std::make_move_iterator(more.end()));
    }
    // Two classes of one headword can propose the same form. Merging them saves a second analysis
    // and keeps the count right.
    sort_unique(candidates);
    r.candidates += candidates.size();
    confirm_forms(analyser, candidates, ids, r.pairs);
  }
  return r;
}

// Division rounded up. With chunks of 20000, 20001 items give 40000 / 20000 = 2 chunks, 20000
// items give 39999 / 20000 = 1, and no items give 0.
size_t chunks_of(size_t n, size_t chunk) { return (n + chunk - 1) / chunk; }

// One form-of sense on its way from a task into the table, with its form beside it because a form
// may have several senses.
struct FormOfGloss {
  std::string form;
  FormOfSense sense;
  bool joins = false;  // the form is a headword already
};

// Makes the senses of needs [begin, end). For each form it takes the readings once, asks
// form_of_senses about each base with the parts of speech that base has in the table, and then
// sorts that form's senses among themselves. The base ids must still match `heads` and `weights`,
// so this runs before any renumbering.
std::vector<FormOfGloss> form_of_glosses(Analyser& analyser, const std::vector<FormNeed>& needs,
                                         size_t begin, size_t end,
                                         const std::vector<std::string>& heads,
                                         const HeadwordTable& table,
                                         const std::vector<uint64_t>& weights) {
  std::vector<FormOfGloss> out;
  std::vector<uint64_t> weight_of;  // of each sense in `out`
  for (size_t i = begin; i < end; ++i) {
    const FormNeed& need = needs[i];
    std::vector<Analysis> readings = analyser.analyse(need.form);
    // The current form's senses start here in `out`. weight_of is emptied for each form, so its
    // index k belongs to out[first + k].
    const size_t first = out.size();
    weight_of.clear();
    for (uint32_t base : need.bases) {
      std::vector<uint8_t> base_pos;
      for (const GlossGroup& g : table.entries.at(heads[base])) base_pos.push_back(g.pos);
      for (FormOfSense& sense : form_of_senses(heads[base], readings, base_pos)) {
        out.push_back({std::string(need.form), std::move(sense), need.headword});
        weight_of.push_back(weights[base]);
      }
    }
    // The commoner base first ("arvon": arvo before arpoa), then the
    // commoner kind ("voit": the verb's second person before the noun's
    // plural when the weights say nothing).
    std::vector<size_t> order(out.size() - first);
    // Indices are sorted rather than senses, since the weights lie in a separate vector. Weights
    // 5, 9, 9 with priorities 0, 2, 1 give the order 2, 1, 0.
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Senses equal in weight and priority keep the order in which need.bases and form_of_senses
    // gave them, because the sort is stable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      if (weight_of[a] != weight_of[b]) return weight_of[a] > weight_of[b];
      return out[first + a].sense.priority < out[first + b].sense.priority;
    });
    std::vector<FormOfGloss> sorted;
    for (size_t k : order) sorted.push_back(std::move(out[first + k]));
    // Drops the moved-from senses of this form before the sorted ones take their place. Senses of
    // earlier forms lie before `first` and are untouched.
    out.resize(first);
    for (FormOfGloss& g : sorted) out.push_back(std::move(g));
  }
  return out;
}

// A derived lemma, the sense that names its base, and its part of speech.
struct DerivedEntry {
  std::string word;
  std::string gloss;
  uint8_t pos = 0;
};

// Whether Voikko reads `word` as a lemma of the class a derivation needs of
// its base; an -us/-ys noun of an adjective becomes a quality noun.
std::optional<DerivedWord> confirmed_derivation(Analyser& analyser, DerivedWord d) {
  // The three flags gather all plain readings of the base. An adjective sets `nominal` too, so a
  // derivation from nominals accepts either class.
  bool verb = false, adjective = false, nominal = false;
  for (const Analysis& a : analyser.analyse(d.base)) {
    if (a.clitic || a.baseform != d.base) continue;
    verb |= a.word_class == "teonsana";
    adjective |= a.word_class == "laatusana" || a.word_class == "nimisana_laatusana";
    nominal |= a.word_class == "nimisana" || a.word_class == "laatusana" ||
               a.word_class == "nimisana_laatusana";
  }
  switch (d.base_class) {
    // A verb reading wins. Failing that, an action noun whose base is read as an adjective is
    // rewritten by with_adjective_base instead of being turned down.
    case BaseClass::Verb:
      if (verb) return d;
      if (adjective && d.kind == Derivation::ActionNoun) return with_adjective_base(std::move(d));
      return std::nullopt;
    case BaseClass::Adjective:
      return adjective ? std::optional(std::move(d)) : std::nullopt;
    case BaseClass::Nominal:
      return nominal ? std::optional(std::move(d)) : std::nullopt;
  }
  // Reached only if base_class holds a value outside the three cases.
  return std::nullopt;
}

// ---- The stages of build_lexicon, in the order they run ----------------------

// The headwords in id order (byte order, the table's), and their ids. The
// ids view the texts: a move keeps them valid, a copy would not.
struct Headwords {
  // Declaring the move operations makes the compiler delete the copies, so the rule above is
  // enforced at compile time. Moving the vector hands over its buffer, and therefore even short
  // strings, stored inside their objects, stay where the ids view them.
  Headwords() = default;
  Headwords(Headwords&&) = default;
  Headwords& operator=(Headwords&&) = default;

  std::vector<std::string> heads;
  HeadwordIds ids;
};

Headwords number_headwords(const HeadwordTable& table) {
  Headwords h;
  h.heads.reserve(table.entries.size());
  for (const auto& entry : table.entries) h.heads.push_back(entry.first);
  // The ids are taken in a second pass, once all texts are in place: had the vector reallocated in
  // between, views of short strings would dangle.
  for (size_t i = 0; i < h.heads.size(); ++i) h.ids.emplace(h.heads[i], static_cast<uint32_t>(i));
  return h;
}

// After headwords were added to the table: numbers them again, moves the
// pairs' bases to the new ids, and returns the new id of each old one (for
// the caller's other tables by id, see moved_to).
std::vector<uint32_t> renumber(const HeadwordTable& table, Headwords& h,
                               std::vector<FormPair>& pairs) {
  // Headwords may have been added but not removed, since at() throws for an old one that is gone.
  // If "b" joins "a" and "c", the result is {0, 2}: "c" moves from 1 to 2.
  Headwords now = number_headwords(table);
  std::vector<uint32_t> renumbered(h.heads.size());
  for (size_t old = 0; old < h.heads.size(); ++old) renumbered[old] = now.ids.at(h.heads[old]);
  // The pairs must still hold the old ids. Running this twice for one change of the table would
  // shift them wrongly.
  for (FormPair& p : pairs) p.base = renumbered[p.base];
  // `h` is replaced last, because its old texts are what the new ids are looked up by.
  h = std::move(now);
  return renumbered;
}

// Moves a table indexed by old ids to the new ones, with T{} for headwords that were added. {7, 9}
// with renumbered {0, 2} and count 3 becomes {7, 0, 9}. `count` must be the new number of
// headwords, and `by_id` no longer than `renumbered`.
template <class T>
void moved_to(std::vector<T>& by_id, const std::vector<uint32_t>& renumbered, size_t count) {
  std::vector<T> old = std::move(by_id);
  by_id.assign(count, T{});
  for (size_t i = 0; i < old.size(); ++i) by_id[renumbered[i]] = std::move(old[i]);
}

// The inverted pairs that give no gloss: a Finnish term that Voikko reads
// only as an abbreviation, for an English headword of other letters ("it"
// for "AA"); a Finnish noun or adjective for an English headword of function
// words only ("ok" for "down with", "tuuma" for "in").
InversionFilter inversion_filter(std::shared_ptr<Analyser> analyser) {
  // What the readings of a Finnish term say, remembered per term because one term can turn up for
  // many English headwords.
  struct Kind {
    bool abbreviation = false, content = false;
  };
  auto memo = std::make_shared<std::unordered_map<std::string, Kind>>();
  // The lambda shares ownership of analyser and memo, so both live as long as it does and its
  // copies use one memo. The memo changes without a lock, so calls must come from one thread at a
  // time.
  return [analyser, memo](std::string_view english, std::string_view term) {
    auto it = memo->find(std::string(term));
    if (it == memo->end()) {
      Kind k;
      const std::vector<Analysis> readings = analyser->analyse(term);
      // Both start false when there are no readings; otherwise an unknown term would count as all
      // abbreviation and all content and could be turned down.
      bool all_abbreviations = !readings.empty(), all_content = !readings.empty();
      for (const Analysis& a : readings) {
        all_abbreviations &= a.word_class == "lyhenne";
        all_content &= a.word_class == "nimisana" || a.word_class == "laatusana" ||
                       a.word_class == "nimisana_laatusana";
      }
      k.abbreviation = all_abbreviations;
      k.content = all_content;
      it = memo->emplace(std::string(term), k).first;
    }
    // Compares spellings without case, full stops, spaces and hyphens: "A.A." and "aa" both become
    // "aa", so such an abbreviation is kept.
    auto letters = [](std::string_view s) {
      std::string out;
      for (char c : lower_case(s))
        if (c != '.' && c != ' ' && c != '-') out.push_back(c);
      return out;
    };
    if (it->second.abbreviation && letters(english) != letters(term)) return false;
    // This depends on the English side, so it is worked out on each call that gets here, and only
    // the kind of the term comes from the memo.
    if (it->second.content && lexdata::english_function_words_only(lexdata::english_key(english)))
      return false;
    return true;
  };
}

// The dictionaries and extracts into the table; the extracts' forms are
// candidates for later.
Status read_sources(const BuildInputs& inputs, const InversionFilter& keep, HeadwordTable& table,
                    std::vector<std::string>& extract_forms, BuildReport& report) {
  // The order of the three source kinds matters to the report: a headword is credited to the first
  // kind that brought it.
  for (const DictdSource& s : inputs.fin_eng) {
    auto entries = read_dictd(s);
    if (!entries) return std::move(entries).error();
    add_fin_eng(table, *entries);
  }
  report.fin_eng_headwords = table.entries.size();
  for (const DictdSource& s : inputs.eng_fin) {
    auto entries = read_dictd(s);
    if (!entries) return std::move(entries).error();
    add_eng_fin(table, *entries, keep);
  }
  // Growth of the table, not entries read: 100 headwords before and 130 after give 30, however
  // many pairs joined existing headwords.
  report.eng_fin_headwords = table.entries.size() - report.fin_eng_headwords;
  for (const auto& path : inputs.wiktextract) {
    Status st = read_wiktextract(path, table, extract_forms, report.wiktextract_stats);
    if (!st) return std::move(st).error();
  }
  report.wiktextract_headwords =
      table.entries.size() - report.fin_eng_headwords - report.eng_fin_headwords;
  return Ok{};
}

// The lists stay separate because form_frequencies takes them that way later. The report sums
// their lengths, so a word found in two lists counts twice.
Result<std::vector<std::vector<std::string>>> read_frequency_lists(const BuildInputs& inputs,
                                                                   BuildReport& report) {
  std::vector<std::vector<std::string>> lists;
  for (const auto& path : inputs.frequency_lists) {
    auto list = read_frequency_list(path);
    if (!list) return context("reading " + path.string(), std::move(list).error());
    report.frequency_list_words += list->size();
    lists.push_back(std::move(*list));
  }
  return lists;
}

// What the word lists give: the learner of ending rules, and the derived
// lemmas with the words that are their forms.
struct WordListResult {
  RuleLearner learner;
  std::vector<DerivedWord> derived;
  std::vector<DerivedForm> derived_forms;
};

// The word lists and the frequency lists' words: their confirmed forms go
// into `pairs`, every reading teaches the learner, and lemmas that derive
// from a headword are collected.
Result<WordListResult> word_list_forms(const BuildInputs& inputs,
                                       const std::vector<std::vector<std::string>>& frequency,
                                       const BuildOptions& options,
                                       const AnalyserFactory& make_analyser,
                                       const HeadwordTable& table, const HeadwordIds& ids,
                                       std::vector<FormPair>& pairs, BuildReport& report) {
  std::vector<std::string> words;
  for (const auto& path : inputs.word_lists) {
    auto list = read_word_list(path);
    if (!list) return std::move(list).error();
    words.insert(words.end(), std::make_move_iterator(list->begin()),
                 std::make_move_iterator(list->end()));
  }
  for (const std::vector<std::string>& list : frequency) words.insert(words.end(), list.begin(), list.end());
  // Lists overlap, and merging them here means each word is analysed, paired and taught from once.
  sort_unique(words);
  report.word_list_words = words.size();
  // Headwords whose groups all rank as inverted. The set views the table's keys, and tasks read
  // it, so the table must not change before the parallel run ends.
  std::unordered_set<std::string_view> inverted_only;
  for (const auto& [head, groups] : table.entries)
    if (std::all_of(groups.begin(), groups.end(),
                    [](const GlossGroup& g) { return g.rank() == Source::EngFin; }))
      inverted_only.insert(head);
  const WordContext ctx{ids, inverted_only};
  // Chunk c covers the words from c * kWordChunk up to the next multiple or the end: 45000 words
  // make 3 chunks, the last holding 5000.
  auto results = run_parallel<WordChunkResult>(
      chunks_of(words.size(), kWordChunk), options.threads, make_analyser,
      [&](size_t c, Analyser& a) {
        return analyse_words(a, words, c * kWordChunk,
                             std::min(words.size(), (c + 1) * kWordChunk), ctx);
      });
  if (!results) return std::move(results).error();
  WordListResult out;
  for (WordChunkResult& r : *results) {
    pairs.insert(pairs.end(), r.pairs.begin(), r.pairs.end());
    // The learner is taught here, after the tasks have finished, so it needs no lock.
    for (const Learnt& l : r.learnt) out.learner.add(l.base, l.word_class, l.form);
    report.learnt_pairs += r.learnt.size();
    out.derived.insert(out.derived.end(), std::make_move_iterator(r.derived.begin()),
                       std::make_move_iterator(r.derived.end()));
    out.derived_forms.insert(out.derived_forms.end(),
                             std::make_move_iterator(r.derived_forms.begin()),
                             std::make_move_iterator(r.derived_forms.end()));
  }
  return out;
}

// Entries for the derived lemmas whose base Voikko confirms, their forms
// from the lists as pairs. Adding headwords moves the ids.
Status add_derived_entries(const BuildOptions& options, const AnalyserFactory& make_analyser,
                           WordListResult& found, HeadwordTable& table, Headwords& h,
                           std::vector<FormPair>& pairs, BuildReport& report) {
  std::vector<DerivedWord>& candidates = found.derived;
  // Brings the candidates of one word together, which the grouping below relies on, and lets
  // repeats from different chunks be removed.
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  // The candidates of each lemma, in order: the first confirmed one wins.
  std::vector<std::pair<size_t, size_t>> lemmas;
  // Each range [i, j) holds the candidates of one word: words a, a, b give (0, 2) and (2, 3).
  for (size_t i = 0; i < candidates.size();) {
    size_t j = i;
    while (j < candidates.size() && candidates[j].word == candidates[i].word) ++j;
    lemmas.emplace_back(i, j);
    i = j;
  }
  report.derived_candidates = lemmas.size();
  constexpr size_t kLemmaChunk = 500;
  // Tasks split the ranges, not the candidates, so one lemma is never shared by two tasks and gets
  // at most one entry.
  auto results = run_parallel<std::vector<DerivedEntry>>(
      chunks_of(lemmas.size(), kLemmaChunk), options.threads, make_analyser,
      [&](size_t c, Analyser& a) {
        std::vector<DerivedEntry> out;
        for (size_t l = c * kLemmaChunk; l < std::min(lemmas.size(), (c + 1) * kLemmaChunk); ++l) {
          for (size_t k = lemmas[l].first; k < lemmas[l].second; ++k) {
            // confirmed_derivation takes its argument by value, so each task works on a copy and
            // the shared candidates stay unchanged.
            std::optional<DerivedWord> d = confirmed_derivation(a, candidates[k]);
            if (!d) continue;
            const std::vector<size_t> pos = pos_of_word_class(d->word_class);
            // A confirmed derivation whose class has no part of speech ends the search: the lemma
            // gets no entry, and its later candidates are not tried.
            if (pos.empty()) break;
            out.push_back({d->word, derived_gloss(*d), static_cast<uint8_t>(pos.front())});
            break;
          }
        }
        return out;
      });
  if (!results) return std::move(results).error();
  // The lemmas that really got an entry. Words collected as forms of the others are dropped below.
  std::unordered_set<std::string> entered;
  for (const auto& chunk : *results) {
    for (const DerivedEntry& e : chunk) {
      add_gloss(table, e.word, e.pos, e.gloss, Source::FormOf);
      entered.insert(e.word);
      ++report.derived_entries;
    }
  }
  candidates = {};
  // Must come before the loop below: the new lemmas have no id until then, and the existing pairs
  // would point at the wrong headwords.
  renumber(table, h, pairs);
  std::vector<DerivedForm>& forms = found.derived_forms;
  std::sort(forms.begin(), forms.end());
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
  for (const DerivedForm& f : forms)
    if (entered.contains(f.lemma)) pairs.push_back({f.word, h.ids.at(f.lemma)});
  forms = {};
  return Ok{};
}

// Every single-word headword: itself, and the candidates of its rules (none
// without `rules`). Returns the parts of speech Voikko gives each headword
// as a base form (0: it does not know it as one).
Result<std::vector<uint32_t>> headword_forms(const BuildOptions& options,
                                             const AnalyserFactory& make_analyser,
                                             const Headwords& h, const RuleSet* rules,
                                             std::vector<FormPair>& pairs, BuildReport& report) {
  // Phrases are left out, as the analyser is given single words. Positions in this list are not
  // ids, so results carry the id itself.
  std::vector<std::string> single;
  for (const std::string& head : h.heads)
    if (head.find(' ') == std::string::npos) single.push_back(head);
  report.single_word_headwords = single.size();
  auto results = run_parallel<HeadwordChunkResult>(
      chunks_of(single.size(), kHeadwordChunk), options.threads, make_analyser,
      [&](size_t c, Analyser& a) {
        return generate_forms(a, single, c * kHeadwordChunk,
                              std::min(single.size(), (c + 1) * kHeadwordChunk), h.ids, rules);
      });
  if (!results) return std::move(results).error();
  // Sized by all headwords, phrases included, so that it can be indexed by id. Phrases and
  // unrecognised headwords keep 0.
  std::vector<uint32_t> voikko_pos(h.heads.size(), 0);
  for (HeadwordChunkResult& r : *results) {
    pairs.insert(pairs.end(), r.pairs.begin(), r.pairs.end());
    for (auto [id, bits] : r.recognised) voikko_pos[id] = bits;
    report.generated_candidates += r.candidates;
  }
  return voikko_pos;
}

// The extracts' forms, confirmed like any candidate.
Status extract_forms_of(std::vector<std::string> extract_forms, const BuildOptions& options,
                        const AnalyserFactory& make_analyser, const HeadwordIds& ids,
                        std::vector<FormPair>& pairs) {
  sort_unique(extract_forms);
  auto results = run_parallel<std::vector<FormPair>>(
      chunks_of(extract_forms.size(), kWordChunk), options.threads, make_analyser,
      [&](size_t c, Analyser& a) {
        // confirm_forms takes a whole vector, so each task copies its share of the forms.
        std::vector<std::string> slice(
            extract_forms.begin() + c * kWordChunk,
            extract_forms.begin() + std::min(extract_forms.size(), (c + 1) * kWordChunk));
        std::vector<FormPair> found;
        confirm_forms(a, slice, ids, found);
        return found;
      });
  if (!results) return std::move(results).error();
  // Pairs are appended without checking whether an earlier stage found the same one; build_lexicon
  // calls normalise_pairs after this stage.
  for (auto& r : *results) pairs.insert(pairs.end(), r.begin(), r.end());
  return Ok{};
}

// Form-of senses for the forms that need an entry of their own, the senses
// of the commoner base first. Adding headwords moves the ids: the pairs,
// `weights` and `voikko_pos` follow.
Status add_form_of_entries(const BuildOptions& options, const AnalyserFactory& make_analyser,
                           HeadwordTable& table, Headwords& h, std::vector<FormPair>& pairs,
                           std::vector<uint64_t>& weights, std::vector<uint32_t>& voikko_pos,
                           BuildReport& report) {
  // The needs name bases by their current ids, so all senses are made before the table grows and
  // the ids move.
  const std::vector<FormNeed> needs = forms_needing_entries(pairs, h.heads, &weights);
  constexpr size_t kNeedChunk = 2000;
  auto results = run_parallel<std::vector<FormOfGloss>>(
      chunks_of(needs.size(), kNeedChunk), options.threads, make_analyser,
      [&](size_t c, Analyser& a) {
        return form_of_glosses(a, needs, c * kNeedChunk,
                               std::min(needs.size(), (c + 1) * kNeedChunk), h.heads, table,
                               weights);
      });
  if (!results) return std::move(results).error();
  // form_of_glosses puts out the senses of a form together, and a need is never split between
  // chunks, so comparing with the previous form counts each form once.
  std::string last;
  for (const auto& chunk : *results) {
    for (const FormOfGloss& g : chunk) {
      if (g.form != last) {
        ++report.form_of_entries;
        if (g.joins) ++report.form_of_joined;
        last = g.form;
      }
      add_gloss(table, g.form, g.sense.pos, g.sense.gloss, Source::FormOf);
      ++report.form_of_glosses;
    }
  }
  // Can exceed the entries made, since a need for which no sense was found adds nothing to the
  // table.
  report.form_of_needed = needs.size();
  // Has to run first: it refreshes `h`, whose new size the next two calls use. Were either table
  // left behind, order_entries and count_lexicon would read values of other headwords.
  const std::vector<uint32_t> renumbered = renumber(table, h, pairs);
  moved_to(weights, renumbered, h.heads.size());
  moved_to(voikko_pos, renumbered, h.heads.size());
  return Ok{};
}

// Every entry's groups and senses in the order of their commonness
// (commonness.h).
void order_entries(HeadwordTable& table, const Headwords& h, const std::vector<uint64_t>& weights,
                   const std::vector<uint32_t>& voikko_pos, const FormFrequencies& frequencies) {
  // The lookups hold references to this function's arguments, so the evidence must not outlive the
  // call. A form or headword they do not know gives 0 rather than an error.
  CommonnessEvidence evidence;
  evidence.form_frequency = [&](std::string_view form) -> uint64_t {
    auto it = frequencies.find(std::string(form));
    return it == frequencies.end() ? 0 : it->second;
  };
  evidence.weight = [&](std::string_view head) -> uint64_t {
    auto it = h.ids.find(head);
    return it == h.ids.end() ? 0 : weights[it->second];
  };
  evidence.voikko_pos = [&](std::string_view head) -> uint32_t {
    auto it = h.ids.find(head);
    return it == h.ids.end() ? 0 : voikko_pos[it->second];
  };
  // Counts how often a headword translates the same English key. The counter starts at 0, so two
  // translations whose English texts share a key give 2.
  for (const EnglishTranslation& t : table.translations)
    ++evidence.translations[std::pair(lexdata::english_key(t.english), t.headword)];
  // Works on the groups in place and leaves the keys alone, so the ids stay valid.
  for (auto& [head, groups] : table.entries) order_entry(head, groups, evidence);
}

// The tags of every pair, the last stage: the pairs are final by now (their
// bases renumbered for the form-of entries).
Status tag_forms(const BuildOptions& options, const AnalyserFactory& make_analyser,
                 const Headwords& h, BuiltLexicon& out) {
  // tags[i] belongs to pairs[i], which is why nothing may reorder or add pairs after this.
  auto tags = tag_pairs(out.pairs, h.heads, options.threads, make_analyser);
  if (!tags) return std::move(tags).error();
  out.tags = std::move(*tags);
  for (const std::vector<InflectionTag>& t : out.tags) {
    out.report.tagged_pairs += !t.empty();
    out.report.pair_tags += t.size();
  }
  return Ok{};
}

// The counts of the finished table and pairs.
void count_lexicon(const HeadwordTable& table, const std::vector<std::string>& heads,
                   const std::vector<FormPair>& pairs, const std::vector<uint32_t>& voikko_pos,
                   const std::vector<uint64_t>& weights, BuildReport& report) {
  report.gloss_stats = table.stats;
  for (const auto& [head, groups] : table.entries) {
    report.groups += groups.size();
    for (const GlossGroup& g : groups) report.glosses += g.glosses.size();
  }
  report.headwords = heads.size();

  // Flags by id, since a headword can occur as base in many runs but must be counted once.
  std::vector<bool> has_form(heads.size(), false), has_other(heads.size(), false);
  // A run holds the pairs of one form. A form with two bases adds 1 to forms, 1 to multi_forms and
  // 2 to pairs.
  for (std::span<const FormPair> run : by_form(pairs)) {
    for (const FormPair& p : run) {
      has_form[p.base] = true;
      // A headword paired with itself has a form, but no other form.
      if (heads[p.base] != p.form) has_other[p.base] = true;
    }
    ++report.forms;
    if (run.size() > 1) ++report.multi_forms;
  }
  report.pairs = pairs.size();
  for (size_t id = 0; id < heads.size(); ++id) {
    // Any bit will do, as generate_forms sets bit 31 even for classes without a part of speech.
    const bool recognised = voikko_pos[id] != 0;
    report.headwords_with_forms += has_form[id];
    report.headwords_with_other_forms += has_other[id];
    report.recognised_headwords += recognised;
    report.recognised_with_forms += recognised && has_form[id];
    report.headwords_with_weight += weights[id] != 0;
  }
}

}  // namespace

// Derives the index path from the text's: "d/fin-eng.dict.dz" loses ".dz", then ".dict", and gives
// "d/fin-eng.index", while the text path keeps its ending. Whether the files exist is not checked
// here.
Result<DictdSource> dictd_source(const std::filesystem::path& dict) {
  std::string name = dict.filename().string();
  if (name.ends_with(".dz")) name.resize(name.size() - 3);
  // A length of 5 is the bare name ".dict", which would leave an empty name for the index.
  if (!name.ends_with(".dict") || name.size() == 5)
    return Error("'" + dict.string() + "' is no .dict or .dict.dz file");
  name.resize(name.size() - 5);
  return DictdSource{dict.parent_path() / (name + ".index"), dict};
}

Result<BuiltLexicon> build_lexicon(const BuildInputs& inputs, const BuildOptions& options,
                                   const AnalyserFactory& make_analyser) {
  Progress progress;
  BuiltLexicon out;
  BuildReport& report = out.report;
  HeadwordTable& table = out.table;
  std::vector<FormPair>& pairs = out.pairs;

  // The filter runs outside the parallel stages, so it gets an analyser of its own.
  auto filter_analyser = make_analyser();
  if (!filter_analyser) return std::move(filter_analyser).error();
  const InversionFilter keep =
      inversion_filter(std::shared_ptr<Analyser>(std::move(*filter_analyser)));
  std::vector<std::string> extract_forms;
  if (Status st = read_sources(inputs, keep, table, extract_forms, report); !st) return st.error();
  auto frequency = read_frequency_lists(inputs, report);
  if (!frequency) return std::move(frequency).error();
  progress.step("headwords: " + std::to_string(table.entries.size()));
  Headwords h = number_headwords(table);

  auto found = word_list_forms(inputs, *frequency, options, make_analyser, table, h.ids, pairs,
                               report);
  if (!found) return std::move(found).error();
  progress.step("word lists: " + std::to_string(report.word_list_words) + " words, " +
                std::to_string(pairs.size()) + " pairs");

  // Comes before headword_forms, so that derived lemmas count as headwords there and get generated
  // forms too.
  if (Status st = add_derived_entries(options, make_analyser, *found, table, h, pairs, report);
      !st)
    return st.error();
  progress.step("derived-word entries: " + std::to_string(report.derived_entries));

  RuleSet rules;
  if (options.generate) {
    rules = found->learner.finish(options.rules);
    report.rule_buckets = rules.buckets.size();
    progress.step("rules: " + std::to_string(rules.buckets.size()) + " buckets");
  }
  // The rules are finished, so the learner's evidence can go before the large stages start.
  found->learner = RuleLearner{};

  auto voikko_pos = headword_forms(options, make_analyser, h,
                                   options.generate ? &rules : nullptr, pairs, report);
  if (!voikko_pos) return std::move(voikko_pos).error();
  progress.step("generated: " + std::to_string(report.generated_candidates) + " candidates");

  if (Status st = extract_forms_of(std::move(extract_forms), options, make_analyser, h.ids, pairs);
      !st)
    return st.error();
  // Weights, form-of needs and tags are all worked out from the pairs, so this comes after the
  // last stage that finds new ones.
  normalise_pairs(pairs);
  progress.step("pairs: " + std::to_string(pairs.size()));

  std::vector<uint64_t>& weights = out.weights;
  const FormFrequencies frequencies = form_frequencies(*frequency);
  // Computed before the form-of entries exist, because these are ordered by the weights of their
  // bases. Headwords added afterwards get weight 0 through moved_to.
  weights = headword_weights(frequencies, pairs, h.heads.size());
  // No later stage reads the lists: the frequencies have been computed from them.
  frequency = std::vector<std::vector<std::string>>{};

  if (Status st = add_form_of_entries(options, make_analyser, table, h, pairs, weights,
                                      *voikko_pos, report);
      !st)
    return st.error();
  progress.step("form-of entries: " + std::to_string(report.form_of_entries));

  // Runs after the last entries are added, so form-of senses are ordered together with the other
  // senses of a headword.
  order_entries(table, h, weights, *voikko_pos, frequencies);
  count_lexicon(table, h.heads, pairs, *voikko_pos, weights, report);

  if (Status st = tag_forms(options, make_analyser, h, out); !st) return st.error();
  progress.step("tags: " + std::to_string(report.tagged_pairs) + " of " +
                std::to_string(pairs.size()) + " pairs tagged");
  return out;
}

// Feeds the writer groups, English keys, weights and forms, then builds the files. Errors from the
// writer's add calls are given the headword or form they concern.
Result<lexdata::LexiconFiles> write_lexicon(const BuiltLexicon& lexicon, int zstd_level) {
  lexdata::LexiconWriter writer(lexdata::LexiconWriterOptions{zstd_level});
  std::vector<const std::string*> heads;
  heads.reserve(lexicon.table.entries.size());
  for (const auto& [head, groups] : lexicon.table.entries) {
    // The table is walked as in number_headwords, so position i here is id i. This holds as long
    // as the table has not changed since the build.
    heads.push_back(&head);
    for (const GlossGroup& g : groups) {
      std::vector<std::string_view> glosses(g.glosses.begin(), g.glosses.end());
      Status st = writer.add_group(head, kPosNames[g.pos], glosses);
      if (!st) return context("headword " + head, std::move(st).error());
      // Only what the Finnish-English side says of the headword itself is an
      // English key of it: a form-of sense names no meaning, and an inverted
      // sense comes in below as the English headword it was made from.
      for (size_t i = 0; i < g.glosses.size(); ++i) {
        // sources[i] tells where glosses[i] came from, so the two vectors must keep the same
        // length and order.
        if (g.sources[i] != Source::FinEng) continue;
        st = writer.add_english_gloss(head, kPosNames[g.pos], g.glosses[i]);
        if (!st) return context("headword " + head, std::move(st).error());
      }
    }
  }
  for (const EnglishTranslation& t : lexicon.table.translations) {
    Status st = writer.add_english_translation(t.english, t.headword);
    if (!st) return context("English headword " + t.english, std::move(st).error());
  }
  // The second bound lets a lexicon without weights through: it simply writes none. A weight of 0
  // is the same as having none.
  for (size_t id = 0; id < heads.size() && id < lexicon.weights.size(); ++id) {
    if (lexicon.weights[id] == 0) continue;
    Status st = writer.set_weight(*heads[id], lexicon.weights[id]);
    if (!st) return context("headword " + *heads[id], std::move(st).error());
  }
  std::vector<std::string_view> bases;
  for (std::span<const FormPair> run : by_form(lexicon.pairs)) {
    bases.clear();
    // at() throws if a pair names an id beyond the table, instead of reading past the end.
    for (const FormPair& p : run) bases.push_back(*heads.at(p.base));
    Status st = writer.add_form(run.front().form, bases);
    if (!st) return context("form " + run.front().form, std::move(st).error());
  }
  auto files = writer.build();
  // A failed build returns its error here, and a lexicon without tags needs no tag file.
  if (!files || lexicon.tags.empty()) return files;
  // The tags name the index files they were made for.
  auto checksum = [](const std::vector<uint8_t>& fst) -> uint32_t {
    // An index that does not open or has no checksum gives 0. The checksums need the finished
    // index files, so the tags come after build().
    auto map = FstMap::open(fst);
    return map ? map->checksum().value_or(0) : 0;
  };
  std::vector<std::string> names;
  names.reserve(heads.size());
  for (const std::string* head : heads) names.push_back(*head);
  auto tags = tags_file(lexicon.pairs, lexicon.tags, names, checksum(files->glosses_fst),
                        checksum(files->inflections_fst));
  if (!tags) return std::move(tags).error();
  files->inflections_tags_bin = std::move(*tags);
  return files;
}

namespace {

// Writes a tab and then the field, escaped so that no tab or newline inside it can split a record.
// Byte 0x1B becomes \x1B: 0x1B >> 4 is 1, and 0x1B & 15 is 11, the digit B. Bytes from 0x80 up
// pass unchanged, so UTF-8 text stays readable.
void put_field(std::ostream& out, std::string_view field) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out << '\t';
  for (char c : field) {
    // char may be signed; without the cast, bytes of UTF-8 sequences would be negative and be
    // escaped as control characters.
    auto b = static_cast<uint8_t>(c);
    if (c == '\t') out << "\\t";
    else if (c == '\n') out << "\\n";
    else if (c == '\\') out << "\\\\";
    else if (b < 0x20 || b == 0x7F) out << "\\x" << kHex[b >> 4] << kHex[b & 15];
    else out << c;
  }
}

}  // namespace

// Writes one record per line, its kind given by the first letter, in a fixed order: E with any N
// for each group, then T, W, F and G. Bases are written as headwords rather than ids, so lines do
// not change merely because ids moved.
void write_tsv(const BuiltLexicon& lexicon, std::ostream& out) {
  std::vector<const std::string*> heads;
  for (const auto& [head, groups] : lexicon.table.entries) {
    heads.push_back(&head);
    for (const GlossGroup& g : groups) {
      out << 'E';
      put_field(out, head);
      put_field(out, kPosNames[g.pos]);
      for (const std::string& gloss : g.glosses) put_field(out, gloss);
      out << '\n';
      // The glosses that give no English keys, as write_lexicon leaves them.
      if (std::all_of(g.sources.begin(), g.sources.end(),
                      [](Source s) { return s == Source::FinEng; }))
        continue;
      // Follows the E line of the same group and repeats just the glosses from other sources. A
      // group wholly from the Finnish-English side has no such line.
      out << 'N';
      put_field(out, head);
      put_field(out, kPosNames[g.pos]);
      for (size_t i = 0; i < g.glosses.size(); ++i)
        if (g.sources[i] != Source::FinEng) put_field(out, g.glosses[i]);
      out << '\n';
    }
  }
  for (const EnglishTranslation& t : lexicon.table.translations) {
    out << 'T';
    put_field(out, t.english);
    put_field(out, t.headword);
    out << '\n';
  }
  // Weights are digits only, so they are written without the escaping that put_field does.
  for (size_t id = 0; id < heads.size() && id < lexicon.weights.size(); ++id) {
    if (lexicon.weights[id] == 0) continue;
    out << 'W';
    put_field(out, *heads[id]);
    out << '\t' << lexicon.weights[id] << '\n';
  }
  for (std::span<const FormPair> run : by_form(lexicon.pairs)) {
    out << 'F';
    put_field(out, run.front().form);
    for (const FormPair& p : run) put_field(out, *heads.at(p.base));
    out << '\n';
  }
  // Tags are matched to pairs by position. Pairs without tags get no line, and a lexicon without
  // tags writes none.
  for (size_t i = 0; i < lexicon.tags.size() && i < lexicon.pairs.size(); ++i) {
    if (lexicon.tags[i].empty()) continue;
    out << 'G';
    put_field(out, lexicon.pairs[i].form);
    put_field(out, *heads.at(lexicon.pairs[i].base));
    for (const InflectionTag& t : lexicon.tags[i]) put_field(out, tag_text(t));
    out << '\n';
  }
}

std::string english_report_lines(const lexdata::EnglishIndexStats& s) {
  return "english keys: " + std::to_string(s.keys) + "\n  (key, headword) pairs ranked: " +
         std::to_string(s.postings) + "\n  distinct headword lists: " +
         std::to_string(s.lists) + "\n";
}

// Lists the counts in a fixed order, one "name: value" per line. Names indented by two spaces give
// detail on the line above them that is not indented.
std::string report_lines(const BuildReport& r) {
  std::string out;
  auto line = [&](const char* name, size_t v) {
    out += name;
    out += ": ";
    out += std::to_string(v);
    out += '\n';
  };
  line("headwords", r.headwords);
  line("  from fin-eng", r.fin_eng_headwords);
  line("  added from eng-fin", r.eng_fin_headwords);
  line("  added from wiktextract extracts", r.wiktextract_headwords);
  line("part-of-speech groups", r.groups);
  line("glosses", r.glosses);
  line("  duplicate glosses merged", r.gloss_stats.duplicate_glosses);
  line("  glosses past the per-group limit", r.gloss_stats.dropped_glosses);
  line("  glosses cut to the byte limit", r.gloss_stats.cut_glosses);
  line("  dictionary entries read", r.gloss_stats.entries);
  line("  entries with an unmapped part of speech", r.gloss_stats.unknown_pos);
  line("  eng-fin items that are no Finnish term", r.gloss_stats.rejected_terms);
  line("  eng-fin lines that explain instead of translating", r.gloss_stats.rejected_sides);
  line("  suffix and prefix entries given their hyphen", r.gloss_stats.affix_headwords);
  line("  eng-fin pairs turned down as junk", r.gloss_stats.junk_inversions);
  line("derived-word entries", r.derived_entries);
  line("  derived lemmas considered", r.derived_candidates);
  line("form-of entries", r.form_of_entries);
  line("  forms that needed one", r.form_of_needed);
  line("  joining an existing headword", r.form_of_joined);
  line("  form-of glosses", r.form_of_glosses);
  line("frequency-list words", r.frequency_list_words);
  line("  headwords with a weight", r.headwords_with_weight);
  line("word-list words analysed", r.word_list_words);
  line("  (base, form) pairs learnt from", r.learnt_pairs);
  line("  ending-rule buckets", r.rule_buckets);
  line("single-word headwords", r.single_word_headwords);
  line("  recognised by Voikko as a base form", r.recognised_headwords);
  line("  generated candidate forms", r.generated_candidates);
  line("inflected forms", r.forms);
  line("  (form, base) pairs", r.pairs);
  line("  forms with several bases", r.multi_forms);
  line("headwords with forms", r.headwords_with_forms);
  line("  with a form other than the headword itself", r.headwords_with_other_forms);
  line("recognised base forms with forms", r.recognised_with_forms);
  line("tagged (form, base) pairs", r.tagged_pairs);
  line("  tags of all pairs", r.pair_tags);
  return out;
}

}  // namespace kvm::tools
