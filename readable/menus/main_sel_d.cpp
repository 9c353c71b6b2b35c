// Readable functions of the table game_main_sel_d: the rider model (next
// rider, textures, lights, the model's set-up, animation and drawing).
#define GAME_FILE main_sel_d
#include "readable/kit.h"
#include "readable/rows/main_sel_d.h"
#include "readable/menus/main_sel.h"

using namespace msel;

namespace {

constexpr u32 rider_unlock_bits = 0x80057440, button_code_flag = 0x8005742A, identity_matrix = 0x80059160;
constexpr u32 rider_slot_keys = 0x8007AFF4, rider_root_coord = 0x8007B3B4, rider_pool = 0x8007B404;
constexpr u32 pool_entries = 0x8007B410, pool_coords = 0x8007B5F0, pool_params = 0x8007BF50;
constexpr u32 rider_anim_len = 0x8007C418, rider_anim_first = 0x8007C434, rider_anims = 0x8007C450;
constexpr u32 rider_tim_a = 0x8007C488, rider_tim_b = 0x8007C4B8, rider_tmd = 0x8007C4E8;
constexpr u32 rider_anim_pos = 0x8007C53C, rider_anim_frame = 0x8007C540;
constexpr u32 load_tim = 0x8005DB60, obj_pool_init = 0x800750B0, anim_group = 0x800751C0, anim_start = 0x80064B60;
constexpr u32 GsGetLs = 0x80030268, GsSetLsMatrix = 0x8002E6D0, GsSetLightMatrix = 0x8002E700;
constexpr u32 GsSortObject4J = 0x800329D8;

constexpr s32 LIGHT_VY[3] = {1, 0, -1};
constexpr u8 LIGHT_GREY[3] = {96, 64, 32};

static inline bool isolated(void) { return cop0_sr() & 0x10000; }
static inline bool full_mode(s32 m) { return m == 2 || m == 3 || m == 4 || m == 5 || m == 8; }

}  // namespace

// The riders the unlock bits list, in a list in the frame: the next or the
// previous one by the game mode's rules.
static void main_sel_next_rider_(void) {
  const s32 c = s16v(gr(A0));
  const bool next = gr(A1) & 0x8000;
  frame_down(16);
  const u32 sp = gr(SP);
  const u32 bits = rd16(rider_unlock_bits);
  u32 t = 0;
  for (u32 i = 0; i < 7; i++) {
    wr16(sp + 2 * i, 0xFFFF);
    if (bits & (1u << i)) wr16(sp + 2 * t++, (u16)i);
  }
  auto slot = [sp](s32 k) { return rds16(sp + 2 * (u32)k); };
  // A rider that is not listed (never passed by the menu) counts as the
  // first one rather than searching on through the stack.
  s32 n = 0;
  while (n < 7 && slot(n) != c) n++;
  if (n == 7) n = 0;
  const s32 m = rds32(game_mode);
  if (next) {
    if (full_mode(m) || m == 7) {
      const s32 f = m == 7 ? (slot(n + 1) == 6 ? 0 : n + 1) : (n >= 6 ? 0 : n + 1);
      n = slot(f) < 0 ? 0 : f;
    } else {
      n = n >= 3 ? 0 : n + 1;
    }
  } else if (n > 0) {
    n -= 1;
  } else if (!full_mode(m) && m != 7) {
    n = 3;
  } else {
    // The highest listed rider above 0; none: the first.
    s32 k = 6;
    while (k >= 0 && slot(k) <= 0) k--;
    n = k < 0 ? 0 : (m == 7 && slot(k) == 6 ? k - 1 : k);
  }
  gr(V0) = (u32)slot(n);
  frame_up(16);
}

static void main_sel_rider_textures_(void) {
  const u32 q = gr(A0), s = (u32)s16v(gr(A1));
  frame_down(6192);
  const u32 sp = gr(SP), rect = sp + 6160;
  gcall(load_tim, rd32(rider_tim_a + 12 * s + 4 * (u32)rds16(q)));
  gcall(load_tim, rd32(rider_tim_b + 12 * s + 4 * (u32)rds16(q + 2)));
  const u32 s16_ = gr(A1) & 0xFFFF;
  if (!(rds16(button_code_flag) != 0 && rds32(game_mode) != 0 && (s16_ == 2 || s16_ == 3))) {
    const u32 x = (64 * s + 512) & 0xFFFF;
    wr16(rect, (u16)x);
    wr16(rect + 4, 48);
    wr16(rect + 6, 32);
    for (s32 k = 0; k < rds16(q); k++) {
      wr16(rect + 2, 160);
      gcall(StoreImage, rect, sp + 16);
      wr16(rect + 2, 192);
      gcall(MoveImage, rect, x, 160u);
      wr16(rect + 2, 224);
      gcall(MoveImage, rect, x, 192u);
      gcall(LoadImage, rect, sp + 16);
    }
  }
  frame_up(6192);
}

