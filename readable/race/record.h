// Jump scoring and the run record of the race engine: the score of a
// landed jump, its total, the crash penalty, the clearing of a jump record,
// the run record's set-up and the jump's display text.
#pragma once
#include "readable/race/engine.h"

namespace race {

// ---- Traits: the jump scores --------------------------------------------------------
RACE_TRAIT(bool, checksum_byte7, false)  // a jump's total also counts its byte +7 (HP's direction points)

// a0 jump record: v0 its total (a score, not an integrity check).
// 0x8006A27C sbc1_checksum
template <class O>
static inline void eng_checksum(void) {
  const u32 j = gr(A0);
  u32 t = 0;
  for (u32 i = 0; i <= (checksum_byte7<O>() ? 7u : 6u); i++) t += rd8(j + i);
  t += (u32)(s32)rds16(j + js::SPIN_PTS);
  t += (u32)(s32)rds16(j + js::FLIP_PTS);
  t += (u32)(s32)rds16(j + js::BONUS);
  t += rd16(j + js::DIST);
  gr(V0) = t;
}

// a0 jump record: the crash penalty. A third of the spin and flip points
// stay, the last trick's value and the other byte scores go.
// 0x8006A1EC sbc1_8006A1EC
template <class O>
static inline void eng_crash_penalty(void) {
  const u32 j = gr(A0);
  wr16(j + js::SPIN_PTS, (u16)(rds16(j + js::SPIN_PTS) / 3));
  wr16(j + js::FLIP_PTS, (u16)(rds16(j + js::FLIP_PTS) / 3));
  wr16(j + js::BONUS, 0);
  if (rd8(j + js::TRICK2)) wr8(j + js::TRICK2, 0);
  else wr8(j + js::TRICK1, 0);
  static constexpr u32 bytes[] = {js::HOLD_SC, js::LANDING, 7, js::STANCE, 8, js::SPIN_DIR};
  for (u32 b : bytes) wr8(j + b, 0);
  wr16(j + js::SPINS, 0);
  wr16(j + js::FLIPS, 0);
  wr16(j + js::COMBO1, 0xFFFF);
  wr16(j + js::COMBO2, 0xFFFF);
  wr16(j + js::OPEN, 0);
}

// a0 jump record: cleared but for its speed score byte.
// 0x80074AA8 sbc1_slot_clear
template <class O>
static inline void eng_slot_clear(void) {
  const u32 j = gr(A0);
  static constexpr u32 bytes[] = {js::TRICK1, js::TRICK2, js::HOLD_SC, js::LANDING, js::SPIN_DIR, 7, 8};
  static constexpr u32 halves[] = {js::SPIN_PTS, js::FLIP_PTS, js::BONUS, js::DIST};
  for (u32 b : bytes) wr8(j + b, 0);
  for (u32 h : halves) wr16(j + h, 0);
  wr32(j + js::TOTAL, 0);
  wr32(j + js::SPEED, 0);
  wr16(j + js::COMBO1, 0xFFFF);
  wr16(j + js::COMBO2, 0xFFFF);
  wr16(j + js::SPINS, 0);
  wr16(j + js::FLIPS, 0);
  wr16(j + js::PAD48, 0);
  wr16(j + js::WOUND, 0);
  wr16(j + js::OPEN, 0xFFFF);
  wr32(j + js::X, 0);
  wr32(j + js::Z, 0);
  wr8(j + js::STANCE, 0);
}

// The take-off speed class 0..15 of speed s against the rider's statistic d.
static inline s32 speed_class(s32 s, s32 d) {
  if (d == 0) return 0;
  s32 p = gdiv(mulw(100, s), d);
  s32 c = p >= 99 ? 15 : p >= 50 ? (p - 50) / 5 + 5 : p / 10;
  // A negative speed or statistic would give a negative class, which must
  // not read before the table.
  return c < 0 ? 0 : c;
}

// The two tricks of rider r's landed jump j: each one's combination index
// at +28, +30 (-1: none) and its value at +4, one and a half times at +5; a
// trick that no combination has takes the value after the thirteen and,
// with no_match_index, the index 13 (else its index stays -1). Then the
// hold points, when the first trick is worth something.
template <class O>
static inline void jump_tricks_and_hold(u32 r, u32 j, bool no_match_index) {
  for (u32 k = 0; k < 2; k++) {
    s32 gk = rds16(r + O::rf(rr::TRICK_SLOTS) + 2 + 4 * k);
    if (gk == 0) gk = rds16(r + O::rf(rr::TRICK_SLOTS) + 4 * k);
    wr16(j + js::COMBO1 + 2 * k, 0xFFFF);
    if (gk < 0) continue;
    u32 i = 0;
    while (i < 13 && rds16(r + O::rf(rr::COMBOS) + 6 + 72 * i) != gk) i++;
    if (i < 13 || no_match_index) wr16(j + js::COMBO1 + 2 * k, (u16)i);
    s32 v = rds32(O::gl(g::trick_values) + 4 * i);
    if (k == 0) wr8(j + js::TRICK1, (u8)v);
    else wr8(j + js::TRICK2, (u8)addw(v, v / 2));
  }
  if (rd8(j + js::TRICK1)) wr8(j + js::HOLD_SC, (u8)(rd32(r + O::rf(rr::TRICK_HOLD)) + 20));
  else wr8(j + js::HOLD_SC, 0);
}

// a0 rider, a1 jump record: scores the landed jump; v0 its total.
// 0x80069E4C sbc1_jump_score
template <class O>
static inline void eng_jump_score(void) {
  const u32 r = gr(A0), j = gr(A1);
  frame_down(40);
  if (rd32(r + O::rf(rr::SPINS)) != 0) {
    s32 vx = rds32(r + O::rf(rr::VEL)), vz = rds32(r + O::rf(rr::VEL) + 8);
    s32 h = (s32)gcall(mainx::ratan2, vx, vz);
    s32 d = ang12(subw(rds16(r + O::rf(rr::HEADING)), h));
    if (d < 0) d = -d;
    if (d > 1024) d = 2048 - d;
    wr8(j + js::LANDING, rd8(O::gl(g::landing_scores) + 2 * (u32)(d >> 7)));
  } else {
    wr8(j + js::LANDING, 0);
  }
  jump_tricks_and_hold<O>(r, j, false);
  s32 dx = subw(rds32(r + O::rf(rr::SNAP_BUILD) + cr::X), rds32(j + js::X));
  s32 dz = subw(rds32(r + O::rf(rr::SNAP_BUILD) + cr::Z), rds32(j + js::Z));
  wr16(j + js::DIST, (u16)(gcall(mainx::SquareRoot0, addw(mulw(dx, dx), mulw(dz, dz))) >> 8));
  s32 cls = speed_class(rds32(j + js::SPEED), rds32(r + O::rf(rr::SPEED_LIMIT)));
  wr8(j + js::SPEED_SC, (u8)rd16(O::gl(g::speed_scores) + 2 * (u32)cls));
  s32 s = rds32(r + O::rf(rr::JUMP_SPINS));
  wr16(j + js::SPINS, (u16)s);
  wr16(j + js::SPIN_PTS, (u16)mulw(s < 0 ? negw(s) : s, 50));
  bool dir = rd8(j + js::STANCE) ? s < 0 : s > 0;
  wr8(j + js::SPIN_DIR, dir ? 30 : 0);
  wr8(j + 7, 0);
  s32 f = rds32(r + O::rf(rr::JUMP_FLIPS));
  wr16(j + js::FLIPS, (u16)f);
  wr16(j + js::FLIP_PTS, (u16)mulw(f < 0 ? negw(f) : f, 200));
  if (s != 0 && f != 0) wr16(j + js::BONUS, rds16(j + js::WOUND) ? 100 : 50);
  if (rd32(r + O::rf(rr::CRASH_KIND)) != 0) gcall(O::fn(fn::crash_penalty), j);
  u32 total = gcall(O::fn(fn::checksum), j);
  frame_up(40);
  gr(V0) = total;
}

// a0 rider, a1 two s16 (kept at +3270, +3272), a2 a saved record image or 0.
// 0x800748F0 sbc1_record_init
template <class O>
static inline void eng_record_init(void) {
  const u32 r = gr(A0), names = gr(A1), saved = gr(A2);
  frame_down(48);
  const s32 kind = rds16(rd32(O::gl(g::race_settings)) + rs::KIND);
  const u32 rec = r + O::rf(rr::RECORD);
  wr32(r + O::rf(rr::FRAME), 0);
  wr32(r + O::rf(rr::REC_FRAMES), 0);
  gcall(mainx::bzero, rec, record_size<O>());
  wr32(rec, 0);
  wr8(rec + 8, rd8(O::gl(g::course_mirror)));
  wr8(rec + 9, (u8)kind);
  wr16(rec + 10, rd16(names));
  wr16(rec + 14, 0);
  wr16(rec + 16, 0);
  wr16(rec + 18, 0);
  wr32(rec + 4, 0);
  wr16(rec + 12, rd16(names + 2));
  for (u32 i = 0; i < record_slots<O>(); i++) gcall(O::fn(fn::slot_clear), r + O::rf(rr::RECORD_SLOTS) + js::SIZE * i);
  gcall(O::fn(fn::slot_clear), r + O::rf(rr::JUMP_CUR));
  wr32(r + O::rf(rr::JUMP_SLOTS), r + O::rf(rr::RECORD_SLOTS));
  const u32 t = rd32(O::gl(g::score_marks));
  for (u32 i = 0; i < 4; i++) {
    const u32 m = r + O::rf(rr::RECORD_SPLITS) + 4 * i;
    wr32(m, 0);
    for (u32 k = 0; k < i; k++) wr32(m, rd32(m) + rd32(t + 4 * k));
  }
  if (saved && rd32(saved) != 0 && rd8(saved + 9) == (u8)kind && rds8(saved + 8) == rds32(O::gl(g::course_mirror)))
    copy_words(rec, saved, (int)(record_size<O>() / 4));
  frame_up(48);
}

// Clears the run record's globals at race start.
// 0x800634C8 sbc1_resetRecord
template <class O>
static inline void eng_resetRecord(void) {
  if (lis_isolated()) return;
  wr32(O::gl(g::race_status), 0);
  wr32(O::gl(g::record_words[0]), 0);
  wr32(O::gl(g::record_words[1]), 0);
  wr32(O::gl(g::record_words[2]), 0);
  wr32(O::gl(g::record_words[3]), 0);
  wr32(O::gl(g::record_words[4]), 0);
  wr32(O::gl(g::record_ptr), O::gl(g::record_default));
}

// a0 jump record, a1 text buffer, a2 mode (non-zero: trick names; 0: the
// jump's description). v0 the text's length without trailing spaces.
// 0x8006B944 sbc1_trickName
template <class O>
static inline void eng_trickName(void) {
  const u32 j = gr(A0), buf = gr(A1), mode = gr(A2);
  frame_down(48);
  const u32 sp = gr(SP);
  wr8(buf, 0);
  if (mode) {
    s32 c1 = rds16(j + js::COMBO1);
    if (c1 >= 0) gcall(mainx::strcpy, buf, rd32(O::gl(g::trick_names) + 4 * (u32)c1));
    s32 c2 = rds16(j + js::COMBO2);
    if (c2 >= 0) {
      gcall(mainx::strcat, buf, O::gl(g::txt_join));
      gcall(mainx::strcat, buf, rd32(O::gl(g::trick_names) + 4 * (u32)c2));
    }
  } else {
    if (rd8(j + js::STANCE) && (rd32(j + js::SPINS) != 0 || rds16(j + js::COMBO1) >= 0))
      for (u32 i = 0; i < 10; i++) wr8(buf + i, rd8(O::gl(g::txt_stance) + i));
    if (rd8(j + js::SPIN_DIR)) gcall(mainx::strcat, buf, O::gl(g::txt_bonus));
    u32 f = rd16(j + js::FLIPS);
    if (f) {
      u32 idx = f >> 15;
      if (rds16(j + js::SPINS) != 0) idx |= rds16(j + js::WOUND) ? 4 : 2;
      gcall(mainx::strcat, buf, rd32(O::gl(g::flip_names) + 4 * idx));
    }
    s32 s = rds16(j + js::SPINS);
    if (s) {
      gcall(mainx::sprintf, sp + 16, O::gl(g::txt_degrees), (u32)(u16)(s < 0 ? -s : s) * 180);
      gcall(mainx::strcat, buf, sp + 16);
    }
  }
  u32 n = gcall(mainx::strlen, buf);
  while (n > 0 && rd8(buf + n - 1) == ' ') wr8(buf + --n, 0);
  frame_up(48);
  gr(V0) = n;
}

}  // namespace race
