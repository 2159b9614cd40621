#include "util/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kvm {

namespace {

// Read in pieces of this size; a bounded line and its line feed always fit
// beside a piece.
constexpr size_t kPiece = size_t{64} << 10;

std::string_view without_cr(std::string_view s) {
  if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
  return s;
}

}  // namespace

LineReader::LineReader(int fd, size_t max_line)
    : fd_(fd), max_line_(max_line), buf_(max_line + 2 + kPiece) {}

LineReader::LineReader(std::string_view text, size_t max_line)
    : text_(text), max_line_(max_line), buf_(max_line + 2 + kPiece) {}

long LineReader::read_some(char* into, size_t size) {
  if (fd_ < 0) {
    const size_t n = std::min(size, text_.size());
    std::memcpy(into, text_.data(), n);
    text_.remove_prefix(n);
    return static_cast<long>(n);
  }
  for (;;) {
    const ssize_t n = ::read(fd_, into, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A descriptor left non-blocking by whoever opened it.
      struct pollfd p = {fd_, POLLIN, 0};
      if (::poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
    }
    return -1;
  }
}

LineReader::Item LineReader::next() {
  if (stopped_) return End{};
  ++line_;
  bool too_long = false;
  for (;;) {
    const char* p = buf_.data() + begin_;
    const size_t n = end_ - begin_;
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', n));
    const size_t length = nl ? static_cast<size_t>(nl - p) : n;
    if (std::memchr(p, '\0', length) != nullptr) {
      stopped_ = true;
      return NotText{};
    }
    if (nl) {
      begin_ += length + 1;
      const std::string_view text = without_cr(std::string_view(p, length));
      if (too_long || text.size() > max_line_) return TooLong{};
      return Line{text};
    }
    // No line feed yet: keep what may still be a bounded line (at the front,
    // to make room), drop the rest of one that is not.
    if (too_long || n > max_line_ + 1) {
      too_long = true;
      begin_ = end_ = 0;
    } else if (begin_ > 0) {
      std::memmove(buf_.data(), p, n);
      begin_ = 0;
      end_ = n;
    }
    if (at_end_) {
      stopped_ = true;
      if (too_long) return TooLong{};
      if (end_ == begin_) {
        --line_;  // no line began after the last line feed
        return End{};
      }
      const std::string_view text = without_cr(std::string_view(buf_.data() + begin_, end_ - begin_));
      begin_ = end_;
      if (text.size() > max_line_) return TooLong{};
      return Line{text};
    }
    const long got = read_some(buf_.data() + end_, std::min(kPiece, buf_.size() - end_));
    if (got < 0) {
      stopped_ = true;
      return Failed{errno};
    }
    if (got == 0) at_end_ = true;
    end_ += static_cast<size_t>(got);
  }
}

}  // namespace kvm
