// Readable functions of the table game_main_h.
#define GAME_FILE main_h
#include "readable/kit.h"
#include "readable/rows/main_h.h"
#include "readable/main/tmd_sort.h"
#include "readable/main/div.h"
#include "readable/main/tim.h"

namespace {

constexpr u32 gpu_reg_gp0 = 0x8004E460;  // address of GP0, read afresh at each access
constexpr u32 gpu_reg_gp1 = 0x8004E464;
constexpr u32 cordic_angle_table = 0x8004893C;

}  // namespace

// Asks the GPU for information k and reads its 24-bit answer.
// 0x8002B920 gpu_get_info
static void gpu_get_info_(void) {
  u32 k = gr(A0);
  wr32(rd32(gpu_reg_gp1), k | 0x10000000u);
  gr(V0) = rd32(rd32(gpu_reg_gp0)) & 0xFFFFFF;
}

// Angle of a slope (tangent x 4096) by twelve CORDIC vectoring steps; a zero
// Y counts as non-negative.
// 0x8001F818 cordic_atan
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

// Lit flat triangles: one normal, lit by NCCS after the depth; the link is
// inline (length form).
// 0x80025ACC tmd_sort_f3
static void tmd_sort_f3_(void) {
  using namespace tmd;
  Sort s = args(true);
  u32 prim = s.prim, p = s.packet;
  for (u32 i = 0; i < s.count; i++, prim += 16) {
    u32 nv0 = rd32(prim + 8);
    load(0, s.verts, nv_vertex(nv0));
    load(1, s.verts, rd16(prim + 12));
    load(2, s.verts, rd16(prim + 14));
    gte_command(0x4A280030);  // RTPT
    gte_write_data(RGBC, rule_a(rd32(prim + 4)));
    if (overflowed() || back_facing(0x4B400006)) continue;
    gte_command(0x4B58002D);  // AVSZ3
    load(0, s.normals, nv_normal(nv0));
    u32 e = entry(s);
    gte_command(0x4B08041B);  // NCCS
    ot_link_len(e, p, 4u << 24);
    wr32(p + 8, gte_read_data(SXY0));
    wr32(p + 12, gte_read_data(SXY1));
    wr32(p + 16, gte_read_data(SXY2));
    wr32(p + 4, gte_read_data(RGB2));
    p += 20;
  }
  gr(V0) = p;
}

// Flat triangles divided to the object's level; the leaves through the
// unregistered guest builder. R is the ra the routine was entered with.
namespace {
constexpr u32 div_emit_f3_back[4] = {0x80037F70, 0x80037F90, 0x80037FB0, 0x80037FD0};
constexpr div::Tri div_emit_f3_kind = {nullptr, 0, 0x80037FE8, div_emit_f3_back};
}  // namespace

// 0x80037CD0 div_emit_f3
static void div_emit_f3_(void) {
  u32 packet = div::tri(div_emit_f3_kind, gr(A0), gr(A1), gr(A2), gr(A3), gr(RA));
  gr(V0) = gr(A0) = packet;
}

// ---- Game sound and queues ---------------------------------------------------

namespace {
constexpr u32 sound_muted = 0x80047C08, bank_loading = 0x800508A8, bank1_count = 0x800592D8 + 12;
constexpr u32 sndq_slots = 0x80059008, sndq_write = 0x8005AAF8;
constexpr u32 cmdq_slots = 0x80058F88, cmdq_write = 0x8005AAEC;
constexpr u32 cdda_state = 0x800509BC, cdda_fade_step = 0x800509C4, cdda_fade_volume = 0x800509C8;
constexpr u32 cd_volume = 0x800582F8;
}  // namespace

// 0x80015FF4 sound_mute
static void sound_mute_(void) {
  if (rds16(sound_muted) != 0) {
    gr(V0) = 0xFFFFFFFFu;
    return;
  }
  wr16(sound_muted, 1);
  gr(V0) = 0;
}

// 0x80016024 sound_unmute
static void sound_unmute_(void) {
  if (rds16(sound_muted) == 0) {
    gr(V0) = 0xFFFFFFFFu;
    return;
  }
  wr16(sound_muted, 0);
  gr(V0) = 0;
}

