// BP's table game_bp_a: its race set-up and release, player view, objects,
// cameras and helpers, as instances of the race engine for BP's map, and
// its own head-up effects (trick gauge, speed glow, small print).
#define GAME_FILE bp_a
#include "readable/kit.h"
#include "readable/rows/bp_a.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/traits_sbc2.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/cameras.h"
#include "readable/race/physics.h"
#include "readable/race/flow.h"
#include "readable/race/walls.h"
#include "readable/race/zones.h"
#include "readable/race/edges.h"
#include "readable/race/bump.h"

using namespace race;

namespace {
// The glow's five words: level, size step, colour step, chain, sound timer.
constexpr u32 glow_words = 0x8009FAE4u;
constexpr u32 glow_level = glow_words, glow_size = glow_words + 4, glow_colour = glow_words + 8;
constexpr u32 glow_chain = glow_words + 12, glow_timer = glow_words + 16;
// The glow's pulse, the speed bonus's threshold (the switch the zone edges
// turn the speed glow on and off with is bpk::glow_switch).
constexpr u32 glow_pulse = 0x8009D9FCu, bonus_threshold = 0x80098158u;
// Where the gauge loads its picture, and its two pictures (the images the
// race load blanks).
constexpr u32 gauge_rect = 0x8009669Cu, gauge_off = bpk::gauge_images, gauge_on = bpk::gauge_images + 64;
// BP's routines: the gauge's figure (no readable version) and the glow.
constexpr u32 gauge_figure = 0x800854E4u, glow_routine = 0x80085BFCu;
// The main program's.
constexpr u32 GetTPage = 0x80028B0Cu, GetClut = 0x80028BDCu, LoadImage = 0x80029B7Cu, sfx_play = 0x80015BFCu;

// The head-up entry of the frame's ordering table (its fourth).
u32 hud_entry(u32 header) { return rd32(header + 4) + 12; }
s32 abs_w(s32 v) { return v < 0 ? negw(v) : v; }
}  // namespace

static void bp_nop(void) { eng_nop<Bp>(); }
static void bp_return_zero(void) { eng_pads_hook<Bp>(); }
static void bp_free_ptr(void) { eng_free_ptr<Bp>(); }
static void bp_free_dome(void) { eng_free_dome<Bp>(); }
static void bp_free_snow(void) { eng_free_rpoints<Bp>(); }
static void bp_free_track_bufs(void) { eng_free_track_bufs<Bp>(); }
static void bp_free_bufs_a(void) { eng_free_hud_bufs<Bp>(); }
static void bp_allocTrackBuffers_(void) { eng_allocTrackBuffers<Bp>(); }
static void bp_sort_start_banner(void) { eng_sort_start_banner<Bp>(); }
static void bp_clut_restore_(void) { eng_clut_restore<Bp>(); }
static void bp_rotate_vector_l_(void) { eng_rotate_vector_l<Bp>(); }
static void bp_anim_group_(void) { eng_anim_group<Bp>(); }
static void bp_anim_group_undo_(void) { eng_anim_group_undo<Bp>(); }
static void bp_rider_nudge_(void) { eng_rider_nudge<Bp>(); }
static void bp_riderRotMatrices_(void) { eng_riderRotMatrices<Bp>(); }
static void bp_draw_player_view_(void) { eng_draw_player_view<Bp>(); }
static void bp_draw_objects_(void) { eng_draw_objects<Bp>(); }
static void bp_camera_follow_(void) { eng_sbc2_camera_follow<Bp>(); }
static void bp_col_reset(void) { eng_col_reset<Bp>(); }
static void bp_initRace_(void) { eng_initRace<Bp>(); }
static void bp_alloc_race_(void) { eng_alloc_race<Bp>(); }
// bp_initRacers is the engine's entrant set-up under BpRacersMap, which
// waits for the addresses of BP's four set-up tables; it stays unregistered.
static void bp_load_race_data_(void) { eng_loadRaceData<Bp>(); }
static void bp_zone_edges_(void) { eng_zone_edges<Bp>(); }
static void bp_rider_fx_(void) { eng_rider_fx<Bp>(); }
static void bp_rider_fx2_(void) { eng_rider_fx2<Bp>(); }
// 0x800854B4 bp_glow_reset
static void bp_glow_reset(void) {
  for (u32 i = 0; i < 5; i++) wr32(glow_words + 4 * i, 0);
}
static void bp_collide_(void) { eng_collide<Bp>(); }
static void bp_racerBumpResponse_(void) { eng_racerBumpResponse<Bp>(); }

