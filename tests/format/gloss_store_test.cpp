// The gloss store's reader: the header of glosses.bin, the records, and the
// bounded decompression of the record area.
#include "format/gloss_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zstd.h>

#include <string>
#include <vector>

#include "tools/lexdata/gloss_writer.h"
#include "tests/support/support.h"

namespace kvm {
namespace {

using ::testing::ElementsAre;
using testing::bytes_of;
using ::testing::IsEmpty;

// ---- glosses.bin header ----------------------------------------------------

// Header with a table of `names` and the given sizes, followed by `frame`.
std::vector<uint8_t> header_bytes(const std::vector<std::string>& names,
                                  uint32_t plain, uint32_t frame_len,
                                  std::string_view frame) {
  // Lays the header out by hand: magic, version 1, name count, each name behind a one-byte length,
  // then the two sizes. `frame_len` is written as given, not taken from `frame`, so a case can
  // claim more or fewer bytes than follow.
  std::vector<uint8_t> out = bytes_of("KVMB");
  out.push_back(1);
  out.push_back(static_cast<uint8_t>(names.size()));
  for (const auto& n : names) {
    out.push_back(static_cast<uint8_t>(n.size()));
    out.insert(out.end(), n.begin(), n.end());
  }
  // Both sizes are written low byte first: 10 becomes 0a 00 00 00.
  for (uint32_t v : {plain, frame_len})
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  out.insert(out.end(), frame.begin(), frame.end());
  return out;
}

TEST(GlossHeader, ReadsNamesSizesAndFrameFromWrittenFile) {
  const std::vector<std::string> names = {"noun", "verb", ""};
  const std::vector<uint8_t> records = bytes_of("\x01\x00\x01\x02\x00hi");
  auto file = lexdata::write_glosses_bin(names, records);
  ASSERT_TRUE(file.ok()) << file.error().message;

  auto header = parse_gloss_header(*file);
  ASSERT_TRUE(header.ok()) << header.error().message;
  // The empty third name must survive as an entry of its own, since records refer to names by
  // their position.
  EXPECT_THAT(header->pos_names, ElementsAre("noun", "verb", ""));
  EXPECT_EQ(header->plain_size, records.size());
  // Name table: 5 + 5 + 1 bytes after the 6 fixed ones, then the two sizes.
  EXPECT_EQ(header->frame.data(), file->data() + 6 + 11 + 8);
  // The frame is compared by address: it is a view into the file's bytes, not a copy, so `file`
  // has to outlive `header`. Here it must also reach the last byte of the file.
  EXPECT_EQ(header->frame.data() + header->frame.size(),
            file->data() + file->size());
}

TEST(GlossHeader, IgnoresBytesAfterTheFrame) {
  // Six bytes follow the header but the frame length says 3, so the view stops at "abc". Those
  // bytes are no zstd frame, which shows that parsing the header does not decode it or check the
  // plain size against it.
  auto file = header_bytes({"noun"}, 7, 3, "abcXYZ");
  auto header = parse_gloss_header(file);
  ASSERT_TRUE(header.ok()) << header.error().message;
  EXPECT_EQ(as_chars(header->frame), "abc");
  EXPECT_EQ(header->plain_size, 7u);
}

TEST(GlossHeader, DamagedHeadersGiveTheirErrorInCheckOrder) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    Error expected;
  };
  // The offsets used below come from this layout of 25 bytes: magic 0-3, version 4, name count 5,
  // length and "noun" 6-10, length and "adj" 11-14, plain size 15-18, frame length 19-22, frame
  // 23-24. Changing a name here moves the later offsets.
  auto good = header_bytes({"noun", "adj"}, 10, 2, "zz");
  // Keeps the first `n` bytes; cut(9), for example, ends after the "no" of "noun", and cut(24)
  // lacks just the last frame byte.
  auto cut = [&](size_t n) {
    return std::vector<uint8_t>(good.begin(), good.begin() + n);
  };
  // Replaces a single byte and leaves the length alone. Offset 8 is index 1 within "noun" and
  // offset 10 is index 3, which are the indexes the two UTF-8 errors name.
  auto with = [&](size_t at, uint8_t b) {
    auto f = good;
    f[at] = b;
    return f;
  };
  const Error truncated("truncated header");
  // The rows pin the order of the checks as well as the messages. A version other than 1 is
  // reported even when the file ends right after it, while a magic can be judged only once four
  // bytes are there.
  const std::vector<Case> cases = {
      {"empty", {}, truncated},
      // Too short to hold a magic: truncation wins over the magic check.
      {"three bytes", bytes_of("KVM"), truncated},
      {"three wrong bytes", bytes_of("XYZ"), truncated},
      {"bad magic", bytes_of("KVMA\x01\x00"), Error("bad magic")},
      {"magic only", cut(4), truncated},
      {"version 2", with(4, 2), Error("unsupported version 2")},
      {"version 0", with(4, 0), Error("unsupported version 0")},
      {"version 255 and cut", bytes_of("KVMB\xff"), Error("unsupported version 255")},
      {"no name count", cut(5), truncated},
      {"no name length", cut(6), truncated},
      {"name cut", cut(9), truncated},
      {"second name cut", cut(12), truncated},
      {"no plain size", cut(15), truncated},
      {"plain size cut", cut(17), truncated},
      {"no frame length", cut(19), truncated},
      {"frame length cut", cut(21), truncated},
      {"frame cut", cut(24), truncated},
      {"name not utf-8", with(8, 0xff),
       Error("bad utf8 in pos table",
             {"invalid utf-8 sequence of 1 bytes from index 1"})},
      {"name ends inside a sequence", with(10, 0xc3),
       Error("bad utf8 in pos table",
             {"incomplete utf-8 byte sequence from index 3"})},
      // A frame length near 2^32 must not wrap around the bounds check.
      {"huge frame length", header_bytes({}, 1, 0xffffffffu, "abc"), truncated},
      {"frame length one past the end", header_bytes({}, 1, 4, "abc"), truncated},
  };
  for (const auto& c : cases) {
    auto header = parse_gloss_header(c.file);
    ASSERT_FALSE(header.ok()) << c.name;
    EXPECT_EQ(header.error(), c.expected) << c.name;
  }
}

