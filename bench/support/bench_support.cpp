/*
 * Turns lexicon data and text corpora into repeatable benchmark input, and reduces measurements to
 * quantiles and memory figures. The bytes read from a data directory are loaded into a lexicon,
 * words are sampled from its headwords and forms, and those words become a list of keys. A list of
 * words from elsewhere, such as a corpus ranking, can enter at that last step. No randomness is
 * involved, so the same input gives the same script. Failed loading prints a report and exits with
 * status 2.
 */
#include "bench/support/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "core/morphology.h"
#include "index/fst_stream.h"
#include "tools/coverage/corpus.h"
#include "util/lower_case.h"
#include "util/utf8.h"

namespace kvm::bench {
namespace {

// A word worth typing: letters only (no spaces, digits or punctuation), 3 to
// 14 characters.
bool typeable(std::string_view w) {
  // The length is counted in characters, not bytes, so "yö" is two long and rejected. Upper-case
  // letters fail the test below too.
  const size_t n = char_count(w);
  if (n < 3 || n > 14) return false;
  for (size_t pos = 0; pos < w.size();) {
    const char32_t c = next_char(w, pos);
    const bool letter = (c >= 'a' && c <= 'z') || c == U'ä' || c == U'ö' || c == U'å';
    if (!letter) return false;
  }
  return true;
}

// `n` items picked evenly from those of `all` that `keep` accepts.
template <class F>
std::vector<std::string> pick_evenly(const std::vector<std::string>& all, size_t n, F keep) {
  std::vector<std::string> ok;
  for (const std::string& w : all)
    if (keep(w)) ok.push_back(w);
  std::vector<std::string> out;
  if (ok.empty()) return out;
  // Takes a word near the middle of each of n equal strides: 10 accepted words and n = 3 give
  // indexes 1, 4 and 7. With fewer words than n the stride is 0 and words repeat: 2 words and n =
  // 5 give 0, 0, 0, 1, 1.
  for (size_t i = 0; i < n; ++i) out.push_back(ok[(i * ok.size()) / n + (ok.size() / n) / 2]);
  return out;
}

Key char_key(char32_t c) {
  std::string s;
  append_utf8(s, c);
  return Key{action::InsertChar{c}, s, s};
}

}  // namespace

DataFileBytes read_lexicon_dir(const std::string& dir) {
  Result<DataFileBytes> files = read_data_dir(dir, EnglishFile::Optional);
  if (!files) {
    std::fprintf(stderr, "%s", format_report(files.error()).c_str());
    std::exit(2);
  }
  return std::move(files).value();
}

Lexicon load_lexicon(const DataFileBytes& b) {
  // The kvm:: qualifier selects the library's loader rather than this function of the same name.
  Result<Lexicon> lexicon = kvm::load_lexicon(b.files());
  if (!lexicon) {
    std::fprintf(stderr, "%s", format_report(lexicon.error()).c_str());
    std::exit(2);
  }
  return std::move(lexicon).value();
}

std::vector<std::string> frequent_words(const std::vector<std::string>& paths, size_t n) {
  std::vector<std::filesystem::path> files;
  for (const std::string& p : paths) {
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
      std::vector<std::filesystem::path> below;
      for (const auto& e : std::filesystem::recursive_directory_iterator(p, ec)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".html" || ext == ".txt" || ext == ".mo"))
          below.push_back(e.path());
      }
      std::sort(below.begin(), below.end());
      files.insert(files.end(), below.begin(), below.end());
    } else {
      files.emplace_back(p);
    }
  }
  std::map<std::string, uint64_t> counts;
  size_t read = 0;
  for (const std::filesystem::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    // An unreadable file or text is skipped; only a run in which none could be read is fatal.
    if (!in) continue;
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    Result<std::vector<std::string>> texts = tools::corpus_texts(f, bytes, {".html"});
    if (!texts) continue;
    ++read;
    for (const std::string& text : *texts)
      for (const std::string& word : tools::text_words(text)) ++counts[lower_case(word)];
  }
  if (read == 0) {
    std::fprintf(stderr, "no text could be read\n");
    std::exit(2);
  }
  std::vector<std::pair<std::string, uint64_t>> ranked(counts.begin(), counts.end());
  // The map yields words in byte order, and the stable sort keeps that order among equal counts.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> out;
  for (size_t i = 0; i < std::min(n, ranked.size()); ++i) out.push_back(ranked[i].first);
  return out;
}

