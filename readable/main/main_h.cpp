// Readable functions of the table game_main_h.
#define GAME_FILE main_h
#include "readable/kit.h"
#include "readable/rows/main_h.h"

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

const GameEntry game_main_h[] = {
    GAME_ENTRY(gpu_get_info),
    GAME_ENTRY(cordic_atan),
    GAME_TABLE_END,
};
