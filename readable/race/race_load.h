// SBC2's race memory and data: the three full riders and the race buffers,
// the loading and relocation of the race data, the riders' textures with
// their mirroring, and the teardown. Keyed by SBC2's values.
#pragma once
#include "readable/race/engine.h"
#include "readable/race/traits_sbc2.h"

namespace race {

// ---- Traits: SBC2's race memory -----------------------------------------------------
RACE_TRAIT(u32, freed_riders, 3)  // riders whose blocks the race teardown releases

namespace rl {
// SBC2's routines.
constexpr u32 particles_new = 0x8007A9FC, particles_reset = 0x8007B4C0;
constexpr u32 dome_init = 0x80079678, free_ptr = 0x8007B548, free_dome = 0x8007A488;
constexpr u32 reloc_table = 0x8008655C, reloc_offsets = 0x8008CC7C, col_mesh_set = 0x80071A94;
constexpr u32 paths_init = 0x8007F368, allocTrackBuffers = 0x800650F4, upload_rider_tex = 0x80066A38;
constexpr u32 mirror_texture = 0x800669A8;
// SBC2's globals.
constexpr u32 views = 0x8009145C, frame_buffer = 0x8009A8F4;
constexpr u32 course_number = 0x8009A904;
constexpr u32 emitter_colour = 0x8008D3BC, dome_colours = 0x8008F014, dome_params = 0x8008F090;
constexpr u32 mirror_rect = 0x8008DBE0, anims = 0x8009A984;
constexpr u32 anims_word = 0x8009A96C, course = 0x8009A970, course_words = 0x8009A974;
constexpr u32 course_model = 0x8009A988, course_object = 0x8009A98C, course_coord = 0x8009A99C;
constexpr u32 second_model = 0x8009BD54, kind_model_b = 0x8009BBC4;
// The main program's.
constexpr u32 image_load = 0x8001EFB0;
constexpr u32 set23_clut = 0x801F1E00, set23_pixels = 0x801F2000;
}  // namespace rl

// 0x8005BA40 sbc2_alloc_race
template <class O>
static inline void eng_sbc2_alloc_race(void) {
  frame_down(72);
  const u32 sp = gr(SP), colour = sp + 24;
  wr32(colour, rd32(O::template gl<Sbc2Ref>(rl::emitter_colour)));
  const u32 st = rd32(O::template gl<Sbc2Ref>(g2::race_settings));
  auto fail = [&]() {
    gr(V0) = 0;
    frame_up(72);
  };
  for (u32 i = 0; i < 3; i++) {
    const u32 r = gcall(mainx::heap_alloc, rider_size<O>());
    wr32(O::template gl<Sbc2Ref>(g2::rider_ptrs) + 4 * i, r);
    const u32 v = gcall(mainx::heap_alloc, 440);
    wr32(O::template gl<Sbc2Ref>(rl::views) + 4 * i, v);
    if (r == 0 || v == 0) return fail();
    const u32 em = gcall(O::template fn<Sbc2Ref>(rl::particles_new), 8, rds16(st + 20) == 6 ? colour : 0);
    wr32(r + s2f<O, s2r::EMITTER>, em);
    gcall(O::template fn<Sbc2Ref>(rl::particles_reset), em);
    const u32 e = O::template gl<Sbc2Ref>(g2::entrants) + 4744 * i;
    wr32(r + s2f<O, s2r::ANIM + am::OBJECTS>, e + 128);
    wr32(r + s2f<O, s2r::ANIM + am::COORDS>, e + 896);
    wr32(r + s2f<O, s2r::ANIM + am::PARAMS>, e + 3456);
    const u32 n = i == 0 ? (u32)(rds16(st) + 1) : i == 1 ? 8 : 7;
    gcall(O::template fn<Sbc2Ref>(fn2::loadRacerModels), r + s2f<O, s2r::ANIM>, r + s2f<O, s2r::ROOT_COORD>, n, 0);
  }
  const u32 sizes[3] = {8384, 8384, 80};
  const u32 at[3] = {O::template gl<Sbc2Ref>(g2::ot_blocks), O::template gl<Sbc2Ref>(g2::ot_blocks) + 4,
                     O::template gl<Sbc2Ref>(rl::frame_buffer)};
  for (u32 i = 0; i < 3; i++) {
    const u32 b = gcall(mainx::heap_alloc, sizes[i]);
    wr32(at[i], b);
    if (b == 0) return fail();
  }
  const u32 k = rd32(mainx::course_number) & 0xFFFF;
  wr16(O::template gl<Sbc2Ref>(rl::course_number), (u16)k);
  const u32 c = O::template gl<Sbc2Ref>(rl::dome_colours) + 8 * k, p = O::template gl<Sbc2Ref>(rl::dome_params) + 4 * k;
  gcall_here(O::template fn<Sbc2Ref>(rl::dome_init), rd8(c), rd8(c + 1), rd8(c + 2), rds16(p), rds16(p + 2));
  gr(V0) = 0xFFFFFFFFu;
  frame_up(72);
}

// 0x8005BCB4 sbc2_free_race
template <class O>
static inline void eng_sbc2_free_race(void) {
  frame_down(32);
  for (u32 i = 0; i < freed_riders<O>(); i++) {
    const u32 r = rd32(O::template gl<Sbc2Ref>(g2::rider_ptrs) + 4 * i);
    gcall(O::template fn<Sbc2Ref>(rl::free_ptr), rd32(r + s2f<O, s2r::EMITTER>));
    gcall(mainx::heap_free, rd32(O::template gl<Sbc2Ref>(rl::views) + 4 * i));
    gcall(mainx::heap_free, r);
  }
  gcall(mainx::heap_free, rd32(O::template gl<Sbc2Ref>(g2::ot_blocks)));
  gcall(mainx::heap_free, rd32(O::template gl<Sbc2Ref>(g2::ot_blocks) + 4));
  gcall(mainx::heap_free, rd32(O::template gl<Sbc2Ref>(rl::frame_buffer)));
  gcall(O::template fn<Sbc2Ref>(rl::free_dome));
  frame_up(32);
}

static inline void rl_rect(u32 a, s16 x, s16 y, s16 w, s16 h) {
  wr16(a, (u16)x);
  wr16(a + 2, (u16)y);
  wr16(a + 4, (u16)w);
  wr16(a + 6, (u16)h);
}

// One character's two textures; mirrored in VRAM when the flag is -1.
// 0x80066A38 sbc2_upload_rider_tex
template <class O>
static inline void eng_upload_rider_tex(void) {
  const s32 i = (s32)gr(A0), s = (s32)gr(A1);
  const u32 m = gr(A2), f = gr(A3);
  const s32 row = i < 4 ? i : i == 7 ? 4 : addw(i, 1), col = i < 4 ? i + 8 : i;
  const s32 y = addw(494, mulw(2, row)), x = addw(256, mulw(32, col)), k = subw(s, s / 4);
  frame_down(4184);
  gcall_here(mainx::tim_load, rd32(m + 100 + 8 * (u32)k), 864, y, x, 192);
  gcall(mainx::DrawSync, 0);
  gcall_here(mainx::tim_load, rd32(m + 104 + 8 * (u32)k), 880, y, x, 224);
  gcall(mainx::DrawSync, 0);
  if (f == 0xFFFFFFFFu) {
    const u32 rect = gr(SP) + 4136, buf = gr(SP) + 40;
    rl_rect(rect, (s16)x, 192, 32, 64);
    gcall(mainx::StoreImage, rect, buf);
    gcall(mainx::reverse4, buf);
    gcall(mainx::LoadImage, rect, buf);
  }
  gcall(mainx::DrawSync, 0);
  frame_up(4184);
}

// 0x800669A8 sbc2_mirror_texture
template <class O>
static inline void eng_mirror_texture(void) {
  const u32 flag = gr(A0);
  frame_down(8232);
  const u32 rect = gr(SP) + 16, buf = gr(SP) + 24;
  copy_words(rect, O::template gl<Sbc2Ref>(rl::mirror_rect), 2);
  if (flag == 0xFFFFFFFFu) {
    gcall(mainx::StoreImage, rect, buf);
    gcall(mainx::DrawSync, 0);
    gcall(mainx::reverse8, buf);
    gcall(mainx::LoadImage, rect, buf);
    gcall(mainx::DrawSync, 0);
  }
  frame_up(8232);
}

// Installs the loaded race data: images and rider textures to VRAM, the
// models, animations and course relocated and linked, the course's models
// of the race kind, the computer paths and the track buffers.
// 0x80064C9C sbc2_loadRacerTextures
template <class O>
static inline void eng_sbc2_loadRacerTextures(void) {
  const u32 F = gr(A0), S = gr(A1);
  const s32 e = rds16(S), t = rds16(S + 8), c = rds16(S + 10), kind = rds16(S + 20);
  const bool mp = rds16(mainx::rider_mirror_flags + 2 * (u32)e) != 0, mc = rds16(mainx::rider_mirror_flags + 2 * (u32)c) != 0;
  frame_down(120);
  const u32 sp = gr(SP);
  gcall_here(mainx::upload_image, rd32(F + 36), 768, 493 + 2 * e, 512 + 32 * e, 0);
  gcall(mainx::DrawSync, 0);
  gcall(mainx::heap_free, rd32(F + 36));
  wr32(F + 36, 0);
  gcall(rl::image_load, rd32(F + 40));
  gcall(mainx::DrawSync, 0);
  gcall(mainx::heap_free, rd32(F + 40));
  wr32(F + 40, 0);
  const u32 m = rd32(F + 32);
  const u32 reloc = O::template fn<Sbc2Ref>(rl::reloc_table);
  gcall(reloc, m);
  gcall_here(mainx::tim_load, rd32(m + 16 + 4 * (u32)t), 768, 509, 320, 0);
  gcall(mainx::DrawSync, 0);
  const u32 scores = rd32(O::template gl<Sbc2Ref>(g2::score_table));
  for (s32 i = 0; i < 8; i++)
    if (i != e)
      gcall(O::template fn<Sbc2Ref>(rl::upload_rider_tex), i, rds16(scores + 168 * (u32)i + 12), m,
            mp ? 0xFFFFFFFFu : 0u);
  gcall(mainx::heap_free, m);
  wr32(F + 32, 0);
  if (t == 23) {
    rl_rect(sp + 56, 768, 509, 256, 1);
    gcall(mainx::LoadImage, sp + 56, rl::set23_clut);
    rl_rect(sp + 56, 320, 0, 64, 64);
    gcall(mainx::LoadImage, sp + 56, rl::set23_pixels);
  }
  gcall(O::template fn<Sbc2Ref>(rl::mirror_texture), mp ? 0xFFFFFFFFu : 0u, mc ? 0xFFFFFFFFu : 0u);
  const u32 mt = rd32(F + 16);
  wr32(O::template gl<Sbc2Ref>(g2::models), mt);
  gcall(reloc, mt);
  const u32 an = rd32(F + 20);
  wr32(O::template gl<Sbc2Ref>(rl::anims), an);
  gcall(reloc, an);
  wr32(O::template gl<Sbc2Ref>(rl::anims_word), 0);
  wr32(O::template gl<Sbc2Ref>(g2::anims), an);
  if (an != 0) {
    const u32 n = rd8(an + 3);
    for (u32 j = 0; j < n; j++) gcall(O::template fn<Sbc2Ref>(rl::reloc_offsets), rd32(an + 4 + 4 * j));
  }
  const u32 D = rd32(F + 12);
  wr32(O::template gl<Sbc2Ref>(rl::course), D);
  gcall(reloc, D);
  for (u32 j = 0; j < 3; j++) wr32(O::template gl<Sbc2Ref>(rl::course_words) + 4 * j, rd32(D + 4 + 4 * j));
  gcall(O::template fn<Sbc2Ref>(rl::col_mesh_set), rd32(D + 8), rd32(D + 12));
  const u32 model = rd32(D + 24), obj = O::template gl<Sbc2Ref>(rl::course_object);
  wr32(O::template gl<Sbc2Ref>(rl::course_model), model);
  gcall(mainx::GsMapModelingData, model + 4);
  gcall(mainx::GsLinkObject4, model + 12, obj, 0);
  wr32(obj, 0);
  wr32(obj + 4, O::template gl<Sbc2Ref>(rl::course_coord));
  const u32 m2 = rd32(D + 20);
  wr32(O::template gl<Sbc2Ref>(rl::second_model), m2);
  gcall(mainx::GsMapModelingData, m2 + 4);
  const u32 ka = O::template gl<Sbc2Ref>(g2::kind_model), kb = O::template gl<Sbc2Ref>(rl::kind_model_b);
  if (kind == 9 || kind == 13) {
    wr32(ka, 0);
    wr32(kb, rd32(D + (kind == 9 ? 16 : 108)));
  } else if (kind == 3 || kind == 4) {
    wr32(kb, 0);
    wr32(ka, rd32(D + 16));
  } else {
    wr32(ka, 0);
    wr32(kb, 0);
  }
  if (rd32(ka) != 0) gcall(mainx::GsMapModelingData, rd32(ka) + 4);
  gcall(O::template fn<Sbc2Ref>(rl::paths_init), rd32(F + 24));
  gcall(O::template fn<Sbc2Ref>(rl::allocTrackBuffers));
  frame_up(120);
}

}  // namespace race
