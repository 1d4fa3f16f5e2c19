/*
 * Counts the CPUs in the scheduler's affinity mask, or answers 1 under Emscripten.
 */
#include "platform/ordered_work.h"

#include <sched.h>

namespace talven::platform {

int AvailableThreads() {
#if defined(__EMSCRIPTEN__)
  return 1;
#else
  cpu_set_t set;
  CPU_ZERO(&set);
  // 0 is the calling thread; the call fails if the kernel's mask outgrows cpu_set_t.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
#endif
}

}  // namespace talven::platform
