// FREE's table game_free_d: the timed HUD items (banner, intro, value display,
// announcements) on the rotating sprite, the powder snow and the ghost.
#define GAME_FILE free_d
#include "readable/kit.h"
#include "readable/rows/free_d.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/free_items.h"
#include "readable/race/snow.h"
#include "readable/race/ghost.h"
#include "readable/race/hud_kit.h"

using namespace race;

namespace {
constexpr u32 rsin = 0x8001F6ACu, rcos = 0x8001F778u, sprite_skew3_add = 0x800136C4u;
// FREE's values.
constexpr u32 value_recs = 0x800976F0u, value_times = 0x80097738u, value_kind = 0x8009A7D4u, value_shown = 0x8009A7D8u;
constexpr u32 ann_recs = 0x80097780u, ann_places = 0x800977BCu, ann_bounces = 0x800977DCu, shear = 0x8009A7B2u;
constexpr u32 bounce_count = 0x800A2FE8u, bounce_start = 0x800A2FECu, ann_place = 0x800A4138u;
constexpr u32 points_show = 0x8007CD5Cu, value_mid = 0x8007CFB0u, value_top = 0x8007D348u, sub_show = 0x8007E0BCu;

constexpr u32 set2_sprites = 0x800A2F98u, set2_modes = 0x800A2F9Cu, set1_sprites = 0x800A2FA0u;
constexpr u32 set1_modes = 0x800A2FA4u, set1_sizes = 0x800A2FA8u, extras = 0x800A3DC8u, font_index = 0x800A3FB8u;
constexpr u32 record_label = 0x800976B8u, time_text = 0x80078944u, print = 0x800942E4u;
constexpr u32 font_add_mode = 0x800940D8u, font_number = 0x80077DBCu;

void link_prim(u32 e, u32 p) { ot_link_plain(e, p); }

// Second-set sprite i, linked with its draw mode (so the mode applies first).
u32 sprite2(u32 i) { return rd32(Free::gl<FreeRef>(set2_sprites)) + 20 * i; }
void piece(u32 e, u32 i) {
  hk_add(e, sprite2(i), 5);
  hk_add(e, rd32(Free::gl<FreeRef>(set2_modes)) + 12 * i, 3);
}
void hud_draw_at(u32 e, u32 i, s32 x, s32 y) {
  wr16(sprite2(i) + 8, (u16)x);
  wr16(sprite2(i) + 10, (u16)y);
  piece(e, i);
}
u32 font_sprite(void) { return Free::gl<FreeRef>(extras) + 52 * rd32(Free::gl<FreeRef>(font_index)); }

// Copies n bytes of a table into the frame, words then a last half-word.
void copy_table(u32 dst, u32 src, u32 n) {
  copy_words(dst, src, (int)(n / 4));
  if (n & 2) wr16(dst + (n & ~3u), rd16(src + (n & ~3u)));
}

// The helpers place their stack arguments in the caller's frame.
u32 rot_add(u32 e, u32 p, s32 x, s32 y, u32 rec, s32 scale = 4096, s32 angle = 0) {
  return gcall_here(Free::fn<FreeRef>(fit::sprite_rot), e, p, x, y, rec, scale, angle);
}
u32 points_add(u32 e, u32 p, s32 x, s32 value) {
  return gcall_here(Free::fn<FreeRef>(points_show), e, p, x, -32, value, -104);
}
u32 skew_add(u32 e, u32 p, s32 sh, s32 x, s32 y, u32 rec) { return gcall_here(sprite_skew3_add, e, p, sh, x, y, rec); }
u32 sub_add(u32 e, u32 p, u32 rec, s32 v) {
  return gcall_here(Free::fn<FreeRef>(sub_show), e, p, -32, rec, v < -30 ? -31 : v);
}
}  // namespace

