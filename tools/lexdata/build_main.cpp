// kvm-build OUT_DIR INPUT.tsv...: builds the five data files of a lexicon
// from source files read in the order given.
#include <cstdio>
#include <string>

#include "tools/lexdata/lexicon_writer.h"
#include "tools/lexdata/tsv_reader.h"

namespace {

kvm::Status run(int argc, char** argv) {
  // Source files may spell raw bytes (\xHH), so that test lexicons can hold
  // keys that are not UTF-8.
  kvm::lexdata::LexiconWriterOptions options;
  options.allow_non_utf8 = true;
  kvm::lexdata::LexiconWriter writer(options);
  kvm::lexdata::TsvReader reader(writer);
  for (int i = 2; i < argc; ++i)
    if (auto st = reader.read_file(argv[i]); !st) return st;
  if (auto st = reader.finish(); !st) return st;
  auto files = writer.build();
  if (!files) return files.error();
  return kvm::lexdata::write_lexicon_files(*files, argv[1]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: kvm-build OUT_DIR INPUT.tsv...\n", stderr);
    return 2;
  }
  if (auto st = run(argc, argv); !st) {
    std::fputs(kvm::format_report(st.error()).c_str(), stderr);
    return 1;
  }
  return 0;
}
