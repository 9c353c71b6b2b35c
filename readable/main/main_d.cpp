// Geometry registers, bit counts, the graphics system's buffers and ordering
// -table headers, coordinate systems, cameras and lights, object linking, PMD
// objects and the polygon division handlers.
#define GAME_FILE main_d
#include "readable/kit.h"
#include "readable/rows/main_d.h"
#include "readable/main/div.h"

namespace {

// GS_ values are guest addresses of data, read and written through rd and wr. G_ values are guest
// routine addresses handed to gcall. Several of them are handlers defined below (0x8002EF30 is
// SetGeomScreen_), so handlers reach one another by address and not by a C++ call.
enum : u32 {
  // Graphics system globals.
  GS_BUF_X = 0x80058370,
  GS_BUF_Y = 0x80058374,
  // Four halfwords: x of buffer 0, x of buffer 1, then the two y values in the same order.
  GS_BUF_OFFSET = 0x8005839C,
  GS_CENTRE = 0x80058E08,
  GS_PACKET_PTR = 0x80058E0C,
  GS_WS_MATRIX_SAVED = 0x80058E20,
  GS_LIGHT_MATRIX = 0x80058E70,
  GS_GTE_OFFSET = 0x80058F58,
  GS_COLOR_MATRIX = 0x80058F60,
  GS_SCREEN_W = 0x80059150,
  GS_SCREEN_H = 0x80059158,
  GS_IDENTITY = 0x80059160,
  GS_WS_MATRIX = 0x80059220,
  GS_SCREEN_INIT_A = 0x80059284,
  GS_SCREEN_MATRIX = 0x80059288,
  // Room for 32 words: 0x8005ADD8 + 128 is 0x8005AE58, which is GS_LIGHT_MODE, so a 33rd level
  // would overwrite the light mode.
  GS_COORD_CHAIN = 0x8005ADD8,
  GS_LIGHT_MODE = 0x8005AE58,
  GS_SCREEN_INIT_B = 0x8005AE64,
  GS_SWAP_COUNT = 0x8005AE78,
  GS_ACTIVE_BUFF = 0x8005AE7C,
  GS_OFFSET_MODE = 0x8005AE84,
  GS_OBJ_SEMITRANS = 0x8005AAE8,
  // Guest routines.
  G_INIT_GEOM = 0x8001F8F4,
  G_RSIN = 0x8001F6AC,
  G_RCOS = 0x8001F778,
  G_SQUARE_ROOT0 = 0x8001F97C,
  G_APPLY_MATRIX_LV = 0x8001FD4C,
  G_SCALE_MATRIX = 0x8002007C,
  G_READ_SZ_FIFO3 = 0x800249C8,
  G_READ_SZ_FIFO4 = 0x80035654,
  G_AVG_Z3 = 0x800249E8,
  G_ROT_AVG_NCLIP3 = 0x8002063C,
  G_ROT_AVG_NCLIP4 = 0x800206CC,
  G_ROT_AVG_NCLIP_CC3 = 0x80024A48,
  G_NORMAL_COLOR_COL = 0x80020330,
  G_NORMAL_COLOR_COL3 = 0x80020350,
  G_SUBDIV_FT3 = 0x80024D98,
  G_DRAW_OTAG = 0x80029EB8,
  G_CLEAR_OTAG_R = 0x80029DC0,
  G_GS_SET_DRAW_BUFF_OFFSET = 0x8002E238,
  G_GS_SET_DRAW_BUFF_CLIP = 0x8002E36C,
  G_SET_GEOM_OFFSET = 0x8002E34C,
  G_GS_MUL_COORD2 = 0x8002E864,
  G_GS_MUL_COORD3 = 0x8002E8E8,
  G_MUL_MATRIX = 0x8002EB20,
  G_SET_GEOM_SCREEN = 0x8002EF30,
  G_GS_GET_COLOR_MATRIX = 0x8002F484,
  G_GS_SET_COLOR_MATRIX = 0x8002F41C,
  G_SET_COLOR_MATRIX = 0x8002F4D4,
  G_SET_BACK_COLOR = 0x8002F738,
  G_GS_VIEW_FIT = 0x8002FC04,
  G_GS_MAX_ABS6 = 0x8002FCF4,
  G_BIT_LENGTH = 0x8002FDBC,
  G_TRANSPOSE_MATRIX = 0x8002FDD8,
  G_GS_ROT_Z = 0x8002FE28,
  G_ROT_MATRIX_AXIS = 0x8002FEE0,
  G_GS_GET_LW = 0x8002FFA4,
  G_SQRT12_ROUTINE = 0x800310E4,
  G_LZC = 0x80031374,
  G_DIV_EMIT_F3 = 0x80037CD0,
  G_DIV_EMIT_G3 = 0x80038040,
  G_POLY_G3_SET = 0x800383E4,
  G_DIV_EMIT_FT4 = 0x800388D0,
  G_POLY_FT4_SET = 0x80038D58,
  G_DIV_EMIT_G4 = 0x80038DF0,
  G_DIV_EMIT_GT4 = 0x80039340,
  G_PRINTF = 0x80044D50,
};

enum : u32 { RTPT = 0x4A280030 };

// Copies upwards a word at a time, so a byte count that is not a multiple of 4 is rounded up. The
// usual 32 bytes are a whole matrix record: nine halfwords, a halfword of padding, and three
// translation words from byte 20.
void copy_words(u32 dst, u32 src, u32 bytes) {
  for (u32 i = 0; i < bytes; i += 4) wr32(dst + i, rd32(src + i));
}

// Five words of a Matrix into five consecutive GTE control registers.
void load_ctrl5(int first, u32 m) {
  // Nine halfword elements packed two to a register fill four and a half words, so the fifth
  // register also takes the padding halfword that follows the last element.
  for (int i = 0; i < 5; i++) gte_write_ctrl(first + i, rd32(m + 4 * (u32)i));
}

}  // namespace

// ---- Geometry registers ----

// 0x8002ED40 SetLightMatrix
static void SetLightMatrix_(void) { load_ctrl5(8, gr(A0)); }
// 0x8002EF30 SetGeomScreen
static void SetGeomScreen_(void) { gte_write_ctrl(26, gr(A0)); }
// 0x8002F4D4 SetColorMatrix
static void SetColorMatrix_(void) { load_ctrl5(16, gr(A0)); }

// 0x8002F738 SetBackColor
static void SetBackColor_(void) {
  // The GTE background colour has four fraction bits, so 128 is stored as 2048.
  gte_write_ctrl(13, gr(A0) << 4);
  gte_write_ctrl(14, gr(A1) << 4);
  gte_write_ctrl(15, gr(A2) << 4);
}

// Each element read and at once stored: the same record on both sides gives
// what that order gives, not a transpose.
// 0x8002FDD8 TransposeMatrix
static void TransposeMatrix_(void) {
  // Only the nine elements are written, so the translation of the target stays as it was. With the
  // same record on both sides, element 1 takes element 3, and element 3 then reads that new value
  // back, so the lower triangle ends up mirrored over the upper one.
  u32 m0 = gr(A0), m1 = gr(A1);
  for (u32 r = 0; r < 3; r++)
    for (u32 k = 0; k < 3; k++) wr16(m1 + 2 * (3 * r + k), rd16(m0 + 2 * (3 * k + r)));
  gr(V0) = m1;
}

// 0x8002FDBC bit_length
static void bit_length_(void) {
  // Counts shifts until nothing is left: 5 goes 5, 2, 1, 0 and gives 3. The test is signed, so
  // zero and negative values give 0.
  s32 a = (s32)gr(A0);
  u32 n = 0;
  while (a > 0) {
    a >>= 1;
    n++;
  }
  gr(V0) = n;
}

