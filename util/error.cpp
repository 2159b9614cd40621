/*
 * Builds a chain of error causes one layer at a time and prints it as a report. context() flattens
 * the inner error into plain strings, so format_report() only has to walk one list.
 */
#include "util/error.h"

#include <cstdio>

namespace kvm {

Error context(std::string ctx, Error inner) {
  Error out(std::move(ctx));
  out.causes.reserve(1 + inner.causes.size());
  out.causes.push_back(std::move(inner.message));
  for (auto& c : inner.causes) out.causes.push_back(std::move(c));
  return out;
}

namespace {

// Appends `text` with every line after the first indented by `indent` spaces.
void append_indented(std::string& out, const std::string& text, size_t indent) {
  for (char ch : text) {
    out.push_back(ch);
    if (ch == '\n') out.append(indent, ' ');
  }
}

}  // namespace

std::string format_report(const Error& err) {
  std::string out = "Error: ";
  out += err.message;
  if (!err.causes.empty()) {
    out += "\n\nCaused by:";
    if (err.causes.size() == 1) {
      out += "\n    ";
      append_indented(out, err.causes[0], 4);
    } else {
      for (size_t i = 0; i < err.causes.size(); ++i) {
        char num[32];
        std::snprintf(num, sizeof num, "\n%5zu: ", i);
        out += num;
        // Seven columns match the prefix of a numbered cause: "%5zu" pads the index to five and ":
        // " adds two.
        append_indented(out, err.causes[i], 7);
      }
    }
  }
  out += '\n';
  return out;
}

}  // namespace kvm
