// HP's table game_hp_b: HP's judged scoring of a jump and its score boxes,
// and the HUD, freeing, palette, voice, object, rider and sorting routines
// that HP runs as the engine's, SBC2's or FREE's with its own map.
#define GAME_FILE hp_b
#include <initializer_list>

#include "readable/kit.h"
#include "readable/rows/hp_b.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/flow.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/ground.h"
#include "readable/race/walls.h"
#include "readable/race/move.h"
#include "readable/race/tricks.h"
#include "readable/race/hud.h"
#include "readable/race/hud_kit.h"
#include "readable/race/sky.h"
#include "readable/race/particles.h"
#include "readable/race/alloc.h"
#include "readable/race/pixels.h"
#include "readable/race/physics.h"
#include "readable/race/record.h"
#include "readable/race/sorters.h"
#include "readable/race/free_items.h"
#include "readable/race/opponents.h"
#include "readable/race/near.h"
#include "readable/race/zones.h"

using namespace race;

namespace {
// HP's own routines and data of the judging and the score boxes.
constexpr u32 score_clear = 0x8006A594u, score_tally = 0x8006A030u, score_rate = 0x8006A290u;
constexpr u32 digit_sprt = 0x800874A4u, GetClut = 0x80028BDCu;
constexpr u32 judged = 0x8009AC4Cu, judged_b = 0x8009AC5Cu, judge_word = 0x8009AC48u, run_word = 0x8009BFECu;
constexpr u32 angle_factors = 0x80092514u, points_factors = 0x80092564u;

// JudgedScore: the class sums, the rating, then the class flags.
namespace jg {
constexpr u32 STRAIGHT = 0, TURN = 2, TURN_B = 4, DISTANCE = 6, RATING = 8;
constexpr u32 IS_STRAIGHT = 10, IS_TURNING = 11, SAME_STRAIGHT = 12, SAME_A = 13, SAME_B = 14, SAME_AB = 15;
}  // namespace jg
// What HP's marking keeps in a JumpScore where the engine keeps other
// things: the agreement points at +2, the direction points at +7, the
// straight bonus at +8, the landing angle and the distance input at +44
// and +40, the sense flag at +48.
namespace hj {
constexpr u32 PERCENT = 0, TAKE_OFF = 1, AGREE = 2, DIRECTION = 7, STRAIGHT = 8, TURN_A = 10, TURN_B = 12;
constexpr u32 BOTH = 14, DIST_IN = 40, ANGLE = 44, SENSE = 48;
}  // namespace hj
// The rider's fields of the marking, by the engine's offsets: the straight
// bonus switch and the agreement sense.
constexpr u32 STRAIGHT_ON = 3148, AGREE_SENSE = 3152;

// |a| folded about a half turn: 0 to 1024 for a landing 0 to 2048 off.
s32 fold_angle(s32 a) {
  const s32 m = a < 0 ? negw(a) : a;
  return m < 1025 ? m : subw(2048, m);
}
s32 add_bytes(u32 j, std::initializer_list<u32> offs) {
  s32 t = 0;
  for (u32 o : offs) t += rd8(j + o);
  return t;
}
}  // namespace

// a0 0 for a new run (the judgements cleared too), else a restart.
// 0x80065070 hp_run_reset
static void hp_run_reset_(void) {
  const u32 full = gr(A0) == 0;
  frame_down(24);
  wr16(run_word, 0);
  if (full) {
    wr16(judge_word, 0);
    gcall(score_clear, judged);
    gcall(score_clear, judged_b);
  }
  frame_up(24);
}

// a0 JudgedScore: every field 0.
// 0x8006A594 hp_score_clear
static void hp_score_clear_(void) {
  const u32 s = gr(A0);
  for (u32 o = jg::STRAIGHT; o <= jg::RATING; o += 2) wr16(s + o, 0);
  for (u32 o = jg::IS_STRAIGHT; o <= jg::SAME_AB; o++) wr8(s + o, 0);
}

static void hp_checksum_(void) { eng_checksum<Hp>(); }

