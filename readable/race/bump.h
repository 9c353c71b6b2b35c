// Bumps between SBC2's three full riders and the bump response every
// collision of the race leads to (later overlays copied the response). Keyed
// by SBC2's values.
#pragma once
#include "readable/race/edges.h"

namespace race {

// ---- Traits: the bump response ------------------------------------------------------
// Sounds of kinds 3, 9, 10, 27; of kind 30; of kinds 5, 7, 29, 34, 35 (0: 30
// on course 5, else 11).
RACE_TRAIT_LIST(s32, bump_sounds, 11, 11, 0)
RACE_TRAIT(s32, bump_say_cue, 45)  // announcement of a stumble or a small fall after a bump

// A fall started without a sound; a running fall is never replaced.
template <class O>
static inline void bump_fall(u32 m, s32 state, s32 kind) {
  // The first fall wins: a nonzero CRASH_KIND makes later bumps leave the kind, the saved speed
  // and the crash count alone.
  if (rds32(m + s2f<O, s2r::CRASH_KIND>) != 0) return;
  wr32(m + s2f<O, s2r::CRASH_KIND>, (u32)state);
  wr32(m + s2f<O, s2r::CRASH_SUB>, (u32)kind);
  // This must run before the response rewrites SPEED, so the fall keeps the speed from before the
  // bump.
  wr32(m + s2f<O, s2r::CRASH_SPEED>, rd32(m + s2f<O, s2r::SPEED>));
  if (rds16(m + s2f<O, s2r::CRASH_COUNTING>) != 0 && rds16(rd32(m + s2f<O, s2r::VIEW>)) != 3)
    wr16(m + s2f<O, s2r::RECORD_CRASHES>, (u16)(rds16(m + s2f<O, s2r::RECORD_CRASHES>) + 1));
}

// The sound command and the row of the limit and loss tables of a bump kind.
template <class O>
static inline void bump_class(s32 kind, s32 *sound, u32 *row) {
  // A row is a byte offset, not an index: each row holds three s16 values, hence the steps of 6.
  switch (kind) {
    case 3: case 9: case 10: case 27:
      *sound = bump_sounds<O>()[0], *row = 6;
      return;
    case 30:
      *sound = bump_sounds<O>()[1], *row = 6;
      return;
    case 4:
      *sound = 30, *row = 12;
      return;
    case 5: case 7: case 29: case 34: case 35:
      if constexpr (bump_sounds<O>()[2] != 0) *sound = bump_sounds<O>()[2];
      else *sound = ed_race_kind<O>() == 5 ? 30 : 11;
      *row = 6;
      return;
    case 11: case 12: case 28: case 31: case 33: case 57: case 58: case 59:
      *sound = 30, *row = 18;
      return;
    case 70:
      *sound = 12, *row = 24;
      return;
    default:
      *sound = 10, *row = 0;
  }
}

static inline s32 bump_sq(s32 v) { return mulw(v, v); }

// 0x80073714 sbc2_racerBumpResponse
template <class O>
static inline void eng_racerBumpResponse(void) {
  const u32 m = gr(A0), a = gr(A1), b = gr(A2);
  const s32 kind = (s32)gr(A3);
  frame_down(168);
  const s32 cam = rds16(rd32(m + s2f<O, s2r::VIEW>));
  const u32 snd = rd8(m + s2f<O, s2r::SOUND_BYTE>);
  const s32 ctrl = (s8)rd8(m + s2f<O, s2r::CONTROL>);
  const u32 ch = rd8(rd32(m + s2f<O, s2r::ENTRANT>) + 3);
  const s32 v = rds16(a), w = rds16(a + 4), p = rds16(b), q = rds16(b + 4);
  const bool stance = rds16(m + s2f<O, s2r::REVERSE>) != 0;
  // Facing is taken along the travel vector in reverse stance and opposite to it otherwise, the
  // same convention HEADING follows.
  const s32 g = (s32)gcall(mainx::ratan2, stance ? v : -v, stance ? w : -w);
  const s32 h = rds16(m + s2f<O, s2r::HEADING>);
  const s32 F = (s32)gcall(mainx::SquareRoot0, addw(bump_sq(v), bump_sq(w)));
  const s32 k = (s32)gcall(mainx::ratan2, p, q);
  const s32 l = (s32)gcall(mainx::ratan2, v, w);
  // Shifting each part by 6 before squaring removes 12 bits in total, so SquareRoot12 gives the
  // speed in the same 12-bit fixed point as VEL.
  const s32 M = (s32)gcall(mainx::SquareRoot12,
                           addw(bump_sq(rds32(m + s2f<O, s2r::VEL>) >> 6), bump_sq(rds32(m + s2f<O, s2r::VEL + 8>) >> 6)));
  const s32 K = ang12(subw(l, k));
  // The angle between travel and the bumped line is folded to 0..1024, a quarter turn at most. For
  // K = 1500, L becomes 548 and same is false.
  s32 L = K < 0 ? -K : K;
  const bool same = L <= 1024;
  if (L > 1024) L = 2048 - L;
  s32 sound;
  u32 row;
  bump_class<O>(kind, &sound, &row);
  const u32 quiet = O::template gl<Sbc2Ref>(ed::bump_quiet);
  // A nonzero quiet word mutes further bump sounds, so a contact lasting several frames does not
  // restart the sound each time.
  if (rd32(quiet) == 0 && ctrl == 0 && cam != 3) {
    gcall(mainx::cmdq_add, sound, snd);
    wr32(quiet, 12);
  }
  const s32 bs = rds32(O::template gl<Sbc2Ref>(ed::bump_strength));
  // A nonzero bump_strength, in degrees, replaces the angle; otherwise L = 1024 gives 90.
  const s32 Q = bs != 0 ? bs : (L * 90) >> 10;
  const s32 R = mulw(F, 24480);
  // The score rises with speed and angle. F = 148 and Q = 45 give 80 * 75 + 4500 - 4500 = 6000.
  const s32 s = addw(mulw(R / 45056, 75), subw(mulw(Q, 100), 4500));
  const bool mild = kind == 70 || L < 865 || F < 76;
  const u32 lim = O::template gl<Sbc2Ref>(ed::bump_limits) + row;
  // W grades the outcome: 0 nothing, 1 wobble, 3 small fall, 4 or 5 big fall. Kind 70 counts as
  // mild and stops at 3, so it cannot cause a big fall.
  s32 W;
  if (s < rds16(lim)) W = mild ? 0 : 5;
  else if (s < rds16(lim + 2)) W = mild ? 1 : 5;
  else if (s < rds16(lim + 4)) W = mild ? 3 : 5;
  else W = kind == 70 ? 3 : mild ? 4 : 5;
  const s32 X = (Q < 16 || F < 74) ? 0 : W;
  // The bands change at F = 74 and F = 148, the same speeds the heading cases below use.
  const s32 band = ed_min(R / 1802240, 2);
  // S is the share of speed kept, in ten-thousandths. The angle counts in 5-degree steps, 18 at a
  // right angle, and at least 1% remains.
  s32 S = 9000 - ((L * 90) / 5120) * rds16(O::template gl<Sbc2Ref>(ed::bump_losses) + row + 2 * (u32)band);
  if (S < 101) S = 100;
  // Mirrors the travel direction about the bumped line: l = 300 and k = 100 give K = 200 and Kr =
  // -100.
  const s32 Kr = subw(k, K);
  // Turns a travel direction into a heading, adding a half turn when the rider was facing more
  // than a quarter turn away from the travel.
  auto from = [&](s32 z) {
    if (!stance) z = subw(z, 2048);
    const s32 d = ang12(subw(g, h));
    if (d < -1024 || d > 1024) z = subw(z, 2048);
    return z;
  };
  s32 Y;
  // Shallow hits align the heading with the rebound, steep ones turn it a further half round, and
  // slow shallow ones keep it.
  if ((F >= 148 && L < 512) || (F < 148 && L < 683 && F >= 74)) {
    Y = from(Kr);
  } else if ((F >= 148 && L >= 512) || (F < 148 && L >= 683)) {
    wr16(m + s2f<O, s2r::STANCE_TIMER>, 90);
    Y = from(subw(Kr, 2048));
  } else {
    Y = h;
  }
  const bool lock = rds16(m + s2f<O, s2r::HEADING_LOCK>) != 0;
  if (!lock) wr16(m + s2f<O, s2r::HEADING>, (u16)ang12(Y));
  const bool player = ctrl == 0 && snd != 0 && cam != 3;
  if (X == 1) {
    wr16(m + s2f<O, s2r::WOBBLE_A>, (u16)(same ? 30 : -30));
    wr16(m + s2f<O, s2r::WOBBLE_B>, (u16)(same ? 30 : -30));
    if (player) gcall(O::template fn<Sbc2Ref>(ed::say), bump_say_cue<O>(), ch);
  } else if (X == 3) {
    bump_fall<O>(m, 1, same ? 2 : 1);
    if (snd != 0) {
      gcall(mainx::cmdq_add, 7, snd);
      if (player) gcall(O::template fn<Sbc2Ref>(ed::say), bump_say_cue<O>(), ch);
    }
  } else if (X == 4 || X == 5) {
    bump_fall<O>(m, 2, X == 4 ? 3 : 4);
    if (snd != 0) gcall(mainx::cmdq_add, 8, snd);
  }
  wr32(m + s2f<O, s2r::SPINS>, 0);
  wr32(m + s2f<O, s2r::FLIPS>, 0);
  if (!lock) wr32(m + s2f<O, s2r::HELD_TIME>, 0);
  const s32 MS = mulw(M, S);
  // The rebound never drops below 230. The threshold sits where the formula itself reaches 230, so
  // there is no jump.
  const s32 Mn = MS > 147239999 ? (MS / 10000) >> 6 : 230;
  const s32 vx = mulw(Mn, (s32)gcall(mainx::rsin, Kr) >> 6);
  wr32(m + s2f<O, s2r::VEL>, (u32)vx);
  const s32 vz = mulw(Mn, (s32)gcall(mainx::rcos, Kr) >> 6);
  wr32(m + s2f<O, s2r::VEL + 8>, (u32)vz);
  wr32(m + s2f<O, s2r::SPEED>, gcall(mainx::SquareRoot12, addw(bump_sq(vx >> 6), bump_sq(vz >> 6))));
  if (ctrl <= 0) wr32(O::template gl<Sbc2Ref>(ed::zone_call_flag), 0);
  wr16(m + s2f<O, s2r::BUMP_MARK>, 0xFFFF);
  frame_up(168);
}

// Pairs the three full riders that touch and makes each react to its partner.
// 0x8005FC98 sbc2_racerCollisions
template <class O>
static inline void eng_racerCollisions(void) {
  frame_down(120);
  const u32 sp = gr(SP), ptrs = O::template gl<Sbc2Ref>(g2::rider_ptrs);
  auto rider = [&](u32 i) { return rd32(ptrs + 4 * i); };
  const s32 h = rds32(rider(0) + s2f<O, s2r::CONTACT_TOL>);
  wr32(sp + 56, (u32)h);
  for (u32 i = 0; i < 3; i++) wr32(sp + 40 + 4 * i, 0xFFFFFFFFu);
  // Only j must be unpaired, so partners need not be mutual. If 0 touches 1 and 1 touches 2, rider
  // 1 ends with partner 2 while rider 0 keeps 1.
  for (u32 i = 0; i < 3; i++) {
    const u32 ri = rider(i);
    for (u32 j = 0; j < 3; j++) {
      if (j == i || rds32(sp + 40 + 4 * j) != -1) continue;
      const u32 rj = rider(j);
      const s32 dy = subw(rds32(rj + 136), rds32(ri + 136));
      if (!((dy < 0 ? negw(dy) : dy) < rds32(sp + 56))) continue;
      wr32(sp + 16, 60);
      if (gcall(O::template fn<Sbc2Ref>(ed::short_edge_hit), ri, ri + 220, ri + 132, rj + 132) != 0) {
        wr32(sp + 40 + 4 * i, j);
        wr32(sp + 40 + 4 * j, i);
        break;
      }
    }
  }
  for (u32 i = 0; i < 3; i++) {
    const s32 pi = rds32(sp + 40 + 4 * i);
    if (pi < 0) continue;
    const u32 mr = rider(i);
    // A rider skipped here does not react itself but still serves as the other's partner.
    if (rds16(rd32(mr + s2f<O, s2r::ENTRANT>) + 100) >= 0) continue;
    const u32 vr = rider((u32)pi);
    for (u32 k = 0; k < 3; k++) {
      wr16(sp + 24 + 2 * k, (u16)(rd32(mr + 132 + 4 * k) - rd32(mr + 220 + 4 * k)));
      wr16(sp + 32 + 2 * k, (u16)(rd32(vr + 132 + 4 * k) - rd32(vr + 220 + 4 * k)));
    }
    const s32 am = (s32)gcall(mainx::ratan2, rds16(sp + 24), rds16(sp + 28));
    const s32 av = (s32)gcall(mainx::ratan2, rds16(sp + 32), rds16(sp + 36));
    s32 D = ang12(subw(am, av));
    // Reversing the partner's vector leaves the rebound direction and the folded angle alone; it
    // only flips same, and with it the wobble sign and the small fall's kind.
    if (D > 0)
      for (u32 k = 0; k < 3; k++) wr16(sp + 32 + 2 * k, (u16)(0 - rd16(sp + 32 + 2 * k)));
    if (D < 0) D = -D;
    if (D >= 1025) D = 2048 - D;
    s32 bs = ((D * 90) >> 10) + rds16(rd32(mr + s2f<O, s2r::PARAMS>) + 10);
    bs = bs < 0 ? 0 : bs > 90 ? 90 : bs;
    const u32 bsa = O::template gl<Sbc2Ref>(ed::bump_strength);
    // The response reads this word instead of its own angle, so it is cleared right after the call
    // to keep it from affecting other bumps.
    wr32(bsa, (u32)bs);
    gcall(O::template fn<Sbc2Ref>(ed::bump_response), mr, sp + 24, sp + 32, 70);
    wr32(bsa, 0);
    const s32 rr = (s32)gcall(mainx::ratan2, rds32(mr + s2f<O, s2r::VEL>),
                              rds32(mr + s2f<O, s2r::VEL + 8>));
    // Replaces the heading the response chose, even under HEADING_LOCK, so it must follow the call
    // that sets the new velocity.
    wr16(mr + s2f<O, s2r::HEADING>,
         (u16)(rds16(mr + s2f<O, s2r::REVERSE>) != 0 ? rr : (rr & 0xFFF) - 2048));
  }
  frame_up(120);
}

}  // namespace race
