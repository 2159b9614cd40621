// The inflection table of every headword with a table, as the program makes
// it: make_inflection_table (the forms and tags from inflections-tags.bin,
// put into cells) and layout_table (the lines at the 78 columns of a full-
// screen entry pane on an 80-column terminal). The floor, timed in the same
// loop headword by headword, is decoding the headword's entry (entry_of),
// which showing the headword costs anyway. Prints the percentiles of both,
// the median over rounds of the ratio of their totals, the widest line (the
// table fits 80 columns) and what opening the tags file adds to start-up.
//
//   table_bench DATA_DIR [--rounds N]
//
// DATA_DIR holds the data files, inflections-tags.bin among them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "core/morphology.h"
#include "core/table_view.h"
#include "util/utf8.h"

namespace kvm {
namespace {

constexpr uint16_t kWidth = 78;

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
  if (bytes.inflections_tags_bin.empty()) {
    std::fprintf(stderr, "table_bench: %s has no inflections-tags.bin\n", dir.c_str());
    return 2;
  }
  const DataFiles files = bytes.files();
  const std::vector<uint8_t>& tags_bin = bytes.inflections_tags_bin;
  Result<Lexicon> loaded = load_lexicon(files);
  if (!loaded) {
    std::fputs(format_report(loaded.error()).c_str(), stderr);
    return 2;
  }
  const Lexicon& lexicon = *loaded;

  // Every headword whose table has a section, in random order.
  std::vector<std::string_view> heads;
  InflectionTable table;
  for (uint32_t id = 0; id < lexicon.inflections.base_words.size(); ++id) {
    if (!lexicon.tags->has_forms(id)) continue;
    const std::string_view h = lexicon.inflections.base_words[id];
    if (make_inflection_table(lexicon, h, table)) heads.push_back(h);
  }
  std::shuffle(heads.begin(), heads.end(), std::mt19937(20));

  bench::Samples make_us(heads.size() * rounds), table_us(heads.size() * rounds),
      entry_us(heads.size() * rounds);
  std::vector<double> ratios;
  size_t checksum = 0, largest = 0, widest = 0;
  std::string_view largest_head, widest_head;
  for (int r = 0; r < rounds; ++r) {
    double table_total = 0, entry_total = 0;
    for (std::string_view h : heads) {
      size_t lines = 0;
      table_total += table_us.time([&] {
        make_us.time([&] { checksum += make_inflection_table(lexicon, h, table); });
        const EntryView view = layout_table(table, kWidth);
        lines = view.lines.size();
        if (r == 0)
          for (const tui::Line& line : view.lines) {
            size_t w = 0;
            for (const tui::Span& span : line.spans) w += char_count(span.text);
            if (w > widest) {
              widest = w;
              widest_head = h;
            }
          }
      });
      checksum += lines;
      if (lines > largest) {
        largest = lines;
        largest_head = h;
      }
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
  std::printf("  longest table: %.*s, %zu lines; widest line: %zu characters (%.*s), "
              "for %d columns\n",
              static_cast<int>(largest_head.size()), largest_head.data(), largest, widest,
              static_cast<int>(widest_head.size()), widest_head.data(), kWidth);
  std::printf("  cells  (make_inflection_table): p50 %.2f us  p99 %.2f us  max %.2f us\n",
              make_us.at(0.5), make_us.at(0.99), make_us.at(1));
  std::printf("  table  (cells + layout_table):  p50 %.2f us  p99 %.2f us  max %.2f us\n",
              table_us.at(0.5), table_us.at(0.99), table_us.at(1));
  std::printf("RESULT table_p99_us %.2f\nRESULT table_widest_line %zu\n", table_us.at(0.99),
              widest);
  std::printf("  floor  (entry_of):              p50 %.2f us  p99 %.2f us  max %.2f us\n",
              entry_us.at(0.5), entry_us.at(0.99), entry_us.at(1));
  std::printf("  table / entry, median of per-round ratios: %.2f\n", bench::median(ratios));
  std::printf("RESULT table_entry_p99_us %.2f\nRESULT table_ratio %.2f\n", entry_us.at(0.99),
              bench::median(ratios));
  return 0;
}

}  // namespace
}  // namespace kvm

int main(int argc, char** argv) { return kvm::run(argc, argv); }
