// Readable functions: native cost per call of the most called routines of
// the graphics libraries (beside the guest instructions each declares), and
// the cost of the registry lookup that every block dispatch makes, with no
// registry, with the live tables, and with every row of all 116 tables.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_call.h"
#include "core/cpu.h"
#include "core/game.h"
#include "core/hw.h"
#include "core/machine.h"
#include "readable/rows/all.h"

static double now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

static void wr32(u32 a, u32 v) { memcpy(zel_mach->ram + (a & 0x1FFFFC), &v, 4); }
static void wr16(u32 a, u16 v) { memcpy(zel_mach->ram + (a & 0x1FFFFE), &v, 2); }

static const GameEntry *entry(const char *name) {
  for (int t = 0; game_tables[t]; t++)
    for (const GameEntry *e = game_tables[t]; e->fn; e++)
      if (strcmp(e->name, name) == 0) return e;
  return nullptr;
}

static u32 answer_zero(u32, u32) { return 0; }

static void vertex(u32 a, s16 x, s16 y, s16 z) {
  wr32(a, ((u32)(u16)y << 16) | (u16)x);
  wr32(a + 4, (u16)z);
}

// A camera and a front-facing square for the geometry routines.
static void scene() {
  memset(zel_mach, 0, sizeof *zel_mach);
  hw_reset();
  gte_write_ctrl(0, 0x1000);
  gte_write_ctrl(2, 0x1000);
  gte_write_ctrl(4, 0x1000);
  gte_write_ctrl(7, 1000);
  gte_write_ctrl(26, 256);
  gte_write_ctrl(29, 341);
  gte_write_ctrl(30, 256);
  vertex(0x80100000, -50, -50, 0);
  vertex(0x80100008, 50, -50, 0);
  vertex(0x80100010, -50, 50, 0);
  vertex(0x80100018, 50, 50, 0);
  for (u32 i = 0; i < 4096; i++) wr32(0x80048FAC + 4 * i, 0x10000000u | (i & 0xFFF));
  wr32(0x8004E388, 0x80071000);  // routine table
  wr32(0x80048CA8, 0);           // matrix stack depth
  wr16(0x80090004, 16);
  wr16(0x80090006, 16);
  zel_mach->cpu.r[29] = 0x801FFF00;
}

struct Bench {
  const char *name;
  std::vector<u32> args;  // a0..a3, then the stack words
};

static double per_call_ns(const GameEntry *e, const std::vector<u32> &args, int iters) {
  double best = 1e30;
  for (int rep = 0; rep < 5; rep++) {
    double t0 = now_s();
    for (int i = 0; i < iters; i++) {
      bench_call(e, args);
      if (!strcmp(e->name, "PushMatrix") && (i & 15) == 15) wr32(0x80048CA8, 0);
      if (!strcmp(e->name, "PopMatrix")) wr32(0x80048CA8, 320);
    }
    double dt = (now_s() - t0) / iters * 1e9;
    if (dt < best) best = dt;
  }
  return best;
}

// ---- Registry lookup ---------------------------------------------------------------

#define ROW_ENTRY(addr, nwords, crc, has_crc, mask, decl, name, fn) {addr, nwords, crc, 0, noop, #name, mask, decl},
#define ROW_OF(t, n) GAME_ROW_##t##_##n(ROW_ENTRY)
static void noop(void) {}
#define TABLE_OF(t, count) static const GameEntry all_##t[] = {GAME_ROWS_##t(ROW_OF){}};
GAME_TABLE_LIST(TABLE_OF)
#define TABLE_PTR(t, count) all_##t,
static const GameEntry *const all_tables[] = {GAME_TABLE_LIST(TABLE_PTR) nullptr};

