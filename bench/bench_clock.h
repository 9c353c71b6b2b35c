// The benchmarks' clock: a monotonic wall time in milliseconds.
#pragma once
#include <time.h>

#include <chrono>

inline double wall_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Processor time of the calling thread in milliseconds: with one participant
// every job of a pass runs on the caller, so this is the work itself,
// whatever else the machine runs.
inline double thread_cpu_ms() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The passes' clock: processor time with one participant, else wall time.
inline double pass_ms(bool one_participant) { return one_participant ? thread_cpu_ms() : wall_ms(); }
