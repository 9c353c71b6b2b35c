// Race allocation and teardown of the race engine: the race's heap blocks, the
// loading of its files (relocation, textures, models) and their freeing.
// The race routine itself stays guest code: it ANDs the -1/0 results of
// these routines and skips the race when any allocation failed, so a routine
// that fails returns 0 at once and leaves what it already allocated stored
// for the teardown.
#pragma once
#include "readable/race/engine.h"

namespace race {

// ---- Traits: the race allocation and the race load ----------------------------------
RACE_TRAIT(s32, small_rider, -1)  // character drawn at 3/4 on its own board, no texture upload (-1: none)
RACE_TRAIT(s32, second_model_rider, -1)  // character whose parts come from the second offset table (-1: none)
RACE_TRAIT(u32, race_riders, 1)  // riders set up (FREE: two, from four entrants, by its own routines)
RACE_TRAIT(u32, rider_particles, 8)  // particles of the player's emitter
RACE_TRAIT(u32, alloc_frame, 64)  // guest frame of the race allocation
RACE_TRAIT(bool, colour_by_kind, false)  // the course colour index is the race kind (else the main program's word)
// The initialisation and the track buffers leave a data address's upper half
// in r1.
RACE_TRAIT(bool, r1_data_base, true)
RACE_TRAIT(u32, load_frame, 168)  // guest frame of the race load
RACE_TRAIT(u32, load_rect, 24)  // place of the race load's rectangle in its frame
RACE_TRAIT(bool, race_files_low, false)  // the race-file table one word lower (image +32, textures +28)
RACE_TRAIT(bool, second_offsets, false)  // race file +24 is a second offset table, relocated like the first
// Files +16 and +20 are the two riders' model data kept as loaded, the offset
// tables at +24 and +28 (FREE).
RACE_TRAIT(bool, rider_model_files, false)
// File +40 is a second image, its CLUT on row 500, its pixels at (608, 0)
// (FREE).
RACE_TRAIT(bool, second_race_image, false)

// A relocation-table file: entries still relative while byte +2 is 1..254.
// 0x80083DC0 sbc1_reloc_table
template <class O>
static inline void eng_reloc_table(void) {
  const u32 f = gr(A0);
  const u8 state = rd8(f + 2);
  const u32 n = rd8(f + 3);
  if (state != 0 && state != 255) {
    for (u32 i = 0; i < n; i++) wr32(f + 4 + 4 * i, f + 4 * rd32(f + 4 + 4 * i));
    wr8(f + 2, 0);
  }
  gr(V0) = n;
}

// An offset record of the animation file: pending while byte +1 is 2.
// 0x8008A4E0 sbc1_reloc_offsets
template <class O>
static inline void eng_reloc_offsets(void) {
  const u32 rec = gr(A0);
  if (rd8(rec + 1) != 2) {
    gr(V0) = 0;
    return;
  }
  const u32 n = rd32(rec + 4);
  for (u32 i = 0; i < n; i++) wr32(rec + 8 + 4 * i, rd32(rec + 8 + 4 * i) + rec);
  wr8(rec + 1, (u8)(0u - 2u));
  gr(V0) = 0xFFFFFFFFu;
}

// 0x80063418 sbc1_allocTrackBuffers
template <class O>
static inline void eng_allocTrackBuffers(void) {
  const u32 objs = (u32)rds32(rd32(O::gl(g::course_parts[0])) + 8);
  u32 a = gcall(mainx::heap_alloc, 16u * objs);
  wr32(O::gl(g::track_blocks[0]), a);
  bool ok = false;
  if (a) {
    const u32 segs = rd16(rd32(O::gl(g::course_parts[1])) + 4);
    u32 b = gcall(mainx::heap_alloc, 80u * segs);
    wr32(O::gl(g::track_blocks[1]), b);
    ok = b != 0;
  }
  gr(V0) = ok ? 0xFFFFFFFFu : 0;
  if constexpr (r1_data_base<O>()) gr(AT) = (O::gl(g::track_blocks[1]) + 0x8000u) & 0xFFFF0000u;
}

// Allocates each size into its word in turn, stopping at the first failure.
static inline u32 alloc_chain(const u32 *where, const u32 *size, int n) {
  for (int i = 0; i < n; i++) {
    u32 a = gcall(mainx::heap_alloc, size[i]);
    wr32(where[i], a);
    if (!a) return 0;
  }
  return 0xFFFFFFFFu;
}

// 0x80075BC8 sbc1_alloc_bufs_a
template <class O>
static inline void eng_alloc_bufs_a(void) {
  const u32 where[2] = {O::gl(g::hud_blocks[0]), O::gl(g::hud_blocks[1])};
  const u32 size[2] = {360, 216};
  gr(V0) = alloc_chain(where, size, 2);
}

// 0x80076908 sbc1_alloc_bufs_b
template <class O>
static inline void eng_alloc_bufs_b(void) {
  const u32 where[3] = {O::gl(g::hud_blocks[2]), O::gl(g::hud_blocks[3]), O::gl(g::hud_blocks[4])};
  const u32 size[3] = {180, 108, 36};
  gr(V0) = alloc_chain(where, size, 3);
}

// Rider k's record and view block, its particle emitter, work buffers and
// animated model; false when either block was refused.
template <class O>
static inline bool alloc_rider(u32 k, u32 sp) {
  const u32 at = O::gl(g::rider_ptrs) + 4 * k;
  u32 rider = gcall(mainx::heap_alloc, rider_size<O>());
  wr32(at, rider);
  u32 blk_a = gcall(mainx::heap_alloc, 440);
  wr32(O::gl(g::race_block_a) + 4 * k, blk_a);
  if (!rider || !blk_a) return false;
  const u32 settings = rd32(O::gl(g::race_settings));
  const u32 colour = rds16(settings + 20) == 6 ? sp + 24 : 0;
  u32 em = gcall(O::fn(fn::particles_new), rider_particles<O>(), colour);
  rider = rd32(at);
  wr32(rider + O::rf(rr::EMITTER), em);
  gcall(O::fn(fn::particles_reset), em);
  rider = rd32(at);
  if constexpr (race_riders<O>() == 2) {
    // FREE's riders take the buffers of the entrant of their own number.
    const u32 ent = O::template gl<FreeRef>(frk::entrants) + 4744 * k;
    wr32(rider + O::rf(rr::ANIM) + 16, ent + 128);
    wr32(rider + O::rf(rr::ANIM) + 20, ent + 896);
    wr32(rider + O::rf(rr::ANIM) + 24, ent + 3456);
  } else {
    wr32(rider + O::rf(rr::ANIM) + 16, O::gl(g::obj_buffers[0]));
    wr32(rider + O::rf(rr::ANIM) + 20, O::gl(g::obj_buffers[1]));
    wr32(rider + O::rf(rr::ANIM) + 24, O::gl(g::obj_buffers[2]));
  }
  gcall(O::fn(fn::initTrackObjects), rider + O::rf(rr::ANIM), rider + O::rf(rr::ROOT_COORD), k,
        second_model_rider<O>() >= 0 && rds16(settings + 10 * k) == second_model_rider<O>() ? 0xFFFFFFFFu : 0u);
  return true;
}

// 0x8005B7C0 sbc1_alloc_race
template <class O>
static inline void eng_alloc_race(void) {
  frame_down(alloc_frame<O>());
  const u32 sp = gr(SP);
  wr32(sp + 24, rd32(O::gl(g::particle_colour)));
  for (u32 k = 0; k < race_riders<O>(); k++)
    if (!alloc_rider<O>(k, sp)) {
      gr(V0) = 0;
      frame_up(alloc_frame<O>());
      return;
    }
  const u32 settings = rd32(O::gl(g::race_settings));
  const u32 ot[2] = {O::gl(g::ot_blocks[0]), O::gl(g::ot_blocks[1])};
  for (u32 w : ot) {
    u32 b = gcall(mainx::heap_alloc, 8384);
    wr32(w, b);
    if (!b) {
      gr(V0) = 0;
      frame_up(alloc_frame<O>());
      return;
    }
  }
  u32 blk_b = gcall(mainx::heap_alloc, 80);
  wr32(O::gl(g::race_block_b), blk_b);
  if (!blk_b) {
    gr(V0) = 0;
    frame_up(alloc_frame<O>());
    return;
  }
  const s32 course = colour_by_kind<O>() ? rds16(settings + 20) : (s16)rd16(mainx::course_number);
  wr16(O::gl(g::course_number), (u16)course);
  const u32 row = O::gl(g::course_colours) + 8u * (u32)course;
  const u32 dome = O::gl(g::dome_params) + 4u * (u32)course;
  gcall_here(O::fn(fn::dome_init), rd8(row + 4), rd8(row + 5), rd8(row + 6), (s32)rds16(dome),
             (s32)rds16(dome + 2));
  gr(V0) = 0xFFFFFFFFu;
  frame_up(alloc_frame<O>());
}

// 0x80062ED8 sbc1_loadRaceData
template <class O>
static inline void eng_loadRaceData(void) {
  const u32 list = gr(A0), st = gr(A1);
  // OMT's table lacks the first image slot: image and texture set one word lower.
  constexpr u32 IMG = race_files_low<O>() ? 32 : 36, ARC = IMG - 4;
  frame_down(load_frame<O>());
  const u32 sp = gr(SP);
  const s32 kind = rds16(st + 20);
  const s32 z = rds16(st + 8), y = rds16(st + 18);
  const s32 b = rds16(st + 2), a = rds16(st + 12);
  const s32 flag_p = rds16(mainx::rider_mirror_flags + 2 * (u32)(s32)rds16(st + 0));
  const s32 flag_s = rds16(mainx::rider_mirror_flags + 2 * (u32)(s32)rds16(st + 10));
  // The images with their headers (FREE has a second one), then their blocks.
  constexpr u32 NIMG = second_race_image<O>() ? 2 : 1;
  constexpr u32 img_at[2][3] = {{493, 576, 0}, {500, 608, 0}};
  for (u32 k = 0; k < NIMG; k++) {
    gcall_here(mainx::upload_image, rd32(list + IMG + 4 * k), 768, img_at[k][0], img_at[k][1], img_at[k][2]);
    gcall(mainx::DrawSync, 0);
  }
  for (u32 k = 0; k < NIMG; k++) gcall(mainx::heap_free, rd32(list + IMG + 4 * k));
  for (u32 k = 0; k < NIMG; k++) wr32(list + IMG + 4 * k, 0);
  const u32 arc = rd32(list + ARC);
  gcall(O::fn(fn::reloc_table), arc);
  auto tim = [&](s32 entry, u32 cy, u32 px, u32 py) {
    gcall_here(mainx::tim_load, rd32(arc + 4 + 4 * (u32)entry), 768, cy, px, py);
    gcall(mainx::DrawSync, 0);
  };
  if constexpr (small_rider<O>() >= 0) {
    // Each rider's texture then its board's, none for the small rider.
    if (rds16(st + 0) != small_rider<O>()) {
      tim(z + 3, 495, 512, 0);
      if (b <= 8) tim(b / 3, 496, 512, 128);
    }
    if (rds16(st + 10) != small_rider<O>()) {
      tim(y + 3, 502, 512, 64);
      if (a <= 8) tim(a / 3, 503, 544, 128);
    }
  } else {
    tim(z + 3, 495, 512, 0);
    tim(y + 3, 502, 512, 64);
    if (b <= 8) tim(b / 3, 496, 512, 128);
    if (a <= 8) tim(a / 3, 503, 544, 128);
  }
  gcall(mainx::heap_free, arc);
  wr32(list + ARC, 0);
  if (z == 23) {
    const u32 rect = sp + load_rect<O>();
    wr16(rect + 0, 768);
    wr16(rect + 2, 495);
    wr16(rect + 4, 256);
    wr16(rect + 6, 1);
    gcall(mainx::LoadImage, rect, 0x801F1E00u);
    wr16(rect + 0, 512);
    wr16(rect + 2, 0);
    wr16(rect + 4, 64);
    wr16(rect + 6, 64);
    gcall(mainx::LoadImage, rect, 0x801F2000u);
  }
  gcall(O::fn(fn::mirrorTextures), flag_p ? 0xFFFFFFFFu : 0u, flag_s ? 0xFFFFFFFFu : 0u);
  auto offsets = [](u32 anim) {
    const u32 n = rd8(anim + 3);
    for (u32 i = 0; i < n; i++) gcall(O::fn(fn::reloc_offsets), rd32(anim + 4 + 4 * i));
  };
  if constexpr (!rider_model_files<O>()) {
    wr32(O::gl(g::model_sources[0]), rd32(list + 16));
    gcall(O::fn(fn::reloc_table), rd32(list + 16));
    wr32(O::gl(g::offset_table), rd32(list + 20));
  }
  if constexpr (rider_model_files<O>()) {
    // Each rider's model data as loaded (the model loader reads it raw);
    // both offset tables relocated, then the entries of each present one.
    wr32(O::gl(g::model_sources[0]), rd32(list + 16));
    wr32(O::gl(g::model_sources[1]), rd32(list + 20));
    wr32(O::gl(g::offset_table), rd32(list + 24));
    gcall(O::fn(fn::reloc_table), rd32(list + 24));
    wr32(O::gl(g::anim_sources[1]), rd32(list + 28));
    gcall(O::fn(fn::reloc_table), rd32(list + 28));
    wr32(O::gl(g::anim_sources[0]), rd32(O::gl(g::offset_table)));
    for (u32 w : {O::gl(g::anim_sources[0]), O::gl(g::anim_sources[1])})
      if (const u32 anim = rd32(w)) offsets(anim);
  } else if constexpr (second_offsets<O>()) {
    // Both tables optional, the second from file +24; the entries of each.
    if (rd32(O::gl(g::offset_table))) gcall(O::fn(fn::reloc_table), rd32(O::gl(g::offset_table)));
    wr32(O::gl(g::anim_sources[1]), rd32(list + 24));
    if (rd32(O::gl(g::anim_sources[1]))) gcall(O::fn(fn::reloc_table), rd32(O::gl(g::anim_sources[1])));
    wr32(O::gl(g::anim_sources[0]), rd32(O::gl(g::offset_table)));
    for (u32 w : {O::gl(g::anim_sources[0]), O::gl(g::anim_sources[1])})
      if (const u32 anim = rd32(w)) offsets(anim);
  } else {
    gcall(O::fn(fn::reloc_table), rd32(list + 20));
    const u32 anim = rd32(list + 20);
    wr32(O::gl(g::anim_sources[0]), anim);
    wr32(O::gl(g::anim_sources[1]), 0);
    if (anim) offsets(anim);
  }
  const u32 course = rd32(list + 12);
  wr32(O::gl(g::course_data), course);
  gcall(O::fn(fn::reloc_table), course);
  const u32 e1 = rd32(course + 8), e2 = rd32(course + 12);
  wr32(O::gl(g::course_parts[0]), rd32(course + 4));
  wr32(O::gl(g::course_parts[1]), e1);
  wr32(O::gl(g::course_parts[2]), e2);
  gcall(O::fn(fn::col_mesh_set), e1, e2);
  const u32 model = rd32(course + 4 + 4 * 5);
  wr32(O::gl(g::course_model), model);
  gcall(mainx::GsMapModelingData, model + 4);
  gcall(mainx::GsLinkObject4, model + 12, O::gl(g::extra_coord_ref), 0);
  // The display object's attribute word, and its coordinate word (+4).
  wr32(O::gl(g::extra_coord_ref), 0);
  wr32(O::gl(g::extra_coord_ref) + 4, O::gl(g::extra_coord));
  const u32 model_b = rd32(course + 4 + 4 * 4);
  wr32(O::gl(g::course_model_b), model_b);
  gcall(mainx::GsMapModelingData, model_b + 4);
  u32 setup = 0, kmodel = 0;
  if (kind == 9)
    kmodel = rd32(course + 4 + 4 * 3);
  else if (kind == 13)
    kmodel = rd32(course + 4 + 4 * 26);
  else if (kind == 3 || kind == 4)
    setup = rd32(course + 4 + 4 * 3);
  wr32(O::gl(g::kind_setup[0]), setup);
  wr32(O::gl(g::kind_model), kmodel);
  if (rd32(O::gl(g::kind_setup[0]))) gcall(mainx::GsMapModelingData, setup + 4);
  if constexpr (O::template has_gl<BpRef>(bpk::gauge_images)) {
    // The gauge's images start blank; the second takes the CLUT the course
    // left in VRAM.
    for (u32 i = 0; i < 32; i++) wr32(O::template gl<BpRef>(bpk::gauge_images) + 4 * i, 0);
    const u32 rect = sp + load_rect<O>();
    wr16(rect + 0, 784);
    wr16(rect + 2, 451);
    wr16(rect + 4, 16);
    wr16(rect + 6, 1);
    gcall(mainx::StoreImage, rect, O::template gl<BpRef>(bpk::gauge_images) + 64);
  }
  gcall(O::fn(fn::allocTrackBuffers));
  frame_up(load_frame<O>());
}

// 0x8005B1F4 sbc1_free_blocks
template <class O>
static inline void eng_free_blocks(void) {
  const u32 list = gr(A0);
  if (rd32(mainx::race_mode) > 1) return;
  for (u32 off = 8; off <= 60; off += 4) {
    const u32 b = rd32(list + off);
    if (b != 0 && b < rd32(list + 4)) gcall(mainx::heap_free, b);
  }
}

// 0x8007A660 sbc1_free_ptr
template <class O>
static inline void eng_free_ptr(void) {
  frame_down(24);
  gcall(mainx::heap_free, gr(A0));
  frame_up(24);
}

// 0x8005B9F8 sbc1_free_race
template <class O>
static inline void eng_free_race(void) {
  frame_down(24);
  gcall(O::fn(fn::free_ptr), rd32(rd32(O::gl(g::rider_ptrs)) + O::rf(rr::EMITTER)));
  gcall(mainx::heap_free, rd32(O::gl(g::race_block_a)));
  gcall(mainx::heap_free, rd32(O::gl(g::rider_ptrs)));
  gcall(mainx::heap_free, rd32(O::gl(g::ot_blocks[0])));
  gcall(mainx::heap_free, rd32(O::gl(g::ot_blocks[1])));
  gcall(mainx::heap_free, rd32(O::gl(g::race_block_b)));
  gcall(O::fn(fn::free_dome));
  frame_up(24);
}

// 0x80063490 sbc1_free_track_bufs
template <class O>
static inline void eng_free_track_bufs(void) {
  frame_down(24);
  gcall(mainx::heap_free, rd32(O::gl(g::track_blocks[0])));
  gcall(mainx::heap_free, rd32(O::gl(g::track_blocks[1])));
  frame_up(24);
}

// 0x80076968 sbc1_free_bufs_b
template <class O>
static inline void eng_free_bufs_b(void) {
  frame_down(24);
  gcall(mainx::heap_free, rd32(O::gl(g::hud_blocks[2])));
  gcall(mainx::heap_free, rd32(O::gl(g::hud_blocks[3])));
  gcall(mainx::heap_free, rd32(O::gl(g::hud_blocks[4])));
  frame_up(24);
}

}  // namespace race