// The trick gauge: the two trick counters as a percentage when its figure
// is switched on, and its picture (lit or dark) loaded either way.
// 0x8006B1EC bp_draw_gauge
static void bp_draw_gauge_(void) {
  const u32 header = gr(A0), value = (u32)(s32)(s16)gr(A1), shown = stack_arg(4);
  const s32 a = (s32)gr(A2), b = (s32)gr(A3);
  frame_down(48);
  const u32 sp = gr(SP);
  wr32(sp + 32, rd32(gauge_rect));
  wr32(sp + 36, rd32(gauge_rect + 4));
  u32 image = gauge_off;
  if (shown != 0) {
    u32 level = (u32)addw(abs_w(a), abs_w(b));
    if (level > 255) level = 255;
    const u32 percent = level * 100 / 255;
    wr32(mainx::packet_ptr, gcall_here(gauge_figure, hud_entry(header), rd32(mainx::packet_ptr), 8, 16, 8, 112,
                                       value, percent));
    image = gauge_on;
  }
  gcall(LoadImage, sp + 32, image);
  frame_up(48);
}

// Feeds the glow with the rider's impulse of this frame, a speed bonus
// (once per bonus zone, then only at top speed) and the boost and reset
// conditions; the glow sits at (250, 200) on the screen.
// 0x8006B320 bp_draw_speed_glow
static void bp_draw_speed_glow_(void) {
  const u32 header = gr(A0), r = gr(A1), freeze = (u32)(s32)(s16)gr(A2);
  frame_down(40);
  const s32 zone = rds16(r + Bp::rf(rr::SNAP_CUR + cr::STAGE)), bonus = rds16(r + Bp::rf(rr::SNAP_PREV + cr::STAGE));
  s32 impulse = (s16)rd32(r + Bp::rf(rr::JUMP_CUR + js::TOTAL));
  if (rds32(r + Bp::rf(rr::SNAP_CUR + cr::CODE)) == 0) wr32(bonus_threshold, 0);
  const s32 speed = rds32(r + Bp::rf(rr::SPEED));
  if (rds32(bpk::glow_switch) == -1 && zone == 0 && bonus != 0 && rds32(r + Bp::rf(rr::SNAP_RAIL + cr::VALID)) == -1 &&
      speed >= rds32(bonus_threshold)) {
    impulse = (s16)(impulse + 500);
    wr32(bonus_threshold, 58896);
  }
  wr32(r + Bp::rf(rr::JUMP_CUR + js::TOTAL), 0);
  const u32 boost = speed >= 58897 && rds16(r + Bp::rf(rr::MODE)) == 3 ? 0xFFFFFFFFu : 0;
  const u32 reset = rds32(r + Bp::rf(rr::CRASH_KIND_START)) == 0 && rds32(r + Bp::rf(rr::CRASH_KIND)) != 0 ? 0xFFFFFFFFu : 0;
  wr32(mainx::packet_ptr, gcall_here(glow_routine, hud_entry(header), rd32(mainx::packet_ptr), freeze,
                                     (u32)impulse, boost, reset, 250, 200));
  frame_up(40);
}

// The glow: its state moves on (unless frozen), then its quad is drawn,
// pulsing and growing with the size step, its lower edge in the colour of
// the colour step.
// 0x80085BFC bp_glow
static void bp_glow_(void) {
  const u32 entry = gr(A0), pk = gr(A1);
  const s32 freeze = (s16)gr(A2), impulse = (s16)gr(A3);
  const s32 boost = (s16)stack_arg(4), reset = (s16)stack_arg(5);
  const s32 cx = (u16)stack_arg(6), cy = (u16)stack_arg(7);
  frame_down(56);
  if (freeze == 0) {
    if (impulse >= 300) {
      const s32 level = rds32(glow_level);
      if (level == 0) {
        wr32(glow_chain, 0);
        wr32(glow_level, (u32)(impulse - 300));
      } else {
        s32 chain = addw(rds32(glow_chain), 1);
        if (chain > 14) chain = 14;
        wr32(glow_chain, (u32)chain);
        wr32(glow_level, (u32)addw(addw(impulse, level), mulw(chain, 50) - 250));
      }
    }
    if (boost != 0) wr32(glow_level, (u32)addw(rds32(glow_level), 5));
    if (reset != 0) {
      wr32(glow_chain, 0);
      wr32(glow_level, 0);
    }
    const s32 level = rds32(glow_level);
    if (level != 0) {
      wr32(glow_level, level <= 5 ? 0 : (u32)(level - 5));
      const s32 size = addw(rds32(glow_size), 1);
      wr32(glow_size, (u32)size);
      if (size == 100) {
        wr32(glow_size, 0);
        wr32(glow_colour, (u32)addw(rds32(glow_colour), 1));
      }
      if (rds32(glow_timer) > 5) {
        gcall(sfx_play, 19, 127);
        wr32(glow_timer, 0);
      }
      wr32(glow_timer, (u32)addw(rds32(glow_timer), 1));
    }
  }
  const s32 c = grem(addw(rds32(glow_pulse), 1), 768);
  wr32(glow_pulse, (u32)c);
  const s32 s = rds32(glow_size), k = grem(rds32(glow_colour), 6);
  const s32 pw = grem(c, 32) - 16, ph = grem(c, 24) - 12;
  const s32 W = mulw(abs_w(pw) + 48, gdiv(addw(mulw(192, s), 5120), 250));
  const s32 H = mulw(abs_w(ph) + 48, gdiv(addw(mulw(72, s), 1920), 250));
  const s32 w = gdiv(W, 48), h = gdiv(H, 48);
  const s32 x = cx - 160 - gdiv(W, 96), y = cy - 120 - gdiv(H, 96);
  wr8(pk + 3, 12);
  for (u32 i = 0; i < 2; i++)
    for (u32 j = 0; j < 3; j++) wr8(pk + 4 + 12 * i + j, 192);
  const u8 low[3] = {(u8)((k & 1) == 0 ? 192 : 0), (u8)(((k + 1) & 2) ? 192 : 0), (u8)(((k + 1) & 4) ? 192 : 0)};
  for (u32 i = 2; i < 4; i++)
    for (u32 j = 0; j < 3; j++) wr8(pk + 4 + 12 * i + j, low[j]);
  wr8(pk + 7, 0x3C);
  const s32 xs[4] = {x, x + w, x, x + w}, ys[4] = {y, y, y + h, y + h};
  const u8 us[4] = {128, 191, 128, 191}, vs[4] = {144, 144, 167, 167};
  for (u32 i = 0; i < 4; i++) {
    wr16(pk + 8 + 12 * i, (u16)xs[i]);
    wr16(pk + 10 + 12 * i, (u16)ys[i]);
    wr8(pk + 12 + 12 * i, us[i]);
    wr8(pk + 13 + 12 * i, vs[i]);
  }
  wr16(pk + 14, 30010);  // the CLUT at (928, 468)
  wr16(pk + 26, (u16)gcall(GetTPage, 0, 0, 320, 144));
  ot_link_plain(entry, pk);
  frame_up(56);
  gr(V0) = pk + 52;
}

