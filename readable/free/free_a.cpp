// FREE's table game_free_a: the two riders' frame (gate times and the
// leader's, the places, the rider items of the HUD, the player view), the
// track buffers and the race set-up of the two riders (the engine's, for two).
#define GAME_FILE free_a
#include "readable/kit.h"
#include "readable/rows/free_a.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/free_items.h"
#include "readable/race/camera.h"
#include "readable/race/objects.h"
#include "readable/race/alloc.h"
#include "readable/race/flow.h"

using namespace race;

namespace {
constexpr u32 heap_alloc = 0x8001F270u, ratan2 = 0x80025630u;
// FREE's values.
constexpr u32 segments = 0x800A3D78u;
constexpr u32 value_flag = 0x800A2CB8u;
constexpr u32 gauge_level = 0x8007E618u, marker_slide = 0x8006BCA8u, draw_gauge = 0x8006CBF0u;
constexpr u32 jump_values = 0x8006C5BCu, angle_item = 0x8006D304u, draw_arrow = 0x8006BF80u;
constexpr u32 drawRaceHud = 0x8006CF34u, draw_value = 0x8006C364u;
constexpr u32 track_a = 0x800A3D94u, track_b = 0x800A3FA8u, course_objs = 0x800A2D2Cu, course_segs = 0x800A2D30u;
constexpr u32 models = 0x800A2D38u, models_b = 0x800A2D40u, dark = frk::model_copies, dark_b = frk::model_copies + 4;
constexpr u32 DARK_SIZE = 44000;

u32 rider(u32 k) { return rd32(Free::gl<FreeRef>(frk::riders) + 4 * k); }
template <u32 off>
constexpr u32 f = Free::rf<FreeRef>(off);
}  // namespace

// The places of the two riders: by progress along the course, and on one
// segment by where one lies from the other against the course's direction.
// 0x8005F288 free_update_ranking
static void free_update_ranking_(void) {
  frame_down(104);
  const u32 sp = gr(SP), seg = sp + 16, place = sp + 24, prog = sp + 32;
  const s32 course = rds16(rd32(Free::gl<FreeRef>(frk::race_settings)) + 20);
  for (u32 k = 0; k < 2; k++) {
    wr32(place + 4 * k, k + 1);
    wr32(seg + 4 * k, (u32)(s32)rds16(rider(k) + f<148>));
    wr32(prog + 4 * k, gcall(Free::fn<FreeRef>(gauge_level), course, rd32(seg + 4 * k)));
  }
  for (u32 i = 0; i < 2; i++) {
    const u32 j = 1 - i;
    const s32 pi = rds32(place + 4 * i), pj = rds32(place + 4 * j);
    bool swap = false;
    if (rds32(prog + 4 * i) < rds32(prog + 4 * j)) {
      swap = pi < pj;
    } else if (rd32(seg + 4 * i) == rd32(seg + 4 * j)) {
      const s32 s = rds32(seg + 4 * i);
      const u32 tab = rd32(Free::gl<FreeRef>(segments)), S = tab + 56u * (u32)s;
      s32 F = s;
      for (u32 n = 12; n <= 16; n += 2) F = rds16(S + n) > F ? rds16(S + n) : F;
      const u32 ri = rider(i), rj = rider(j), SF = tab + 56u * (u32)F;
      const s32 A = (s32)gcall(ratan2, subw(rds32(rj + f<132>), rds32(ri + f<132>)), subw(rds32(rj + f<140>), rds32(ri + f<140>)));
      const s32 B = (s32)gcall(ratan2, subw(rds32(SF), rds32(S)), subw(rds32(SF + 8), rds32(S + 8)));
      const s32 D = ang12(subw(A, B));
      swap = D >= -1024 && D <= 1024 ? pi < pj : pj < pi;
    }
    if (swap) wr32(place + 4 * i, (u32)pj), wr32(place + 4 * j, (u32)pi);
  }
  wr16(rider(0) + f<18716>, (u16)rd32(place));
  wr16(rider(1) + f<18716>, (u16)rd32(place + 4));
  frame_up(104);
}

static void free_rider_fx_(void) { eng_free_rider_fx<Free>(); }
static void free_lap_times_(void) { eng_free_lap_times<Free>(); }
static void free_update_camera_(void) { eng_update_camera<Free>(); }
static void free_draw_objects_(void) { eng_draw_objects<Free>(); }
static void free_draw_player_view_(void) { eng_draw_player_view<Free>(); }
static void free_load_race_data_(void) { eng_loadRaceData<Free>(); }