// 0x80016768 sndq_add
static void sndq_add_(void) {
  u32 w = rd32(sndq_write);
  if (rd8(sndq_slots + w) != 0xFF) {
    gr(V0) = 0xFFFFFFFFu;
    return;
  }
  wr8(sndq_slots + w, (u8)gr(A0));
  wr32(sndq_write, (u32)grem(addw((s32)w, 1), 64));
  gr(V0) = 0;
}

// 0x80016AB0 cmdq_add_bank1
static void cmdq_add_bank1_(void) {
  u32 voices = gr(A0), sound = gr(A1);
  u32 e = cmdq_slots + 8 * rd32(cmdq_write);
  if (rds16(bank_loading) != 0 || (s32)sound >= rds32(bank1_count) || rd32(e) != 255) {
    gr(V0) = 0xFFFFFFFFu;
    return;
  }
  wr8(e + 4, (u8)sound);
  wr32(e + 0, voices);
  wr8(cmdq_slots + 8 * rd32(cmdq_write) + 5, 128);
  wr32(cmdq_write, (u32)grem(addw(rds32(cmdq_write), 1), 16));
  gr(V0) = 0;
}

// 0x80017564 cdda_fade_out
static void cdda_fade_out_(void) {
  s32 st = rds32(cdda_state);
  if (st != 1 && st != 2) return;
  wr32(cdda_fade_step, gr(A0));
  wr32(cdda_state, 3);
  wr32(cdda_fade_volume, (u32)(s32)rds16(cd_volume));
}

// ---- Image upload and the link cable's second player ---------------------------

// 0x8001ED48 tim_upload
static void tim_upload_(void) {
  u32 t = gr(A0);
  frame_down(40);
  u32 result = tim::send(t, false, -1, -1, -1, -1);
  frame_up(40);
  gr(V0) = result;
}

// ---- Sprites ---------------------------------------------------------------

namespace {
constexpr u32 rsin = 0x8001F6AC, rcos = 0x8001F778;
}  // namespace

// The plain form of the link rule.
static inline void ot_link(u32 e, u32 p) { ot_link_plain(e, p); }

// 0x80012B58 sprite16_add
static void sprite16_add_(void) {
  u32 e = gr(A0), p = gr(A1), x = gr(A2), y = gr(A3);
  u32 info = stack_arg(4);
  u8 bright = (u8)stack_arg(5);
  wr8(p + 3, 3);
  wr8(p + 7, 0x7C);
  wr16(p + 8, (u16)x);
  wr16(p + 10, (u16)y);
  wr8(p + 6, bright);
  wr8(p + 5, bright);
  wr8(p + 4, bright);
  wr8(p + 12, rd8(info + 0));
  wr8(p + 13, rd8(info + 1));
  wr16(p + 14, rd16(info + 2));
  ot_link(e, p);
  gr(V0) = p + 16;
}

// A textured quadrilateral turned by angle about its centre and scaled
// (256 = 1.0). The guest's 72-byte frame holds nothing, but the sine and
// cosine are called from below it.
// 0x800133B0 sprite_rot_add
static void sprite_rot_add_(void) {
  u32 e = gr(A0), p = gr(A1), info = gr(A2);
  s32 x = (s32)gr(A3), y = (s32)stack_arg(4);
  u32 angle = stack_arg(5);
  s32 scale = (s32)stack_arg(6);
  u32 colour = stack_arg(7);
  frame_down(72);
  s32 w = rds16(info + 2), h = rds16(info + 4);
  s32 sn = (s32)gcall(rsin, angle);
  s32 cs = (s32)gcall(rcos, angle);
  wr8(p + 3, 9);
  wr8(p + 7, 0x2C);
  wr16(p + 14, rd16(info + 6));
  wr16(p + 22, rd16(info + 8));
  if (colour) {
    wr8(p + 4, rd8(colour + 0));
    wr8(p + 5, rd8(colour + 1));
    wr8(p + 6, rd8(colour + 2));
    if (rd8(colour + 3)) wr8(p + 7, rd8(p + 7) | 2);
  } else {
    wr8(p + 6, 128);
    wr8(p + 5, 128);
    wr8(p + 4, 128);
  }
  u8 u = rd8(info + 0), v = rd8(info + 1);
  wr8(p + 12, u);
  wr8(p + 28, u);
  wr8(p + 20, (u8)(u + (u8)w));
  wr8(p + 36, (u8)(u + (u8)w));
  wr8(p + 13, v);
  wr8(p + 21, v);
  wr8(p + 29, (u8)(v + (u8)h));
  wr8(p + 37, (u8)(v + (u8)h));
  s32 left = mulw(negw(w / 2), scale) >> 8, right = mulw((w + 1) / 2, scale) >> 8;
  s32 top = mulw(negw(h / 2), scale) >> 8, bottom = mulw((h + 1) / 2, scale) >> 8;
  const s32 dxs[4] = {left, right, left, right}, dys[4] = {top, top, bottom, bottom};
  for (u32 k = 0; k < 4; k++) {
    s32 dx = dxs[k], dy = dys[k];
    wr16(p + 8 + 8 * k, (u16)addw(x, subw(mulw(dx, cs), mulw(dy, sn)) >> 12));
    wr16(p + 10 + 8 * k, (u16)addw(y, addw(mulw(dx, sn), mulw(dy, cs)) >> 12));
  }
  ot_link(e, p);
  frame_up(72);
  gr(V0) = p + 40;
}