// a0 OT entry, a1 packet, a2 and a3 the centre; sp+16 sprite record, sp+20
// scale (4096 = 1), sp+24 angle. v0 = a1 + 40.
// 0x8007C984 free_sprite_rot
static void free_sprite_rot_(void) {
  const u32 e = gr(A0), p = gr(A1), rec = stack_arg(4);
  const s32 cx = (s32)gr(A2), cy = (s32)gr(A3), scale = (s32)stack_arg(5), angle = (s32)stack_arg(6);
  frame_down(56);
  const s32 w = rds16(rec + 2), h = rds16(rec + 4);
  const s32 xs[2] = {-(w / 2), (w + 1) / 2}, ys[2] = {-(h / 2), (h + 1) / 2};
  wr8(p + 3, 9);
  wr8(p + 4, 128);
  wr8(p + 5, 128);
  wr8(p + 6, 128);
  wr8(p + 7, 0x2C);
  s32 s = 0, c = 0;
  if (angle != 0) s = (s32)gcall(rsin, angle), c = (s32)gcall(rcos, angle);
  for (u32 i = 0; i < 4; i++) {
    const s32 dx = xs[i & 1], dy = ys[i >> 1];
    s32 x, y;
    if (angle != 0) {
      const s32 rx = subw(mulw(c, dx), mulw(s, dy)) >> 12, ry = addw(mulw(s, dx), mulw(c, dy)) >> 12;
      x = addw(cx, mulw(scale, rx) >> 12), y = addw(cy, mulw(scale, ry) >> 12);
    } else {
      x = addw(cx, mulw(dx, scale) >> 12), y = addw(cy, mulw(dy, scale) >> 12);
    }
    wr16(p + 8 + 8 * i, (u16)x);
    wr16(p + 10 + 8 * i, (u16)y);
  }
  const u8 in = scale > 4096 ? 1 : 0, u = rd8(rec), v = rd8(rec + 1);
  wr8(p + 12, u);
  wr8(p + 28, u);
  wr8(p + 20, (u8)(u + (u8)w - in));
  wr8(p + 36, (u8)(u + (u8)w - in));
  wr8(p + 13, v);
  wr8(p + 21, v);
  wr8(p + 29, (u8)(v + (u8)h - in));
  wr8(p + 37, (u8)(v + (u8)h - in));
  wr16(p + 14, rd16(rec + 6));
  wr16(p + 22, rd16(rec + 8));
  link_prim(e, p);
  frame_up(56);
  gr(V0) = p + 40;
}

// a0 OT header, a1 and a2 where, a3 the HUD mode: the panel's label.
// 0x80076DDC free_hud_draw_panel
static void free_hud_draw_panel_(void) {
  const u32 e = hk_tag(gr(A0)), mode = gr(A3);
  const s32 x = (s32)gr(A1), y = (s32)gr(A2);
  switch (mode) {
    case 0:
      for (u32 i : {9u, 5u, 6u, 7u, 10u}) piece(e, i);
      break;
    case 2:
      hud_draw_at(e, 11, x, y);
      break;
    case 3:
      hud_draw_at(e, 10, x, y);
      break;
    case 4:
      hud_draw_at(e, 12, x, y);
      break;
    case 5:
      hud_draw_at(e, 9, x, y);
      hud_draw_at(e, 14, x, y + 16);
      hud_draw_at(e, 15, x, y + 32);
      break;
    default:
      hud_draw_at(e, 9, x, y);
  }
}

// a0 OT header, a1 gates passed: the records frame and the mark of the
// section the rider is in.
// 0x80077074 free_hud_draw_kind
static void free_hud_draw_kind_(void) {
  const u32 e = hk_tag(gr(A0)), n = gr(A1);
  piece(e, 3);
  piece(e, 4);
  const u32 k = n == 2 ? 6 : n >= 3 ? 7 : 5, s = sprite2(k);
  const u16 x = rd16(s + 8), y = rd16(s + 10);
  hud_draw_at(e, k, 60, -90);
  wr16(s + 8, x);
  wr16(s + 10, y);
  piece(e, 8);
}

// a0 OT entry, a1 extra sprite: its draw mode.
// 0x800940D8 free_font_add_mode
static void free_font_add_mode_(void) { hk_add(gr(A0), Free::gl<FreeRef>(extras) + 52 * gr(A1) + 20, 3); }

