// Player control of the race engine: one frame of a pad-driven rider, from
// the pad word to the jump states, steering, spins and flips, tricks,
// rails, landings and crashes, the animation it asks for and the recording
// of the pad.
//
// The routine is one template for every overlay that has a copy of it; the
// places where the later copies differ are the traits below.
// The phases are split over control_air.h (take-off, animation choice) and
// control_land.h (landing, rails, request, end of frame).
#pragma once
#include "readable/race/engine.h"
#include "readable/race/zones.h"

namespace race {

namespace pc {
// Rider fields of the control (SBC1 offsets) beside those of rr and zf.
constexpr u32 JUMP = 26, IMPULSE = 28, TILT_X = 32, TILT_Z = 36;
constexpr u32 PAD = 40, POS = 44, STAGE = 62, CLEAR64 = 64, PREV_PAD = 128, PREV_POS = 132, PREV_STAGE = 150;
constexpr u32 HIST2 = 216, RAIL_VALID = 328, ANGLE_X = 472, HEADING = 474, ANGLE_Z = 476;
constexpr u32 TURN = 1824, CARVE = 1828;
constexpr u32 CRASH_SUB = 1844, CRASH = 1848, CRASH_PREV = 1852, WOBBLE = 1856, WOBBLE2 = 1858;
constexpr u32 FLIP_IN = 1860, SPIN_IN = 1864, FLIPS = 1868, SPINS = 1872, CHARGE = 1876, HOLD = 1880;
constexpr u32 FLIP_LEVEL = 1884, SPIN_LEVEL = 1886, STANCE_TIMER = 1888, COUNTDOWN = 1890, SCORE_SUM = 1900;
constexpr u32 GROUND_COUNT = 1906, SPIN_FLAG_A = 1918, SPIN_FLAG_B = 1930, FLIP_FLAG_A = 1942, FLIP_FLAG_B = 1954;
constexpr u32 SPIN_ROT = 1956, FLIP_ROT = 1960, LAND_MARK = 1968, LAND_ANGLE = 1972;
constexpr u32 TAKEOFF_A = 1974, TAKEOFF_B = 1976, SWITCHED = 1984, TRICK_MARK = 1986, TAKEOFF_C = 1988;
constexpr u32 AIR_MARK = 2056, SLOT_MARK2 = 2060, CRASH_TIMER = 2068;
constexpr u32 LEAN = 3124, AIR_TIME = 3126, LONG_AIR = 3128;
constexpr u32 TRICK0 = 3130, LINK0 = 3132, TRICK1 = 3134, LINK1 = 3136, PART0 = 3138, PART1 = 3140;
constexpr u32 SLOT = 3142, TRICK_PHASE = 3144, TRICK_HELD = 3146, STANCE = 3148, STANCE_REF = 3152;
constexpr u32 ROTATE = 3156, FLIP_ANGLE = 3240, AIR_HEADING = 3244, ZONE_STATE = 3246, ZONE_PREV = 3248;
constexpr u32 FRAMES_REC = 3252, FRAMES = 3256, CRASHES = 3278, PADS = 3608;
constexpr u32 WALL_MARK = 18608, GROUND_MARK = 18616, VEL_X = 18656, VEL_Y = 18660, VEL_Z = 18664;
constexpr u32 SPEED = 18672, CRASH_SPEED = 18676, NO_XROT = 18684, RAIL = 18686, RAIL_PREV = 18688;
constexpr u32 RAIL_HEADING = 18690, RAIL_ANGLE = 18692, RAIL_SIDE = 18694, RAIL_FLAG = 18696;
constexpr u32 EMITTER = 18700, COUNT_CRASHES = 18704, RAIL_TRICK = 18706;
// Animation block fields (from the block at +484).
constexpr u32 B_GROUP22 = 524 - 484, B_GROUP64 = 692 - 484;
constexpr u32 B_PLAYING = 1244 - 484, B_ANIM = 1248 - 484, B_POS = 1252 - 484, B_MODE = 1256 - 484;
// Statistics block fields (from +1756).
constexpr u32 S_FAST = 36, S_SLOW = 40, S_STEER = 44, S_CARVE = 52, S_LAND_TOL = 60, S_SWITCH = 64,
              S_LAND_SOUND = 76;
// Parameter record fields.
constexpr u32 P_RATE = 4, P_LAND = 8, P_LEAN = 12;
// Pad-map slots.
constexpr u32 K_UP = 0, K_DOWN = 1, K_NEG = 2, K_POS = 3, K_JUMP = 5, K_CARVE = 6, K_CLEAR_A = 10, K_RAIL_B = 11,
              K_RAIL_A = 13, K_CLEAR_B = 15;
}  // namespace pc

// ---- Traits: the player control -----------------------------------------------------
RACE_TRAIT(u32, ctl_frame, 368)  // guest frame bytes of the control
RACE_TRAIT(bool, ctl_ground_countdown, true)  // the ground countdown ends a pending zone jump
RACE_TRAIT(bool, ctl_nudge_arg, false)  // the launch nudges take a second argument 0
RACE_TRAIT(s32, ctl_say_shift, 0)  // added to every fixed announcer cue
// Tilts halved around the matrix build, the rail's balance as the tilt on a
// rail, no z tilt in the air.
RACE_TRAIT(bool, ctl_half_tilts, false)
// The long-air landing test takes the speed as the frame's steps left it, not
// as it was at the entry.
RACE_TRAIT(bool, ctl_landing_speed_now, false)
// The z tilt is kept at the entry for the air (by default only by the copies
// that do not halve tilts).
RACE_TRAIT(bool, ctl_entry_tilt_z, !ctl_half_tilts<O>())
// In the air the tilt outputs +32 and +36 take the tilts kept at the entry, not
// this frame's slope (by default only by the copies that do not halve tilts).
RACE_TRAIT(bool, ctl_air_entry_outputs, !ctl_half_tilts<O>())
// One more is a hook, ctl_zone_landing in control_land.h.
struct CtlVoice {
  s32 say, play;  // say < 0: nothing said
};
inline constexpr CtlVoice engine_ctl_fall_voices[5] = {{42, -1}, {-1, -1}, {-1, -1}, {44, -1}, {44, -1}};
// The voices of a crash that begins, by sub-kind 0..4: a list of any record
// with say and play (a map need not see this file).
RACE_TRAIT(auto, ctl_fall_voices, engine_ctl_fall_voices)
template <class O>
constexpr CtlVoice ctl_fall_voice(u32 sub) {
  return CtlVoice{ctl_fall_voices<O>()[sub].say, ctl_fall_voices<O>()[sub].play};
}

// ---- Working values of one call ----------------------------------------------------

struct CtlCtx {
  u32 r, blk, st, jump;
  u32 a1, a2;
  u32 pad, prev;
  s32 speed;
  s32 cur;     // the current animation, without the switched stance's 42
  s32 combo;   // the combination result of this frame
  bool crashed;
  s32 turn, carve, slot;
  s32 anim, mode, target;
  s32 turn_amt, hdiff;
  s32 tilt_x, tilt_z;    // saved at the entry
  s32 slope_x, slope_z;  // this frame's slope tilts
  bool no_nudge;
  s32 rider_no;
  u32 sound, bank;
  s32 vel_z;  // velocity z as read by the travel heading
  s32 score;  // the landed jump's score
};

template <class O>
static inline u32 ctl_mask(u32 slot) {
  return rd16(O::gl(g::action_buttons) + 2 * slot);
}
template <class O>
static inline bool ctl_held(const CtlCtx &c, u32 slot) {
  return (c.pad & ctl_mask<O>(slot)) != 0;
}
template <class O>
static inline bool ctl_newly(const CtlCtx &c, u32 slot) {
  return (c.pad & ~c.prev & ctl_mask<O>(slot)) != 0;
}
template <class O>
static inline bool ctl_released(const CtlCtx &c, u32 slot) {
  return (c.prev & ~c.pad & ctl_mask<O>(slot)) != 0;
}
// The announcer, heard for the player with a sound parameter only.
template <class O>
static inline bool ctl_player_heard(const CtlCtx &c) {
  return c.rider_no == 0 && c.sound != 0;
}
template <class O>
static inline void ctl_say(const CtlCtx &c, s32 cue) {
  gcall(O::fn(fn::say), cue + ctl_say_shift<O>(), c.bank);
}
template <class O>
static inline s32 ctl_rand_mod(s32 n) {
  return grem((s32)gcall(mainx::rand), n);
}
#define CTL_RF(off) (c.r + O::rf(pc::off))
// Stores 0 in the s16 rider fields F..., in order.
template <class O, u32... F>
static inline void ctl_clear16(u32 r) {
  (wr16(r + O::rf(F), 0), ...);
}

// ---- File helpers ------------------------------------------------------------------

// Every crash begins here: kind and sub-kind are fixed by the first; the
// crash sound is queued each time.
template <class O>
static inline void crash_start(u32 r, s32 kind, s32 sub) {
  if (rds32(r + O::rf(pc::CRASH)) == 0) {
    wr32(r + O::rf(pc::CRASH), (u32)kind);
    wr32(r + O::rf(pc::CRASH_SUB), (u32)sub);
    wr32(r + O::rf(pc::CRASH_SPEED), rd32(r + O::rf(pc::SPEED)));
    if (rds16(r + O::rf(pc::COUNT_CRASHES)) != 0 && rds16(rd32(r + O::rf(rr::VIEW))) != 3)
      wr16(r + O::rf(pc::CRASHES), (u16)(rd16(r + O::rf(pc::CRASHES)) + 1));
  }
  const u32 s = rd8(r + O::rf(zf::SOUND));
  if (s != 0) gcall(mainx::cmdq_add, 7, s);
}

// Wind-up of one input while the jump is charged: a slot held over two
// frames winds it by step above the slow speed; a slot let go clears an
// input of the step's sign.
template <class O>
static inline void spin_hold(CtlCtx &c, u32 input, u32 slot, s32 step) {
  const u32 m = ctl_mask<O>(slot);
  if ((c.pad & m) && (c.prev & m)) {
    if (rds32(c.st + pc::S_SLOW) < c.speed) wr32(input, (u32)addw(rds32(input), step));
  } else {
    const s32 v = rds32(input);
    if (step > 0 ? v > 0 : v < 0) wr32(input, 0);
  }
}

// The turn cap: 136 when slow, the steering word when fast, between the two
// linearly in steps of 64 speed units.
template <class O>
static inline s32 turn_limit(const CtlCtx &c) {
  const s32 lo = rds32(c.st + pc::S_SLOW), hi = rds32(c.st + pc::S_FAST), cap = rds32(c.st + pc::S_STEER);
  if (c.speed < lo) return 136;
  if (c.speed >= hi) return cap;
  const s32 d = subw(hi, lo) >> 6;
  if (d == 0) return cap;
  const s32 room = 136 - cap > 0 ? 136 - cap : 0;
  return addw(cap, gdiv(mulw(subw(hi, c.speed) >> 6, room), d));
}

// The signed root of v / 25 (the guest's integer root).
static inline s32 ctl_signed_root(s32 q) {
  if (q >= 0) return (s32)gcall(mainx::SquareRoot0, q);
  return negw((s32)gcall(mainx::SquareRoot0, negw(q)));
}

// ---- Phases 1 to 10 ----------------------------------------------------------------

template <class O>
static inline void ctl_enter(CtlCtx &c) {
  c.pad = rd32(CTL_RF(PAD));
  c.prev = rd32(CTL_RF(PREV_PAD));
  c.speed = rds32(CTL_RF(SPEED));
  c.crashed = false;
  c.turn = rds32(CTL_RF(TURN));
  c.carve = rds32(CTL_RF(CARVE));
  c.slot = rds16(CTL_RF(SLOT));
  c.anim = 36;
  c.mode = 1;
  c.target = 0;
  c.turn_amt = 0;
  c.hdiff = 0;
  c.tilt_x = rds16(CTL_RF(ANGLE_X));
  // The copies that halve the tilts keep no z tilt for the air.
  if constexpr (ctl_entry_tilt_z<O>()) c.tilt_z = rds16(CTL_RF(ANGLE_Z));
  c.slope_x = c.slope_z = 0;
  c.no_nudge = rds16(c.r + O::rf(zf::SURFACE)) == 30;
  c.rider_no = rds8(c.r + O::rf(rr::RIDER_NO));
  c.sound = rd8(c.r + O::rf(zf::SOUND));
  c.bank = rd8(rd32(c.r + O::rf(zf::VOICE_REC)) + 3);
  c.vel_z = 0;
  // Phase 1: the ground countdown and the frame marks.
  if constexpr (ctl_ground_countdown<O>()) {
    if (rds16(CTL_RF(STAGE)) == 0) {
      const s32 n = rds16(CTL_RF(GROUND_COUNT));
      if (n != 0) {
        wr16(CTL_RF(GROUND_COUNT), (u16)(n - 1));
        if (n - 1 == 0) {
          wr32(c.r + O::rf(zf::ZONE_JUMP), 0);
          wr16(CTL_RF(NO_XROT), 0);
        }
      }
    }
  }
  wr32(CTL_RF(CLEAR64), 0);
  wr16(CTL_RF(GROUND_MARK), 0);
  wr16(CTL_RF(ZONE_PREV), rd16(CTL_RF(ZONE_STATE)));
  wr16(CTL_RF(RAIL_PREV), rd16(CTL_RF(RAIL)));
  wr32(CTL_RF(CRASH_PREV), rd32(CTL_RF(CRASH)));
  wr16(CTL_RF(ANGLE_X), 0);
  wr16(CTL_RF(ANGLE_Z), 0);
  gcall(O::fn(fn::set_rotation), CTL_RF(ANGLE_X));
  // Phase 2: the combination step and the stance mark.
  s32 a = rds32(c.blk + pc::B_ANIM);
  if (a >= 44) a -= 42;
  c.cur = a;
  c.combo = (s32)gcall(O::fn(fn::readTrickCombos), c.r, rds16(CTL_RF(TRICK0) + 4 * (u32)c.slot));
  wr16(CTL_RF(SWITCHED), rds16(CTL_RF(STANCE)) != rds32(CTL_RF(STANCE_REF)) ? 0xFFFF : 0);
}

// Phase 3: the ground rotate counter.
template <class O>
static inline void ctl_rotate_counter(CtlCtx &c) {
  const u32 j = rd16(CTL_RF(JUMP));
  if (ctl_held<O>(c, pc::K_CARVE) || j == 1 || j == 2) {
    wr32(CTL_RF(ROTATE), 0);
  } else if (rds16(CTL_RF(STAGE)) == 0) {
    const s32 v = rds32(CTL_RF(ROTATE));
    if (ctl_held<O>(c, pc::K_UP)) wr32(CTL_RF(ROTATE), (u32)(v < 1 ? 1 : v + 1));
    else if (ctl_held<O>(c, pc::K_DOWN)) wr32(CTL_RF(ROTATE), (u32)(v >= 0 ? -1 : v - 1));
    else wr32(CTL_RF(ROTATE), 0);
  }
}

template <class O>
static inline void ctl_nudges(CtlCtx &c) {
  if (c.no_nudge || c.speed > 36808) return;
  for (int i = 0; i < 2; i++) {
    if constexpr (ctl_nudge_arg<O>()) gcall(O::fn(fn::rider_nudge2), c.r, 0);
    else gcall(O::fn(fn::rider_nudge2), c.r);
  }
}

// Phase 4: the jump state before the physics.
template <class O>
static inline void ctl_jump_before(CtlCtx &c) {
  s32 s = rds16(CTL_RF(JUMP));
  if (s == 2 && rds32(CTL_RF(CHARGE)) != 0 && !ctl_held<O>(c, pc::K_JUMP)) {
    wr16(CTL_RF(JUMP), 3);
    wr16(CTL_RF(IMPULSE), 0);
    s = rds16(CTL_RF(JUMP));
  }
  if (s == 4) {
    ctl_nudges<O>(c);
    gcall(O::fn(fn::jump_start), c.r, 1);
    wr16(CTL_RF(STAGE), 1);
    wr16(CTL_RF(JUMP), 0);
    if (c.rider_no < 1) gcall(mainx::cmdq_add, 3, c.sound);
  } else if (s == 3) {
    if (rds16(CTL_RF(PREV_STAGE)) != 0) return;
    ctl_nudges<O>(c);
    if (rds16(CTL_RF(IMPULSE)) == 0) {
      gcall(O::fn(fn::jump_start), c.r, 0);
      wr16(CTL_RF(IMPULSE), 0xFFFF);
      if (c.rider_no < 1) gcall(mainx::cmdq_add, 3, c.sound);
    }
    wr16(CTL_RF(STAGE), 2);
    if (rds32(CTL_RF(SPIN_IN)) != 0 || rds32(CTL_RF(FLIP_IN)) != 0) {
      const s32 x = (s32)gcall(mainx::rand);
      if (c.rider_no == 0 && c.sound != 0)
        gcall(O::fn(fn::say), rds16(O::gl(g::jump_voices) + 2u * (u32)grem(x, 3)), c.bank);
    }
  } else if (s == 2) {
    const s32 t = rds32(CTL_RF(CHARGE));
    if (t != 0) wr32(CTL_RF(CHARGE), (u32)addw(t, 1));
    else wr16(CTL_RF(JUMP), 0);
  }
}

// Phases 5 to 7: gravity, speed limit, rail balance, stepping.
template <class O>
static inline void ctl_physics(CtlCtx &c) {
  gcall(O::fn(fn::apply_gravity), c.r);
  const s32 flag = rds32(c.st + pc::S_SWITCH) != 0 && rds16(CTL_RF(SWITCHED)) != 0 ? -1 : 0;
  const u32 sp = gr(SP);
  wr32(sp + 16, c.a1);
  wr32(sp + 20, c.a2);
  gcall(O::fn(fn::limit_speed), c.r, rds16(CTL_RF(STAGE)), flag, ctl_mask<O>(pc::K_JUMP) & (c.pad ^ c.prev));
  if (rds16(CTL_RF(STAGE)) == 0 && rds16(CTL_RF(RAIL)) == 3) {
    const s32 ang = gdiv(mulw(rds16(CTL_RF(RAIL_ANGLE)), 4096), 360);
    if (ang > 853 || ang < -853) {
      gcall(O::fn(fn::rider_nudge), c.r, 0);
      wr16(CTL_RF(RAIL), 0);
      crash_start<O>(c.r, 3, 0);
    }
  }
  gcall(O::fn(fn::rider_step_rail), c.r);
  gcall(O::fn(fn::riderAxes), c.r, 0);
}

// Phase 8: the wind-up of spins and flips while the jump is charged.
template <class O>
static inline void ctl_wind_up(CtlCtx &c) {
  if (rds16(CTL_RF(JUMP)) != 2 || !ctl_held<O>(c, pc::K_JUMP)) return;
  spin_hold<O>(c, CTL_RF(SPIN_IN), pc::K_POS, 1);
  spin_hold<O>(c, CTL_RF(SPIN_IN), pc::K_NEG, -1);
  spin_hold<O>(c, CTL_RF(FLIP_IN), pc::K_UP, 1);
  spin_hold<O>(c, CTL_RF(FLIP_IN), pc::K_DOWN, -1);
}

// One side of a held turn on counter k with its rate and cap.
template <class O>
static inline void ctl_turn_counters(CtlCtx &c, bool carving) {
  s32 &idle = carving ? c.turn : c.carve;
  s32 &k = carving ? c.carve : c.turn;
  const s32 lean = rds16(CTL_RF(LEAN));
  if (idle != 0 && ((idle < 0 && ctl_held<O>(c, pc::K_NEG)) || (idle > 0 && ctl_held<O>(c, pc::K_POS))))
    c.target = 6;
  idle = 0;
  const u32 rate_at = carving ? O::gl(g::carve_rate) : O::gl(g::turn_rate);
  if (lean >= 0 && ctl_held<O>(c, pc::K_POS) && !(c.prev & ctl_mask<O>(pc::K_NEG))) {
    if (k > 0) {
      if (carving) {
        const s32 t = mulw(k, rds32(rate_at));
        c.turn_amt = t < 136 ? t : 136;
      } else {
        const s32 cap = turn_limit<O>(c);
        const s32 t = mulw(k, rds32(rate_at));
        c.turn_amt = cap < t ? cap : t;
      }
    }
    k = addw(k, 1);
  } else if (k > 0) {
    k = 0;
  }
  if (lean <= 0 && ctl_held<O>(c, pc::K_NEG) && !(c.prev & ctl_mask<O>(pc::K_POS))) {
    if (k < 0) {
      if (carving) {
        const s32 t = mulw(k, rds32(rate_at));
        c.turn_amt = t > -136 ? t : -136;
      } else {
        const s32 cap = negw(turn_limit<O>(c));
        const s32 t = mulw(k, rds32(rate_at));
        c.turn_amt = cap > t ? cap : t;
      }
    }
    k = subw(k, 1);
  } else if (k < 0) {
    k = 0;
  }
}

template <class O>
static inline void ctl_steer(CtlCtx &c) {
  const bool carving = ctl_held<O>(c, pc::K_CARVE);
  const u32 pair = c.st + (carving ? pc::S_CARVE : pc::S_STEER);
  gcall(O::fn(fn::steer_velocity), c.r, rd32(pair), rd32(pair + 4));
}

// Phase 9: turning.
template <class O>
static inline void ctl_turning(CtlCtx &c) {
  const bool turn_branch = rds32(CTL_RF(CRASH)) == 0 && (rds16(CTL_RF(LONG_AIR)) != 0 || c.cur != 2) &&
                           rds16(CTL_RF(JUMP)) != 2 && rds16(CTL_RF(RAIL_TRICK)) == 0;
  if (!turn_branch) {
    c.turn = c.carve = 0;
    if (rds16(CTL_RF(STAGE)) == 0) {
      const bool carving = ctl_held<O>(c, pc::K_CARVE);
      const u32 pair = c.st + (carving ? pc::S_CARVE : pc::S_STEER);
      const u32 v = gcall(O::fn(fn::steer_velocity), c.r, rd32(pair), rd32(pair + 4));
      if ((rds16(CTL_RF(STANCE)) == 0) != (v == 0)) wr16(CTL_RF(STANCE_TIMER), 15);
      else wr16(CTL_RF(STANCE_TIMER), (u16)(rd16(CTL_RF(STANCE_TIMER)) - 1));
    }
    return;
  }
  ctl_turn_counters<O>(c, ctl_held<O>(c, pc::K_CARVE));
  const bool air = rds16(CTL_RF(STAGE)) != 0;
  if (air) {
    const s32 v = rds32(CTL_RF(SPIN_IN));
    if (v != 0) {
      const s32 w = mulw(v, 35);
      const s32 q = w / 25;
      const s32 m = q >= -100 && q <= 100 ? w / 250 : ctl_signed_root(q);
      const s32 factor = rds16(CTL_RF(FLIP_ANGLE)) != 0 ? 12 : 28;
      const s32 rate = rds32(rd32(c.r + O::rf(rr::PARAMS)) + pc::P_RATE);
      c.turn_amt = addw(c.turn_amt, mulw(factor, gdiv(mulw(m, rate), 4096)));
      if (v < 1 && c.turn_amt > 0) c.turn_amt = -1;
      else if (v >= 1 && c.turn_amt < 0) c.turn_amt = 1;
      const s32 rot = addw(rds32(CTL_RF(SPIN_ROT)), c.turn_amt);
      wr32(CTL_RF(SPIN_ROT), (u32)rot);
      wr32(CTL_RF(SPINS), (u32)(addw(rds32(CTL_RF(SPIN_ROT)), 512) >> 11));
    }
  } else {
    const s32 h = rds32(CTL_RF(TILT_Z));
    const s32 s = rds16(CTL_RF(STANCE)) != 0 ? h : negw(h);
    s32 t = c.turn_amt;
    if ((s < 0 && t < 0) || (s >= 0 && h != 0 && t > 0)) {
      const s32 ah = h < 0 ? negw(h) : h;
      t = addw(t, mulw(t, (u32)ah < 512u ? ah : 512) >> 9);
    }
    if (rds32(CTL_RF(ROTATE)) < 0) t >>= 2;
    c.turn_amt = t;
  }
  if (rds16(CTL_RF(RAIL)) == 0) wr16(CTL_RF(HEADING), (u16)(rd16(CTL_RF(HEADING)) + (u32)c.turn_amt));
  if (air) {
    const s32 f = rds32(CTL_RF(FLIP_IN));
    if (f != 0) {
      const s32 q = ctl_signed_root(mulw(f, 33) / 25);
      const bool sw = rds16(CTL_RF(STANCE)) != 0;
      const s32 rate = rds32(rd32(c.r + O::rf(rr::PARAMS)) + pc::P_RATE);
      const s32 gv = gdiv(mulw(mulw(sw ? negw(q) : q, 12), rate), 4096);
      c.hdiff = gv;
      const s32 rot = addw(rds32(CTL_RF(FLIP_ROT)), sw ? negw(gv) : gv);
      wr32(CTL_RF(FLIP_ROT), (u32)rot);
      const s32 v = rds32(CTL_RF(FLIP_ROT));
      wr32(CTL_RF(FLIPS), (u32)(v >= 0 ? addw(v, 1024) >> 12 : negw(subw(1024, v) >> 12)));
    }
    wr16(CTL_RF(FLIP_ANGLE), (u16)(rd16(CTL_RF(FLIP_ANGLE)) + (u32)c.hdiff));
  }
  wr16(CTL_RF(FLIP_ANGLE), (u16)ang12(rds16(CTL_RF(FLIP_ANGLE))));
  if (!air && rds16(CTL_RF(RAIL)) == 0) ctl_steer<O>(c);
}

// Phase 10: lean and the travel heading.
template <class O>
static inline void ctl_lean_heading(CtlCtx &c) {
  s32 d = rds16(CTL_RF(LEAN));
  if (ctl_held<O>(c, pc::K_NEG) && d < 1) d -= 1;
  else if (ctl_held<O>(c, pc::K_POS)) d += 1;
  else if (d != 0) d += d > 0 ? -1 : 1;
  const s32 lim = rds16(rd32(c.r + O::rf(rr::PARAMS)) + pc::P_LEAN);
  if (d > lim) d = lim;
  if (d < -lim) d = -lim;
  wr16(CTL_RF(LEAN), (u16)d);
  s32 x = rds32(CTL_RF(VEL_X)), z = rds32(CTL_RF(VEL_Z));
  c.vel_z = z;
  if (rds16(CTL_RF(STANCE)) == 0) {
    x = negw(x);
    z = negw(z);
  }
  const s32 h = (s32)gcall(mainx::ratan2, x, z);
  c.turn_amt = h;
  c.hdiff = ang12(subw(h, rds16(CTL_RF(HEADING))));
}

}  // namespace race
