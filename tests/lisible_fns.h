// Readable versions of the test routines of tests/guest/lisible: exact ones
// and deliberately wrong ones, shared by the host tests and the test build
// of the program that registers them.
#pragma once
#include "core/lisible.h"

// Guest addresses the readable versions call; set by whoever registers them.
inline u32 lis_sum_addr, lis_spin_addr;

inline Cpu &lis_cpu() { return zel_mach->cpu; }

inline void lis_sum_() { lis_cpu().r[2] = lis_cpu().r[4] + lis_cpu().r[5] + lis_cpu().r[6] + lis_cpu().r[7]; }
// Wrong on purpose: one too many.
inline void lis_double_bad_() { lis_cpu().r[2] = lis_cpu().r[4] * 2 + 1; }
// Wrong on purpose: stores one too many.
inline void lis_store_bad_() {
  wr32(lis_cpu().r[4], lis_cpu().r[5] + 1);
  lis_cpu().r[2] = 0;
}
// Calls the guest routine g_sum with the frame the guest routine makes.
inline void lis_caller_() {
  u32 a0 = lis_cpu().r[4];
  lis_cpu().r[29] -= 24;
  u32 v = game_call(lis_sum_addr, 4, a0, 1, 2, 3);
  lis_cpu().r[29] += 24;
  lis_cpu().r[2] = v + 1;
}
// Polls a device register as often as the guest routine.
inline void lis_poll_() {
  u32 v = 0;
  for (int i = 0; i < 4; i++) v = rd32(0x1F801074);
  lis_cpu().r[2] = v;
}
// Wrong on purpose: polls once less than the guest routine.
inline void lis_poll_short_() {
  u32 v = 0;
  for (int i = 0; i < 3; i++) v = rd32(0x1F801074);
  lis_cpu().r[2] = v;
}
// Wrong on purpose: its guest call never returns.
inline void lis_looper_() {
  game_call(lis_spin_addr, 0, 0, 0, 0, 0);
  lis_cpu().r[2] = 0;
}
