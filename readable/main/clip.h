// The view-volume clipper's shared bodies, static inline: each source file
// that serves clipping rows (game_main_b, game_main_g, game_main_k) keeps
// its own copies.
#pragma once
#include "readable/kit.h"

namespace clip {

// The clipping context (written by clip_setup_ relative to gp).
constexpr u32 pool_ptr = 0x800505B4;
constexpr u32 xext = 0x8005060C, xslope = 0x80050610, yext = 0x80050614, yslope = 0x80050618;
constexpr u32 far_z = 0x8005061C, near_z = 0x80050620;

// ClipVertex: 44 bytes.
constexpr u32 REC = 44;
constexpr u32 V_VIEW = 8, V_X = 8, V_Y = 12, V_Z = 16, V_P = 20, V_SXY = 24, V_RGB = 28, V_UV = 32, V_EX = 36,
              V_EY = 40;

// Guest routines reached by address.
constexpr u32 RotTrans = 0x800211AC, RotTransPers = 0x8002050C;
constexpr u32 blend_svector = 0x80021B28, blend_uv = 0x80021C38, blend_rgb = 0x80021C98;

// View position (through the guest RotTrans) and extents of one record.
static inline void vertex_view(u32 v, u32 flag) {
  gcall(RotTrans, v, v + V_VIEW, flag);
  s32 z = rds32(v + V_Z);
  wr32(v + V_EX, (u32)fmul12(z, rds32(xext)));
  wr32(v + V_EY, (u32)fmul12(z, rds32(yext)));
}

// Plane tests: near/far depth, then the four side planes by the extents.
static inline bool inside(u32 v, int plane) {
  switch (plane) {
    case 0: return rds32(v + V_Z) < rds32(far_z);
    case 1: return rds32(v + V_Z) >= rds32(near_z);
    case 2: return rds32(v + V_Y) >= negw(rds32(v + V_EY));
    case 3: return rds32(v + V_Y) <= rds32(v + V_EY);
    case 4: return rds32(v + V_X) >= negw(rds32(v + V_EX));
    default: return rds32(v + V_X) <= rds32(v + V_EX);
  }
}

// Distance to a side plane (2..5), by the slopes.
static inline s32 dist(u32 v, int plane) {
  s32 z = rds32(v + V_Z);
  switch (plane) {
    case 2: return addw(z, fmul12(rds32(yslope), rds32(v + V_Y)));
    case 3: return subw(z, fmul12(rds32(yslope), rds32(v + V_Y)));
    case 4: return addw(z, fmul12(rds32(xslope), rds32(v + V_X)));
    default: return subw(z, fmul12(rds32(xslope), rds32(v + V_X)));
  }
}

// Interpolator body: the record between A (outside, t = 0) and B (inside,
// t = 4096), made in a 56-byte frame whose sp+16 carries each blend's output
// and whose sp+24 takes the transform's flag.
enum { LERP_UV = 1, LERP_RGB = 2 };
static inline u32 lerp(u32 a, u32 b, u32 out, s32 num, s32 den, int blends) {
  s32 t = den == 0 ? 0 : gdiv(shlw(num, 12), den);
  u32 wa = (u32)subw(4096, t), wb = (u32)t;
  frame_down(56);
  gcall_here(blend_svector, a, b, wa, wb, out);
  if (blends & LERP_UV) gcall_here(blend_uv, a + V_UV, b + V_UV, wa, wb, out + V_UV);
  if (blends & LERP_RGB) gcall_here(blend_rgb, a + V_RGB, b + V_RGB, wa, wb, out + V_RGB);
  vertex_view(out, gr(SP) + 24);
  frame_up(56);
  return rd32(out + V_EY);
}

// Sutherland-Hodgman over the six planes in a 112-byte frame; new records
// go to the pool from slot n on, through the interpolator at lerp_addr.
static inline u32 poly(s32 n, u32 list, u32 lerp_addr) {
  frame_down(112);
  s32 slot = n;
  for (int i = 0; i < 6; i++) {
    u32 in = list + (i & 1 ? 40 : 0), out = list + (i & 1 ? 0 : 40);
    s32 m = 0;
    for (s32 k = 0; k < n; k++) {
      u32 cur = rd32(in + 4 * (u32)k);
      u32 next = rd32(in + 4 * (u32)(k + 1 == n ? 0 : k + 1));
      u32 a, b;
      if (inside(cur, i)) {
        wr32(out + 4 * (u32)m++, cur);
        if (inside(next, i)) continue;
        a = next, b = cur;
      } else {
        if (!inside(next, i)) continue;
        a = cur, b = next;
      }
      s32 num, den;
      if (i < 2) {
        num = subw(rds32(i == 0 ? far_z : near_z), rds32(a + V_Z));
        den = subw(rds32(b + V_Z), rds32(a + V_Z));
      } else {
        num = dist(a, i);
        den = subw(num, dist(b, i));
      }
      u32 rec = rd32(pool_ptr) + REC * (u32)slot;
      gcall_here(lerp_addr, a, b, rec, num, den);
      wr32(out + 4 * (u32)m++, rec);
      slot++;
    }
    n = m;
  }
  frame_up(112);
  return (u32)n;
}

// Triangle body: the three vertices (with texture coordinates and colours
// when given) into pool slots 0..2, viewed, listed, then clipped by the
// polygon clipper at poly_addr. 48-byte frame; the flag word at sp+16.
static inline u32 triangle(const u32 p[3], const u32 *uv, const u32 *rgb, u32 list, u32 poly_addr) {
  frame_down(48);
  u32 pool = rd32(pool_ptr);
  for (u32 k = 0; k < 3; k++)
    for (u32 i = 0; i < 8; i++) wr8(pool + REC * k + i, rd8(p[k] + i));
  if (uv)
    for (u32 k = 0; k < 3; k++) wr16(pool + REC * k + V_UV, rd16(uv[k]));
  if (rgb)
    for (u32 k = 0; k < 3; k++)
      for (u32 i = 0; i < 4; i++) wr8(pool + REC * k + V_RGB + i, rd8(rgb[k] + i));
  for (u32 k = 0; k < 3; k++) {
    vertex_view(pool + REC * k, gr(SP) + 16);
    wr32(list + 4 * k, pool + REC * k);
  }
  u32 count = gcall(poly_addr, 3, list);
  frame_up(48);
  return count;
}

// The _project variants: the triangle routine at tri_addr called with the
// caller's a0..a3 and its nstack stack words copied into a new frame, then
// every result vertex projected (flag word at sp+flag_off).
static inline u32 project(u32 tri_addr, u32 nstack, u32 frame, u32 flag_off) {
  u32 list = stack_arg(4 + (int)nstack - 1);
  u32 old = gr(SP);
  frame_down(frame);
  for (u32 i = 0; i < nstack; i++) wr32(gr(SP) + 16 + 4 * i, rd32(old + 16 + 4 * i));
  s32 count = (s32)gcall(tri_addr);
  for (s32 k = 0; k < count; k++) {
    u32 v = rd32(list + 4 * (u32)k);
    gcall(RotTransPers, v, v + V_SXY, v + V_P, gr(SP) + flag_off);
  }
  frame_up(frame);
  return (u32)count;
}

}  // namespace clip
