// Race start of the race engine: the race's globals, the ordering tables and
// fades, the player's entrant, animated model and rider record, the track
// model and the course's special tables.
#pragma once
#include "readable/race/engine.h"
#include "readable/race/alloc.h"

namespace race {

// ---- Traits: the race initialisation, the race start and the entrant set-up ---------
RACE_TRAIT(s32, small_board, 0)  // board of the small rider
RACE_TRAIT(s32, second_board, 0)  // board of the second-model rider
RACE_TRAIT(u32, init_frame, 80)  // guest frame of the race initialisation
RACE_TRAIT(u32, race_start_word, 0xFFFFFFFFu)  // the initialisation's second race word
RACE_TRAIT(u32, rider_flag_table, 0x80010CE4u)  // the main program's s16 flags by character that the race start reads
RACE_TRAIT(bool, score_defaults, true)  // the race start sets the score entries' boards
RACE_TRAIT(s32, scenery_depth, 0)  // fixed depth limit of the scenery (0: by race kind)
RACE_TRAIT(bool, sets_ghost, false)  // the race start ends with FREE's ghost set-up
RACE_TRAIT(u32, racers_frame, 1080)  // guest frame of the entrant set-up
RACE_TRAIT(bool, racers_board_slot, true)  // the entrant set-up keeps its board in a frame slot
RACE_TRAIT(bool, racers_model_by_entrant, false)  // entrants 2 and 3 load model index 2 and 3 (FREE)
// The entrant set-up asks for the statistics of kind 0 (else a1 stays as the
// allocation left it) (FREE).
RACE_TRAIT(bool, racers_stats_kind0, false)

// A RiderSnapshot as a reset leaves it: position (0, 2048, 0), no segment,
// contact stage 2.
static inline void rider_snapshot_reset(u32 s) {
  wr32(s + 0, 0);
  wr32(s + 4, 0);
  wr32(s + 8, 2048);
  wr32(s + 12, 0);
  // As a signed halfword this is -1. Stage 2 is non-zero, so eng_rider_slide_sound takes a freshly
  // reset rider as off the ground. Bytes of the 88-byte snapshot not written here keep their old
  // contents.
  wr16(s + 20, 0xFFFF);
  wr16(s + 22, 2);
  wr32(s + 24, 0);
  wr32(s + 76, 0);
  wr32(s + 80, 0);
  wr32(s + 84, 0);
}

// 0x80063758 sbc1_ringInit
template <class O>
static inline void eng_ringInit(void) {
  const u32 h = gr(A0), first = gr(A1), len = gr(A2);
  wr32(h + 4, first);
  wr32(h + 0, len);
  // len is the base-two logarithm of the entry count, and this word points at the last entry. With
  // len 11 the table has 2048 words and the last one lies 8188 bytes after first. The entries
  // themselves are not cleared here.
  wr32(h + 16, first + (4u << (len & 31)) - 4);
  wr32(h + 8, 0);
  wr32(h + 12, 0);
}

// Saturating: an addition that would wrap leaves the counter as it was.
// 0x8005BB54 sbc1_counter
template <class O>
static inline void eng_counter(void) {
  const u32 v = gr(A0), mode = gr(A1), c = O::gl(g::race_counter);
  if (mode == 0)
    wr32(c, v);
  else if (mode == 1 && rd32(c) < ~v)
    wr32(c, rd32(c) + v);
  gr(V0) = rd32(c);
}

// 0x8005BBF4 sbc1_set_setting
template <class O>
static inline void eng_set_setting(void) {
  const s32 n = (s32)gr(A0);
  // Negative values and 1 are ignored and leave the interval as it was; 0 is accepted.
  if (n >= 0 && n != 1) wr32(O::gl(g::frame_interval), (u32)n);
}

// 0x80065244 sbc1_nop
template <class O>
static inline void eng_nop(void) {}

// 0x80064B94 sbc1_poolAlloc
template <class O>
static inline void eng_poolAlloc(void) {
  const u32 pool = gr(A0), parent = gr(A1);
  const s32 a = (s32)gr(A2), b = (s32)gr(A3);
  const u32 entries = rd32(pool + 0), n = rd32(pool + 4);
  const u32 flags = O::gl(g::race_status);
  for (u32 i = 0; i < n; i++) {
    const u32 c = rd32(entries + 24 * i + 4);
    // The word at 72 is the parent link of the coordinate, and a null link marks a root. The first
    // root found is the one attached; later ones are only counted.
    if (rd32(c + 72) != 0) continue;
    wr32(c + 72, parent);
    // Clearing the flag word makes the library work out this coordinate's matrix again after the
    // change.
    wr32(c + 0, 0);
    // The offsets are added to the height already there, not stored over it. The 136 and 120 from
    // eng_initTrackObjects raise the value by 256.
    wr32(c + 28, (u32)addw(rds32(c + 28), addw(a, b)));
    u32 more = 0;
    for (u32 j = i + 1; j < n; j++)
      if (rd32(rd32(entries + 24 * j + 4) + 72) == 0) more++;
    // The model should have exactly one root. With a second one, more is 1, the status gains 0x10
    // and a root count of 2 in its upper half, and the caller gets 0 although the first root has
    // already been changed.
    if (more) {
      wr32(flags, rd32(flags) | 0x10u | ((more + 1) << 16));
      gr(V0) = 0;
    } else {
      gr(V0) = c;
    }
    return;
  }
  // Reached when no entry lacks a parent, or the pool is empty. A different status bit separates
  // this from the case of several roots.
  wr32(flags, rd32(flags) | 0x2u);
  gr(V0) = 0;
}

// 0x80064ACC sbc1_spawnSegment
template <class O>
static inline void eng_spawnSegment(void) {
  const u32 model = gr(A0), parent = gr(A1), n = gr(A2), a = gr(A3);
  const u32 b = stack_arg(4);
  frame_down(64);
  // Animations are numbered from 1: n = 1 reads the first elements of the arrays that
  // eng_initTrackObjects fills at 32, 440 and 844. The slot points at a word that in turn holds
  // the address of the group data.
  u32 ptr = rd32(rd32(model + 28 + 4 * n));
  const s32 count = rds32(model + 436 + 4 * n);
  const u32 g = rd32(model + 840 + 4 * n);
  for (s32 i = 0; i < count; i++)
    ptr = gcall_here(O::fn(fn::anim_group), g + (u32)i, ptr, model, rd32(model + 432), rd32(model + 12), 0);
  const u32 root = gcall(O::fn(fn::poolAlloc), model, parent, a, b);
  wr32(model + 1264, root);
  // No root found: the height stays 0 rather than a read through address 0.
  if (!root) departs();
  // The root and its height are kept in the model so that eng_initRacers can copy them out before
  // it frees the model.
  wr16(model + 1260, root ? rd16(root + 28) : 0);
  frame_up(64);
}

// 0x8006491C sbc1_initTrackObjects
template <class O>
static inline void eng_initTrackObjects(void) {
  const u32 model = gr(A0), parent = gr(A1), kind = gr(A2), percourse = gr(A3);
  frame_down(48);
  // Kinds 0 and 1 pick one of the two shared sources. Kinds 2 and 3 get a source only in a build
  // that has model copies; otherwise d stays 0.
  u32 d = kind == 0 ? rd32(O::gl(g::model_sources[0])) : kind == 1 ? rd32(O::gl(g::model_sources[1])) : 0;
  if constexpr (O::template has_gl<FreeRef>(frk::model_copies))
    if (kind == 2 || kind == 3) d = rd32(O::template gl<FreeRef>(frk::model_copies) + 4 * (kind - 2));
  u32 cmd;
  u32 ha, hb;
  if (percourse) {
    const u32 src = rd32(O::gl(g::anim_sources[1]));
    // This set goes through a byte map: a map value of 7 for animation i takes the pointer at src
    // + 28. The other set is read straight through, starting one word into its table.
    for (u32 i = 0; i < 100; i++) wr32(model + 32 + 4 * i, rd32(src + 4 * (u32)rd8(O::gl(g::anim_course_map) + i)));
    cmd = O::gl(g::anim_cmd_tables[1]);
    ha = 0;
    hb = 100;
  } else {
    const u32 src = rd32(O::gl(g::anim_sources[0]));
    for (u32 i = 0; i < 100; i++) wr32(model + 32 + 4 * i, rd32(src + 4 + 4 * i));
    cmd = O::gl(g::anim_cmd_tables[0]);
    ha = 136;
    hb = 120;
  }
  wr32(model + 1244, 0xFFFFFFFFu);
  wr32(model + 1248, 0xFFFFFFFFu);
  wr32(model + 1256, 1);
  // The source and the command table must be in place before spawnSegment below, which reads both
  // back from the model.
  wr32(model + 12, d);
  wr32(model + 432, cmd);
  wr32(model + 1252, 0);
  gcall_here(O::fn(fn::init_objects), model, rd32(model + 16), rd32(model + 20), rd32(model + 24), 32, d);
  // Turns each raw record pointer into the form spawnSegment expects: the group count and first
  // group number go to their own arrays, and the slot moves on 8 bytes to the word holding the
  // data address. The loop relies on unadjusted pointers, so it must run once per filling of the
  // slots.
  for (u32 i = 0; i < 100; i++) {
    const u32 at = model + 32 + 4 * i;
    const u32 rec = rd32(at);
    wr32(model + 440 + 4 * i, rd32(rec + 4));
    wr32(model + 844 + 4 * i, rd32(rd32(rec + 8) + 4));
    wr32(at, rec + 8);
  }
  gcall_here(O::fn(fn::spawnSegment), model, parent, 1, ha, hb);
  frame_up(48);
}

// One row per race kind: the limit, how many tables are in use, then the address and entry count
// of up to two tables.
struct CourseSpecials {
  s32 kind, limit, tables;
  u32 t0;
  s32 n0;
  u32 t1;
  s32 n1;
};

// 0x8006C35C sbc1_setupCourseSpecials
template <class O>
static inline void eng_setupCourseSpecials(void) {
  const s32 kind = (s32)gr(A0);
  // Only all ones means mirrored; any other value, 1 included, is taken as not mirrored.
  const bool mirror = gr(A1) == 0xFFFFFFFFu;
  const u32 cs = O::gl(g::course_specials);
  const CourseSpecials rows[] = {
      {0, 0x7FFF, 0, 0, 0, 0, 0},
      {3, 512, 1, O::gl(g::special_lists[0]), 2, 0, 0},
      {5, 512, 2, O::gl(g::special_lists[1]), 5, O::gl(g::special_lists[2]), 6},
      {9, 0x7FFF, 1, O::gl(g::special_lists[3]), 3, 0, 0},
      {15, 0x7FFF, 2, O::gl(g::special_lists[4]), 4, O::gl(g::special_lists[5]), 2},
  };
  // A race kind without a row gets limit 512 and no tables. Kind 0 has no tables either, but its
  // row gives it the wide limit.
  CourseSpecials r = {kind, 512, 0, 0, 0, 0, 0};
  for (const CourseSpecials &c : rows)
    if (c.kind == kind) r = c;
  wr32(cs + 0, (u32)r.limit);
  wr32(cs + 4, (u32)r.tables);
  // An unused table keeps the old address in its slot, while its count is always written as 0.
  // Readers therefore have to go by the counts or the table number.
  if (r.tables >= 1) wr32(cs + 8, r.t0);
  if (r.tables >= 2) wr32(cs + 12, r.t1);
  wr32(cs + 16, (u32)r.n0);
  wr32(cs + 20, (u32)r.n1);
  if (!mirror) return;
  // Mirroring negates the second word of each 20-byte entry in the lists themselves, not in a
  // copy, so a second pass over the same lists would turn them back.
  for (s32 t = 0; t < r.tables; t++) {
    const u32 tab = rd32(cs + 8 + 4 * (u32)t);
    const s32 n = rds32(cs + 16 + 4 * (u32)t);
    for (s32 e = 0; e < n; e++) {
      const u32 w = tab + 20 * (u32)e + 4;
      wr32(w, (u32)negw(rds32(w)));
    }
  }
}

// 0x800637D8 sbc1_buildTrackModel
template <class O>
static inline void eng_buildTrackModel(void) {
  const u32 model = gr(A0), segs = gr(A1), n = gr(A2);
  frame_down(88);
  const u32 coords = rd32(O::gl(g::track_blocks[1]));
  for (u32 j = 0; j < n; j++) {
    const u32 s = segs + 56 * j, c = coords + 80 * j;
    gcall(mainx::GsInitCoordinate2, 0, c);
    // Segment j owns coordinate j, and the first three words of the segment become its
    // translation. The flag word is cleared afterwards so that the matrix is calculated again.
    wr32(c + 24, rd32(s + 0));
    wr32(c + 28, rd32(s + 4));
    wr32(c + 32, rd32(s + 8));
    wr32(c + 0, 0);
    // The two words arrive as offsets from the segment's own start and become addresses here. A
    // second run over the same data would add the base again, so the segments must be freshly
    // loaded.
    wr32(s + 24, rd32(s + 24) + s);
    wr32(s + 28, rd32(s + 28) + s);
  }
  // Mapping turns the offsets inside the model data into addresses, and has to come before the
  // objects are linked to it. The call takes the data from just after its leading identifier word.
  gcall(mainx::GsMapModelingData, model + 4);
  const u32 objs = rd32(O::gl(g::track_blocks[0]));
  for (u32 j = 0; j < rd32(model + 8); j++) gcall(mainx::GsLinkObject4, model + 12 + 28 * j, objs + 16 * j, 0);
  for (u32 j = 0; j < n; j++) {
    const u32 s = segs + 56 * j;
    for (u32 k = 0; k < 6; k++) {
      const u32 slot = s + 32 + 4 * k;
      const u32 m = rd32(slot);
      // A first slot of 0 would point 16 bytes before the block: it stays "no object".
      if (m == 0) continue;
      // Object numbers in the slots count from 1 and are replaced by addresses: 1 gives objs
      // itself and 3 gives objs + 32.
      const u32 obj = objs + 16 * m - 16;
      wr32(slot, obj);
      // All objects of a segment hang on that segment's coordinate, so moving the coordinate moves
      // them together.
      wr32(obj + 4, coords + 80 * j);
      wr32(obj + 0, 0);
    }
  }
  const u32 kind = (u32)(s32)rds16(rd32(O::gl(g::race_settings)) + 20);
  if (rd32(O::gl(g::course_mirror)) == 0xFFFFFFFFu) {
    gcall(O::fn(fn::setupCourseSpecials), kind, 0xFFFFFFFFu);
    gcall(O::fn(fn::track_setup_a));
    gcall(O::fn(fn::track_setup_b), rd32(O::gl(g::course_data)));
    // The translations are copied a second time because they were taken before the two track
    // set-up calls; whatever those calls change in the segment positions reaches the coordinates
    // only through this loop.
    for (u32 j = 0; j < n; j++) {
      const u32 s = segs + 56 * j, c = coords + 80 * j;
      wr32(c + 24, rd32(s + 0));
      wr32(c + 28, rd32(s + 4));
      wr32(c + 32, rd32(s + 8));
      wr32(c + 0, 0);
    }
  } else {
    gcall(O::fn(fn::setupCourseSpecials), kind, 0);
  }
  frame_up(88);
}

// 0x80063C68 sbc1_initRacers
template <class O>
static inline void eng_initRacers(void) {
  const u32 ent = gr(A0), index = gr(A1);
  const s32 n = (s32)gr(A2);
  const u32 code = gr(A3);
  const s32 e = (s32)stack_arg(4);
  const u32 objs = stack_arg(5), coords = stack_arg(6), params = stack_arg(7);
  frame_down(racers_frame<O>());
  const u32 sp = gr(SP);
  // The four set-up tables, copied into the frame as the guest does; the
  // indexes below come from guest data and only ever read guest memory.
  const u32 t1 = sp + 24, t2 = t1 + 32, t3 = t2 + 640, t4 = t3 + 320, keep = t4 + 20;
  copy_words(t1, O::gl(g::racer_tables[0]), 8);
  copy_words(t2, O::gl(g::racer_tables[1]), 160);
  copy_words(t3, O::gl(g::racer_tables[2]), 80);
  copy_words(t4, O::gl(g::racer_tables[3]), 5);
  if constexpr (racers_board_slot<O>()) wr32(keep, code);
  const s32 k = rds16(rd32(O::gl(g::race_settings)) + 20);
  const s32 s = rds32(O::gl(g::racer_table_sel));
  // A negative n still names a character, as its bitwise complement: -4 gives r = 3 and j = 4,
  // while plain 3 gives r = 3 and j = 0. init_two_riders relies on this when it passes ~c.
  const s32 r = n >= 0 ? n : -n - 1;
  const s32 j = n < 0 ? -n : 0;
  const u32 model = gcall(mainx::heap_alloc, 1268);
  wr16(ent + 0, 1);
  wr8(ent + 2, 255);
  wr32(ent + 84, O::gl(g::rider_params) + 16u * (u32)r);
  wr16(ent + 102, 0xFFFF);
  wr8(ent + 3, (u8)r);
  wr16(ent + 88, (u16)(j + 1));
  wr8(ent + 90, (u8)j);
  wr8(ent + 91, 0);
  if constexpr (small_rider<O>() >= 0 || second_model_rider<O>() >= 0)
    wr32(ent + 4, r == second_model_rider<O>() ? (u32)second_board<O>()
                  : r == small_rider<O>()      ? (u32)small_board<O>()
                                             : code);
  else
    wr32(ent + 4, code);
  wr32(ent + 72, 0);
  wr32(ent + 76, 0);
  if constexpr (racers_stats_kind0<O>()) gcall(O::fn(fn::riderStats), ent + 4, 0);
  else gcall(O::fn(fn::riderStats), ent + 4);
  // The tables hold ten rows per selection, one for each race kind, with eight characters in a
  // row. Selection 1 and kind 3 give row 13, which starts 208 bytes into t3 and 416 bytes into t2.
  const u32 row = 10u * (u32)s + (u32)k;
  wr16(ent + 94, rd16(t3 + 16 * row + 2 * (u32)r));
  wr16(ent + 92, rd16(t1 + 2 * (u32)k));
  wr32(ent + 108, 0);
  wr16(ent + 98, 0);
  wr16(ent + 96, 25);
  // The character's value is scaled by a percentage for the race kind: 200 at 75 percent becomes
  // 150.
  wr32(ent + 104, (u32)gdiv(mulw(rds32(t2 + 32 * row + 4 * (u32)r), rds16(t4 + 2 * (u32)k)), 100));
  // Zero is stored as -1, since eng_init_rider uses the sign of this field to choose between
  // placing the rider in a segment and calling place_rider.
  wr16(ent + 100, (u16)(e != 0 ? e : -1));
  // Without the temporary model there is nothing to set up or copy.
  if (model) {
    wr32(model + 16, objs);
    wr32(model + 20, coords);
    wr32(model + 24, params);
    u32 which = n < 0 ? 1 : 0;
    if constexpr (racers_model_by_entrant<O>())
      if (index == 2 || index == 3) which = index;
    gcall(O::fn(fn::initTrackObjects), model, 0, which, r == second_model_rider<O>() ? 0xFFFFFFFFu : 0u);
    // The model block is only a work area. Its first four words, the height and the root are all
    // that the entrant keeps from it; the object, coordinate and parameter buffers belong to the
    // caller and outlive the free.
    copy_words(ent + 112, model, 4);
    wr16(ent + 4740, rd16(model + 1260));
    wr32(ent + 4736, rd32(model + 1264));
    gcall(mainx::heap_free, model);
  }
  frame_up(racers_frame<O>());
}

// 0x8005F3A4 sbc1_init_rider
template <class O>
static inline void eng_init_rider(void) {
  const u32 r = gr(A0), ent = gr(A1), reset = gr(A2), place = gr(A3);
  frame_down(96);
  const u32 sp = gr(SP), P = sp + 24, V = sp + 40;
  // The entrant's first halfword is the segment the rider starts in; it indexes the 56-byte
  // segment table below and is also stored in the view.
  const s32 h = rds16(ent + 0);
  wr32(r + O::rf(rr::ENTRANT), ent);
  wr32(r + O::rf(rr::PARAMS), rd32(ent + 84));
  wr16(r + O::rf(rr::START_PLACE), rd16(ent + 88));
  wr8(r + O::rf(rr::RIDER_NO), rd8(ent + 90));
  wr8(r + O::rf(rr::SOUND_BYTE), rd8(ent + 91));
  wr32(r + O::rf(rr::TURN_COUNT), 0);
  wr32(r + O::rf(rr::CARVE_COUNT), 0);
  wr16(r + O::rf(rr::GROUND_KIND), 0);
  wr32(r + O::rf(rr::STATS), rd32(ent + 4));
  // The sound kind comes from the rider's own statistics word, so that word has to be filled in
  // first.
  wr16(r + O::rf(rr::SOUND_KIND), (u16)gcall(O::fn(fn::riderStats), r + O::rf(rr::STATS), 0));
  gcall(O::fn(fn::view_reset), r);
  const u32 view = rd32(r + O::rf(rr::VIEW));
  gcall_here(O::fn(fn::init_camera), view, 0, 0, 0, 0, 0);
  wr16(view + 6, 0);
  wr16(view + 8, 0xFFFF);
  wr16(view + 2, 0);
  wr16(view + 4, 0);
  wr32(view + 420, (u32)h);
  wr32(view + 424, 0);
  wr32(view + 428, 0);
  wr32(view + 432, 0);
  gcall(O::fn(fn::attach_camera), r + O::rf(rr::ANIM), ent, r + O::rf(rr::ROOT_COORD));
  wr32(r + O::rf(rr::ANIM_LAST), 1);
  for (u32 i = 0; i < 16; i += 4) {
    wr32(P + i, 0);
    wr32(V + i, 0);
  }
  s32 heading, speed;
  const bool reverse = rds16(r + O::rf(rr::REVERSE)) != 0;
  // All ones asks for a position and a running start worked out from the segment. Any other value,
  // such as the 0 from the race initialisation, starts at the segment's origin with no speed.
  if (place == 0xFFFFFFFFu) {
    const u32 seg = rd32(O::gl(g::segment_table)) + 56u * (u32)h;
    // Takes the largest of three halfwords of the segment, and reduces any negative result to -1.
    s32 m = rds16(seg + 12);
    if (rds16(seg + 14) > m) m = rds16(seg + 14);
    if (rds16(seg + 16) > m) m = rds16(seg + 16);
    if (m < 0) m = -1;
    const s32 a = (s32)gcall_here(O::fn(fn::seg_position), rd8(ent + 3), h, m, P, rd16(O::gl(g::course_mirror)));
    // The position comes back in course coordinates, while placeInSegment gets it relative to the
    // segment, so the segment's origin is subtracted. The height is dropped.
    wr32(P + 0, (u32)subw(rds32(P + 0), rds32(seg + 0)));
    wr32(P + 4, 0);
    wr32(P + 8, (u32)subw(rds32(P + 8), rds32(seg + 8)));
    const s32 w = rds32(r + O::rf(rr::SPEED_LIMIT));
    const s32 sn = (s32)gcall(mainx::rsin, a), cs = (s32)gcall(mainx::rcos, a);
    // Sines are scaled by 4096, and the shift of 12 is split between both factors to keep the
    // product small. A speed of 6400 at sine 4096 gives 64 * -100 = -6400; the low six bits of the
    // speed are lost.
    wr32(V + 0, (u32)mulw(sn >> 6, negw(w >> 6)));
    // A rider in contact keeps the vertical speed. The stage has to be read here, because the
    // reset further down sets it to 2.
    wr32(V + 4, rds16(r + O::rf(rr::SNAP_BUILD + cr::STAGE)) == 0 ? rd32(r + O::rf(rr::VEL + 4)) : 0);
    wr32(V + 8, (u32)mulw(cs >> 6, negw(w >> 6)));
    // Riding reversed turns the heading by half a turn: 3072 becomes 1024.
    heading = reverse ? (a & 4095) - 2048 : a;
    speed = w;
  } else {
    heading = reverse ? 2048 : 0;
    speed = 0;
  }
  if (reset == 0xFFFFFFFFu) {
    gcall(O::fn(fn::particles_reset), rd32(r + O::rf(rr::EMITTER)));
    rider_snapshot_reset(r + O::rf(rr::SNAP_RAIL));
    rider_snapshot_reset(r + O::rf(rr::SNAP_BUILD));
    rider_snapshot_reset(r + O::rf(rr::SNAP_CUR));
    rider_snapshot_reset(r + O::rf(rr::SNAP_PREV));
    if (rds16(ent + 100) < 0) {
      gcall_here(O::fn(fn::placeInSegment), r, h, (s32)rds16(P + 0), (s32)rds16(P + 4), (s32)rds16(P + 8));
      // placeInSegment works on the build snapshot, and copying all 88 bytes makes the current one
      // agree with it from the first frame.
      copy_words(r + O::rf(rr::SNAP_CUR), r + O::rf(rr::SNAP_BUILD), 22);
    } else {
      const s32 kind = rds16(rd32(O::gl(g::race_settings)) + 20);
      // The low bit of the start place picks the side: place 1 passes all ones, place 2 passes 1.
      gcall(O::fn(fn::place_rider), r, kind, (rd8(ent + 88) & 1) ? 0xFFFFFFFFu : 1u);
    }
  }
  gcall(O::fn(fn::resetRider), r, (s32)rds16(r + O::rf(rr::REVERSE)));
  // Heading, speed and velocity are written after resetRider so that the values worked out above
  // are the ones that remain.
  wr16(r + O::rf(rr::HEADING), (u16)heading);
  wr32(r + O::rf(rr::SPEED), (u32)speed);
  copy_words(r + O::rf(rr::VEL), V, 4);
  frame_up(96);
}

// FREE's two riders: four entrants (the even ones rider a's block of the
// settings, the odd ones rider b's), then each rider set up on its entrant;
// rider b without a run record of its own (its record flag not 1) rides
// entrant 2 with rider a's character and rider a's model areas.
template <class O>
static inline void init_two_riders(u32 st, u32 riderflag, u32 recflag) {
  const u32 E = O::template gl<FreeRef>(frk::entrants);
  for (u32 i = 0; i < 4; i++) {
    // The settings hold one 10-byte block per rider. Only entrant 0 gets the plain character
    // number; the others get its complement, which names the same character but gives a start
    // place above 1.
    const u32 e = E + 4744 * i, blk = st + ((i & 1) ? 10 : 0);
    const s32 c = rds16(blk + 0);
    gcall_here(O::template fn<FreeRef>(frk::initRacers), e, i, i == 0 ? c : ~c, (s32)rds16(blk + 2), 0xFFFFFFFFu,
               e + 128, e + 896, e + 3456);
    // Must follow initRacers, which clears this byte, and come before init_rider, which copies it
    // into the rider.
    if (i == 0) wr8(e + 91, 128);
  }
  wr32(O::template gl<FreeRef>(frk::entrant_view), rd32(O::gl(g::race_block_a)));
  const u32 riders = O::gl(g::rider_ptrs), views = O::gl(g::race_block_a);
  for (u32 k = 0; k < 2; k++) {
    const u32 r = rd32(riders + 4 * k);
    u32 flag = riderflag;
    if (k == 1) {
      const u32 own = rd32(r + O::template rf<FreeRef>(frr::RECORD_FLAG)) == 1 ? 10 : 0;
      // Rider b's flag is looked up by the character b will really ride: b's own when its record
      // flag is 1, otherwise rider a's.
      flag = rds16(rider_flag_table<O>() + 2u * (u32)(s32)rds16(st + own)) ? 0xFFFFFFFFu : 0u;
    }
    gcall_here(O::template fn<FreeRef>(frk::rider_setup), r, rd32(views + 4 * k), flag, record_slots<O>(), 1, recflag);
    gcall(O::fn(fn::init_rider), rd32(riders + 4 * k), E + 4744 * k, 0, 0);
  }
  // The loop has already put rider b on entrant 1. This second init_rider call moves b to entrant
  // 3, built from b's block, or to entrant 2, built from a's.
  const u32 a = rd32(riders), b = rd32(riders + 4);
  if (rd32(b + O::template rf<FreeRef>(frr::RECORD_FLAG)) == 1) {
    gcall(O::fn(fn::init_rider), b, E + 3 * 4744, 0, 0);
  } else {
    gcall(O::fn(fn::init_rider), b, E + 2 * 4744, 0, 0);
    wr32(b + O::template rf<FreeRef>(frr::ANIM + am::CMD_TABLE), rd32(a + O::template rf<FreeRef>(frr::ANIM + am::CMD_TABLE)));
    for (u32 area : {O::template rf<FreeRef>(frr::ANIM + am::GROUP_COUNT), O::template rf<FreeRef>(frr::ANIM + am::FIRST_GROUP), O::template rf<FreeRef>(frr::ANIM + am::ANIMS)})
      copy_words(b + area, a + area, 101);
  }
}

// 0x8005B280 sbc1_init_race
template <class O>
static inline void eng_init_race(void) {
  const u32 kind = gr(A0), riderflag = gr(A1), option = gr(A2), effect = gr(A3);
  const u32 recflag = stack_arg(4);
  frame_down(init_frame<O>());
  const u32 st = rd32(O::gl(g::race_settings));
  wr32(O::gl(g::race_words[0]), 0);
  const s32 g = rds16(st + 0);
  // Mode 0 stores the value, so this sets the race counter back to zero.
  gcall(O::fn(fn::counter), 0, 0);
  wr32(O::gl(g::race_words[1]), race_start_word<O>());
  gcall(O::fn(fn::set_setting), 2);
  wr32(O::gl(g::sky_slot), 0);
  // A length of 11 gives each ordering table 2048 entries.
  gcall(O::fn(fn::ringInit), O::gl(g::ot_headers[0]), rd32(O::gl(g::ot_blocks[0])), 11);
  gcall(O::fn(fn::ringInit), O::gl(g::ot_headers[1]), rd32(O::gl(g::ot_blocks[1])), 11);
  gcall(O::fn(fn::set_views), 0);
  if constexpr (score_defaults<O>()) {
    const u32 scores = rd32(O::gl(g::score_table));
    // The player's character takes the chosen board, and the other seven score entries take their
    // default one.
    for (s32 i = 0; i < 8; i++)
      wr16(scores + 168u * (u32)i + 12, i == g ? rd16(st + 2) : rd16(O::gl(g::stats_defaults) + 2u * (u32)i));
  }
  if constexpr (race_riders<O>() == 2)
    init_two_riders<O>(st, riderflag, recflag);
  else {
    const u32 ent = O::gl(g::entrant);
    gcall_here(O::fn(fn::initRacers), ent, 0, (s32)rds16(st + 0), (s32)rds16(st + 2), 0xFFFFFFFFu, O::gl(g::obj_buffers[0]),
               O::gl(g::obj_buffers[1]), O::gl(g::obj_buffers[2]));
    wr8(ent + 91, 128);
    wr32(O::gl(g::entrant_view), rd32(O::gl(g::race_block_a)));
    const u32 rider = rd32(O::gl(g::rider_ptrs));
    gcall_here(O::fn(fn::rider_setup), rider, rd32(O::gl(g::race_block_a)), riderflag, record_slots<O>(), 0, recflag);
    gcall(O::fn(fn::init_rider), rd32(O::gl(g::rider_ptrs)), ent, 0, 0);
  }
  const u32 row = O::gl(g::kind_rows) + 60u * kind;
  wr32(O::gl(g::kind_row), row);
  // A row holds ten 6-byte entries. The last halfword of each is set again for every race: 0 where
  // the signed byte at 1 is negative, otherwise 0xFFFF.
  for (u32 i = 0; i < 10; i++) wr16(row + 6 * i + 4, rds8(row + 6 * i + 1) < 0 ? 0 : 0xFFFF);
  wr32(O::gl(g::kind_row_flag), 0xFFFFFFFFu);
  const s32 sw = rds32(mainx::screen_w), shh = rds32(mainx::screen_h);
  const u32 flags[2] = {O::gl(g::fade_flags[0]), O::gl(g::fade_flags[1])};
  const u32 tiles[2] = {O::gl(g::fade_tiles[0]), O::gl(g::fade_tiles[1])};
  const u32 modes[2] = {O::gl(g::fade_modes[0]), O::gl(g::fade_modes[1])};
  for (u32 p = 0; p < 2; p++) {
    wr8(flags[p], 0);
    const u32 t = tiles[p];
    // Each fade is a black, semi-transparent tile as large as the screen. Its corner lies half a
    // screen up and left, as drawing is centred on the origin: a width of 320 starts at -160.
    wr8(t + 3, 3);
    wr8(t + 4, 0);
    wr8(t + 5, 0);
    wr8(t + 6, 0);
    wr8(t + 7, 0x62);
    wr16(t + 8, (u16)negw(sw / 2));
    wr16(t + 10, (u16)negw(shh / 2));
    wr16(t + 12, (u16)sw);
    wr16(t + 14, (u16)shh);
    // The blend mode is p + 1, so the first fade adds its colour to the picture and the second
    // subtracts it.
    const u32 tp = gcall(mainx::GetTPage, 0, p + 1, 0, 0);
    gcall_here(mainx::SetDrawMode, modes[p], 0, 0, tp & 0xFFFF, 0);
  }
  const u32 recs = O::gl(g::text_ptrs);
  wr32(recs + 0, 0);
  wr32(recs + 4, 0);
  wr32(recs + 8, O::gl(g::text_targets[0]));
  if constexpr (O::template has_gl<FreeRef>(frk::text_extra)) {
    wr32(recs + 12, O::template gl<FreeRef>(frk::text_extra));
    wr32(recs + 16, O::template gl<FreeRef>(frk::text_extra2));
  } else {
    wr32(recs + 12, 0);
    wr32(recs + 16, 0);
  }
  wr32(recs + 20, O::gl(g::text_targets[1]));
  wr16(O::gl(g::start_option), (u16)option);
  wr32(O::gl(g::view_effect), effect);
  if constexpr (scenery_depth<O>() != 0) wr32(O::gl(g::kind_count), (u32)scenery_depth<O>());
  else wr32(O::gl(g::kind_count), kind == 2 ? 6 : kind == 8 ? 10 : 12);
  wr32(O::gl(g::screen_scale), 0x10001000u);
  wr16(O::gl(g::screen_scale + 4), 4096);
  // The far scale shrinks as the sort shift grows: a shift of 2 gives 1024.
  const u16 sh = (u16)(4096 >> (rd8(O::gl(g::sort_shift)) & 31));
  for (u32 i = 0; i < 3; i++) wr16(O::gl(g::far_scale) + 2 * i, sh);
  if constexpr (O::template has_gl<FreeRef>(frk::rider_scales))
    for (u32 k = 0; k < race_riders<O>(); k++) {
      // The character number is read through the rider's entrant link, so the riders must be set
      // up by now. The small rider is drawn at 3072 / 4096, three quarters of full size.
      const u32 q = rd8(rd32(rd32(O::gl(g::rider_ptrs) + 4 * k) + O::rf(rr::ENTRANT)) + 3);
      wr32(O::template gl<FreeRef>(frk::rider_scales) + 4 * k, (s32)q == small_rider<O>() ? 3072u : 4096u);
    }
  if constexpr (O::template has_gl<BpRef>(bpk::gauge_switch)) wr32(O::template gl<BpRef>(bpk::gauge_switch), 0);
  for (u32 i = 0; i < 20; i += 4) wr32(O::gl(g::start_clears) + i, 0);
  if constexpr (r1_data_base<O>()) gr(AT) = O::gl(g::data_base);
  frame_up(init_frame<O>());
}

// 0x80062C28 sbc1_initRace
template <class O>
static inline void eng_initRace(void) {
  const u32 st = gr(A0), mode = gr(A1), restart = gr(A2), effect = gr(A3);
  frame_down(88);
  const s32 kind = rds16(st + 20);
  const s32 flag = rds16(rider_flag_table<O>() + 2u * (u32)(s32)rds16(st + 0));
  const u32 opts = rd32(O::gl(g::race_options));
  // Any non-zero restart flag counts as a restart.
  const u32 option = restart != 0 ? 0xFFFFFFFFu : rds16(opts + 0) ? 0xFFFFFFFFu : 0u;
  const s32 shadows = rds16(opts + 2);
  gcall(O::fn(fn::resetRecord), kind);
  gcall(O::fn(fn::setupLights), kind);
  gcall(O::fn(fn::set_lights), O::gl(g::flat_lights), O::gl(g::flat_lights + 16), O::gl(g::flat_lights + 32));
  const u32 riders = O::gl(g::rider_ptrs);
  // Modes 2 to 9 except 6 prepare a fresh record. The tag is written after record_init so that it
  // stands whatever that call leaves there.
  if (mode >= 2 && mode <= 9 && mode != 6) {
    // FREE's record set-up takes a stored record to race as well: none for
    // rider a, the one kept for rider b.
    if constexpr (race_riders<O>() == 2)
      gcall(O::fn(fn::record_init), rd32(riders), st, 0);
    else
      gcall(O::fn(fn::record_init), rd32(riders), st);
    const u32 tag = rd32(riders) + O::rf(rr::RECORD);
    wr8(tag + 0, 'U');
    wr8(tag + 1, 'S');
    wr8(tag + 2, 'E');
    wr8(tag + 3, 'R');
    if constexpr (race_riders<O>() == 2)
      gcall(O::fn(fn::record_init), rd32(riders + 4), st + 10, rd32(O::template gl<FreeRef>(frk::kept_record)));
  }
  bool own_record = mode != 6;
  if constexpr (race_riders<O>() == 2) {
    // Rider a races the stored record (mode 8, unpacked by the main
    // program into a heap block) or rider b's (mode 7).
    const u32 rec = rd32(riders) + O::rf(rr::RECORD);
    if (mode == 8) {
      // The main program writes the address of the unpacked block into this frame slot. The block
      // is this method's to free once the record has been copied.
      gcall(mainx::record_unpack, rd32(O::template gl<FreeRef>(frk::stored_record)), gr(SP) + 24);
      const u32 blk = rd32(gr(SP) + 24);
      // No block: the record stays as its set-up left it rather than a copy of low memory.
      if (!blk) departs();
      if (blk) {
        copy_words(rec, blk, (int)(record_size<O>() / 4));
        gcall(mainx::heap_free, blk);
      }
    } else if (mode == 7) {
      // Takes rider b's record as the set-up above left it, so that has to run first.
      copy_words(rec, rd32(riders + 4) + O::rf(rr::RECORD), (int)(record_size<O>() / 4));
    }
    own_record = own_record && mode != 7 && mode != 8;
  }
  // Modes 6, 7 and 8 race an existing record in the two-rider build, and only mode 6 counts as
  // such otherwise.
  const u32 recflag = own_record ? 0xFFFFFFFFu : 0u;
  gcall(O::fn(fn::col_reset));
  // The flags are widened to all ones or zero here, whatever non-zero value the table held.
  gcall_here(O::fn(fn::init_race), kind, flag ? 0xFFFFFFFFu : 0u, option, effect, recflag);
  gcall(O::fn(fn::nop), restart);
  gcall(O::fn(fn::initShadowPrim), shadows ? 0xFFFFFFFFu : 0u);
  gcall(O::fn(fn::menu_cursor_clear));
  gcall(O::fn(fn::player_select), kind);
  gcall(O::fn(fn::pads_clear));
  wr16(O::gl(g::view_flag), 0);
  gcall(O::fn(fn::clut_restore), 0);
  if ((kind == 3 || kind == 4) && rd32(O::gl(g::kind_setup[0])) != 0) {
    // The set-up is told the old value of the second word, which then becomes 1, so later calls
    // can be told apart from one made while it was still 0.
    gcall(O::fn(fn::kind_setup), rd32(O::gl(g::kind_setup[0])), kind, (s32)rds16(O::gl(g::kind_setup[1])),
          rd16(O::gl(g::course_mirror)));
    wr32(O::gl(g::kind_setup[1]), 1);
  }
  gcall(O::fn(fn::fx_quads_init), rd16(O::gl(g::course_mirror)));
  if constexpr (O::template has_fn<BpRef>(bpk::glow_reset)) gcall(O::template fn<BpRef>(bpk::glow_reset));
  if constexpr (sets_ghost<O>())
    gcall(O::template fn<FreeRef>(frk::set_ghost),
          restart == 0 ? 0u : rds32(O::gl(g::course_mirror)) == -1 ? 0xFFFFFFFFu : 1u);
  // Both queues are emptied last, so nothing queued during the set-up carries over into the race.
  gcall(mainx::sndq_clear);
  gcall(mainx::cmdq_clear);
  frame_up(88);
}

}  // namespace race
