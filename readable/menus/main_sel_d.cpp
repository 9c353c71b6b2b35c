// Readable functions of the table game_main_sel_d: the rider model (next
// rider, textures, lights, the model's set-up, animation and drawing), the
// course panel with its counting-up records, the course model and the
// palette flash.
#define GAME_FILE main_sel_d
#include "readable/kit.h"
#include "readable/rows/main_sel_d.h"
#include "readable/menus/main_sel.h"

using namespace msel;

namespace {

// Addresses in the console's memory. Some name data reached with rd16, rd32 and their kin, others
// functions run through gcall. Several, such as rider_tim_a and rider_tmd, are tables of pointers,
// so the data itself takes a second read.
constexpr u32 rider_unlock_bits = 0x80057440, button_code_flag = 0x8005742A, identity_matrix = 0x80059160;
constexpr u32 rider_slot_keys = 0x8007AFF4, rider_root_coord = 0x8007B3B4, rider_pool = 0x8007B404;
// The pool has room for exactly 30 objects: 30 entries of 16 bytes lead from 0x8007B410 to
// 0x8007B5F0, and 30 coordinates of 80 bytes from there to 0x8007BF50. The loops below and the
// count given to obj_pool_init must keep to 30.
constexpr u32 pool_entries = 0x8007B410, pool_coords = 0x8007B5F0, pool_params = 0x8007BF50;
constexpr u32 rider_anim_len = 0x8007C418, rider_anim_first = 0x8007C434, rider_anims = 0x8007C450;
constexpr u32 rider_tim_a = 0x8007C488, rider_tim_b = 0x8007C4B8, rider_tmd = 0x8007C4E8;
constexpr u32 rider_anim_pos = 0x8007C53C, rider_anim_frame = 0x8007C540;
constexpr u32 load_tim = 0x8005DB60, obj_pool_init = 0x800750B0, anim_group = 0x800751C0, anim_start = 0x80064B60;
constexpr u32 GsGetLs = 0x80030268, GsSetLsMatrix = 0x8002E6D0, GsSetLightMatrix = 0x8002E700;
constexpr u32 GsSortObject4J = 0x800329D8;

// The course panel and model.
constexpr u32 bonus_b_on = 0x8005742E, record_marks = 0x80057448, course_records = 0x800579A4;
constexpr u32 prim_cursor = 0x80058E0C, sprintf_ = 0x80044D60, TransMatrix = 0x8002004C;
constexpr u32 course_figure_a = 0x8007A514, course_figure_b = 0x8007A528, course_figure_c = 0x8007A53C;
constexpr u32 course_target_times = 0x8007A550, figure_format = 0x8007A58C, tenths_format = 0x8007A590;
constexpr u32 time_format = 0x8007A598, course_names = 0x8007B028, course_name_index = 0x8007B068;
constexpr u32 flash_step = 0x8007B07C, records_count = 0x8007C54C, panel_prim = 0x8007C55C;
constexpr u32 panel_course = 0x8007C588, records_course = 0x8007C58C, course_first = 0x8007C594;
constexpr u32 course_objects = 0x8007C598, course_coords = 0x8007C59C, course_lights = 0x8007C5A0;
constexpr u32 course_model_pos = 0x8007C780, course_model_rot = 0x8007C790;
constexpr u32 flash_saved = 0x8007C798, flash_work = 0x8007CB98;
constexpr u32 panel_frame = 0x80066E3C, panel_bar = 0x80066BC8, panel_box = 0x80067280;
constexpr u32 panel_tag = 0x800674A4, item_records = 0x80067678, record_pieces = 0x80067EC8;
constexpr u32 draw_item_model = 0x80069688, set_item_lights = 0x80069B4C, record_mark = 0x800694B4;
constexpr u32 kind_panel[6] = {0x80068234, 0x80068618, 0x80068954, 0x80068D8C, 0x800690C0, 0x800692E8};
// Ceiling of the counter behind the counting-up figures. Its largest multiple, 70 * 360000 =
// 25200000, still fits in 32 bits, so a finished count cannot wrap and start again.
constexpr u32 RECORDS_MAX = 360000;

constexpr s32 LIGHT_VY[3] = {1, 0, -1};
constexpr u8 LIGHT_GREY[3] = {96, 64, 32};

// Bit 16 of the R3000 status register isolates the cache; while it is set, stores do not reach
// main memory. The functions that test this skip the stores concerned.
static inline bool isolated(void) { return cop0_sr() & 0x10000; }
// In these modes the rider choice runs through the whole unlocked list; mode 7 does so too, but
// leaves out rider 6.
static inline bool full_mode(s32 m) { return m == 2 || m == 3 || m == 4 || m == 5 || m == 8; }

// Fifth to seventh arguments into the frame the caller has lowered.
static inline u32 call_stack(u32 fn, u32 a0, u32 a1, u32 a2, u32 a3, int count, u32 a4, u32 a5 = 0, u32 a6 = 0) {
  // The first four arguments travel in registers and the fifth starts at sp + 16. The caller must
  // have lowered its frame far enough, or these stores would land in data that belongs to its own
  // caller.
  const u32 sp = gr(SP);
  wr32(sp + 16, a4);
  if (count > 5) wr32(sp + 20, a5);
  if (count == 7) wr32(sp + 24, a6);
  return gcall(fn, a0, a1, a2, a3);
}
// Entry 8188 of the buffer's tag array.
static inline void ot_add(u32 ot, u32 buf, u32 p) { ot_link_header(ot, buf, 0x7FF0, p, true); }

// x goes in a register while y is the fifth argument, so the two stand on either side of the count
// 7. Returns the place for the next packet.
static inline u32 text_at(u32 ot, u32 p, u32 text, s32 x, s32 y) {
  return call_stack(draw_text, ot, p, text, (u32)x, 7, (u32)y, 1, 1);
}
static inline u32 umin(u32 a, u32 b) { return a < b ? a : b; }

// One quad of the course panel's pieces: 4-bit texture page (384, 0),
// texture and screen rectangles stored as given (no centring), grey 127.
static inline void piece_quad(u32 ot, u32 buf, u32 q, u32 clutx, u32 cluty, u32 u0, u32 v0, u32 u1, u32 v1, s32 x0,
                              s32 y0, s32 x1, s32 y1) {
  wr32(panel_prim, q);
  // The top byte of the tag counts the words after it. Nine words and the tag make the 40 bytes by
  // which callers move on to their next quad.
  wr8(q + 3, 9);
  wr8(q + Q_CODE, 0x2C);
  wr16(q + Q_TPAGE, (u16)tpage_id(0, 384, 0));
  wr16(q + Q_CLUT, (u16)clut_id(clutx, cluty));
  ft4_uv(q, u0, v0, u1, v1);
  ft4_xy(q, x0, y0, x1, y1);
  ft4_rgb(q, 127);
  ot_add(ot, buf, q);
}

// h serves as the height in the texture and on the screen, so a piece is never stretched
// vertically.
struct RecordPiece {
  u32 clutx, v;
  s32 h, py;
};
// Each piece starts where the one before ends, in the texture as on the screen: rows 0, 70 and
// 150, and offsets -112, -112 + 70 = -42 and -42 + 80 = 38. A changed height moves all the pieces
// below it.
constexpr RecordPiece RECORD_PIECES[3] = {{768, 0, 70, -112}, {800, 70, 80, -42}, {816, 150, 34, 38}};

// A palette colour faded k quarters of the way toward dark green; 0 stays 0.
static inline u32 faded(u32 c, s32 k) {
  // The console draws colour 0 of a palette as transparent. Moved toward green, it would turn into
  // a visible colour.
  if (c == 0) return 0;
  const s32 r = (s32)(c & 31), g = (s32)((c >> 5) & 31), b = (s32)((c >> 10) & 31);
  if (k <= 0) return c & 0x7FFF;
  // Red and blue go to 0 and green to 16, in quarters. With k = 3, red 20 gives (80 - 60) >> 2 = 5
  // and green 20 gives (80 - 12) >> 2 = 17; k = 4 ends at 0, 16, 0 for every colour but 0. Bit 15
  // is dropped on both paths.
  const u32 r2 = (u32)(subw(4 * r, mulw(k, r)) >> 2) & 31;
  const u32 g2 = (u32)(addw(4 * g, mulw(k, 16 - g)) >> 2) & 31;
  const u32 b2 = (u32)(subw(4 * b, mulw(k, b)) >> 2) & 31;
  return r2 | g2 << 5 | b2 << 10;
}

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
  // Packs the unlocked riders to the front and leaves 0xFFFF behind them: bits 0x2F give 0, 1, 2,
  // 3, 5, then two empty slots. Clearing in the same loop works because t never exceeds i, so a
  // rider already stored is not overwritten.
  for (u32 i = 0; i < 7; i++) {
    wr16(sp + 2 * i, 0xFFFF);
    if (bits & (1u << i)) wr16(sp + 2 * t++, (u16)i);
  }
  // Reads signed, so that an empty slot comes out as -1; the tests against 0 below depend on it.
  auto slot = [sp](s32 k) { return rds16(sp + 2 * (u32)k); };
  // A rider that is not listed (never passed by the menu) counts as the
  // first one rather than searching on through the stack.
  s32 n = 0;
  while (n < 7 && slot(n) != c) n++;
  if (n == 7) {
    n = 0;
    departs();
  }
  const s32 m = rds32(game_mode);
  if (next) {
    if (full_mode(m) || m == 7) {
      // Rider 6 has the highest bit and so stands last when listed. In mode 7 a step that would
      // reach it wraps to the first slot instead.
      const s32 f = m == 7 ? (slot(n + 1) == 6 ? 0 : n + 1) : (n >= 6 ? 0 : n + 1);
      // An empty slot means the list has ended. With riders 0 to 4 unlocked, the step from slot 4
      // finds -1 in slot 5 and returns to slot 0.
      n = slot(f) < 0 ? 0 : f;
    } else {
      // The remaining modes turn within slots 0 to 3 and do not look for empty ones, so they count
      // on four listed riders.
      n = n >= 3 ? 0 : n + 1;
    }
  } else if (n > 0) {
    // The list has no gaps, so the slot before a listed rider is filled too.
    n -= 1;
  } else if (!full_mode(m) && m != 7) {
    n = 3;
  } else {
    // The highest listed rider above 0; none: the first.
    s32 k = 6;
    while (k >= 0 && slot(k) <= 0) k--;
    // Mode 7 passes over rider 6 in this direction as well: with all seven unlocked, stepping back
    // from rider 0 finds slot 6 and settles on slot 5.
    n = k < 0 ? 0 : (m == 7 && slot(k) == 6 ? k - 1 : k);
  }
  gr(V0) = (u32)slot(n);
  frame_up(16);
}

