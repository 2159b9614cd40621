// Writer throughput and memory on many keys (by default 25 million synthetic
// Finnish-like forms), then the file read back: every key streamed in order
// and sampled lookups. "numbers" takes random increasing 12-digit numbers
// instead, which share little, so that the transducer (and the registry)
// grows with the keys. Run by hand, not from ctest:
//   build/bench/index/fst_writer_bench [keys] [forms|numbers] [output file]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/index/synthetic_forms.h"
#include "index/fst_map.h"
#include "index/fst_stream.h"
#include "tools/fst/fst_writer.h"

namespace {

// Random increasing numbers written with 12 decimal digits.
class SparseNumbers {
 public:
  explicit SparseNumbers(uint64_t target) : left_(target) {}
  bool next(std::string& key, uint64_t& value) {
    if (left_ == 0) return false;
    --left_;
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    current_ += 1 + (state_ >> 33) % 40000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%012llu", static_cast<unsigned long long>(current_));
    key = buf;
    value = current_ % 1000;
    return true;
  }

 private:
  uint64_t left_;
  uint64_t state_ = 1;
  uint64_t current_ = 0;
};

// The key source named on the command line.
class Keys {
 public:
  Keys(bool numbers, uint64_t target) : numbers_(numbers), forms_(target), sparse_(target) {}
  bool next(std::string& key, uint64_t& value) {
    return numbers_ ? sparse_.next(key, value) : forms_.next(key, value);
  }

 private:
  bool numbers_;
  kvm::bench::SyntheticForms forms_;
  SparseNumbers sparse_;
};

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

double peak_rss_mib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t target = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 25'000'000;
  const bool numbers = argc > 2 && std::string(argv[2]) == "numbers";

  // The generator alone, to tell its cost from the writer's.
  auto t0 = std::chrono::steady_clock::now();
  uint64_t generated = 0, key_bytes = 0;
  {
    Keys forms(numbers, target);
    std::string key;
    uint64_t value;
    while (forms.next(key, value)) ++generated, key_bytes += key.size();
  }
  const double gen_s = seconds_since(t0);
  std::printf("keys %llu (%.1f MiB of key bytes), generating alone %.2f s\n",
              static_cast<unsigned long long>(generated), key_bytes / 1048576.0, gen_s);
  std::printf("peak RSS before writing %.1f MiB\n", peak_rss_mib());

  t0 = std::chrono::steady_clock::now();
  kvm::tools::FstWriter writer;
  {
    Keys forms(numbers, target);
    std::string key;
    uint64_t value;
    while (forms.next(key, value)) {
      if (auto s = writer.insert(key, value); !s) {
        std::fprintf(stderr, "insert: %s\n", s.error().message.c_str());
        return 1;
      }
    }
  }
  const auto stats = writer.stats();
  auto file = writer.finish();
  const double write_s = seconds_since(t0);
  if (!file) return 1;
  std::printf("written %llu stored nodes, %zu bytes in %.2f s (%.2f s without generating): "
              "%.2f M keys/s\n",
              static_cast<unsigned long long>(stats.stored_nodes), file->size(), write_s,
              write_s - gen_s, generated / (write_s - gen_s) / 1e6);
  std::printf("peak RSS after writing %.1f MiB\n", peak_rss_mib());
  if (argc > 3) std::ofstream(argv[3], std::ios::binary).write(
      reinterpret_cast<const char*>(file->data()), static_cast<std::streamsize>(file->size()));

  auto map = kvm::FstMap::open(*file);
  if (!map) return 1;
  t0 = std::chrono::steady_clock::now();
  Keys forms(numbers, target);
  std::string want;
  uint64_t want_value, streamed = 0, mismatches = 0, lookups = 0;
  auto stream = kvm::stream_all(*map);
  while (auto e = stream.next()) {
    if (!forms.next(want, want_value) || e->key_chars() != want || e->value != want_value)
      ++mismatches;
    if (streamed++ % 97 == 0) {
      ++lookups;
      if (map->get(want) != want_value) ++mismatches;
    }
  }
  std::printf("read back: %llu keys streamed in order and %llu lookups in %.2f s, "
              "%llu mismatches, len() %llu\n",
              static_cast<unsigned long long>(streamed), static_cast<unsigned long long>(lookups),
              seconds_since(t0), static_cast<unsigned long long>(mismatches),
              static_cast<unsigned long long>(map->len()));
  return mismatches == 0 && streamed == generated ? 0 : 1;
}
