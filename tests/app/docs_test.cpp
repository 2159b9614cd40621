// The documentation of keys and options against the tables the program
// uses: --help prints the key table, the README lists it as --help does,
// the manual page has an entry for every row, each shell's completion offers
// every option of the option table and nothing else, and --version states
// the copyright that data/license.txt does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/command_line.h"
#include "app/key_help.h"
#include "tests/support/lexicon.h"
#include "tests/support/support.h"

namespace kvm {
namespace {

using testing::lines_of;

std::string source_file(const std::string& relative) {
  std::ifstream in(std::filesystem::path(KVM_SOURCE_DIR) / relative, std::ios::binary);
  EXPECT_TRUE(in) << relative;
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Standard output of `command` run by sh; -1 for `status` when it could not
// be started.
std::string run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return out;
  }
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int s = ::pclose(pipe);
  if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

bool have(const std::string& program) {
  int status = -1;
  run("command -v " + program + " >/dev/null", &status);
  return status == 0;
}

TEST(KeyHelpTest, ActionsWrapBehindTheLongestKeys) {
  const KeyHelp rows[] = {
      {"k", "one two three four five six"},
      {"a key longer than nineteen", "first line\nsecond"},
  };
  EXPECT_EQ(key_help_text(rows, 46),
            "  k                           one two three\n"
            "                              four five six\n"
            "  a key longer than nineteen  first line\n"
            "                              second\n");
  // Keys shorter than the help's other columns still align at 19.
  const KeyHelp short_rows[] = {{"Tab", "switch"}, {"ctrl+ä", "ä wide"}};
  EXPECT_EQ(key_help_text(short_rows),
            "  Tab                  switch\n"
            "  ctrl+ä               ä wide\n");
}

TEST(KeyHelpTest, EveryRowFitsTheHelpsWidth) {
  for (const std::string& line : lines_of(key_help_text()))
    EXPECT_LE(line.size(), 80u) << line;  // the table is ASCII: bytes are columns
  std::set<std::string_view> keys;
  for (const KeyHelp& row : key_help()) {
    EXPECT_TRUE(keys.insert(row.keys).second) << row.keys << " twice";
    EXPECT_FALSE(row.action.empty()) << row.keys;
    EXPECT_NE(row.action.back(), '.') << row.keys;
  }
  EXPECT_TRUE(keys.contains("ctrl+z"));
}

TEST(KeyHelpTest, HelpPrintsTheTable) {
  const std::string help = help_text();
  EXPECT_NE(help.find("\nKeys and mouse of the full-screen program:\n" + key_help_text()),
            std::string::npos)
      << help;
}

TEST(KeyHelpTest, ReadmeListsTheKeysAsTheHelpPrintsThem) {
  // A code block of the README (four spaces) holds the help's lines (two).
  std::string block;
  for (const std::string& line : lines_of(key_help_text())) block += "  " + line + "\n";
  const std::string readme = source_file("README.md");
  EXPECT_NE(readme.find("\n\n" + block + "\n"), std::string::npos)
      << "README.md should list the keys as a block of their own:\n" << block;
}

// The tag of a .TP entry of the manual page as man shows it: the macro and
// font changes dropped, the alternating macros' parts joined.
std::string man_tag(std::string line) {
  line = std::regex_replace(line, std::regex(R"(^\.(B|I|BR|IR|RB|RI)\s+)"), "");
  line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
  line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
  std::string out;
  for (char c : line)
    if (c != '"') out += c;
  // ".BR Up ", " Down" leaves "Up ,  Down": the parts' own spaces go.
  out = std::regex_replace(out, std::regex(R"( , +)"), ", ");
  return out;
}

TEST(KeyHelpTest, ManualPageHasAnEntryForEveryRowInOrder) {
  const std::string page = source_file("doc/kvorrimelatuna.1.in");
  const size_t start = page.find("\n.SH KEYS AND MOUSE\n");
  ASSERT_NE(start, std::string::npos);
  const size_t end = page.find("\n.SH ", start + 1);
  const std::vector<std::string> lines = lines_of(page.substr(start, end - start));
  std::vector<std::string> tags;
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].starts_with(".TP")) tags.push_back(man_tag(lines[i + 1]));
  std::vector<std::string> keys;
  for (const KeyHelp& row : key_help()) keys.emplace_back(row.keys);
  EXPECT_EQ(tags, keys);
}