// Loads two textures for s, then turns the order of three 32-line strips in video memory by the
// first of the two choices at q.
static void main_sel_rider_textures_(void) {
  const u32 q = gr(A0), s = (u32)s16v(gr(A1));
  frame_down(6192);
  const u32 sp = gr(SP), rect = sp + 6160;
  // Each table has three pointers for every s, hence the 12 bytes. The two halfwords at q pick one
  // texture from each table.
  gcall(load_tim, rd32(rider_tim_a + 12 * s + 4 * (u32)rds16(q)));
  gcall(load_tim, rd32(rider_tim_b + 12 * s + 4 * (u32)rds16(q + 2)));
  const u32 s16_ = gr(A1) & 0xFFFF;
  // With the flag set and a game mode other than 0, entries 2 and 3 keep their strips in the order
  // they were loaded.
  if (!(rds16(button_code_flag) != 0 && rds32(game_mode) != 0 && (s16_ == 2 || s16_ == 3))) {
    // Each s has its own column, 64 units apart, the width of a texture page: s = 3 gives x = 704.
    const u32 x = (64 * s + 512) & 0xFFFF;
    wr16(rect, (u16)x);
    wr16(rect + 4, 48);
    wr16(rect + 6, 32);
    // Every pass moves the strips at 160, 192 and 224 up one place and brings the top one round to
    // the bottom. Order A B C becomes B C A after one pass and C A B after two; choice 0 leaves it
    // alone.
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
    // A light record is 16 bytes: three direction words, then red, green and blue. The records
    // start at sp + 16 because the first 16 bytes of a frame belong to the called function's
    // register arguments.
    const u32 rec = sp + 16 + 16 * k;
    wr32(rec, 0);
    wr32(rec + 4, (u32)LIGHT_VY[k]);
    wr32(rec + 8, 1);
    for (u32 i = 0; i < 3; i++) wr8(rec + 12 + i, LIGHT_GREY[k]);
  }
  for (u32 k = 0; k < 3; k++) gcall(GsSetFlatLight, k, sp + 16 + 16 * k);
  // 4096 stands for full strength in libgs, so this is half.
  gcall(GsSetAmbient, 2048u, 2048u, 2048u);
  frame_up(80);
}

