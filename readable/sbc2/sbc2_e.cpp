// SBC2's table game_sbc2_e: the computer riders' steering, SBC2's own, and
// the banners, announcement strips, title drop and race font helpers.
#define GAME_FILE sbc2_e
#include "readable/kit.h"
#include "readable/rows/sbc2_e.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/banners.h"

using namespace race;

namespace {

// Steers the computer riders by building the pad word each would have pressed, and binds the
// banner, title and font templates to the Sbc2 map. sbc2_paths_init must run first: it stores the
// path table's address and clears the old positions that sbc2_ai_pad reads. On each call
// sbc2_ai_pad compares the rider's heading with the directions to its path record and to the
// following one, taking them from sbc2_heading_to by its guest address. Old positions and bump
// decisions stay in guest memory between calls, indexed by entrant.
constexpr u32 ratan2 = 0x80025630, rand_fn = 0x80044D30;
constexpr u32 heading_to_at = 0x8007FB78;
// The path table's address, then each entrant's previous x, previous z,
// previous bump value and bump-turn decision; the bump-turn chances.
constexpr u32 paths = 0x8009AC50, prev_x = 0x8009AC54, prev_z = 0x8009AC74, prev_bump = 0x8009AC94,
              bump_turn = 0x8009ACA4, bump_chance = 0x8008E5C8;
// Path record: per-entrant columns.
constexpr u32 PN_SIZE = 144, PN_X = 0, PN_Z = 32, PN_TX = 64, PN_TZ = 80, PN_NEXT = 96, PN_SPEED = 112,
              PN_FLAGS = 128;
// Pad word bits. The masks in sbc2_ai_pad are made of them: 0x1080 is UP and SQUARE, 0xA080 is
// LEFT, RIGHT and SQUARE, and 0x5F7F is everything but those last three.
constexpr u32 LEFT = 0x8000, RIGHT = 0x2000, UP = 0x1000, DOWN = 0x4000, SQUARE = 0x80, CROSS = 0x40;

// Negates as unsigned, so the lowest s32 comes back unchanged instead of overflowing.
s32 abs32(s32 v) { return v < 0 ? (s32)(0u - (u32)v) : v; }

}  // namespace

// 0x8007F368 sbc2_paths_init
static void sbc2_paths_init_(void) {
  // The 64 bytes span both position columns, eight entrants of 4 bytes each: prev_z starts 32
  // bytes after prev_x.
  for (u32 o = 0; o < 64; o += 4) wr32(prev_x + o, 0);
  wr32(paths, gr(A0));
}

// Heading from (a0, a1) to (a2, a3): -1 for one point, 0 or -2048 straight
// along z (the guest's own answers there).
// 0x8007FB78 sbc2_heading_to
static void sbc2_heading_to_(void) {
  const s32 x0 = (s32)gr(A0), z0 = (s32)gr(A1), x1 = (s32)gr(A2), z1 = (s32)gr(A3);
  if (x1 == x0) {
    gr(V0) = z1 == z0 ? 0xFFFFFFFFu : z0 < z1 ? 0u : (u32)-2048;
    return;
  }
  frame_down(24);
  const u32 a = gcall(ratan2, (u32)x1 - (u32)x0, (u32)z0 - (u32)z1);
  frame_up(24);
  gr(V0) = (u32)(s32)(s16)(0u - a);
}

