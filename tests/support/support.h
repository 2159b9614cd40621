// Helpers shared by the tests: reading files and the location of the fixture
// lexicon built from tests/fixtures/*.tsv.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvm::testing {

// The directory holding the fixture lexicon's four data files.
std::string fixture_data_dir();

// The whole file; an empty vector when it cannot be read.
std::vector<uint8_t> read_file(const std::string& path);

}  // namespace kvm::testing
