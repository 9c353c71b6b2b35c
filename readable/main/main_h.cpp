// Readable functions of the table game_main_h.
#define GAME_FILE main_h
#include "readable/kit.h"
#include "readable/rows/main_h.h"
#include "readable/main/tmd_sort.h"
#include "readable/main/div.h"

namespace {

constexpr u32 gpu_reg_gp0 = 0x8004E460;  // address of GP0, read afresh at each access
constexpr u32 gpu_reg_gp1 = 0x8004E464;
constexpr u32 cordic_angle_table = 0x8004893C;

}  // namespace

// Asks the GPU for information k and reads its 24-bit answer.
static void gpu_get_info_(void) {
  u32 k = gr(A0);
  wr32(rd32(gpu_reg_gp1), k | 0x10000000u);
  gr(V0) = rd32(rd32(gpu_reg_gp0)) & 0xFFFFFF;
}

// Angle of a slope (tangent x 4096) by twelve CORDIC vectoring steps; a zero
// Y counts as non-negative.
static void cordic_atan_(void) {
  s32 x = 4096, y = (s32)gr(A0), z = 0;
  for (int i = 0; i < 12; i++) {
    s32 t = rds32(cordic_angle_table + 4 * (u32)i);
    s32 nx, ny;
    if (y >= 0) {
      nx = addw(x, y >> i);
      ny = subw(y, x >> i);
      z = addw(z, t);
    } else {
      nx = subw(x, y >> i);
      ny = addw(y, x >> i);
      z = subw(z, t);
    }
    x = nx;
    y = ny;
  }
  gr(V0) = (u32)z;
}

// Lit flat triangles: one normal, lit by NCCS after the depth; the link is
// inline (length form).
static void tmd_sort_f3_(void) {
  using namespace tmd;
  Sort s = args(true);
  u32 prim = s.prim, p = s.packet;
  for (u32 i = 0; i < s.count; i++, prim += 16) {
    u32 nv0 = rd32(prim + 8);
    load(0, s.verts, nv_vertex(nv0));
    load(1, s.verts, rd16(prim + 12));
    load(2, s.verts, rd16(prim + 14));
    gte_command(0x4A280030);  // RTPT
    gte_write_data(RGBC, rule_a(rd32(prim + 4)));
    if (overflowed() || back_facing(0x4B400006)) continue;
    gte_command(0x4B58002D);  // AVSZ3
    load(0, s.normals, nv_normal(nv0));
    u32 e = entry(s);
    gte_command(0x4B08041B);  // NCCS
    ot_link_len(e, p, 4u << 24);
    wr32(p + 8, gte_read_data(SXY0));
    wr32(p + 12, gte_read_data(SXY1));
    wr32(p + 16, gte_read_data(SXY2));
    wr32(p + 4, gte_read_data(RGB2));
    p += 20;
  }
  gr(V0) = p;
}

// Flat triangles divided to the object's level; the leaves through the
// unregistered guest builder. R is the ra the routine was entered with.
namespace {
constexpr u32 div_emit_f3_back[4] = {0x80037F70, 0x80037F90, 0x80037FB0, 0x80037FD0};
constexpr div::Tri div_emit_f3_kind = {nullptr, 0, 0x80037FE8, div_emit_f3_back};
}  // namespace

static void div_emit_f3_(void) {
  u32 packet = div::tri(div_emit_f3_kind, gr(A0), gr(A1), gr(A2), gr(A3), gr(RA));
  gr(V0) = gr(A0) = packet;
}

const GameEntry game_main_h[] = {
    GAME_ENTRY(gpu_get_info),
    GAME_ENTRY(cordic_atan),
    GAME_ENTRY(div_emit_f3),
    GAME_ENTRY(tmd_sort_f3),
    GAME_TABLE_END,
};