// a0 the marked jump, a1 the JudgedScore, a2 the run's previous jump: the
// jump's class and its points, a flag when it is of the previous one's
// class, and a fifth off when it repeats the previous one's tricks.
// 0x8006A030 hp_score_tally
static void hp_score_tally_(void) {
  const u32 j = gr(A0), s = gr(A1), p = gr(A2);
  frame_down(40);
  gcall(score_clear, s);
  const s32 e = rds16(j + hj::TURN_A), g = rds16(j + hj::TURN_B);
  const s32 l = rds16(p + hj::TURN_A), o = rds16(p + hj::TURN_B);
  if (e != 0 || g != 0) {
    wr8(s + jg::IS_TURNING, 1);
    const s32 bytes = add_bytes(j, {hj::DIRECTION, hj::TAKE_OFF, hj::AGREE, js::TRICK1, js::TRICK2, js::HOLD_SC});
    wr16(s + jg::TURN, (u16)(e + bytes));
    wr16(s + jg::TURN_B, (u16)(g + rds16(j + hj::BOTH)));
    if (e != 0 && g == 0) {
      if (l != 0 && o == 0) wr8(s + jg::SAME_A, 1);
    } else if (e == 0) {
      if (l == 0 && o != 0) wr8(s + jg::SAME_B, 1);
    } else if (l != 0 && o != 0) {
      wr8(s + jg::SAME_AB, 1);
    }
  } else {
    wr8(s + jg::IS_STRAIGHT, 1);
    wr16(s + jg::STRAIGHT, (u16)add_bytes(j, {js::TRICK1, js::TRICK2, js::HOLD_SC, hj::TAKE_OFF, hj::STRAIGHT}));
    if (l == 0 && o == 0) wr8(s + jg::SAME_STRAIGHT, 1);
  }
  if (rds16(j + js::COMBO1) >= 0 && rd32(j + js::COMBO1) == rd32(p + js::COMBO1))
    for (u32 f : {jg::STRAIGHT, jg::TURN, jg::TURN_B}) wr16(s + f, (u16)(rds16(s + f) * 80 / 100));
  frame_up(40);
}

// a0 the marked jump, a1 its JudgedScore, a2 -1 (a jump marked down: 0):
// the distance points and the rating 0 to 100, from the landing angle and
// the jump's trick and turn points.
// 0x8006A290 hp_score_rate
static void hp_score_rate_(void) {
  const u32 j = gr(A0), s = gr(A1);
  const s32 mode = (s32)gr(A2);
  if (mode == -1) wr16(s + jg::DISTANCE, (u16)(rd16(j + js::DIST) + rd8(j + hj::PERCENT)));
  s32 angle = 10;
  if (mode != 0) {
    const s32 f = fold_angle(rds32(j + hj::ANGLE));
    for (u32 i = 0; i < 5; i++)
      if (rds32(angle_factors + 16 * i) >= f) {
        angle = rds32(angle_factors + 16 * i + 4);
        break;
      }
  }
  const s32 sum = add_bytes(j, {js::TRICK1, js::TRICK2, js::HOLD_SC}) + rds16(j + hj::TURN_A) +
                  rds16(j + hj::TURN_B) + rds16(j + hj::BOTH);
  s32 points = 6;
  for (u32 i = 0; i < 4; i++)
    if (rds16(points_factors + 8 * i) >= sum) {
      points = rds16(points_factors + 8 * i + 2);
      break;
    }
  s32 rating = mulw(points, angle) / 10;
  rating = rating < 0 ? 0 : rating > 100 ? 100 : rating;
  wr16(s + jg::RATING, (u16)rating);
}

// Turn score A of a count of turns: the first turn scores nothing.
static s32 turn_a_score(s32 d) {
  const s32 n = d < 0 ? negw(d) : d;
  return n <= 4 ? mulw(n, 100) : n <= 7 ? addw(mulw(n, 50), 200) : addw(mulw(n, 30), 340);
}

