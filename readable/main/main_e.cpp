// Readable functions of the table game_main_e.
#define GAME_FILE main_e
#include "readable/kit.h"
#include "readable/rows/main_e.h"

namespace {

// Polygon record and vertex record fields (see the packet builders).
constexpr u32 W_CODE = 19, W_ENTRY = 20;
constexpr u32 V_COLOUR = 12, V_CODE = 15, V_XY = 16;

static inline u32 vtx(int k) { return gr(T0 + k); }

}  // namespace

// Gouraud quadrilateral builder: packet in a0, polygon record in a1, vertex
// records in t0..t3; the next packet back in a0. The link is the clearing
// form, inline, with the colour words between the entry's write and the
// packet's.
static void poly_g4_set_(void) {
  u32 p = gr(A0), w = gr(A1);
  u8 code = rd8(w + W_CODE);
  wr8(vtx(0) + V_CODE, code);
  for (u32 k = 0; k < 4; k++) wr32(p + 8 + 8 * k, rd32(vtx((int)k) + V_XY));
  u32 e = rd32(w + W_ENTRY);
  u32 t = rd32(e);
  wr32(e, p & 0x00FFFFFFu);
  for (u32 k = 0; k < 4; k++) wr32(p + 4 + 8 * k, rd32(vtx((int)k) + V_COLOUR));
  wr32(p, t | (8u << 24));
  gr(A0) = p + 36;
}

const GameEntry game_main_e[] = {
    GAME_ENTRY(poly_g4_set),
    GAME_TABLE_END,
};
