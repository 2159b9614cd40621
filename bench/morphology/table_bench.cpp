// The inflection table of every headword with forms: its forms and tags
// from inflections-tags.bin (forms_of), grouped into cells by tag as a table
// view would group them. The floor, timed in the same loop headword by
// headword, is decoding the headword's entry (entry_of), which showing the
// headword costs anyway. Prints the percentiles of both and the median over
// rounds of the ratio of their totals.
//
//   table_bench DATA_DIR [--rounds N]
//
// DATA_DIR holds the five data files and inflections-tags.bin.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "core/morphology.h"

namespace kvm {
namespace {

// A table: each (tag, form) of the headword, in tag order.
struct Cell {
  uint32_t tag;
  uint32_t form;
};

size_t build_table(const Lexicon& lexicon, std::string_view headword, HeadwordForms& forms,
                   std::vector<Cell>& cells) {
  cells.clear();
  if (!lexicon.forms_of(headword, forms)) return 0;
  for (uint32_t i = 0; i < forms.size(); ++i)
    for (size_t k = 0; k < forms.forms[i].tags.size(); ++k)
      cells.push_back({pack_tag(forms.forms[i].tags[k]), i});
  std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
    return a.tag != b.tag ? a.tag < b.tag : a.form < b.form;
  });
  return cells.size();
}

int run(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: table_bench DATA_DIR [--rounds N]\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  int rounds = 5;
  for (int i = 2; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));

  const DataFileBytes bytes = bench::read_lexicon_dir(dir);
  std::ifstream in(dir + "/inflections-tags.bin", std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "table_bench: %s has no inflections-tags.bin\n", dir.c_str());
    return 2;
  }
  const std::vector<uint8_t> tags_bin(std::istreambuf_iterator<char>(in), {});
  DataFiles files = bytes.files();
  files.inflections_tags_bin = tags_bin;
  Result<Lexicon> loaded = load_lexicon(files);
  if (!loaded) {
    std::fputs(format_report(loaded.error()).c_str(), stderr);
    return 2;
  }
  const Lexicon& lexicon = *loaded;

  std::vector<std::string_view> heads;
  for (uint32_t id = 0; id < lexicon.inflections.base_words.size(); ++id)
    if (lexicon.tags->has_forms(id)) heads.push_back(lexicon.inflections.base_words[id]);
  std::shuffle(heads.begin(), heads.end(), std::mt19937(20));

  HeadwordForms forms;
  std::vector<Cell> cells;
  bench::Samples table_us(heads.size() * rounds), entry_us(heads.size() * rounds);
  std::vector<double> ratios;
  size_t checksum = 0, largest = 0;
  std::string_view largest_head;
  for (int r = 0; r < rounds; ++r) {
    double table_total = 0, entry_total = 0;
    for (std::string_view h : heads) {
      table_total += table_us.time([&] {
        const size_t n = build_table(lexicon, h, forms, cells);
        checksum += n;
        if (n > largest) {
          largest = n;
          largest_head = h;
        }
      });
      entry_total += entry_us.time([&] { checksum += lexicon.entry_of(h).has_value(); });
    }
    ratios.push_back(table_total / entry_total);
  }
  // What the tags file adds to start-up: opening it, beside the whole load.
  std::vector<double> open_us, load_us;
  for (int r = 0; r < 5; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    auto store = load_tag_store(tags_bin, lexicon.glosses, lexicon.inflections);
    auto t1 = std::chrono::steady_clock::now();
    auto again = load_lexicon(files);
    auto t2 = std::chrono::steady_clock::now();
    checksum += store.ok() + again.ok();
    open_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    load_us.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  std::printf("table_bench: %zu headwords with a table, %d rounds (checksum %zu)\n", heads.size(),
              rounds, checksum);
  std::printf("  start-up: opening inflections-tags.bin %.0f us of %.0f us for the whole lexicon\n",
              bench::median(open_us), bench::median(load_us));
  std::printf("  largest table: %.*s, %zu cells\n", static_cast<int>(largest_head.size()),
              largest_head.data(), largest);
  std::printf("  table  (forms_of + cells): p50 %.2f us  p99 %.2f us  max %.2f us\n",
              table_us.at(0.5), table_us.at(0.99), table_us.at(1));
  std::printf("  floor  (entry_of):         p50 %.2f us  p99 %.2f us  max %.2f us\n",
              entry_us.at(0.5), entry_us.at(0.99), entry_us.at(1));
  std::printf("  table / entry, median of per-round ratios: %.2f\n", bench::median(ratios));
  return 0;
}

}  // namespace
}  // namespace kvm

int main(int argc, char** argv) { return kvm::run(argc, argv); }