// a0 rider, a1 the jump record of the landed jump: marks it with HP's
// points, judges and rates it against the run's previous jump (into the
// JudgedScore at 0x8009AC4C), marks it down when the rider fell; v0 its
// total.
// 0x80069320 hp_score_jump
static void hp_score_jump_(void) {
  const u32 r = gr(A0), j = gr(A1);
  frame_down(32);
  const s32 f = fold_angle(rds32(j + hj::ANGLE));
  wr8(j + js::LANDING, (u8)rd16(Hp::gl(g::landing_scores) + (u32)((f >> 6) & ~1)));
  // A trick that no combination has is marked as such (index 13).
  jump_tricks_and_hold<Hp>(r, j, true);
  wr16(j + js::DIST, (u16)(rd32(j + hj::DIST_IN) >> 8));
  // A statistic of 0 divides as the console does (the class is then 0); a
  // negative percentage reads before the table as the game does.
  const s32 v = gdiv(mulw(rds32(j + js::SPEED), 100), rds32(r + Hp::rf(rr::SPEED_LIMIT)));
  const s32 c = v <= 49 ? v / 10 : v <= 98 ? 5 + (v - 50) / 5 : 15;
  wr8(j + hj::PERCENT, (u8)rd16(Hp::gl(g::speed_scores) + 2 * (u32)c));
  const s32 a = rds32(r + Hp::rf(rr::JUMP_SPINS));
  wr16(j + js::SPINS, (u16)a);
  const s32 d = a > 0 ? a - 1 : a < 0 ? a + 1 : 0;
  wr16(j + hj::TURN_A, (u16)turn_a_score(d));
  const bool sense = rds16(j + hj::SENSE) != 0, agreeing = rd32(r + Hp::rf(AGREE_SENSE)) != 0;
  wr8(j + hj::AGREE, agreeing == sense ? 30 : 0);
  wr8(j + hj::DIRECTION, (sense ? d > 0 : d < 0) ? 30 : 0);
  const s32 b = rds32(r + Hp::rf(rr::JUMP_FLIPS));
  wr16(j + js::FLIPS, (u16)b);
  wr16(j + hj::TURN_B, (u16)mulw(b < 0 ? negw(b) : b, 400));
  if (rd32(r + Hp::rf(rr::JUMP_SPINS)) != 0 && rd32(r + Hp::rf(rr::JUMP_FLIPS)) != 0)
    wr16(j + hj::BOTH, rds16(j + js::WOUND) ? 100 : 50);
  if (rd8(j + hj::TAKE_OFF) == 0 && rds16(j + hj::TURN_A) == 0 && rds16(r + Hp::rf(STRAIGHT_ON)) != 0)
    wr8(j + hj::STRAIGHT, 40);
  const s32 count = rds16(r + Hp::rf(rr::SLOTS_USED));
  const u32 prev = rd32(r + Hp::rf(rr::JUMP_SLOTS)) + 52u * (u32)(count - 1);
  gcall(score_tally, j, judged, prev);
  const bool fell = rd32(r + Hp::rf(rr::CRASH_KIND)) != 0;
  gcall(score_rate, j, judged, fell ? 0u : 0xFFFFFFFFu);
  if (fell) gcall(Hp::fn(fn::crash_penalty), j);
  const u32 total = gcall(Hp::fn(fn::checksum), j);
  frame_up(32);
  gr(V0) = total;
}

static void hp_sort_start_banner_(void) { eng_sort_start_banner<Hp>(); }
static void hp_sort_banner_(void) { eng_sort_start_banner<HpOwnBanner>(); }
static void hp_hud2_init_(void) { eng_hud2_init<Hp>(); }
static void hp_drawSeconds_(void) { eng_drawSeconds<Hp>(); }
static void hp_drawRaceHud_(void) { eng_drawRaceHud<Hp>(); }

// ---- Score boxes ------------------------------------------------------------------
// The sprites take positions in the callers' frame, whose (160, 120) is the
// packets' origin.