// The first group of the rider's first animation builds the model; its root
// part hangs under the model's root coordinate.
static void main_sel_model_init_(void) {
  const u32 r = (u32)s16v(gr(A0));
  frame_down(48);
  const u32 sp = gr(SP);
  // The fifth argument, the number of objects in the pool. It must match the loops over 30
  // entries.
  wr32(sp + 16, 30);
  gcall(obj_pool_init, rider_pool, pool_entries, pool_coords, pool_params);
  gcall_here(anim_group, 0u, rd32(rider_anims + 8 * r) + 8, rider_pool, rider_slot_keys, rd32(rider_tmd + 4 * r) + 4,
             0u);
  u32 root = pool_entries;
  for (u32 i = 0; i < 30; i++) {
    const u32 e = pool_entries + 16 * i;
    // Word 12 of an entry is 0xFFFFFFFF while it is free, and word 72 of a coordinate points to
    // its parent. The first used entry without a parent is the root; if there is none, the first
    // entry stands in.
    if (rd32(e + 12) != 0xFFFFFFFFu && rd32(rd32(e + 4) + 72) == 0) {
      root = e;
      break;
    }
  }
  // From here on, moving or turning rider_root_coord carries the whole model along, as the other
  // parts hang under this one.
  wr32(rd32(root + 4) + 72, rider_root_coord);
  // Building the model left the play position unset, so the first animation is started explicitly.
  gcall(anim_start, r, 0u);
  frame_up(48);
}

