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

// ---- PMD sorters (separate vertices) ------------------------------------------------
// a0 block, a1 first ordering-table entry, a2 = 14 - depth shift, a3 the
// active buffer, sp+16 keep back faces. Packets are the model's own; only
// the screen words and the tag are written.

namespace {

// Links packet k into entry OTZ >> shift of the table at o (no offset, no
// bound): the tag first, then the entry.
static inline void pmd_link(u32 o, u32 shift, u32 k, u32 len) {
  u32 e = o + 4 * (gte_read_data(7) >> (shift & 31));
  wr32(k, rd32(e) | (len << 24));
  wr32(e, k & 0x00FFFFFFu);
}

static inline bool pmd_overflowed(void) { return (gte_read_ctrl(31) & 0x60000u) != 0; }

// Normal clip: with back faces kept only a degenerate face is dropped.
static inline bool pmd_dropped(bool keep) {
  gte_command(0x4B400006);  // NCLIP
  s32 mac0 = (s32)gte_read_data(24);
  return keep ? mac0 == 0 : mac0 <= 0;
}

static inline void load3(u32 v) {
  for (int k = 0; k < 3; k++) gte_load_vertex(k, v + 8 * (u32)k);
}

// Triangles: the next record's vertices are loaded right after each RTPT,
// so the last one reads one record past the block, as the guest does.
static inline void pmd_sort_tri(u32 rec_size, u32 vtx, u32 pkt_size, u32 len, bool clip_kept_faces) {
  u32 rec = gr(A0) + 4, o = gr(A1), shift = 14 - gr(A2);
  u32 poff = gr(A3) == 0 ? 0 : pkt_size;
  bool keep = stack_arg(4) != 0;
  s32 n = rd16(gr(A0));
  load3(rec + vtx);
  do {
    gte_command(0x4A280030);  // RTPT
    load3(rec + rec_size + vtx);
    // With back faces kept, G3 blocks make no normal clip at all.
    bool kept;
    if (pmd_overflowed()) kept = false;
    else if (keep && !clip_kept_faces) kept = true;
    else kept = !pmd_dropped(keep);
    if (kept) {
      u32 k = rec + poff;
      wr32(k + 8, gte_read_data(12));
      wr32(k + 16, gte_read_data(13));
      wr32(k + 24, gte_read_data(14));
      gte_command(0x4B58002D);  // AVSZ3
      pmd_link(o, shift, k, len);
    }
    rec += rec_size;
  } while (--n > 0);
}

}  // namespace

static void pmd_sort_g3_(void) { pmd_sort_tri(80, 56, 28, 6, false); }
static void pmd_sort_ft3_(void) { pmd_sort_tri(88, 64, 32, 7, true); }

static void pmd_sort_ft4_(void) {
  u32 rec = gr(A0) + 4, o = gr(A1), shift = 14 - gr(A2);
  u32 poff = gr(A3) == 0 ? 0 : 40;
  bool keep = stack_arg(4) != 0;
  s32 n = rd16(gr(A0));
  do {
    load3(rec + 80);
    gte_command(0x4A280030);  // RTPT
    if (!pmd_overflowed() && !pmd_dropped(keep)) {
      u32 k = rec + poff;
      wr32(k + 8, gte_read_data(12));
      wr32(k + 16, gte_read_data(13));
      wr32(k + 24, gte_read_data(14));
      gte_load_vertex(0, rec + 80 + 24);
      gte_command(0x4A180001);  // RTPS
      wr32(k + 32, gte_read_data(14));
      gte_command(0x4B68002E);  // AVSZ4
      pmd_link(o, shift, k, 9);
    }
    rec += 112;
  } while (--n > 0);
}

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
    GAME_ENTRY(pmd_sort_g3),
    GAME_ENTRY(pmd_sort_ft3),
    GAME_ENTRY(pmd_sort_ft4),
    GAME_ENTRY(clip_tri_g_project),
    GAME_ENTRY(clip_tri_g),
    GAME_ENTRY(clip_poly_g),
    GAME_ENTRY(tmd_sort_ft4_lit),
    GAME_TABLE_END,
};