// game_try over block starts spread through the code of RAM, none of them
// a registered routine with its code (the common case of a dispatch).
static double lookup_ns(const GameEntry *const *tables, const std::vector<u32> &pcs) {
  game_use_tables(tables);
  game_on = 1;
  u32 hits = 0;
  for (u32 pc : pcs) hits += (u32)game_try(pc);  // builds the registry
  double best = 1e30;
  for (int rep = 0; rep < 5; rep++) {
    double t0 = now_s();
    for (int k = 0; k < 10; k++)
      for (u32 pc : pcs) hits += (u32)game_try(pc);
    double dt = (now_s() - t0) / (10.0 * (double)pcs.size()) * 1e9;
    if (dt < best) best = dt;
  }
  if (hits) std::printf("  (%u dispatches matched)\n", hits);
  return best;
}

int main() {
  scene();
  game_call_mock = answer_zero;
  const Bench benches[] = {
      {"ClearOTag", {0x80110000, 8}},
      {"ClearOTagR", {0x80110000, 8}},
      {"DrawOTag", {0x80110000}},
      {"LoadImage", {0x80090000, 0x80120000}},
      {"RotTransPers", {0x80100000, 0x80130000, 0x80130004, 0x80130008}},
      {"RotTransPers4", {0x80100000, 0x80100008, 0x80100010, 0x80100018, 0x80130000, 0x80130004, 0x80130008,
                         0x8013000C, 0x80130010, 0x80130014}},
      {"RotAverageNclip3", {0x80100000, 0x80100008, 0x80100010, 0x80130000, 0x80130004, 0x80130008, 0x8013000C,
                            0x80130010, 0x80130014}},
      {"RotAverageNclip4", {0x80100000, 0x80100008, 0x80100010, 0x80100018, 0x80130000, 0x80130004, 0x80130008,
                            0x8013000C, 0x80130010, 0x80130014, 0x80130018}},
      {"RotMatrix", {0x80100000, 0x80140000}},
      {"PushMatrix", {}},
      {"PopMatrix", {}},
  };
  std::printf("readable function     ns/call  declared guest instr.\n");
  for (const Bench &b : benches) {
    const GameEntry *e = entry(b.name);
    if (!e) continue;
    double ns = per_call_ns(e, b.args, 200000);
    std::printf("  %-20s %7.1f  %u\n", b.name, ns, e->decl ? e->decl : e->nwords);
  }
  std::printf("  (guest callees answered at once; ClearOTag and ClearOTagR with 8 entries)\n");
  game_call_mock = nullptr;

  // Block starts: every 4th word of 512 KiB of code, filled with words no
  // entry's CRC matches.
  std::vector<u32> pcs;
  for (u32 a = 0x80010000; a < 0x80090000; a += 16) pcs.push_back(a);
  for (u32 a = 0x80010000; a < 0x80090000; a += 4) wr32(a, a * 2654435761u);
  static const GameEntry *const none[] = {nullptr};
  int live = 0, rows = 0;
  for (int t = 0; game_tables[t]; t++)
    for (const GameEntry *e = game_tables[t]; e->fn; e++) live++;
  for (int t = 0; all_tables[t]; t++)
    for (const GameEntry *e = all_tables[t]; e->fn; e++) rows++;
  // Block starts that are no registered address (nearly every dispatch),
  // and the registered addresses themselves holding other code (an
  // overlay's entry while another overlay is loaded): each candidate's CRC
  // is computed over its words.
  std::vector<u32> plain, registered;
  for (u32 pc : pcs) {
    bool reg = false;
    for (int t = 0; all_tables[t] && !reg; t++)
      for (const GameEntry *e = all_tables[t]; e->fn; e++)
        if (e->addr == pc) reg = true;
    (reg ? registered : plain).push_back(pc);
  }
  std::printf("registry lookup per block dispatch (%zu block starts):\n", plain.size());
  std::printf("  no registry          %6.2f ns\n", lookup_ns(none, plain));
  std::printf("  live tables (%4d)   %6.2f ns\n", live, lookup_ns(game_tables, plain));
  std::printf("  all rows (%4d)      %6.2f ns\n", rows, lookup_ns(all_tables, plain));
  std::printf("at a registered address holding other code (%zu addresses), all rows: %.1f ns\n",
              registered.size(), lookup_ns(all_tables, registered));
  return 0;
}
