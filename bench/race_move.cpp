// Race engine: native cost per call of the rider's ground and rail step, its
// free movement and the ground triangle search, on a hand-built rider and a
// hand-made segment model of 32 polygons (guest callees answered at once:
// the routines' own work), beside the guest instructions each declares.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/bench_call.h"
#include "core/cpu.h"
#include "core/game.h"
#include "core/hw.h"
#include "core/machine.h"
#include "readable/kit.h"
#include "readable/race/engine.h"
#include "bench/bench_race.h"
#include "readable/race/ground.h"
#include "readable/race/move.h"

using namespace race;

static void put8(u32 a, u8 v) { zel_mach->ram[a & 0x1FFFFF] = v; }

constexpr u32 R = 0x80100000u, SEGS = 0x80120000u, TMD = 0x80130000u, VERTS = 0x80130100u;
constexpr u32 PRIMS = 0x80130400u, PR = 0x80150000u, L = 0x80150100u, RAIL = 0x80160000u;

// Callees answer at once: the contact and wall tests let the move pass,
// the rest give 64.
static u32 answer(u32 addr, u32) {
  u32 v = 64;
  if (addr == fn::groundContact || addr == fn::collide) v = 0;
  return zel_mach->cpu.r[2] = v;
}

static void state(void) {
  memset(zel_mach, 0, sizeof *zel_mach);
  hw_reset();
  put32(g::segment_table, SEGS);
  // A 4 x 4 grid of squares of 250, two polygons each, y = x / 10.
  for (u32 j = 0; j < 5; j++)
    for (u32 i = 0; i < 5; i++) {
      const u32 v = VERTS + 8 * (5 * j + i);
      put16(v, (u16)(250 * i));
      put16(v + 2, (u16)(25 * i));
      put16(v + 4, (u16)(250 * j));
    }
  u32 e = PRIMS;
  for (u32 j = 0; j < 4; j++)
    for (u32 i = 0; i < 4; i++) {
      const u16 a = (u16)(5 * j + i), b = (u16)(a + 5), c = (u16)(a + 1), d = (u16)(a + 6);
      const u16 tris[2][3] = {{a, b, c}, {c, b, d}};
      for (auto &t : tris) {
        put8(e + 3, 32);
        for (u32 k = 0; k < 3; k++) put16(e + 10 + 2 * k, t[k]);
        e += 16;
      }
    }
  put32(TMD, VERTS);
  put32(TMD + 16, PRIMS);
  put32(TMD + 20, 32);
  put16(L, 700);  // in polygon 21 of 32
  put16(L + 4, 600);
  // The rider: moving on level ground, one rail of four points.
  for (u32 i = 0; i < 3; i++) put32(R + rr::SNAP_CUR + cr::X + 4 * i, 1000 * (i + 1));
  put32(R + rr::SNAP_CUR + cr::VALID, 0xFFFFFFFFu);
  put32(R + rr::VEL, 16000);
  put32(R + rr::VEL + 8, (u32)-8000);
  put32(R + rr::FORCE + 4, 2500);
  put32(R + rr::SPEED, 6400);
  put32(gm::rail_count, 1);
  put32(gm::rail_points, RAIL);
  put32(gm::rail_sizes, 4);
  for (u32 i = 0; i < 4; i++) put32(RAIL + 20 * i + 4, 1000 * i);
}

static double per_call_ns(void (*fn)(void), const u32 *args, void (*before)(void), int iters) {
  const GameEntry e{0x8006C570u, 571, 0, 0, fn, "bench", 0, 1};
  double best = 1e30;
  for (int rep = 0; rep < 5; rep++) {
    double t0 = now_s();
    for (int i = 0; i < iters; i++) {
      if (before) before();
      bench_call(&e, args, 4);
    }
    double dt = (now_s() - t0) / iters * 1e9;
    if (dt < best) best = dt;
  }
  return best;
}

static void on_rail(void) { put16(R + rm::RAIL_STATE, 1); }

int main() {
  game_call_mock = answer;
  const u32 rider[4] = {R, 0, 0, 0}, search[4] = {TMD, L, PR, 0};
  struct {
    const char *name;
    void (*fn)(void);
    const u32 *args;
    void (*before)(void);
    u32 decl;
  } benches[] = {
      {"rider_step_rail (free)", eng_rider_step_rail<Sbc1>, rider, nullptr, 2617},
      {"rider_step_rail (rail)", eng_rider_step_rail<Sbc1>, rider, on_rail, 2617},
      {"rider_move", eng_rider_move<Sbc1>, rider, nullptr, 2088},
      {"seg_subdiv (22nd of 32)", eng_seg_subdiv<Sbc1>, search, nullptr, 1128},
  };
  std::printf("race engine routine        SBC1 us/call  declared guest instr.\n");
  for (auto &b : benches) {
    state();
    double ns = per_call_ns(b.fn, b.args, b.before, 100000);
    std::printf("  %-24s %10.3f  %u\n", b.name, ns / 1000.0, b.decl);
  }
  std::printf("  (guest callees answered at once; the routines' own work without their callees)\n");
  game_call_mock = nullptr;
  return 0;
}
