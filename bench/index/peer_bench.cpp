// The index against its peer and its floor over the same keys: our FstMap
// (the index file read in place), marisa-trie (built in memory from the same
// keys) and a sorted std::vector of views with binary search. Exact lookups
// of present and absent keys, and the first 100 keys under prefixes of 1 to
// 6 bytes (what a list pane asks for per keystroke; marisa returns them in
// its own order, not byte order). Google Benchmark runs the repetitions
// interleaved at random; the summary gives the medians of the per-round
// ratios, which survive a shared, noisy machine.
//
//   peer_bench DATA_DIR [--index forms|headwords] [benchmark flags]
#include <benchmark/benchmark.h>
#include <marisa.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/bench_support.h"
#include "index/fst_map.h"
#include "index/fst_stream.h"

namespace kvm::bench {
namespace {

// Measures three ways of holding one key set. build_fixture streams every key out of the index,
// builds the trie and the sorted views from them and draws sample queries; run then registers
// exact and prefix100 for each structure. Both read the fixture through g_fixture, which must be
// set and filled before the benchmarks run. Collector files each repetition's time under its
// registered name, and med and ratio look the times up by names that run spells out a second time,
// so both spellings must agree.
constexpr int kMaxPrefix = 6;

// The SplitMix64 step: scatters the counters 0, 1, 2 and so on over the keys, yet gives the same
// sample for the same index in every run.
uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

struct Fixture {
  std::vector<uint8_t> file;
  // Reads the bytes of file in place, so file must stay unchanged while map is in use.
  FstMap map;
  std::string text;  // every key, back to back
  // Views into text, valid only while text neither grows nor moves.
  std::vector<std::string_view> sorted;
  marisa::Trie trie;
  std::vector<std::string> present, absent;
  std::vector<std::string> prefixes[kMaxPrefix + 1];
};

Fixture* g_fixture = nullptr;

void build_fixture(Fixture& f, const std::string& dir, bool headwords) {
  DataFileBytes bytes = read_lexicon_dir(dir);
  f.file = headwords ? std::move(bytes.glosses_fst) : std::move(bytes.inflections_fst);
  f.map = *FstMap::open(f.file);
  // Ends are noted as offsets first, because text may reallocate while it grows; the views are
  // made once it is complete. Keys ab and abc give ends 2 and 5, so the second view starts at byte
  // 2 and is 3 long.
  std::vector<size_t> ends;
  {
    FstStream s = stream_all(f.map);
    while (auto e = s.next()) {
      f.text.append(e->key_chars());
      ends.push_back(f.text.size());
    }
  }
  marisa::Keyset keyset;
  f.sorted.reserve(ends.size());
  for (size_t i = 0, from = 0; i < ends.size(); from = ends[i++]) {
    f.sorted.emplace_back(f.text.data() + from, ends[i] - from);
    keyset.push_back(f.text.data() + from, ends[i] - from);
  }
  f.trie.build(keyset);
  const size_t n = f.sorted.size();
  for (size_t i = 0; i < 4096 && n > 0; ++i) {
    const std::string key(f.sorted[mix(i) % n]);
    f.present.push_back(key);
    // One letter more than a present key, so the miss shows only past the end of a key that does
    // exist. Results that happen to be keys themselves are dropped, so absent can be shorter than
    // present.
    std::string other = key + "q";
    if (!f.map.get(other)) f.absent.push_back(other);
    // Cut by bytes, so a prefix may end inside a multi-byte letter. A four-byte key gives lengths
    // 1 to 4 only, and each length stops at 512 prefixes, repeats included.
    for (int len = 1; len <= kMaxPrefix; ++len)
      if (key.size() >= static_cast<size_t>(len) && f.prefixes[len].size() < 512)
        f.prefixes[len].push_back(key.substr(0, len));
  }
  // The sorted vector is charged its text and a four-byte offset per key, not the string_views the
  // fixture holds.
  std::printf("keys %zu; fst %zu bytes, marisa %zu bytes, sorted vector %zu bytes\n", n,
              f.file.size(), f.trie.io_size(), f.text.size() + n * sizeof(uint32_t));
  std::printf("RESULT index_keys %zu\nRESULT index_bytes_fst %zu\nRESULT index_bytes_marisa %zu\n",
              n, f.file.size(), f.trie.io_size());
}

// Each iteration does a batch, so that per-key times are above the timer's
// resolution; the counter converts back.
constexpr size_t kBatch = 256;

void exact(benchmark::State& state, const std::vector<std::string>* keys, int which) {
  const Fixture& f = *g_fixture;
  size_t i = 0, found = 0;
  marisa::Agent agent;
  for (auto _ : state) {
    for (size_t b = 0; b < kBatch; ++b, i = (i + 1) % keys->size()) {
      const std::string& k = (*keys)[i];
      switch (which) {
        case 0: found += f.map.get(k).has_value(); break;
        case 1:
          agent.set_query(k.data(), k.size());
          found += f.trie.lookup(agent);
          break;
        default:
          found += std::binary_search(f.sorted.begin(), f.sorted.end(), std::string_view(k));
      }
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBatch));
}

// One iteration is one query, up to 100 keys under a single prefix. Unlike exact it is not
// batched, so Collector leaves its times undivided.
void prefix100(benchmark::State& state, int len, int which) {
  const Fixture& f = *g_fixture;
  const std::vector<std::string>& ps = f.prefixes[len];
  size_t i = 0, got = 0;
  marisa::Agent agent;
  for (auto _ : state) {
    const std::string& p = ps[i];
    i = (i + 1) % ps.size();
    size_t n = 0;
    switch (which) {
      case 0: {
        FstStream s = stream_prefix(f.map, p);
        while (n < 100 && s.next()) ++n;
        break;
      }
      case 1:
        // set_query starts a new search; each predictive_search call then moves the agent to the
        // next match and returns false when none is left.
        agent.set_query(p.data(), p.size());
        while (n < 100 && f.trie.predictive_search(agent)) ++n;
        break;
      default: {
        // Finds the first key not less than the prefix. In byte order the keys that share a prefix
        // follow one another without a gap, so the walk can stop at the first that lacks it.
        auto it = std::lower_bound(f.sorted.begin(), f.sorted.end(), std::string_view(p));
        while (n < 100 && it != f.sorted.end() && it->starts_with(p)) ++it, ++n;
      }
    }
    got += n;
  }
  benchmark::DoNotOptimize(got);
}

// The position is the number that exact and prefix100 switch on, so this order must match their
// cases.
const char* kWho[] = {"fst", "marisa", "sorted"};

// Keeps every repetition's time per item, by benchmark name.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Aggregate rows, such as mean and median, would otherwise be counted as extra rounds.
      if (r.run_type != Run::RT_Iteration) continue;
      double t = r.GetAdjustedRealTime();  // in the benchmark's unit (ns)
      // An exact iteration covers 256 keys: 12,800 ns for the batch becomes 50 ns per key.
      if (r.benchmark_name().find("exact") != std::string::npos) t /= kBatch;
      times[r.run_name.function_name].push_back(t);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::vector<double>> times;
};

// The median over rounds of (sum of `over` times) / (sum of `under` times).
double ratio(Collector& c, const std::vector<std::string>& over,
             const std::vector<std::string>& under) {
  // The shortest list sets the number of rounds, so each round has a time from every name. A name
  // without times leaves no rounds.
  size_t rounds = SIZE_MAX;
  for (const auto& n : over) rounds = std::min(rounds, c.times[n].size());
  for (const auto& n : under) rounds = std::min(rounds, c.times[n].size());
  std::vector<double> r;
  for (size_t i = 0; i < rounds && rounds != SIZE_MAX; ++i) {
    double a = 0, b = 0;
    for (const auto& n : over) a += c.times[n][i];
    for (const auto& n : under) b += c.times[n][i];
    r.push_back(a / b);
  }
  return median(r);
}

// The median over rounds of the mean over names; for prefix100 that averages the prefix lengths
// within each round first.
double med(Collector& c, const std::vector<std::string>& names) {
  size_t rounds = SIZE_MAX;
  for (const auto& n : names) rounds = std::min(rounds, c.times[n].size());
  std::vector<double> s;
  for (size_t i = 0; i < rounds && rounds != SIZE_MAX; ++i) {
    double a = 0;
    for (const auto& n : names) a += c.times[n][i];
    s.push_back(a / static_cast<double>(names.size()));
  }
  return median(s);
}

int run(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  auto has = [&](const char* flag) {
    return std::any_of(args.begin(), args.end(),
                       [&](char* a) { return std::strncmp(a, flag, std::strlen(flag)) == 0; });
  };
  // args holds pointers into these strings, so they must outlive it. Each default is added only if
  // the command line lacks that flag.
  std::string reps = "--benchmark_repetitions=7", inter = "--benchmark_enable_random_interleaving=true",
              min_time = "--benchmark_min_time=0.05";
  if (!has("--benchmark_repetitions")) args.push_back(reps.data());
  if (!has("--benchmark_enable_random_interleaving")) args.push_back(inter.data());
  if (!has("--benchmark_min_time")) args.push_back(min_time.data());
  // Initialize takes out the flags it knows and lowers n, so the loop below goes by n and not by
  // args.size().
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  std::string dir;
  bool headwords = false;
  for (int i = 1; i < n; ++i) {
    const std::string_view a = args[i];
    if (a == "--index" && i + 1 < n) headwords = std::string_view(args[++i]) == "headwords";
    else if (dir.empty()) dir = a;
  }
  if (dir.empty()) {
    std::fputs("usage: peer_bench DATA_DIR [--index forms|headwords] [benchmark flags]\n", stderr);
    return 2;
  }
  Fixture fixture;
  g_fixture = &fixture;
  build_fixture(fixture, dir, headwords);

  for (int w = 0; w < 3; ++w) {
    benchmark::RegisterBenchmark((std::string("exact_present/") + kWho[w]).c_str(), exact,
                                 &fixture.present, w);
    // exact wraps its position modulo the list size, so an empty list must not be registered.
    if (!fixture.absent.empty())
      benchmark::RegisterBenchmark((std::string("exact_absent/") + kWho[w]).c_str(), exact,
                                   &fixture.absent, w);
    for (int len = 1; len <= kMaxPrefix; ++len)
      if (!fixture.prefixes[len].empty())
        benchmark::RegisterBenchmark(
            (std::string("prefix100_") + std::to_string(len) + "/" + kWho[w]).c_str(), prefix100,
            len, w)
            ->Unit(benchmark::kMicrosecond);
  }
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::fflush(stdout);
  std::printf("\n");  // past whatever the console reporter left on its line

  auto names = [&](const std::string& what, int w) {
    std::vector<std::string> out;
    if (what == "prefix100") {
      for (int len = 1; len <= kMaxPrefix; ++len)
        if (!fixture.prefixes[len].empty())
          out.push_back("prefix100_" + std::to_string(len) + "/" + kWho[w]);
    } else {
      out.push_back(what + "/" + kWho[w]);
    }
    return out;
  };
  for (const char* what : {"exact_present", "exact_absent", "prefix100"}) {
    // A group whose first fst benchmark did not run, for instance because a filter left it out,
    // has no times and gets no RESULT lines.
    if (collector.times[names(what, 0)[0]].empty()) continue;
    const char* unit = std::string_view(what) == "prefix100" ? "us" : "ns";
    std::printf("RESULT %s_fst_%s %.3f\nRESULT %s_marisa_%s %.3f\nRESULT %s_sorted_%s %.3f\n", what,
                unit, med(collector, names(what, 0)), what, unit, med(collector, names(what, 1)),
                what, unit, med(collector, names(what, 2)));
    std::printf("RESULT %s_marisa_over_fst %.3f\nRESULT %s_sorted_over_fst %.3f\n", what,
                ratio(collector, names(what, 1), names(what, 0)), what,
                ratio(collector, names(what, 2), names(what, 0)));
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace
}  // namespace kvm::bench

int main(int argc, char** argv) { return kvm::bench::run(argc, argv); }