// a0 OT header, a1 rider, a2 and a3 the frame's mode values: the rider's
// marker, split, announcement, icon, banner, jump values, angle, arrow, race
// HUD and value display.
// 0x8005EEB0 free_rider_fx2
static void free_rider_fx2_(void) {
  const u32 ot = gr(A0), r = gr(A1), m1 = gr(A2), m2 = gr(A3);
  frame_down(88);
  const u32 d = m1 != m2 ? 0xFFFFFFFFu : 0u;
  const s32 view = rds16(rd32(r + f<1752>));
  if (view == 1 || rds32(rd32(Free::gl<FreeRef>(frk::race_settings)) + 24) == 6)
    wr16(r + f<1978>, (u16)gcall_here(Free::fn<FreeRef>(marker_slide), ot, (s32)rds16(r + f<1984>),
                                      (s32)rds16(r + f<1978>), 0, 0));
  else
    wr16(r + f<1978>, 200);
  gcall_here(Free::fn<FreeRef>(frk::drawPrimsE078), ot, 2, r + f<2020>, d, rd32(r + f<2024>));
  gcall_here(Free::fn<FreeRef>(draw_gauge), ot, rd32(r + f<2000>), r + f<1996>, d, (s32)rds16(r + f<18716>));
  gcall(Free::fn<FreeRef>(frk::animIcon), ot, r + f<2052>, d, (s32)rds16(r + f<3286>));
  gcall(Free::fn<FreeRef>(frk::sort_banner), ot, r + f<2004>, d);
  const s32 n = rds16(r + f<2186>);
  const u32 slot = rd32(r + f<2128>) + 52u * (u32)(n >= 2 ? n : 1) - 52;
  if (rd32(Free::gl<FreeRef>(value_flag)) != 0) gcall_here(Free::fn<FreeRef>(jump_values), ot, slot, r + f<2068>, d, 100);
  if (m2 != 3) {
    const s32 ang = rds32(r + f<1872>);
    if (ang != 0)
      gcall_here(Free::fn<FreeRef>(angle_item), ot, r + f<2060>, d, mulw(ang < 0 ? negw(ang) : ang, 180), rd32(r + f<2064>));
    if (m2 != 4) {
      u32 flag = 0;
      if (m1 != 5 && view != 3 && view != 5 && rds16(r + f<60>) >= 5) {
        flag = 1;
        if (rds32(r + f<18680>) >= rds32(r + f<1796>)) {
          flag = rd32(r + f<2076>) != 0;
          if (m1 == m2 && flag) wr32(r + f<2076>, rd32(r + f<2076>) - 1);
        }
      }
      wr32(r + f<2080>, gcall_here(Free::fn<FreeRef>(draw_arrow), ot, r + f<2072>, d, r, rd32(r + f<2084>),
                                   rd32(r + f<2080>), 0u - flag, 3));
    }
    gcall_here(Free::fn<FreeRef>(drawRaceHud), ot, r + f<3600>, (s32)rds16(r + f<3254>), rd32(r + f<2128>),
               (s32)rds16(r + f<2186>), 0, 0, 0, rd16(r + f<1900>));
    gcall_here(Free::fn<FreeRef>(draw_value), ot, slot, r + f<2008>, rd32(r + f<2012>), d, 0);
  }
  frame_up(88);
}

// The track's object and segment buffers, and the two darkened copies of
// the riders' model data. v0 = -1 when every block was obtained, else 0.
// 0x80063A9C free_alloc_track
static void free_alloc_track_(void) {
  const u32 a = gcall(heap_alloc, 16u * rd32(rd32(Free::gl<FreeRef>(course_objs)) + 8));
  wr32(Free::gl<FreeRef>(track_a), a);
  gr(V0) = 0;
  if (!a) return;
  const u32 b = gcall(heap_alloc, 80u * rd16(rd32(Free::gl<FreeRef>(course_segs)) + 4));
  wr32(Free::gl<FreeRef>(track_b), b);
  if (!b) return;
  const u32 c = gcall(heap_alloc, DARK_SIZE);
  wr32(Free::gl<FreeRef>(dark), c);
  const u32 e = gcall(heap_alloc, DARK_SIZE);
  wr32(Free::gl<FreeRef>(dark_b), e);
  // A copy into a block that was not obtained would overwrite low memory.
  if (c) copy_words(c, rd32(Free::gl<FreeRef>(models)), (int)(DARK_SIZE / 4));
  if (e) copy_words(e, rd32(Free::gl<FreeRef>(models_b)), (int)(DARK_SIZE / 4));
  gr(V0) = c && e ? 0xFFFFFFFFu : 0u;
}

static void free_alloc_race_(void) { eng_alloc_race<Free>(); }
static void free_init_race_(void) { eng_init_race<Free>(); }
static void free_setup_race_(void) { eng_initRace<Free>(); }

const GameEntry game_free_a[] = {
    GAME_ENTRY(free_rider_fx),
    GAME_ENTRY(free_lap_times),
    GAME_ENTRY(free_alloc_track),
    GAME_ENTRY(free_draw_objects),
    GAME_ENTRY(free_rider_fx2),
    GAME_ENTRY(free_update_ranking),
    GAME_ENTRY(free_update_camera),
    GAME_ENTRY(free_draw_player_view),
    GAME_ENTRY(free_alloc_race),
    GAME_ENTRY(free_init_race),
    GAME_ENTRY(free_load_race_data),
    GAME_ENTRY(free_setup_race),
    GAME_TABLE_END,
};