// One 20-byte sprite of the HUD's texture page at the head of entry e;
// returns the next free packet.
static u32 sprt_add(u32 e, u32 p, u32 u, u32 v, s32 x, s32 y, s32 w, s32 h) {
  wr8(p + 3, 4);
  wr8(p + 7, 0x64);
  wr8(p + 4, 128);
  wr8(p + 5, 128);
  wr8(p + 6, 128);
  wr16(p + 14, (u16)gcall(GetClut, 768, 466));
  wr8(p + 12, (u8)u);
  wr8(p + 13, (u8)v);
  wr16(p + 8, (u16)x);
  wr16(p + 10, (u16)y);
  wr16(p + 16, (u16)w);
  wr16(p + 18, (u16)h);
  ot_link_plain(e, p);
  return p + 20;
}

// a0 entry, a1 packet, a2 digit (10: the point), a3 x, sp+16 y, sp+20 large
// (low half): v0 the next free packet.
// 0x800874A4 hp_digit_sprt
static void hp_digit_sprt_(void) {
  const u32 e = gr(A0), p = gr(A1);
  const s32 d = (s16)gr(A2), x = (s32)gr(A3), y = (s32)stack_arg(4);
  const bool large = (u16)stack_arg(5) != 0;
  frame_down(80);
  const u32 next = large ? sprt_add(e, p, (u32)(16 * d), 24, x - 160, y - 120, 16, 24)
                         : sprt_add(e, p, (u32)(168 + 8 * d), 12, x - 160, y - 120, 8, 12);
  frame_up(80);
  gr(V0) = next;
}

// A value in tenths as digits, point and tenth in four places `step` apart
// (the hundreds' place left empty below 100 either way): the digits go
// through the game's digit routine from the caller's frame; returns the next
// free packet. Nothing is clamped: 1000 and more give a first digit of 10
// or more, negative values negative digits.
static u32 tenths_add(u32 e, u32 p, s32 value, s32 x, s32 y, u32 large, s32 step) {
  const s32 v = (s16)value;
  const u32 sy = (u32)(s32)(s16)y;
  wr32(gr(SP) + 20, large);
  auto digit = [&](s32 d, s32 at) { p = gcall_here(digit_sprt, e, p, d, (s32)(s16)at, sy, large); };
  if (v <= -100 || v >= 100) digit(v / 100, x);
  digit(v / 10 - v / 100 * 10, x + step);
  digit(10, x + 2 * step);
  digit(v - v / 10 * 10, x + 3 * step);
  return p;
}

// Labels of the five score boxes: texture u, v and width (12 high).
constexpr u16 BOX_U[5] = {88, 128, 192, 0, 64}, BOX_V[5] = {48, 0, 0, 12, 12}, BOX_W[5] = {136, 64, 56, 64, 104};

// a0 entry, a1 packet, a2 box 0 to 4, a3 value in tenths, sp+16 x, sp+20 y:
// the box's label, the value in small digits and the unit after it; v0 the
// next free packet.
// 0x80086E50 hp_draw_score_box
static void hp_draw_score_box_(void) {
  const u32 e = gr(A0), p = gr(A1);
  const s32 box = (s16)gr(A2), value = (s32)gr(A3), x = (s32)stack_arg(4), y = (s32)stack_arg(5);
  frame_down(128);
  // A box the game never asks for gets an empty label (no picture read
  // outside the five), its value and unit still drawn.
  const bool known = box >= 0 && box < 5;
  u32 next = sprt_add(e, p, known ? BOX_U[box] : 0, known ? BOX_V[box] : 0, x - 160, y - 120, known ? BOX_W[box] : 0, 12);
  next = tenths_add(e, next, value, x + 136, y, 0, 8);
  next = sprt_add(e, next, 176, 40, x + 8, y - 116, 24, 8);
  frame_up(128);
  gr(V0) = next;
}