// 0x80031374 Lzc
static void Lzc_(void) {
  // Writing data register 30 makes the GTE count the leading bits equal to the sign bit, and
  // register 31 holds the count. For a positive value these are leading zeros; zero gives 32.
  gte_write_data(30, gr(A0));
  gr(V0) = gte_read_data(31);
}

// 0x80035654 ReadSZfifo4
static void ReadSZfifo4_(void) {
  // Registers 16 to 19 are the GTE's screen depth queue, oldest first. They match the four corners
  // of a quadrilateral only until another vertex is projected.
  wr32(gr(A0), gte_read_data(16));
  wr32(gr(A1), gte_read_data(17));
  wr32(gr(A2), gte_read_data(18));
  wr32(gr(A3), gte_read_data(19));
}

// ---- Graphics system: buffers and ordering-table headers ----

// 0x8002ED80 GsDefDispBuff
static void GsDefDispBuff_(void) {
  u32 x0 = gr(A0), y0 = gr(A1), x1 = gr(A2), y1 = gr(A3);
  wr16(GS_BUF_X, (u16)x0);
  wr16(GS_BUF_X + 2, (u16)x1);
  wr16(GS_BUF_Y, (u16)y0);
  wr16(GS_BUF_Y + 2, (u16)y1);
  // With the mode set, both buffers get a zero drawing offset; otherwise each buffer's offset is
  // its own top-left corner.
  if (rd16(GS_OFFSET_MODE)) {
    wr32(GS_BUF_OFFSET, 0);
    wr32(GS_BUF_OFFSET + 4, 0);
  } else {
    wr16(GS_BUF_OFFSET + 0, (u16)x0);
    wr16(GS_BUF_OFFSET + 2, (u16)x1);
    wr16(GS_BUF_OFFSET + 4, (u16)y0);
    wr16(GS_BUF_OFFSET + 6, (u16)y1);
  }
  gcall(G_GS_SET_DRAW_BUFF_CLIP);
  gcall(G_GS_SET_DRAW_BUFF_OFFSET);
}

// 0x8002EE20 gs_init_screen
static void gs_init_screen_(void) {
  s32 w = (s32)rd32(GS_SCREEN_W), h = (s32)rd32(GS_SCREEN_H);
  // x goes in the low half and y in the high half. A 320 by 240 screen gives 160 and 120, stored
  // as 0x007800A0.
  wr32(GS_CENTRE, ((u32)(w / 2) & 0xFFFF) | ((u32)(h / 2) << 16));
  gcall(G_GS_SET_DRAW_BUFF_OFFSET);
  wr32(GS_SCREEN_INIT_B, 10);
  wr32(GS_LIGHT_MODE, 0);
  wr32(GS_SCREEN_INIT_A, 0x3FFF);
  gr(AT) = 0x80060000;
}

// 0x8002F758 GsDrawOt
static void GsDrawOt_(void) { gr(V0) = gcall(G_DRAW_OTAG, rd32(gr(A0) + 16)); }

// 0x8002F77C GsClearOt
static void GsClearOt_(void) {
  // The header holds the length exponent at 0, the table address at 4, the offset at 8, the point
  // at 12 and the drawing start at 16. The table is linked in reverse, so drawing starts at its
  // last entry: exponent 2 means four entries and a start of org + 12. GsDrawOt_ reads that start,
  // so the table must be cleared before it is first drawn.
  u32 offset = gr(A0), point = gr(A1), ot = gr(A2);
  wr32(ot + 8, offset & 0xFFFF);
  wr32(ot + 12, point & 0xFFFF);
  u32 len = rd32(ot) & 31, org = rd32(ot + 4);
  wr32(ot + 16, org + (4u << len) - 4);
  gr(V0) = gcall(G_CLEAR_OTAG_R, org, 1u << len);
}

// 0x8002F7D4 GsInit3D
static void GsInit3D_(void) {
  frame_down(24);
  // InitGeom_ records its return address: the guest's own, after the call.
  gcall_ra(0x8002F7E4, G_INIT_GEOM);
  // Control registers 21 to 23 are the GTE's far colour, cleared here along with the projection
  // offset and its saved copy.
  gte_write_ctrl(21, 0);
  gte_write_ctrl(22, 0);
  gte_write_ctrl(23, 0);
  gcall(G_SET_GEOM_OFFSET, 0, 0);
  wr32(GS_GTE_OFFSET, 0);
  gr(AT) = 0x80060000;
  frame_up(24);
}

// 0x8002F820 GsSetWorkBase
static void GsSetWorkBase_(void) { wr32(GS_PACKET_PTR, gr(A0)); }

// ---- Coordinate systems, views, projection and lights ----

// 0x8002EE98 GsMapModelingData
static void GsMapModelingData_(void) {
  // Turns the three offsets in each 28-byte object entry into addresses, counted from the first
  // entry and not from the header. With p at 0x80100000 the base is 0x80100008, so an offset of
  // 0x1C becomes 0x80100024.
  u32 p = gr(A0);
  u32 f = rd32(p);
  // Bit 0 marks data that is already relocated. Without this test a second call would add the base
  // twice.
  if (f & 1) return;
  wr32(p, f | 1);
  s32 n = (s32)rd32(p + 4);
  u32 base = p + 8;
  for (s32 i = 0; i < n; i++) {
    u32 o = base + 28 * (u32)i;
    wr32(o + 0, rd32(o + 0) + base);
    wr32(o + 16, rd32(o + 16) + base);
    wr32(o + 8, rd32(o + 8) + base);
  }
}

// 0x8002EF10 GsSetProjection
static void GsSetProjection_(void) { gcall(G_SET_GEOM_SCREEN, gr(A0)); }

// 0x8002EF40 GsSetFlatLight
static void GsSetFlatLight_(void) {
  // The record holds the direction in words 0 to 2 and the colour in bytes 12 to 14. Both matrices
  // are copied to the frame, changed for one light only and written back, which keeps the settings
  // of the other two lights.
  u32 id = gr(A0), lt = gr(A1);
  u32 r = rd8(lt + 12), g = rd8(lt + 13), b = rd8(lt + 14);
  u32 x = rd32(lt + 0), y = rd32(lt + 4), z = rd32(lt + 8);
  frame_down(176);
  u32 sp = gr(SP);
  copy_words(sp + 16, GS_LIGHT_MATRIX, 32);
  gcall(G_GS_GET_COLOR_MATRIX, sp + 48);
  // The sum of squares is a 32-bit value, so the direction vector should be shorter than 46341 for
  // it to stay positive as a signed number.
  s32 t = (s32)gcall(G_SQUARE_ROOT0, x * x + y * y + z * z);
  // A zero direction cannot be normalised. It returns -1 before either matrix has been written
  // back.
  if (t == 0) {
    gr(V0) = (u32)-1;
    frame_up(176);
    return;
  }
  // A light fills row id of the light matrix (6 bytes a row) and column id of the colour matrix (2
  // bytes a column). The direction is negated and scaled to length 4096: (0, 0, 100) gives (0, 0,
  // -4096). Colour 255 becomes 4096 and 128 becomes 2056. An id above 2 changes nothing but still
  // returns 0.
  if (id <= 2) {
    wr16(sp + 16 + 6 * id + 0, (u16)gdiv((s32)((0u - x) * 4096), t));
    wr16(sp + 16 + 6 * id + 2, (u16)gdiv((s32)((0u - y) * 4096), t));
    wr16(sp + 16 + 6 * id + 4, (u16)gdiv((s32)((0u - z) * 4096), t));
    wr16(sp + 48 + 2 * id + 0, (u16)(r * 4096 / 255));
    wr16(sp + 48 + 2 * id + 6, (u16)(g * 4096 / 255));
    wr16(sp + 48 + 2 * id + 12, (u16)(b * 4096 / 255));
  }
  copy_words(GS_LIGHT_MATRIX, sp + 16, 32);
  gcall(G_GS_SET_COLOR_MATRIX, sp + 48);
  gr(V0) = 0;
  frame_up(176);
}

