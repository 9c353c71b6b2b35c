// Readable functions of the table game_libgte: the geometry library's
// short-vector product.
#define GAME_FILE libgte
#include "readable/kit.h"
#include "readable/rows/libgte.h"

// r = m.R x v through the GTE (no translation); the pad of r is untouched.
// 0x8001FFEC ApplyMatrixSV
static void ApplyMatrixSV_(void) {
  u32 m = gr(A0), v = gr(A1), r = gr(A2);
  for (int i = 0; i < 5; i++) gte_write_ctrl(i, rd32(m + 4 * (u32)i));
  gte_load_vertex(0, v);
  gte_command(0x4A486012);  // MVMVA rotation x V0, sf
  wr16(r, (u16)gte_read_data(9));
  wr16(r + 2, (u16)gte_read_data(10));
  wr16(r + 4, (u16)gte_read_data(11));
  gr(V0) = r;
}

const GameEntry game_libgte[] = {
    GAME_ENTRY(ApplyMatrixSV),
    GAME_TABLE_END,
};
