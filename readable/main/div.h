// The polygon division's shared bodies (triangle and quadrilateral steps,
// the rejection test), static inline: each source file that serves division
// or subdivision rows keeps its own copies.
//
// Work area (GsDivWork) at w: +0 level count, +4/+8 clip width and height,
// +0x0C CLUT, +0x0E page, +0x10 colour, +0x13 code, +0x14 entry address,
// vertex records from +0x18 (24 bytes: xyz, +8 uv, +12 colour, +16 screen
// word, +20 depth), then the level frames.
#pragma once
#include "readable/kit.h"

namespace div {

constexpr u32 W_LEVELS = 0x00, W_CLIP_W = 0x04, W_CLIP_H = 0x08;
constexpr u32 VR_SXY = 0x10, VR_SZ = 0x14;
// The deepest level the game asks (1..7); one level more would need 4^8
// packets, all of guest RAM. A level word of 0 or beyond would recurse
// without end (4^n pieces), so the division stops there without packets.
constexpr u32 MAX_LEVELS = 7;

enum { SXY0 = 12, SXY1 = 13, SXY2 = 14, SZ1 = 17, SZ2 = 18, SZ3 = 19 };

// Dropped: every depth below half the projection distance, or every screen
// x (y) beyond the same side of the clip window around the offset.
static inline bool reject(u32 w, const u32 *v, int n) {
  u32 hz = (u32)((s32)gte_read_ctrl(26) >> 1);
  bool near = true;
  for (int k = 0; k < n; k++) near = near && rd32(v[k] + VR_SZ) < hz;
  if (near) return true;
  s32 ox = (s32)gte_read_ctrl(24) >> 16, oy = (s32)gte_read_ctrl(25) >> 16;
  s32 hw = (s32)(rd32(w + W_CLIP_W) >> 1), hh = (s32)(rd32(w + W_CLIP_H) >> 1);
  bool right = true, left = true, below = true, above = true;
  for (int k = 0; k < n; k++) {
    s32 sx = rds16(v[k] + VR_SXY), sy = rds16(v[k] + VR_SXY + 2);
    right = right && sx > addw(ox, hw);
    left = left && sx < subw(ox, hw);
    below = below && sy > addw(oy, hh);
    above = above && sy < subw(oy, hh);
  }
  return right || left || below || above;
}

// Midpoint of two signed halfwords (floored), and of two unsigned bytes.
static inline void mid16(u32 m, u32 a, u32 b, u32 f) { wr16(m + f, (u16)((rds16(a + f) + rds16(b + f)) >> 1)); }
static inline void mid8(u32 m, u32 a, u32 b, u32 f) { wr8(m + f, (u8)((rd8(a + f) + rd8(b + f)) >> 1)); }

// A leaf piece through a guest packet builder: records in t0..t3, packet in
// a0 and the work area in a1; the next packet comes back in a0.
static inline u32 guest_piece(u32 builder, u32 k, u32 w, const u32 *t, int n) {
  for (int i = 0; i < n; i++) gr(T0 + i) = t[i];
  gcall(builder, k, w);
  return gr(A0);
}

// ---- Triangles -------------------------------------------------------------------
// Frame (88 bytes): m01, m12, m20 records, the divided triangle's records at
// +72..+80, the recorded return address at +84.

struct Tri {
  const u32 *bytes;  // byte fields averaged after the projection
  int nbytes;
  u32 builder;       // guest packet builder of the leaves
  const u32 *back;   // return addresses of the four recursive calls
  // A file-static builder of the leaves in place of the guest one (records
  // t[0..2]); returns the next packet.
  u32 (*emit)(u32 packet, u32 w, const u32 *t) = nullptr;
};

// Past the deepest level the guest goes on dividing without end; we stop.
static inline bool too_deep(u32 d) {
  if (d < MAX_LEVELS) return false;
  departs();
  return true;
}

static inline u32 tri(const Tri &k, u32 packet, u32 w, u32 d, u32 f, u32 ret) {
  u32 p[3] = {rd32(f + 72), rd32(f + 76), rd32(f + 80)};
  if (reject(w, p, 3) || too_deep(d)) return packet;
  u32 m01 = f, m12 = f + 24, m20 = f + 48;
  for (u32 c = 0; c < 6; c += 2) {
    mid16(m01, p[0], p[1], c);
    mid16(m12, p[1], p[2], c);
    mid16(m20, p[2], p[0], c);
  }
  gte_load_vertex(0, m01);
  gte_load_vertex(1, m12);
  gte_load_vertex(2, m20);
  gte_command(0x4A280030);  // RTPT
  for (int i = 0; i < k.nbytes; i++) {
    mid8(m01, p[0], p[1], k.bytes[i]);
    mid8(m12, p[1], p[2], k.bytes[i]);
    mid8(m20, p[2], p[0], k.bytes[i]);
  }
  d++;
  const u32 m[3] = {m01, m12, m20};
  if (d == rd32(w + W_LEVELS)) {
    for (int i = 0; i < 3; i++) wr32(m[i] + VR_SXY, gte_read_data(SXY0 + i));
    const u32 leaves[4][3] = {{p[1], m12, m01}, {m01, m12, m20}, {p[0], m01, m20}, {p[2], m20, m12}};
    for (const auto &t : leaves) packet = k.emit ? k.emit(packet, w, t) : guest_piece(k.builder, packet, w, t, 3);
    return packet;
  }
  for (int i = 0; i < 3; i++) {
    wr32(m[i] + VR_SZ, gte_read_data(SZ1 + i));
    wr32(m[i] + VR_SXY, gte_read_data(SXY0 + i));
  }
  u32 n = f + 88;
  wr32(n + 84, ret);
  const u32 subs[4][3] = {{p[0], m01, m20}, {p[1], m12, m01}, {p[2], m20, m12}, {m01, m12, m20}};
  for (int j = 0; j < 4; j++) {
    for (u32 i = 0; i < 3; i++) wr32(n + 72 + 4 * i, subs[j][i]);
    packet = tri(k, packet, w, d, n, k.back[j]);
  }
  return packet;
}

// ---- Quadrilaterals --------------------------------------------------------------
// Frame (140 bytes): m01, m02, m13, m23, mc records, the divided
// quadrilateral's records at +120..+132, the recorded return address at +136.
// Corners 0 and 3, 1 and 2 are opposite.

struct Quad {
  const u32 *first;  // byte fields averaged after the first projection
  int nfirst;
  const u32 *second;  // and after the second
  int nsecond;
  bool sz_before_leaf;  // m13's and m23's depths stored at every level
  u32 builder;
  const u32 *back;
};

static inline void quad_bytes(u32 f, const u32 *p, const u32 *fields, int n) {
  for (int i = 0; i < n; i++) {
    u32 c = fields[i];
    mid8(f + 0, p[0], p[1], c);
    mid8(f + 24, p[0], p[2], c);
    mid8(f + 48, p[1], p[3], c);
    mid8(f + 72, p[2], p[3], c);
    wr8(f + 96 + c, (u8)((rd8(p[0] + c) + rd8(p[1] + c) + rd8(p[2] + c) + rd8(p[3] + c)) >> 2));
  }
}

static inline u32 quad(const Quad &k, u32 packet, u32 w, u32 d, u32 f, u32 ret) {
  u32 p[4] = {rd32(f + 120), rd32(f + 124), rd32(f + 128), rd32(f + 132)};
  if (reject(w, p, 4) || too_deep(d)) return packet;
  u32 m01 = f, m02 = f + 24, m13 = f + 48, m23 = f + 72, mc = f + 96;
  for (u32 c = 0; c < 6; c += 2) {
    mid16(m01, p[0], p[1], c);
    mid16(m02, p[0], p[2], c);
    mid16(m13, p[1], p[3], c);
    mid16(m23, p[2], p[3], c);
    wr16(mc + c, (u16)((rds16(p[0] + c) + rds16(p[1] + c) + rds16(p[2] + c) + rds16(p[3] + c)) >> 2));
  }
  gte_load_vertex(0, m01);
  gte_load_vertex(1, m02);
  gte_load_vertex(2, mc);
  gte_command(0x4A280030);  // RTPT
  quad_bytes(f, p, k.first, k.nfirst);
  wr32(m01 + VR_SXY, gte_read_data(SXY0));
  wr32(m02 + VR_SXY, gte_read_data(SXY1));
  wr32(mc + VR_SXY, gte_read_data(SXY2));
  wr32(m01 + VR_SZ, gte_read_data(SZ1));
  wr32(m02 + VR_SZ, gte_read_data(SZ2));
  wr32(mc + VR_SZ, gte_read_data(SZ3));
  gte_load_vertex(0, m13);
  gte_load_vertex(1, m23);
  gte_command(0x4A280030);  // RTPT
  quad_bytes(f, p, k.second, k.nsecond);
  wr32(m13 + VR_SXY, gte_read_data(SXY0));
  wr32(m23 + VR_SXY, gte_read_data(SXY1));
  if (k.sz_before_leaf) {
    wr32(m13 + VR_SZ, gte_read_data(SZ1));
    wr32(m23 + VR_SZ, gte_read_data(SZ2));
  }
  const u32 subs[4][4] = {{p[0], m01, m02, mc}, {p[1], m13, m01, mc}, {p[2], m02, m23, mc}, {p[3], m23, m13, mc}};
  if (d + 1 == rd32(w + W_LEVELS)) {
    for (const auto &q : subs) packet = guest_piece(k.builder, packet, w, q, 4);
    return packet;
  }
  if (!k.sz_before_leaf) {
    wr32(m13 + VR_SZ, gte_read_data(SZ1));
    wr32(m23 + VR_SZ, gte_read_data(SZ2));
  }
  u32 n = f + 140;
  wr32(n + 136, ret);
  for (int j = 0; j < 4; j++) {
    for (u32 i = 0; i < 4; i++) wr32(n + 120 + 4 * i, subs[j][i]);
    packet = quad(k, packet, w, d + 1, n, k.back[j]);
  }
  return packet;
}

}  // namespace div
