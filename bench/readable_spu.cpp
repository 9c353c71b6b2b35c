// Readable functions of the system layer: native cost per call of the
// word-clearing copies, the sound library's register paths (on our sound
// processor) and the firmware-call stubs, beside the guest instructions each
// declares. Guest callees are answered at once.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_call.h"
#include "core/cpu.h"
#include "core/game.h"
#include "core/hw.h"
#include "core/machine.h"

static double now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

static void wr32(u32 a, u32 v) { memcpy(zel_mach->ram + (a & 0x1FFFFC), &v, 4); }

static const GameEntry *entry(const char *name) {
  for (int t = 0; game_tables[t]; t++)
    for (const GameEntry *e = game_tables[t]; e->fn; e++)
      if (strcmp(e->name, name) == 0) return e;
  return nullptr;
}

static u32 answer_zero(u32, u32) { return 0; }
static u32 answer_one(u32, u32) { return 1; }

struct Bench {
  const char *name;
  std::vector<u32> args;
  const char *note;
};

static double per_call_ns(const GameEntry *e, const std::vector<u32> &args, int iters) {
  double best = 1e30;
  for (int rep = 0; rep < 5; rep++) {
    double t0 = now_s();
    for (int i = 0; i < iters; i++) {
      bench_call(e, args.data(), args.size() < 4 ? args.size() : 4);
    }
    double dt = (now_s() - t0) / iters * 1e9;
    if (dt < best) best = dt;
  }
  return best;
}

int main() {
  memset(zel_mach, 0, sizeof *zel_mach);
  hw_reset();
  // The sound library's register words point at our sound processor.
  wr32(0x8004FC08, 0x1F801C00);
  wr32(0x8004FC30, 3);
  wr32(0x8004FC34, 8);
  wr32(0x8004FC38, 7);
  wr32(0x8004FC2C, 2);
  wr32(0x8004F698, 0x1F801074);
  wr32(0x8004F6CC, 0x1F8010F4);
  wr32(0x80101000, 0);  // common attributes: every row
  wr32(0x8004E608, 1);
  const Bench benches[] = {
      {"memclr", {0x80110000, 1050}, "1050 words (the interrupt environment)"},
      {"memclr2", {0x80110000, 8}, "8 words"},
      {"_spu_writeByIO", {0x80100000, 64}, "one 64-byte chunk through the FIFO"},
      {"SpuSetKey", {1, 0x00FFFFFF}, ""},
      {"SpuSetCommonAttr", {0x80101000}, "mask 0: ten rows"},
      {"_SpuSetAnyVoice", {1, 0x30, 202, 203}, ""},
      {"spu_set_addr_reg", {3, 0x2001}, ""},
      {"setDMA", {4, 0x80070000}, "alternating callbacks"},
      {"OpenEvent", {0xF0000009u, 0x20, 0x2000, 0}, "firmware stub"},
  };
  std::printf("readable function     ns/call  declared guest instr.\n");
  for (const Bench &b : benches) {
    const GameEntry *e = entry(b.name);
    if (!e) continue;
    game_call_mock = answer_zero;
    std::vector<u32> args = b.args;
    double ns;
    if (!strcmp(b.name, "setDMA")) {
      // Alternate the callback so each call writes.
      double a = per_call_ns(e, {4, 0x80070000}, 100000), z = per_call_ns(e, {4, 0x80072000}, 100000);
      ns = (a + z) / 2;
    } else {
      ns = per_call_ns(e, args, strcmp(b.name, "memclr") ? 200000 : 20000);
    }
    std::printf("  %-20s %7.1f  %-6u %s\n", b.name, ns, e->decl ? e->decl : e->nwords, b.note);
  }
  game_call_mock = answer_one;
  const GameEntry *e = entry("SpuIsTransferCompleted");
  wr32(0x8004FC3C, 0);
  if (e) std::printf("  %-20s %7.1f  %-6u %s\n", "SpuIsTransferCompleted", per_call_ns(e, {1}, 200000), e->decl,
                     "event answered");
  game_call_mock = nullptr;
  return 0;
}
