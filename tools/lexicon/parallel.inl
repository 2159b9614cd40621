// Implementation of run_parallel (forms.h).
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace kvm::tools {

template <class T>
Result<std::vector<T>> run_parallel(size_t count, size_t threads,
                                    const AnalyserFactory& make_analyser,
                                    const std::function<T(size_t, Analyser&)>& task) {
  std::vector<std::optional<T>> slots(count);
  std::atomic<size_t> next{0};
  std::mutex error_mutex;
  std::optional<Error> error;
  auto worker = [&] {
    auto analyser = make_analyser();
    if (!analyser) {
      std::lock_guard lock(error_mutex);
      if (!error) error = analyser.error();
      return;
    }
    for (size_t i; (i = next.fetch_add(1)) < count;) slots[i] = task(i, **analyser);
  };
  threads = std::max<size_t>(1, std::min(threads, std::max<size_t>(count, 1)));
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  if (error) return *error;
  std::vector<T> out;
  out.reserve(count);
  for (auto& s : slots) out.push_back(std::move(*s));
  return out;
}

}  // namespace kvm::tools