// A text in the small 8 x 12 font, one sprite per character; a space
// takes its place but draws nothing.
// 0x80086F14 bp_print_small
static void bp_print_small_(void) {
  const u32 entry = gr(A0), text = gr(A2);
  u32 pk = gr(A1);
  const s32 x = (s16)gr(A3) - 160, y = (s16)stack_arg(4) - 120;
  frame_down(88);
  const s32 n = (s32)gcall(mainx::strlen, text);
  for (s32 i = 0; i < n; i++, pk += 20) {
    const s32 ch = rd8(text + (u32)i);
    if (ch == ' ') continue;
    wr8(pk + 3, 4);
    for (u32 j = 0; j < 3; j++) wr8(pk + 4 + j, 128);
    wr8(pk + 7, 0x64);
    wr16(pk + 8, (u16)(x + 8 * i));
    wr16(pk + 10, (u16)y);
    wr8(pk + 12, (u8)(grem(ch - 32, 16) * 8));
    wr8(pk + 13, (u8)(gdiv(ch - 32, 16) * 12));
    wr16(pk + 14, (u16)gcall(GetClut, 992, 460));
    wr16(pk + 16, 8);
    wr16(pk + 18, 12);
    ot_link_plain(entry, pk);
  }
  frame_up(88);
  gr(V0) = pk;
}

const GameEntry game_bp_a[] = {
    GAME_ENTRY(bp_nop),
    GAME_ENTRY(bp_return_zero),
    GAME_ENTRY(bp_free_ptr),
    GAME_ENTRY(bp_free_dome),
    GAME_ENTRY(bp_free_snow),
    GAME_ENTRY(bp_free_track_bufs),
    GAME_ENTRY(bp_free_bufs_a),
    GAME_ENTRY(bp_allocTrackBuffers),
    GAME_ENTRY(bp_sort_start_banner),
    GAME_ENTRY(bp_clut_restore),
    GAME_ENTRY(bp_rotate_vector_l),
    GAME_ENTRY(bp_anim_group),
    GAME_ENTRY(bp_anim_group_undo),
    GAME_ENTRY(bp_rider_nudge),
    GAME_ENTRY(bp_riderRotMatrices),
    GAME_ENTRY(bp_draw_player_view),
    GAME_ENTRY(bp_draw_objects),
    GAME_ENTRY(bp_camera_follow),
    GAME_ENTRY(bp_col_reset),
    GAME_ENTRY(bp_initRace),
    GAME_ENTRY(bp_alloc_race),
    GAME_ENTRY(bp_glow_reset),
    GAME_ENTRY(bp_rider_fx),
    GAME_ENTRY(bp_rider_fx2),
    GAME_ENTRY(bp_draw_gauge),
    GAME_ENTRY(bp_draw_speed_glow),
    GAME_ENTRY(bp_glow),
    GAME_ENTRY(bp_print_small),
    GAME_ENTRY(bp_collide),
    GAME_ENTRY(bp_zone_edges),
    GAME_ENTRY(bp_racerBumpResponse),
    GAME_ENTRY(bp_load_race_data),
    GAME_TABLE_END,
};
