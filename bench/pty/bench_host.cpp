// kvm-bench-host DATA_DIR: the program on the five data files of DATA_DIR,
// mapped read-only in place of the embedded ones, so that the pty replay can
// time the real start-up, main loop and terminal on a generated lexicon
// without a build per lexicon. Benchmark-only; the program itself takes no
// arguments.
#include <cstdio>

#include "app/entry.h"
#include "data/data_dir.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kvm-bench-host DATA_DIR\n", stderr);
    return 2;
  }
  auto mapped = kvm::MappedDataDir::open(argv[1]);
  if (!mapped) {
    std::fputs(kvm::format_report(mapped.error()).c_str(), stderr);
    return 2;
  }
  return kvm::program_main(mapped->files());
}
