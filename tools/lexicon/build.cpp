#include "tools/lexicon/build.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "index/fst_map.h"
#include "tools/lexicon/dictd.h"
#include "tools/lexicon/formof.h"
#include "tools/lexicon/pos.h"
#include "util/utf8.h"

namespace kvm::tools {

namespace {

constexpr size_t kWordChunk = 20000;
constexpr size_t kHeadwordChunk = 200;

class Progress {
 public:
  void step(const std::string& what) {
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::fprintf(stderr, "[%7.1fs] %s\n", s, what.c_str());
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

Result<std::vector<DictdEntry>> read_dictd(const DictdSource& source) {
  auto index = read_maybe_gzipped(source.index);
  if (!index) return std::move(index).error();
  auto dict = read_maybe_gzipped(source.dict);
  if (!dict) return std::move(dict).error();
  auto entries = parse_dictd(*index, *dict);
  if (!entries) return context("parsing " + source.dict.string(), std::move(entries).error());
  return entries;
}

Result<std::vector<std::string>> read_word_list(const std::filesystem::path& path) {
  auto text = read_maybe_gzipped(path);
  if (!text) return std::move(text).error();
  std::vector<std::string> words;
  std::string_view rest = *text;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view w = rest.substr(0, nl);
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    if (!w.empty() && w.back() == '\r') w.remove_suffix(1);
    if (w.starts_with('~')) w.remove_prefix(1);
    if (!w.empty() && is_utf8(w)) words.emplace_back(w);
  }
  return words;
}

void sort_unique(std::vector<std::string>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

struct Learnt {
  std::string base, word_class, form;
};

struct WordChunkResult {
  std::vector<FormPair> pairs;
  std::vector<Learnt> learnt;
};

WordChunkResult analyse_words(Analyser& analyser, const std::vector<std::string>& words,
                              size_t begin, size_t end, const HeadwordIds& ids) {
  WordChunkResult r;
  for (size_t i = begin; i < end; ++i) {
    const std::string& word = words[i];
    std::vector<Analysis> analyses = analyser.analyse(word);
    for (uint32_t id : confirmed_bases(word, analyses, ids)) r.pairs.push_back({word, id});
    // A capitalised ordinary word (sentence-initial in the list's source)
    // would teach a rule that confirmation rejects anyway.
    for (const Analysis& a : analyses) {
      if (a.clitic) continue;
      if (!a.baseform.empty() && a.baseform != word && same_initial_case(word, a.baseform))
        r.learnt.push_back({a.baseform, a.word_class, word});
      if (!a.participle_of.empty() && same_initial_case(word, a.participle_of))
        r.learnt.push_back({a.participle_of, "teonsana", word});
    }
  }
  return r;
}

struct HeadwordChunkResult {
  std::vector<FormPair> pairs;
  std::vector<uint32_t> recognised;  // ids known to Voikko as a base form
  size_t candidates = 0;
};

HeadwordChunkResult generate_forms(Analyser& analyser, const std::vector<std::string>& heads,
                                   size_t begin, size_t end, const HeadwordIds& ids,
                                   const RuleSet* rules) {
  HeadwordChunkResult r;
  for (size_t i = begin; i < end; ++i) {
    const std::string& head = heads[i];
    std::vector<Analysis> analyses = analyser.analyse(head);
    for (uint32_t id : confirmed_bases(head, analyses, ids)) r.pairs.push_back({head, id});
    std::vector<std::string> classes;
    for (const Analysis& a : analyses)
      if (!a.clitic && a.baseform == head) classes.push_back(a.word_class);
    if (classes.empty()) continue;
    r.recognised.push_back(ids.at(head));
    if (!rules) continue;
    sort_unique(classes);
    std::vector<std::string> candidates;
    for (const std::string& c : classes) {
      std::vector<std::string> more = candidate_forms(*rules, head, c);
      candidates.insert(candidates.end(), std::make_move_iterator(more.begin()),
                        std::make_move_iterator(more.end()));
    }
    sort_unique(candidates);
    r.candidates += candidates.size();
    confirm_forms(analyser, candidates, ids, r.pairs);
  }
  return r;
}

size_t chunks_of(size_t n, size_t chunk) { return (n + chunk - 1) / chunk; }

struct FormOfGloss {
  std::string form;
  FormOfSense sense;
  bool joins = false;  // the form is a headword already
};

std::vector<FormOfGloss> form_of_glosses(Analyser& analyser, const std::vector<FormNeed>& needs,
                                         size_t begin, size_t end,
                                         const std::vector<std::string>& heads,
                                         const HeadwordTable& table) {
  std::vector<FormOfGloss> out;
  for (size_t i = begin; i < end; ++i) {
    const FormNeed& need = needs[i];
    std::vector<Analysis> readings = analyser.analyse(need.form);
    const size_t first = out.size();
    for (uint32_t base : need.bases) {
      std::vector<uint8_t> base_pos;
      for (const GlossGroup& g : table.entries.at(heads[base])) base_pos.push_back(g.pos);
      for (FormOfSense& sense : form_of_senses(heads[base], readings, base_pos))
        out.push_back({std::string(need.form), std::move(sense), need.headword});
    }
    // "voit": the verb's second person before the noun's plural.
    std::stable_sort(out.begin() + static_cast<ptrdiff_t>(first), out.end(),
                     [](const FormOfGloss& a, const FormOfGloss& b) {
                       return a.sense.priority < b.sense.priority;
                     });
  }
  return out;
}

// ---- The stages of build_lexicon, in the order they run ----------------------

// The headwords in id order (byte order, the table's), and their ids. The
// ids view the texts: a move keeps them valid, a copy would not.
struct Headwords {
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
  for (size_t i = 0; i < h.heads.size(); ++i) h.ids.emplace(h.heads[i], static_cast<uint32_t>(i));
  return h;
}

// The dictionaries and extracts into the table; the extracts' forms are
// candidates for later.
Status read_sources(const BuildInputs& inputs, HeadwordTable& table,
                    std::vector<std::string>& extract_forms, BuildReport& report) {
  for (const DictdSource& s : inputs.fin_eng) {
    auto entries = read_dictd(s);
    if (!entries) return std::move(entries).error();
    add_fin_eng(table, *entries);
  }
  report.fin_eng_headwords = table.entries.size();
  for (const DictdSource& s : inputs.eng_fin) {
    auto entries = read_dictd(s);
    if (!entries) return std::move(entries).error();
    add_eng_fin(table, *entries);
  }
  report.eng_fin_headwords = table.entries.size() - report.fin_eng_headwords;
  for (const auto& path : inputs.wiktextract) {
    Status st = read_wiktextract(path, table, extract_forms, report.wiktextract_stats);
    if (!st) return std::move(st).error();
  }
  report.wiktextract_headwords =
      table.entries.size() - report.fin_eng_headwords - report.eng_fin_headwords;
  return Ok{};
}

// The word lists: their confirmed forms go into `pairs`, and every reading
// teaches the learner the ending rules that generate_forms applies.
Result<RuleLearner> word_list_forms(const BuildInputs& inputs, const BuildOptions& options,
                                    const AnalyserFactory& make_analyser, const HeadwordIds& ids,
                                    std::vector<FormPair>& pairs, BuildReport& report) {
  std::vector<std::string> words;
  for (const auto& path : inputs.word_lists) {
    auto list = read_word_list(path);
    if (!list) return std::move(list).error();
    words.insert(words.end(), std::make_move_iterator(list->begin()),
                 std::make_move_iterator(list->end()));
  }
  sort_unique(words);
  report.word_list_words = words.size();
  auto results = run_parallel<WordChunkResult>(
      chunks_of(words.size(), kWordChunk), options.threads, make_analyser,
      [&](size_t c, Analyser& a) {
        return analyse_words(a, words, c * kWordChunk,
                             std::min(words.size(), (c + 1) * kWordChunk), ids);
      });
  if (!results) return std::move(results).error();
  RuleLearner learner;
  for (WordChunkResult& r : *results) {
    pairs.insert(pairs.end(), r.pairs.begin(), r.pairs.end());
    for (const Learnt& l : r.learnt) learner.add(l.base, l.word_class, l.form);
    report.learnt_pairs += r.learnt.size();
  }
  return learner;
}

// Every single-word headword: itself, and the candidates of its rules (none
// without `rules`). Returns which headwords Voikko knows as a base form.
Result<std::vector<bool>> headword_forms(const BuildOptions& options,
                                         const AnalyserFactory& make_analyser,
                                         const Headwords& h, const RuleSet* rules,
                                         std::vector<FormPair>& pairs, BuildReport& report) {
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
  std::vector<bool> recognised(h.heads.size(), false);
  for (HeadwordChunkResult& r : *results) {
    pairs.insert(pairs.end(), r.pairs.begin(), r.pairs.end());
    for (uint32_t id : r.recognised) recognised[id] = true;
    report.generated_candidates += r.candidates;
  }
  return recognised;
}

// The extracts' forms, confirmed like any candidate.
Status extract_forms_of(std::vector<std::string> extract_forms, const BuildOptions& options,
                        const AnalyserFactory& make_analyser, const HeadwordIds& ids,
                        std::vector<FormPair>& pairs) {
  sort_unique(extract_forms);
  auto results = run_parallel<std::vector<FormPair>>(
      chunks_of(extract_forms.size(), kWordChunk), options.threads, make_analyser,
      [&](size_t c, Analyser& a) {
        std::vector<std::string> slice(
            extract_forms.begin() + c * kWordChunk,
            extract_forms.begin() + std::min(extract_forms.size(), (c + 1) * kWordChunk));
        std::vector<FormPair> found;
        confirm_forms(a, slice, ids, found);
        return found;
      });
  if (!results) return std::move(results).error();
  for (auto& r : *results) pairs.insert(pairs.end(), r.begin(), r.end());
  return Ok{};
}

// Form-of senses for the forms that need an entry of their own. Adding
// headwords moves the ids: the pairs and `recognised` are renumbered, and
// the headwords numbered again.
Status add_form_of_entries(const BuildOptions& options, const AnalyserFactory& make_analyser,
                           HeadwordTable& table, Headwords& h, std::vector<FormPair>& pairs,
                           std::vector<bool>& recognised, BuildReport& report) {
  const std::vector<FormNeed> needs = forms_needing_entries(pairs, h.heads);
  constexpr size_t kNeedChunk = 2000;
  auto results = run_parallel<std::vector<FormOfGloss>>(
      chunks_of(needs.size(), kNeedChunk), options.threads, make_analyser,
      [&](size_t c, Analyser& a) {
        return form_of_glosses(a, needs, c * kNeedChunk,
                               std::min(needs.size(), (c + 1) * kNeedChunk), h.heads, table);
      });
  if (!results) return std::move(results).error();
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
  report.form_of_needed = needs.size();

  Headwords now = number_headwords(table);
  std::vector<uint32_t> renumbered(h.heads.size());
  for (size_t old = 0; old < h.heads.size(); ++old) renumbered[old] = now.ids.at(h.heads[old]);
  for (FormPair& p : pairs) p.base = renumbered[p.base];
  std::vector<bool> was_recognised = std::move(recognised);
  recognised.assign(now.heads.size(), false);
  for (size_t i = 0; i < was_recognised.size(); ++i)
    if (was_recognised[i]) recognised[renumbered[i]] = true;
  h = std::move(now);
  return Ok{};
}

// The tags of every pair, the last stage: the pairs are final by now (their
// bases renumbered for the form-of entries).
Status tag_forms(const BuildOptions& options, const AnalyserFactory& make_analyser,
                 const Headwords& h, BuiltLexicon& out) {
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
                   const std::vector<FormPair>& pairs, const std::vector<bool>& recognised,
                   BuildReport& report) {
  report.gloss_stats = table.stats;
  for (const auto& [head, groups] : table.entries) {
    report.groups += groups.size();
    for (const GlossGroup& g : groups) report.glosses += g.glosses.size();
  }
  report.headwords = heads.size();

  std::vector<bool> has_form(heads.size(), false), has_other(heads.size(), false);
  for (std::span<const FormPair> run : by_form(pairs)) {
    for (const FormPair& p : run) {
      has_form[p.base] = true;
      if (heads[p.base] != p.form) has_other[p.base] = true;
    }
    ++report.forms;
    if (run.size() > 1) ++report.multi_forms;
  }
  report.pairs = pairs.size();
  for (size_t id = 0; id < heads.size(); ++id) {
    report.headwords_with_forms += has_form[id];
    report.headwords_with_other_forms += has_other[id];
    report.recognised_headwords += recognised[id];
    report.recognised_with_forms += recognised[id] && has_form[id];
  }
}

}  // namespace

Result<DictdSource> dictd_source(const std::filesystem::path& dict) {
  std::string name = dict.filename().string();
  if (name.ends_with(".dz")) name.resize(name.size() - 3);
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

  std::vector<std::string> extract_forms;
  if (Status st = read_sources(inputs, table, extract_forms, report); !st) return st.error();
  progress.step("headwords: " + std::to_string(table.entries.size()));
  Headwords h = number_headwords(table);

  auto learner = word_list_forms(inputs, options, make_analyser, h.ids, pairs, report);
  if (!learner) return std::move(learner).error();
  progress.step("word lists: " + std::to_string(report.word_list_words) + " words, " +
                std::to_string(pairs.size()) + " pairs");

  RuleSet rules;
  if (options.generate) {
    rules = learner->finish(options.rules);
    report.rule_buckets = rules.buckets.size();
    progress.step("rules: " + std::to_string(rules.buckets.size()) + " buckets");
  }
  *learner = RuleLearner{};

  auto recognised = headword_forms(options, make_analyser, h,
                                   options.generate ? &rules : nullptr, pairs, report);
  if (!recognised) return std::move(recognised).error();
  progress.step("generated: " + std::to_string(report.generated_candidates) + " candidates");

  if (Status st = extract_forms_of(std::move(extract_forms), options, make_analyser, h.ids, pairs);
      !st)
    return st.error();
  normalise_pairs(pairs);
  progress.step("pairs: " + std::to_string(pairs.size()));

  if (Status st =
          add_form_of_entries(options, make_analyser, table, h, pairs, *recognised, report);
      !st)
    return st.error();
  progress.step("form-of entries: " + std::to_string(report.form_of_entries));

  count_lexicon(table, h.heads, pairs, *recognised, report);

  if (Status st = tag_forms(options, make_analyser, h, out); !st) return st.error();
  progress.step("tags: " + std::to_string(report.tagged_pairs) + " of " +
                std::to_string(pairs.size()) + " pairs tagged");
  return out;
}

Result<lexdata::LexiconFiles> write_lexicon(const BuiltLexicon& lexicon, int zstd_level) {
  lexdata::LexiconWriter writer(lexdata::LexiconWriterOptions{zstd_level});
  std::vector<const std::string*> heads;
  heads.reserve(lexicon.table.entries.size());
  for (const auto& [head, groups] : lexicon.table.entries) {
    heads.push_back(&head);
    for (const GlossGroup& g : groups) {
      std::vector<std::string_view> glosses(g.glosses.begin(), g.glosses.end());
      Status st = writer.add_group(head, kPosNames[g.pos], glosses);
      if (!st) return context("headword " + head, std::move(st).error());
      // Only what the Finnish-English side says of the headword itself is an
      // English key of it: a form-of sense names no meaning, and an inverted
      // sense comes in below as the English headword it was made from.
      for (size_t i = 0; i < g.glosses.size(); ++i) {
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
  std::vector<std::string_view> bases;
  for (std::span<const FormPair> run : by_form(lexicon.pairs)) {
    bases.clear();
    for (const FormPair& p : run) bases.push_back(*heads.at(p.base));
    Status st = writer.add_form(run.front().form, bases);
    if (!st) return context("form " + run.front().form, std::move(st).error());
  }
  auto files = writer.build();
  if (!files || lexicon.tags.empty()) return files;
  // The tags name the index files they were made for.
  auto checksum = [](const std::vector<uint8_t>& fst) -> uint32_t {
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

void put_field(std::ostream& out, std::string_view field) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out << '\t';
  for (char c : field) {
    auto b = static_cast<uint8_t>(c);
    if (c == '\t') out << "\\t";
    else if (c == '\n') out << "\\n";
    else if (c == '\\') out << "\\\\";
    else if (b < 0x20 || b == 0x7F) out << "\\x" << kHex[b >> 4] << kHex[b & 15];
    else out << c;
  }
}

}  // namespace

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
  for (std::span<const FormPair> run : by_form(lexicon.pairs)) {
    out << 'F';
    put_field(out, run.front().form);
    for (const FormPair& p : run) put_field(out, *heads.at(p.base));
    out << '\n';
  }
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
  line("form-of entries", r.form_of_entries);
  line("  forms that needed one", r.form_of_needed);
  line("  joining an existing headword", r.form_of_joined);
  line("  form-of glosses", r.form_of_glosses);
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
