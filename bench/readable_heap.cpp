// Readable functions of the main program: the game heap's allocation and
// release per call, and the LzP1 unpacker's rate of output, beside the guest
// instructions each declares.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_call.h"
#include "core/cpu.h"
#include "core/game.h"
#include "core/hw.h"
#include "core/machine.h"
#include "tests/lzp_coder.h"

// Times heap_alloc, heap_free and init_lzp_unpack by running their registered entries on the
// shared zel_mach. main finds the entries by name, replays a random mix of frees and allocations,
// then unpacks an encoded buffer and compares the bytes left in guest RAM with the source. Guest
// calls made meanwhile go to callee, which needs heap_alloc_e set before the unpacker runs. The
// printed times come from the fastest repetition.
static double now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A null pointer ends the list of tables and a null fn ends each table; the first match wins, and
// nullptr means the name is not registered.
static const GameEntry *entry(const char *name) {
  for (int t = 0; game_tables[t]; t++)
    for (const GameEntry *e = game_tables[t]; e->fn; e++)
      if (strcmp(e->name, name) == 0) return e;
  return nullptr;
}

static const GameEntry *heap_alloc_e;

// The unpacker's allocator is the readable heap itself.
static u32 callee(u32 addr, u32) {
  if (addr == 0x8001F270 && heap_alloc_e) {
    // The nested run may overwrite r31, the caller's return address, so it is put back afterwards;
    // the result is taken from r2.
    u32 ra = zel_mach->cpu.r[31];
    zel_mach->cpu.pc = heap_alloc_e->addr;
    game_run_entry(heap_alloc_e);
    zel_mach->cpu.r[31] = ra;
    return zel_mach->cpu.r[2];
  }
  return 0;
}

static u32 call(const GameEntry *e, u32 a0, u32 a1 = 0) {
  const u32 args[2] = {a0, a1};
  return bench_call(e, args, 2);
}

int main() {
  memset(zel_mach, 0, sizeof *zel_mach);
  hw_reset();
  game_call_mock = callee;
  const GameEntry *init = entry("heap_init"), *alloc = entry("heap_alloc"), *freee = entry("heap_free");
  const GameEntry *lzp = entry("init_lzp_unpack");
  heap_alloc_e = alloc;
  if (!init || !alloc || !freee || !lzp) {
    std::printf("readable heap or unpacker not registered\n");
    return 1;
  }

  // A heap of 64 live blocks of mixed sizes; each step frees one at random
  // and allocates another, so the walk meets a realistic list.
  std::printf("readable function     ns/call  declared guest instr.\n");
  double best_a = 1e30, best_f = 1e30;
  for (int rep = 0; rep < 5; rep++) {
    // A fresh heap and a fixed seed make the five repetitions replay the same sizes and picks, so
    // their minimum compares like with like.
    call(init, 0x80100000, 0x801C0000);
    std::mt19937 rng(5);
    std::vector<u32> live;
    for (int i = 0; i < 64; i++) live.push_back(call(alloc, 16 + rng() % 2048));
    const int N = 200000;
    std::vector<u32> sizes(N), picks(N);
    // Drawn before the timed loop to keep the generator out of the figures. Picks are slot
    // numbers, not addresses: the slot freed is refilled in the same step, so the next pick finds
    // a live block.
    for (int i = 0; i < N; i++) sizes[i] = 16 + rng() % 2048, picks[i] = rng() % 64;
    double ta = 0, tf = 0;
    for (int i = 0; i < N; i++) {
      double t0 = now_s();
      call(freee, live[picks[i]]);
      double t1 = now_s();
      live[picks[i]] = call(alloc, sizes[i]);
      double t2 = now_s();
      tf += t1 - t0;
      ta += t2 - t1;
    }
    if (ta / N < best_a) best_a = ta / N;
    if (tf / N < best_f) best_f = tf / N;
  }
  std::printf("  %-20s %7.1f  %u\n", "heap_alloc", best_a * 1e9, alloc->decl);
  std::printf("  %-20s %7.1f  %u\n", "heap_free", best_f * 1e9, freee->decl);
  std::printf("  (64 live blocks, each step one free and one allocation; includes the clock reads)\n");

  // 256 KiB of texture-like data: runs, repeats and noise.
  std::mt19937 rng(9);
  std::vector<u8> data;
  while (data.size() < 256 * 1024) {
    u32 k = rng() % 8;
    if (k < 3 && data.size() > 600) {
      // Starts 1 to 500 bytes before the end and copies 4 to 63. When the length exceeds the
      // distance, the copy rereads bytes it has just added: a distance of 1 repeats the last byte.
      size_t from = data.size() - 1 - rng() % 500, n = 4 + rng() % 60;
      for (size_t i = 0; i < n; i++) data.push_back(data[from + i]);
    } else if (k < 5) {
      // Also taken for k of 0 to 2 while the buffer holds 600 bytes or fewer.
      data.insert(data.end(), 8 + rng() % 40, (u8)(rng() % 16));
    } else {
      for (int i = 0; i < 16; i++) data.push_back((u8)rng());
    }
  }
  data.resize(256 * 1024);
  std::vector<u8> f = lzp_encode(data);
  const u32 SRC = 0x80020000, OUTW = 0x8001FFF0;
  memcpy(zel_mach->ram + (SRC & 0x1FFFFF), f.data(), f.size());
  double best = 1e30;
  for (int rep = 0; rep < 10; rep++) {
    // Without this reset, ten outputs of 256 KiB could pile up beyond the 2 MiB of RAM.
    call(init, 0x80100000, 0x801C0000);
    double t0 = now_s();
    u32 n = call(lzp, SRC, OUTW);
    double dt = now_s() - t0;
    if (n != data.size()) {
      std::printf("unpack failed: %u\n", n);
      return 1;
    }
    if (dt < best) best = dt;
  }
  u32 out;
  // The word at OUTW holds the guest address of the output, so the comparison covers the last
  // repetition's block.
  memcpy(&out, zel_mach->ram + (OUTW & 0x1FFFFF), 4);
  bool same = memcmp(zel_mach->ram + (out & 0x1FFFFF), data.data(), data.size()) == 0;
  std::printf("  %-20s %7.1f MB/s of output  (%zu -> %zu bytes, %s; declared %u guest instr. per call)\n",
              "init_lzp_unpack", (double)data.size() / best / 1e6, f.size(), data.size(),
              same ? "output checked" : "OUTPUT DIFFERS", lzp->decl);
  game_call_mock = nullptr;
  return same ? 0 : 1;
}