static void main_sel_anim_start_(void) {
  const u32 r = (u32)s16v(gr(A0)), a = (u32)s16v(gr(A1));
  if (isolated()) return;
  // Every rider has two animations, so a is 0 or 1. The 8 bytes skipped are the same as in
  // main_sel_model_init, and the position then points at the first group.
  wr32(rider_anim_pos, rd32(rider_anims + 8 * r + 4 * a) + 8);
  wr16(rider_anim_frame, rd16(rider_anim_first + 4 * r + 2 * a));
}

// Steps the animation (unless held), places the root and sorts every part.
static void main_sel_draw_rider_model_(void) {
  const u32 ot = gr(A0), r = (u32)s16v(gr(A1)), a = (u32)s16v(gr(A2));
  const bool hold = (gr(A3) & 0xFFFF) != 0;
  // Taken before the frame is lowered, as these arguments lie relative to the caller's stack
  // pointer.
  const u32 pos = stack_arg(4), rot = stack_arg(5);
  frame_down(96);
  const u32 sp = gr(SP);
  const u32 m = active_buffer();
  // anim_group returns the position to go on from in the next call. While held, neither position
  // nor frame number moves and the last pose is drawn again.
  if (!hold)
    wr32(rider_anim_pos, gcall_here(anim_group, (u32)rds16(rider_anim_frame), rd32(rider_anim_pos), rider_pool,
                                    rider_slot_keys, rd32(rider_tmd + 4 * r) + 4, 2u));
  // RotMatrix fills in only the rotation, so the rest of the matrix has to come from the identity.
  for (u32 i = 0; i < 8; i++) wr32(sp + 24 + 4 * i, rd32(identity_matrix + 4 * i));
  gcall(RotMatrix, rot, sp + 24);
  for (u32 i = 0; i < 8; i++) wr32(rider_root_coord + 4 + 4 * i, rd32(sp + 24 + 4 * i));
  // The translation words sit 20 bytes into the matrix, which itself starts at 4. They must be
  // written after the copy above, which would otherwise overwrite them.
  for (u32 i = 0; i < 3; i++) wr32(rider_root_coord + 24 + 4 * i, rd32(pos + 4 * i));
  // A zero flag makes GsGetLs work the matrix out again instead of using its cached result.
  if (!isolated()) wr32(rider_root_coord, 0);
  for (u32 i = 0; i < 30; i++) {
    const u32 e = pool_entries + 16 * i, c = rd32(e + 4);
    // Cleared before the skip test, since an entry that draws nothing may still be the parent of
    // one that does.
    wr32(c, 0);
    if (rd32(e + 12) == 0xFFFFFFFFu || rd32(e + 8) == 0) continue;
    gcall(GsGetLs, c, sp + 24);
    gcall(GsSetLsMatrix, sp + 24);
    gcall(GsSetLightMatrix, sp + 24);
    // Each of the two buffers has its own 20-byte ordering table header. 0x1F800000 is the
    // scratchpad, used as work space.
    gcall(GsSortObject4J, e, ot + 20 * m, 1u, 0x1F800000u);
  }
  u32 v0 = 0;
  if (!hold) {
    const s16 old = (s16)rd16(rider_anim_frame);
    const s16 n = (s16)(old + 1);
    wr16(rider_anim_frame, (u16)n);
    // The frame number stops at the last frame, and the result 0 reports the end. With first 10
    // and length 5, frame 14 would become 15 = 10 + 5, so it stays 14. Holding also returns 0.
    if (rds16(rider_anim_first + 4 * r + 2 * a) + rds16(rider_anim_len + 4 * r + 2 * a) == n) {
      wr16(rider_anim_frame, (u16)old);
    } else {
      v0 = 1;
    }
  }
  frame_up(96);
  gr(V0) = v0;
}

