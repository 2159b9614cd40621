// kvm-build OUT_DIR INPUT.tsv...: builds the data files of a lexicon from
// source files read in the order given (inflections-tags.bin only when they
// name tags; tsv_reader.h has the format).
#include <cstdio>
#include <string>
#include <vector>

#include "data/data_dir.h"
#include "tools/lexdata/lexicon_writer.h"
#include "tools/lexdata/tsv_reader.h"
#include "util/options.h"

namespace {

struct Args {
  bool help = false;
};

constexpr kvm::Option<Args> kOptions[] = {
    {{"help", 'h', "", "show this help and exit"},
     [](Args& a, std::string_view) -> kvm::Status {
       a.help = true;
       return kvm::Ok{};
     }},
};

kvm::Status run(std::string_view out_dir, std::span<const std::string_view> inputs) {
  // Source files may spell raw bytes (\xHH), so that test lexicons can hold
  // keys that are not UTF-8.
  kvm::lexdata::LexiconWriterOptions options;
  options.allow_non_utf8 = true;
  kvm::lexdata::LexiconWriter writer(options);
  kvm::lexdata::TsvReader reader(writer);
  for (std::string_view input : inputs)
    if (auto st = reader.read_file(std::string(input)); !st) return st;
  if (auto st = reader.finish(); !st) return st;
  auto files = writer.build();
  if (!files) return files.error();
  return kvm::write_data_dir(*files, out_dir);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  Args a;
  auto operands = kvm::parse_options<Args>(args, kOptions, a);
  if (!operands || (!a.help && operands->size() < 2)) {
    const std::string message =
        operands ? "needs OUT_DIR and at least one INPUT.tsv" : operands.error().message;
    std::fputs(kvm::usage_error_text("kvm-build", message).c_str(), stderr);
    return 2;
  }
  if (a.help) {
    std::fputs(("usage: kvm-build OUT_DIR INPUT.tsv...\n" +
                kvm::options_help(kvm::names_of<kvm::Option<Args>>(kOptions)))
                   .c_str(),
               stdout);
    return 0;
  }
  const std::span<const std::string_view> rest(*operands);
  if (auto st = run(rest.front(), rest.subspan(1)); !st) {
    std::fputs(kvm::format_report(st.error()).c_str(), stderr);
    return 1;
  }
  return 0;
}
