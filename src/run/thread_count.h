#pragma once
// How many threads a search reads and score files on when the user names no
// number: one per CPU this process may run on. Both programs take their
// default from here.

namespace wendax {

// The most threads a search is given.
inline constexpr int kMaxSearchThreads = 1024;

// The CPUs the process may run on (its affinity mask, which taskset, cgroups
// and container limits narrow), from 1 to kMaxSearchThreads; the CPUs online
// when the mask cannot be read.
int DefaultThreadCount();

}  // namespace wendax
