// The benchmarks' clock: a monotonic wall time in milliseconds.
#pragma once
#include <chrono>

inline double wall_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
