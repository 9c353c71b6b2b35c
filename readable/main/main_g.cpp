// Readable functions of the table game_main_g.
#define GAME_FILE main_g
#include "readable/kit.h"
#include "readable/rows/main_g.h"
#include "readable/main/clip.h"

namespace {

constexpr u32 printf_ = 0x80044D50, memset_ = 0x80044D20, GetGraphDebug = 0x800297B0;

// ---- TMD primitive forms -------------------------------------------------------------

struct TmdForm {
  u32 header;  // bit 25 (semi-transparency) clear
  u32 name;    // the kind's name text in the game's data
  u8 size, verts;
  bool textured;
  s8 colour, colour_stride, normal, normal_stride, vertex, vertex_stride;
};
constexpr TmdForm tmd_forms[16] = {
    {0x20000304, 0x800116BC, 16, 3, false, 4, 0, 8, 0, 10, 2},
    {0x30000406, 0x800116C4, 20, 3, false, 4, 0, 8, 4, 10, 4},
    {0x24000507, 0x800116CC, 24, 3, true, -1, 0, 16, 0, 18, 2},
    {0x34000609, 0x800116D4, 28, 3, true, -1, 0, 16, 4, 18, 4},
    {0x21010304, 0x800116DC, 16, 3, false, 4, 0, -1, 0, 8, 2},
    {0x31010506, 0x800116E0, 24, 3, false, 4, 4, -1, 0, 16, 2},
    {0x25010607, 0x800116E4, 28, 3, true, 16, 0, -1, 0, 20, 2},
    {0x35010809, 0x800116EC, 36, 3, true, 16, 4, -1, 0, 28, 2},
    {0x28000405, 0x800116F4, 20, 4, false, 4, 0, 8, 0, 10, 2},
    {0x38000508, 0x800116FC, 24, 4, false, 4, 0, 8, 4, 10, 4},
    {0x2C000709, 0x80011704, 32, 4, true, -1, 0, 20, 0, 22, 2},
    {0x3C00080C, 0x8001170C, 36, 4, true, -1, 0, 20, 4, 22, 4},
    {0x29010305, 0x80011714, 16, 4, false, 4, 0, -1, 0, 8, 2},
    {0x39010608, 0x80011718, 28, 4, false, 4, 4, -1, 0, 20, 2},
    {0x2D010709, 0x8001171C, 32, 4, true, 20, 0, -1, 0, 24, 2},
    {0x3D010A0C, 0x80011724, 44, 4, true, 20, 4, -1, 0, 36, 2},
};

// ---- Object sorting -------------------------------------------------------------------

struct PrimKind {
  u8 code, lit;
  u32 handlers, gradation;
  u8 size, gradation_size;
};
constexpr PrimKind gs_prim_kinds[16] = {
    {0x20, 1, 0x8004E4C0, 0x8004E5C0, 16, 24}, {0x24, 1, 0x8004E500, 0, 24, 0},
    {0x30, 1, 0x8004E4E0, 0x8004E5CC, 20, 28}, {0x34, 1, 0x8004E520, 0, 28, 0},
    {0x28, 1, 0x8004E540, 0x8004E5D8, 20, 32}, {0x2C, 1, 0x8004E580, 0, 32, 0},
    {0x38, 1, 0x8004E560, 0x8004E5E4, 24, 36}, {0x3C, 1, 0x8004E5A0, 0, 36, 0},
    {0x21, 0, 0x8004E4D8, 0, 16, 0},           {0x25, 0, 0x8004E518, 0, 28, 0},
    {0x31, 0, 0x8004E4F8, 0, 24, 0},           {0x35, 0, 0x8004E538, 0, 36, 0},
    {0x29, 0, 0x8004E558, 0, 16, 0},           {0x2D, 0, 0x8004E598, 0, 32, 0},
    {0x39, 0, 0x8004E578, 0, 28, 0},           {0x3D, 0, 0x8004E5B8, 0, 44, 0},
};

constexpr u32 gs_obj_attr_low = 0x80058E14, gs_obj_light_mode = 0x8005837C, gs_obj_own_light = 0x80058380,
              gs_obj_light_off = 0x80058378, gs_obj_div_level = 0x8005AE98, gs_obj_semitrans = 0x8005AAE8,
              gs_packet_ptr = 0x80058E0C, gs_light_mode = 0x8005AE58, gs_screen_w = 0x80059150,
              gs_screen_h = 0x80059158;

}  // namespace

