// Player control, ended: the ground frame (jump press, stance, landing,
// crashes of a bad landing, the recording of a zone jump), rails and crash
// voices around the animation choice, the request, what follows it and the
// end of the frame; then the routine itself.
#pragma once
#include "readable/race/control_air.h"

namespace race {

// Called after a zone jump's result is decided, with the call's context and
// the outcome (-1 crashed, 0 nothing scored, 1 scored): the score voices of
// later copies (the context keeps the velocity z the heading read).
RACE_HOOK(ctl_zone_landing)

template <class O>
static inline void ctl_switch_stance(CtlCtx &c) {
  // The value is also an offset: ctl_after_choice adds it to animations 2 to 43, so 6 becomes 48
  // in the other stance.
  wr16(CTL_RF(STANCE), rds16(CTL_RF(STANCE)) == 0 ? 42 : 0);
}

// A bad landing slows the rider to 35 %.
template <class O>
static inline void ctl_slow_down(CtlCtx &c) {
  // Only the rider's fields are scaled, 1000 becoming 350; c.speed keeps its earlier value for the
  // rest of the frame.
  const u32 fields[] = {CTL_RF(VEL_X), CTL_RF(VEL_Y), CTL_RF(VEL_Z), CTL_RF(SPEED)};
  for (u32 a : fields) wr32(a, (u32)(mulw(rds32(a), 35) / 100));
}

// The first cause in a frame fixes kind and sub-kind. Later causes still set the timer and heading
// at their own call sites.
template <class O>
static inline void ctl_crash_once(CtlCtx &c, s32 kind, s32 sub) {
  if (c.crashed) return;
  crash_start<O>(c.r, kind, sub);
  c.crashed = true;
}

// The landing: crashes of a trick still playing, of a long jump landed
// across the travel direction, of a wobble or a flip angle; the score and a
// pending zone jump's slot; the jump cleared.
template <class O>
static inline void ctl_landing(CtlCtx &c) {
  // Animations 23 to 35 landed in any mode but 3 count as a trick not yet played out.
  if (rds32(c.blk + pc::B_MODE) != 3 && c.cur >= 23 && c.cur <= 35) {
    wr16(CTL_RF(HEADING), (u16)c.turn_amt);
    wr32(CTL_RF(CRASH_TIMER), 60);
    ctl_crash_once<O>(c, 3, 0);
  }
  // A long jump needs more than 30 counted air frames and a speed above S_SLOW; slower landings
  // skip the direction check.
  bool long_air = rds16(CTL_RF(AIR_TIME)) > 30;
  if (long_air) {
    const s32 slow = rds32(c.st + pc::S_SLOW);
    long_air = slow < (ctl_landing_speed_now<O>() ? rds32(CTL_RF(SPEED)) : c.speed);
  }
  if (long_air) {
    s32 a = c.hdiff < 0 ? negw(c.hdiff) : c.hdiff;
    // Folds the difference so that landing straight backwards is as good as forwards: 1500 becomes
    // 548 and 2048 becomes 0, leaving 1024, square across, as the worst case.
    if (a > 1024) a = 2048 - a;
    a = addw(a, rds16(rd32(c.r + O::rf(rr::PARAMS)) + pc::P_LAND));
    if (a >= rds32(c.st + pc::S_LAND_TOL)) {
      wr32(CTL_RF(CRASH_TIMER), 60);
      ctl_crash_once<O>(c, 3, 0);
      wr16(CTL_RF(HEADING), (u16)c.turn_amt);
      ctl_slow_down<O>(c);
    }
    // The flag reads inverted: 0 marks the long jump, which ctl_ground_anim tests to hold the
    // landing pose.
    wr16(CTL_RF(LONG_AIR), 0);
  } else {
    wr16(CTL_RF(LONG_AIR), 0xFFFF);
  }
  const s32 wob = rds16(CTL_RF(WOBBLE));
  const u32 fa = rd16(CTL_RF(FLIP_ANGLE));
  // The angle is read unsigned, so the range is everything beyond 1024 either way: -1100 reads as
  // 64436 and crashes, -1024 reads as 64512 and passes.
  if (wob != 0 || (fa >= 1025 && fa <= 64511)) {
    wr32(CTL_RF(CRASH_TIMER), 60);
    // The wobble's sign picks the same sub-kinds as in ctl_wobble_anim, 1 for negative and 2 for
    // positive.
    if (wob < 0) ctl_crash_once<O>(c, 1, 1);
    else if (wob > 0) ctl_crash_once<O>(c, 1, 2);
    else ctl_crash_once<O>(c, 3, 0);
    wr16(CTL_RF(HEADING), (u16)c.turn_amt);
    ctl_slow_down<O>(c);
  }
  const u32 t = c.jump;
  // Scored after the crash checks and before the zone part, which copies the record with its
  // total.
  c.score = (s32)gcall(O::fn(fn::jump_score), c.r, t);
  wr32(t + js::TOTAL, (u32)c.score);
  const u32 zj = c.r + O::rf(zf::ZONE_JUMP);
  if (rds32(zj) != 0) {
    s32 outcome;
    if (rds32(CTL_RF(CRASH)) != 0) {
      outcome = -1;
    } else if (rd8(t + js::TRICK1) == 0 && rds16(t + js::SPIN_PTS) == 0 && rds16(t + js::FLIP_PTS) == 0) {
      outcome = 0;
    } else {
      outcome = 1;
    }
    wr32(c.r + O::rf(zf::ZONE_RESULT), (u32)outcome);
    // An unscored zone jump is emptied and closed before the copy below, so the slot receives a
    // total of 0.
    if (outcome == 0) {
      wr32(t + js::TOTAL, 0);
      wr16(t + js::OPEN, 0);
    }
    ctl_zone_landing<O>(c, outcome);
    wr32(CTL_RF(LAND_MARK), 90);
    wr16(CTL_RF(LAND_ANGLE), (u16)-1024);
    const s32 used = rds16(c.r + O::rf(zf::SLOTS_USED));
    // When the slots are full or absent the jump is not stored, yet it is still cleared as
    // pending. A slot is 13 words, 52 bytes, so with two used the record goes to offset 104; the
    // count may rise only after the copy.
    if (used < rds16(c.r + O::rf(zf::SLOT_COUNT)) && rd32(c.r + O::rf(rr::JUMP_SLOTS)) != 0) {
      if (c.rider_no >= 0) {
        copy_words(rd32(c.r + O::rf(rr::JUMP_SLOTS)) + 52u * (u32)used, t, 13);
        wr16(CTL_RF(SCORE_SUM), (u16)(rd16(CTL_RF(SCORE_SUM)) + rd32(t + js::TOTAL)));
      }
      wr16(c.r + O::rf(zf::SLOTS_USED), (u16)(rd16(c.r + O::rf(zf::SLOTS_USED)) + 1));
      wr32(c.r + O::rf(zf::SLOT_MARK), 0);
      wr32(CTL_RF(SLOT_MARK2), 0);
    }
    wr32(zj, 0);
  }
  wr16(CTL_RF(TRICK_MARK), 0);
  wr32(CTL_RF(CHARGE), 0);
  wr32(CTL_RF(SPIN_IN), 0);
  wr32(CTL_RF(FLIP_IN), 0);
  wr16(CTL_RF(FLIP_ANGLE), 0);
  wr32(CTL_RF(SPIN_ROT), 0);
  wr32(CTL_RF(FLIP_ROT), 0);
  wr16(CTL_RF(JUMP), 0);
  // -1 bars spin_anim until the next take-off winds a level again.
  wr16(CTL_RF(SPIN_LEVEL), 0xFFFF);
  wr16(CTL_RF(FLIP_LEVEL), 0xFFFF);
  ctl_clear16<O, pc::SPIN_FLAG_A, pc::SPIN_FLAG_B, pc::FLIP_FLAG_A, pc::FLIP_FLAG_B, pc::NO_XROT>(c.r);
  if (rds16(CTL_RF(PREV_STAGE)) == 2) wr32(rd32(c.r + O::rf(rr::VIEW)) + 400, 30);
  const u32 v = gcall(O::fn(fn::riderStats), c.r + O::rf(rr::STATS), rds16(c.r + O::rf(zf::STATS_ZONE)));
  wr16(c.r + O::rf(zf::STATS_RESULT), (u16)v);
  if (c.rider_no < 1 && c.sound != 0) {
    const s32 air = rds16(CTL_RF(AIR_TIME));
    // Louder or stronger with air time: 20 frames give 4 * 20 + 48 = 128, 51 give 252, and from 52
    // on it stays at 255. AIR_TIME must still hold the jump's count here.
    gcall(mainx::cmdq_add, rd32(c.st + pc::S_LAND_SOUND), air < 52 ? 4 * air + 48 : 255);
  }
}

// Phase 12: the ground frame.
template <class O>
static inline void ctl_ground_frame(CtlCtx &c) {
  // State 1 starts the jump's wind-up animation. On a landing frame ctl_landing resets JUMP
  // afterwards, so a press in that same frame is dropped.
  if (rds16(CTL_RF(RAIL_TRICK)) == 0 && ctl_newly<O>(c, pc::K_JUMP)) wr16(CTL_RF(JUMP), 1);
  const bool first = rds16(CTL_RF(PREV_STAGE)) != 0;
  // Beyond a quarter turn the rider faces backwards to the travel. At touchdown the stance
  // switches at once and turn_amt moves by half a turn; this precedes ctl_landing, which may store
  // turn_amt as the heading. On later frames a countdown runs instead.
  if (c.hdiff < -1024 || c.hdiff > 1024) {
    if (first && rds32(CTL_RF(CRASH_SUB)) != 4) {
      ctl_switch_stance<O>(c);
      c.turn_amt = subw(c.turn_amt, 2048);
      wr16(CTL_RF(SWITCHED), (u16)~rd16(CTL_RF(SWITCHED)));
    } else if (!first) {
      wr16(CTL_RF(STANCE_TIMER), (u16)(rd16(CTL_RF(STANCE_TIMER)) - 1));
    }
  } else {
    wr16(CTL_RF(STANCE_TIMER), 15);
  }
  // Fifteen frames in a row facing backwards bring the timer from 15 to 0 and switch the stance,
  // provided the rider is faster than half of S_SLOW. Any frame back within the quarter turn
  // restarts the count.
  if (rds16(CTL_RF(STANCE_TIMER)) < 1 && rds32(c.st + pc::S_SLOW) / 2 < c.speed && rds32(c.blk + pc::B_MODE) != 3) {
    ctl_switch_stance<O>(c);
    wr32(c.blk + pc::B_MODE, 1);
  }
  if (first) ctl_landing<O>(c);
  if (rds32(CTL_RF(WALL_MARK)) != 0 && rds32(CTL_RF(RAIL_VALID)) == 0) wr16(CTL_RF(GROUND_MARK), 0xFFFF);
  c.slot = 0;
  wr32(CTL_RF(AIR_MARK), 0);
  // Cleared after ctl_landing, which still needs the air time; the next jump then begins with
  // empty trick slots.
  ctl_clear16<O, pc::AIR_TIME, pc::TRICK_PHASE, pc::TRICK0, pc::LINK0, pc::PART0, pc::TRICK1, pc::LINK1, pc::PART1>(
      c.r);
  // Taken last, since a bad landing may have rewritten the heading.
  wr16(CTL_RF(AIR_HEADING), rd16(CTL_RF(HEADING)));
}

// A rail entry press: the entry animation, the stance, the rail states.
template <class O>
static inline void ctl_rail_entry(CtlCtx &c, bool second) {
  wr32(c.blk + pc::B_ANIM, 1);
  s32 value;
  // On this side the animation is requested directly and stored in B_ANIM, because values 3 and 4
  // make ctl_after_choice take its animation from there.
  if (rds16(CTL_RF(RAIL_SIDE)) != 0) {
    const s32 a = second ? 64 : 22;
    c.anim = a;
    c.target = 0;
    wr16(CTL_RF(STANCE), second ? 0 : 42);
    c.mode = 3;
    gcall(O::fn(fn::anim_set), c.blk, a, 1, rd32(c.blk + (second ? pc::B_GROUP64 : pc::B_GROUP22)));
    wr32(c.blk + pc::B_ANIM, (u32)a);
    value = second ? 3 : 4;
  } else {
    c.anim = second ? 63 : 20;
    c.mode = 1;
    c.target = 8;
    wr16(CTL_RF(STANCE), second ? 42 : 0);
    // Values 1 and 2 are turned into animations again by ctl_after_choice: 2 with stance 42 gives
    // 21 + 42 = 63, the number chosen here.
    value = second ? 2 : 1;
  }
  wr16(CTL_RF(RAIL_TRICK), (u16)value);
  // 1 or 2 marks the entry as running; ctl_after_request raises it to 3 when the animation gets
  // far enough.
  wr16(CTL_RF(RAIL), second ? 2 : 1);
}

// Phase 14: crash voice, slope, rail entries and rail tricks, adjustments
// and the rail balance.
template <class O>
static inline void ctl_after_choice(CtlCtx &c) {
  // True only on the frame where CRASH leaves 0, so the voice plays once per crash.
  if (rds32(CTL_RF(CRASH_PREV)) == 0 && rds32(CTL_RF(CRASH)) != 0 && ctl_player_heard<O>(c)) {
    const u32 sub = rd32(CTL_RF(CRASH_SUB));
    if (sub <= 4) {
      const CtlVoice v = ctl_fall_voice<O>(sub);
      if (v.say >= 0) gcall(O::fn(fn::say), v.say, c.bank);
      gcall(O::fn(fn::play_voice), v.play);
    }
  }
  // Animations 0 and 1 become 2. The unsigned compare lets -1 through, which the charged jump and
  // a finished held trick rely on.
  if ((u32)c.anim < 2) c.anim = 2;
  const u32 sl = gcall(O::fn(fn::slope_average), c.r);
  // Two signed halves in one word: 0xFFF00010 gives x = -16 and z = 16.
  c.slope_x = (s32)sl >> 16;
  c.slope_z = (s16)sl;
  if (rds16(CTL_RF(STAGE)) == 0 && rds16(CTL_RF(RAIL)) == 3) {
    const bool a = ctl_newly<O>(c, pc::K_RAIL_A);
    if (a) ctl_rail_entry<O>(c, false);
    const bool b = ctl_newly<O>(c, pc::K_RAIL_B);
    if (b) ctl_rail_entry<O>(c, true);
    if (a || b) {
      s32 h = ang12(rds16(CTL_RF(RAIL_HEADING)));
      // With the stances ctl_rail_entry has just set, the first key turns the heading half round
      // from the rail's and the second keeps it, whichever side the rail is on.
      if ((rds16(CTL_RF(RAIL_SIDE)) == 0) == (rds16(CTL_RF(STANCE)) == 0)) h = ang12(h + 2048);
      wr16(CTL_RF(HEADING), (u16)h);
    }
  }
  // Read after the entries above, so an entry pressed this frame already gets its animation here.
  const s32 s = rds16(CTL_RF(RAIL_TRICK));
  if (s == 2) {
    c.anim = rds16(CTL_RF(RAIL)) != 0 && rds16(CTL_RF(STANCE)) == 0 ? 22 : 21;
    c.mode = 1;
  } else if (s == 1) {
    c.anim = rds16(CTL_RF(RAIL)) != 0 && rds16(CTL_RF(STANCE)) != 0 ? 64 : 20;
    c.mode = 1;
  } else if (s != 0) {
    c.anim = rds32(c.blk + pc::B_ANIM);
    c.mode = 3;
  }
  if (s != 0) {
    // A rail trick is shown level along x whatever the ground below it.
    c.slope_x = 0;
    gcall(O::fn(fn::camera_clear_trail), c.r);
  }
  if (c.anim == 36) {
    c.mode = 2;
    if (rds32(c.st + pc::S_FAST) < c.speed) c.anim = 37;
  }
  if (c.anim == 6) c.mode = 2;
  const s32 rail = rds16(CTL_RF(RAIL));
  if (!(c.anim >= 38 && c.anim <= 41) && (rail == 0 || rail > 2)) c.target = 0;
  // Applies to 2 up to 43, giving at most 85, so the rail balance numbers from 86 stay clear.
  // Animation 22 in mode 3 is already the final number of a rail entry and must not be shifted.
  if ((u32)(c.anim - 2) <= 41 && !(c.anim == 22 && c.mode == 3)) c.anim += rds16(CTL_RF(STANCE));
  // Balancing on the rail overrides the choice made so far. The side and the sign of the angle
  // give one of four animations: 86 or 87 on one side, 88 or 89 on the other.
  if (rds16(CTL_RF(JUMP)) == 0 && rds16(CTL_RF(STAGE)) == 0 && rds16(CTL_RF(RAIL)) == 3 && rds32(CTL_RF(CRASH)) == 0 &&
      rds16(CTL_RF(WOBBLE)) == 0) {
    const s32 neg = rds16(CTL_RF(RAIL_ANGLE)) < 0 ? 1 : 0;
    const bool side = rds16(CTL_RF(RAIL_SIDE)) != 0;
    wr16(CTL_RF(STANCE), (neg != 0) != !side ? 42 : 0);
    c.anim = (side ? 88 : 86) + neg;
    // The key against the lean, or a cleared RAIL_FLAG, moves the animation. It alternates between
    // modes 1 and 3: a finished mode 1 leads to 3, and a finished 3 back to 1. With no key it is
    // requested in mode 0.
    if (ctl_held<O>(c, neg ? pc::K_POS : pc::K_NEG) || rds16(CTL_RF(RAIL_FLAG)) == 0) {
      const s32 playing = rds32(c.blk + pc::B_PLAYING), mode = rds32(c.blk + pc::B_MODE);
      if ((mode == 3 && playing > 0) || (playing < 0 && mode == 1)) {
        c.mode = 3;
      } else {
        c.mode = 1;
        wr16(CTL_RF(RAIL_FLAG), 0xFFFF);
      }
      // A change of animation marks the old one finished and starts the new one in mode 1.
      if (c.anim != rds32(c.blk + pc::B_ANIM)) {
        wr32(c.blk + pc::B_PLAYING, 0xFFFFFFFFu);
        c.mode = 1;
      }
    } else {
      c.mode = 0;
    }
    c.target = 0;
  }
}

// Phase 15: the request and the tilts around the matrix build.
template <class O>
static inline void ctl_request(CtlCtx &c) {
  gcall(O::fn(fn::anim_set), c.blk, c.anim, c.mode, c.target);
  // Requests of -1 or in mode 0 leave the stored animation alone, so B_ANIM keeps naming the last
  // one really started.
  if (c.anim != -1 && c.mode != 0) wr32(c.blk + pc::B_ANIM, (u32)c.anim);
  const bool air = rds16(CTL_RF(STAGE)) != 0;
  if constexpr (ctl_half_tilts<O>()) {
    // The later copies: the rail's balance as the tilt on a rail, no z tilt
    // in the air, halves around the build.
    s32 px = c.tilt_x, pz = 0;
    if (!air) {
      if (rds16(CTL_RF(RAIL)) == 3) {
        // Converts degrees to 4096 steps a turn: 45 gives 45 * 4096 / 360 = 512.
        const s32 a = gdiv(mulw(rds16(CTL_RF(RAIL_ANGLE)), 4096), 360);
        px = rds16(CTL_RF(RAIL_SIDE)) != 0 ? a : negw(a);
      } else {
        px = c.slope_x;
      }
      pz = c.slope_z;
      c.tilt_x = px;
    }
    // riderMatrices must see the halves, while whatever reads the angles after it gets the full
    // values written below.
    wr16(CTL_RF(ANGLE_X), (u16)(px / 2));
    wr16(CTL_RF(ANGLE_Z), (u16)(pz / 2));
    gcall(O::fn(fn::riderMatrices), c.r);
    wr16(CTL_RF(ANGLE_X), (u16)px);
    wr16(CTL_RF(ANGLE_Z), (u16)pz);
  } else {
    if (!air) {
      c.tilt_x = c.slope_x;
      c.tilt_z = c.slope_z;
    }
    wr16(CTL_RF(ANGLE_X), (u16)c.tilt_x);
    wr16(CTL_RF(ANGLE_Z), (u16)c.tilt_z);
    gcall(O::fn(fn::riderMatrices), c.r);
    wr16(CTL_RF(ANGLE_X), (u16)c.tilt_x);
    wr16(CTL_RF(ANGLE_Z), (u16)c.tilt_z);
  }
}

// Phase 16: the end of a rail trick, the crash countdown, the jump state.
template <class O>
static inline void ctl_after_request(CtlCtx &c) {
  const s32 s = rds16(CTL_RF(RAIL_TRICK));
  const s32 a = c.anim;
  // The three rail animations and the same three with the stance offset of 42. With any other
  // animation the trick is cancelled in the else branch.
  if (s != 0 && (a == 20 || a == 21 || a == 22 || a == 62 || a == 63 || a == 64)) {
    if (rds32(c.blk + pc::B_PLAYING) == -1) {
      if (s < 3 || a == 22 || a == 64) {
        ctl_switch_stance<O>(c);
        // Half a turn to match the switched stance: 3000 becomes 952, and 1000 becomes -1048.
        if (s < 3) wr16(CTL_RF(HEADING), (u16)((rd16(CTL_RF(HEADING)) & 0xFFF) - 2048));
        if (rds16(CTL_RF(STAGE)) != 0) wr16(CTL_RF(AIR_HEADING), rd16(CTL_RF(HEADING)));
      }
      wr16(CTL_RF(RAIL_TRICK), 0);
      wr16(CTL_RF(RAIL), 0);
    } else {
      const s32 rail = rds16(CTL_RF(RAIL));
      // At position 7 the entry passes into riding: RAIL 3 enables the balance code, and RAIL_FLAG
      // 0 makes its animation start without a key.
      if ((rail == 1 || rail == 2) && rds32(c.blk + pc::B_MODE) == 1 && rds32(c.blk + pc::B_POS) == 7) {
        wr16(CTL_RF(RAIL), 3);
        wr16(CTL_RF(RAIL_TRICK), 0);
        wr16(CTL_RF(RAIL_FLAG), 0);
        const s32 d = a == 20 || a == 63 ? 1024 : a == 22 || a == 64 ? -1024 : s;
        wr16(CTL_RF(HEADING), (u16)ang12(rds16(CTL_RF(RAIL_HEADING)) + d));
      }
    }
  } else {
    wr16(CTL_RF(RAIL_TRICK), 0);
  }
  if (rds16(CTL_RF(STAGE)) == 0 && rds32(c.blk + pc::B_PLAYING) == -1) {
    const s32 k = rds32(CTL_RF(CRASH));
    // One step per finished animation, on the ground only. Sub-kind 3 waits above 1 until the
    // speed has fallen to 14722 or less, so its closing animation does not begin while the rider
    // is still fast.
    if (k != 0) {
      if (k > 1 && rds32(CTL_RF(CRASH_SUB)) == 3) {
        if (rds32(CTL_RF(SPEED)) <= 14722) wr32(CTL_RF(CRASH), (u32)(k - 1));
      } else {
        wr32(CTL_RF(CRASH), (u32)(k - 1));
      }
    }
  }
  const s32 j = rds16(CTL_RF(JUMP));
  if (j == 3) {
    if (rds32(c.blk + pc::B_PLAYING) == -1 && rds16(CTL_RF(RAIL_TRICK)) == 0) {
      // The plain take-off 5 ends the state after one playing. A wound jump uses up one level per
      // playing: level 3 goes to 2, 1, 0, then mode 3 gives a last playing, whose end leads to
      // state 5.
      if (rds32(c.blk + pc::B_MODE) != 1 || c.cur == 5) {
        wr16(CTL_RF(JUMP), 5);
      } else {
        const s32 sl = rds16(CTL_RF(SPIN_LEVEL));
        if (sl > 0) wr16(CTL_RF(SPIN_LEVEL), (u16)(sl - 1));
        const s32 fl = rds16(CTL_RF(FLIP_LEVEL));
        if (fl > 0) wr16(CTL_RF(FLIP_LEVEL), (u16)(fl - 1));
        if (rds16(CTL_RF(SPIN_LEVEL)) < 1 && rds16(CTL_RF(FLIP_LEVEL)) < 1) wr32(c.blk + pc::B_MODE, 3);
      }
    }
  } else if (j == 1) {
    // Holding the key through the whole animation leads to state 2 with the charge started;
    // letting go earlier gives state 4, which ctl_choose_anim treats like no jump state.
    if (rds32(c.blk + pc::B_PLAYING) == -1) {
      wr16(CTL_RF(JUMP), 2);
      wr32(CTL_RF(CHARGE), 1);
    } else if (ctl_released<O>(c, pc::K_JUMP)) {
      wr16(CTL_RF(JUMP), 4);
    }
  }
}

// Phases 17 and 18: stored values, camera, particles, counters, the pad
// record and the motion history.
template <class O>
static inline void ctl_end(CtlCtx &c) {
  if (ctl_held<O>(c, pc::K_CLEAR_A) && ctl_held<O>(c, pc::K_CLEAR_B)) {
    wr32(O::gl(g::race_status), 0);
    wr32(O::gl(g::record_words[0]), 0);
    wr32(O::gl(g::record_words[2]), 0);
  }
  gcall(O::fn(fn::camera_push), rd32(c.r + O::rf(rr::VIEW)), CTL_RF(POS));
  if (ctl_air_entry_outputs<O>() && rds16(CTL_RF(STAGE)) != 0) {
    wr32(CTL_RF(TILT_X), (u32)c.tilt_x);
    wr32(CTL_RF(TILT_Z), (u32)c.tilt_z);
  } else {
    wr32(CTL_RF(TILT_X), (u32)c.slope_x);
    wr32(CTL_RF(TILT_Z), (u32)c.slope_z);
  }
  wr16(CTL_RF(SLOT), (u16)c.slot);
  wr32(CTL_RF(TURN), (u32)c.turn);
  wr32(CTL_RF(CARVE), (u32)c.carve);
  const s32 cd = rds16(CTL_RF(COUNTDOWN));
  if (cd != 0) wr16(CTL_RF(COUNTDOWN), (u16)(cd - 1));
  const u32 stage = rd16(CTL_RF(STAGE));
  const u32 sp = gr(SP);
  // The fifth argument of particles_emit goes on the stack at sp + 16, so it must be written
  // before the call. It is 0 for stages 1 and 2, else 1.
  wr32(sp + 16, stage == 0 || stage > 2 ? 1 : 0);
  gcall(O::fn(fn::particles_emit), rd32(CTL_RF(EMITTER)), subw(rds32(CTL_RF(POS)), rds32(CTL_RF(PREV_POS))),
        subw(rds32(CTL_RF(POS) + 4), rds32(CTL_RF(PREV_POS) + 4)), subw(rds32(CTL_RF(POS) + 8), rds32(CTL_RF(PREV_POS) + 8)));
  wr32(CTL_RF(FRAMES), (u32)addw(rds32(CTL_RF(FRAMES)), 1));
  const s32 n = rds32(CTL_RF(FRAMES_REC));
  // The pad record holds 7500 halfwords, indices 0 to 7499; after that the count stays and nothing
  // more is written.
  if (n <= 7499) {
    wr32(CTL_RF(FRAMES_REC), (u32)(n + 1));
    wr16(CTL_RF(PADS) + 2 * (u32)n, (u16)c.pad);
  }
  // The older copy must be made first; in the other order both histories would hold the current
  // frame.
  copy_words(CTL_RF(HIST2), CTL_RF(PREV_PAD), 22);
  copy_words(CTL_RF(PREV_PAD), CTL_RF(PAD), 22);
}

// The routine: a0 rider, a1 and a2 handed on to the speed limit.
template <class O>
static inline void eng_playerAirControl(u32 r, u32 a1, u32 a2) {
  // The frame is guest stack that ctl_end also writes into, so it has to be reserved before the
  // phases and released by the matching frame_up; nothing between them returns early.
  frame_down(ctl_frame<O>());
  // The context starts zeroed and lives for one call; what must last into the next frame is
  // written back to the rider or its animation block by the phases.
  CtlCtx c{};
  c.r = r;
  c.blk = r + O::rf(rr::ANIM);
  c.st = r + O::rf(rr::STATS);
  c.jump = r + O::rf(rr::JUMP_CUR);
  c.a1 = a1;
  c.a2 = a2;
  ctl_enter<O>(c);
  ctl_rotate_counter<O>(c);
  ctl_jump_before<O>(c);
  ctl_physics<O>(c);
  ctl_wind_up<O>(c);
  ctl_turning<O>(c);
  ctl_lean_heading<O>(c);
  // Exactly one of the two runs, and before the animation choice, because both set the jump state
  // it switches on.
  if (rds16(CTL_RF(STAGE)) != 0) ctl_air_frame<O>(c);
  else ctl_ground_frame<O>(c);
  ctl_choose_anim<O>(c);
  ctl_after_choice<O>(c);
  // The request must lie between the choice and ctl_after_request, which reads the block's playing
  // state to end tricks, crashes and jump states.
  ctl_request<O>(c);
  ctl_after_request<O>(c);
  ctl_end<O>(c);
  frame_up(ctl_frame<O>());
}

// 0x80065648 sbc1_playerAirControl
template <class O>
static inline void eng_playerAirControl(void) {
  eng_playerAirControl<O>(gr(A0), gr(A1), gr(A2));
}

}  // namespace race
