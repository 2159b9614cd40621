// The inflection side of the lexicon: which headwords a word form is an
// inflection of. The one rule is that the morphology must confirm every pair:
// an analysis of the form, without a clitic, names the headword as its base
// form (or, for a participle, as its verb), and the form's first letter has
// the same case as the headword's. Candidates come from anywhere; only
// confirmed pairs enter the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/lexicon/voikko.h"
#include "util/error.h"

namespace kvm::tools {

// Headword text -> id (its position in byte order).
using HeadwordIds = std::unordered_map<std::string_view, uint32_t>;

// Whether the first letters of two texts are both capitals or both not.
bool same_initial_case(std::string_view a, std::string_view b);

// The ids of the headwords that `analyses` of `form` confirm, ascending and
// without repeats.
std::vector<uint32_t> confirmed_bases(std::string_view form,
                                      const std::vector<Analysis>& analyses,
                                      const HeadwordIds& headwords);

// One confirmed (form, base id) pair.
struct FormPair {
  std::string form;
  uint32_t base = 0;
  auto operator<=>(const FormPair&) const = default;
};

// Analyses every candidate and appends its confirmed pairs to `out`.
void confirm_forms(Analyser& analyser, const std::vector<std::string>& candidates,
                   const HeadwordIds& headwords, std::vector<FormPair>& out);

// Sorts the pairs and drops repeats, so that the table does not depend on
// the order or the number of threads that found them.
void normalise_pairs(std::vector<FormPair>& pairs);

// Sorted pairs form by form: each item is the run of one form's pairs, its
// bases ascending (`for (std::span<const FormPair> run : by_form(pairs))`).
// The pairs must outlive the range and stay unchanged while it is walked.
class FormRuns {
 public:
  class iterator {
   public:
    using value_type = std::span<const FormPair>;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    value_type operator*() const { return all_.subspan(at_, end_ - at_); }
    iterator& operator++() {
      at_ = end_;
      end_ = run_end(all_, at_);
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    friend class FormRuns;
    iterator(std::span<const FormPair> all, size_t at)
        : all_(all), at_(at), end_(run_end(all, at)) {}
    static size_t run_end(std::span<const FormPair> all, size_t at) {
      size_t end = at;
      while (end < all.size() && all[end].form == all[at].form) ++end;
      return end;
    }
    std::span<const FormPair> all_;
    size_t at_ = 0, end_ = 0;
  };

  explicit FormRuns(std::span<const FormPair> pairs) : pairs_(pairs) {}
  iterator begin() const { return iterator(pairs_, 0); }
  iterator end() const { return iterator(pairs_, pairs_.size()); }

 private:
  std::span<const FormPair> pairs_;
};

inline FormRuns by_form(std::span<const FormPair> pairs) { return FormRuns(pairs); }

using AnalyserFactory = std::function<Result<std::unique_ptr<Analyser>>()>;

// Runs `task(i, analyser)` for i in [0, count) on `threads` threads, each with
// an analyser of its own, and returns the tasks' results in task order, so
// that the outcome is the same for any number of threads. The first
// factory error is the result.
template <class T>
Result<std::vector<T>> run_parallel(size_t count, size_t threads,
                                    const AnalyserFactory& make_analyser,
                                    const std::function<T(size_t, Analyser&)>& task);

}  // namespace kvm::tools

#include "tools/lexicon/parallel.inl"
