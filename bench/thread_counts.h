// The thread counts the thread benchmarks run at: 1, 2 and every processor
// this process may run on (its affinity, so that `taskset -c 0-12` measures
// 13), without repeats.
#pragma once

#include <sched.h>

#include <vector>

namespace vortelle {

inline int ProcessorsForThisProcess() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
}

inline std::vector<int> BenchThreadCounts() {
  std::vector<int> counts{1};
  const int all = ProcessorsForThisProcess();
  if (all >= 2) counts.push_back(2);
  if (all > 2) counts.push_back(all);
  return counts;
}

}  // namespace vortelle