// 0x8002F41C gs_set_color_matrix
static void gs_set_color_matrix_(void) {
  u32 m = gr(A0);
  // The saved copy is what gs_get_color_matrix_ returns, and GsSetFlatLight_ edits it one light at
  // a time. It must therefore be updated together with the GTE registers.
  copy_words(GS_COLOR_MATRIX, m, 32);
  gcall(G_SET_COLOR_MATRIX, m);
}

// 0x8002F484 gs_get_color_matrix
static void gs_get_color_matrix_(void) { copy_words(gr(A0), GS_COLOR_MATRIX, 32); }

// 0x8002F504 GsSetLightMode
static void GsSetLightMode_(void) {
  u32 mode = gr(A0);
  // The comparison is unsigned, so negative values are refused as well. A refused mode is printed
  // and the current one stays.
  if (mode > 3)
    gcall_frame(24, G_PRINTF, 0x80011778, mode);
  else
    wr32(GS_LIGHT_MODE, mode);
}

// 0x8002F710 GsSetAmbient
static void GsSetAmbient_(void) {
  // Takes components where 4096 is full strength. The shift right by 4 is undone by the shift left
  // in SetBackColor_, so 2048 passes as 128 and reaches the GTE as 2048; the low four bits are
  // lost on the way.
  gcall(G_SET_BACK_COLOR, (u32)((s32)gr(A0) >> 4), (u32)((s32)gr(A1) >> 4), (u32)((s32)gr(A2) >> 4));
}

// 0x8002FCF4 gs_max_abs6
static void gs_max_abs6_(void) {
  u32 p = gr(A0);
  s32 best = 0;
  for (u32 k = 0; k < 6; k++) {
    s32 w = (s32)rd32(p + 4 * k);
    s32 a = w < 0 ? (s32)(0u - (u32)w) : w;
    // The first word seeds the result. 0x80000000 negates to itself and so stays negative.
    if (k == 0 || a > best) best = a;
  }
  gr(V0) = (u32)best;
}

// 0x8002FC04 gs_view_fit
static void gs_view_fit_(void) {
  // Shifts the six view coordinates right by one common amount so that the largest fits in 15
  // bits. A largest value of 100000 has 17 bits, so all are shifted by 2 and it becomes 25000.
  // Sharing the shift keeps the viewing direction, apart from the dropped low bits, and V0 is left
  // holding the last word written.
  u32 p = gr(A0), q = gr(A1);
  s32 b = (s32)gcall(G_BIT_LENGTH, gcall(G_GS_MAX_ABS6, p));
  u32 s = b < 16 ? 0 : (u32)(b - 15) & 31;
  u32 v = 0;
  for (u32 k = 0; k < 6; k++) {
    v = (u32)((s32)rd32(p + 4 * k) >> s);
    wr32(q + 4 * k, v);
  }
  gr(V0) = v;
}

// 0x8002FEE0 rot_matrix_axis
static void rot_matrix_axis_(void) {
  u32 m = gr(A0), s = gr(A1), c = gr(A2), axis = gr(A3);
  // Starting from the identity leaves only the four elements of the turning plane to fill in, and
  // the translation comes from the identity record too.
  copy_words(m, GS_IDENTITY, 32);
  u16 cs = (u16)c, sn = (u16)s, ns = (u16)(0u - s);
  // Lower-case letters lie 32 above upper-case ones, so both select the same axis. With any other
  // character the matrix stays the identity.
  switch (axis - 'X') {
    case 0:
    case 32:
      wr16(m + 8, cs);
      wr16(m + 16, cs);
      wr16(m + 10, ns);
      wr16(m + 14, sn);
      break;
    case 1:
    case 33:
      wr16(m + 0, cs);
      wr16(m + 16, cs);
      wr16(m + 4, sn);
      wr16(m + 12, ns);
      break;
    case 2:
    case 34:
      wr16(m + 0, cs);
      wr16(m + 8, cs);
      wr16(m + 2, ns);
      wr16(m + 6, sn);
      break;
    default:
      break;
  }
}

// 0x8002FE28 gs_rot_z
static void gs_rot_z_(void) {
  u32 m = gr(A0);
  s32 a = (s32)gr(A1);
  // The angle has 4096 units to a degree, while the sine and cosine routines take 4096 units to a
  // turn. Ninety degrees is 368640, and 368640 / 360 = 1024, a quarter turn.
  u32 t = (u32)(a / 360);
  u32 c = gcall(G_RCOS, t);
  u32 s = gcall(G_RSIN, t);
  // The test stands after the two calls, so they run for a zero angle too; only the multiplication
  // is left out.
  if (a == 0) return;
  frame_down(64);
  u32 sp = gr(SP);
  // A rotation about z in row order with 4096 as one. The loop after it clears the three
  // translation words at byte 20 of the matrix.
  const u16 h[9] = {(u16)c, (u16)(0u - s), 0, (u16)s, (u16)c, 0, 0, 0, 4096};
  for (u32 i = 0; i < 9; i++) wr16(sp + 16 + 2 * i, h[i]);
  for (u32 o = 20; o < 32; o += 4) wr32(sp + 16 + o, 0);
  gcall(G_MUL_MATRIX, m, sp + 16);
  frame_up(64);
}