TEST(GlossHeader, EmptyTableAndEmptyFrameAreAccepted) {
  // The file bytes are a temporary that is gone after this statement, so the frame may be asked
  // for its size below but not read.
  auto header = parse_gloss_header(header_bytes({}, 0, 0, ""));
  ASSERT_TRUE(header.ok()) << header.error().message;
  EXPECT_THAT(header->pos_names, IsEmpty());
  EXPECT_TRUE(header->frame.empty());
}

// ---- records ---------------------------------------------------------------

const std::vector<std::string> kPos = {"noun", "verb", "adj"};

std::vector<uint8_t> record(std::initializer_list<
                            std::pair<uint8_t, std::vector<std::string_view>>>
                                groups) {
  // The group count takes one byte, so a record built here can have at most 255 groups.
  std::vector<uint8_t> out = {static_cast<uint8_t>(groups.size())};
  for (const auto& [pos, glosses] : groups) {
    auto st = lexdata::append_group(out, pos, glosses);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(st.ok());
  }
  return out;
}

TEST(DecodeEntry, DecodesTaloRecordOfEightyBytes) {
  auto rec = record({{0,
                      {"building", "farm, homestead",
                       "house (building meant to serve as a human abode)"}}});
  // One byte of group count, two for the name index and gloss count, three two-byte lengths, and 8
  // + 15 + 48 bytes of text make 80. The raw bytes are checked first, so that a change in the
  // writer is not mistaken for one in the decoder.
  ASSERT_EQ(rec.size(), 80u);
  ASSERT_EQ(rec[0], 1);
  ASSERT_EQ(rec[1], 0);
  ASSERT_EQ(rec[2], 3);
  // The length of "building" takes two bytes, low byte first: 08 00.
  ASSERT_EQ(rec[3], 8);
  ASSERT_EQ(rec[4], 0);
  auto dec = decode_entry(rec, kPos);
  ASSERT_TRUE(dec.ok()) << dec.error().message;
  EXPECT_EQ(dec->consumed, 80u);
  EXPECT_EQ(dec->entry,
            (Entry{{{"noun",
                     {"building", "farm, homestead",
                      "house (building meant to serve as a human abode)"}}}}));
}

