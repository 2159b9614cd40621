/*
 * Follows a dictd dictionary through its reading steps: base64 numbers, index lines of word,
 * offset and length, the text of a single entry, and then index and dictionary text combined into
 * entries. Each step returns either a value or an error, and the error messages are compared word
 * for word, so changing their wording breaks these cases. The last test writes its own small files
 * and reads them back, one compressed and one plain.
 */
#include "tools/lexicon/dictd.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace kvm::tools {
namespace {

using Sense = DictdSense;

TEST(DictdNumber, DecodesBase64Digits) {
  struct Case {
    const char* digits;
    uint64_t value;
  };
  // The most significant digit comes first, in the alphabet A-Z, a-z, 0-9, +, /. For "r7", r is 43
  // and 7 is 59, which gives 43 * 64 + 59 = 2811.
  for (const Case& c : {Case{"A", 0}, Case{"B", 1}, Case{"/", 63}, Case{"BA", 64},
                        Case{"r7", 43 * 64 + 59}, Case{"O6jD", 14 * 262144 + 58 * 4096 + 35 * 64 + 3}}) {
    auto n = decode_dictd_number(c.digits);
    ASSERT_TRUE(n) << c.digits;
    EXPECT_EQ(*n, c.value) << c.digits;
  }
  EXPECT_EQ(decode_dictd_number("").error().message, "empty number");
  EXPECT_EQ(decode_dictd_number("A-").error().message, "bad base64 digit");
  // B followed by eleven zero digits is 64^11 = 2^66, more than 64 bits can hold, so it must be an
  // error and not a wrapped value.
  EXPECT_EQ(decode_dictd_number("BAAAAAAAAAAA").error().message, "number too large");
}

TEST(DictdIndex, ReadsLinesAndNamesTheBadOne) {
  // The second line ends in "\r\n": its length must still decode to 136, so the carriage return
  // may not reach the number decoder. The third word holds spaces, which is fine because only tabs
  // separate fields.
  auto items = parse_dictd_index("00databaseinfo\tc\tRA\nja\tr7\tCI\r\n1 mooseksen kirja\tBpN\tBg\n");
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[1], (DictdIndexItem{"ja", 43 * 64 + 59, 2 * 64 + 8}));
  EXPECT_EQ((*items)[2].word, "1 mooseksen kirja");

  // Lines are counted from 1, and one malformed line fails the whole index even though the line
  // before it is good.
  auto bad = parse_dictd_index("ja\tr7\tCI\nbroken line\n");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "index line 2: expected three fields");
  // Here the line has its three fields but a number in it is bad. The message then names only the
  // line, and the decoder's own message moves into the causes.
  auto digit = parse_dictd_index("ja\tr7\tC!\n");
  ASSERT_FALSE(digit);
  EXPECT_EQ(digit.error().message, "index line 1");
  EXPECT_EQ(digit.error().causes, std::vector<std::string>{"bad base64 digit"});
}

struct EntryCase {
  const char* name;
  const char* text;
  DictdEntry expected;
};