// a0 OT entry, a1 number, a2 and a3 where; sp+16 positions (negative: as
// many digits as it has, left-aligned), sp+20 fill. The font's second glyph
// row. v0 the positions laid out.
// 0x80077DBC free_draw_number
static void free_draw_number_(void) {
  const u32 e = gr(A0);
  const s32 number = (s32)gr(A1), x = (s32)gr(A2), y = (s32)gr(A3), n = (s32)stack_arg(4);
  const s32 fill = (s16)stack_arg(5);
  frame_down(88);
  const u32 s = font_sprite();
  const u8 v = rd8(s + 13);
  wr8(s + 13, (u8)(v + rd8(s + 18)));
  const s32 step = rds16(s + 32);
  const s32 got = n < 0 ? draw_number(e, s, x, y, number, 16, -1, -1, step) : draw_number(e, s, x, y, number, n, fill, n, step);
  gcall(Free::fn<FreeRef>(font_add_mode), e, rd32(Free::gl<FreeRef>(font_index)));
  wr8(s + 13, v);
  frame_up(88);
  gr(V0) = (u32)got;
}

// a0 OT header, a1 and a2 where, a3 the record time; sp+16 the section's
// reference time, sp+20 the record value, printed with its label.
// 0x80078ED0 free_hud_records
static void free_hud_records_(void) {
  const u32 ot = gr(A0), t1 = gr(A3), t2 = stack_arg(4), value = stack_arg(5);
  const s32 x = (s32)gr(A1), y = (s32)gr(A2);
  frame_down(64);
  const u32 label = gr(SP) + 24;
  copy_words(label, Free::gl<FreeRef>(record_label), 1);
  gcall(Free::fn<FreeRef>(time_text), ot, x, y, t1);
  gcall(Free::fn<FreeRef>(time_text), ot, x, y + 9, t2);
  gcall_here(Free::fn<FreeRef>(font_number), hk_tag(ot), value, x, y + 18, 5, -1);
  gcall_here(Free::fn<FreeRef>(print), hk_tag(ot), rd32(Free::gl<FreeRef>(font_index)), label, x + 40, y + 18, 0);
  frame_up(64);
}

// a0 OT header, a1 and a2 where, a3 the score; sp+16 draw-mode flag: six
// digits without leading zeros, then the two-glyph unit.
// 0x80078AB4 free_hud_draw_score
static void free_hud_draw_score_(void) {
  const u32 e = hk_tag(gr(A0)), flag = stack_arg(4);
  const s32 x = (s32)gr(A1), y = (s32)gr(A2), score = (s32)gr(A3);
  const u32 set = rd32(Free::gl<FreeRef>(set1_sprites));
  const s32 step = rds16(rd32(Free::gl<FreeRef>(set1_sizes)) + 20);
  draw_number(e, set + 100, x, y, score, 6, -1, 6, step);
  draw_number(e, set + 120, addw(x, 6 * step), y, 0, 1, -1, 1, step);
  draw_number(e, set + 120, addw(x, 7 * step), y, 1, 1, -1, 1, step);
  if (flag) hk_add(e, rd32(Free::gl<FreeRef>(set1_modes)) + 60, 3);
}

static void free_draw_banner_(void) { eng_free_draw_banner<Free>(); }
static void free_draw_intro_(void) { eng_free_draw_intro<Free>(); }