namespace {

// The walk keeps its levels in a 32-word array of the graphics system; a
// chain deeper than that (or a loop of super pointers) would write over the
// globals that follow and never end, so it stops there and answers the
// record's cached matrix, as for an unchanged chain.
const u32 MAX_COORD_LEVELS = 32;

// Local-world matrix of c into m, recomputing only the levels at or below
// the highest changed one since their last computation.
void gs_get_lw(u32 c, u32 m) {
  // A coordinate record has a stamp at 0, its own matrix at 4, a cached local-world matrix at 36
  // and its parent at 72. A stamp of 0 means changed; one equal to the swap count means the cache
  // was computed for the current count. The walk climbs from c to the root, noting each level. In
  // i it keeps the highest changed one, and 100 lies beyond every possible level and so means
  // none.
  u32 n = 0, i = 100, x = c;
  for (;;) {
    wr32(GS_COORD_CHAIN + 4 * n, x);
    u32 s = rd32(x + 72), f = rd32(x + 0), sc = rd32(GS_SWAP_COUNT);
    if (s != 0) {
      // This ancestor's cache is current, so the climb can stop. The matrix starts from it, and
      // the closing loop recomputes every level beneath it.
      if (f == sc) {
        copy_words(m, x + 36, 32);
        break;
      }
      // Overwritten on each find, so the last one noted is the changed level nearest the root.
      if (f == 0) i = n;
      x = s;
      if (++n == MAX_COORD_LEVELS) {
        copy_words(m, rd32(GS_COORD_CHAIN) + 36, 32);
        return;
      }
      continue;
    }
    // A root has no parent, so its own matrix is its local-world matrix. Here n is the root's
    // level and everything below it gets recomputed.
    if (f == sc || f == 0) {
      copy_words(x + 36, x + 4, 32);
      copy_words(m, x + 36, 32);
      wr32(x + 0, rd32(GS_SWAP_COUNT));
      break;
    }
    // The root is old but unchanged, and so is everything below it, so the cached matrix of c
    // still holds.
    if (i == 100) {
      copy_words(m, rd32(GS_COORD_CHAIN) + 36, 32);
      return;
    }
    // Restarts from the parent of the highest changed level, whose cache is still valid. With c at
    // level 0, its parent at 1 and the root at 2, a change at level 1 gives n = 2: the root's
    // cache is loaded, then levels 1 and 0 are recomputed. Only levels that have a parent set i,
    // so i + 1 exists.
    copy_words(m, rd32(GS_COORD_CHAIN + 4 * (i + 1)) + 36, 32);
    n = i + 1;
    break;
  }
  // Goes down from parent to child, since each product needs the parent's finished matrix in m.
  // Every level is cached and stamped, so other objects that share these ancestors can stop early.
  while (n-- > 0) {
    u32 y = rd32(GS_COORD_CHAIN + 4 * n);
    gcall(G_GS_MUL_COORD3, m, y + 4);
    copy_words(y + 36, m, 32);
    wr32(y + 0, rd32(GS_SWAP_COUNT));
  }
}

// Common end of the two camera builders, on the caller's frame: the camera
// translation, the parent's inverse and the saved copy.
void gs_view_finish(u32 rv, u32 sp) {
  // The rotation in GS_WS_MATRIX must be final before this point, because the negated eye position
  // is turned by it to give the translation. The frame must reach at least sp + 156.
  wr32(sp + 144, 0u - rd32(rv + 0));
  wr32(sp + 148, 0u - rd32(rv + 4));
  wr32(sp + 152, 0u - rd32(rv + 8));
  gcall(G_APPLY_MATRIX_LV, GS_WS_MATRIX, sp + 144, GS_WS_MATRIX + 20);
  u32 super = rd32(rv + 28);
  // A camera attached to a parent needs the parent's inverse. The rotation is transposed, which
  // equals the inverse only for a pure rotation without scale, and the translation becomes minus
  // the transposed rotation applied to the old one. The product lands in the second matrix, hence
  // the copy back.
  if (super) {
    gcall(G_GS_GET_LW, super, sp + 48);
    gcall(G_TRANSPOSE_MATRIX, sp + 48, sp + 80);
    gcall(G_APPLY_MATRIX_LV, sp + 80, sp + 68, sp + 144);
    wr32(sp + 100, 0u - rd32(sp + 144));
    wr32(sp + 104, 0u - rd32(sp + 148));
    wr32(sp + 108, 0u - rd32(sp + 152));
    gcall(G_GS_MUL_COORD2, GS_WS_MATRIX, sp + 80);
    copy_words(GS_WS_MATRIX, sp + 80, 32);
  }
  // GsScaleScreen_ starts from this copy, so it must be taken last, once the parent has been
  // applied.
  copy_words(GS_WS_MATRIX_SAVED, GS_WS_MATRIX, 32);
}

u32 s16arg(s32 v) { return (u32)(s32)(s16)v; }

// Root of q/t in 1/4096 with the sign of v, exact where the GTE's count of
// leading bits allows it.
s32 ratio_root(u32 q, u32 t, s32 v) {
  // Callers pass q = v * v and a nonzero t no smaller than q. For q of at least 2^19, shifting q
  // up by k and t down by 12 - k scales the quotient by 4096 in total. With q = 2^25 and t = 2^26,
  // k is 6 and the quotient is 2^31 / 2^20 = 2048, one half, whose root is about 2896.
  u32 k = gcall(G_LZC, q);
  if ((s32)k < 13) {
    s32 r = (s32)gcall(G_SQRT12_ROUTINE, gdivu(q << (k & 31), t >> ((12 - k) & 31)));
    return v >= 0 ? r : (s32)(0u - (u32)r);
  }
  // A smaller q would lose precision above, so v is divided by the root of t instead. As v is then
  // below 725, v * 4096 fits easily.
  return gdiv((s32)((u32)v * 4096), (s32)gcall(G_SQUARE_ROOT0, t));
}

}  // namespace

// 0x8002FFA4 GsGetLw
static void GsGetLw_(void) { gs_get_lw(gr(A0), gr(A1)); }

// 0x80030268 GsGetLs
static void GsGetLs_(void) {
  // The local-world matrix is built in m first, and the view is then multiplied in front of it
  // with the result in the same place. The view must already be set.
  u32 m = gr(A1);
  gs_get_lw(gr(A0), m);
  gcall(G_GS_MUL_COORD2, GS_WS_MATRIX, m);
}

// 0x8003053C GsGetLws
static void GsGetLws_(void) {
  u32 lw = gr(A1), ls = gr(A2);
  gs_get_lw(gr(A0), lw);
  // The product replaces its second operand, so a copy is multiplied and the caller keeps the
  // local-world matrix as well.
  copy_words(ls, lw, 32);
  gcall(G_GS_MUL_COORD2, GS_WS_MATRIX, ls);
}

// 0x8003085C GsScaleScreen
static void GsScaleScreen_(void) {
  u32 v = gr(A0);
  s32 sx = rds16(v), sy = rds16(v + 2), sz = rds16(v + 4);
  frame_down(40);
  u32 sp = gr(SP);
  wr32(sp + 16, (u32)sx);
  wr32(sp + 20, (u32)sy);
  wr32(sp + 24, (u32)sz);
  // Each call starts from the matrix saved by the view builders, so repeated scales do not build
  // up. A scale of 4096 is one.
  copy_words(GS_WS_MATRIX, GS_WS_MATRIX_SAVED, 32);
  gcall(G_SCALE_MATRIX, GS_WS_MATRIX, sp + 16);
  for (u32 k = 0; k < 3; k++) {
    u32 t = GS_WS_MATRIX + 20 + 4 * k;
    // The translation is scaled along with the rotation, each axis by its own factor: 300 at a
    // scale of 2048 becomes 150.
    wr32(t, (u32)((s32)(rd32(t) * (u32)(s32)rds16(v + 2 * k)) / 4096));
  }
  frame_up(40);
}

// 0x8002F830 GsSetRefView2
static void GsSetRefView2_(void) {
  // The record holds the eye at 0, the target at 12, the roll at 24 and the parent at 28. The
  // matrix is built as screen matrix, roll, pitch, yaw, and this order matters because the
  // rotations do not commute.
  u32 rv = gr(A0);
  frame_down(192);
  u32 sp = gr(SP);
  copy_words(GS_WS_MATRIX, GS_SCREEN_MATRIX, 32);
  gcall(G_GS_ROT_Z, GS_WS_MATRIX, 0u - rd32(rv + 24));
  // The reduced coordinates serve only for the direction. gs_view_finish takes the eye from the
  // record itself, at full precision.
  gcall(G_GS_VIEW_FIT, rv, sp + 16);
  u32 f[6];
  for (u32 k = 0; k < 6; k++) f[k] = rd32(sp + 16 + 4 * k);
  u32 dx = f[3] - f[0], dy = f[4] - f[1], dz = f[5] - f[2];
  s32 b = (s32)gcall(G_SQUARE_ROOT0, dx * dx + dy * dy + dz * dz);
  // The eye and target coincide, so there is no direction. 1 is returned with GS_WS_MATRIX already
  // holding the rolled screen matrix, while the saved copy still has the previous view.
  if (b == 0) {
    gr(V0) = 1;
    frame_up(192);
    return;
  }
  s32 c = gdiv((s32)((f[1] - f[4]) * 4096), b);
  s32 d = (s32)gcall(G_SQUARE_ROOT0, dx * dx + dz * dz);
  // Pitch: c is minus dy / b, so negating it gives a sine of dy / b, and the cosine is the
  // horizontal distance over the full one.
  gcall(G_ROT_MATRIX_AXIS, sp + 48, s16arg((s32)(0u - (u32)c)), s16arg(gdiv((s32)((u32)d * 4096), b)), 'x');
  gcall(G_MUL_MATRIX, GS_WS_MATRIX, sp + 48);
  // Looking straight up or down leaves no horizontal direction, and the yaw would divide by zero.
  // With dx = 300 and dz = 400, d is 500, so the yaw has a sine of about -2457 and a cosine of
  // about 3276.
  if (d != 0) {
    s32 sn = gdiv((s32)(dx * 4096), d);
    s32 cs = gdiv((s32)(dz * 4096), d);
    gcall(G_ROT_MATRIX_AXIS, sp + 48, s16arg((s32)(0u - (u32)sn)), s16arg(cs), 'y');
    gcall(G_MUL_MATRIX, GS_WS_MATRIX, sp + 48);
  }
  gs_view_finish(rv, sp);
  gr(V0) = 0;
  frame_up(192);
}