// The picture in three strips (heights h/2..h, h/3..h/2, 0..h/3 from the
// bottom), each one step further right at its top than at its bottom.
// 0x800136C4 sprite_skew3_add
static void sprite_skew3_add_(void) {
  u32 e = gr(A0), p0 = gr(A1);
  s32 step = (s32)gr(A2), x = (s32)gr(A3), y = (s32)stack_arg(4);
  u32 info = stack_arg(5);
  s32 h = rds16(info + 4);
  for (s32 k = 0; k < 3; k++) {
    u32 p = p0 + 40 * (u32)k;
    s32 t = k + 2;
    u16 left = (u16)addw(x, mulw(k, step));
    u16 right = (u16)(left + (u16)step);
    wr8(p + 3, 9);
    wr8(p + 7, 0x2C);
    wr16(p + 8, right);
    wr16(p + 24, left);
    wr16(p + 32, (u16)(rd16(info + 2) + rd16(p + 24)));
    wr16(p + 16, (u16)(rd16(info + 2) + rd16(p + 8)));
    u16 top = (u16)(k < 2 ? y + h / t : y);
    u16 bottom = (u16)(y + h / (t - 1));
    wr16(p + 18, top);
    wr16(p + 10, top);
    wr16(p + 34, bottom);
    wr16(p + 26, bottom);
    wr8(p + 28, rd8(info + 0));
    wr8(p + 12, rd8(info + 0));
    wr8(p + 36, (u8)(rd8(info + 0) + rd8(info + 2)));
    wr8(p + 20, (u8)(rd8(info + 0) + rd8(info + 2)));
    wr8(p + 21, (u8)(rd8(info + 1) + (k < 2 ? h / t : 0)));
    wr8(p + 13, rd8(p + 21));
    wr8(p + 37, (u8)(rd8(info + 1) + h / (t - 1)));
    wr8(p + 29, (u8)(rd8(info + 1) + h / (t - 1)));
    wr16(p + 14, rd16(info + 6));
    wr8(p + 6, 128);
    wr8(p + 5, 128);
    wr8(p + 4, 128);
    wr16(p + 22, rd16(info + 8));
    ot_link(e, p);
  }
  gr(V0) = p0 + 120;
}

// The other console's choices, left in the record at the start of the
// reserve above the heap, become the second player's.
// 0x8001D980 link_apply_p2
static void link_apply_p2_(void) {
  u32 rec = gr(A0);
  s32 c = rds16(rec + 10), e = rds16(rec + 12);
  if (rd32(rec) == 0) {
    gr(V0) = 0xFFFFFFFFu;
    return;
  }
  wr32(rec + 4, 1);
  u32 r = rd8(rec + 9);
  wr16(0x80057412, (u16)c);
  wr16(0x80057414, (u16)e);
  wr16(0x80057416, 0);
  wr16(0x80057418, 0);
  s32 v;
  if (c > 4) v = c + 16;
  else v = e % 4 == 3 ? e / 4 + 18 : 6 * (e / 4);
  wr16(0x8005741A, (u16)v);
  gr(V0) = r;
}

// ---- Race set-up and autosave ----------------------------------------------------