TEST(DecodeEntry, KeepsGroupOrderAndStopsAtRecordEnd) {
  // The name indexes run 2, 1, 0, so a decoder that sorted groups by index would give a different
  // order.
  auto rec = record({{2, {"also, as well"}}, {1, {"and"}}, {0, {"x"}}});
  const size_t len = rec.size();
  rec.push_back(0xff);  // the next record; never looked at
  rec.push_back(0x07);
  auto dec = decode_entry(rec, kPos);
  ASSERT_TRUE(dec.ok()) << dec.error().message;
  EXPECT_EQ(dec->consumed, len);
  ASSERT_EQ(dec->entry.groups.size(), 3u);
  EXPECT_EQ(dec->entry.groups[0], (PosGroup{"adj", {"also, as well"}}));
  EXPECT_EQ(dec->entry.groups[1], (PosGroup{"verb", {"and"}}));
  EXPECT_EQ(dec->entry.groups[2], (PosGroup{"noun", {"x"}}));
}

TEST(DecodeEntry, EmptyCountsAndEmptyGlosses) {
  struct Case {
    const char* name;
    std::vector<uint8_t> rec;
    Entry expected;
    size_t consumed;
  };
  // `consumed` has to count bytes that carry no text too. In the last row the count, index and
  // gloss count take 3 bytes, the empty gloss 2 for its length, and "a" 2 + 1, which makes 8. The
  // first row stops after 1 although two more bytes follow.
  const std::vector<Case> cases = {
      {"no groups", {0x00, 0x01, 0x00}, Entry{}, 1},
      {"group without glosses", {0x01, 0x01, 0x00}, Entry{{{"verb", {}}}}, 3},
      {"empty gloss", {0x01, 0x00, 0x02, 0x00, 0x00, 0x01, 0x00, 'a'},
       Entry{{{"noun", {"", "a"}}}}, 8},
  };
  for (const auto& c : cases) {
    auto dec = decode_entry(c.rec, kPos);
    ASSERT_TRUE(dec.ok()) << c.name << ": " << dec.error().message;
    EXPECT_EQ(dec->entry, c.expected) << c.name;
    EXPECT_EQ(dec->consumed, c.consumed) << c.name;
  }
}

// first_gloss_view agrees with decode_entry: the first gloss of the entry
// it decodes, empty when it has none, absent when it fails.
TEST(FirstGlossView, TheFirstGlossOfEveryRecordThatDecodes) {
  struct Case {
    const char* name;
    std::vector<uint8_t> rec;
  };
  const std::vector<Case> cases = {
      {"talo", record({{0, {"building", "farm, homestead"}}})},
      {"groups", record({{2, {"also, as well"}}, {1, {"and"}}})},
      {"first group without glosses", record({{1, {}}, {0, {"x", "y"}}})},
      {"no groups", {0x00}},
      {"no glosses at all", {0x02, 0x00, 0x00, 0x01, 0x00}},
      {"empty gloss first", {0x01, 0x00, 0x02, 0x00, 0x00, 0x01, 0x00, 'a'}},
      {"empty", {}},
      {"cut after pos_idx", {0x01, 0x00}},
      {"pos_idx out of range", {0x01, 0x03, 0x00}},
      {"meaning cut", {0x01, 0x00, 0x01, 0x03, 0x00, 'a', 'b'}},
      // Damage after the first gloss still makes the record undecodable.
      {"second meaning not utf-8", {0x01, 0x00, 0x02, 0x01, 0x00, 'a', 0x01, 0x00, 0xff}},
      {"second group cut", {0x02, 0x00, 0x01, 0x01, 0x00, 'a', 0x01}},
  };
  for (const auto& c : cases) {
    auto dec = decode_entry(c.rec, kPos);
    // Only the number of names is passed, which is enough to reject an index out of range; the
    // names themselves play no part in finding a gloss.
    std::optional<std::string_view> first = first_gloss_view(c.rec, kPos.size());
    if (!dec.ok()) {
      EXPECT_FALSE(first) << c.name;
      continue;
    }
    ASSERT_TRUE(first) << c.name;
    // Stays empty when no group has a gloss, as in {02 00 00 01 00}. Such a record still decodes,
    // so the result must be present and empty, unlike the absent result of a damaged one.
    std::string expected;
    // Groups without glosses are passed over, so the first gloss may come from a later group.
    for (const PosGroup& g : dec->entry.groups)
      if (!g.glosses.empty()) {
        expected = g.glosses.front();
        break;
      }
    EXPECT_EQ(*first, expected) << c.name;
  }
  // A fixed answer that does not depend on decode_entry: the first group is empty, so "x" comes
  // from the second.
  EXPECT_EQ(first_gloss_view(record({{1, {}}, {0, {"x", "y"}}}), kPos.size()), "x");
}

