// Readable functions of the table game_prims: the packet builders that end
// every leaf polygon of the division and subdivision routines. Their own
// register convention: packet in a0, polygon record in a1, vertex records in
// t0..t3; the next free packet comes back in a0.
#define GAME_FILE prims
#include "readable/kit.h"
#include "readable/rows/prims.h"

namespace {

// Polygon record fields and vertex record fields.
constexpr u32 W_CLUT = 12, W_TPAGE = 14, W_COLOUR = 16, W_CODE = 19, W_ENTRY = 20;
constexpr u32 V_UV = 8, V_COLOUR = 12, V_CODE = 15, V_XY = 16;

// The clearing form of the link rule.
static inline void link_prim(u32 e, u32 p, u32 n) { ot_link_clearing(e, p, n); }

// The vertex records named by t0..t3.
static inline u32 vtx(int k) { return gr(T0 + k); }

}  // namespace

// 0x8002510C poly_ft3_set
static void poly_ft3_set(void) {
  u32 p = gr(A0), w = gr(A1);
  wr32(p + 12, rd16(vtx(0) + V_UV) + ((u32)rd16(w + W_CLUT) << 16));
  wr32(p + 20, rd16(vtx(1) + V_UV) + ((u32)rd16(w + W_TPAGE) << 16));
  wr32(p + 28, rd16(vtx(2) + V_UV));
  wr32(p + 4, rd32(w + W_COLOUR));
  for (u32 k = 0; k < 3; k++) wr32(p + 8 + 8 * k, rd32(vtx((int)k) + V_XY));
  link_prim(rd32(w + W_ENTRY), p, 7);
  gr(A0) = p + 32;
}

// Vertex 0's colour word takes the command code before anything is stored.
// 0x800383E4 poly_g3_set
static void poly_g3_set(void) {
  u32 p = gr(A0), w = gr(A1);
  u8 code = rd8(w + W_CODE);
  wr8(vtx(0) + V_CODE, code);
  for (u32 k = 0; k < 3; k++) wr32(p + 8 + 8 * k, rd32(vtx((int)k) + V_XY));
  u32 e = rd32(w + W_ENTRY);
  u32 t = rd32(e);
  wr32(e, p & 0x00FFFFFFu);
  for (u32 k = 0; k < 3; k++) wr32(p + 4 + 8 * k, rd32(vtx((int)k) + V_COLOUR));
  wr32(p, t | (6u << 24));
  gr(A0) = p + 28;
}

// 0x80038D58 poly_ft4_set
static void poly_ft4_set(void) {
  u32 p = gr(A0), w = gr(A1);
  wr32(p + 12, rd16(vtx(0) + V_UV) + ((u32)rd16(w + W_CLUT) << 16));
  wr32(p + 20, rd16(vtx(1) + V_UV) + ((u32)rd16(w + W_TPAGE) << 16));
  wr32(p + 28, rd16(vtx(2) + V_UV));
  wr32(p + 36, rd16(vtx(3) + V_UV));
  wr32(p + 4, rd32(w + W_COLOUR));
  for (u32 k = 0; k < 4; k++) wr32(p + 8 + 8 * k, rd32(vtx((int)k) + V_XY));
  link_prim(rd32(w + W_ENTRY), p, 9);
  gr(A0) = p + 40;
}

// 0x800398A4 poly_gt4_set
static void poly_gt4_set(void) {
  u32 p = gr(A0), w = gr(A1);
  u8 code = rd8(w + W_CODE);
  wr32(p + 12, rd16(vtx(0) + V_UV) + ((u32)rd16(w + W_CLUT) << 16));
  wr32(p + 24, rd16(vtx(1) + V_UV) + ((u32)rd16(w + W_TPAGE) << 16));
  wr32(p + 36, rd16(vtx(2) + V_UV));
  wr32(p + 48, rd16(vtx(3) + V_UV));
  wr8(vtx(0) + V_CODE, code);
  for (u32 k = 0; k < 4; k++) wr32(p + 8 + 12 * k, rd32(vtx((int)k) + V_XY));
  u32 e = rd32(w + W_ENTRY);
  u32 t = rd32(e);
  wr32(e, p & 0x00FFFFFFu);
  for (u32 k = 0; k < 4; k++) wr32(p + 4 + 12 * k, rd32(vtx((int)k) + V_COLOUR));
  wr32(p, t | (12u << 24));
  gr(A0) = p + 52;
}

// A textured sprite at the head of an ordering-table entry, all three
// channels at one brightness.
// 0x800129C0 sprite_add
static void sprite_add_(void) {
  u32 e = gr(A0), p = gr(A1), x = gr(A2), y = gr(A3);
  u32 info = stack_arg(4);
  u8 bright = (u8)stack_arg(5);
  wr8(p + 3, 4);
  wr8(p + 7, 0x64);
  wr16(p + 16, rd16(info + 2));
  wr16(p + 18, rd16(info + 4));
  wr8(p + 4, bright);
  wr8(p + 5, bright);
  wr8(p + 6, bright);
  wr16(p + 8, (u16)x);
  wr16(p + 10, (u16)y);
  wr8(p + 12, rd8(info + 0));
  wr8(p + 13, rd8(info + 1));
  wr16(p + 14, rd16(info + 6));
  ot_link_plain(e, p);
  gr(V0) = p + 20;
}

// A draw-mode packet; the newer GPUs (types 1 and 2) keep bit 13 of the id.
// 0x80012BDC tpage_add
static void tpage_add_(void) {
  u32 e = gr(A0), p = gr(A1), id = gr(A2);
  wr8(p + 3, 1);
  u32 mask;
  if (gcall(0x800297A0u) == 1) mask = 0x27FF;
  else mask = gcall(0x800297A0u) == 2 ? 0x27FFu : 0x9FFu;
  wr32(p + 4, (id & mask) | 0xE1000000u);
  ot_link_plain(e, p);
  gr(V0) = p + 8;
}

const GameEntry game_prims[] = {
    GAME_ENTRY(poly_ft3_set),
    GAME_ENTRY(poly_g3_set),
    GAME_ENTRY(poly_ft4_set),
    GAME_ENTRY(poly_gt4_set),
    GAME_ENTRY(sprite_add),
    GAME_ENTRY(tpage_add),
    GAME_TABLE_END,
};
