// Helpers shared by the tests: reading files, the location of the fixture
// lexicon built from tests/fixtures/*.tsv, and readable failure output for
// error values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.h"

namespace kvm::testing {

// The directory holding the fixture lexicon's four data files.
std::string fixture_data_dir();

// The whole file; an empty vector when it cannot be read.
std::vector<uint8_t> read_file(const std::string& path);

// `a` followed by `b`. For test texts built from a long run and a literal:
// GCC 12 takes `std::string(n, c) + "..."` inline for a write past the
// temporary (a false -Warray-bounds), depending on the surrounding code;
// out of line it sees no temporary.
std::string joined(std::string a, std::string_view b);

// The lines of `text`, without their line feeds; a last line feed ends the
// last line, not one more.
std::vector<std::string> lines_of(const std::string& text);

// The bytes of a string literal, embedded NULs included.
template <size_t N>
std::vector<uint8_t> bytes_of(const char (&s)[N]) {
  return {s, s + N - 1};
}

}  // namespace kvm::testing

namespace kvm {

// GoogleTest prints an Error as its message and causes.
void PrintTo(const Error& err, std::ostream* os);

}  // namespace kvm
