// Readable functions of the table game_main_k.
#define GAME_FILE main_k
#include "readable/kit.h"
#include "readable/rows/main_k.h"
#include "readable/main/clip.h"
#include "readable/main/tmd_sort.h"

// Length byte, then command code.
static void SetPolyG3_(void) {
  u32 p = gr(A0);
  wr8(p + 3, 6);
  wr8(p + 7, 0x30);
}

// ---- View-volume clipping, gouraud set -------------------------------------------

static void clip_tri_g_project_(void) { gr(V0) = clip::project(0x80021E38, 3, 64, 32); }

static void clip_tri_g_(void) {
  u32 p[3] = {gr(A0), gr(A1), gr(A2)};
  u32 rgb[3] = {gr(A3), stack_arg(4), stack_arg(5)};
  gr(V0) = clip::triangle(p, nullptr, rgb, stack_arg(6), 0x800221CC);
}

// Through the unregistered guest interpolator of the colour set.
static void clip_poly_g_(void) { gr(V0) = clip::poly((s32)gr(A0), gr(A1), 0x800229CC); }

// ---- Sorters ------------------------------------------------------------------------

// Lit flat-textured quadrilaterals: grey lit by the one normal, the link
// inline (length form); stores made before a later rejection stay.
static void tmd_sort_ft4_lit_(void) {
  using namespace tmd;
  Sort s = args(true);
  u32 prim = s.prim, p = s.packet;
  for (u32 i = 0; i < s.count; i++, prim += 32) {
    u32 nv0 = rd32(prim + 20);
    load(0, s.verts, nv_vertex(nv0));
    load(1, s.verts, rd16(prim + 24));
    load(2, s.verts, rd16(prim + 26));
    gte_command(0x4A280030);  // RTPT
    gte_write_data(RGBC, rule_b(rd8(prim + 3)));
    if (overflowed()) continue;
    gte_command(0x4B400006);  // NCLIP
    load(0, s.verts, rd16(prim + 28));
    if ((s32)gte_read_data(MAC0) <= 0) continue;
    wr32(p + 8, gte_read_data(SXY0));
    wr32(p + 16, gte_read_data(SXY1));
    wr32(p + 24, gte_read_data(SXY2));
    gte_command(0x4A180001);  // RTPS
    for (u32 k = 0; k < 4; k++) wr32(p + 12 + 8 * k, rd32(prim + 4 + 4 * k));
    if (overflowed()) continue;
    gte_command(0x4B68002E);  // AVSZ4
    load(0, s.normals, nv_normal(nv0));
    u32 e = entry(s);
    gte_command(0x4B08041B);  // NCCS
    ot_link_len(e, p, 9u << 24);
    wr32(p + 32, gte_read_data(SXY2));
    wr32(p + 4, gte_read_data(RGB2));
    p += 40;
  }
  gr(V0) = p;
}

const GameEntry game_main_k[] = {
    GAME_ENTRY(SetPolyG3),
    GAME_ENTRY(clip_tri_g_project),
    GAME_ENTRY(clip_tri_g),
    GAME_ENTRY(clip_poly_g),
    GAME_ENTRY(tmd_sort_ft4_lit),
    GAME_TABLE_END,
};
