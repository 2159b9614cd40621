// How failed assertions print the search and expansion values: as text
// rather than as bytes of the objects.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/expand.h"
#include "search/search.h"

namespace kvm {

// Prints values field by field for GoogleTest, which finds these overloads by argument-dependent
// lookup, so they must stay in the namespace of the types they print.
inline void PrintTo(const InflectionRow& r, std::ostream* os) {
  *os << '(' << r.form << " ~> " << r.base << ')';
}

// The end is exclusive: "talo" closing "partitive singular of talo" prints as link(talo 22..26).
inline void PrintTo(const GlossLink& l, std::ostream* os) {
  *os << "link(" << l.target << ' ' << l.start << ".." << l.end << ')';
}

inline void PrintTo(const Entry& e, std::ostream* os) {
  *os << "entry{";
  for (const PosGroup& g : e.groups) {
    *os << g.pos << ':';
    for (const std::string& s : g.glosses) *os << " \"" << s << '"';
    *os << ';';
  }
  *os << '}';
}

// A missing base prints as "-", an empty one as nothing.
inline void PrintTo(const Candidate& c, std::ostream* os) {
  *os << "candidate(" << (c.base ? *c.base : "-") << ", ";
  PrintTo(c.entry, os);
  *os << ')';
}

inline void PrintTo(const Expansion& x, std::ostream* os) {
  *os << "expansion(\"" << x.phrase << '"';
  if (x.base) *os << " of " << *x.base;
  *os << " children[";
  // Each list gets its own brackets, so empty ones still show: two print as children[[][]].
  for (const auto& list : x.children) {
    *os << '[';
    for (const Expansion& c : list) {
      // Recursion ends at expansions without children.
      PrintTo(c, os);
      *os << ' ';
    }
    *os << ']';
  }
  *os << "])";
}

}  // namespace kvm