// One TMD primitive into a 120-byte TmdPrim, by its form; -1 for an unknown
// kind, which is always reported. The guest keeps a 32-byte frame throughout.
static void tmd_unpack_(void) {
  u32 prim = gr(A0), out = gr(A1);
  frame_down(32);
  gcall(memset_, out, 0, 120);
  u32 h = rd32(prim);
  wr32(out, h);
  u32 key = h & 0xFDFFFFFFu;
  const TmdForm *f = nullptr;
  for (const TmdForm &row : tmd_forms)
    if (row.header == key) f = &row;
  if (!f) {
    gcall(printf_, 0x8001172C, rd32(out) & 0xFDFFFFFFu);
    frame_up(32);
    gr(V0) = 0xFFFFFFFFu;
    return;
  }
  if (gcall(GetGraphDebug) == 2) gcall(printf_, f->name);
  for (u32 i = 0; i < f->verts; i++) {
    if (f->colour >= 0) {
      u32 c = prim + (u32)f->colour + (u32)f->colour_stride * i;
      for (u32 b = 0; b < 3; b++) wr8(out + 4 + 4 * i + b, rd8(c + b));
    }
    if (f->textured) {
      wr8(out + 24 + 2 * i, rd8(prim + 4 + 4 * i));
      wr8(out + 25 + 2 * i, rd8(prim + 5 + 4 * i));
    }
    wr16(out + 104 + 2 * i, rd16(prim + (u32)f->vertex + (u32)f->vertex_stride * i));
    if (f->normal >= 0) wr16(out + 112 + 2 * i, rd16(prim + (u32)f->normal + (u32)f->normal_stride * i));
  }
  if (f->textured) {
    wr16(out + 20, rd16(prim + 10));
    wr16(out + 22, rd16(prim + 6));
  }
  frame_up(32);
  gr(V0) = f->size;
}

// Walks a linked TMD object run by run, each run to the handler its kind,
// the lighting column and the division level choose. A run the guest could
// never get past (an unknown kind after its report, or a length of 0) ends
// the object here.
static void GsSortObject4J_(void) {
  u32 obj = gr(A0), hdr = gr(A1), shift = gr(A2), work = gr(A3);
  frame_down(88);
  u32 attr = rd32(obj);
  if (attr & 0x80000000u) {
    frame_up(88);
    return;
  }
  wr32(gs_obj_attr_low, attr & 7);
  wr32(gs_obj_light_mode, (attr >> 3) & 3);
  wr32(gs_obj_own_light, (attr >> 5) & 1);
  wr32(gs_obj_light_off, (attr >> 6) & 1);
  wr32(gs_obj_div_level, (attr >> 9) & 7);
  wr32(gs_obj_semitrans, attr >> 30);
  u32 level = (attr >> 9) & 7, d = 0;
  if (level) {
    wr32(work, level);
    wr32(work + 4, rd32(gs_screen_w));
    wr32(work + 8, rd32(gs_screen_h));
    d = 1;
  }
  u32 column;
  u32 own = rd32(gs_obj_own_light);
  if (rd32(gs_obj_light_off) == 1) column = 2;
  else if (own != 0) column = own == 1 && (rd32(gs_obj_light_mode) & 1) ? 1 : 0;
  else column = rd32(gs_light_mode) & 1;
  u32 e = rd32(obj + 8);
  u32 q = rd32(e + 16), left = rd32(e + 20), verts = rd32(e), normals = rd32(e + 8);
  while (left != 0) {
    u32 kind = rd8(q + 3) & ~2u;
    const PrimKind *k = nullptr;
    for (const PrimKind &row : gs_prim_kinds)
      if (row.code == kind) k = &row;
    if (!k) {
      gcall(printf_, 0x800118FC, kind, q);
      break;
    }
    u32 count = rd16(q), size, v;
    if (k->lit) {
      u32 handler;
      if (k->gradation && (rd8(q + 2) & 4)) {
        handler = rd32(k->gradation + 4 * column);
        size = k->gradation_size;
      } else {
        handler = rd32(k->handlers + 4 * column + 12 * d);
        size = k->size;
      }
      v = gcall_here(handler, q, verts, normals, rd32(gs_packet_ptr), count, shift, hdr, work);
    } else {
      u32 handler = rd32(k->handlers + 4 * d);
      size = k->size;
      v = gcall_here(handler, q, verts, rd32(gs_packet_ptr), count, shift, hdr, work);
    }
    wr32(gs_packet_ptr, v);
    count = rd16(q);
    if (count == 0) break;
    left -= count;
    q += size * count;
  }
  frame_up(88);
}

// The polygon clippers of the flat-textured and gouraud-textured sets, each
// through its own interpolator.
static void clip_poly_ft_(void) { gr(V0) = clip::poly((s32)gr(A0), gr(A1), 0x80023724); }
static void clip_poly_gt_(void) { gr(V0) = clip::poly((s32)gr(A0), gr(A1), 0x80024598); }

const GameEntry game_main_g[] = {
    GAME_ENTRY(tmd_unpack),
    GAME_ENTRY(GsSortObject4J),
    GAME_ENTRY(clip_poly_ft),
    GAME_ENTRY(clip_poly_gt),
    GAME_TABLE_END,
};
