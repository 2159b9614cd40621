/*
 * Runs LineReader over text in memory and over file descriptors, and checks the sequence of items
 * that next() yields. Most tests drain a reader through items(), which turns each item into a
 * short string, so that a whole reading compares as one list. Together they fix that over-long
 * lines are skipped and reading goes on, while a NUL byte or a read error is reported once and
 * then followed by the end.
 */
#include "util/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

namespace kvm {
namespace {

// The items of a whole reading as text: a line as itself, the others by name.
std::vector<std::string> items(LineReader& reader) {
  std::vector<std::string> out;
  // The bound makes a reader that never reports its end fail the comparison instead of hanging the
  // test.
  for (int i = 0; i < 1000; ++i) {
    const LineReader::Item item = reader.next();
    if (const auto* line = std::get_if<LineReader::Line>(&item)) {
      out.push_back("'" + std::string(line->text) + "'");
    } else if (std::holds_alternative<LineReader::TooLong>(item)) {
      // An item of this kind is listed with the line number the reader holds right after next(),
      // so it has to be asked before the next call.
      out.push_back("too long at " + std::to_string(reader.line_number()));
    } else if (std::holds_alternative<LineReader::NotText>(item)) {
      out.push_back("not text at " + std::to_string(reader.line_number()));
    } else if (const auto* f = std::get_if<LineReader::Failed>(&item)) {
      out.push_back("failed: " + std::to_string(f->error));
    } else {
      out.push_back("end");
      break;
    }
  }
  return out;
}

TEST(LineReader, LinesOfText) {
  using V = std::vector<std::string>;
  const std::string max(8, 'm');
  struct Case {
    const char* name;
    std::string text;
    V want;
  };
  // The bound is 8 bytes of text, not counting the line ending: eight m's before "\r\n" still fit,
  // nine are too long. The NUL case passes its length, 8, because a string made from the bare
  // literal would stop at the NUL.
  const Case cases[] = {
      {"nothing", "", {"end"}},
      {"lines", "a\nbc\n", {"'a'", "'bc'", "end"}},
      {"a last line without a line feed", "a\nbc", {"'a'", "'bc'", "end"}},
      {"empty lines and carriage returns", "\n\r\nx\r\n\r", {"''", "''", "'x'", "''", "end"}},
      {"a carriage return inside stays", "a\rb\n", {"'a\rb'", "end"}},
      {"exactly the bound", max + "\n" + max + "\r\n" + max, {"'" + max + "'", "'" + max + "'", "'" + max + "'", "end"}},
      {"one over the bound", "a\n" + max + "m\nb\n", {"'a'", "too long at 2", "'b'", "end"}},
      {"far over, last", "a\n" + std::string(300000, 'x'), {"'a'", "too long at 2", "end"}},
      {"far over, then more", std::string(300000, 'x') + "\nb\n", {"too long at 1", "'b'", "end"}},
      {"a NUL ends it", std::string("a\nb\0c\nd\n", 8), {"'a'", "not text at 2", "end"}},
      {"a NUL in a line that is too long", "a\n" + std::string(100000, 'x') + std::string(1, '\0') + "\nb\n",
       {"'a'", "not text at 2", "end"}},
  };
  for (const Case& c : cases) {
    LineReader reader(std::string_view(c.text), 8);
    EXPECT_EQ(items(reader), c.want) << c.name;
  }
}

TEST(LineReader, ReadErrorsAreNotTheEnd) {
  // A descriptor that is not open (standard input closed with <&-), and a
  // directory (standard input redirected from one).
  LineReader closed(1000000, 16);
  EXPECT_EQ(items(closed), (std::vector<std::string>{"failed: " + std::to_string(EBADF), "end"}));
  const int dir = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  LineReader directory(dir, 16);
  EXPECT_EQ(items(directory), (std::vector<std::string>{"failed: " + std::to_string(EISDIR), "end"}));
  ::close(dir);
}

TEST(LineReader, DevZeroEndsAtOnce) {
  const int fd = ::open("/dev/zero", O_RDONLY);
  ASSERT_GE(fd, 0);
  LineReader reader(fd, 4096);
  // The device yields NUL bytes without end and no line feed, so the reader must stop at the NUL
  // rather than look for the end of the line.
  EXPECT_EQ(items(reader), (std::vector<std::string>{"not text at 1", "end"}));
  ::close(fd);
}

// Through a pipe, as from another program: each line comes out as soon as
// its line feed has arrived, before the writer has written more; a line of
// 20 MB is skipped, and the line after it read.
TEST(LineReader, APipeLineByLine) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  LineReader reader(fds[0], 4096);
  ASSERT_EQ(::write(fds[1], "first\n", 6), 6);
  // The write end is still open and holds no more data, so a reader that waited for a full buffer
  // or the end of input would block here.
  const LineReader::Item first = reader.next();
  ASSERT_TRUE(std::holds_alternative<LineReader::Line>(first));
  EXPECT_EQ(std::get<LineReader::Line>(first).text, "first");
  // The writing needs its own thread: a pipe holds far less than 20 MB, so write() blocks until
  // the reader takes bytes out.
  std::thread writer([&] {
    const std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 20; ++i)
      for (size_t done = 0; done < chunk.size();) {
        // write() may take only part of the chunk, so the loop goes on from what is done.
        const ssize_t n = ::write(fds[1], chunk.data() + done, chunk.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
      }
    (void)!::write(fds[1], "\nlast\n", 6);
    ::close(fds[1]);
  });
  EXPECT_EQ(items(reader), (std::vector<std::string>{"too long at 2", "'last'", "end"}));
  writer.join();
  ::close(fds[0]);
}

}  // namespace
}  // namespace kvm
