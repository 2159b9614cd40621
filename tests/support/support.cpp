/*
 * Small file, text and printing helpers that share no state.
 */
#include "tests/support/support.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kvm::testing {

std::string fixture_data_dir() { return KVM_FIXTURE_DATA_DIR; }

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  // Stream buffer iterators skip no white space, so every byte is kept.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < text.size();) {
    // Without a further line feed find() gives npos, which min() turns into the end of the text:
    // "a\n\nb" gives "a", "" and "b".
    const size_t end = std::min(text.find('\n', pos), text.size());
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

std::string joined(std::string a, std::string_view b) {
  a.append(b);
  return a;
}

}  // namespace kvm::testing

namespace kvm {

// Stays in the namespace of Error, where GoogleTest finds it by argument-dependent lookup.
void PrintTo(const Error& err, std::ostream* os) {
  *os << '"' << err.message << '"';
  for (const auto& c : err.causes) *os << " <- \"" << c << '"';
}

}  // namespace kvm
