// Readable functions of the table game_main_i: the division of gouraud and
// gouraud-textured quadrilaterals.
#define GAME_FILE main_i
#include "readable/kit.h"
#include "readable/rows/main_i.h"
#include "readable/main/div.h"

namespace {

constexpr u32 rgb_first[2] = {12, 13}, rgb_second[1] = {14};
constexpr u32 g4_back[4] = {0x80039230, 0x80039258, 0x80039280, 0x800392A8};
constexpr div::Quad g4 = {rgb_first, 2, rgb_second, 1, false, 0x800392C4, g4_back};

constexpr u32 uv[2] = {8, 9}, rgb[3] = {12, 13, 14};
constexpr u32 gt4_back[4] = {0x80039814, 0x8003983C, 0x80039864, 0x8003988C};
constexpr div::Quad gt4 = {uv, 2, rgb, 3, true, 0x800398A4, gt4_back};

}  // namespace

// The recorded return address is the ra each was entered with.
static void div_emit_g4_(void) { gr(V0) = gr(A0) = div::quad(g4, gr(A0), gr(A1), gr(A2), gr(A3), gr(RA)); }
static void div_emit_gt4_(void) { gr(V0) = gr(A0) = div::quad(gt4, gr(A0), gr(A1), gr(A2), gr(A3), gr(RA)); }

const GameEntry game_main_i[] = {
    GAME_ENTRY(div_emit_g4),
    GAME_ENTRY(div_emit_gt4),
    GAME_TABLE_END,
};