// a0 OT entry, a1 packet, a2 the value, a3 timer; sp+16 hold. The value's
// kind (by its size) picks the rating sprite and how it pops up, rests and
// leaves; value and kind are taken on the first frame.
// 0x8007C020 free_draw_value
static void free_draw_value_(void) {
  const u32 e = gr(A0), timer = gr(A3), hold = stack_arg(4);
  const s32 value = (s32)gr(A2);
  u32 p = gr(A1);
  frame_down(184);
  const u32 S = gr(SP) + 32, T = gr(SP) + 104;
  copy_table(S, Free::gl<FreeRef>(value_recs), 70);
  copy_table(T, Free::gl<FreeRef>(value_times), 42);
  const s32 t = rds32(timer);
  if (t < 0) goto out;
  if (t == 0) {
    const s32 k = value < 0 ? 6 : value == 0 ? 0 : value < 600 ? 1 : value < 900 ? value / 100 - 4 : 5;
    wr32(Free::gl<FreeRef>(value_shown), (u32)value);
    wr32(Free::gl<FreeRef>(value_kind), (u32)k);
  }
  {
    const s32 V = rds32(Free::gl<FreeRef>(value_shown)), k = rds32(Free::gl<FreeRef>(value_kind));
    bool end = k < 0 || k > 6;  // a kind no first frame wrote: nothing to show
    if (!end) {
      const u32 rec = S + 10 * (u32)k;
      const s32 A = rds16(T + 6 * (u32)k), H = rds16(T + 6 * (u32)k + 2), L = rds16(T + 6 * (u32)k + 4);
      if (t < A) {
        const s32 u = (A - t) * (A - t);
        if (k == 0) {
          p = rot_add(e, p, 0, -40, rec, t <= 4 ? 2048 * t : (65536 - 8192 * t) / 3 + 4096);
        } else if (k <= 2) {
          p = points_add(e, p, u, V);
          p = rot_add(e, p, 0, -(A - t - 4) * (A - t - 4) - 24, rec, gdiv(4096 * t, A));
        } else if (k <= 4) {
          p = gcall(Free::fn<FreeRef>(value_mid), e, p, V, t);
          p = rot_add(e, p, 0, -40, rec, gdiv(4096 * t, A), (A - t) * 386);
        } else if (k == 5) {
          p = gcall(Free::fn<FreeRef>(value_top), e, p, V, t);
          p = rot_add(e, p, 0, -(t - A + 2) * (t - A + 2) - 36, rec, 4096 + 368 * (A - t));
        } else {
          p = points_add(e, p, u, negw(V));
          p = rot_add(e, p, 0, t * t - (A - 1) * (A - 1) - 40, rec);
        }
      } else {
        const s32 t1 = t - A;
        if (k == 6) {
          if (t1 < H) {
            p = rot_add(e, p, 0, t1 < 8 ? (t1 - 3) * (t1 - 3) - 56 : -40, rec);
            p = points_add(e, p, 0, negw(V));
          } else {
            const s32 t2 = t1 - H;
            if (t2 < L) p = points_add(e, p, -(t2 * t2), negw(V));
            if (t2 >= 30) end = true;
            else p = rot_add(e, p, 0, t2 * t2 - 40, rec);
          }
        } else if (k == 0) {
          if (t1 < H) p = rot_add(e, p, 0, -40, rec);
          else if (t1 - H < L) p = rot_add(e, p, (t1 - H) * (t1 - H), -40, rec);
          else end = true;
        } else {
          s32 d = 0;
          if (t1 >= H && t1 - H >= L) end = true;
          else if (t1 >= H) d = (t1 - H) * (t1 - H);
          if (!end) {
            p = rot_add(e, p, d, -40, rec);
            p = points_add(e, p, -d, V);
          }
        }
      }
    }
    if (end) wr32(timer, 0xFFFFFFFFu);
    else if (hold == 0) wr32(timer, (u32)(t + 1));
  }
out:
  frame_up(184);
  gr(V0) = p;
}

