// Error values and results. An Error is a message plus a chain of causes,
// outermost first; context() wraps an error one layer deeper. Result<T> holds
// either a value or an Error; nothing here throws across module boundaries.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kvm {

struct Error {
  std::string message;
  std::vector<std::string> causes;  // outermost first

  Error() = default;
  explicit Error(std::string msg) : message(std::move(msg)) {}
  Error(std::string msg, std::vector<std::string> chain)
      : message(std::move(msg)), causes(std::move(chain)) {}

  bool operator==(const Error&) const = default;
};

// A new error whose message is `ctx` and whose first cause is `inner`
// (followed by inner's own causes).
Error context(std::string ctx, Error inner);

// The report printed at the program entry, ending in a newline:
// "Error: msg", then, when there are causes, a blank line, "Caused by:" and
// one line per cause (indented by four, or numbered "{:>5}: " when there are
// two or more; continuation lines of a cause keep its column).
std::string format_report(const Error& err);

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error err) : v_(std::in_place_index<1>, std::move(err)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const& { return std::get<1>(v_); }
  Error&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Error> v_;
};

// Success carries nothing.
struct Ok {
  bool operator==(const Ok&) const = default;
};
using Status = Result<Ok>;

}  // namespace kvm
