// Course segments and ground height of the race engine: which segment a
// point is over and how high the ground is under it, answered from the
// contact record's held triangle while the point stays over it and from the
// segment model's triangle search otherwise.
//
// Segment-local geometry is s16: a world point minus the segment's origin,
// kept to 16 bits.
#pragma once
#include <initializer_list>

#include "readable/race/engine.h"

namespace race {

// A contact record's reset: every field of it, or all but the pad word.
static inline void contact_reset(u32 p, bool pad) {
  if (pad) wr32(p + cr::PAD, 0);
  wr32(p + cr::X, 0);
  wr32(p + cr::Y, 2048);
  wr32(p + cr::Z, 0);
  wr16(p + cr::SEG, 0xFFFF);
  wr16(p + cr::STAGE, 2);
  wr32(p + cr::VALID, 0);
  wr32(p + cr::GROUND, 0);
  wr32(p + cr::CODE, 0);
  wr32(p + cr::PRIM, 0);
}
static inline void probe_clear(u32 p) { contact_reset(p, true); }

template <class O>
static inline u32 segment_at(s32 k) {
  return rd32(O::gl(g::segment_table)) + 56u * (u32)k;
}

// The plane height of p's held triangle at local (x, z), relative to the
// segment's origin; nyp is never 0.
static inline s32 plane_height(u32 p, s32 x, s32 z, s32 nyp) {
  s32 c0x = rds16(p + cr::CORNERS), c0y = rds16(p + cr::CORNERS + 2), c0z = rds16(p + cr::CORNERS + 4);
  s32 nx = rds32(p + cr::NORMAL), nz = rds32(p + cr::NORMAL + 8);
  s32 n = addw(addw(mulw(subw(c0x, x), nx), mulw(nyp, c0y)), mulw(subw(c0z, z), nz));
  return gdiv(n, nyp);
}

// The rider's segment fields from segment index k.
template <class O>
static inline void rider_take_segment(u32 r, s32 k) {
  const u32 s = segment_at<O>(k);
  wr16(r + O::rf(rr::SNAP_BUILD) + cr::SEG, (u16)k);
  wr32(r + O::rf(rr::SEGMENT), s);
  for (u32 i = 0; i < 3; i++) wr16(r + O::rf(rr::SEG_NEIGHBOURS) + 2 * i, rd16(s + cs::NEIGHBOURS + 2 * i));
  for (u32 i = 0; i < 3; i++) wr32(r + O::rf(rr::SEG_ORIGIN) + 4 * i, rd32(s + 4 * i));
}

// a0 point (x, y, z, fourth word), a1 segment k, a2 contact record, a3 mode
// (0 the ground model, else the second one). v0 the ground height.
// 0x8006DC8C sbc1_groundHeight
template <class O>
static inline void eng_groundHeight(void) {
  const u32 q = gr(A0), p = gr(A2), mode = gr(A3);
  const s32 k = (s32)gr(A1);
  frame_down(104);
  const u32 sp = gr(SP);
  copy_words(sp + 64, q, 4);
  const u32 s = segment_at<O>(k);
  u32 t;
  if (mode == 0) {
    t = rd32(rd32(s + cs::GROUND) + 8);
  } else {
    u32 d = rd32(s + cs::GROUND2);
    t = d ? rd32(d + 8) : 0;
  }
  const s32 sx = rds32(s), sy = rds32(s + 4), sz = rds32(s + 8);
  wr16(sp + 80, (u16)subw(rds32(sp + 64), sx));
  wr16(sp + 82, (u16)subw(rds32(sp + 68), sy));
  wr16(sp + 84, (u16)subw(rds32(sp + 72), sz));
  const s32 lx = rds16(sp + 80), lz = rds16(sp + 84);
  s32 idx = k, h = 0;
  bool held = false;
  if (rds16(p + cr::SEG) == k) {
    copy_words(p + cr::CORNERS + 24, p + cr::CORNERS, 2);
    wr32(sp + 20, 0);
    wr32(sp + 36, 0);
    int zeros = 0;
    held = true;
    for (u32 i = 0; i < 3 && held; i++) {
      const u32 ci = p + cr::CORNERS + 8 * i, cn = ci + 8;
      wr32(sp + 16, subw(rds16(cn), rds16(ci)));
      wr32(sp + 24, subw(rds16(cn + 4), rds16(ci + 4)));
      wr32(sp + 32, subw(lx, rds16(ci)));
      wr32(sp + 40, subw(lz, rds16(ci + 4)));
      // Edge value: the outer product's second component.
      gte_write_ctrl(0, rd32(sp + 16));
      gte_write_ctrl(2, rd32(sp + 20));
      gte_write_ctrl(4, rd32(sp + 24));
      gte_write_data(11, rd32(sp + 40));
      gte_vsrc(11, sp + 40);
      gte_write_data(9, rd32(sp + 32));
      gte_vsrc(9, sp + 32);
      gte_write_data(10, rd32(sp + 36));
      gte_vsrc(10, sp + 36);
      gte_command(0x4B70000Cu);
      wr32(sp + 48, gte_read_data(25));
      wr32(sp + 52, gte_read_data(26));
      wr32(sp + 56, gte_read_data(27));
      s32 c = rds32(sp + 52);
      if (c < 0 || (c == 0 && ++zeros == 3)) held = false;
    }
    if (held) {
      s32 nx = rds32(p + cr::NORMAL), ny = rds32(p + cr::NORMAL + 4), nz = rds32(p + cr::NORMAL + 8);
      s32 nyp = ny ? ny : 1;
      s32 c0x = rds16(p + cr::CORNERS), c0y = rds16(p + cr::CORNERS + 2), c0z = rds16(p + cr::CORNERS + 4);
      s32 n = addw(addw(mulw(nx, subw(c0x, lx)), mulw(nyp, c0y)), mulw(nz, subw(c0z, lz)));
      h = addw(gdiv(n, nyp), sy);
    }
  }
  if (!held) {
    u32 res = t ? gcall(O::fn(fn::seg_subdiv), t, sp + 80, p) : 0x0000FFFFu;
    wr32(p + cr::PRIM, (u32)(s32)(s16)res);
    idx = (t == 0 || (res & 0x8000u)) ? -1 : k;
    h = addw((s32)res >> 16, sy);
  }
  wr16(p + cr::SEG, (u16)idx);
  copy_words(p + cr::X, sp + 64, 4);
  wr32(p + cr::GROUND, (u32)h);
  frame_up(104);
  gr(V0) = (u32)h;
}

// a0 point, a1 segment k, a2 contact record, a3 mode: the ground height in
// segment k, else in its neighbours +16, +14, +12. v0 the last height.
// 0x8006F5F4 sbc1_groundProbe
template <class O>
static inline void eng_groundProbe(void) {
  const u32 q = gr(A0), p = gr(A2), mode = gr(A3);
  const s32 k = (s32)gr(A1);
  frame_down(56);
  const u32 sp = gr(SP);
  copy_words(sp + 16, q, 4);
  u32 v = gcall(O::fn(fn::groundHeight), sp + 16, k, p, mode);
  if (rds16(p + cr::SEG) < 0) {
    const u32 s = segment_at<O>(k);
    for (u32 off : {16u, 14u, 12u}) {
      s32 n = rds16(s + off);
      if (n < 0) continue;
      v = gcall(O::fn(fn::groundHeight), sp + 16, n, p, mode);
      if (rds16(p + cr::SEG) >= 0) break;
    }
  }
  frame_up(56);
  gr(V0) = v;
}

// a0 rider: its segment from the previous frame's point. v0 -1 found, 0 not.
// 0x8006F508 sbc1_findSegment
template <class O>
static inline void eng_findSegment(void) {
  const u32 r = gr(A0);
  frame_down(112);
  const u32 loc = gr(SP) + 16;
  probe_clear(loc);
  const u32 prev = r + O::rf(rr::SNAP_CUR);
  gcall(O::fn(fn::groundProbe), prev + cr::X, (s32)rds16(prev + cr::SEG), loc, 0);
  const s32 k = rds16(loc + cr::SEG);
  if (k >= 0) rider_take_segment<O>(r, k);
  frame_up(112);
  gr(V0) = k >= 0 ? 0xFFFFFFFFu : 0;
}

// a0 rider, a1 segment k, a2 dx, a3 dy, stack dz (s16 each): puts the
// rider on the ground at the segment's origin plus (dx, dy, dz).
// 0x80069010 sbc1_placeInSegment
template <class O>
static inline void eng_placeInSegment(void) {
  const u32 r = gr(A0);
  const s32 k = (s32)gr(A1), dx = (s16)gr(A2), dy = (s16)gr(A3), dz = (s16)stack_arg(4);
  frame_down(168);
  const u32 sp = gr(SP);
  for (u32 i = 0; i < 4; i++) wr32(sp + 120 + 4 * i, 0);
  const u32 s = segment_at<O>(k);
  wr32(sp + 120, addw(rds32(s), dx));
  wr32(sp + 124, addw(rds32(s + 4), dy));
  wr32(sp + 128, addw(rds32(s + 8), dz));
  copy_words(sp + 104, sp + 120, 4);
  probe_clear(sp + 16);
  const u32 h = gcall(O::fn(fn::groundProbe), sp + 104, k, sp + 16, 0);
  bool placed = rds16(sp + 16 + cr::SEG) >= 0;
  if (placed) {
    const u32 cur = r + O::rf(rr::SNAP_BUILD);
    copy_words(cur, sp + 16, 22);
    rider_take_segment<O>(r, rds16(cur + cr::SEG));
    wr32(cur + cr::Y, h);
    wr16(cur + cr::STAGE, 0);
  }
  frame_up(168);
  gr(V0) = placed ? 0xFFFFFFFFu : 0;
}

// a0 contact record, a1 output vector: the point moved along the held
// triangle's normal onto its plane.
// 0x8006F6E8 sbc1_projectOnGround
template <class O>
static inline void eng_projectOnGround(void) {
  const u32 p = gr(A0), out = gr(A1);
  frame_down(64);
  const u32 sp = gr(SP);
  const u32 s = segment_at<O>(rds16(p + cr::SEG));
  const s32 nx = rds32(p + cr::NORMAL), ny = rds32(p + cr::NORMAL + 4), nz = rds32(p + cr::NORMAL + 8);
  for (u32 i = 0; i < 4; i++) wr32(sp + 16 + 4 * i, 0);
  wr32(sp + 16, nx);
  wr32(sp + 20, ny);
  wr32(sp + 24, nz);
  for (int i = 0; i < 3; i++) {
    gte_write_data(9 + i, rd32(sp + 16 + 4 * (u32)i));
    gte_vsrc(9 + i, sp + 16 + 4 * (u32)i);
  }
  gte_command(0x4AA00428u);
  for (int i = 0; i < 3; i++) wr32(sp + 16 + 4 * (u32)i, gte_read_data(25 + i));
  const s32 px = rds32(p + cr::X), py = rds32(p + cr::Y), pz = rds32(p + cr::Z);
  const s32 sx = rds32(s), sy = rds32(s + 4), sz = rds32(s + 8);
  const s32 c0x = rds16(p + cr::CORNERS), c0y = rds16(p + cr::CORNERS + 2), c0z = rds16(p + cr::CORNERS + 4);
  const s32 d = addw(addw(mulw(nx, subw(c0x, subw(px, sx))), mulw(ny, subw(c0y, subw(py, sy)))),
                     mulw(nz, subw(c0z, subw(pz, sz))));
  const u32 q = rd32(sp + 16) + rd32(sp + 20) + rd32(sp + 24);
  const u32 ad = d < 0 ? 0u - (u32)d : (u32)d;
  const int sh = q < 16 ? 0 : (ad <= 4096 || q <= 4096) ? 4 : 8;
  const s32 dd = d >> sh, qq = (s32)(q >> sh);
  // The divisor comes from the guest's normal: guest division.
  wr32(out, addw(px, gdiv(mulw(nx, dd), qq)));
  wr32(out + 4, addw(py, gdiv(mulw(ny, dd), qq)));
  wr32(out + 8, addw(pz, gdiv(mulw(nz, dd), qq)));
  frame_up(64);
}

// a0 contact record, a1 heading: v0 the ground's slope 256 units back
// along the heading, in -2048..2047.
// 0x8006FD50 sbc1_slopeAngle
template <class O>
static inline void eng_slopeAngle(void) {
  const u32 p = gr(A0);
  const s32 a = (s16)gr(A1);
  frame_down(64);
  const u32 sp = gr(SP);
  const u32 s = segment_at<O>(rds16(p + cr::SEG));
  const s32 ny = rds32(p + cr::NORMAL + 4);
  wr32(sp + 24, 0);
  wr32(sp + 28, 0);
  wr16(sp + 24, (u16)subw(rds32(p + cr::X), rds32(s)));
  wr16(sp + 26, 0);
  wr16(sp + 28, (u16)subw(rds32(p + cr::Z), rds32(s + 8)));
  copy_words(sp + 16, sp + 24, 2);
  const s32 nyp = ny ? ny : 1;
  const s32 h1 = plane_height(p, rds16(sp + 16), rds16(sp + 20), nyp);
  s32 sn = (s32)gcall(mainx::rsin, a);
  wr16(sp + 16, (u16)subw(rds16(sp + 16), shlw(sn, 8) >> 12));
  s32 cs_ = (s32)gcall(mainx::rcos, a);
  wr16(sp + 20, (u16)subw(rds16(sp + 20), shlw(cs_, 8) >> 12));
  const s32 h2 = plane_height(p, rds16(sp + 16), rds16(sp + 20), nyp);
  const u32 v = gcall(mainx::ratan2, subw(h2, h1), 256);
  frame_up(64);
  gr(V0) = (u32)ang12((s32)v);
}

// a0 rider, a1 the previous record A, a2 the moved point's record B: the
// contact with the second ground model (the rail layer, record R+304).
// 0x8006FF70 sbc1_groundContact
template <class O>
static inline void eng_groundContact(void) {
  const u32 r = gr(A0), a = gr(A1), b = gr(A2);
  frame_down(96);
  const u32 sp = gr(SP);
  const s32 k = rds16(a + cr::SEG);
  const s32 a80 = rds32(a + cr::CODE);
  const s32 tol = rds32(r + O::rf(rr::CONTACT_TOL));
  const s32 margin = rds32(O::gl(g::course_specials));  // the course specials' limit word
  const u32 c = r + O::rf(rr::SNAP_RAIL);
  u32 v0 = 0;
  wr32(b + cr::CODE, 0);
  probe_clear(c);
  s32 h = (s32)gcall(O::fn(fn::groundHeight), b + cr::X, k, c, 1);
  if (rds16(c + cr::SEG) < 0) {
    const u32 s = segment_at<O>(k);
    for (u32 off : {12u, 14u, 16u}) {
      s32 n = rds16(s + off);
      if (n < 0) continue;
      h = (s32)gcall(O::fn(fn::groundHeight), b + cr::X, n, c, 1);
      if (rds16(c + cr::SEG) >= 0) break;
    }
  }
  if (rds16(c + cr::SEG) < 0) {
    // no second model under the point
  } else if (rds32(c + cr::GROUND) >= rds32(b + cr::GROUND)) {
    wr32(b + cr::CODE, (u32)-2);
  } else {
    const s32 by = rds32(b + cr::Y), bg = rds32(b + cr::GROUND);
    const s32 m = by < bg ? by : bg;
    if (a80 == -2 || rds32(a + cr::Y) < h) {
      wr32(c + cr::VALID, 0xFFFFFFFFu);
      wr32(b + cr::CODE, (u32)-2);
    } else if (addw(h, margin) < subw(m, tol)) {
      wr32(b + cr::CODE, (u32)-1);
    } else if (a80 != 0) {
      if (addw(h, margin) < subw(rds32(a + cr::Y), tol)) {
        for (u32 i = 0; i < 3; i++) wr32(r + O::rf(rr::VEL) + 4 * i, 0);
        v0 = 0xFFFFFFFFu;
      }
      wr32(b + cr::CODE, (u32)-1);
    } else {
      wr32(sp + 16, 1);
      v0 = gcall(O::fn(fn::segment_exit), r, a + cr::X, b + cr::X, k);
    }
  }
  frame_up(96);
  gr(V0) = v0;
}

// ---- The triangle search of a segment's ground model ------------------------

namespace tri {
constexpr u32 vector_normalize = 0x8001FAAC;
}

// The polygon codes the ground models use: where a packet keeps its first
// three vertex indices, and its size. Codes 32..61 whose bit is set in
// 0x33333333 have a row; the others have none.
struct TmdTri {
  u8 v[3];
  u8 size;
};
constexpr TmdTri TMD_TRIS[30] = {
    {{10, 12, 14}, 16}, {{8, 10, 12}, 16}, {}, {}, {{18, 20, 22}, 24}, {{20, 22, 24}, 28}, {}, {},
    {{10, 12, 14}, 20}, {{8, 10, 12}, 16}, {}, {}, {{22, 24, 26}, 32}, {{24, 26, 28}, 32}, {}, {},
    {{10, 14, 18}, 20}, {{16, 18, 20}, 24}, {}, {}, {{18, 22, 26}, 28}, {{28, 30, 32}, 36}, {}, {},
    {{10, 14, 18}, 24}, {{20, 22, 24}, 28}, {}, {}, {{18, 22, 26}, 36}, {{36, 38, 40}, 44},
};
static inline const TmdTri *tmd_tri(u32 code) {
  if (code < 32 || code > 61 || !((0x33333333u >> (code - 32)) & 1)) return nullptr;
  return &TMD_TRIS[code - 32];
}

// One 8-byte vertex: two words when both ends are word-aligned.
static inline void copy_svec(u32 to, u32 from) {
  if (((to | from) & 3) == 0) {
    wr32(to, rd32(from));
    wr32(to + 4, rd32(from + 4));
  } else {
    for (u32 i = 0; i < 8; i++) wr8(to + i, rd8(from + i));
  }
}

// out = a x b on the GTE's outer product (no fractional shift).
static inline void gte_outer(u32 a, u32 b, u32 out) {
  gte_write_ctrl(0, rd32(a));
  gte_write_ctrl(2, rd32(a + 4));
  gte_write_ctrl(4, rd32(a + 8));
  gte_write_data(11, rd32(b + 8));
  gte_vsrc(11, b + 8);
  gte_write_data(9, rd32(b));
  gte_vsrc(9, b);
  gte_write_data(10, rd32(b + 4));
  gte_vsrc(10, b + 4);
  gte_command(0x4B70000Cu);
  wr32(out, gte_read_data(25));
  wr32(out + 4, gte_read_data(26));
  wr32(out + 8, gte_read_data(27));
}

// a0 TMD object, a1 segment-local point (s16 x at +0, z at +4), a2 contact
// record. v0 the height under the point (high half, clamped) and the
// polygon's place in the list (low half); 0x0000ffff when none holds it.
// The caller's rotation matrix is kept around the outer products.
// 0x8006DF90 sbc1_seg_subdiv
template <class O>
static inline void eng_seg_subdiv(void) {
  const u32 t = gr(A0), l = gr(A1), p = gr(A2);
  frame_down(104);
  const u32 sp = gr(SP);
  u32 e = rd32(t + 16);
  const u32 verts = rd32(t);
  const s32 n = rds32(t + 20);
  gcall(mainx::PushMatrix);
  const u32 c0 = p + cr::CORNERS, c1 = c0 + 8, c2 = c0 + 16;
  for (s32 i = 0; i < n; i++) {
    // An unknown code leaves both the corners and the walk where they are.
    if (const TmdTri *row = tmd_tri(rd8(e + 3))) {
      for (u32 j = 0; j < 3; j++) copy_svec(c0 + 8 * j, verts + 8u * rd16(e + row->v[j]));
      e += row->size;
    }
    bool inside = true;
    for (u32 ax : {0u, 4u}) {
      const s32 a = rds16(c0 + ax), b = rds16(c1 + ax), c = rds16(c2 + ax);
      const s32 lo = a < b ? (a < c ? a : c) : (b < c ? b : c);
      const s32 hi = a > b ? (a > c ? a : c) : (b > c ? b : c);
      const s32 v = rds16(l + ax);
      if (v < lo || v > hi) {
        inside = false;
        break;
      }
    }
    if (!inside) continue;
    copy_svec(c0 + 24, c0);
    wr32(sp + 36, 0);
    wr32(sp + 52, 0);
    int zeros = 0;
    for (u32 k = 0; k < 3 && inside; k++) {
      const u32 ck = c0 + 8 * k, cn = ck + 8;
      wr32(sp + 32, subw(rds16(cn), rds16(ck)));
      wr32(sp + 40, subw(rds16(cn + 4), rds16(ck + 4)));
      wr32(sp + 48, subw(rds16(l), rds16(ck)));
      wr32(sp + 56, subw(rds16(l + 4), rds16(ck + 4)));
      gte_outer(sp + 32, sp + 48, sp + 16);
      const s32 v = rds32(sp + 20);
      if (v < 0 || (v == 0 && ++zeros == 3)) inside = false;
    }
    if (!inside) continue;
    for (u32 ax = 0; ax < 6; ax += 2) {
      wr32(sp + 32 + 2 * ax, subw(rds16(c1 + ax), rds16(c0 + ax)));
      wr32(sp + 48 + 2 * ax, subw(rds16(c2 + ax), rds16(c1 + ax)));
    }
    gte_outer(sp + 32, sp + 48, sp + 16);
    s32 w[3] = {rds32(sp + 16), rds32(sp + 20), rds32(sp + 24)};
    s32 m = 0;
    for (s32 x : w) {
      const s32 a = x < 0 ? negw(x) : x;
      if (a > m) m = a;
    }
    if (m >= 16384 && m < 0x20000000) {
      int s = 1;
      while (s < 15 && m >= (16384 << s)) s++;
      for (u32 j = 0; j < 3; j++) wr32(sp + 16 + 4 * j, (u32)(w[j] >> s));
    }
    gcall(tri::vector_normalize, sp + 16, sp + 16);
    for (u32 j = 0; j < 3; j++) wr32(p + cr::NORMAL + 4 * j, rd32(sp + 16 + 4 * j));
    const s32 nx = rds32(p + cr::NORMAL), ny = rds32(p + cr::NORMAL + 4), nz = rds32(p + cr::NORMAL + 8);
    const s32 nyp = ny ? ny : 1;
    const s32 lx = rds16(l), lz = rds16(l + 4);
    s32 h = addw(addw(mulw(rds16(c0 + 2), nyp), mulw(subw(rds16(c0), lx), nx)), mulw(subw(rds16(c0 + 4), lz), nz));
    h = ny == -1 ? negw(h) : gdiv(h, nyp);
    if (h > 32767) h = 32767;
    if (h < -32768) h = -32768;
    gcall(mainx::PopMatrix);
    frame_up(104);
    gr(V0) = ((u32)h << 16) | ((u32)i & 0xFFFFu);
    return;
  }
  for (u32 j = 0; j < 4; j++) wr32(p + cr::NORMAL + 4 * j, 0);
  gcall(mainx::PopMatrix);
  frame_up(104);
  gr(V0) = 0x0000FFFFu;
}

}  // namespace race
