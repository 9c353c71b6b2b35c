// Race engine: native cost per call of the rider frame update and of the
// motion steps it shares with the player control, for one rider on a
// hand-built state (guest callees answered at once), beside the guest
// instructions each declares; and the same frame update instantiated for a
// second overlay map, whose code size beside SBC1's instance shows what one
// more overlay costs:
//   nm -SC build-bench/bench/bench_race | grep 'eng_rider_update'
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
#include "readable/race/physics.h"

using namespace race;


static u32 answer_64(u32, u32) { return zel_mach->cpu.r[2] = 64; }

constexpr u32 R = 0x80100000u, VIEW = 0x80140000u;

// A rider moving on the ground at speed, its snapshots filled.
static void rider(u32 extra) {
  auto f = [extra](u32 off) { return off >= 2044 ? off + extra : off; };
  memset(zel_mach, 0, sizeof *zel_mach);
  hw_reset();
  put32(R + f(rr::VIEW), VIEW);
  put32(R + f(rr::VEL), 160000);
  put32(R + f(rr::VEL + 8), (u32)-80000);
  put32(R + f(rr::SPEED_LIMIT), 20000);
  put32(R + f(rr::PARAMS), g::rider_params);
  put16(g::rider_params + 14, 90);
  for (u32 i = 0; i < 22; i++) {
    put32(R + rr::SNAP_BUILD + 4 * i, 0x1000 + i);
    put32(R + rr::SNAP_CUR + 4 * i, 0x2000 + i);
  }
  put16(R + rr::SNAP_CUR + cr::STAGE, 0);
  put32(R + rr::SNAP_CUR + cr::GROUND, 100);
  put32(R + f(rr::EMITTER), 0x80150000u);
  put32(g::gravity_fast, 100000);
  put32(g::gravity_slow, 1000);
  put32(g::gravity_air, 50000);
}

static double per_call_ns(void (*fn)(void), u32 a1, u32 a2, u32 a3, int iters) {
  const GameEntry e{0x800732D0u, 214, 0, 0, fn, "bench", 0, 1};
  double best = 1e30;
  for (int rep = 0; rep < 5; rep++) {
    double t0 = now_s();
    for (int i = 0; i < iters; i++) {
      const u32 args[4] = {R, a1, a2, a3};
      bench_call(&e, args, 4);
    }
    double dt = (now_s() - t0) / iters * 1e9;
    if (dt < best) best = dt;
  }
  return best;
}

int main() {
  game_call_mock = answer_64;
  struct {
    const char *name;
    void (*sbc1)(void);
    void (*other)(void);
    u32 a1, a2, a3, decl;
  } benches[] = {
      {"rider_update (sim.)", eng_rider_update<Sbc1>, eng_rider_update<BenchOv>, 3, 0, 0xFFFFFFFFu, 7882},
      {"rider_update (kept)", eng_rider_update<Sbc1>, eng_rider_update<BenchOv>, 3, 0, 0, 7882},
      {"apply_gravity", eng_apply_gravity<Sbc1>, eng_apply_gravity<BenchOv>, 0, 0, 0, 509},
      {"limit_speed", eng_limit_speed<Sbc1>, eng_limit_speed<BenchOv>, 0, 0, 0, 85},
      {"steer_velocity", eng_steer_velocity<Sbc1>, eng_steer_velocity<BenchOv>, 64, 4, 0, 191},
      {"slope_average", eng_slope_average<Sbc1>, eng_slope_average<BenchOv>, 0, 0, 0, 729},
  };
  std::printf("race engine routine    SBC1 us/call  other map us/call  declared guest instr.\n");
  for (auto &b : benches) {
    rider(0);
    double a = per_call_ns(b.sbc1, b.a1, b.a2, b.a3, 100000);
    rider(16);
    double o = per_call_ns(b.other, b.a1, b.a2, b.a3, 100000);
    std::printf("  %-20s %10.3f  %16.3f  %u\n", b.name, a / 1000.0, o / 1000.0, b.decl);
  }
  std::printf("  (guest callees answered at once; the rider's own work without its callees)\n");
  game_call_mock = nullptr;
  return 0;
}