static void main_sel_set_lights_(void) {
  frame_down(80);
  const u32 sp = gr(SP);
  for (u32 k = 0; k < 3; k++) {
    const u32 rec = sp + 16 + 16 * k;
    wr32(rec, 0);
    wr32(rec + 4, (u32)LIGHT_VY[k]);
    wr32(rec + 8, 1);
    for (u32 i = 0; i < 3; i++) wr8(rec + 12 + i, LIGHT_GREY[k]);
  }
  for (u32 k = 0; k < 3; k++) gcall(GsSetFlatLight, k, sp + 16 + 16 * k);
  gcall(GsSetAmbient, 2048u, 2048u, 2048u);
  frame_up(80);
}

// The first group of the rider's first animation builds the model; its root
// part hangs under the model's root coordinate.
static void main_sel_model_init_(void) {
  const u32 r = (u32)s16v(gr(A0));
  frame_down(48);
  const u32 sp = gr(SP);
  wr32(sp + 16, 30);
  gcall(obj_pool_init, rider_pool, pool_entries, pool_coords, pool_params);
  gcall_here(anim_group, 0u, rd32(rider_anims + 8 * r) + 8, rider_pool, rider_slot_keys, rd32(rider_tmd + 4 * r) + 4,
             0u);
  u32 root = pool_entries;
  for (u32 i = 0; i < 30; i++) {
    const u32 e = pool_entries + 16 * i;
    if (rd32(e + 12) != 0xFFFFFFFFu && rd32(rd32(e + 4) + 72) == 0) {
      root = e;
      break;
    }
  }
  wr32(rd32(root + 4) + 72, rider_root_coord);
  gcall(anim_start, r, 0u);
  frame_up(48);
}

static void main_sel_anim_start_(void) {
  const u32 r = (u32)s16v(gr(A0)), a = (u32)s16v(gr(A1));
  if (isolated()) return;
  wr32(rider_anim_pos, rd32(rider_anims + 8 * r + 4 * a) + 8);
  wr16(rider_anim_frame, rd16(rider_anim_first + 4 * r + 2 * a));
}

// Steps the animation (unless held), places the root and sorts every part.
static void main_sel_draw_rider_model_(void) {
  const u32 ot = gr(A0), r = (u32)s16v(gr(A1)), a = (u32)s16v(gr(A2));
  const bool hold = (gr(A3) & 0xFFFF) != 0;
  const u32 pos = stack_arg(4), rot = stack_arg(5);
  frame_down(96);
  const u32 sp = gr(SP);
  const u32 m = active_buffer();
  if (!hold)
    wr32(rider_anim_pos, gcall_here(anim_group, (u32)rds16(rider_anim_frame), rd32(rider_anim_pos), rider_pool,
                                    rider_slot_keys, rd32(rider_tmd + 4 * r) + 4, 2u));
  for (u32 i = 0; i < 8; i++) wr32(sp + 24 + 4 * i, rd32(identity_matrix + 4 * i));
  gcall(RotMatrix, rot, sp + 24);
  for (u32 i = 0; i < 8; i++) wr32(rider_root_coord + 4 + 4 * i, rd32(sp + 24 + 4 * i));
  for (u32 i = 0; i < 3; i++) wr32(rider_root_coord + 24 + 4 * i, rd32(pos + 4 * i));
  if (!isolated()) wr32(rider_root_coord, 0);
  for (u32 i = 0; i < 30; i++) {
    const u32 e = pool_entries + 16 * i, c = rd32(e + 4);
    wr32(c, 0);
    if (rd32(e + 12) == 0xFFFFFFFFu || rd32(e + 8) == 0) continue;
    gcall(GsGetLs, c, sp + 24);
    gcall(GsSetLsMatrix, sp + 24);
    gcall(GsSetLightMatrix, sp + 24);
    gcall(GsSortObject4J, e, ot + 20 * m, 1u, 0x1F800000u);
  }
  u32 v0 = 0;
  if (!hold) {
    const s16 old = (s16)rd16(rider_anim_frame);
    const s16 n = (s16)(old + 1);
    wr16(rider_anim_frame, (u16)n);
    if (rds16(rider_anim_first + 4 * r + 2 * a) + rds16(rider_anim_len + 4 * r + 2 * a) == n) {
      wr16(rider_anim_frame, (u16)old);
    } else {
      v0 = 1;
    }
  }
  frame_up(96);
  gr(V0) = v0;
}

const GameEntry game_main_sel_d[] = {
    GAME_ENTRY(main_sel_next_rider),
    GAME_ENTRY(main_sel_rider_textures),
    GAME_ENTRY(main_sel_set_lights),
    GAME_ENTRY(main_sel_model_init),
    GAME_ENTRY(main_sel_anim_start),
    GAME_ENTRY(main_sel_draw_rider_model),
    GAME_TABLE_END,
};