// 0x80030984 GsSetRefView2L
static void GsSetRefView2L_(void) {
  u32 rv = gr(A0);
  frame_down(184);
  u32 sp = gr(SP);
  copy_words(GS_WS_MATRIX, GS_SCREEN_MATRIX, 32);
  gcall(G_GS_ROT_Z, GS_WS_MATRIX, 0u - rd32(rv + 24));
  // Works on the full differences where GsSetRefView2_ shifts them down first. The squares are
  // 32-bit, so the distance between eye and target must be small enough for their sum to fit.
  u32 dx = rd32(rv + 12) - rd32(rv + 0);
  u32 dz = rd32(rv + 20) - rd32(rv + 8);
  u32 dy = rd32(rv + 16) - rd32(rv + 4);
  u32 a = dx * dx + dz * dz, b = a + dy * dy;
  if (b == 0) {
    gr(V0) = 1;
    frame_up(184);
    return;
  }
  s32 sine = ratio_root(dy * dy, b, (s32)dy);
  s32 cosine;
  // The same scaling as in ratio_root, written out because a is a sum of two squares and has no
  // single component to divide. The fallback therefore takes the roots of both a and b.
  u32 k = gcall(G_LZC, a);
  if ((s32)k < 13) {
    cosine = (s32)gcall(G_SQRT12_ROUTINE, gdivu(a << (k & 31), b >> ((12 - k) & 31)));
  } else {
    u32 ra = gcall(G_SQUARE_ROOT0, a);
    u32 rb = gcall(G_SQUARE_ROOT0, b);
    cosine = gdiv((s32)(ra * 4096), (s32)rb);
  }
  gcall(G_ROT_MATRIX_AXIS, sp + 48, s16arg(sine), s16arg(cosine), 'x');
  gcall(G_MUL_MATRIX, GS_WS_MATRIX, sp + 48);
  // As in the other builder, a vertical view has no yaw and skips this step. Otherwise a is
  // nonzero, as ratio_root needs.
  if (a != 0) {
    s32 sn = ratio_root(dx * dx, a, (s32)(0u - dx));
    s32 cs = ratio_root(dz * dz, a, (s32)dz);
    gcall(G_ROT_MATRIX_AXIS, sp + 48, s16arg(sn), s16arg(cs), 'y');
    gcall(G_MUL_MATRIX, GS_WS_MATRIX, sp + 48);
  }
  gs_view_finish(rv, sp);
  gr(V0) = 0;
  frame_up(184);
}

// ---- Object linking ----

namespace {

// Size of a TMD primitive of the given mode and flag bytes; 0 for a mode
// that is not one of the sixteen kinds.
u32 tmd_prim_size(u32 mode, u32 flag) {
  struct Kind {
    u8 code, size, grad;
  };
  static const Kind kinds[16] = {{0x20, 16, 24}, {0x24, 24, 24}, {0x30, 20, 28}, {0x34, 28, 28},
                                 {0x28, 20, 32}, {0x2C, 32, 32}, {0x38, 24, 36}, {0x3C, 36, 36},
                                 {0x21, 16, 16}, {0x25, 28, 28}, {0x31, 24, 24}, {0x35, 36, 36},
                                 {0x29, 16, 16}, {0x2D, 32, 32}, {0x39, 28, 28}, {0x3D, 44, 44}};
  // Bit 1 of the mode, semi-transparency, does not affect the size. Mode 0x22 is looked up as 0x20
  // and gives 16 bytes, or 24 when flag bit 2 asks for a colour per vertex. Sizes include the
  // 4-byte header.
  u32 kind = mode & ~2u;
  for (const Kind &k : kinds)
    if (k.code == kind) return (flag & 4) ? k.grad : k.size;
  return 0;
}

}  // namespace

// 0x8003285C GsLinkObject4
static void GsLinkObject4_(void) {
  // Splits the primitive list into runs of equal mode and flag, and stores each run's length in
  // the low halfword of its first header. Three of one kind followed by two of another leave 3 in
  // the first header and 2 in the fourth. The entry must hold addresses already, as
  // GsMapModelingData_ leaves them.
  u32 tab = gr(A0), obj = gr(A1), idx = gr(A2);
  u32 e = tab + 28 * idx;
  wr32(obj + 8, e);
  u32 q = rd32(e + 16), n = rd32(e + 20);
  u32 start = q, count = 0, prev_mode = 0, prev_flag = 0;
  for (u32 i = 0; i < n; i++) {
    u32 h = rd32(q);
    u32 mode = h >> 24, flag = (h >> 16) & 0xFF;
    if (prev_mode != 0 && (mode != prev_mode || flag != prev_flag)) {
      wr16(start, (u16)count);
      count = 0;
      start = q;
    }
    // The size comes from mode and flag, which lie in the upper half of the header and survive the
    // count written into the lower half.
    u32 size = tmd_prim_size(mode, flag);
    if (size == 0)
      gcall(G_PRINTF, 0x80011864, mode);
    else
      q += size;
    count++;
    prev_mode = mode;
    prev_flag = flag;
  }
  // The loop stores a run only when the next one begins, so the last run is closed here.
  wr16(start, (u16)count);
}

// ---- PMD objects ----

// 0x80031390 GsLinkObject3
static void GsLinkObject3_(void) {
  u32 model = gr(A0), d = gr(A1);
  u32 v = rd32(model + 8);
  s32 k = (s32)rd32(model + 12);
  if (k > 0) {
    // Fills one 24-byte object record per model entry: the model at 8, the entry at 12 and the
    // shared vertices at 16. An entry is a count followed by that many offset words, so a count of
    // 3 moves on 16 bytes and a negative count is treated as none.
    u32 a = model + (v & ~3u), e = model + 16;
    for (s32 i = 0; i < k; i++, d += 24) {
      wr32(d + 8, model);
      wr32(d + 16, a);
      wr32(d + 12, e);
      s32 m = (s32)rd32(e);
      e += 4 + 4 * (u32)(m > 0 ? m : 0);
    }
  }
  gr(V0) = (u32)k;
}