namespace {
constexpr u32 cdq_add = 0x80013BD0, rand_fn = 0x80044D30;
constexpr u32 rider_variant_group = 0x80010AB4, rider_files = 0x80011158, rider_files_mode3 = 0x80011174;
constexpr u32 link_state = 0x8005AE9C, alt_models = 0x8005742A;
}  // namespace

static inline s32 rider_file(u32 i) { return rds32(rider_files + 4 * i); }
static inline s32 rider_file3(u32 i) { return rds32(rider_files_mode3 + 4 * i); }

// Riders 4 to 6 have their own model files; riders 2 and 3 take theirs from
// the record's variant under the alternative-models switch, except on a
// link game's other side.
static u32 rider_model_file(u32 sel, u32 job, s32 rider, s32 rider1, s32 rider2, u32 s, u32 def) {
  if (rider == 6) return s | 0xDC;
  if (rider == 5) return s | 0xDA;
  if (rider == 4) return s | 0xD8;
  if (rd32(job + 44) > 1 || rd16(alt_models) == 0) return def;
  s32 x = s ? rider2 : rider1;
  if (x == 3) return (u32)(rds16(sel + 10 * s + 4) + 225);
  if (x == 2) return (u32)(rds16(sel + 10 * s + 4) + 222);
  return def;
}

// The files of a two-player race (one console or two), queued into the
// job's notify words.
// 0x8001D1B8 race_queue_files_2p
static void race_queue_files_2p_(void) {
  u32 job = gr(A0), sel = gr(A1);
  s32 e = rds16(sel + 0), l = rds16(sel + 4), o = rds16(sel + 6);
  s32 g = rds16(sel + 10), u = rds16(sel + 14), w = rds16(sel + 16), d = rds16(sel + 20);
  u32 mode = rd32(sel + 24);
  frame_down(128);
  s32 r = (s32)gcall(rand_fn);
  s32 b = rds16(rider_variant_group + 2 * (u32)e);
  u32 first = mode == 3 && (d == 0 || d == 9) ? (d == 0 ? 293u : 294u) : (u32)(d + 257);
  gcall(cdq_add, first, 0u, 0u, 0x104u);
  gcall(cdq_add, 297u, 0u, 0u, 0x104u);
  u32 G, H;
  if (mode == 3) {
    gcall(cdq_add, (u32)(d + 283), 0u, job + 12, 1u);
    gcall(cdq_add, (u32)(e > 4 ? rider_file((u32)e) : rider_file3((u32)e)), 0u, job + 16, 1u);
    G = (u32)(g > 4 ? rider_file((u32)g) + 7 : rider_file3((u32)g) + 5);
    H = 238;
  } else {
    gcall(cdq_add, (u32)(d + 239), 0u, job + 12, 1u);
    gcall(cdq_add, (u32)rider_file((u32)e), 0u, job + 16, 1u);
    G = (u32)(rider_file((u32)g) + 7);
    H = (u32)(r % 4 + 4 * b + 229);
  }
  gcall(cdq_add, G, 0u, job + 20, 1u);
  gcall(cdq_add, H, 0u, job + 24, 1u);
  gcall(cdq_add, 237u, 0u, job + 28, 1u);
  u32 ls = rd32(link_state);
  u32 s1 = ls >= 2 && ls != 3 ? 1 : 0;
  gcall(cdq_add, rider_model_file(sel, job, e, e, g, s1, (u32)(9 * e + 3 * l + o + 180)), 0u, job + 36, 1u);
  u32 s2 = rd32(link_state) != 2 ? 1 : 0;
  gcall(cdq_add, rider_model_file(sel, job, g, e, g, s2, (u32)(9 * g + 3 * u + w + 180)), 0u, job + 40, 1u);
  gcall(cdq_add, 228u, 0u, job + 32, 1u);
  frame_up(128);
}

namespace {
constexpr u32 AS_FRAME = 4304;
constexpr u32 set_def_draw_env = 0x80027F6C, set_def_disp_env = 0x8002803C, put_draw_env = 0x80029F2C;
constexpr u32 put_disp_env = 0x8002A184, clear_otag = 0x80029D08, draw_otag = 0x80029EB8;
constexpr u32 draw_sync = 0x800298B8, set_disp_mask = 0x8002981C, text_add = 0x80012CA0;
constexpr u32 read_pads = 0x8001B51C, vsync_wait = 0x8003BE30, as_finish = 0x800187E8, card_save = 0x800189EC;
}  // namespace