// ---- Course panel and course model ----

static void main_sel_item_panel_(void) {
  const u32 ot = gr(A0);
  u32 p = gr(A1);
  const s32 y = s16v(gr(A2)), kind = s16v(gr(A3));
  const bool framed = (stack_arg(4) & 0xFFFF) != 0;
  frame_down(56);
  auto yy = [y](s32 d) { return (u32)(s32)(s16)(y + d); };
  // Each call returns the next free packet address, so p must be passed on from one to the next.
  if (framed) p = call_stack(panel_frame, ot, p, 8u, yy(16), 5, 10u);
  p = call_stack(panel_bar, ot, p, 3u, yy(15), 5, 10u);
  p = call_stack(panel_box, ot, p, 83u, yy(23), 5, 10u);
  // Another kind still gets the bar, the box and the model. Kinds 1 and 6 add neither a name nor
  // pieces.
  if (kind >= 0 && kind <= 8) {
    const s32 c = rds16(panel_course), first = rds16(course_first);
    if (kind != 1 && kind != 6) {
      // In kind 0, any course but the first of the group shows a name looked up through the
      // group's first course.
      const s32 name = kind == 0 && c != first ? rds16(course_name_index + 2 * (u32)first) : c;
      p = text_at(ot, p, rd32(course_names + 4 * (u32)name), 16, y + 80);
    }
    auto part = [&](u32 fn) { p = gcall(fn, ot, p, (u32)y, 0u); };
    switch (kind) {
      case 0:
        if (c == first) {
          part(item_records);
          part(record_pieces);
        } else {
          part(kind_panel[0]);
          part(kind_panel[1]);
        }
        break;
      case 2:
      case 3:
      case 4:
        part(item_records);
        part(record_pieces);
        if (rds16(bonus_b_on) == 0) part(panel_tag);
        break;
      case 5:
        part(kind_panel[0]);
        part(kind_panel[1]);
        part(panel_tag);
        break;
      case 7:
        part(kind_panel[2]);
        part(kind_panel[3]);
        part(panel_tag);
        break;
      case 8:
        part(kind_panel[4]);
        part(kind_panel[5]);
        break;
      default: break;
    }
  }
  // draw_item_model is given no packet address, so the cursor goes through memory: stored here
  // before the call and read back afterwards, to include what the model used.
  wr32(prim_cursor, p);
  gcall(draw_item_model, ot, course_model_pos, course_model_rot);
  frame_up(56);
  gr(V0) = rd32(prim_cursor);
}

static void main_sel_panel_tag_(void) {
  const u32 ot = gr(A0), p = gr(A1);
  const s32 y = s16v(gr(A2));
  const u32 buf = active_buffer();
  piece_quad(ot, buf, p, 864, 466, 208, 100, 248, 116, 90, y + 80, 130, y + 96);
  gr(V0) = p + 40;
}

