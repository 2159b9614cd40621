// kvm-build as a program: the files it writes, their stability from run to
// run, and the report and exit status of a failed build.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/support.h"

namespace kvm {
namespace {

namespace fs = std::filesystem;

const char* const kDataFiles[] = {"glosses.fst",           "glosses.bin", "inflections.fst",
                                  "inflections-multi.bin", "english.bin", "inflections-tags.bin"};

struct Run {
  int status;
  std::string err;
};

// Scratch paths are per process: test binaries of both builds may run at once.
fs::path temp_path(const std::string& name) {
  return fs::path(::testing::TempDir()) /
         ("kvm-build-test-" + std::to_string(getpid()) + "-" + name);
}

Run run_build(const std::string& args) {
  const fs::path err = temp_path("stderr.txt");
  // Appended, not `std::string(KVM_BUILD_EXE) + ...`: GCC 12 takes that
  // for a write past the temporary (a false -Warray-bounds).
  std::string cmd = KVM_BUILD_EXE;
  cmd += " " + args + " 2>" + err.string();
  const int raw = std::system(cmd.c_str());
  auto bytes = testing::read_file(err);
  fs::remove(err);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::string(bytes.begin(), bytes.end())};
}

fs::path scratch(const std::string& name) {
  auto dir = temp_path(name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void write_text(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

TEST(KvmBuild, RebuildingTheFixtureGivesIdenticalFiles) {
  const auto dir = scratch("fixture");
  const std::string sources = KVM_FIXTURE_TSV;  // space-separated, name order
  auto run = run_build((dir / "out").string() + " " + sources);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* f : kDataFiles) {
    auto built = testing::read_file((dir / "out" / f).string());
    EXPECT_FALSE(built.empty()) << f;
    EXPECT_EQ(built, testing::read_file(testing::fixture_data_dir() + "/" + f)) << f;
  }
  fs::remove_all(dir);
}

TEST(KvmBuild, FailedBuildReportsFileAndLineAndWritesNothing) {
  const auto dir = scratch("error");
  write_text(dir / "a.tsv", "E\ttalo\tnoun\tbuilding\n");
  write_text(dir / "b.tsv", "# forms\nF\ttaloa\ttalo\nF\ttalon\ttaloo\n");
  auto run = run_build((dir / "out").string() + " " + (dir / "a.tsv").string() + " " +
                       (dir / "b.tsv").string());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Error: " + (dir / "b.tsv").string() + ":3: base \"taloo\" is not a headword\n");
  EXPECT_FALSE(fs::exists(dir / "out"));
  fs::remove_all(dir);
}

TEST(KvmBuild, UsageAndMissingInput) {
  EXPECT_EQ(run_build("").status, 2);
  const auto dir = scratch("missing");
  auto run = run_build((dir / "out").string() + " " + (dir / "nope.tsv").string());
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, ::testing::HasSubstr("cannot open"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kvm