std::vector<Key> keystroke_script(const Lexicon& lexicon, size_t words) {
  std::vector<std::string> headwords(lexicon.inflections.base_words.begin(),
                                     lexicon.inflections.base_words.end());
  // Forms: every 97th key of the form index, enough to pick from evenly.
  std::vector<std::string> forms;
  {
    FstStream s = stream_all(lexicon.inflections.forms);
    uint64_t n = 0;
    while (auto e = s.next())
      if (n++ % 97 == 0) forms.emplace_back(e->key_chars());
  }
  // For 10 words this gives 3 forms and 7 headwords.
  const size_t n_forms = words / 3, n_heads = words - n_forms;
  std::vector<std::string> picked = pick_evenly(headwords, n_heads, typeable);
  std::vector<std::string> form_words = pick_evenly(forms, n_forms, [&](const std::string& f) {
    return typeable(f) && !lexicon.glosses.index.get(f);
  });
  // Interleaved: two headwords, then a form.
  std::vector<std::string> order;
  // Runs until both lists are used up, so when one ends early the rest of the other still follows.
  for (size_t h = 0, f = 0; h < picked.size() || f < form_words.size();) {
    if (h < picked.size()) order.push_back(picked[h++]);
    if (h < picked.size()) order.push_back(picked[h++]);
    if (f < form_words.size()) order.push_back(form_words[f++]);
  }

  return keystroke_script(order);
}

std::vector<Key> keystroke_script(const std::vector<std::string>& order) {
  std::vector<Key> keys;
  const Key bs{action::Backspace{}, "\x7f", "<BS>"};
  const Key tab{action::Tab{}, "\t", "<Tab>"};
  const Key enter{action::Enter{}, "\r", "<Enter>"};
  for (size_t w = 0; w < order.size(); ++w) {
    std::vector<char32_t> chars;
    // Decoded into characters so that a letter such as ä is one key, and retyping counts letters
    // rather than bytes.
    for (size_t pos = 0; pos < order[w].size();) chars.push_back(next_char(order[w], pos));
    for (char32_t c : chars) keys.push_back(char_key(c));
    // The fourth word, "talo", becomes t a l o, two Backspaces, l o. The size check keeps the
    // index of the second-last letter from wrapping below zero.
    if (w % 4 == 3 && chars.size() >= 2) {
      keys.push_back(bs);
      keys.push_back(bs);
      keys.push_back(char_key(chars[chars.size() - 2]));
      keys.push_back(char_key(chars.back()));
    }
    if (w % 3 == 2) {
      keys.push_back(tab);
      keys.push_back(tab);
    }
    keys.push_back(enter);
  }
  return keys;
}

std::vector<std::string> prefix_queries(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  for (const std::string& w : words) {
    size_t pos = 0;
    while (pos < w.size()) {
      // Called only to move pos past one whole character, so no prefix ends inside a UTF-8
      // sequence.
      next_char(w, pos);
      out.push_back(w.substr(0, pos));
    }
  }
  return out;
}

double quantile(std::vector<double>& v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Rounds to the nearest rank without interpolating: for four values and q = 0.5, 1.5 + 0.5 gives
  // index 2, the upper middle one.
  const size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// Takes a copy, so the caller's samples keep their order.
double median(std::vector<double> v) { return quantile(v, 0.5); }

Rss rss_of(int pid) {
  Rss r;
  std::ifstream in(pid == 0 ? std::string("/proc/self/status")
                            : "/proc/" + std::to_string(pid) + "/status");
  std::string line;
  // Values are in kB and scaled to bytes. If the file cannot be opened the loop never runs and
  // every field stays 0.
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string key;
    uint64_t kb = 0;
    ls >> key >> kb;
    if (key == "VmHWM:") r.peak = kb * 1024;
    if (key == "VmRSS:") r.current = kb * 1024;
    if (key == "RssAnon:") r.anon = kb * 1024;
    if (key == "RssFile:") r.file = kb * 1024;
  }
  return r;
}

}  // namespace kvm::bench
