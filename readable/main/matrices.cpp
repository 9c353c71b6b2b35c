// Readable functions of the table game_matrices: the geometry library's
// twenty-entry stack of the GTE's rotation and translation.
#define GAME_FILE matrices
#include "readable/kit.h"
#include "readable/rows/matrices.h"

namespace {

constexpr u32 matrix_stack_saved_ra = 0x80048C9C;
constexpr u32 matrix_stack_depth = 0x80048CA8;  // byte offset of the next free entry
constexpr u32 matrix_stack = 0x80048CAC;        // 20 entries of control registers 0..7
constexpr u32 STACK_BYTES = 640;
constexpr u32 printf_ = 0x80044D50;

// A refused push or pop records the caller's ra, as the guest's report path
// does, and prints the game's own message.
static inline void report(u32 msg) {
  wr32(matrix_stack_saved_ra, gr(RA));
  gcall(printf_, msg);
}

}  // namespace

// 0x8001FEAC PushMatrix
static void PushMatrix(void) {
  s32 depth = rds32(matrix_stack_depth);
  if (depth >= (s32)STACK_BYTES) {
    report(0x80048F2C);
    return;
  }
  for (u32 i = 0; i < 8; i++) wr32(matrix_stack + (u32)depth + 4 * i, gte_read_ctrl((int)i));
  wr32(matrix_stack_depth, (u32)depth + 32);
}

// 0x8001FF4C PopMatrix
static void PopMatrix(void) {
  s32 depth = rds32(matrix_stack_depth);
  if (depth < 1) {
    report(0x80048F5D);
    return;
  }
  wr32(matrix_stack_depth, (u32)depth - 32);
  for (u32 i = 0; i < 8; i++) gte_write_ctrl((int)i, rd32(matrix_stack + (u32)depth - 32 + 4 * i));
}

const GameEntry game_matrices[] = {
    GAME_ENTRY(PushMatrix),
    GAME_ENTRY(PopMatrix),
    GAME_TABLE_END,
};
