// The default number of search threads.

#include "run/thread_count.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>

namespace wendax {

int DefaultThreadCount() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  // Pid 0 means the calling thread; a mask of 4 CPUs gives 4.
  if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::clamp(CPU_COUNT(&cpus), 1, kMaxSearchThreads);
  // sysconf gives -1 on failure, which the clamp raises to 1.
  return static_cast<int>(std::clamp(::sysconf(_SC_NPROCESSORS_ONLN), 1L, static_cast<long>(kMaxSearchThreads)));
}

}  // namespace wendax