TEST(DecodeEntry, DamagedRecordsGiveTheirErrorInCheckOrder) {
  struct Case {
    const char* name;
    std::vector<uint8_t> rec;
    Error expected;
  };
  // Meaning lengths are two bytes, low byte first. In the "high byte" row, 00 01 means 256, so the
  // single 'a' is too short; a reader that dropped the high byte or swapped the two would accept
  // that record. The index is judged only once the gloss count after it is present.
  const std::vector<Case> cases = {
      {"empty", {}, Error("empty buffer")},
      {"count only", {0x01}, Error("truncated record")},
      // Cut right after pos_idx: truncation is reported although 9 is no index.
      {"cut after out-of-range pos_idx", {0x01, 0x09}, Error("truncated record")},
      {"cut after pos_idx", {0x01, 0x00}, Error("truncated record")},
      {"pos_idx out of range", {0x01, 0x03, 0x00}, Error("pos_idx 3 out of range")},
      // The index is judged before any gloss is read.
      {"pos_idx out of range before glosses", {0x01, 0xff, 0x05},
       Error("pos_idx 255 out of range")},
      {"no meaning length", {0x01, 0x00, 0x01}, Error("truncated meaning length")},
      {"half meaning length", {0x01, 0x00, 0x01, 0x05},
       Error("truncated meaning length")},
      {"meaning cut", {0x01, 0x00, 0x01, 0x03, 0x00, 'a', 'b'},
       Error("truncated meaning bytes")},
      {"meaning length high byte", {0x01, 0x00, 0x01, 0x00, 0x01, 'a'},
       Error("truncated meaning bytes")},
      {"meaning not utf-8", {0x01, 0x00, 0x01, 0x02, 0x00, 'a', 0xff},
       Error("bad utf8 in meaning",
             {"invalid utf-8 sequence of 1 bytes from index 1"})},
      {"meaning ends inside a sequence", {0x01, 0x00, 0x01, 0x01, 0x00, 0xe4},
       Error("bad utf8 in meaning", {"incomplete utf-8 byte sequence from index 0"})},
      {"second group cut", {0x02, 0x00, 0x01, 0x01, 0x00, 'a', 0x01},
       Error("truncated record")},
      {"second meaning missing", {0x01, 0x00, 0x02, 0x01, 0x00, 'a'},
       Error("truncated meaning length")},
  };
  for (const auto& c : cases) {
    auto dec = decode_entry(c.rec, kPos);
    ASSERT_FALSE(dec.ok()) << c.name;
    EXPECT_EQ(dec.error(), c.expected) << c.name;
  }
}

// ---- record area decompression ---------------------------------------------

// Text that compresses about as well as glosses do.
std::vector<uint8_t> record_text(size_t size) {
  std::vector<uint8_t> out;
  // A fixed seed gives the same text on every run, so a failing cut or flipped byte can be
  // reproduced. The unsigned arithmetic wraps by definition.
  uint32_t x = 12345;
  const char* words[] = {"house ", "building ", "of the ", "moon ", "(noun) ", "plural ", "to run "};
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    // The word is picked from the upper bits, because the low bits of a generator like this one
    // repeat after short periods.
    const char* w = words[(x >> 16) % 7];
    out.insert(out.end(), w, w + std::char_traits<char>::length(w));
    if ((x >> 8) % 5 == 0) out.push_back(static_cast<uint8_t>('0' + (x >> 20) % 10));
  }
  // The loop may overshoot by part of a word; cutting back makes the size exact, which the limits
  // in the tests rely on.
  out.resize(size);
  return out;
}

// `content_size` decides whether the frame header states the length of the content, and `checksum`
// whether a checksum of the content follows it. These are the frame kinds the decoder has to
// handle.
std::vector<uint8_t> compress(const std::vector<uint8_t>& plain, bool content_size, bool checksum) {
  ZSTD_CCtx* c = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, 3);
  ZSTD_CCtx_setParameter(c, ZSTD_c_contentSizeFlag, content_size ? 1 : 0);
  ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, checksum ? 1 : 0);
  // This bound is large enough for the worst case, so compressing in one call cannot run out of
  // room.
  std::vector<uint8_t> out(ZSTD_compressBound(plain.size()));
  size_t n;
  if (content_size) {
    n = ZSTD_compress2(c, out.data(), out.size(), plain.data(), plain.size());
  } else {
    // Streamed, so that the size is not known when the header is written.
    ZSTD_inBuffer in{plain.data(), plain.size(), 0};
    ZSTD_outBuffer o{out.data(), out.size(), 0};
    n = ZSTD_compressStream2(c, &o, &in, ZSTD_e_end);
    // Zero means that the frame is finished and fully flushed. The compressed length is in o.pos,
    // not in the return value, so `n` is set again before the shared error check and resize.
    EXPECT_EQ(n, 0u);
    n = o.pos;
  }
  ZSTD_freeCCtx(c);
  EXPECT_FALSE(ZSTD_isError(n));
  out.resize(n);
  return out;
}

