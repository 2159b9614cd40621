// Study lists (--text) over the fixture lexicon: one line per distinct word
// in the order of first appearance, its fields, the counts, JSON Lines, and
// the files and bytes that cannot be read.
#include "app/study_list.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/cli.h"
#include "tests/support/lexicon.h"

namespace kvm {
namespace {

using testing::fixture_lexicon;

struct Listing {
  int status;
  std::string out, err;
};

// Runs the listing over the fixture lexicon with `input` standing in for standard input, which is
// read when `files` is empty or where it holds "-". Output, messages and status are captured
// apart, so a test can check that a problem reported in `err` leaves the rows in `out` intact.
Listing run(std::vector<std::string> files, const std::string& input, bool json = false,
        bool count = false) {
  CommandLine cl{RunMode::StudyList, json, false, std::move(files), false, false, true, count};
  LineReader in(input, kMaxTextLineBytes);
  std::ostringstream out, err;
  const int status = run_study_list(fixture_lexicon(), cl, in, out, err);
  return Listing{status, out.str(), err.str()};
}

// Ten words, seven of them distinct: "on" and "kuusi" come twice, and "Talo" returns in lower case
// after the line break, so a repeat has to be found across lines and across case. The full stop
// and the exclamation mark belong to no word.
const std::string kText = "Talo on kuusi. Talossa on kuusi kerrosta!\nkuu ja talo";

TEST(StudyList, DistinctWordsInTheOrderTheyFirstAppear) {
  const Listing r = run({}, kText);
  // One word without an answer (kerrosta) does not change the status.
  EXPECT_EQ(r.status, kExitFound);
  EXPECT_EQ(r.out,
            "Talo\ttalo\tnominative singular\tbuilding\n"
            "on\tolla\tthird-person singular present indicative\tto be\n"
            "kuusi\tkuusi\tnominative singular\tsix\n"
            "Talossa\ttalo\tinessive singular\tbuilding\n"
            "kerrosta\t\t\t\n"  // no answer: listed with an empty base
            "kuu\tkuu\tnominative singular\tmoon\n"
            "ja\tja\t\talso, as well\n");
  EXPECT_EQ(r.err, "");

  const Listing counted = run({}, kText, false, true);
  // A row keeps the spelling of the first appearance, "Talo". Words are told apart by their form
  // and not by their base: "Talossa" has a row and a count of its own although its base is talo
  // too.
  EXPECT_EQ(counted.out,
            "Talo\ttalo\tnominative singular\tbuilding\t2\n"  // "talo" at the end is the same word
            "on\tolla\tthird-person singular present indicative\tto be\t2\n"
            "kuusi\tkuusi\tnominative singular\tsix\t2\n"
            "Talossa\ttalo\tinessive singular\tbuilding\t1\n"
            "kerrosta\t\t\t\t1\n"
            "kuu\tkuu\tnominative singular\tmoon\t1\n"
            "ja\tja\t\talso, as well\t1\n");
  EXPECT_EQ(run({}, "").out, "");
}

TEST(StudyList, JsonLinesWithTheSameFields) {
  const Listing r = run({}, kText, true, true);
  std::istringstream lines(r.out);
  std::string line;
  std::vector<nlohmann::json> rows;
  while (std::getline(lines, line)) rows.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[1], (nlohmann::json{{"word", "on"}, {"base", "olla"},
                                     {"form", "third-person singular present indicative"},
                                     {"gloss", "to be"}, {"count", 2}}));
  // Row 4 is kerrosta: the field is there and empty, not left out.
  EXPECT_EQ(rows[4]["base"], "");
  // Without --count there is no count field.
  EXPECT_FALSE(nlohmann::json::parse(run({}, "kuu", true).out).contains("count"));
}

TEST(StudyList, FieldsNeverHoldTabsOrLineBreaks) {
  // The reading is built by hand, with a tab, a line feed and a carriage return in one field each;
  // each must come out as one space, or the row would split into more columns or lines.
  StudyList::Row row{WordReading{"x", "a\tb", "c\nd", "e\rf", "", {}}, 3};
  EXPECT_EQ(study_row_tsv(row, true), "x\ta b\tc d\te f\t3\n");
}

TEST(StudyList, FilesInOrderStandardInputAndWhatCannotBeRead) {
  // mkdtemp writes the final name over the X's in place, so the string must be modifiable and is
  // copied into `dir` only afterwards.
  std::string dir_name = (std::filesystem::temp_directory_path() / "kvm-study-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir_name.data()), nullptr);
  // Removes the directory on leaving the test, also when an ASSERT returns early.
  struct Dir {
    std::string name;
    ~Dir() { std::filesystem::remove_all(name); }
    const std::string& path() const { return name; }
  } dir{dir_name};
  const std::string first = dir.path() + "/first.txt", second = dir.path() + "/second.txt";
  // The temporary stream closes at the end of the statement, so the text is on disk before run()
  // reads it.
  std::ofstream(first) << "kuu ja ";
  std::ofstream(second) << "talo kuu";
  // "-" takes its turn between the files. The words seen are shared by all inputs: the "kuu" of
  // the second file adds no row.
  const Listing r = run({first, "-", dir.path() + "/missing.txt", second}, "olen");
  // The missing file decides the status, yet the file after it is still read.
  EXPECT_EQ(r.status, kExitTrouble);
  EXPECT_EQ(r.out, "kuu\tkuu\tnominative singular\tmoon\n"
                   "ja\tja\t\talso, as well\n"
                   "olen\tolla\tfirst-person singular present indicative\tto be\n"
                   "talo\ttalo\tnominative singular\tbuilding\n");
  EXPECT_EQ(r.err, "kvorrimelatuna: cannot open '" + dir.path() +
                       "/missing.txt': No such file or directory\n");

  // The three bad bytes are FF, FE and a C3 cut off by the end of the input. Those between "kuu"
  // and "ja" separate the words, and skipping them leaves the status as it was.
  const Listing broken = run({}, "kuu\xFF\xFEja \xC3");
  EXPECT_EQ(broken.status, kExitFound);
  EXPECT_EQ(broken.out, "kuu\tkuu\tnominative singular\tmoon\nja\tja\t\talso, as well\n");
  EXPECT_EQ(broken.err, "kvorrimelatuna: standard input: skipped 3 bytes that are not UTF-8\n");

  // A line past the bound is reported and skipped, the lines around it
  // read; a NUL byte ends the text. Neither is a whole text read.
  const Listing long_line =
      run({}, "kuu\n" + std::string(kMaxTextLineBytes + 1, 'a') + "\nja\n");
  EXPECT_EQ(long_line.status, kExitTrouble);
  EXPECT_EQ(long_line.out, "kuu\tkuu\tnominative singular\tmoon\nja\tja\t\talso, as well\n");
  EXPECT_EQ(long_line.err, "kvorrimelatuna: standard input: line 2 is longer than " +
                               std::to_string(kMaxTextLineBytes) + " bytes; skipped\n");
  // The length is given because a string made from the bare literal would end at the NUL: 3 + 1 +
  // 2 + 1 + 4 + 1 = 12 bytes.
  const Listing binary = run({}, std::string("kuu\nja\0talo\n", 12));
  EXPECT_EQ(binary.status, kExitTrouble);
  // "ja" stands before the NUL but on the same line, so it is not listed either.
  EXPECT_EQ(binary.out, "kuu\tkuu\tnominative singular\tmoon\n");
  EXPECT_EQ(binary.err, "kvorrimelatuna: standard input is not text (a NUL byte in line 2)\n");
}

}  // namespace
}  // namespace kvm
