// Work spread over threads: job(i) for each i below count, on up to jobs
// threads, in no particular order.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace velmira::tools {

template <typename Job>
void EachAtOnce(size_t count, int jobs, const Job& job) {
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < count; i = next++) job(i);
  };
  std::vector<std::thread> threads;
  for (int t = 1; t < jobs && static_cast<size_t>(t) < count; ++t) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace velmira::tools
