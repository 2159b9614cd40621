// Start-up against its floor: both loaders (load_gloss_store and
// load_inflection_index, as the program runs them before touching the
// terminal) against a bare ZSTD_decompress of the same frame into a fresh
// buffer, interleaved round by round; the median of the per-round ratios.
//
//   startup_bench DATA_DIR [--rounds R]
#include <zstd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "bench/support/bench_support.h"
#include "format/gloss_store.h"

namespace kvm::bench {
namespace {

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

int run(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: startup_bench DATA_DIR [--rounds R]\n", stderr);
    return 2;
  }
  size_t rounds = 21;
  if (argc >= 4 && std::string_view(argv[2]) == "--rounds")
    rounds = std::strtoul(argv[3], nullptr, 10);
  const DataFileBytes bytes = read_lexicon_dir(argv[1]);
  auto header = parse_gloss_header(bytes.glosses_bin);
  if (!header) return 2;

  std::vector<double> bare, loaders, ratios;
  for (size_t r = 0; r < rounds; ++r) {
    // Alternate which goes first, so that neither always finds the other's
    // freed memory.
    for (int pass = 0; pass < 2; ++pass) {
      if ((pass == 0) == (r % 2 == 0)) {
        const auto t0 = std::chrono::steady_clock::now();
        std::unique_ptr<uint8_t[]> out(new uint8_t[header->plain_size]);
        const size_t n = ZSTD_decompress(out.get(), header->plain_size, header->frame.data(),
                                         header->frame.size());
        bare.push_back(since(t0));
        if (ZSTD_isError(n)) return 2;
      } else {
        const auto t0 = std::chrono::steady_clock::now();
        Lexicon lex = load_lexicon(bytes);
        loaders.push_back(since(t0));
      }
    }
    ratios.push_back(loaders.back() / bare.back());
  }
  std::printf("RESULT startup_loaders_us %.0f\nRESULT startup_bare_decompress_us %.0f\n"
              "RESULT startup_ratio %.3f\n",
              median(loaders), median(bare), median(ratios));
  return 0;
}

}  // namespace
}  // namespace kvm::bench

int main(int argc, char** argv) { return kvm::bench::run(argc, argv); }