// Every option of the table, as "--name" and "-x".
std::set<std::string> table_options() {
  std::set<std::string> options;
  for (const OptionSpec& o : option_table()) {
    options.insert("--" + std::string(o.name));
    if (o.short_name) options.insert(std::string("-") + o.short_name);
  }
  return options;
}

std::string completion(const std::string& name) {
  return (std::filesystem::path(KVM_SOURCE_DIR) / "doc/completion" / name).string();
}

TEST(CompletionTest, BashOffersEveryLongOptionAndNothingAfterTheEndOfOptions) {
  auto complete = [](const std::string& words, int cword) {
    int status = -1;
    const std::string out =
        run("bash -c '. \"$1\"; COMP_WORDS=(" + words + "); COMP_CWORD=" + std::to_string(cword) +
                "; _kvorrimelatuna; printf \"%s\\n\" \"${COMPREPLY[@]}\"' _ " +
                completion("kvorrimelatuna.bash"),
            &status);
    EXPECT_EQ(status, 0) << words;
    std::set<std::string> got;
    for (const std::string& line : lines_of(out))
      if (!line.empty()) got.insert(line);
    return got;
  };
  std::set<std::string> long_options = {"--"};
  for (const OptionSpec& o : option_table()) long_options.insert("--" + std::string(o.name));
  EXPECT_EQ(complete("kvorrimelatuna --", 1), long_options);
  EXPECT_EQ(complete("kvorrimelatuna talo --j", 2), (std::set<std::string>{"--json"}));
  EXPECT_EQ(complete("kvorrimelatuna -- --j", 2), std::set<std::string>{});
  EXPECT_EQ(complete("kvorrimelatuna ta", 1), std::set<std::string>{});
}

TEST(CompletionTest, FishOffersEveryOptionWithItsHelp) {
  if (!have("fish")) GTEST_SKIP() << "fish is not installed";
  const std::string out =
      run("HOME=/nonexistent fish --no-config -c 'source $argv[1]; complete --do-complete "
          "\"kvorrimelatuna -\"' " +
          completion("kvorrimelatuna.fish"));
  std::set<std::string> got;
  for (const std::string& line : lines_of(out)) got.insert(line);
  std::set<std::string> expected;
  for (const OptionSpec& o : option_table()) {
    expected.insert("--" + std::string(o.name) + "\t" + std::string(o.help));
    if (o.short_name) expected.insert(std::string("-") + o.short_name + "\t" + std::string(o.help));
  }
  EXPECT_EQ(got, expected);
}

TEST(CompletionTest, ZshDescribesEveryOptionWithItsHelp) {
  const std::string file = source_file("doc/completion/_kvorrimelatuna");
  EXPECT_TRUE(file.starts_with("#compdef kvorrimelatuna\n"));
  std::set<std::string> described;
  const std::regex spec(R"('(?:\([^)]*\))?(-[-a-z]*|-[a-zA-Z])\[([^\]]*)\]')");
  for (std::sregex_iterator it(file.begin(), file.end(), spec), end; it != end; ++it)
    described.insert((*it)[1].str());
  EXPECT_EQ(described, table_options());
  for (const OptionSpec& o : option_table()) {
    EXPECT_NE(file.find("--" + std::string(o.name) + "[" + std::string(o.help) + "]"),
              std::string::npos)
        << o.name;
  }
  if (have("zsh")) {
    int status = -1;
    run("zsh -n " + completion("_kvorrimelatuna"), &status);
    EXPECT_EQ(status, 0) << "zsh -n";
  }
}

TEST(VersionTest, VersionCountsAndTheCopyrightOfLicenseTxt) {
  const Lexicon& lexicon = testing::fixture_lexicon();
  const std::vector<std::string> lines =
      lines_of(version_text(LexiconCounts{lexicon.headword_count(), lexicon.form_count()}));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "kvorrimelatuna " KVM_VERSION);
  EXPECT_EQ(lines[1], "lexicon: " + std::to_string(lexicon.headword_count()) + " headwords, " +
                          std::to_string(lexicon.form_count()) + " inflected forms");
  // The copyright holder and year as the licence states them.
  const std::string holder = lines[2].substr(0, lines[2].find(';'));
  EXPECT_TRUE(holder.starts_with("Copyright (c) ")) << lines[2];
  EXPECT_NE(source_file("data/license.txt").find("\n" + holder + "\n"), std::string::npos) << holder;
  const std::string rest = lines[2] + lines[3] + lines[4];
  for (const char* licence : {"MIT", "CC BY-SA 3.0", "GPL-2+"})
    EXPECT_NE(rest.find(licence), std::string::npos) << licence;
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace kvm
