// A damaged entry count in the multi-table header, or a damaged plain size
// or content size of the gloss store's frame, must not size an allocation:
// the global allocator is replaced here to record the largest request made
// while parsing or decompressing.
#include <gtest/gtest.h>
// ZSTD_decompressBound is in the advanced part of the API.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "format/gloss_store.h"
#include "format/multi_table.h"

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


// A frame of `size` bytes of letters that compress about as text does.
std::vector<uint8_t> frame_of(size_t size, bool content_size) {
  std::vector<uint8_t> plain(size);
  uint32_t x = 1;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    plain[i] = static_cast<uint8_t>('a' + (x >> 16) % 8);
  }
  ZSTD_CCtx* c = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(c, ZSTD_c_contentSizeFlag, content_size ? 1 : 0);
  std::vector<uint8_t> out(ZSTD_compressBound(size));
  ZSTD_inBuffer in{plain.data(), plain.size(), 0};
  ZSTD_outBuffer o{out.data(), out.size(), 0};
  // Streamed, so that without the flag the header cannot know the size.
  EXPECT_EQ(ZSTD_compressStream2(c, &o, &in, ZSTD_e_end), 0u);
  ZSTD_freeCCtx(c);
  out.resize(o.pos);
  return out;
}

// A frame zstd cannot bound (no content size) under a header claiming 4 GB:
// memory grows with what the frame yields, and is never zero-filled.
TEST(RecordAreaReservation, AbsurdPlainSizeDoesNotSizeTheBuffer) {
  const std::vector<uint8_t> frame = frame_of(200'000, false);
  g_largest_request = 0;
  auto records = decompress_records(frame, 0xffffffffu);
  const size_t largest = g_largest_request;
  ASSERT_TRUE(records.ok()) << records.error().message;
  EXPECT_EQ(records->size(), 200'000u);
  EXPECT_LE(largest, 32 * frame.size() + 2 * 200'000u);

  // Cut short, zstd cannot even estimate what it holds.
  const std::vector<uint8_t> cut(frame.begin(), frame.begin() + frame.size() / 2);
  ASSERT_EQ(ZSTD_decompressBound(cut.data(), cut.size()), ZSTD_CONTENTSIZE_ERROR);
  g_largest_request = 0;
  auto damaged = decompress_records(cut, 0xffffffffu);
  EXPECT_FALSE(damaged.ok());
  EXPECT_LE(g_largest_request, 32 * frame.size() + 2 * 200'000u);
}

// A frame header that claims 3 GB of content: believed only as far as the
// frame could hold it.
TEST(RecordAreaReservation, AbsurdContentSizeDoesNotSizeTheBuffer) {
  std::vector<uint8_t> frame = frame_of(200'000, true);
  // Frame header descriptor at 4: a 4-byte content size field.
  ASSERT_EQ(frame[4] >> 6, 2);
  const bool single_segment = (frame[4] & 0x20) != 0;
  const size_t at = single_segment ? 5 : 6;
  const uint32_t claimed = 3'000'000'000u;
  for (int i = 0; i < 4; ++i) frame[at + i] = static_cast<uint8_t>(claimed >> (8 * i));
  g_largest_request = 0;
  auto records = decompress_records(frame, 0xffffffffu);
  const size_t largest = g_largest_request;
  EXPECT_FALSE(records.ok());
  EXPECT_LE(largest, 32 * frame.size() + 2 * 200'000u);
  // Consistent sizes are reserved once, exactly.
  const std::vector<uint8_t> good = frame_of(200'000, true);
  g_largest_request = 0;
  auto exact = decompress_records(good, 200'000);
  ASSERT_TRUE(exact.ok()) << exact.error().message;
  EXPECT_EQ(exact->capacity(), 200'000u);
  EXPECT_EQ(g_largest_request, 200'000u);
}

}  // namespace
}  // namespace kvm