// Three pieces stacked from y - 112 to y + 72.
static void main_sel_record_pieces_(void) {
  const u32 ot = gr(A0), p = gr(A1);
  const s32 y = s16v(gr(A2));
  const u32 buf = active_buffer();
  for (u32 n = 0; n < 3; n++) {
    const RecordPiece &r = RECORD_PIECES[n];
    piece_quad(ot, buf, p + 40 * n, r.clutx, 468, 0, r.v, 104, r.v + (u32)r.h, 48, y + r.py, 152, y + r.py + r.h);
  }
  gr(V0) = p + 120;
}

// The course's figures, best records and reference time, each counting up
// from 0 while the same course stays shown.
static void main_sel_item_records_(void) {
  const u32 ot = gr(A0);
  u32 p = gr(A1);
  const s32 y = s16v(gr(A2));
  frame_down(232);
  // The text starts above sp + 16 to sp + 27, where the calls below put their stack arguments.
  const u32 sp = gr(SP), buf = sp + 32;
  const s32 c = rds16(panel_course);
  // A different course starts the count from 0 again.
  if (rd16(records_course) != (u16)c) {
    wr32(records_count, 0);
    wr16(records_course, (u16)c);
  }
  const u32 n = rd32(records_count);
  const u32 rec = course_records + 192 * (u32)c;
  // Compared as unsigned, so a negative value counts as huge and the limit is shown.
  auto capped = [](s32 value, u32 limit) { return umin((u32)value, limit); };
  auto tenths = [&](u32 figure, u32 limit, s32 x, s32 dy) {
    // The value is in tenths: 87 is passed to the format as 8 and 7.
    const s32 v = (s16)capped(rds16(figure + 2 * (u32)c), limit);
    gcall(sprintf_, buf, tenths_format, (u32)(v / 10), (u32)(v - 10 * (v / 10)));
    p = text_at(ot, p, buf, x, y + dy);
  };
  auto time = [&](u32 t, s32 x, s32 dy) {
    // Times are in milliseconds. 83456 splits into 1 minute, 83 - 60 = 23 seconds and 456, the
    // last going on the stack as the fifth argument.
    wr32(sp + 16, (u32)(s32)(s16)(t % 1000));
    gcall(sprintf_, buf, time_format, t / 60000, (u32)(s32)(s16)(t / 1000 - 60 * (t / 60000)));
    p = text_at(ot, p, buf, x, y + dy);
  };
  auto mark = [&](u32 which, s32 dy) {
    // One bit per course. The halfword has 16 of them, so only courses 0 to 15 can carry a mark.
    if (rd16(record_marks + 2 * which) & (1u << (c & 31))) p = gcall(record_mark, ot, p, (u32)(y + dy), 0u);
  };
  auto figure = [&](s32 value, u32 limit, s32 x, s32 dy) {
    gcall(sprintf_, buf, figure_format, (u32)(s32)(s16)capped(value, limit));
    p = text_at(ot, p, buf, x, y + dy);
  };
  figure(rds16(course_figure_a + 2 * (u32)c), 3 * n, 256, 23);
  tenths(course_figure_b, n / 8, 264, 43);
  tenths(course_figure_c, n / 9, 264, 63);
  time(capped(rds32(rec + 12), 70 * n), 245, 111);
  mark(0, 111);
  figure(rds16(rec + 48), 2 * n, 251, 128);
  mark(1, 128);
  figure(rds16(rec + 84), 2 * n, 251, 146);
  mark(2, 146);
  const u32 tt = course_target_times + 6 * (u32)c;
  // Minutes, seconds and milliseconds as three halfwords: 1, 30, 500 make 90500.
  const u32 r = (u32)addw(addw(mulw(60000, rds16(tt)), mulw(1000, rds16(tt + 2))), rds16(tt + 4));
  const u32 t = r < 70 * n ? r : 70 * n;
  wr32(sp + 16, t % 1000);
  gcall(sprintf_, buf, time_format, t / 60000, (t / 1000) % 60);
  p = text_at(ot, p, buf, 227, y + 184);
  // With 256 added per call, a time of 90500 shows 0, then 17920, and is complete on the seventh
  // call, when n is 1536.
  const u32 next = n + 256;
  wr32(records_count, next > RECORDS_MAX ? RECORDS_MAX : next);
  frame_up(232);
  gr(V0) = p;
}

