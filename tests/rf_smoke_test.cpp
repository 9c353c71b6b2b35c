// Every registered readable function on random memory, registers and GTE
// state, its guest callees answering random values: it must come back (or
// spend its access budget) without a host fault. Built with ZEL_SANITIZE the
// same run is the address and undefined-behaviour check; guest values reach
// host memory only through the accessors, so nothing here may read outside
// the machine.
#include <gtest/gtest.h>

#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <string>

#include "readable/waiting.h"
#include "rf_harness.h"

namespace {

u64 rng_state;
u32 rnd() {
  rng_state ^= rng_state << 13;
  rng_state ^= rng_state >> 7;
  rng_state ^= rng_state << 17;
  return (u32)(rng_state >> 11);
}

// Addresses a routine is likely to follow: RAM (KSEG0 or KUSEG), the
// scratchpad, I/O, or anything at all.
u32 rnd_addr() {
  switch (rnd() % 8) {
    case 0: return rnd();
    case 1: return 0x1F800000u + (rnd() & 0x3FC);
    case 2: return 0x00000000u + (rnd() & 0x1FFFFC);
    default: return 0x80000000u + (rnd() & 0x1FFFFC);
  }
}
u32 rnd_value() {
  switch (rnd() % 4) {
    case 0: return rnd_addr();
    case 1: return rnd() & 0xFF;
    case 2: return (u32)(s32)(s16)rnd();
    default: return rnd();
  }
}

constexpr u64 ACCESS_BUDGET = 2000000;
constexpr double SECONDS_PER_CALL = 2.0;
jmp_buf out;
u64 accesses;
std::chrono::steady_clock::time_point started;
bool spent;

void budget_hook(u32, int, u32, int) {
  if (++accesses < ACCESS_BUDGET && (accesses & 0xFFFF || std::chrono::duration<double>(
                                                                  std::chrono::steady_clock::now() - started)
                                                                      .count() < SECONDS_PER_CALL))
    return;
  spent = true;
  longjmp(out, 1);
}

u32 random_callee(u32, u32) {
  // The callee may leave any caller-saved register changed.
  for (int r : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25}) zel_mach->cpu.r[r] = rnd_value();
  return zel_mach->cpu.r[2];
}

void randomise(u64 seed) {
  rng_state = seed * 0x9E3779B97F4A7C15ull + 1;
  u32 *ram = (u32 *)zel_mach->ram;
  for (size_t i = 0; i < sizeof zel_mach->ram / 4; i++) ram[i] = rnd_value();
  for (size_t i = 0; i < sizeof zel_mach->scratch; i++) zel_mach->scratch[i] = (u8)rnd();
  for (int r = 1; r < 32; r++) zel_mach->cpu.r[r] = rnd_value();
  zel_mach->cpu.r[29] = 0x80000000u + 0x100000u + (rnd() & 0xFFFF8);
  zel_mach->cpu.cop0[12] = 0x40000000u | ((rnd() & 7) == 0 ? 0x10000u : 0);
  for (int r = 0; r < 32; r++) {
    gte_write_data(r, rnd());
    gte_write_ctrl(r, rnd());
  }
  rf_io_script.clear();
}

// One call on one random state; false when it spent its budget.
bool run_once(const GameEntry *e, u64 seed) {
  rf_reset_machine();
  randomise(seed);
  rf_io_begin(true);
  game_call_mock = random_callee;
  accesses = 0;
  spent = false;
  started = std::chrono::steady_clock::now();
  game_access_hook = budget_hook;
  if (setjmp(out) == 0) {
    zel_mach->cpu.pc = e->addr;
    zel_mach->cpu.r[31] = RF_RET;
    game_run_entry(e);
  } else {
    // Left through the budget: the dispatcher's bookkeeping is undone.
    game_in_c = 0;
    game_cur = nullptr;
  }
  game_access_hook = nullptr;
  game_call_mock = nullptr;
  rf_io_end();
  return !spent;
}

TEST(ReadableSmoke, EveryFunctionSurvivesRandomState) {
  // ZEL_SMOKE_TRIALS asks for more states (a sanitizer run); 6 in ctest.
  const char *env = getenv("ZEL_SMOKE_TRIALS");
  const int trials = env && atoi(env) > 0 ? atoi(env) : 6;
  int checked = 0, spent_calls = 0;
  // The rows waiting for their CRC too: they run in play once they have it.
  for (const GameEntry *const *tables : {game_tables, game_waiting_tables})
  for (int t = 0; tables[t]; t++)
    for (const GameEntry *e = tables[t]; e->fn; e++) {
      for (int k = 0; k < trials; k++) {
        if (!run_once(e, (u64)e->addr * 131 + (u64)k)) spent_calls++;
        ASSERT_EQ(game_in_c, 0) << e->name;
      }
      checked++;
    }
  std::printf("smoke: %d readable functions, %d random states each, %d calls stopped by the budget\n", checked,
              trials, spent_calls);
}

}  // namespace