// The pad word of computer rider a0 (see the arguments below).
// 0x8007F3C0 sbc2_ai_pad
static void sbc2_ai_pad_(void) {
  const u32 c = gr(A0);
  const s32 seg = (s16)gr(A1), x = (s32)gr(A2), z = (s32)gr(A3);
  // The stack arguments are read before frame_down moves the frame.
  const s32 h = (s16)stack_arg(5), speed = (s32)stack_arg(6), vmax = (s32)stack_arg(7);
  const s32 air = (s16)stack_arg(8), bump = (s32)stack_arg(10);
  const bool mirror = (s16)stack_arg(11) != 0;
  frame_down(88);
  auto heading = [](s32 x0, s32 z0, s32 x1, s32 z1) {
    return (s32)(s16)gcall(heading_to_at, (u32)x0, (u32)z0, (u32)x1, (u32)z1);
  };
  // Direction actually travelled since the last call, so it must be taken before the old position
  // is overwritten. A rider that has not moved gets -1.
  const s32 mh = heading(rds32(prev_x + 4 * c), rds32(prev_z + 4 * c), x, z);
  wr32(prev_x + 4 * c, (u32)x);
  wr32(prev_z + 4 * c, (u32)z);
  // Every exit goes through here, which keeps frame_down and frame_up paired.
  auto done = [&](u32 w) {
    frame_up(88);
    gr(V0) = w;
  };
  // In the air no button is held, but the position above is already stored, so the next travel
  // direction still covers one call.
  if (air != 0) return done(0);
  // An unchanged bump value reuses the decision drawn when it appeared, instead of drawing again
  // on each call.
  if (bump == (s32)rds16(prev_bump + 2 * c)) {
    if (bump != 0 && rds16(bump_turn + 2 * c) != 0) return done(bump < 0 ? RIGHT : LEFT);
  } else {
    wr16(prev_bump + 2 * c, (u16)bump);
    const s32 r = grem((s32)gcall(rand_fn), 100);
    // A chance of 30 turns for draws 0 to 29. This call still steers normally; the turn can start
    // on the next one.
    wr16(bump_turn + 2 * c, r < rds16(bump_chance + 2 * c) ? 1 : 0);
  }
  const u32 n = rd32(paths) + PN_SIZE * (u32)seg;
  const s32 ox = rds16(n + PN_TX + 2 * c), oz = rds16(n + PN_TZ + 2 * c);
  if ((ox | oz) != 0) {
    s32 tx = addw(rds32(n + PN_X + 4 * c), ox);
    // Mirrored after the offset is added, so the offset changes side with the track.
    if (mirror) tx = (s32)(0u - (u32)tx);
    const s32 tz = addw(rds32(n + PN_Z + 4 * c), oz);
    const s32 dx = (s32)((u32)x - (u32)tx), dz = (s32)((u32)z - (u32)tz);
    const s32 d = addw(mulw(dx, dx), mulw(dz, dz));
    // Squared distances: CROSS is held from about 3464 units down to about 894, and nearer than
    // that everything is released.
    if (d < 12000000) return done(d >= 800000 ? CROSS : 0);
  }
  const s32 flags = rds16(n + PN_FLAGS + 2 * c);
  u32 b = (flags & 1) ? UP : (flags & 2) ? DOWN : 0;
  if (abs32(h - mh) > 768) b |= SQUARE;
  const u32 m = rd32(paths) + PN_SIZE * (u32)(s32)rds16(n + PN_NEXT + 2 * c);
  s32 px = rds32(n + PN_X + 4 * c), qx = rds32(m + PN_X + 4 * c);
  if (mirror) px = (s32)(0u - (u32)px), qx = (s32)(0u - (u32)qx);
  const s32 hc = heading(x, z, px, rds32(n + PN_Z + 4 * c));
  const s32 hn = heading(x, z, qx, rds32(m + PN_Z + 4 * c));
  const s32 ec = (s16)abs32(h - hc), en = abs32(h - hn);
  // A record more than 1536 off the heading no longer counts, and the next one steers alone. With
  // ec 200 and en 400 the error is 300; with ec 1600 it is 400.
  const s32 e = (s16)(ec <= 1536 ? (ec + en) >> 1 : en);
  const u32 s = h < hn ? RIGHT : LEFT;
  u32 d;
  // Headings of opposite sign may be closer across the wrap. With h -1900 and both targets at
  // 1900, e is 3800, so the rider turns LEFT rather than RIGHT through zero.
  if (hn > 0) d = h > 0 ? s : e <= 2048 ? RIGHT : LEFT;
  else d = h < 0 ? s : e <= 2048 ? LEFT : RIGHT;
  u32 w = b;
  // Up to 48 the rider goes straight. Above 192 the turn keeps UP and SQUARE but drops DOWN, and
  // above 768 it adds SQUARE.
  if (e > 48) w = d | (e <= 192 ? b : b & 0x1080) | (e > 768 ? SQUARE : 0);
  const s32 p = rds16(n + PN_SPEED + 2 * c);
  // The record's speed is a percentage, and 100 means no limit. The division comes first and
  // truncates: vmax 1250 at 80 gives 12 * 80 = 960.
  if (p != 100 && mulw(gdiv(vmax, 100), p) < speed) w |= SQUARE;
  // SQUARE is kept only together with LEFT or RIGHT.
  if ((w & 0xA080) == SQUARE) w &= 0x5F7F;
  done(w);
}

static void sbc2_banner_frame_(void) { eng_banner_frame<Sbc2>(); }
static void sbc2_banner_shatter_(void) { eng_banner_shatter<Sbc2>(); }
static void sbc2_strip_banner_draw_(void) { eng_strip_banner_draw<Sbc2>(); }
static void sbc2_title_drop_(void) { eng_title_drop<Sbc2>(); }
static void sbc2_strip_banner2_draw_(void) { eng_strip_banner2_draw<Sbc2>(); }
// Uses eng_sbc2_print, not the eng_print behind the row of the same name in game_sbc2_de_sbc1_f.
static void sbc2_print_(void) { eng_sbc2_print<Sbc2>(); }
static void sbc2_font_color_(void) { eng_font_color<Sbc2>(); }

const GameEntry game_sbc2_e[] = {
    GAME_ENTRY(sbc2_banner_frame),
    GAME_ENTRY(sbc2_banner_shatter),
    GAME_ENTRY(sbc2_strip_banner_draw),
    GAME_ENTRY(sbc2_paths_init),
    GAME_ENTRY(sbc2_ai_pad),
    GAME_ENTRY(sbc2_heading_to),
    GAME_ENTRY(sbc2_title_drop),
    GAME_ENTRY(sbc2_strip_banner2_draw),
    GAME_ENTRY(sbc2_print),
    GAME_ENTRY(sbc2_font_color),
    GAME_TABLE_END,
};
