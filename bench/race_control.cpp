// Race engine: native cost per call of the player control (a ground frame
// and an air frame with a spin wound up), of the trick combinations and of
// the zone edges over four tested edges, for SBC1's map and for a second
// map, beside the guest instructions each declares (guest callees answered
// at once). Code size of the two instances of the player control:
//   nm -SC build-bench/bench/bench_race_control | grep 'eng_playerAirControl'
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
#include "readable/race/walls.h"
#include "readable/race/zones.h"
#include "readable/race/tricks.h"
#include "readable/race/control.h"
#include "readable/race/control_air.h"
#include "readable/race/control_land.h"

using namespace race;


static u32 answer_0(u32, u32) { return zel_mach->cpu.r[2] = 0; }

constexpr u32 R = 0x80100000u, VIEW = 0x80140000u, PAR = 0x80141000u, VOICE = 0x80142000u;
constexpr u32 SEG = 0x80120000u, LIST = 0x80120100u, VERTS = 0x80120200u, EDGES = 0x80120300u;
constexpr u32 PTS = 0x80150000u;

// The rider on the ground (stage 0) or in the air with a spin and a flip
// wound up, at the layout whose rider fields from +2044 lie `extra` later
// and whose globals lie `gl` later.
static void rider(u32 extra, u32 gl, bool air) {
  auto f = [extra](u32 off) { return off >= 2044 ? off + extra : off; };
  memset(zel_mach, 0, sizeof *zel_mach);
  hw_reset();
  for (u32 k = 0; k < 16; k++) put16(g::action_buttons + gl + 2 * k, (u16)(1u << k));
  put32(R + f(pc::SPEED), 20000);
  put32(R + f(rr::VIEW), VIEW);
  put32(R + f(rr::PARAMS), PAR);
  put32(R + f(zf::VOICE_REC), VOICE);
  put32(PAR + pc::P_RATE, 4096);
  put16(PAR + pc::P_LEAN, 8);
  put32(R + f(rr::STATS) + pc::S_FAST, 30000);
  put32(R + f(rr::STATS) + pc::S_SLOW, 10000);
  put32(R + f(rr::STATS) + pc::S_STEER, 40);
  put32(R + f(rr::ANIM) + pc::B_ANIM, 36);
  put32(R + f(rr::ANIM) + pc::B_PLAYING, 5);
  put32(R + pc::PAD, 1u << pc::K_POS);
  put32(R + pc::PREV_PAD, 1u << pc::K_POS);
  put32(R + f(pc::TURN), 4);
  if (air) {
    put16(R + pc::STAGE, 2);
    put16(R + pc::PREV_STAGE, 2);
    put32(R + f(pc::SPIN_IN), 120);
    put32(R + f(pc::FLIP_IN), 60);
  }
  // Zone edges: four surface edges tested (the crossing test answers 0).
  put32(R + f(rr::SEGMENT), SEG);
  put16(SEG + cs::EDGES, 4);
  put32(SEG + cs::EDGE_LIST, LIST);
  put32(g::col_vertices + gl, VERTS);
  put32(g::col_edges + gl, EDGES);
  put32(VERTS + 12, 1000);
  for (u32 i = 0; i < 4; i++) {
    put16(LIST + 2 * i, 0);
    put16(EDGES + 2, 1);
    put16(EDGES + 4, 27);
  }
  put32(PTS, 100);
  put32(PTS + 8, 500);
  put32(PTS + 16, (u32)-100);
  put32(PTS + 24, 500);
}

static double per_call_ns(void (*fn)(void), u32 a1, u32 a2, int iters, u32 extra, u32 gl, bool air) {
  const GameEntry e{0x80065648u, 3497, 0, 0, fn, "bench", 0, 1};
  double best = 1e30;
  for (int rep = 0; rep < 5; rep++) {
    rider(extra, gl, air);
    double t0 = now_s();
    for (int i = 0; i < iters; i++) {
      const u32 args[3] = {R, a1, a2};
      bench_call(&e, args, 3);
    }
    double dt = (now_s() - t0) / iters * 1e9;
    if (dt < best) best = dt;
  }
  return best;
}

int main() {
  game_call_mock = answer_0;
  struct {
    const char *name;
    void (*sbc1)(void);
    void (*other)(void);
    u32 a1, a2, decl;
    bool air;
  } benches[] = {
      {"playerAirControl (ground)", eng_playerAirControl<Sbc1>, eng_playerAirControl<BenchOv>, 0, 0, 8470,
       false},
      {"playerAirControl (air)", eng_playerAirControl<Sbc1>, eng_playerAirControl<BenchOv>, 0, 0, 8470, true},
      {"readTrickCombos (air)", eng_readTrickCombos<Sbc1>, eng_readTrickCombos<BenchOv>, 0, 0, 632, true},
      {"zone_edges (4 edges)", eng_zone_edges<Sbc1>, eng_zone_edges<BenchOv>, PTS, PTS + 16, 236, false},
  };
  std::printf("race engine routine          SBC1 us/call  other map us/call  declared guest instr.\n");
  for (auto &b : benches) {
    double a = per_call_ns(b.sbc1, b.a1, b.a2, 20000, 0, 0, b.air);
    double o = per_call_ns(b.other, b.a1, b.a2, 20000, 16, 0x2000, b.air);
    std::printf("  %-26s %10.3f  %16.3f  %u\n", b.name, a / 1000.0, o / 1000.0, b.decl);
  }
  std::printf("  (guest callees answered at once; the routine's own work without its callees)\n");
  game_call_mock = nullptr;
  return 0;
}
