// Readable functions of the game's system library: native cost per call of
// sprintf on the game's usual formats and of the byte-copying routines,
// beside the guest instructions each declares. sprintf's guest callees
// (memmove, strlen) run as they would in the game: memmove by its readable
// function, strlen (a firmware call) answered natively.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_call.h"
#include "core/cpu.h"
#include "core/game.h"
#include "core/hw.h"
#include "core/machine.h"

// Times sprintf, the copying routines and a few firmware stubs, each found by name and run through
// bench_call on the shared zel_mach. main plants the strings in guest RAM, sets memmove_entry and
// installs callee before the first table runs; the stubs are then timed with a mock that just
// returns 0. per_call_ns turns each case into nanoseconds per call.
static double now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Copies the terminating zero too. The mask turns a guest address into an offset in RAM:
// 0x80100010 becomes 0x100010.
static void put_str(u32 a, const char *s) { memcpy(zel_mach->ram + (a & 0x1FFFFF), s, strlen(s) + 1); }

static const GameEntry *entry(const char *name) {
  for (int t = 0; game_tables[t]; t++)
    for (const GameEntry *e = game_tables[t]; e->fn; e++)
      if (strcmp(e->name, name) == 0) return e;
  return nullptr;
}

// While this is null, callee answers memmove calls with 0 and copies nothing.
static const GameEntry *memmove_entry;

static u32 callee(u32 addr, u32) {
  Cpu &c = zel_mach->cpu;
  if (addr == 0x800455CC && memmove_entry) {
    // memmove runs inside the calling routine, whose own return address in r31 has to survive it.
    u32 ra = c.r[31];
    c.pc = addr;
    game_run_entry(memmove_entry);
    c.r[31] = ra;
    return c.r[2];
  }
  // The first argument, in r4, is a guest address and must be masked into RAM before the host's
  // strlen can read it.
  if (addr == 0x80044CF0) return (u32)strlen((const char *)zel_mach->ram + (c.r[4] & 0x1FFFFF));
  return 0;
}

static double per_call_ns(const GameEntry *e, const std::vector<u32> &args, int iters) {
  // Keeps the fastest of five averages, which drops rounds disturbed by other load. The clock is
  // read only around the whole inner loop, so its cost is spread over iters calls.
  double best = 1e30;
  for (int rep = 0; rep < 5; rep++) {
    double t0 = now_s();
    for (int i = 0; i < iters; i++) {
      bench_call(e, args);
    }
    double dt = (now_s() - t0) / iters * 1e9;
    if (dt < best) best = dt;
  }
  return best;
}

int main() {
  memset(zel_mach, 0, sizeof *zel_mach);
  hw_reset();
  put_str(0x80012058, "0123456789ABCDEF");
  put_str(0x8001206C, "0123456789abcdef");
  // The formats are spaced so that none overwrites the next: the longest has 16 characters plus
  // its zero, and 48 bytes to itself.
  put_str(0x80100000, "%d");
  put_str(0x80100010, "Score %6d  %s");
  put_str(0x80100030, "%08X %04x");
  put_str(0x80100050, "%-12s|%+5d|%3d%%");
  put_str(0x80100080, "PILOTE");
  memmove_entry = entry("memmove");
  game_call_mock = callee;
  // name is the lookup key and label the printed text, so one routine can appear with several
  // argument sets. The "up" case copies 256 bytes to 16 bytes above the source, an overlap of 240.
  struct Bench {
    const char *label, *name;
    std::vector<u32> args;
  } benches[] = {
      {"sprintf \"%d\"", "sprintf", {0x80110000, 0x80100000, 123456}},
      {"sprintf score line", "sprintf", {0x80110000, 0x80100010, 4200, 0x80100080}},
      {"sprintf two hex", "sprintf", {0x80110000, 0x80100030, 0xDEADBEEF, 0x1F}},
      {"sprintf padded", "sprintf", {0x80110000, 0x80100050, 0x80100080, 7, 99}},
      {"memmove 16 B", "memmove", {0x80120000, 0x80130000, 16}},
      {"memmove 256 B", "memmove", {0x80120000, 0x80130000, 256}},
      {"memmove 2 KiB", "memmove", {0x80120000, 0x80130000, 2048}},
      {"memmove 256 B up", "memmove", {0x80130010, 0x80130000, 256}},
      {"cd_memcpy 24 B", "cd_memcpy", {0x80120000, 0x80130000, 24}},
      {"cd_memcpy 2 KiB", "cd_memcpy", {0x80120000, 0x80130000, 2048}},
  };
  std::printf("readable function        ns/call  declared guest instr.\n");
  for (const Bench &b : benches) {
    const GameEntry *e = entry(b.name);
    if (!e) continue;
    double ns = per_call_ns(e, b.args, 100000);
    // A routine that declares no cost shows its nwords instead.
    std::printf("  %-22s %8.1f  %u\n", b.label, ns, e->decl ? e->decl : e->nwords);
  }
  std::printf("  (the declared cost is one figure per routine, whatever the length)\n");
  // The firmware stubs' own cost: the firmware answered at once.
  game_call_mock = [](u32, u32) -> u32 { return 0; };
  for (const char *n : {"memcpy", "memset", "bzero", "strlen"}) {
    const GameEntry *e = entry(n);
    if (e) std::printf("  %-22s %8.1f  %u (stub; the firmware's copy runs as guest code)\n", n,
                       per_call_ns(e, {0x80120000, 0x80130000, 256}, 200000), e->decl);
  }
  game_call_mock = nullptr;
  return 0;
}