// a0 entry, a1 packet, a2 value in tenths, a3 x, sp+16 y: the total's label,
// the value in large digits a line higher and the unit; v0 the next free
// packet.
// 0x800871B8 hp_draw_score_total
static void hp_draw_score_total_(void) {
  const u32 e = gr(A0), p = gr(A1);
  const s32 value = (s32)gr(A2), x = (s32)gr(A3), y = (s32)stack_arg(4);
  frame_down(64);
  u32 next = sprt_add(e, p, 208, 24, x - 160, y - 120, 40, 12);
  next = tenths_add(e, next, value, x + 64, y - 12, 1, 16);
  next = sprt_add(e, next, 176, 24, x - 16, y - 124, 32, 16);
  frame_up(64);
  gr(V0) = next;
}
static void hp_free_bufs_a(void) { eng_free_hud_bufs<Hp>(); }
static void hp_dome_free(void) { eng_free_dome<Hp>(); }
static void hp_rpoints_free(void) { eng_free_rpoints<Hp>(); }
static void hp_particles_free_(void) { eng_free_ptr<Hp>(); }
static void hp_say_(void) { eng_free_say<Hp>(); }
static void hp_clut_restore_(void) { eng_clut_restore<Hp>(); }
static void hp_clut_restore2_(void) { eng_clut_restore<HpClutSwap>(); }
static void hp_anim_group_(void) { eng_anim_group<Hp>(); }
static void hp_anim_group_undo_(void) { eng_anim_group_undo<Hp>(); }
static void hp_riderMatrices_(void) { eng_riderMatrices<Hp>(); }
static void hp_readTrickCombos_(void) { eng_readTrickCombos<Hp>(); }
static void hp_groundContact_(void) { eng_groundContact<Hp>(); }
static void hp_collide_(void) { eng_collide<Hp>(); }
static void hp_rider_step_rail_(void) { eng_rider_step_rail<Hp>(); }
static void hp_record_init_(void) { eng_record_init<Hp>(); }
static void hp_rider_update_(void) { eng_rider_update<Hp>(); }
static void hp_sort_ft3_nl_(void) { eng_sort_ft3_nl<Hp>(); }
static void hp_sort_gt3_(void) { eng_sort_gt3<Hp>(); }
static void hp_rider_move_(void) { eng_rider_move<Hp>(); }
static void hp_zone_edges_(void) { eng_zone_edges<Hp>(); }
static void hp_sort_g3_(void) { eng_sort_g3<Hp>(); }

const GameEntry game_hp_b[] = {
    GAME_ENTRY(hp_run_reset),
    GAME_ENTRY(hp_score_clear),
    GAME_ENTRY(hp_checksum),
    GAME_ENTRY(hp_score_tally),
    GAME_ENTRY(hp_score_rate),
    GAME_ENTRY(hp_score_jump),
    GAME_ENTRY(hp_sort_start_banner),
    GAME_ENTRY(hp_sort_banner),
    GAME_ENTRY(hp_hud2_init),
    GAME_ENTRY(hp_drawSeconds),
    GAME_ENTRY(hp_drawRaceHud),
    GAME_ENTRY(hp_digit_sprt),
    GAME_ENTRY(hp_draw_score_box),
    GAME_ENTRY(hp_draw_score_total),
    GAME_ENTRY(hp_free_bufs_a),
    GAME_ENTRY(hp_dome_free),
    GAME_ENTRY(hp_rpoints_free),
    GAME_ENTRY(hp_particles_free),
    GAME_ENTRY(hp_say),
    GAME_ENTRY(hp_clut_restore),
    GAME_ENTRY(hp_clut_restore2),
    GAME_ENTRY(hp_anim_group),
    GAME_ENTRY(hp_anim_group_undo),
    GAME_ENTRY(hp_riderMatrices),
    GAME_ENTRY(hp_readTrickCombos),
    GAME_ENTRY(hp_groundContact),
    GAME_ENTRY(hp_collide),
    GAME_ENTRY(hp_rider_step_rail),
    GAME_ENTRY(hp_sort_ft3_nl),
    GAME_ENTRY(hp_sort_gt3),
    GAME_ENTRY(hp_record_init),
    GAME_ENTRY(hp_rider_update),
    GAME_ENTRY(hp_rider_move),
    GAME_ENTRY(hp_zone_edges),
    GAME_ENTRY(hp_sort_g3),
    GAME_TABLE_END,
};
