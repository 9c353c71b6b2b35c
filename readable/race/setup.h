// Rider set-up, reset and statistics of the race engine.
#pragma once
#include "readable/race/engine.h"
#include "readable/race/ground.h"

namespace race {

// ---- Traits: the rider set-up -------------------------------------------------------
RACE_TRAIT(bool, rider_inserted_records, false)  // the rider set-up also fills the two records SBC2 inserted at +2044
RACE_TRAIT(bool, rider_free_record, false)  // the rider set-up also fills the record FREE inserted at +2044 (-1, 25, 0)

// a0 statistics block, a1 kind: the block from the rider's statistics
// index and the kind's column of the statistics table. v0 the kind.
// 0x8006524C sbc1_riderStats
template <class O>
static inline void eng_riderStats(void) {
  // The first word of the block must already hold the rider's index, since it picks a row of ten
  // bytes. Nothing here changes that word, so the block can be worked out again for another kind.
  const u32 b = gr(A0), kind = gr(A1);
  const u32 i = 10u * rd32(b);
  // A row holds three bytes for v, three for st, three for l and one last signed byte. Kind 1
  // takes the third of each three, kinds 2 and 3 the second, other kinds the first. Index 2 with
  // kind 1 reads v at 22, st at 25 and l at 28.
  const u32 col = kind == 1 ? 2 : (kind == 2 || kind == 3) ? 1 : 0;
  const u32 t = O::gl(g::rider_stat_table);
  const u32 l = rd8(t + 6 + i + col), st = rd8(t + 3 + i + col), v = rd8(t + i + col);
  // Gives l * 4096 / 360 rounded down without a division: l = 90 gives 1024. Even l = 255 keeps
  // the product within 32 bits.
  wr32(b + 60, (l * 11930465u) >> 20);
  wr32(b + 36, 51534);
  wr32(b + 40, 29448);
  wr32(b + 48, 65536);
  wr32(b + 56, 4);
  // Each division cuts off its remainder, so the order of the factors is part of the result. v =
  // 36 gives 40960, 450560, 26503 and then 2915330. From that the words +4 to +32 rise as 1/12,
  // 1/6, 1/3, 1/2, 2/3, 5/6, 11/12 and the whole of tt / 100: 2429, 4858, 9717, 14576, 19435,
  // 24294, 26723 and 29153.
  const u32 tt = (((v * 40960u) / 36u) * 11u) / 17u * 110u;
  wr32(b + 16, tt / 200);
  wr32(b + 32, tt / 100);
  // st = 100 gives 6389760, cut to 19, then 570 and 22. Multiplying by 30 before the division by
  // 324000 would give 23 instead.
  wr32(b + 44, (((61440u * st + 245760u) / 324000u) * 30u) / 25u);
  wr32(b + 52, (((102400u * st) / 324000u) * 30u) / 25u);
  wr32(b + 4, tt / 1200);
  wr32(b + 8, tt / 600);
  wr32(b + 12, tt / 300);
  const u32 u = tt / 100;
  wr32(b + 20, u * 2 / 3);
  wr32(b + 24, u * 5 / 6);
  wr32(b + 28, u * 11 / 12);
  // This code is not the table column: kind 1 has code 1 but column 2, kinds 2 and 3 have code 2
  // but column 1.
  wr32(b + 76, kind == 1 ? 1 : (kind == 2 || kind == 3) ? 2 : 0);
  wr32(b + 64, (u32)(s32)rds8(t + 9 + i));
  gr(V0) = kind;
}

// a0 rider, a1 reversed: the motion state reset.
// 0x80064050 sbc1_resetRider
template <class O>
static inline void eng_resetRider(void) {
  // Nothing is carried over from the earlier state: each field written gets a constant, and only
  // the heading depends on an argument.
  const u32 r = gr(A0), rev = gr(A1);
  wr16(r + O::rf(rr::ANGLE_X), 0);
  // A full turn is 4096, so a reversed rider starts half a turn round.
  wr16(r + O::rf(rr::HEADING), rev ? 2048 : 0);
  wr32(r + O::rf(rr::CONTACT_TOL), 460);
  wr16(r + O::rf(rr::STANCE_TIMER), 15);
  wr16(r + O::rf(rr::ANGLE_Z), 0);
  wr16(r + O::rf(rr::ROOT_ANGLE_X), 0);
  wr16(r + O::rf(rr::VIEW_FLIP), 0);
  wr16(r + O::rf(rr::HEADING_OFS), 0);
  static constexpr u32 zw[] = {O::rf(rr::FORCE), O::rf(rr::FORCE + 4), O::rf(rr::FORCE + 8), O::rf(rr::VEL), O::rf(rr::VEL + 4),
                               O::rf(rr::VEL + 8), O::rf(rr::SPEED), O::rf(rr::CRASH_SPEED), O::rf(rr::SHADOW_SPEED),   O::rf(rr::AIR_SPIN),
                               O::rf(rr::AIR_FLIP),  O::rf(rr::CRASH_SUB),  O::rf(rr::CRASH_KIND),  O::rf(rr::CRASH_KIND_START),  O::rf(rr::FLIPS),
                               O::rf(rr::SPINS),  O::rf(rr::JUMP_FLIPS),  O::rf(rr::JUMP_SPINS),  O::rf(rr::HELD_TIME),  O::rf(rr::TRICK_HOLD)};
  for (u32 o : zw) wr32(r + o, 0);
  static constexpr u32 h3[] = {O::rf(rr::WOBBLE_A), O::rf(rr::WOBBLE_B), O::rf(rr::SPIN_LEVEL), O::rf(rr::FLIP_LEVEL), O::rf(rr::POST_TIMER), O::rf(rr::RESET_MARKS),
                               O::rf(rr::RESET_MARKS + 2), O::rf(rr::JUMPS_TOTAL), O::rf(rr::HEADING_LOCK), O::rf(rr::BUMP_MARK), O::rf(rr::GROUND_COUNT)};
  // Paired by index with h3, and the loop's 11 is the length of both lists, so a new field needs
  // an entry in each and a new count. 0xFFFF reads back as -1 from a signed halfword.
  static constexpr u16 h3v[] = {0, 0, 0xFFFF, 0xFFFF, 0, 1, 0xFFFF, 0, 0, 0, 0};
  for (u32 k = 0; k < 11; k++) wr16(r + h3[k], h3v[k]);
  // Four latch records of 12 bytes, each two words followed by two halfwords.
  for (u32 e = 0; e < 4; e++) {
    const u32 l = r + O::rf(rr::LATCHES) + 12 * e;
    wr32(l, 0);
    wr32(l + 4, 0);
    wr16(l + 8, 0);
    wr16(l + 10, 0);
  }
  wr16(r + O::rf(rr::JUMP_STATE), 0);
  wr16(r + O::rf(rr::LAUNCH_DONE), 0xFFFF);
  wr32(r + O::rf(rr::TILT_HIGH), 0);
  wr32(r + O::rf(rr::TILT), 0);
  static constexpr u32 rail[] = {O::rf(rr::NO_XROT), O::rf(rr::MODE), O::rf(rr::MODE_PREV), O::rf(rr::RAIL_HEADING),
                                 O::rf(rr::RAIL_BALANCE), O::rf(rr::RAIL_SIDE), O::rf(rr::RAIL_FLAG)};
  for (u32 o : rail) wr16(r + o, 0);
  wr8(r + O::rf(rr::RAIL_NO), 0);
  wr8(r + O::rf(rr::RAIL_POINT), 0);
}

// a0 rider, a1 its view block, a2 stance (non-zero: reversed), a3 jump
// slots, stack: start choice, a value kept at +18704. The rider before its
// race: coordinates, contact records, start place, view and camera,
// statistics, trick combinations, run and rail fields, motion reset.
// 0x8006418C sbc1_rider_setup
template <class O>
static inline void eng_rider_setup(void) {
  // The arguments are all taken before frame_down moves the stack pointer, because the fifth and
  // sixth lie on the caller's stack.
  const u32 r = gr(A0), view = gr(A1), stance = gr(A2), slots = gr(A3);
  const s32 choice = (s32)stack_arg(4);
  const u32 gv = stack_arg(5);
  frame_down(440);
  const u32 sp = gr(SP);
  // The root coordinate hangs from the body coordinate, and the body has no parent.
  gcall(mainx::GsInitCoordinate2, 0, r + O::rf(rr::BODY_COORD));
  gcall(mainx::GsInitCoordinate2, r + O::rf(rr::BODY_COORD), r + O::rf(rr::ROOT_COORD));
  // Word +28 of a GsCOORDINATE2 is its y translation and word 0 its flag. The flag is cleared
  // after the change so that the library works the matrix out again with the new offset.
  wr32(r + O::rf(rr::ROOT_COORD) + 28, (u32)-120);
  probe_clear(r + O::rf(rr::SNAP_RAIL));
  wr32(r + O::rf(rr::ROOT_COORD), 0);
  probe_clear(r + O::rf(rr::SNAP_BUILD));
  probe_clear(r + O::rf(rr::SNAP_CUR));
  probe_clear(r + O::rf(rr::SNAP_PREV));
  // Start place of the race kind.
  const s32 kind = rds16(rd32(O::gl(g::race_settings)) + rs::KIND);
  // Each race kind has a row of three words: choice -1 takes the first, 0 the second, anything
  // else the third. Kind 2 with choice 0 reads at 24 + 4 = 28. The same offset serves the x and
  // the z table.
  const u32 i = 12u * (u32)kind + (choice == -1 ? 0 : choice == 0 ? 4 : 8);
  s32 x = rds32(O::gl(g::start_x) + i);
  if (rds32(O::gl(g::course_mirror)) == -1) x = negw(x);
  const s32 z = rds16(O::gl(g::start_z) + i);
  // The slot at sp + 16 carries the fifth argument of placeInSegment, so it has to be filled
  // before the call.
  wr32(sp + 16, (u32)z);
  gcall(O::fn(fn::placeInSegment), r, 1, (s32)(s16)x, 0);
  // Copied after the placement call, so that the current record and the built one start out equal.
  copy_words(r + O::rf(rr::SNAP_CUR), r + O::rf(rr::SNAP_BUILD), 22);
  for (u32 k = 0; k < 3; k++) wr32(r + O::rf(rr::BODY_COORD) + 24 + 4 * k, 0);
  wr32(r + O::rf(rr::BODY_COORD), 0);
  // View and camera.
  wr32(r + O::rf(rr::VIEW), view);
  wr32(O::gl(g::view_reset), 0);
  gcall(mainx::GsInitCoordinate2, 0, view + rv::CAM_COORD);
  gcall(O::fn(fn::set_camera_mode), r, 0);
  gcall(mainx::GsSetRefView2, view + rv::EYE);
  wr32(sp + 16, 0);
  wr32(sp + 20, 0);
  gcall(O::fn(fn::init_camera), view, 0, 0, 0);
  // Read only after the camera calls, so that +2 and +4 take whatever mode those calls left.
  const u16 vm = rd16(view + rv::MODE);
  wr16(view + 6, 0);
  wr16(view + 8, 0xFFFF);
  wr16(view + 2, vm);
  wr16(view + 4, vm);
  wr32(view + 424, 0);
  wr32(view + 428, 0);
  wr32(view + 432, 0);
  wr32(view + rv::SEGMENT, (u32)(s32)rds16(r + O::rf(rr::SNAP_BUILD) + cr::SEG));
  // Statistics.
  wr16(r + O::rf(rr::GROUND_KIND), 0);
  wr16(r + O::rf(rr::SOUND_KIND), 0);
  wr16(r + O::rf(rr::ZONE_B), rd16(O::gl(g::zone_default_b)));
  // riderStats reads this word as its row index, so it has to be set before the call below. With
  // GROUND_KIND at 0 as well, the block comes from row 0, column 0.
  wr32(r + O::rf(rr::STATS), 0);
  wr32(r + O::rf(rr::TURN_COUNT), 0);
  wr32(r + O::rf(rr::CARVE_COUNT), 0);
  wr16(r + O::rf(rr::ZONE_A), rd16(O::gl(g::zone_default_a)));
  wr16(r + O::rf(rr::SOUND_KIND), (u16)gcall(O::fn(fn::riderStats), r + O::rf(rr::STATS), (s32)rds16(r + O::rf(rr::GROUND_KIND))));
  // Trick and crash fields.
  wr8(r + O::rf(rr::MARK_BYTE), 0);
  wr16(r + O::rf(rr::TAKEOFF_TIMER), 0);
  wr32(r + O::rf(rr::LANDING_MARK), 0xFFFFFFFFu);
  wr16(r + O::rf(rr::TAKEOFF_ANGLE), 1024);
  wr16(r + O::rf(rr::LANDING_ANGLE), (u16)-1024);
  wr16(r + O::rf(rr::SIDE_MARKER), 1024);
  wr16(r + O::rf(rr::SIDE_MARKER2), 1024);
  static constexpr u32 h0[] = {O::rf(rr::MARK_S16_A), O::rf(rr::SWITCH), O::rf(rr::TRICK_MARK), O::rf(rr::TAKEOFF_MARK), O::rf(rr::MARK_S16_B)};
  for (u32 o : h0) wr16(r + o, 0);
  // These words start at -1 and those of z0 at 0, so the list a field stands in decides its start
  // value.
  static constexpr u32 m1[] = {O::rf(rr::BANNER), O::rf(rr::ANNOUNCE_TIMER), O::rf(rr::BANNER_ITEM), O::rf(rr::VALUE_ITEM), O::rf(rr::GATE_ITEM), O::rf(rr::SPLIT_ITEM),
                               O::rf(rr::INTRO_ITEM), O::rf(rr::ITEM_SPARE_A), O::rf(rr::ITEM_SPARE_B), O::rf(rr::SECONDS), O::rf(rr::JUMP_ITEM)};
  for (u32 o : m1) wr32(r + o, 0xFFFFFFFFu);
  static constexpr u32 z0[] = {O::rf(rr::ANNOUNCE), O::rf(rr::SPLIT_TIME), O::rf(rr::ITEM_SPARE_C), O::rf(rr::ICON_ITEM), O::rf(rr::ANGLE_ITEM),
                               O::rf(rr::AIR_FLAG), O::rf(rr::ARROW_ITEM), O::rf(rr::CRASH_TIMER), O::rf(rr::ARROW_STATE)};
  for (u32 o : z0) wr32(r + o, 0);
  if constexpr (rider_inserted_records<O>()) {
    for (u32 k = 0; k < 2; k++) {
      const u32 q = r + O::template rf<Sbc2Ref>(s2r::OWN) + 8 * k;
      wr32(q, 0xFFFFFFFFu);
      wr16(q + 4, 25);
      wr16(q + 6, 0);
    }
  }
  if constexpr (rider_free_record<O>()) {
    const u32 q = r + O::template rf<FreeRef>(frr::OWN);
    wr32(q, 0xFFFFFFFFu);
    wr16(q + 4, 25);
    wr16(q + 6, 0);
  }
  wr32(r + O::rf(rr::ARROW_OBJECT), O::gl(g::extra_coord_ref));
  gcall(mainx::GsInitCoordinate2, 0, O::gl(g::extra_coord));
  // Jump zones, sound zones and the current jump.
  wr16(r + O::rf(rr::JUMP_ZONE_COUNT), 0);
  // The count is cast to int because the loop ends below 0; an unsigned k would satisfy k >= 0 for
  // ever.
  for (int k = (int)jump_zone_ids<O>() - 1; k >= 0; k--) wr16(r + O::rf(rr::JUMP_ZONES) + 2 * (u32)k, 0xFFFF);
  wr16(r + O::rf(rr::SOUND_ZONE_COUNT), 0);
  for (int k = 4; k >= 0; k--) wr16(r + O::rf(rr::SOUND_ZONES) + 2 * (u32)k, 0xFFFF);
  static constexpr u32 b0[] = {O::rf(rr::JUMP_CUR + js::TRICK1), O::rf(rr::JUMP_CUR + js::TRICK2), O::rf(rr::JUMP_CUR + js::HOLD_SC), O::rf(rr::JUMP_CUR + js::LANDING), O::rf(rr::JUMP_CUR + js::SPIN_DIR), O::rf(rr::JUMP_CUR + js::EXTRA1),
                               O::rf(rr::JUMP_CUR + js::EXTRA2)};
  for (u32 o : b0) wr8(r + o, 0);
  static constexpr u32 h1[] = {O::rf(rr::JUMP_CUR + js::SPIN_PTS), O::rf(rr::JUMP_CUR + js::FLIP_PTS), O::rf(rr::JUMP_CUR + js::BONUS), O::rf(rr::JUMP_CUR + js::DIST)};
  for (u32 o : h1) wr16(r + o, 0);
  wr32(r + O::rf(rr::JUMP_CUR + js::TOTAL), 0);
  wr32(r + O::rf(rr::JUMP_CUR + js::SPEED), 0);
  wr16(r + O::rf(rr::JUMP_CUR + js::COMBO1), 0xFFFF);
  wr16(r + O::rf(rr::JUMP_CUR + js::COMBO2), 0xFFFF);
  static constexpr u32 h2[] = {O::rf(rr::JUMP_CUR + js::SPINS), O::rf(rr::JUMP_CUR + js::FLIPS), O::rf(rr::JUMP_CUR + js::PAD48), O::rf(rr::JUMP_CUR + js::WOUND)};
  for (u32 o : h2) wr16(r + o, 0);
  wr16(r + O::rf(rr::JUMP_CUR + js::OPEN), 0xFFFF);
  wr32(r + O::rf(rr::JUMP_CUR + js::X), 0);
  wr32(r + O::rf(rr::JUMP_CUR + js::Z), 0);
  wr8(r + O::rf(rr::JUMP_CUR + js::STANCE), 0);
  wr16(r + O::rf(rr::SLOTS), (u16)slots);
  wr16(r + O::rf(rr::SLOTS_USED), 0);
  wr32(r + O::rf(rr::ZONE_JUMP_PENDING), 0);
  // Trick combinations.
  const u32 cmb = r + O::rf(rr::COMBOS);
  for (u32 j = 0; j < 13; j++) {
    wr8(cmb + 72 * j, 0);
    wr8(cmb + 72 * j + 2, 0);
    wr16(cmb + 72 * j + 4, 0);
  }
  for (u32 j = 0; j < 13; j++) {
    const u32 e = cmb + 72 * j;
    // Entry 0 has one button word, entries 1 to 6 two and entries 7 to 12 three. Words past that
    // count are not written, so a reader has to go by the count at +3.
    const u32 n = j == 0 ? 1 : j <= 6 ? 2 : 3;
    wr8(e + 1, 15);
    wr8(e + 3, (u8)n);
    wr16(e + 6, (u16)COMBOS[j][0]);
    // The COMBOS values after the first are byte offsets into action_buttons, added without
    // scaling. The 16-bit value found there is widened to a word.
    for (u32 p = 0; p < n; p++) wr32(e + 8 + 4 * p, rd16(O::gl(g::action_buttons) + (u32)COMBOS[j][1 + p]));
  }
  // Run and rail fields.
  wr32(r + O::rf(rr::PARAMS), O::gl(g::rider_params));
  wr16(r + O::rf(rr::LEAN), 0);
  wr16(r + O::rf(rr::AIR_TIME), 0);
  wr16(r + O::rf(rr::SOFT_LANDING), 0xFFFF);
  for (u32 k = 0; k < 8; k++) wr16(r + O::rf(rr::TRICK_SLOTS) + 2 * k, 0);
  wr16(r + O::rf(rr::TRICK_HELD), 0xFFFF);
  wr32(r + O::rf(rr::HOLD), 0);
  wr16(r + O::rf(rr::REVERSE), stance ? 42 : 0);
  wr16(r + O::rf(rr::START_PLACE), 1);
  wr32(r + O::rf(rr::MARK_A), 0);
  wr32(r + O::rf(rr::MARK_A2), 0);
  wr16(r + O::rf(rr::MARK_B), 0);
  static constexpr u32 w0[] = {O::rf(rr::RUN_FLAGS), O::rf(rr::RUN_FLAGS + 4), O::rf(rr::RUN_FLAGS + 8), O::rf(rr::RUN_FLAGS + 16)};
  for (u32 o : w0) wr32(r + o, 0);
  wr16(r + O::rf(rr::CRASH_COUNTING), (u16)gv);
  wr16(r + O::rf(rr::RAIL_TRICK), 0);
  // An address inside this same rider: a byte copy of the rider would still point back to the
  // original's slots.
  wr32(r + O::rf(rr::JUMP_SLOTS), r + O::rf(rr::RECORD_SLOTS));
  wr8(r + O::rf(rr::RIDER_NO), 0);
  wr8(r + O::rf(rr::SOUND_BYTE), 0);
  wr16(r + O::rf(rr::SPLITS_USED), 0);
  wr16(r + O::rf(rr::SPLITS_PREV), 0);
  wr32(r + O::rf(rr::ENTRANT), 0);
  // Has to follow the write of REVERSE, whose 42 or 0 it copies.
  wr32(r + O::rf(rr::STANCE_REF), (u32)(s32)rds16(r + O::rf(rr::REVERSE)));
  // Comes last, so its constants replace whatever the steps above left in the motion fields.
  gcall(O::fn(fn::resetRider), r, stance);
  frame_up(440);
}

}  // namespace race
