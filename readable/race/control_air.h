// Player control, continued: the take-off record of an air frame and the
// choice of the animation (jump states, crashes, wobbles, spins, flips,
// keyed tricks and their links, the ground animations).
#pragma once
#include "readable/race/control.h"

namespace race {

// A wound input given a level at take-off: at least 25 either way (0 counts
// as negative), its level |v| / 10 + 1.
static inline void spin_count(u32 input, u32 level) {
  // Zero takes the negative branch and becomes -25, so a set flag with no input still winds
  // backwards. The raised value is written back because spin_anim reads its sign.
  s32 v = rds32(input);
  if (v > 0) v = v > 25 ? v : 25;
  else v = v < -25 ? v : -25;
  wr32(input, (u32)v);
  // Taken from the raised value, so the level is at least 25 / 10 + 1 = 3; an input of -47 stays
  // as it is and gives 4 + 1 = 5.
  const s32 a = v < 0 ? negw(v) : v;
  wr16(level, (u16)(a / 10 + 1));
}

// The spin or flip animation of the wound inputs (a flip wins); without
// keep the mode follows the block's last one (0 and 2 playing as 1).
template <class O>
static inline void spin_anim(CtlCtx &c, bool keep) {
  const s32 sv = rds32(CTL_RF(SPIN_IN));
  // The level is read signed: 0xFFFF is -1 and bars the spin, while 0 still plays it. That lets
  // the closing round run after ctl_after_request has counted the level down.
  if (sv != 0 && rds16(CTL_RF(SPIN_LEVEL)) >= 0) {
    c.anim = sv > 0 ? 17 : 16;
    if (!keep) {
      const s32 m = rds32(c.blk + pc::B_MODE);
      c.mode = m == 0 || m == 2 ? 1 : m;
    }
  }
  // Tested after the spin and overwriting c.anim, which is what makes the flip win when both are
  // wound.
  const s32 fv = rds32(CTL_RF(FLIP_IN));
  if (fv != 0 && rds16(CTL_RF(FLIP_LEVEL)) >= 0) {
    c.anim = fv > 0 ? 18 : 19;
    if (!keep) {
      const s32 m = rds32(c.blk + pc::B_MODE);
      c.mode = m == 0 || m == 2 ? 1 : m;
    }
  }
}

// 1 when trick b may follow trick a: the first row naming b as follower
// decides; the rows end at a first value of 0 (the first row is always
// compared).
template <class O>
static inline s32 trick_link(s32 a, s32 b) {
  // A row is two halfwords, the leading trick and its follower. With rows (23, 25) and (24, 25), a
  // = 24 and b = 25 gives 0, since the first row with follower 25 names 23 and ends the search.
  for (u32 row = O::gl(g::trick_links);; row += 4) {
    if (rds16(row + 2) == b) return rds16(row) == a ? 1 : 0;
    if (rds16(row + 4) == 0) return 0;
  }
}

// Phase 11: the air frame; on the take-off frame the jump record opens.
template <class O>
static inline void ctl_air_frame(CtlCtx &c) {
  // A previous stage of 0 means the last frame was on the ground, so this block runs once per
  // jump.
  if (rds16(CTL_RF(PREV_STAGE)) == 0) {
    wr16(CTL_RF(TAKEOFF_A), 60);
    wr16(CTL_RF(TAKEOFF_B), 1024);
    wr16(CTL_RF(TAKEOFF_C), 0);
    wr32(CTL_RF(SPINS), 0);
    wr32(CTL_RF(FLIPS), 0);
    wr32(CTL_RF(HOLD), 0);
    bool wound = false;
    // Each axis is wound only if one of its two flags is set; otherwise its level keeps the -1
    // left by the landing and spin_anim ignores it.
    if (rds16(CTL_RF(SPIN_FLAG_A)) != 0 || rds16(CTL_RF(SPIN_FLAG_B)) != 0) {
      spin_count(CTL_RF(SPIN_IN), CTL_RF(SPIN_LEVEL));
      wound = true;
    }
    if (rds16(CTL_RF(FLIP_FLAG_A)) != 0 || rds16(CTL_RF(FLIP_FLAG_B)) != 0) {
      spin_count(CTL_RF(FLIP_IN), CTL_RF(FLIP_LEVEL));
      wound = true;
    }
    // Mode 1 is the repeating phase of a wound jump: ctl_after_request lowers the levels while it
    // lasts and changes to mode 3 when they run out.
    wr32(c.blk + pc::B_MODE, 1);
    if (rds16(CTL_RF(RAIL_TRICK)) == 0) {
      wr16(CTL_RF(JUMP), 3);
      wr16(CTL_RF(IMPULSE), 0xFFFF);
    }
    // The record is cleared in place for the new jump; ctl_landing has it scored and may copy it
    // to a zone slot, so nothing of the previous jump may remain.
    const u32 t = c.jump;
    const u32 bytes[] = {js::TRICK1, js::TRICK2, js::HOLD_SC, js::LANDING, js::SPIN_DIR, 7u, 8u};
    for (u32 b : bytes) wr8(t + b, 0);
    wr16(t + js::SPIN_PTS, 0);
    wr16(t + js::FLIP_PTS, 0);
    wr16(t + js::BONUS, 0);
    wr16(t + js::DIST, 0);
    wr32(t + js::TOTAL, 0);
    wr16(t + js::COMBO1, 0xFFFF);
    wr16(t + js::COMBO2, 0xFFFF);
    wr16(t + js::SPINS, 0);
    wr16(t + js::FLIPS, 0);
    wr16(t + js::PAD48, 0);
    wr16(t + js::WOUND, wound ? 0xFFFF : 0);
    wr16(t + js::OPEN, 0xFFFF);
    wr32(t + js::SPEED, (u32)c.speed);
    wr32(t + js::X, rd32(CTL_RF(POS)));
    wr32(t + js::Z, rd32(CTL_RF(POS) + 8));
    wr8(t + js::STANCE, rds16(CTL_RF(STANCE)) == rds32(CTL_RF(STANCE_REF)) ? 0 : 40);
  }
  // A negative rider number uses up its zone slot here, without a record being copied. Clearing
  // ZONE_JUMP keeps ctl_landing from counting the same jump again.
  if (c.rider_no < 0 && rds32(c.r + O::rf(zf::ZONE_JUMP)) != 0) {
    if (rds16(c.r + O::rf(zf::SLOTS_USED)) < rds16(c.r + O::rf(zf::SLOT_COUNT)) &&
        rd32(c.r + O::rf(rr::JUMP_SLOTS)) != 0) {
      wr16(c.r + O::rf(zf::SLOTS_USED), (u16)(rd16(c.r + O::rf(zf::SLOTS_USED)) + 1));
      wr32(c.r + O::rf(zf::SLOT_MARK), 0);
      wr32(CTL_RF(SLOT_MARK2), 0);
    }
    wr32(c.r + O::rf(zf::ZONE_JUMP), 0);
  }
  // State 3 alone survives into the next air frame. States 4 and 5, set when a jump animation
  // ends, drop to 0, and ctl_choose_anim treats all three alike.
  if (rds16(CTL_RF(JUMP)) != 3) wr16(CTL_RF(JUMP), 0);
  // Once the neutral air animation 6 is current, both levels go to -1 so that spin_anim cannot
  // start a spin or flip again.
  if (c.cur == 6) {
    wr16(CTL_RF(SPIN_LEVEL), 0xFFFF);
    wr16(CTL_RF(FLIP_LEVEL), 0xFFFF);
  }
  wr32(CTL_RF(AIR_MARK), 0xFFFFFFFFu);
  // Counts air frames off the rail; ctl_landing reads it to tell a long jump, and the ground frame
  // clears it afterwards.
  if (rds16(CTL_RF(RAIL)) == 0) wr16(CTL_RF(AIR_TIME), (u16)(rd16(CTL_RF(AIR_TIME)) + 1));
}

// The animation of a running crash, by its sub-kind.
template <class O>
static inline void ctl_crash_anim(CtlCtx &c) {
  const s32 sub = rds32(CTL_RF(CRASH_SUB));
  const s32 kind = rds32(CTL_RF(CRASH));
  const bool air = rds16(CTL_RF(STAGE)) != 0;
  if (sub == 3 || sub == 4) {
    // CRASH doubles as a countdown that ctl_after_request lowers on the ground, so 1 is its last
    // step and selects the closing animation.
    if (!air && kind == 1) {
      c.anim = 15;
      if (rds32(c.blk + pc::B_POS) == 1 && ctl_player_heard<O>(c)) ctl_say<O>(c, 45);
    } else {
      c.anim = sub == 3 ? 9 : 14;
    }
  } else if (sub == 1 || sub == 2) {
    c.anim = sub == 2 ? 11 : 10;
    // The block's position belongs to the running animation, hence the check that this one is
    // already current before position 20 triggers the voice.
    if (c.cur == c.anim && rds32(c.blk + pc::B_POS) == 20 && ctl_player_heard<O>(c)) ctl_say<O>(c, 42);
  } else if (!air && kind == 1) {
    c.anim = 8;
  } else {
    c.anim = 7;
    c.mode = 2;
  }
  // A crash drops whatever was wound or wobbling, so none of it carries on once the crash is over.
  wr32(CTL_RF(CHARGE), 0);
  wr32(CTL_RF(SPIN_IN), 0);
  wr32(CTL_RF(FLIP_IN), 0);
  wr16(CTL_RF(WOBBLE), 0);
  wr16(CTL_RF(WOBBLE2), 0);
}

// A wobble: its end slot stops it, else it counts toward 0 and crashes there.
template <class O>
static inline void ctl_wobble_anim(CtlCtx &c, s32 j) {
  // The key must be newly pressed and opposite to the wobble: K_NEG stops a positive one, K_POS a
  // negative one.
  if (ctl_newly<O>(c, j > 0 ? pc::K_NEG : pc::K_POS)) {
    wr16(CTL_RF(WOBBLE), 0);
    wr16(CTL_RF(WOBBLE2), 0);
    // A trick interrupted by the wobble is not resumed: phase 1 makes ctl_trick_anim play it out.
    if (rds16(CTL_RF(STAGE)) != 0 && rds16(CTL_RF(TRICK0) + 4 * (u32)c.slot) != 0) {
      c.anim = 6;
      wr16(CTL_RF(TRICK_HELD), 0);
      wr16(CTL_RF(TRICK_PHASE), 1);
    }
    return;
  }
  // Moves one step toward 0 per frame: 3 gives 2, then 1, and the third frame reaches 0 and
  // crashes.
  const s32 n = j > 0 ? j - 1 : j + 1;
  wr16(CTL_RF(WOBBLE), (u16)n);
  if (n != 0) {
    c.anim = j > 0 ? 13 : 12;
    return;
  }
  wr32(CTL_RF(CRASH_TIMER), 60);
  c.anim = j > 0 ? 11 : 10;
  if (!c.crashed) {
    crash_start<O>(c.r, 1, j > 0 ? 2 : 1);
    c.crashed = true;
  }
}

template <class O>
static inline void ctl_announce_link(CtlCtx &c) {
  if (ctl_player_heard<O>(c)) ctl_say<O>(c, ctl_rand_mod<O>(2) + 40);
}

// Tricks in the air: a held trick, links of a new combination, the parts
// played in turn, or a new trick or the neutral air animation.
template <class O>
static inline void ctl_trick_anim(CtlCtx &c) {
  const u32 k = (u32)c.slot;
  // Each slot holds a trick and its link as two halfwords, 4 bytes per slot. Slot 1, part 1 is
  // therefore at TRICK0 + 4 + 2 = TRICK0 + 6.
  const s32 t = rds16(CTL_RF(TRICK0) + 4 * k);
  if (t != 0 && rds16(CTL_RF(TRICK_HELD)) != 0) {
    // When the keyed combination changes, the hold ends, but this frame still follows the block;
    // the steps below take over on the next one.
    if (t != c.combo) wr16(CTL_RF(TRICK_HELD), 0);
    c.anim = rds32(c.blk + pc::B_PLAYING);
    if (c.anim < 0) wr32(CTL_RF(HOLD), (u32)addw(rds32(CTL_RF(HOLD)), 1));
    return;
  }
  if (t != 0) {
    // New input counts only in phase 0. It is tried as the link of the current trick, then, from
    // slot 0, as the second trick or that trick's link. What is stored here waits until the parts
    // before it have finished.
    if (c.combo != 0 && rds16(CTL_RF(TRICK_PHASE)) == 0) {
      if (rds16(CTL_RF(LINK0) + 4 * k) == 0 && rds16(O::gl(g::trick_links)) != 0 && trick_link<O>(t, c.combo)) {
        wr16(CTL_RF(LINK0) + 4 * k, (u16)c.combo);
        ctl_announce_link<O>(c);
      } else if (k == 0 && c.combo != rds16(CTL_RF(TRICK0)) && c.combo != rds16(CTL_RF(LINK0))) {
        const s32 t1 = rds16(CTL_RF(TRICK1));
        if (t1 != 0) {
          if (rds16(CTL_RF(LINK1)) == 0 && rds16(O::gl(g::trick_links)) != 0 && trick_link<O>(t1, c.combo)) {
            wr16(CTL_RF(LINK1), (u16)c.combo);
            ctl_announce_link<O>(c);
          }
        } else {
          wr16(CTL_RF(TRICK1), (u16)c.combo);
          if (ctl_player_heard<O>(c)) ctl_say<O>(c, ctl_rand_mod<O>(3) + 37);
        }
      }
    }
    const s32 p = rds16(CTL_RF(PART0) + 2 * k);
    const s32 cur = rds16(CTL_RF(TRICK0) + 4 * k + 2 * (u32)p);
    // Parts advance only when the wanted one is current and has finished. In phase 0 the link
    // comes first, then the second trick, then the end once the combination is no longer keyed. In
    // phase 1 a link steps back to its trick, and the trick's end gives phase 2.
    if (c.cur == cur && rds32(c.blk + pc::B_PLAYING) == -1) {
      const s32 ph = rds16(CTL_RF(TRICK_PHASE));
      if (ph != 0) {
        if (p != 0) wr16(CTL_RF(PART0) + 2 * k, 0);
        else wr16(CTL_RF(TRICK_PHASE), (u16)(ph + 1));
      } else if (p == 0 && rds16(CTL_RF(LINK0) + 4 * k) != 0) {
        wr16(CTL_RF(PART0) + 2 * k, 1);
        wr32(CTL_RF(HOLD), 0);
      } else if (k == 0 && rds16(CTL_RF(TRICK1)) != 0) {
        c.slot = 1;
        wr16(CTL_RF(PART0), 0);
        wr32(CTL_RF(HOLD), 0);
      } else if (c.combo != cur) {
        wr16(CTL_RF(TRICK_PHASE), 1);
      }
    }
    if (rds16(CTL_RF(TRICK_PHASE)) == 0 && rds32(c.blk + pc::B_PLAYING) < 0)
      wr32(CTL_RF(HOLD), (u32)addw(rds32(CTL_RF(HOLD)), 1));
    if (rds32(c.blk + pc::B_MODE) == 3 && c.cur == 24 && rds32(c.blk + pc::B_POS) == 4) wr16(CTL_RF(TRICK_PHASE), 2);
    // Phase and slot are read again because the steps above may have changed them; k still names
    // the old slot.
    const s32 ph = rds16(CTL_RF(TRICK_PHASE));
    if (ph > 1) {
      c.anim = 6;
      wr16(CTL_RF(TRICK_MARK), 0);
    } else {
      if (ph == 1) c.mode = 3;
      const u32 k2 = (u32)c.slot;
      c.anim = rds16(CTL_RF(TRICK0) + 4 * k2 + 2 * (u32)rds16(CTL_RF(PART0) + 2 * k2));
    }
    return;
  }
  // TRICK_HELD sends the following frames through the first branch until the combination changes.
  if (c.combo != 0) {
    c.anim = c.combo;
    wr16(CTL_RF(TRICK0) + 4 * k, (u16)c.combo);
    wr16(CTL_RF(TRICK_HELD), 0xFFFF);
    if (ctl_player_heard<O>(c)) ctl_say<O>(c, ctl_rand_mod<O>(3) + 37);
    return;
  }
  c.anim = 6;
  spin_anim<O>(c, false);
}

// The ground animations: landing, turning and carving, the rotate counter,
// a kept animation, and the rail trick presses.
template <class O>
static inline void ctl_ground_anim(CtlCtx &c) {
  if (rds16(CTL_RF(PREV_STAGE)) != 0) {
    c.anim = 2;
    return;
  }
  const s32 a = c.cur;
  // ctl_landing stores 0 in LONG_AIR after a long jump and 0xFFFF after a short one. So turning or
  // carving can break off the landing pose of a short hop, but not that of a long jump.
  bool landing_pose = a == 2 && rds16(CTL_RF(LONG_AIR)) == 0;
  if (!landing_pose) {
    if (c.turn != 0) {
      c.anim = c.turn > 0 ? 41 : 40;
      return;
    }
    if (c.carve != 0) {
      c.anim = c.carve > 0 ? 39 : 38;
      return;
    }
    if (a == 3 && rds32(c.blk + pc::B_PLAYING) != -1) {
      c.anim = 3;
      return;
    }
    landing_pose = a == 2;
  }
  if (landing_pose) {
    c.anim = rds32(c.blk + pc::B_PLAYING) == -1 ? 3 : 2;
    return;
  }
  const s32 rot = rds32(CTL_RF(ROTATE));
  if (rot != 0) {
    c.anim = rot < 0 ? 43 : 42;
    c.mode = 1;
    return;
  }
  if (a >= 38) {
    // With the input gone, a turn or carve is requested in mode 3 until that has finished; then
    // c.anim is left as it came in.
    if (rds32(c.blk + pc::B_PLAYING) != -1 || (rds32(c.blk + pc::B_MODE) != 3 && a != 3)) {
      c.anim = a;
      c.mode = 3;
    }
    return;
  }
  // Rail values 1 and 2 mean an entry is still running, so presses are ignored.
  const s32 rail = rds16(CTL_RF(RAIL));
  if (rail == 1 || rail == 2) return;
  const s32 s = rds16(CTL_RF(RAIL_TRICK));
  if (s == 1) {
    if (ctl_newly<O>(c, pc::K_RAIL_B)) wr16(CTL_RF(RAIL_TRICK), 3);
  } else if (s == 0 || s == 3 || s == 4) {
    // RAIL_TRICK is read afresh for each press, so both keys in one frame end at 2: from 0, the
    // first gives 1 and the second replaces it.
    if (ctl_newly<O>(c, pc::K_RAIL_A) && rds16(CTL_RF(RAIL_TRICK)) != 4) wr16(CTL_RF(RAIL_TRICK), 1);
    if (ctl_newly<O>(c, pc::K_RAIL_B) && rds16(CTL_RF(RAIL_TRICK)) != 3) wr16(CTL_RF(RAIL_TRICK), 2);
  } else {
    if (ctl_newly<O>(c, pc::K_RAIL_A)) wr16(CTL_RF(RAIL_TRICK), 4);
  }
}

// Phase 13: the animation choice.
template <class O>
static inline void ctl_choose_anim(CtlCtx &c) {
  // Must come before the state is read, or a crash or wobble in state 3 would go on showing the
  // jump.
  if (rds32(CTL_RF(CRASH)) != 0 || rds16(CTL_RF(WOBBLE)) != 0) {
    wr16(CTL_RF(JUMP), 0);
    wr32(CTL_RF(CHARGE), 0);
    wr32(CTL_RF(SPIN_ROT), 0);
    wr32(CTL_RF(FLIP_ROT), 0);
  }
  u32 s = rd16(CTL_RF(JUMP));
  // A trick keyed during the take-off ends state 3 at once, so the switch falls through to the
  // trick code in this same frame.
  if (s == 3 && rds16(CTL_RF(STAGE)) != 0 && c.combo != 0 && rds32(CTL_RF(CRASH)) == 0 && rds16(CTL_RF(WOBBLE)) == 0) {
    s = rds16(CTL_RF(STAGE)) == 1 ? 4 : 5;
    wr16(CTL_RF(JUMP), (u16)s);
  }
  switch (s) {
    case 1:
      c.anim = 4;
      return;
    case 2:
      // The request -1 is not stored as the block's animation by ctl_request, and the stance
      // offset skips it.
      c.anim = -1;
      return;
    case 3:
      c.anim = 5;
      spin_anim<O>(c, true);
      c.mode = rds32(c.blk + pc::B_MODE);
      return;
    case 0:
    case 4:
    case 5:
      break;
    default:
      return;
  }
  // A crash is looked at before a wobble, so a wobble left over is cleared by ctl_crash_anim and
  // not counted on.
  if (rds32(CTL_RF(CRASH)) != 0) {
    ctl_crash_anim<O>(c);
    return;
  }
  const s32 j = rds16(CTL_RF(WOBBLE));
  if (j != 0) {
    ctl_wobble_anim<O>(c, j);
    return;
  }
  if (rds16(CTL_RF(STAGE)) != 0) ctl_trick_anim<O>(c);
  else ctl_ground_anim<O>(c);
}

}  // namespace race