TEST(DictdEntry, ParsesEachQuirkOfTheText) {
  // The pronunciation is recognised but does not appear in the result. Within a sense the first
  // line is the translation and the following lines are definitions. In the "x" case the line
  // starting with "3." comes while sense 1 is open, so it stays a definition, and the "2." after
  // it opens the second sense.
  const EntryCase cases[] = {
      {"plain sense with pronunciation and tag",
       "talo /tˈalo/ <n>\nhouse, home\nyleensä ihmisten asumista varten tehty\n",
       {"talo", "n", {Sense{"house, home", {"yleensä ihmisten asumista varten tehty"}}}}},
      {"numbered senses",
       "aalto /ˈaːlto/ <n>\n1. wave\nlaine\n2. Mexican wave\nenergian eteneminen\n",
       {"aalto", "n", {Sense{"wave", {"laine"}}, Sense{"Mexican wave", {"energian eteneminen"}}}}},
      {"definition numbers: 2. ends the translation line, 3. stands alone",
       "voi /vˈoi/ <interjection>\n1. oh 2.\nvaliteleva huudahdus\n 3.\nvahvistava huudahdus\n"
       "2. oh, ah, oh my\nilahtumista ilmaiseva huudahdus\n",
       {"voi", "interjection",
        {Sense{"oh", {"valiteleva huudahdus", "vahvistava huudahdus"}},
         Sense{"oh, ah, oh my", {"ilahtumista ilmaiseva huudahdus"}}}}},
      {"unnumbered sense with numbered definitions",
       "Abu Dhabi /ˈabu dhˈabɪ/ <pn>\nAbu Dhabi 2.\nsuurin emiraatti\n 3.\npääkaupunki\n",
       {"Abu Dhabi", "pn", {Sense{"Abu Dhabi", {"suurin emiraatti", "pääkaupunki"}}}}},
      {"eng-fin: doubled slashes, several pronunciations, no tag",
       "after the fact //ˌæftɚ ðə ˈfækt// //ˌɑːftə ðə ˈfækt//\njälkikäteen\nafter something is done\n",
       {"after the fact", "", {Sense{"jälkikäteen", {"after something is done"}}}}},
      {"a headword that looks like numbering, without pronunciation",
       "1. Mooseksen kirja <n>\nGenesis\nyksi Vanhan testamentin kirjoista\n",
       {"1. Mooseksen kirja", "n", {Sense{"Genesis", {"yksi Vanhan testamentin kirjoista"}}}}},
      {"a definition starting with a later number stays a definition",
       "x <n>\n1. one\n3. tapaa eikä ole numero\n2. two\n",
       {"x", "n", {Sense{"one", {"3. tapaa eikä ole numero"}}, Sense{"two", {}}}}},
      {"translation only", "albuminuria /ˈalbumˌinurˌia/ <n>\nalbuminuria#Englanti\n\n",
       {"albuminuria", "n", {Sense{"albuminuria#Englanti", {}}}}},
      {"headword with a slash of its own", "and/or /ˈænd ɔː/ <conjunction>\nja/tai\n",
       {"and/or", "conjunction", {Sense{"ja/tai", {}}}}},
      {"no body", "yksin /ˈyksin/ <adv>\n", {"yksin", "adv", {}}},
  };
  for (const EntryCase& c : cases) EXPECT_EQ(parse_dictd_entry(c.text), c.expected) << c.name;
}

TEST(Dictd, SkipsMetaEntriesAndRepeatedOffsets) {
  std::string dict = "00-database-info\nmeta text\n";
  // The length of the meta entry is also the offset at which talo starts, so the index below uses
  // it in both roles.
  size_t meta_len = dict.size();
  std::string talo = "talo <n>\nhouse\n";
  dict += talo;
  // 00databaseinfo at 0, talo and its folded key sharing one offset.
  auto b64 = [](size_t n) {
    // The inverse of decode_dictd_number. Remainders come out least significant first, hence the
    // insertion at the front: 65 gives "BB". The do-while makes zero come out as "A", since an
    // empty string would be refused as a number.
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s;
    do {
      s.insert(s.begin(), a[n % 64]);
      n /= 64;
    } while (n);
    return s;
  };
  std::string index = "00databaseinfo\tA\t" + b64(meta_len) + "\n" + "talo\t" + b64(meta_len) +
                      "\t" + b64(talo.size()) + "\n" + "Talo\t" + b64(meta_len) + "\t" +
                      b64(talo.size()) + "\n";
  auto entries = parse_dictd(index, dict);
  ASSERT_TRUE(entries);
  // Three index lines leave one entry: the meta entry is skipped, and "Talo" points at an offset
  // already read for "talo".
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].headword, "talo");

  // Offset 0 with a length of one byte more than the text has, the smallest overrun there is. It
  // is an error that names the word, not a shortened entry.
  auto outside = parse_dictd("talo\tA\t" + b64(dict.size() + 1) + "\n", dict);
  ASSERT_FALSE(outside);
  EXPECT_EQ(outside.error().message, "entry talo lies outside the dictionary");
}

TEST(Dictd, ReadsGzippedAndPlainFiles) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  auto dir = std::filesystem::temp_directory_path() / ("kvm-dictd-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string text = "talo <n>\nhouse\n";
  {
    gzFile f = gzopen((dir / "a.dict.dz").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
    // Closing writes out what zlib still buffers, so it has to come before the file is read back.
    gzclose(f);
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before the reads below.
    std::ofstream(dir / "b.dict", std::ios::binary) << text;
  }
  auto gz = read_maybe_gzipped(dir / "a.dict.dz");
  ASSERT_TRUE(gz);
  EXPECT_EQ(*gz, text);
  auto plain = read_maybe_gzipped(dir / "b.dict");
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, text);
  EXPECT_FALSE(read_maybe_gzipped(dir / "missing"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kvm::tools
