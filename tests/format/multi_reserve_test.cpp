// A damaged entry count in the multi-table header must not size an allocation:
// the global allocator is replaced here to record the largest request made
// while parsing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "format/lib.h"

namespace {
size_t g_largest_request = 0;
}  // namespace

// The replacement pairs operator new with malloc on purpose; the compiler
// cannot see that the pair matches.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
  if (size > g_largest_request) g_largest_request = size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace kvm {
namespace {

TEST(MultiHeaderReservation, AbsurdEntryCountDoesNotSizeTheReservation) {
  // E = 2^32 - 1 over a body of three one-byte entries.
  const std::vector<uint8_t> file = {'K', 'V', 'M', 'M', 1, 0xff, 0xff, 0xff, 0xff,
                                     0, 0, 0};
  g_largest_request = 0;
  auto header = parse_multi_header(file);
  const size_t largest = g_largest_request;
  ASSERT_FALSE(header.ok());
  EXPECT_EQ(header.error().message, "truncated multi entry header");
  EXPECT_LE(largest, 4096u);
}

TEST(MultiHeaderReservation, ConsistentCountIsReservedOnce) {
  std::vector<uint8_t> file = {'K', 'V', 'M', 'M', 1, 0x10, 0x27, 0, 0};  // 10,000
  file.resize(9 + 10000, 0);
  g_largest_request = 0;
  auto header = parse_multi_header(file);
  ASSERT_TRUE(header.ok()) << header.error().message;
  EXPECT_EQ(header->offsets.size(), 10000u);
  EXPECT_EQ(header->offsets.capacity(), 10000u);
  EXPECT_EQ(g_largest_request, 10000u * sizeof(uint32_t));
}

}  // namespace
}  // namespace kvm
