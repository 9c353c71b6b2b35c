// Readable functions of the table game_main_e.
#define GAME_FILE main_e
#include "readable/kit.h"
#include "readable/rows/main_e.h"
#include "readable/main/tmd_sort.h"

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

// ---- Triangle renderers ----------------------------------------------------------
// The guest issues these GTE commands without the coprocessor bits; the GTE
// runs them the same.
namespace {
constexpr u32 RTPT = 0x00280030, NCLIP = 0x01400006, AVSZ3 = 0x0158002D, NCCS = 0x0108041B, NCCT = 0x0118043F;
static inline void render_link(u32 e, u32 p, u32 n) { ot_link_len(e, p, n << 24); }
}  // namespace

// Unlit flat-textured triangles: the colour goes through RGB2 by rule C.
static void render_ft3_(void) {
  using namespace tmd;
  Sort s = args(false);
  u32 prim = s.prim, p = s.packet;
  for (u32 i = 0; i < s.count; i++, prim += 28) {
    load(0, s.verts, rd16(prim + 20));
    load(1, s.verts, rd16(prim + 22));
    load(2, s.verts, rd16(prim + 24));
    gte_command(RTPT);
    gte_write_data(RGB2, rule_c(rd32(prim + 16), rd8(prim + 3)));
    for (u32 k = 0; k < 3; k++) wr32(p + 12 + 8 * k, rd32(prim + 4 + 4 * k));
    if (overflowed() || back_facing(NCLIP)) continue;
    gte_command(AVSZ3);
    render_link(entry(s), p, 7);
    wr32(p + 4, gte_read_data(RGB2));
    wr32(p + 8, gte_read_data(SXY0));
    wr32(p + 16, gte_read_data(SXY1));
    wr32(p + 24, gte_read_data(SXY2));
    p += 32;
  }
  gr(V0) = p;
}

static void render_ft3_lit_(void) {
  using namespace tmd;
  Sort s = args(true);
  u32 prim = s.prim, p = s.packet;
  for (u32 i = 0; i < s.count; i++, prim += 24) {
    u32 nv0 = rd32(prim + 16);
    load(0, s.verts, nv_vertex(nv0));
    load(1, s.verts, rd16(prim + 20));
    load(2, s.verts, rd16(prim + 22));
    gte_command(RTPT);
    gte_write_data(RGBC, rule_b(rd8(prim + 3)));
    for (u32 k = 0; k < 3; k++) wr32(p + 12 + 8 * k, rd32(prim + 4 + 4 * k));
    if (overflowed() || back_facing(NCLIP)) continue;
    gte_command(AVSZ3);
    load(0, s.normals, nv_normal(nv0));
    u32 e = entry(s);
    gte_command(NCCS);
    render_link(e, p, 7);
    wr32(p + 8, gte_read_data(SXY0));
    wr32(p + 16, gte_read_data(SXY1));
    wr32(p + 24, gte_read_data(SXY2));
    wr32(p + 4, gte_read_data(RGB2));
    p += 32;
  }
  gr(V0) = p;
}

static void render_gt3_lit_(void) {
  using namespace tmd;
  Sort s = args(true);
  u32 prim = s.prim, p = s.packet;
  for (u32 i = 0; i < s.count; i++, prim += 28) {
    u32 nv[3] = {rd32(prim + 16), rd32(prim + 20), rd32(prim + 24)};
    for (int k = 0; k < 3; k++) load(k, s.verts, nv_vertex(nv[k]));
    gte_command(RTPT);
    gte_write_data(RGBC, rule_b(rd8(prim + 3)));
    if (overflowed() || back_facing(NCLIP)) continue;
    gte_command(AVSZ3);
    for (int k = 0; k < 3; k++) load(k, s.normals, nv_normal(nv[k]));
    u32 e = entry(s);
    gte_command(NCCT);
    render_link(e, p, 9);
    for (u32 k = 0; k < 3; k++) wr32(p + 12 + 12 * k, rd32(prim + 4 + 4 * k));
    for (u32 k = 0; k < 3; k++) wr32(p + 8 + 12 * k, gte_read_data(SXY0 + (int)k));
    for (u32 k = 0; k < 3; k++) wr32(p + 4 + 12 * k, gte_read_data(RGB0 + (int)k));
    p += 40;
  }
  gr(V0) = p;
}

const GameEntry game_main_e[] = {
    GAME_ENTRY(poly_g4_set),
    GAME_ENTRY(render_ft3),
    GAME_ENTRY(render_ft3_lit),
    GAME_ENTRY(render_gt3_lit),
    GAME_TABLE_END,
};
