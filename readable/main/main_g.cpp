// Readable functions of the table game_main_g.
#define GAME_FILE main_g
#include "readable/kit.h"
#include "readable/rows/main_g.h"
#include "readable/main/clip.h"

// The polygon clippers of the flat-textured and gouraud-textured sets, each
// through its own interpolator.
static void clip_poly_ft_(void) { gr(V0) = clip::poly((s32)gr(A0), gr(A1), 0x80023724); }
static void clip_poly_gt_(void) { gr(V0) = clip::poly((s32)gr(A0), gr(A1), 0x80024598); }

const GameEntry game_main_g[] = {
    GAME_ENTRY(clip_poly_ft),
    GAME_ENTRY(clip_poly_gt),
    GAME_TABLE_END,
};