// What the loader did before: one call into a buffer of `limit` bytes.
std::string single_shot(const std::vector<uint8_t>& frame, uint32_t limit, std::vector<uint8_t>* out) {
  out->assign(limit, 0);
  // On success the result is the number of bytes written, which may be below `limit`, so the
  // buffer is shrunk to it. After an error `out` keeps its full size and its contents mean
  // nothing.
  const size_t n = ZSTD_decompress(out->data(), out->size(), frame.data(), frame.size());
  if (ZSTD_isError(n)) return std::string("zstd: ") + ZSTD_getErrorName(n);
  out->resize(n);
  return "";
}

// Bounded decompression succeeds exactly when one call into a buffer of the
// plain size succeeded, with the same bytes, on good and on damaged frames
// of both kinds, one frame or several, for limits below, at and above the
// content. (Which zstd error a damaged frame gives may differ: the two ways
// of decoding check in different orders.)
TEST(DecompressRecords, SameOutcomeAsASingleShot) {
  // zstd blocks hold at most 128 KiB of content, so 300'000 bytes take several and damage can fall
  // in a later block after earlier ones decoded well.
  const std::vector<uint8_t> plain = record_text(300'000);
  struct Variant {
    std::string name;
    std::vector<uint8_t> frame;
  };
  std::vector<Variant> variants;
  // Each of the four kinds gives 13 variants: the frame itself, five cuts, five flipped bytes, the
  // doubled frame and the trailing byte. With the empty input that makes 53, each tried at seven
  // limits.
  for (bool size : {true, false}) {
    for (bool checksum : {false, true}) {
      const std::vector<uint8_t> frame = compress(plain, size, checksum);
      const std::string kind = std::string(size ? "sized" : "unsized") + (checksum ? "+checksum" : "");
      variants.push_back({kind, frame});
      for (size_t cut : {size_t{1}, size_t{5}, size_t{13}, frame.size() / 2, frame.size() - 1})
        variants.push_back({kind + " cut to " + std::to_string(cut),
                            std::vector<uint8_t>(frame.begin(), frame.begin() + cut)});
      // Offset 4 is the first byte after the zstd magic, where the frame header begins. The last
      // offset falls within the four checksum bytes when there is a checksum.
      for (size_t at : {size_t{4}, size_t{6}, size_t{20}, frame.size() / 3, frame.size() - 2}) {
        std::vector<uint8_t> damaged = frame;
        // XOR with a value other than zero is sure to change the byte.
        damaged[at] ^= 0x5a;
        variants.push_back({kind + " byte " + std::to_string(at) + " flipped", damaged});
      }
      // Frames placed one after another decode to their joined content, here 600'000 bytes, which
      // is why that size is among the limits.
      std::vector<uint8_t> twice = frame;
      twice.insert(twice.end(), frame.begin(), frame.end());
      variants.push_back({kind + " twice", twice});
      std::vector<uint8_t> trailing = frame;
      trailing.push_back(0x00);
      variants.push_back({kind + " trailing byte", trailing});
    }
  }
  variants.push_back({"empty", {}});
  for (const Variant& v : variants) {
    // 299'999 is one byte too small for a single frame, 300'000 fits exactly, and anything larger
    // must give a shorter result and not an error.
    for (uint32_t limit : {uint32_t{0}, uint32_t{1000}, uint32_t{299'999}, uint32_t{300'000},
                           uint32_t{300'001}, uint32_t{600'000}, uint32_t{700'000}}) {
      SCOPED_TRACE(v.name + ", limit " + std::to_string(limit));
      std::vector<uint8_t> want;
      const std::string want_error = single_shot(v.frame, limit, &want);
      auto got = decompress_records(v.frame, limit);
      if (want_error.empty()) {
        ASSERT_TRUE(got.ok()) << got.error().message;
        // The form with both ends also compares lengths, so a result padded out to the limit would
        // fail.
        EXPECT_TRUE(std::equal(got->begin(), got->end(), want.begin(), want.end()));
      } else {
        ASSERT_FALSE(got.ok()) << "single shot: " << want_error;
        EXPECT_EQ(got.error().message.rfind("zstd: ", 0), 0u);
      }
    }
  }
}

TEST(DecompressRecords, TheDocumentedErrors) {
  const std::vector<uint8_t> plain = record_text(1000);
  const std::vector<uint8_t> frame = compress(plain, true, false);
  struct Case {
    const char* name;
    std::vector<uint8_t> frame;
    uint32_t limit;
    std::string error;
  };
  // A sized frame can be refused from its header, while an unsized one shows that it is too long
  // only as it is decoded; both must end in the same message. The limit of 999 is one byte short
  // of the content.
  const Case cases[] = {
      {"content over the limit", frame, 999, "zstd: Destination buffer is too small"},
      {"not a frame", {0, 1, 2, 3, 4, 5, 6, 7}, 1000, "zstd: Unknown frame descriptor"},
      {"cut short", std::vector<uint8_t>(frame.begin(), frame.end() - 3), 1000,
       "zstd: Src size is incorrect"},
      {"unsized, over the limit", compress(plain, false, false), 999,
       "zstd: Destination buffer is too small"},
  };
  for (const Case& c : cases) {
    auto got = decompress_records(c.frame, c.limit);
    ASSERT_FALSE(got.ok()) << c.name;
    EXPECT_EQ(got.error().message, c.error) << c.name;
  }
}

// A record area streamed as far as it is asked for ends with what the whole
// decompression gives: the same bytes when that succeeds with the plain
// size, else damage (a zstd error, or a plain size mismatch when the frames
// end early), whatever order and sizes the views are asked in. What is
// streamed before damage is met is a start of the content.
TEST(RecordArea, StreamedEndsWithTheOutcomeOfTheWholeDecompression) {
  const std::vector<uint8_t> plain = record_text(600'000);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> frames;
  const std::vector<uint8_t> frame = compress(plain, true, false);
  frames.push_back({"whole", frame});
  // The first cut leaves hardly more than the magic, the second ends inside the data, and the last
  // lacks a single byte.
  for (size_t cut : {size_t{5}, frame.size() / 3, frame.size() - 1})
    frames.push_back({"cut to " + std::to_string(cut),
                      std::vector<uint8_t>(frame.begin(), frame.begin() + cut)});
  for (size_t at : {size_t{20}, frame.size() / 2, frame.size() - 2}) {
    std::vector<uint8_t> damaged = frame;
    damaged[at] ^= 0x5a;
    frames.push_back({"byte " + std::to_string(at) + " flipped", damaged});
  }
  std::vector<uint8_t> twice = frame;
  twice.insert(twice.end(), frame.begin(), frame.end());
  frames.push_back({"twice", twice});
  frames.push_back({"unsized", compress(plain, false, false)});
  struct Order {
    const char* name;
    std::vector<std::pair<size_t, size_t>> views;  // offset, length
  };
  // The first order reaches byte 201'001 and then goes back to 150'000, and the second jumps to
  // 500'000 before reading near the start, so bytes already passed must stay available. The third
  // leaves all the streaming to all().
  const Order orders[] = {
      {"from the start in small steps", {{0, 1}, {1, 1000}, {1001, 200'000}, {150'000, 5}}},
      {"one far view first", {{500'000, 10}, {10, 10}}},
      {"nothing before all", {}},
  };
  for (const auto& [name, f] : frames) {
    // The content is 600'000 bytes: one limit is just below it, one exact, one just above, and the
    // last fits the doubled frame exactly.
    for (uint32_t limit : {uint32_t{599'999}, uint32_t{600'000}, uint32_t{600'001},
                           uint32_t{1'200'000}}) {
      for (const Order& order : orders) {
        SCOPED_TRACE(name + ", limit " + std::to_string(limit) + ", " + order.name);
        auto whole = decompress_records(f, limit);
        // Stricter than decompress_records, which accepts content shorter than the limit. An area
        // must fill its plain size, so the whole frame at limit 600'001 decompresses but does not
        // count as good.
        const bool whole_ok = whole.ok() && whole->size() == limit;
        auto streamed = RecordArea::stream(f, limit);
        // Damage may already be found when the stream is opened. That is allowed only where the
        // whole decompression fails as well, and then there is no area to view.
        if (!streamed) {
          EXPECT_FALSE(whole_ok) << streamed.error().message;
          continue;
        }
        // The size is the promised plain size from the start, not the number of bytes streamed so
        // far.
        EXPECT_EQ(streamed->size(), limit);
        for (const auto& [offset, n] : order.views) {
          const Bytes got = streamed->view(offset, n);
          // On damaged input a view may be shorter than asked, even empty, so callers have to use
          // its size and not `n`.
          EXPECT_LE(got.size(), n);
          if (whole_ok) {
            // A view is clipped at the end of the area. The subtraction cannot wrap, because the
            // largest offset above, 500'000, is below the smallest limit.
            ASSERT_EQ(got.size(), std::min<size_t>(n, limit - offset));
            EXPECT_TRUE(std::equal(got.begin(), got.end(), whole->begin() + offset));
          }
        }
        // Asking for everything drives the stream to its end, so it must come before damage() is
        // judged; until then, damage further on may not have been met. When there is damage, this
        // holds the bytes decoded before it.
        const Bytes all = streamed->all();
        if (whole_ok) {
          EXPECT_FALSE(streamed->damage()) << streamed->damage()->error.message;
          EXPECT_TRUE(std::equal(all.begin(), all.end(), whole->begin(), whole->end()));
          continue;
        }
        ASSERT_TRUE(streamed->damage());
        const RecordArea::Damage& d = *streamed->damage();
        // The frames are sound but too short for the limit: the single frame at 600'001 gives
        // "expected 600001, got 600000". `in_zstd` tells this apart from an error reported by
        // zstd.
        if (whole.ok()) {
          // The frames end before the plain size.
          EXPECT_FALSE(d.in_zstd);
          EXPECT_EQ(d.error.message, "plain size mismatch: expected " + std::to_string(limit) +
                                         ", got " + std::to_string(whole->size()));
          EXPECT_TRUE(std::equal(all.begin(), all.end(), whole->begin(), whole->end()));
        } else {
          EXPECT_TRUE(d.in_zstd);
          EXPECT_EQ(d.error.message.rfind("zstd: ", 0), 0u);
        }
        // Only cut frames are compared with the plain text, because the bytes they still have are
        // intact. These frames carry no checksum, so a flipped byte may decode to different text
        // before any error is met, or without one.
        if (name.starts_with("cut")) {
          EXPECT_LT(all.size(), limit);
          EXPECT_TRUE(std::equal(all.begin(), all.end(), plain.begin()));
        }
      }
    }
  }
}

// The extent of a record, read from its counts and lengths alone: exact
// when the bytes hold the record, and more than they hold otherwise.
TEST(RecordExtent, ReadsCountsAndLengthsOnly) {
  struct Case {
    std::vector<uint8_t> bytes;
    // The least size the record can have, judging by the bytes given. A result above the number of
    // bytes held means that more are needed.
    size_t extent;
  };
  // Asking again with as many bytes as the last answer leads to the full size: for a record with
  // one gloss of three bytes the answers go 1, 3, 5, 8. In the row with two groups the first ends
  // at byte 6, and the second adds its index, its count and two empty lengths, which makes 12. The
  // last row shows that an extent can lie far beyond the bytes at hand.
  const Case cases[] = {
      {{}, 1},
      {{0}, 1},
      {{0, 9, 9}, 1},                         // no groups; bytes after are not its
      {{1}, 3},                               // a group's index and count to come
      {{1, 0, 0}, 3},                         // a group of no glosses
      {{1, 0, 1}, 5},                         // a gloss length to come
      {{1, 0, 1, 3, 0}, 8},                   // its three bytes to come
      {{1, 0, 1, 3, 0, 'a', 'b', 'c'}, 8},
      {{1, 0, 1, 3, 0, 'a', 'b', 'c', 7}, 8},
      {{2, 0, 1, 1, 0, 'a', 9, 2, 0, 0, 0, 0}, 12},  // the index is not judged
      {{1, 0, 1, 0xff, 0xff}, 5 + 0xffff},
  };
  for (const Case& c : cases) EXPECT_EQ(record_extent(c.bytes), c.extent);
}

}  // namespace
}  // namespace kvm
