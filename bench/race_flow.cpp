// Race flow: native cost per call of one race frame's drawing routines on a
// hand-built scene (the sky over a full dome looking at the horizon, an
// eight-puff trail, a shadow, the scenery walk's set-up, a line of race
// text, the banner, race panel and points display, and the player view and
// end of frame around them), beside the guest instructions each declares.
// Guest callees are answered at once: the figures are the routines' own
// work; the declared costs of the scenery walk and the player view include
// the guest work of their callees.
#include <chrono>
#include <cmath>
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
#include "readable/race/flow.h"

using namespace race;


static u32 answer(u32 addr, u32) {
  // The next free primitive address for the 2-D builders, 0 otherwise.
  return zel_mach->cpu.r[2] = addr < MAIN_END ? zel_mach->cpu.r[5] : 0;
}

constexpr u32 R = 0x80100000u, VIEW = 0x80140000u, ST = 0x80141000u, OT = 0x80150000u, ENTRIES = 0x80151000u;
constexpr u32 PK = 0x80180000u, DOME = 0x80160000u, WORK = 0x80162000u, EM = 0x80163000u, TXT = 0x80164000u;
constexpr u32 SPLITS = 0x80165000u, SLOTS = 0x80166000u, T = 0x80167000u, CNT = 0x80168000u;

static void scene() {
  memset(zel_mach, 0, sizeof *zel_mach);
  hw_reset();
  zel_mach->cpu.cop0[12] = 0x40000000u;
  put32(0x80059150, 320);
  put32(0x80059158, 240);
  put32(OT, 11);
  put32(OT + 4, ENTRIES);
  put32(0x80090FE4, OT);
  put32(0x80090DF0, R);
  put32(R + 1752, VIEW);
  put32(R + 18712, ST);
  put32(0x80091034, ST);
  put32(0x80090068, DOME);
  put32(0x8009006C, 0x00A08060u);
  put32(0x8008FD38, 0x80169000u);
  put32(0x80090DD0, 0x8016A000u);
  put32(0x8016A000u + 56 * 4 + 12, 0x00050003u);
  put16(0x8016A000u + 56 * 4 + 16, 6);
  for (u32 ring = 0; ring < 10; ring++)
    for (u32 s = 0; s < 16; s++) {
      const double yaw = 2 * M_PI * (256.0 * s) / 4096, pitch = 2 * M_PI * (3232.0 + 160 * ring) / 4096;
      const u32 e = DOME + 8 * (16 * ring + s);
      put16(e, (u16)(s16)std::lround(4096 * std::sin(yaw) * std::cos(pitch)));
      put16(e + 2, (u16)(s16)std::lround(4096 * std::sin(pitch)));
      put16(e + 4, (u16)(s16)std::lround(4096 * std::cos(yaw) * std::cos(pitch)));
    }
  gte_write_ctrl(0, 0x1000);
  gte_write_ctrl(2, 0x1000);
  gte_write_ctrl(4, 0x1000);
  gte_write_ctrl(26, 256);
  put32(EM, EM + 20);
  put32(EM + 4, 8);
  for (u32 i = 0; i < 8; i++) {
    put32(EM + 20 + 20 * i, (u32)(u16)(s16)(-20 * (s32)i) << 16);
    put32(EM + 20 + 20 * i + 4, 3000 + 100 * i);
    put32(EM + 20 + 20 * i + 16, 256);
  }
  const char *text = "SPLIT 00:42.17";
  memcpy(zel_mach->ram + (TXT & 0x1FFFFF), text, strlen(text) + 1);
  put32(0x80090E10 + 12, 0x00000804u);
  put32(0x80090E10 + 16, 0x000C0008u);
  put32(0x80090DE8, T);
  put32(R + 1992, 20);
  for (u32 i = 0; i < 4; i++) put32(SPLITS + 4 * i, 1000 * i);
  for (u32 i = 0; i < 6; i++) put32(SLOTS + 52 * i + 20, 100 * i);
}

static double per_call_ns(void (*fn)(void), std::initializer_list<u32> args, int iters) {
  const GameEntry e{0x80061000u, 1, 0, 0, fn, "bench", 0, 1};
  double best = 1e30;
  for (int rep = 0; rep < 5; rep++) {
    double t0 = now_s();
    for (int i = 0; i < iters; i++) {
      put32(0x80058E0C, PK);
      put32(CNT, 40);
      put32(R + 1992, 20);
      bench_call(&e, args.begin(), args.size());
    }
    double dt = (now_s() - t0) / iters * 1e9;
    if (dt < best) best = dt;
  }
  return best;
}

int main() {
  game_call_mock = answer;
  struct {
    const char *name;
    void (*fn)(void);
    std::initializer_list<u32> args;
    u32 decl;
  } benches[] = {
      {"draw_sky", eng_draw_sky<Sbc1>, {OT, WORK, 0xFFFFFFFFu}, 12629},
      {"particles_draw", eng_particles_draw<Sbc1>, {OT, EM, R + 392}, 601},
      {"drawShadow", eng_drawShadow<Sbc1>, {OT, R, 3}, 429},
      {"draw_scenery", eng_draw_scenery<Sbc1>, {OT, VIEW, R + 44, 1, 4}, 262187},
      {"text_sprt (14 chars)", eng_text_sprt<Sbc1>, {ENTRIES + 12, 0x80090E10, TXT, 0, 0, 8, 12, 0}, 363},
      {"banner_draw", eng_banner_draw<Sbc1>, {ENTRIES + 12, PK, R + 1992, 0}, 35},
      {"drawRaceHud (mode 0)", eng_drawRaceHud<Sbc1>, {OT, SPLITS, 2, SLOTS, 6, 0, 0, 0, 55}, 50},
      {"draw_points_panel", eng_draw_points_panel<Sbc1>, {ENTRIES + 12, PK, SLOTS, CNT}, 1318},
      {"draw_points_value", eng_draw_points_value<Sbc1>, {ENTRIES + 12, PK, 0, 0, 1234, 20}, 704},
      {"draw_big_number", eng_draw_big_number<Sbc1>, {ENTRIES + 12, PK, 0, 0, 123456, 256}, 824},
      {"rider_fx2", eng_rider_fx2<Sbc1>, {OT, R, 0, 0}, 115},
      {"draw_player_view", eng_draw_player_view<Sbc1>, {OT, 0, 0, 0, 0}, 299715},
      {"end_frame", eng_end_frame<Sbc1>, {0, 0, 0}, 300},
  };
  std::printf("race frame drawing routine   us/call  declared guest instr.\n");
  double total = 0;
  u64 decl = 0;
  for (auto &b : benches) {
    scene();
    const int iters = b.fn == eng_draw_sky<Sbc1> ? 5000 : 50000;
    double ns = per_call_ns(b.fn, b.args, iters);
    total += ns;
    decl += b.decl;
    std::printf("  %-26s %8.3f  %u\n", b.name, ns / 1000.0, b.decl);
  }
  std::printf("  %-26s %8.3f  %llu\n", "sum", total / 1000.0, (unsigned long long)decl);
  std::printf("  (guest callees answered at once; the routines' own work without their callees)\n");
  game_call_mock = nullptr;
  return 0;
}
