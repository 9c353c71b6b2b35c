// Race lights, fog and the cached rotation of the race engine.
#pragma once
#include "readable/race/pixels.h"

namespace race {

namespace mlib {
constexpr u32 GsSetAmbient = 0x8002F710, GsSetLightMode = 0x8002F504;
constexpr u32 set_fog = 0x8002F590;
constexpr u32 ApplyMatrixSV = 0x8001FFEC, ApplyMatrixLV = 0x8001FD4C;
}  // namespace mlib

// Fills the 16-byte libgs record of light i (direction, then colour) before handing it over. The y
// component is 1 for each light; colour is the address of three bytes.
template <class O>
static inline void set_light(u32 i, s32 vx, s32 vz, u32 colour) {
  const u32 rec = O::gl(g::flat_lights) + 16 * i;
  wr32(rec + 0, (u32)vx);
  wr32(rec + 8, (u32)vz);
  wr32(rec + 4, 1);
  for (u32 k = 0; k < 3; k++) wr8(rec + 12 + k, rd8(colour + k));
  gcall(mainx::GsSetFlatLight, i, rec);
}

// 0x80063510 sbc1_setupLights
template <class O>
static inline void eng_setupLights(void) {
  const s32 k = (s32)gr(A0);
  frame_down(248);
  const u32 sp = gr(SP);
  // A row is 12 bytes: three lights of three colour bytes, each followed by one ambient byte, read
  // at +3, +7 and +11.
  const u32 row = O::gl(g::light_rows) + 12u * (u32)k;
  set_light<O>(0, 0, -1, row + 0);
  set_light<O>(1, -2, 1, row + 4);
  set_light<O>(2, 1, 1, row + 8);
  // 0x400 is a quarter of libgs's full ambient of 4096. The byte can't overlap that bit, so the OR
  // adds: 0x80 gives 1152.
  gcall(mlib::GsSetAmbient, rd8(row + 3) | 0x400u, rd8(row + 7) | 0x400u, rd8(row + 11) | 0x400u);
  if (k == 6) {
    wr32(O::gl(g::fog_on), 1);
    gcall(mlib::GsSetLightMode, 1);
    wr16(sp + 16, 0xE400);
    wr32(sp + 20, 0x147AE14u);
    wr8(sp + 24, 0);
    wr8(sp + 25, 0);
    wr8(sp + 26, 0);
    gcall(mlib::set_fog, sp + 16);
  } else {
    // The flag and light mode outlast this call, so they must be switched off again after a course
    // with row 6.
    wr32(O::gl(g::fog_on), 0);
    gcall(mlib::GsSetLightMode, 0);
  }
  frame_up(248);
}

// 0x80089A10 sbc1_set_lights
template <class O>
static inline void eng_set_lights(void) {
  const u32 src[3] = {gr(A0), gr(A1), gr(A2)};
  // A null argument leaves that set's 16 bytes as they were.
  for (u32 i = 0; i < 3; i++)
    if (src[i]) copy_words(O::gl(g::anim_lights) + 16 * i, src[i], 4);
}

// Low 12 bits, sign-extended.
static inline u16 angle12(u16 a) { return (u16)((s16)(u16)(a << 4) >> 4); }

// 0x80089044 sbc1_set_rotation
template <class O>
static inline void eng_set_rotation(void) {
  const u32 a = gr(A0), cur = O::gl(g::rot_angles), cache = O::gl(g::rot_cache);
  wr16(cur + 0, 0);
  wr16(cur + 2, 0);
  wr16(cur + 4, 0);
  // Cache and matrices are first made to agree on zero angles. The new angles then go only into
  // cur, and the difference is what tells a rotate routine to build its matrix.
  copy_words(cache, cur, 2);
  copy_words(O::gl(g::rot_matrix), mainx::identity_matrix, 8);
  copy_words(O::gl(g::rot_matrix_back), mainx::identity_matrix, 8);
  copy_words(cur, a, 2);
  // Wraps each angle to -2048..2047: 5000 becomes 904 and 4095 becomes -1.
  for (u32 i = 0; i < 6; i += 2) wr16(cur + i, angle12(rd16(cur + i)));
}

template <class O>
static inline bool angles_changed(void) {
  const u32 cur = O::gl(g::rot_angles), cache = O::gl(g::rot_cache);
  for (u32 i = 0; i < 6; i += 2)
    if (rd16(cur + i) != rd16(cache + i)) return true;
  return false;
}

// 0x80088F1C sbc1_rotate_vector
template <class O>
static inline void eng_rotate_vector(void) {
  const u32 src = gr(A0), dst = gr(A1);
  const u32 m = O::gl(g::rot_matrix);
  if (angles_changed<O>()) {
    copy_words(O::gl(g::rot_cache), O::gl(g::rot_angles), 2);
    copy_words(m, mainx::identity_matrix, 8);
    gcall(mainx::RotMatrix, O::gl(g::rot_cache), m);
  }
  // Applying a matrix overwrites the GTE's rotation matrix, so the caller's is saved around it.
  gcall(mainx::PushMatrix);
  gcall(mlib::ApplyMatrixSV, m, src, dst);
  gcall(mainx::PopMatrix);
}

// 0x80088C3C sbc1_rotate_vector_l
template <class O>
static inline void eng_rotate_vector_l(void) {
  const u32 src = gr(A0), dst = gr(A1);
  frame_down(40);
  const u32 m = O::gl(g::rot_matrix_back), cur = O::gl(g::rot_angles), cache = O::gl(g::rot_cache);
  if (angles_changed<O>()) {
    copy_words(m, mainx::identity_matrix, 8);
    // The cache briefly holds the negated angles as RotMatrix's input. It must get the true ones
    // back afterwards, or angles_changed would compare against the wrong sign.
    for (u32 i = 0; i < 6; i += 2) wr16(cache + i, (u16)(0u - rd16(cur + i)));
    gcall(mainx::RotMatrix, cache, m);
    copy_words(cache, cur, 2);
  }
  gcall(mainx::PushMatrix);
  gcall(mlib::ApplyMatrixLV, m, src, dst);
  gcall(mainx::PopMatrix);
  frame_up(40);
}

}  // namespace race
