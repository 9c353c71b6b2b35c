// What the TMD sorters and renderers share: their handler arguments, the
// vertex and normal loads, the rejection test, the ordering-table entry and
// the colour rules. Static inline: each source file of sorters keeps its own
// copies.
#pragma once
#include "readable/kit.h"

namespace tmd {

constexpr u32 gs_obj_semitrans = 0x8005AAE8;

// GTE registers.
enum { RGBC = 6, OTZ = 7, SXY0 = 12, SXY1 = 13, SXY2 = 14, RGB0 = 20, RGB1 = 21, RGB2 = 22, MAC0 = 24 };

// The handler convention: lit kinds have a normal array in a2 and the rest
// one place further on.
struct Sort {
  u32 prim, verts, normals, packet, count, shift, org, offset;
};
static inline Sort args(bool lit) {
  Sort s{};
  s.prim = gr(A0);
  s.verts = gr(A1);
  u32 hdr;
  if (lit) {
    s.normals = gr(A2);
    s.packet = gr(A3);
    s.count = stack_arg(4);
    s.shift = stack_arg(5);
    hdr = stack_arg(6);
  } else {
    s.packet = gr(A2);
    s.count = gr(A3);
    s.shift = stack_arg(4);
    hdr = stack_arg(5);
  }
  s.org = rd32(hdr + 4);
  s.offset = rd32(hdr + 8);
  return s;
}

// Register pair k from element index of a ShortVector array.
static inline void load(int k, u32 array, u32 index) { gte_load_vertex(k, array + 8 * index); }
// n/v words: normal number low, vertex number high.
static inline u32 nv_normal(u32 w) { return w & 0xFFFF; }
static inline u32 nv_vertex(u32 w) { return w >> 16; }

// FLAG's error summary (bit 31) set by the last projection.
static inline bool overflowed(void) { return (s32)gte_read_ctrl(31) < 0; }
static inline bool back_facing(u32 nclip) {
  gte_command(nclip);
  return (s32)gte_read_data(MAC0) <= 0;
}

// Entry of the average depth: 16 bits of (otz - offset) >> shift, no other
// bound.
static inline u32 entry(const Sort &s) {
  u32 otz = gte_read_data(OTZ);
  return s.org + ((((otz - s.offset) >> (s.shift & 31)) & 0xFFFF) << 2);
}

// Colour rules (m the record's mode byte, s the semi-transparency switch).
static inline u32 rule_a(u32 col) { return col | (rd32(gs_obj_semitrans) << 25); }
static inline u32 rule_b(u32 m) { return ((m | (rd32(gs_obj_semitrans) << 1)) << 24) | 0x808080u; }
static inline u32 rule_c(u32 col, u32 m) {
  return (col & 0xFFFFFFu) | ((((m | (rd32(gs_obj_semitrans) << 1)) & 0xFF) >> 1) << 25);
}

}  // namespace tmd