static void main_sel_draw_item_model_(void) {
  const u32 ot = gr(A0), pos = gr(A1), rot = gr(A2);
  frame_down(104);
  const u32 sp = gr(SP), work = sp + 16, ls = sp + 48;
  const u32 m = active_buffer();
  // The model arrays are indexed from the first course of the group, not by course number.
  const u32 i = (u32)(rds16(panel_course) - rds16(course_first));
  gcall(set_item_lights, course_lights + 48 * i, 4u);
  for (u32 w = 0; w < 8; w++) wr32(work + 4 * w, rd32(identity_matrix + 4 * w));
  gcall(RotMatrix, rot, work);
  gcall(TransMatrix, work, pos);
  const u32 coord = rd32(course_coords) + 80 * i;
  for (u32 w = 0; w < 8; w++) wr32(coord + 4 + 4 * w, rd32(work + 4 * w));
  // Makes GsGetLs use the matrix just copied in rather than its cached one.
  wr32(coord, 0);
  gcall(GsGetLs, coord, ls);
  gcall(GsSetLsMatrix, ls);
  gcall(GsSetLightMatrix, ls);
  gcall(GsSortObject4J, rd32(course_objects) + 16 * i, ot + 20 * m, 1u, 0x1F800000u);
  frame_up(104);
}

// Five calls make a flash: the first saves the palette row, the last puts it
// back.
static void main_sel_fade_palette_(void) {
  const u32 a = gr(A0) & 0xFFFF;
  frame_down(40);
  const u32 rect = gr(SP) + 16;
  wr16(rect, 768);
  wr16(rect + 2, 454);
  wr16(rect + 4, 256);
  wr16(rect + 6, 1);
  // Step 5 is the resting state. DrawSync waits until the row has really arrived in memory, as the
  // loop below reads it at once.
  if (rds16(flash_step) == 5) {
    gcall(StoreImage, rect, flash_saved);
    gcall(DrawSync, 0u);
    wr16(flash_step, 0);
  }
  const s32 step = rds16(flash_step);
  // Mode 1 starts green and returns, with k = 4, 3, 2, 1; the others go toward green with k = 0,
  // 1, 2, 3. The fifth call of either loads the saved row.
  const s32 k = (s16)(a == 1 ? 4 - step : step);
  for (u32 w = 0; w < 256; w++) {
    // Each word holds two 16-bit colours, faded separately so that no bits cross between them.
    const u32 c = rd32(flash_saved + 4 * w);
    wr32(flash_work + 4 * w, faded(c >> 16, k) << 16 | faded(c & 0xFFFF, k));
  }
  const s32 next = (s16)(rds16(flash_step) + 1);
  wr16(flash_step, (u16)next);
  // Step stays at 5 here, so the next call saves the row afresh. The result is 0 at the end and a
  // until then.
  if (next > 4) {
    gcall(LoadImage, rect, flash_saved);
    gr(V0) = 0;
  } else {
    gcall(LoadImage, rect, flash_work);
    gr(V0) = (u32)(s32)(s16)a;
  }
  frame_up(40);
}

static void main_sel_set_item_lights_(void) {
  const u32 l = gr(A0);
  const s32 d = s16v(gr(A1));
  // Ambient strength as a fraction of 4096: the 4 from main_sel_draw_item_model gives 1024, a
  // quarter.
  const u32 q = (u32)(s32)(s16)gdiv(4096, d);
  frame_down(32);
  for (u32 j = 0; j < 3; j++) gcall(GsSetFlatLight, j, l + 16 * j);
  gcall(GsSetAmbient, q, q, q);
  frame_up(32);
}

const GameEntry game_main_sel_d[] = {
    GAME_ENTRY(main_sel_next_rider),
    GAME_ENTRY(main_sel_rider_textures),
    GAME_ENTRY(main_sel_set_lights),
    GAME_ENTRY(main_sel_model_init),
    GAME_ENTRY(main_sel_anim_start),
    GAME_ENTRY(main_sel_draw_rider_model),
    GAME_ENTRY(main_sel_item_panel),
    GAME_ENTRY(main_sel_panel_tag),
    GAME_ENTRY(main_sel_item_records),
    GAME_ENTRY(main_sel_record_pieces),
    GAME_ENTRY(main_sel_draw_item_model),
    GAME_ENTRY(main_sel_fade_palette),
    GAME_ENTRY(main_sel_set_item_lights),
    GAME_TABLE_END,
};
