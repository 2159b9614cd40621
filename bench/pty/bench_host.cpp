// kvm-bench-host DATA_DIR: the program on the five data files of DATA_DIR,
// mapped read-only in place of the embedded ones, so that the pty replay can
// time the real start-up, main loop and terminal on a generated lexicon
// without a build per lexicon. Benchmark-only; the program itself takes no
// arguments.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <span>
#include <string>

#include "app/entry.h"

namespace {

std::span<const uint8_t> map_file(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(2);
  }
  void* p = st.st_size > 0 ? mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ,
                                  MAP_PRIVATE, fd, 0)
                           : nullptr;
  close(fd);
  if (p == MAP_FAILED) std::exit(2);
  return {static_cast<const uint8_t*>(p), static_cast<size_t>(st.st_size)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kvm-bench-host DATA_DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  kvm::DataFiles files{map_file(dir + "/glosses.fst"), map_file(dir + "/glosses.bin"),
                       map_file(dir + "/inflections.fst"),
                       map_file(dir + "/inflections-multi.bin"), map_file(dir + "/english.bin")};
  return kvm::program_main(files);
}