// One line of text through text_add, its last five arguments in the frame's
// outgoing words.
static u32 as_text(u32 ot, u32 packet, u32 x, u32 y, u32 text, u32 colour) {
  u32 sp = gr(SP);
  wr32(sp + 16, x);
  wr32(sp + 20, y);
  wr32(sp + 24, text);
  wr32(sp + 28, colour);
  wr32(sp + 32, 0);
  return gcall(text_add, ot, packet, sp + 4256, 0x733Eu);
}

static inline void as_show(u32 ot, u32 p) {
  gcall(as_finish, ot, p);
  gcall(draw_otag, ot);
  gcall(draw_sync, 0u);
  gcall(set_disp_mask, 1u);
}

// Saves the game data to the card under a message, shows the outcome and
// waits a fixed count of frames or for a newly pressed button.
// 0x80018460 autosave
static void autosave_(void) {
  frame_down(AS_FRAME);
  u32 sp = gr(SP);
  for (u32 k = 0; k < 8; k++) wr8(sp + 4256 + k, rd8(0x80010020 + k));
  for (u32 k = 0; k < 8; k++) wr8(sp + 4264 + k, rd8(0x80010028 + k));
  if (rd16(0x80058050) == 0 || rd32(0x80058054) == 0) {
    frame_up(AS_FRAME);
    return;
  }
  wr32(sp + 16, 256);
  gcall(set_def_draw_env, sp + 40, 0u, 0u, 320u);
  wr8(sp + 40 + 22, 0);
  wr8(sp + 40 + 24, 1);
  wr8(sp + 40 + 25, 0);
  wr8(sp + 40 + 26, 0);
  wr8(sp + 40 + 27, 0);
  wr32(sp + 16, 256);
  gcall(set_def_disp_env, sp + 136, 0u, 0u, 320u);
  gcall(put_draw_env, sp + 40);
  gcall(put_disp_env, sp + 136);
  u32 ot = sp + 4272;
  gcall(clear_otag, ot, 1u);
  u32 p = as_text(ot, sp + 160, 176, 192, 0x80010260, sp + 4264);
  as_show(ot, p);
  s32 st = (s32)gcall(card_save);
  gcall(clear_otag, ot, 1u);
  u32 frames;
  if (st < 0) {
    u32 x = 112, text = 0x800102A4;
    if (st == -1) x = 100, text = 0x80010270;
    else if (st == -2 || st == -3 || st == -7) x = 32, text = 0x80010280;
    p = as_text(ot, sp + 160, x, 114, text, sp + 4268);
    p = as_text(ot, p, 108, 138, 0x800102B4, sp + 4268);
    p = as_text(ot, p, 104, 162, 0x800102C4, sp + 4268);
    frames = 179;
  } else {
    p = as_text(ot, sp + 160, 160, 192, 0x800102D4, sp + 4264);
    frames = 119;
  }
  as_show(ot, p);
  u32 prev = 0xFFFFFFFFu;
  for (u32 i = 0; i < frames; i++) {
    u32 c = gcall(read_pads, 0u, 0u);
    if (c & ~prev) break;
    gcall(vsync_wait, 0u);
    prev = c;
  }
  frame_up(AS_FRAME);
}

const GameEntry game_main_h[] = {
    GAME_ENTRY(gpu_get_info),
    GAME_ENTRY(cordic_atan),
    GAME_ENTRY(div_emit_f3),
    GAME_ENTRY(tmd_sort_f3),
    GAME_ENTRY(sound_mute),
    GAME_ENTRY(sound_unmute),
    GAME_ENTRY(sndq_add),
    GAME_ENTRY(cmdq_add_bank1),
    GAME_ENTRY(cdda_fade_out),
    GAME_ENTRY(tim_upload),
    GAME_ENTRY(sprite16_add),
    GAME_ENTRY(sprite_rot_add),
    GAME_ENTRY(sprite_skew3_add),
    GAME_ENTRY(link_apply_p2),
    GAME_ENTRY(race_queue_files_2p),
    GAME_ENTRY(autosave),
    GAME_TABLE_END,
};
