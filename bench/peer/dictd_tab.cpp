// kvm-dictd-tab INDEX DICT OUT: writes a dictd dictionary (the .index and
// the .dict or .dict.dz that Debian's dict-freedict packages ship) as the
// tab file that stardict-tools' `tabfile` turns into a StarDict dictionary:
// one line per entry, the headword of its first line, a tab, and the entry's
// text with its line breaks written as "\n". The dictionary's meta entries
// and repeats of an entry that several keys share are left out. The peer of
// the one-shot benchmark reads what this makes; stardict-tools' own
// dictd2dic does not read these files right. Benchmark-only.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "tools/lexicon/dictd.h"

namespace {

// The entry text as one tab-file field.
std::string escaped(std::string_view text) {
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else if (c == '\t') out += ' ';
    else out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: kvm-dictd-tab INDEX DICT OUT\n", stderr);
    return 2;
  }
  auto index = kvm::tools::read_maybe_gzipped(argv[1]);
  auto dict = kvm::tools::read_maybe_gzipped(argv[2]);
  if (!index || !dict) {
    std::fprintf(stderr, "kvm-dictd-tab: cannot read %s\n", !index ? argv[1] : argv[2]);
    return 2;
  }
  auto items = kvm::tools::parse_dictd_index(*index);
  if (!items) {
    std::fprintf(stderr, "kvm-dictd-tab: %s\n", items.error().message.c_str());
    return 2;
  }
  std::ofstream out(argv[3], std::ios::binary);
  std::set<uint64_t> seen;
  size_t written = 0;
  for (const kvm::tools::DictdIndexItem& item : *items) {
    if (item.word.starts_with("00database") || item.word.starts_with("00-database")) continue;
    if (item.offset > dict->size() || item.length > dict->size() - item.offset) {
      std::fprintf(stderr, "kvm-dictd-tab: entry %s lies outside the dictionary\n",
                   item.word.c_str());
      return 2;
    }
    if (!seen.insert(item.offset).second) continue;
    const std::string_view text = std::string_view(*dict).substr(item.offset, item.length);
    const std::string headword = kvm::tools::parse_dictd_entry(text).headword;
    if (headword.empty()) continue;
    out << headword << '\t' << escaped(text) << '\n';
    ++written;
  }
  out.flush();
  if (!out) {
    std::fprintf(stderr, "kvm-dictd-tab: cannot write %s\n", argv[3]);
    return 2;
  }
  std::fprintf(stderr, "kvm-dictd-tab: %zu entries\n", written);
  return 0;
}
