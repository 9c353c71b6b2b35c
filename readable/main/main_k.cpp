// Readable functions of the table game_main_k.
#define GAME_FILE main_k
#include "readable/kit.h"
#include "readable/rows/main_k.h"
#include "readable/main/clip.h"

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

const GameEntry game_main_k[] = {
    GAME_ENTRY(SetPolyG3),
    GAME_ENTRY(clip_tri_g_project),
    GAME_ENTRY(clip_tri_g),
    GAME_ENTRY(clip_poly_g),
    GAME_TABLE_END,
};
