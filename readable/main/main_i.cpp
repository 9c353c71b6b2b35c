// Readable functions of the table game_main_i: the division of gouraud and
// gouraud-textured quadrilaterals, the sound library's key status and two
// CD library entries (a command without waiting, a sector number to a position).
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
// 0x80038DF0 div_emit_g4
static void div_emit_g4_(void) { gr(V0) = gr(A0) = div::quad(g4, gr(A0), gr(A1), gr(A2), gr(A3), gr(RA)); }
// 0x80039340 div_emit_gt4
static void div_emit_gt4_(void) { gr(V0) = gr(A0) = div::quad(gt4, gr(A0), gr(A1), gr(A2), gr(A3), gr(RA)); }


// Voice status from the key-status word and the voice's envelope level.
// 0x8003F714 SpuGetKeyStatus
static void SpuGetKeyStatus_(void) {
  u32 voices = gr(A0);
  for (u32 v = 0; v < 24; v++) {
    if (!(voices & (1u << v))) continue;
    bool keyed = rd32(0x8004F7A0) & (1u << v);
    bool sounding = rd16(rd32(0x8004FC08) + 16 * v + 12) != 0;
    gr(V0) = keyed ? (sounding ? 1 : 3) : (sounding ? 2 : 0);
    return;
  }
  gr(V0) = 0xFFFFFFFFu;
}

// A command without waiting for its acknowledge; a set-location first when
// the command takes a position, and four attempts in all.
// 0x80040CB4 CdControlF
static void CdControlF_(void) {
  constexpr u32 cd_sync_callback = 0x80050184, cd_issue = 0x80041C00;
  u32 cmd = gr(A0) & 0xFF, param = gr(A1);
  u32 old = rd32(cd_sync_callback);
  frame_down(48);
  u32 r = 0;
  for (int attempt = 0; attempt < 4 && !r; attempt++) {
    wr32(cd_sync_callback, 0);
    if (cmd != 1 && (rd32(0x80050194) & 0x10)) gcall_here(cd_issue, 1, 0, 0, 0);
    if (param && rd32(0x800500FC + 4 * cmd) && gcall_here(cd_issue, 2, param, 0, 0) != 0) continue;
    wr32(cd_sync_callback, old);
    if (gcall_here(cd_issue, cmd, param, 0, 1) == 0) r = 1;
  }
  if (!r) wr32(cd_sync_callback, old);
  frame_up(48);
  gr(V0) = r;
}

// 0x80040FA8 CdIntToPos
static void CdIntToPos_(void) {
  s32 n = addw((s32)gr(A0), 150);
  u32 p = gr(A1);
  auto bcd = [](s32 x) { return (u8)(x + 6 * (x / 10)); };
  wr8(p + 2, bcd(n % 75));
  wr8(p + 1, bcd((n / 75) % 60));
  wr8(p, bcd(n / 4500));
  gr(V0) = p;
}

const GameEntry game_main_i[] = {
    GAME_ENTRY(div_emit_g4),
    GAME_ENTRY(div_emit_gt4),
    GAME_ENTRY(SpuGetKeyStatus),
    GAME_ENTRY(CdControlF),
    GAME_ENTRY(CdIntToPos),
    GAME_TABLE_END,
};