// a0 OT entry, a1 packet, a2 the announcement kind, a3 timer; sp+16 hold.
// The first element enters and rests, then the kind's second element pops
// up, bounces or slides in; kinds 8 to 11 show only the second phase.
// 0x8007D77C free_draw_announce
static void free_draw_announce_(void) {
  const u32 e = gr(A0), timer = gr(A3), hold = stack_arg(4);
  const s32 c = (s32)gr(A2);
  u32 p = gr(A1);
  frame_down(176);
  const u32 R = gr(SP) + 32, Pl = gr(SP) + 92, B = gr(SP) + 124;
  copy_table(R, Free::gl<FreeRef>(ann_recs), 60);
  copy_table(Pl, Free::gl<FreeRef>(ann_places), 30);
  copy_table(B, Free::gl<FreeRef>(ann_bounces), 8);
  const u32 F = c >= 4 && c <= 7 ? R + 10 : R;
  const bool second_only = c >= 8 && c <= 11;
  auto out_x = [](s32 t) { return -63 - (t - 36) * 223 / 5; };
  auto in_x = [](s32 t) { return (5 - t) * 223 / 5 - 63; };
  auto shear_at = [](s32 f) { return (s32)rds16(Free::gl<FreeRef>(shear) + 2u * (u32)f); };
  s32 t = rds32(timer);
  bool end = false;
  if (t < 0) goto out;
  if (t == 0) {
    wr16(Free::gl<FreeRef>(bounce_count), 3);
    wr16(Free::gl<FreeRef>(bounce_start), rd16(B + 6));
    if (second_only) wr32(timer, 36), t = 36;
  }
  if (t <= 35) {
    if (t <= 4) p = skew_add(e, p, 6, in_x(t), -47, F);
    else if (t <= 15) p = skew_add(e, p, shear_at(t), -63, -47, F);
    else p = skew_add(e, p, 0, -63, -47, F);
  } else {
    const s32 q = c % 4;
    if (q < 0) {
      end = true;
    } else if (q == 0) {
      if (t <= 40) p = skew_add(e, p, 6, out_x(t), -47, F);
      else end = true;
    } else if (q == 1) {
      const u32 E = c == 13 ? Pl + 10u * rd32(Free::gl<FreeRef>(ann_place)) : R + 20;
      if (t <= 52) {
        if (!second_only && t <= 40) p = skew_add(e, p, 6, out_x(t), -47, F);
        const s16 y = (s16)((s16)(-(t - 48) * (t - 48) * 3) / 4 - 5);
        p = rot_add(e, p, 0, y, E, (t - 36) * 4096 / 17);
      } else if (t <= 245) {
        p = skew_add(e, p, 0, c == 13 ? -(rds16(E + 2) / 2) : -63, -44, E);
      } else {
        end = true;
      }
    } else if (q == 2) {
      const u32 E = R + 30;
      if (t <= 46) {
        p = skew_add(e, p, 0, -63, (t - 36) * (t - 36) - 144, E);
        if (!second_only) p = sub_add(e, p, F, (t - 36) * (t - 36) - 100);
      } else if (t <= 80) {
        const s32 n = rds16(Free::gl<FreeRef>(bounce_count));
        if (n < 0) {
          // The bounces are spent: the element rests on its line.
          p = skew_add(e, p, 0, -63, -44, E);
        } else {
          const s32 b = rds16(Free::gl<FreeRef>(bounce_start)), w = rds16(B + 2u * (u32)n);
          const s32 D = (t - 46 - b - w) * (t - 46 - b + w);
          p = skew_add(e, p, 0, -63, D - 44, E);
          if (c <= 7) p = sub_add(e, p, F, D);
          if (D >= 0) {
            wr16(Free::gl<FreeRef>(bounce_count), (u16)(n - 1));
            if (n >= 1) wr16(Free::gl<FreeRef>(bounce_start), (u16)(rds16(B + 2u * (u32)(n - 1)) + t - 47));
          }
        }
      } else if (t <= 245) {
        p = skew_add(e, p, 0, -63, -44, E);
      } else {
        end = true;
      }
    } else {
      const u32 E = R + 40;
      if (t <= 51) {
        p = skew_add(e, p, t <= 40 ? 6 : shear_at(t - 36), t <= 40 ? in_x(t - 36) : -63, -44, E);
        if (!second_only) p = skew_add(e, p, 6, out_x(t), -47, F);
      } else if (t <= 245) {
        p = skew_add(e, p, 0, -63, -44, E);
      } else {
        end = true;
      }
    }
  }
  if (end) wr32(timer, 0xFFFFFFFFu);
  else if (hold == 0) wr32(timer, (u32)(t + 1));
out:
  frame_up(176);
  gr(V0) = p;
}

static void free_draw_snow_(void) { eng_free_draw_snow<Free>(); }
static void free_set_ghost_(void) { eng_set_ghost<Free>(); }

const GameEntry game_free_d[] = {
    GAME_ENTRY(free_hud_draw_panel),
    GAME_ENTRY(free_hud_draw_kind),
    GAME_ENTRY(free_font_add_mode),
    GAME_ENTRY(free_draw_number),
    GAME_ENTRY(free_hud_records),
    GAME_ENTRY(free_hud_draw_score),
    GAME_ENTRY(free_sprite_rot),
    GAME_ENTRY(free_draw_banner),
    GAME_ENTRY(free_draw_intro),
    GAME_ENTRY(free_draw_value),
    GAME_ENTRY(free_draw_announce),
    GAME_ENTRY(free_draw_snow),
    GAME_ENTRY(free_set_ghost),
    GAME_TABLE_END,
};
