// The data directory: what write_data_dir leaves on disk, read back by both
// readers, and the errors of a directory that lacks a file.
#include "data/data_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tests/support/support.h"

namespace kvm {
namespace {

namespace fs = std::filesystem;

// Six different contents, one of them empty, so that a file read into the
// wrong field or left out shows.
DataFileBytes sample() {
  return DataFileBytes{{1, 2, 3}, {4, 5}, {6}, {}, {7, 8, 9, 10}, {11, 12}};
}

std::vector<uint8_t> copy_of(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("kvm-data-dir-test-" + std::to_string(getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(DataDirTest, WrittenFilesReadBackByBothReadersAndNoTemporaryIsLeft) {
  const fs::path dir = root_ / "nested" / "data";
  const DataFileBytes files = sample();
  ASSERT_TRUE(write_data_dir(files, dir).ok());
  for (const auto& [name, bytes] : files.named())
    EXPECT_EQ(testing::read_file(dir / name), *bytes) << name;
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) entries += e.is_regular_file();
  EXPECT_EQ(entries, 6u);

  auto read = read_data_dir(dir);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(*read, files);

  auto mapped = MappedDataDir::open(dir);
  ASSERT_TRUE(mapped.ok()) << mapped.error().message;
  // Moved, the mapping stays valid: the loaders keep views into it.
  MappedDataDir moved = std::move(*mapped);
  const DataFiles view = moved.files();
  EXPECT_EQ(copy_of(view.glosses_fst), files.glosses_fst);
  EXPECT_EQ(copy_of(view.glosses_bin), files.glosses_bin);
  EXPECT_EQ(copy_of(view.inflections_fst), files.inflections_fst);
  EXPECT_TRUE(view.inflections_multi_bin.empty());
  EXPECT_EQ(copy_of(view.english_bin), files.english_bin);
  EXPECT_EQ(copy_of(view.inflections_tags_bin), files.inflections_tags_bin);
}

// A lexicon of the four files that every lexicon has: the optional files it
// lacks are not written as empty files, and those a previous lexicon left in
// the directory go, so that the directory holds exactly the lexicon.
TEST_F(DataDirTest, EmptyOptionalFilesAreNotWrittenAndStaleOnesRemoved) {
  const fs::path dir = root_ / "data";
  ASSERT_TRUE(write_data_dir(sample(), dir).ok());
  DataFileBytes four = sample();
  four.english_bin.clear();
  four.inflections_tags_bin.clear();
  ASSERT_TRUE(write_data_dir(four, dir).ok());
  EXPECT_FALSE(fs::exists(dir / "english.bin"));
  EXPECT_FALSE(fs::exists(dir / "inflections-tags.bin"));
  // The empty required file is still written.
  EXPECT_TRUE(fs::exists(dir / "inflections-multi.bin"));

  auto read = read_data_dir(dir, EnglishFile::Optional);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(*read, four);
  auto mapped = MappedDataDir::open(dir, EnglishFile::Optional);
  ASSERT_TRUE(mapped.ok()) << mapped.error().message;
  EXPECT_TRUE(mapped->files().english_bin.empty());
  EXPECT_TRUE(mapped->files().inflections_tags_bin.empty());
}

TEST_F(DataDirTest, AMissingFileIsNamedUnlessItIsOptional) {
  const fs::path dir = root_ / "data";
  ASSERT_TRUE(write_data_dir(sample(), dir).ok());
  fs::remove(dir / "english.bin");
  // The tags are optional whatever is asked of english.bin.
  fs::remove(dir / "inflections-tags.bin");

  auto optional = read_data_dir(dir, EnglishFile::Optional);
  ASSERT_TRUE(optional.ok()) << optional.error().message;
  EXPECT_TRUE(optional->english_bin.empty());
  EXPECT_EQ(optional->glosses_fst, sample().glosses_fst);
  EXPECT_TRUE(optional->inflections_tags_bin.empty());
  EXPECT_TRUE(MappedDataDir::open(dir, EnglishFile::Optional).ok());

  const std::string missing_english =
      "reading " + (dir / "english.bin").string() + ": No such file or directory";
  auto required = read_data_dir(dir);
  ASSERT_FALSE(required.ok());
  EXPECT_EQ(required.error().message, missing_english);
  auto mapped = MappedDataDir::open(dir);
  ASSERT_FALSE(mapped.ok());
  EXPECT_EQ(mapped.error().message, missing_english);

  // Any other file is required, whatever is asked of english.bin.
  fs::remove(dir / "inflections.fst");
  auto without_index = read_data_dir(dir, EnglishFile::Optional);
  ASSERT_FALSE(without_index.ok());
  EXPECT_EQ(without_index.error().message,
            "reading " + (dir / "inflections.fst").string() + ": No such file or directory");
  EXPECT_FALSE(MappedDataDir::open(dir, EnglishFile::Optional).ok());

  // A directory where a file should be is no file.
  fs::create_directories(dir / "inflections.fst");
  auto directory = read_data_dir(dir, EnglishFile::Optional);
  ASSERT_FALSE(directory.ok());
  EXPECT_EQ(directory.error().message,
            "reading " + (dir / "inflections.fst").string() + ": Is a directory");
}

TEST_F(DataDirTest, WritingWhereADirectoryCannotBeMadeFails) {
  fs::create_directories(root_);
  std::ofstream(root_ / "plain") << "x";
  auto st = write_data_dir(sample(), root_ / "plain" / "data");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message.rfind("creating ", 0), 0u) << st.error().message;
}

}  // namespace
}  // namespace kvm