// 0x80031414 GsSortObject3
static void GsSortObject3_(void) {
  static const u32 pmd_sort_fn[16] = {0x8003192C, 0x80031D14, 0x80031A34, 0x80031E18, 0x8003174C, 0x80031B3C,
                                      0x8003183C, 0x80031C28, 0x80032134, 0x800325D4, 0x80032258, 0x80032718,
                                      0x80031F1C, 0x8003237C, 0x80032028, 0x800324A8};
  u32 obj = gr(A0), ot = gr(A1), shift = gr(A2);
  // Bit 31 of the attribute word hides the object.
  if (rd32(obj) & 0x80000000u) return;
  u32 ent = rd32(obj + 12);
  u32 m = rd32(ent);
  if (m == 0) return;
  frame_down(64);
  // The sorters compute 14 minus this argument, which restores the original shift: 2 is passed as
  // 12 and becomes 2 again.
  u32 s = 14 - shift;
  for (u32 j = 0; j < m; j++) {
    u32 block = rd32(obj + 8) + (rd32(ent + 4 + 4 * j) & ~3u);
    u32 t = rd16(block + 2);
    // Back faces are kept if either the block (bit 5 of its type) or the object (bit 8 of its
    // attribute) asks for it.
    u32 f = (t & 0x20) ? 1 : (rd32(obj) >> 8) & 1;
    u32 ab = (u32)(s32)rds16(GS_ACTIVE_BUFF);
    u32 fn = pmd_sort_fn[t & 15];
    // Types 0 to 7 carry their vertices in the block. Types 8 to 15 index the shared vertices,
    // which go in as an extra second argument and push the others along by one.
    if ((t & 15) <= 7)
      gcall_here(fn, block, rd32(ot + 4), s, ab, f);
    else
      gcall_here(fn, block, rd32(obj + 16), rd32(ot + 4), s, ab, f);
  }
  frame_up(64);
}

namespace {

// The PMD sorters' link: the index is OTZ shifted by the object's depth
// shift, with no offset and no bound; the length is ORed into the entry
// word, whose top byte is cleared.
void pmd_link(u32 o, u32 s, u32 k, u32 len) {
  // The old link has to be read before the entry is replaced. The packet goes in front of those
  // already at this depth, so of equal depths the last one linked is drawn first.
  u32 e = o + 4 * (gte_read_data(7) >> (s & 31));
  wr32(k, rd32(e) | (len << 24));
  wr32(e, k & 0xFFFFFF);
}

// Bits 17 and 18 of the GTE flag register report a divide overflow and a saturated depth. Each GTE
// command rewrites the register, so this must be asked after the projection and before the clip
// command.
bool pmd_flag_bad(void) { return (gte_read_ctrl(31) & 0x60000u) != 0; }

// Normal clip of a PMD primitive: with back faces kept only a degenerate
// face is dropped.
bool pmd_nclip_drop(u32 keep) {
  // The clip command works on the last three projected points and leaves twice the signed area in
  // data register 24.
  gte_command(0x4B400006);
  s32 mac0 = (s32)gte_read_data(24);
  return keep ? mac0 == 0 : mac0 <= 0;
}

void load3(u32 v) {
  gte_load_vertex(0, v);
  gte_load_vertex(1, v + 8);
  gte_load_vertex(2, v + 16);
}

}  // namespace

// 0x80031A34 pmd_sort_gt3
static void pmd_sort_gt3_(void) {
  // A record is two 40-byte packets, one for each display buffer, and three 8-byte vertices at 80,
  // 104 bytes in all. A count of 0 is treated as 1.
  u32 block = gr(A0), o = gr(A1), s = 14 - gr(A2), keep = stack_arg(4);
  u32 off = gr(A3) ? 40 : 0;
  u32 n = rd16(block);
  if (n == 0) n = 1;
  u32 rec = block + 4;
  load3(rec + 80);
  for (u32 i = 0; i < n; i++, rec += 104) {
    gte_command(RTPT);
    // Loads the next record's vertices before the tests, because a skipped face must still leave
    // them ready for the next pass. The last pass therefore reads 24 bytes of vertices past the
    // final record.
    load3(rec + 104 + 80);
    if (pmd_flag_bad() || pmd_nclip_drop(keep)) continue;
    u32 k = rec + off;
    wr32(k + 8, gte_read_data(12));
    wr32(k + 20, gte_read_data(13));
    wr32(k + 32, gte_read_data(14));
    // Averages the three depths into data register 7, where pmd_link finds them. The length of 9
    // is the 40-byte packet in words without its tag.
    gte_command(0x4B58002D);
    pmd_link(o, s, k, 9);
  }
}

// 0x80031E18 pmd_sort_gt4
static void pmd_sort_gt4_(void) {
  // Here a record is two 52-byte packets and four vertices from 104, 136 bytes in all.
  u32 block = gr(A0), o = gr(A1), s = 14 - gr(A2), keep = stack_arg(4);
  u32 off = gr(A3) ? 52 : 0;
  u32 n = rd16(block);
  if (n == 0) n = 1;
  u32 rec = block + 4;
  for (u32 i = 0; i < n; i++, rec += 136) {
    load3(rec + 104);
    gte_command(RTPT);
    if (pmd_flag_bad() || pmd_nclip_drop(keep)) continue;
    u32 k = rec + off;
    wr32(k + 8, gte_read_data(12));
    wr32(k + 20, gte_read_data(13));
    wr32(k + 32, gte_read_data(14));
    // The fourth vertex is projected alone, after the clip test has passed the first three. It
    // pushes the screen point queue along, so the first three points must be stored before it, and
    // its own point then appears in register 14.
    gte_load_vertex(0, rec + 128);
    gte_command(0x4A180001);
    wr32(k + 44, gte_read_data(14));
    gte_command(0x4B68002E);
    pmd_link(o, s, k, 12);
  }
}

// ---- Polygon division ----

namespace {

void div_work_init(u32 w) {
  // Each corner is a 24-byte record from w + 24: position at 0, texture coordinates at 8, colour
  // at 12, screen point at 16 and depth at 20. These words hold pointers to the three corners.
  wr32(w + 168, w + 24);
  wr32(w + 172, w + 48);
  wr32(w + 176, w + 72);
}

void div_work_init4(u32 w) {
  wr32(w + 240, w + 24);
  wr32(w + 244, w + 48);
  wr32(w + 248, w + 72);
  wr32(w + 252, w + 96);
}

void copy_vertex(u32 dst, u32 vt, u32 idx) {
  for (u32 b = 0; b < 8; b++) wr8(dst + b, rd8(vt + 8 * idx + b));
}

// Ordering-table entry of a primitive from the depth the projection left.
u32 div_entry(u32 ot, u32 depth, u32 shift) { return rd32(ot + 4) + 4 * ((depth - rd32(ot + 8)) >> (shift & 31)); }

// Doubling turns a setting of 1 into bit 1 of the GPU command byte, which selects
// semi-transparency.
u32 semitrans2(void) { return rd32(GS_OBJ_SEMITRANS) * 2; }

const u32 div_emit_g3_back[4] = {0x8003836C, 0x8003838C, 0x800383AC, 0x800383CC};
const u32 div_emit_g3_bytes[3] = {12, 13, 14};  // r, g, b
const div::Tri div_emit_g3_kind = {div_emit_g3_bytes, 3, G_POLY_G3_SET, div_emit_g3_back};

}  // namespace

// 0x80038040 div_emit_g3
static void div_emit_g3_(void) { gr(V0) = gr(A0) = div::tri(div_emit_g3_kind, gr(A0), gr(A1), gr(A2), gr(A3), gr(RA)); }

