// Lines read with a bound on their length, from a file descriptor (standard
// input) or from text in memory. Memory stays bounded whatever arrives: a
// line longer than the bound is reported as too long and skipped without
// being kept, and a NUL byte, which no text holds, ends the reading (so that
// /dev/zero or a binary file ends at once instead of being read as one
// endless line). A read error is reported with its errno, never taken for
// the end. Reads return whatever is there, so a line is given out as soon
// as its line feed has arrived (a program talking through a pipe).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kvm {

class LineReader {
 public:
  // A line without its line feed and a carriage return before it; valid
  // until the next call of next().
  struct Line {
    std::string_view text;
  };
  struct TooLong {};  // longer than the bound; skipped up to its line feed
  struct NotText {};  // a NUL byte: nothing after it is read
  struct Failed {     // a read failed: nothing after it is read
    int error;
  };
  struct End {};
  using Item = std::variant<Line, TooLong, NotText, Failed, End>;

  // Lines of at most `max_line` bytes (a carriage return before the line
  // feed not counted) from the file descriptor, which stays open.
  LineReader(int fd, size_t max_line);
  // The same over text in memory.
  LineReader(std::string_view text, size_t max_line);

  // The next line, or why there is none. After NotText, Failed or End, End.
  Item next();

  // The number of the line the last item was about, counting from 1 (empty
  // lines too).
  size_t line_number() const { return line_; }

 private:
  // Up to `size` more bytes: their number, 0 at the end, -1 with errno set.
  long read_some(char* into, size_t size);

  int fd_ = -1;
  std::string_view text_;  // what is left of in-memory text
  size_t max_line_;
  std::vector<char> buf_;
  size_t begin_ = 0, end_ = 0;  // the bytes not yet given out
  size_t line_ = 0;
  bool at_end_ = false;   // the source has nothing more
  bool stopped_ = false;  // End, NotText or Failed was given out
};

}  // namespace kvm
