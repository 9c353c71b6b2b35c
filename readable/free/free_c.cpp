// FREE's table game_free_c: the voice cue, the two wrappers of the rider
// HUD that hand the packet work pointer to the value display and to the
// announcements, the zone edges and the player control.
#define GAME_FILE free_c
#include "readable/kit.h"
#include "readable/rows/free_c.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/free_items.h"
#include "readable/race/zones.h"
#include "readable/race/tricks.h"
#include "readable/race/control.h"
#include "readable/race/control_air.h"
#include "readable/race/control_land.h"

using namespace race;

namespace {
constexpr u32 packet_ptr = 0x80058E0Cu;
constexpr u32 value_show = 0x8007C020u, value_extra = 0x8006C404u, announce = 0x8007D77Cu;
constexpr u32 extra_flag = 0x800A3FB4u, announce_place = 0x800A4138u;
}  // namespace

static void free_say_(void) { eng_free_say<Free>(); }

// a0 OT header, a1 the jump record, a2 the value item's timer, a3 the sign
// the landing gave; sp+16 passed on.
// 0x8006C364 free_draw_value
static void free_draw_value_(void) {
  const u32 ot = gr(A0), jump = gr(A1), timer = gr(A2), extra = stack_arg(4);
  const s32 sign = (s32)gr(A3);
  frame_down(40);
  const s32 v = sign == 0 ? 0 : sign < 0 ? negw(rds32(jump + 20)) : rds32(jump + 20);
  if (rds32(timer) >= 0)
    wr32(packet_ptr, gcall_here(Free::fn<FreeRef>(value_show), rd32(ot + 4) + 12, rd32(packet_ptr), v, timer, extra));
  if (rd32(Free::gl<FreeRef>(extra_flag)) != 0) gcall(Free::fn<FreeRef>(value_extra), ot, jump);
  frame_up(40);
}

// a0 OT header, a1 the announcement, a2 its timer, a3 passed on; sp+16 the
// rider's place, kept for the announcement that shows it.
// 0x8006CBF0 free_draw_gauge
static void free_draw_gauge_(void) {
  const u32 ot = gr(A0), kind = gr(A1), timer = gr(A2), hold = gr(A3), place = stack_arg(4);
  frame_down(32);
  wr32(Free::gl<FreeRef>(announce_place), place - 1);
  wr32(packet_ptr, gcall_here(Free::fn<FreeRef>(announce), rd32(ot + 4) + 12, rd32(packet_ptr), kind, timer, hold));
  frame_up(32);
}

static void free_zone_edges_(void) { eng_zone_edges<Free>(); }
static void free_playerAirControl_(void) { eng_playerAirControl<Free>(); }

const GameEntry game_free_c[] = {
    GAME_ENTRY(free_say),
    GAME_ENTRY(free_draw_value),
    GAME_ENTRY(free_draw_gauge),
    GAME_ENTRY(free_zone_edges),
    GAME_ENTRY(free_playerAirControl),
    GAME_TABLE_END,
};