// 0x80033994 gs_div_nf3
static void gs_div_nf3_(void) {
  // The stack arguments are taken before the frame is lowered. Each 16-byte primitive has its
  // colour at 4 and its vertex indices from 8.
  u32 prim = gr(A0), vt = gr(A1), pk = gr(A2), count = gr(A3);
  u32 shift = stack_arg(4), ot = stack_arg(5), w = stack_arg(6);
  div_work_init(w);
  frame_down(112);
  u32 sp = gr(SP);
  for (u32 i = 0; i < count; i++, prim += 16) {
    copy_vertex(w + 24, vt, rd16(prim + 8));
    copy_vertex(w + 48, vt, rd16(prim + 10));
    copy_vertex(w + 72, vt, rd16(prim + 12));
    s32 r = (s32)gcall_here(G_ROT_AVG_NCLIP3, w + 24, w + 48, w + 72, w + 40, w + 64, w + 88, sp + 40, sp + 44,
                            sp + 48);
    // A face that fails the clip test is skipped and pk does not move, so the packets stay
    // contiguous.
    if (r <= 0) continue;
    gcall(G_READ_SZ_FIFO3, w + 44, w + 68, w + 92);
    // The entry comes from the average depth, less the table's offset and shifted: depth 1000 with
    // offset 0 and shift 2 gives entry 250.
    wr32(w + 20, div_entry(ot, rd16(sp + 44), shift));
    wr32(w + 16, rd32(prim + 4));
    // Must follow the colour word, whose top byte it replaces with the command code.
    wr8(w + 19, (u8)(rd8(prim + 3) | semitrans2()));
    pk = gcall(G_DIV_EMIT_F3, pk, w, 0, w + 96);
  }
  frame_up(112);
  gr(V0) = pk;
}

// 0x80034104 gs_div_nft3
static void gs_div_nft3_(void) {
  u32 prim = gr(A0), vt = gr(A1), pk = gr(A2), count = gr(A3);
  u32 shift = stack_arg(4), ot = stack_arg(5), w = stack_arg(6);
  div_work_init(w);
  frame_down(120);
  u32 sp = gr(SP);
  for (u32 i = 0; i < count; i++, prim += 28) {
    copy_vertex(w + 24, vt, rd16(prim + 20));
    copy_vertex(w + 48, vt, rd16(prim + 22));
    copy_vertex(w + 72, vt, rd16(prim + 24));
    if (rd8(prim + 2) & 2) {
      // Double-sided: no back-face test; the routine's result is the depth.
      u32 z = gcall_here(G_AVG_Z3, w + 24, w + 48, w + 72, w + 40, w + 64, w + 88, sp + 40, sp + 48);
      // Put where the clipping routine leaves its depth, so the code after the branch serves both
      // cases.
      wr16(sp + 44, (u16)z);
    } else {
      s32 r = (s32)gcall_here(G_ROT_AVG_NCLIP3, w + 24, w + 48, w + 72, w + 40, w + 64, w + 88, sp + 40, sp + 44,
                              sp + 48);
      if (r <= 0) continue;
    }
    gcall(G_READ_SZ_FIFO3, w + 44, w + 68, w + 92);
    wr32(w + 20, div_entry(ot, rd16(sp + 44), shift));
    wr32(w + 16, rd32(prim + 16));
    // Clearing bit 0 of the code makes the GPU shade the texture with the colour instead of
    // drawing it raw.
    wr8(w + 19, (u8)((rd8(prim + 3) & ~1u) | semitrans2()));
    // The first two coordinate words carry the palette and texture page in their upper halves.
    // These are also stored once for the whole primitive.
    wr16(w + 12, rd16(prim + 6));
    wr16(w + 14, rd16(prim + 10));
    wr32(w + 32, rd32(prim + 4));
    wr32(w + 56, rd32(prim + 8));
    wr32(w + 80, rd32(prim + 12));
    pk = gcall(G_SUBDIV_FT3, pk, w, 0, w + 96);
  }
  frame_up(120);
  gr(V0) = pk;
  gr(T0) = count;
}

// 0x8003438C gs_div_g3
static void gs_div_g3_(void) {
  u32 prim = gr(A0), vt = gr(A1), nt = gr(A2), pk = gr(A3);
  u32 count = stack_arg(4), shift = stack_arg(5), ot = stack_arg(6), w = stack_arg(7);
  div_work_init(w);
  frame_down(136);
  u32 sp = gr(SP);
  for (u32 i = 0; i < count; i++, prim += 20) {
    copy_vertex(w + 24, vt, rd16(prim + 10));
    copy_vertex(w + 48, vt, rd16(prim + 14));
    copy_vertex(w + 72, vt, rd16(prim + 18));
    // Normal and vertex indices alternate from byte 8, so normals are at 8, 12 and 16. The routine
    // projects the corners and also lights each normal with the primitive's colour, writing the
    // results into the corners' colour words.
    s32 r = (s32)gcall_here(G_ROT_AVG_NCLIP_CC3, w + 24, w + 48, w + 72, nt + 8 * rd16(prim + 8),
                            nt + 8 * rd16(prim + 12), nt + 8 * rd16(prim + 16), prim + 4, w + 40, w + 64, w + 88,
                            w + 36, w + 60, w + 84, sp + 64, sp + 68);
    if (r <= 0) continue;
    gcall(G_READ_SZ_FIFO3, w + 44, w + 68, w + 92);
    wr32(w + 20, div_entry(ot, rd16(sp + 64), shift));
    wr8(w + 19, (u8)(rd8(prim + 3) | semitrans2()));
    pk = gcall(G_DIV_EMIT_G3, pk, w, 0, w + 96);
  }
  frame_up(136);
  gr(V0) = pk;
  gr(T0) = count;
}

namespace {

// Copies the quadrilateral's four vertices and projects them; 0 for a back
// face. The average depth is then the halfword at sp+52.
int div_quad_project(u32 w, u32 vt, u32 first, u32 stride, u32 sp) {
  // A stride of 2 suits vertex indices that follow one another; 4 skips the normal indices between
  // them.
  for (u32 i = 0; i < 4; i++) copy_vertex(w + 24 + 24 * i, vt, rd16(first + stride * i));
  s32 v = (s32)gcall_here(G_ROT_AVG_NCLIP4, w + 24, w + 48, w + 72, w + 96, w + 40, w + 64, w + 88, w + 112, sp + 48,
                          sp + 52, sp + 56);
  if (v <= 0) return 0;
  gcall(G_READ_SZ_FIFO4, w + 44, w + 68, w + 92, w + 116);
  return 1;
}

void div_quad_uv(u32 w, u32 prim) {
  wr16(w + 12, rd16(prim + 6));
  wr16(w + 14, rd16(prim + 10));
  wr32(w + 32, rd32(prim + 4));
  wr32(w + 56, rd32(prim + 8));
  wr32(w + 80, rd32(prim + 12));
  wr32(w + 104, rd32(prim + 16));
}

const u32 div_emit_ft4_back[4] = {0x80038CC8, 0x80038CF0, 0x80038D18, 0x80038D40};
const u32 div_emit_ft4_u[1] = {8}, div_emit_ft4_v[1] = {9};
const div::Quad div_emit_ft4_kind = {div_emit_ft4_u, 1, div_emit_ft4_v, 1, false, G_POLY_FT4_SET, div_emit_ft4_back};

// Lit quadrilateral handlers: arguments and loop shared, the lighting and
// the copies their own.
struct QuadLit {
  // sp is the lowered frame's base. The handler must raise the frame by the same size it gave to
  // quad_lit_begin.
  u32 prim, vt, nt, pk, count, shift, ot, w, sp;
};

QuadLit quad_lit_begin(u32 frame) {
  QuadLit q{gr(A0), gr(A1), gr(A2), gr(A3), stack_arg(4), stack_arg(5), stack_arg(6), stack_arg(7), 0};
  div_work_init4(q.w);
  frame_down(frame);
  q.sp = gr(SP);
  return q;
}

u32 normal_at(const QuadLit &q, u32 off) { return q.nt + 8 * rd16(q.prim + off); }

}  // namespace

// 0x800388D0 div_emit_ft4
static void div_emit_ft4_(void) { gr(V0) = gr(A0) = div::quad(div_emit_ft4_kind, gr(A0), gr(A1), gr(A2), gr(A3), gr(RA)); }

// 0x80035D54 gs_div_ft4
static void gs_div_ft4_(void) {
  QuadLit q = quad_lit_begin(128);
  // The primitive has no colour of its own, so lighting starts from 0x80 in each component, the
  // level at which the GPU leaves a texture's brightness unchanged.
  wr32(q.sp + 60, 0x2C808080);
  for (u32 i = 0; i < q.count; i++, q.prim += 32) {
    if (!div_quad_project(q.w, q.vt, q.prim + 22, 2, q.sp)) continue;
    // One normal lights the whole face. The result covers the colour word at w + 16, so the
    // command byte is set only afterwards.
    gcall(G_NORMAL_COLOR_COL, normal_at(q, 20), q.sp + 60, q.w + 16);
    wr32(q.w + 20, div_entry(q.ot, rd16(q.sp + 52), q.shift));
    wr8(q.w + 19, (u8)(rd8(q.prim + 3) | semitrans2()));
    div_quad_uv(q.w, q.prim);
    q.pk = gcall(G_DIV_EMIT_FT4, q.pk, q.w, 0, q.w + 120);
  }
  frame_up(128);
  gr(V0) = q.pk;
  gr(T0) = q.count;
}

// 0x80036510 gs_div_nft4
static void gs_div_nft4_(void) {
  u32 prim = gr(A0), vt = gr(A1), pk = gr(A2), count = gr(A3);
  u32 shift = stack_arg(4), ot = stack_arg(5), w = stack_arg(6);
  div_work_init4(w);
  frame_down(128);
  u32 sp = gr(SP);
  for (u32 i = 0; i < count; i++, prim += 32) {
    if (!div_quad_project(w, vt, prim + 24, 2, sp)) continue;
    wr32(w + 20, div_entry(ot, rd16(sp + 52), shift));
    // An unlit face takes its colour directly from the primitive, so no normals are read.
    wr32(w + 16, rd32(prim + 20));
    wr8(w + 19, (u8)((rd8(prim + 3) & ~1u) | semitrans2()));
    div_quad_uv(w, prim);
    pk = gcall(G_DIV_EMIT_FT4, pk, w, 0, w + 120);
  }
  frame_up(128);
  gr(V0) = pk;
  gr(T0) = count;
}

// 0x80036794 gs_div_g4
static void gs_div_g4_(void) {
  QuadLit q = quad_lit_begin(144);
  for (u32 i = 0; i < q.count; i++, q.prim += 24) {
    if (!div_quad_project(q.w, q.vt, q.prim + 10, 4, q.sp)) continue;
    // The first three corners are lit in one call and the fourth by itself, at w + 108, the colour
    // word of the corner at w + 96.
    gcall_here(G_NORMAL_COLOR_COL3, normal_at(q, 8), normal_at(q, 12), normal_at(q, 16), q.prim + 4, q.w + 36,
               q.w + 60, q.w + 84);
    gcall(G_NORMAL_COLOR_COL, normal_at(q, 20), q.prim + 4, q.w + 108);
    wr32(q.w + 20, div_entry(q.ot, rd16(q.sp + 52), q.shift));
    wr8(q.w + 19, (u8)(rd8(q.prim + 3) | semitrans2()));
    q.pk = gcall(G_DIV_EMIT_G4, q.pk, q.w, 0, q.w + 120);
  }
  frame_up(144);
  gr(V0) = q.pk;
  gr(T1) = q.count;
  // The register result depends on the count: with no primitives T0 holds w + 120 instead.
  gr(T0) = q.count ? q.count : q.w + 120;
}

// 0x800371B0 gs_div_gt4
static void gs_div_gt4_(void) {
  QuadLit q = quad_lit_begin(136);
  // The same neutral grey as in gs_div_ft4_, but each corner has its own normal and so its own
  // colour.
  wr32(q.sp + 60, 0x3C808080);
  for (u32 i = 0; i < q.count; i++, q.prim += 36) {
    if (!div_quad_project(q.w, q.vt, q.prim + 22, 4, q.sp)) continue;
    gcall_here(G_NORMAL_COLOR_COL3, normal_at(q, 20), normal_at(q, 24), normal_at(q, 28), q.sp + 60, q.w + 36,
               q.w + 60, q.w + 84);
    gcall(G_NORMAL_COLOR_COL, normal_at(q, 32), q.sp + 60, q.w + 108);
    wr32(q.w + 20, div_entry(q.ot, rd16(q.sp + 52), q.shift));
    wr8(q.w + 19, (u8)((rd8(q.prim + 3) & ~1u) | semitrans2()));
    div_quad_uv(q.w, q.prim);
    q.pk = gcall(G_DIV_EMIT_GT4, q.pk, q.w, 0, q.w + 120);
  }
  frame_up(136);
  gr(V0) = q.pk;
  gr(T0) = q.count;
}

// Each entry names a handler without its trailing underscore. New entries go before the
// terminator.
const GameEntry game_main_d[] = {
    GAME_ENTRY(SetLightMatrix),
    GAME_ENTRY(SetGeomScreen),
    GAME_ENTRY(SetColorMatrix),
    GAME_ENTRY(SetBackColor),
    GAME_ENTRY(TransposeMatrix),
    GAME_ENTRY(bit_length),
    GAME_ENTRY(Lzc),
    GAME_ENTRY(ReadSZfifo4),
    GAME_ENTRY(GsDefDispBuff),
    GAME_ENTRY(gs_init_screen),
    GAME_ENTRY(GsDrawOt),
    GAME_ENTRY(GsClearOt),
    GAME_ENTRY(GsInit3D),
    GAME_ENTRY(GsSetWorkBase),
    GAME_ENTRY(GsMapModelingData),
    GAME_ENTRY(GsSetProjection),
    GAME_ENTRY(GsSetFlatLight),
    GAME_ENTRY(gs_set_color_matrix),
    GAME_ENTRY(gs_get_color_matrix),
    GAME_ENTRY(GsSetLightMode),
    GAME_ENTRY(GsSetAmbient),
    GAME_ENTRY(GsSetRefView2),
    GAME_ENTRY(gs_view_fit),
    GAME_ENTRY(gs_max_abs6),
    GAME_ENTRY(gs_rot_z),
    GAME_ENTRY(rot_matrix_axis),
    GAME_ENTRY(GsGetLw),
    GAME_ENTRY(GsGetLs),
    GAME_ENTRY(GsGetLws),
    GAME_ENTRY(GsScaleScreen),
    GAME_ENTRY(GsSetRefView2L),
    GAME_ENTRY(GsLinkObject4),
    GAME_ENTRY(GsLinkObject3),
    GAME_ENTRY(GsSortObject3),
    GAME_ENTRY(pmd_sort_gt3),
    GAME_ENTRY(pmd_sort_gt4),
    GAME_ENTRY(gs_div_nf3),
    GAME_ENTRY(gs_div_nft3),
    GAME_ENTRY(gs_div_g3),
    GAME_ENTRY(div_emit_g3),
    GAME_ENTRY(gs_div_ft4),
    GAME_ENTRY(gs_div_nft4),
    GAME_ENTRY(gs_div_g4),
    GAME_ENTRY(gs_div_gt4),
    GAME_ENTRY(div_emit_ft4),
    GAME_TABLE_END,
};
