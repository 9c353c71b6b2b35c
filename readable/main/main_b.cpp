// Readable functions of the table game_main_b: the geometry library's
// matrices, fixed-point trigonometry and GTE transforms, the view-volume
// clipper's helpers and the mesh subdivision.
#define GAME_FILE main_b
#include "readable/kit.h"
#include "readable/rows/main_b.h"
#include "readable/main/clip.h"
#include "readable/main/div.h"
#include "readable/main/tim.h"

namespace {

// Geometry-library tables in guest RAM (game data).
constexpr u32 sin_cos_table = 0x80048FAC;      // u32[4096]: sine low, cosine high
// The table holds 1025 entries rather than 1024 because both ends of the quarter turn are read:
// sin_1_ reaches index 1024 for an angle of 1024, and rcos_ reaches it for an angle of 0.
constexpr u32 sin_quarter_table = 0x80048138;  // s16[1025]
// Lookups add 2 * index without subtracting 64, so the first entry in use lies 128 bytes past this
// base; the word at init_geom_saved_ra falls inside that gap. The inverse table is based the same
// way.
constexpr u32 sqrt_table = 0x800488FC;         // s16, indexed 64..255
constexpr u32 inv_sqrt_table = 0x80048A90;     // s16, indexed 64..255
constexpr u32 init_geom_saved_ra = 0x8004896C;
constexpr u32 exception_hook_saved_ra = 0x800505BC;
constexpr u32 install_exception_hook = 0x800257B0;
constexpr u32 sin_1 = 0x8001F6E8;

// GTE command words.
constexpr u32 MVMVA_RV0 = 0x4A486012;      // rotation x V0, sf
constexpr u32 MVMVA_RIR = 0x4A41E012;      // rotation x IR
constexpr u32 MVMVA_RIR_SF = 0x4A49E012;   // rotation x IR, sf
constexpr u32 MVMVA_RV0_TR = 0x4A480012;   // rotation x V0 + TR, sf
constexpr u32 RTPS = 0x4A180001, RTPT = 0x4A280030;
constexpr u32 NCLIP = 0x4B400006, AVSZ3 = 0x4B58002D, AVSZ4 = 0x4B68002E;
constexpr u32 NCCS = 0x4B08041B, NCCT = 0x4B18043F;
constexpr u32 SQR = 0x4AA00428, GPF = 0x4B90003D;

// GTE registers by name.
enum { IR0 = 8, IR1 = 9, IR2 = 10, IR3 = 11, SXY0 = 12, SXY1 = 13, SXY2 = 14, SZ1 = 17, SZ2 = 18, SZ3 = 19,
       RGB0 = 20, RGB1 = 21, RGB2 = 22, MAC0 = 24, MAC1 = 25, MAC2 = 26, MAC3 = 27, LZCS = 30, LZCR = 31,
       OTZ = 7, RGBC = 6 };
enum { C_TRX = 5, C_OFX = 24, C_OFY = 25, C_H = 26, C_DQA = 27, C_DQB = 28, C_ZSF3 = 29, C_ZSF4 = 30,
       C_FLAG = 31 };

static inline u32 gd(int r) { return gte_read_data(r); }

// Sine and cosine for the rotations: the table entry of |angle|, the sine
// negated for a negative angle.
struct SinCos {
  // Fixed point with 4096 as 1.0, which is why the products below are shifted right by 12.
  s32 s, c;
};
// A full turn is 4096 steps, so the magnitude is masked to 12 bits: 5120 reads entry 1024. Cosine
// is even and needs no sign change, so -1024 gives the negated sine and the unchanged cosine of
// entry 1024.
static inline SinCos sin_cos(s32 angle) {
  u32 e = rd32(sin_cos_table + 4 * ((u32)(angle < 0 ? negw(angle) : angle) & 0xFFF));
  s32 s = (s16)e;
  return {angle < 0 ? -s : s, (s32)e >> 16};
}

// The table index of the square-root tables for a value whose leading-bit
// count is b: the value brought to 64..255 by an even shift.
static inline s32 root_index(s32 a, u32 b) {
  // The shift is even so that the root of the scale is a whole power of two. For 1000000, b is 12
  // and 1000000 >> 12 gives 244; for 1, b is 31 and 1 << 6 gives 64. The 64..255 range holds for
  // positive values; zero gives 0 and has to be handled by the caller.
  return b < 24 ? a >> (24 - (b & ~1u)) : shlw(a, (int)((b + 8) & 0x1E));
}
static inline s32 root_table(u32 base, s32 n) { return rds16((base + 2u * (u32)n) & ~1u); }

// Writing LZCS makes the GTE count the leading bits equal to the sign bit, so both 0 and -1 give
// 32. The count stays in LZCR afterwards, where the blend functions pick it up as their return
// value.
static inline u32 leading_bits(u32 a) {
  gte_write_data(LZCS, a);
  return gd(LZCR);
}

// Rows i and j (byte offsets) of m turned by (s, c).
static inline void rotate_rows(u32 m, u32 i, u32 j, s32 s, s32 c) {
  // Both rows are copied out first because the results overwrite them and each result needs the
  // old values of both. With s = 4096 and c = 0, row i becomes the old row j negated and row j
  // becomes the old row i.
  s32 a[3], b[3];
  for (u32 k = 0; k < 3; k++) a[k] = rds16(m + i + 2 * k);
  for (u32 k = 0; k < 3; k++) b[k] = rds16(m + j + 2 * k);
  for (u32 k = 0; k < 3; k++) wr16(m + i + 2 * k, (u16)(subw(mulw(c, a[k]), mulw(s, b[k])) >> 12));
  for (u32 k = 0; k < 3; k++) wr16(m + j + 2 * k, (u16)(addw(mulw(s, a[k]), mulw(c, b[k])) >> 12));
}

// The 32-bit value cut into its quotient and remainder by 32768, both
// rounded toward zero, for the 16-bit GTE.
static inline s32 high15(s32 a) { return a >= 0 ? a >> 15 : negw(negw(a) >> 15); }
static inline s32 low15(s32 a) { return a >= 0 ? a & 0x7FFF : negw(negw(a) & 0x7FFF); }

}  // namespace

// ---- Matrices -------------------------------------------------------------------

static void ApplyMatrixLV_(void) {
  // A 32-bit vector does not fit the 16-bit IR registers, so it is multiplied in two halves and
  // the products are joined. The matrix is loaded into the GTE's rotation registers and stays
  // there, replacing the caller's rotation.
  u32 m = gr(A0), v = gr(A1), r = gr(A2);
  for (int i = 0; i < 5; i++) gte_write_ctrl(i, rd32(m + 4 * (u32)i));
  // The whole vector is read before the result is written, so r may be the same address as v.
  s32 x = rds32(v), y = rds32(v + 4), z = rds32(v + 8);
  gte_write_data(IR1, (u32)high15(x));
  gte_write_data(IR2, (u32)high15(y));
  gte_write_data(IR3, (u32)high15(z));
  // No shift here: the high half stands for units of 32768, and 32768 / 4096 leaves a factor of 8,
  // applied when the halves are added. With a unit matrix and x = 40000 the halves are 1 and 7232,
  // and 8 * 4096 + 7232 gives 40000.
  gte_command(MVMVA_RIR);
  // The next command overwrites MAC1..MAC3, so the high products have to be saved now.
  u32 h1 = gd(MAC1), h2 = gd(MAC2), h3 = gd(MAC3);
  gte_write_data(IR1, (u32)low15(x));
  gte_write_data(IR2, (u32)low15(y));
  gte_write_data(IR3, (u32)low15(z));
  gte_command(MVMVA_RIR_SF);
  wr32(r, gd(MAC1) + 8 * h1);
  wr32(r + 4, gd(MAC2) + 8 * h2);
  wr32(r + 8, gd(MAC3) + 8 * h3);
  gr(V0) = r;
}

static void TransMatrix_(void) {
  // The nine 16-bit rotation elements and their pad fill the first 20 bytes of the matrix; the
  // translation follows as three words and the rotation is left as it was.
  u32 m = gr(A0), v = gr(A1);
  u32 x = rd32(v), y = rd32(v + 4), z = rd32(v + 8);
  wr32(m + 20, x);
  wr32(m + 24, y);
  wr32(m + 28, z);
  gr(V0) = m;
}

// Column c scaled by s[c] / 4096; m[2][2] goes back as a word, so the pad
// takes the top half of the scaled value.
static void ScaleMatrix_(void) {
  u32 m = gr(A0), v = gr(A1);
  s32 s[3] = {rds32(v), rds32(v + 4), rds32(v + 8)};
  // Elements are stored row by row, so k % 3 is the column. The loop stops before the ninth
  // element, which is stored as a word below.
  for (u32 k = 0; k < 8; k++) wr16(m + 2 * k, (u16)fmul12(rds16(m + 2 * k), s[k % 3]));
  wr32(m + 16, (u32)fmul12(rds16(m + 16), s[2]));
  gr(V0) = m;
}

static void SetRotMatrix_(void) {
  // Five words carry the nine elements, packed two to a word. The rotation stays in the GTE for
  // later transforms until something loads another, as ApplyMatrixLV_ does.
  u32 m = gr(A0);
  for (int i = 0; i < 5; i++) gte_write_ctrl(i, rd32(m + 4 * (u32)i));
}

static void SetTransMatrix_(void) {
  // Reads the words that TransMatrix_ stores at offset 20. Together with SetRotMatrix_ this sets
  // up the transform used by the RotTrans functions.
  u32 m = gr(A0);
  for (int i = 0; i < 3; i++) gte_write_ctrl(C_TRX + i, rd32(m + 20 + 4 * (u32)i));
}

static void ReadGeomOffset_(void) {
  // The GTE keeps the screen offset as 16.16 fixed point; the signed shift drops the fraction and
  // keeps negative offsets negative, so 0xFFFF0000 comes back as -1.
  wr32(gr(A0), (u32)((s32)gte_read_ctrl(C_OFX) >> 16));
  wr32(gr(A1), (u32)((s32)gte_read_ctrl(C_OFY) >> 16));
}

static void ReadGeomScreen_(void) { gr(V0) = gte_read_ctrl(C_H); }

// m.R = Rx(vx) x Ry(vy) x Rz(vz), stored element by element in the guest's
// order.
static void RotMatrix_(void) {
  u32 a = gr(A0), m = gr(A1);
  // The angles are read before the first store, so the matrix may overlap them. Just the nine
  // rotation elements are written; the pad and the translation keep their contents.
  s32 vx = rds16(a), vy = rds16(a + 2), vz = rds16(a + 4);
  SinCos x = sin_cos(vx), y = sin_cos(vy), z = sin_cos(vz);
  wr16(m + 4, (u16)y.s);
  // The product is negated before the shift, and that decides the rounding: a product of 1 becomes
  // -1 >> 12 = -1, while shifting first would give 0.
  wr16(m + 10, (u16)(negw(mulw(x.s, y.c)) >> 12));
  wr16(m + 16, (u16)fmul12(x.c, y.c));
  wr16(m + 0, (u16)fmul12(y.c, z.c));
  wr16(m + 2, (u16)(negw(mulw(y.c, z.s)) >> 12));
  // The product cos(vz) * -sin(vy) is rounded once here and again in the two elements that use it.
  // Multiplying in another order would change the low bits of the result. k2 does the same with
  // sin(vz).
  s32 k1 = fmul12(z.c, -y.s);
  wr16(m + 6, (u16)subw(fmul12(z.s, x.c), fmul12(k1, x.s)));
  wr16(m + 12, (u16)addw(fmul12(x.s, z.s), fmul12(k1, x.c)));
  s32 k2 = fmul12(z.s, -y.s);
  wr16(m + 8, (u16)addw(fmul12(x.c, z.c), fmul12(k2, x.s)));
  wr16(m + 14, (u16)subw(fmul12(x.s, z.c), fmul12(k2, x.c)));
  gr(V0) = m;
}

static void RotMatrixX_(void) {
  SinCos t = sin_cos((s32)gr(A0));
  // The turn is applied from the left, m = Rx * m, so it mixes rows 1 and 2 (byte offsets 6 and
  // 12) and leaves row 0 alone.
  rotate_rows(gr(A1), 6, 12, t.s, t.c);
  gr(V0) = gr(A1);
}

static void RotMatrixY_(void) {
  SinCos t = sin_cos((s32)gr(A0));
  // The sine goes in negated because a turn about Y has its positive sine in row 0, matching
  // m[0][2] = sin(vy) in RotMatrix_; the X and Z turns have it in the lower of their two rows.
  rotate_rows(gr(A1), 0, 12, -t.s, t.c);
  gr(V0) = gr(A1);
}

static void RotMatrixZ_(void) {
  SinCos t = sin_cos((s32)gr(A0));
  rotate_rows(gr(A1), 0, 6, t.s, t.c);
  gr(V0) = gr(A1);
}

// ---- Trigonometry and roots ---------------------------------------------------------

static void rsin_(void) {
  // Reduces the angle to 0..4095 and leaves the quadrant to sin_1, called at its guest address.
  // Sine is odd, so the magnitude is masked and the sign put back afterwards: -1024 gives minus
  // the sine of 1024.
  s32 a = (s32)gr(A0);
  // The guest stack pointer is lowered for the call and has to be raised by the same amount
  // afterwards.
  frame_down(24);
  s32 v = a < 0 ? negw((s32)gcall(sin_1, (u32)negw(a) & 0xFFF)) : (s32)gcall(sin_1, (u32)a & 0xFFF);
  frame_up(24);
  gr(V0) = (u32)v;
}

// Out-of-range angles read past the quarter table, as the guest does.
static inline s32 quarter(s32 i) { return rds16(sin_quarter_table + 2u * (u32)i); }

static void sin_1_(void) {
  // Expects 0..4096 and folds the angle into the first quarter, mirrored in the second and fourth
  // and negated in the third and fourth. So 1500 reads entry 548, and 3000 gives minus entry 952.
  s32 a = (s32)gr(A0);
  s32 v;
  if (a <= 1024) v = quarter(a);
  else if (a <= 2048) v = quarter(2048 - a);
  else if ((u32)a <= 3072) v = -quarter(subw(a, 2048));
  else v = -quarter(subw(4096, a));
  gr(V0) = (u32)v;
}

static void rcos_(void) {
  s32 a = (s32)gr(A0);
  // Cosine is even, so the sign is simply dropped before the angle is masked to one turn.
  s32 i = (a < 0 ? negw(a) : a) & 0xFFF;
  s32 v;
  // The quarter sine table is read a quarter turn ahead: 0 reads entry 1024, 1500 gives minus
  // entry 476, and 3500 reads entry 428.
  if (i <= 1024) v = quarter(1024 - i);
  else if (i <= 2048) v = -quarter(i - 1024);
  else if (i <= 3072) v = -quarter(3072 - i);
  else v = quarter(i - 3072);
  gr(V0) = (u32)v;
}

static void SquareRoot0_(void) {
  // Integer square root by table: the value is scaled to an index by an even shift, and the entry
  // is scaled back by half that shift.
  s32 a = (s32)gr(A0);
  u32 b = leading_bits((u32)a);
  // A count of 32 means 0 (or -1), for which there is no index in 64..255, so the result is set to
  // 0 without a lookup.
  if (b == 32) {
    gr(V0) = 0;
    return;
  }
  s32 e = root_table(sqrt_table, root_index(a, b));
  // The two shifts together divide by 2 to the power b / 2 - 3. For 1000000, b is 12 and the index
  // 244, so the entry is shifted left by 9 and right by 12, a division by 8.
  gr(V0) = ((u32)e << (15 - (b >> 1))) >> 12;
}

static void SquareRoot12_(void) {
  // The same lookup for a 20.12 value with a 20.12 result. The root of 4096 is 64, so the result
  // carries six more bits than in SquareRoot0_, which turns the net shift of 3 - b / 2 into 9 - b
  // / 2.
  s32 a = (s32)gr(A0);
  u32 b = leading_bits((u32)a);
  if (b == 32) {
    gr(V0) = 0;
    return;
  }
  s32 e = root_table(sqrt_table, root_index(a, b));
  // k runs from 9 down to -6, so both shift directions occur. For 4096, b is 19, the index is 64
  // and k is 0: the entry is the result as it stands.
  s32 k = 9 - (s32)(b >> 1);
  gr(V0) = k >= 0 ? (u32)e << k : (u32)e >> -k;
}

// (t0, t1, t2) scaled to length 4096 through the GTE; registers in and out
// as the hand-written guest routine has them.
static void normalize_t012(void) {
  // Besides the scaled vector in T0..T2, the caller gets the squared length in V0 and the even
  // leading-bit count in V1.
  u32 x = gr(T0), y = gr(T1), z = gr(T2);
  gte_write_data(IR1, x);
  gte_write_data(IR2, y);
  gte_write_data(IR3, z);
  gte_command(SQR);
  // SQR runs without the 12-bit shift, so d is the full squared length and short vectors keep
  // their precision.
  u32 d = gd(MAC1) + gd(MAC2) + gd(MAC3);
  u32 f = leading_bits(d);
  s32 l = root_table(inv_sqrt_table, root_index((s32)d, f));
  gte_write_data(IR0, (u32)l);
  // SQR left the squares in IR1..IR3, so the components have to be loaded again before GPF
  // multiplies them by the table entry in IR0.
  gte_write_data(IR1, x);
  gte_write_data(IR2, y);
  gte_write_data(IR3, z);
  gte_command(GPF);
  // For (100, 0, 0), d is 10000, f is 18, the index is 10000 >> 6 = 156 and s is 15 - 9 = 6. For a
  // zero vector f is 32; the mask then turns -1 into a valid shift of 31, and the zero products
  // stay zero.
  int s = (int)((15 - (f >> 1)) & 31);
  gr(T0) = (u32)((s32)gd(MAC1) >> s);
  gr(T1) = (u32)((s32)gd(MAC2) >> s);
  gr(T2) = (u32)((s32)gd(MAC3) >> s);
  gr(V0) = d;
  gr(V1) = f & ~1u;
}

// ---- GTE transforms -------------------------------------------------------------------

// Enables the GTE and sets its projection defaults after the guest's hook
// installer has run (which records the sentinel as its return address: the
// guest's own call leaves 0x8001F904 there).
static void InitGeom_(void) {
  // The return address is saved before the call below can replace RA.
  wr32(init_geom_saved_ra, gr(RA));
  gcall(install_exception_hook);
  wr32(exception_hook_saved_ra, 0x8001F904);
  // Bit 30 of the status register enables coprocessor 2, the GTE; it is set before the first
  // control register is written.
  cop0_sr() |= 0x40000000u;
  // 341 is about 4096 / 12 and 256 is 4096 / 16, so AVSZ3 and AVSZ4 yield a quarter of the average
  // depth. That is the same scale as the SZ3 >> 2 returned by the RotTransPers functions.
  gte_write_ctrl(C_ZSF3, 341);
  gte_write_ctrl(C_ZSF4, 256);
  gte_write_ctrl(C_H, 1000);
  gte_write_ctrl(C_DQA, (u32)-4194);
  gte_write_ctrl(C_DQB, 0x1400000);
  gte_write_ctrl(C_OFX, 0);
  gte_write_ctrl(C_OFY, 0);
}

static void NormalColorCol_(void) {
  // The light matrix, light colours and back colour must already be in the GTE; this supplies just
  // the normal and the material colour.
  u32 nrm = gr(A0), c = gr(A1), out = gr(A2);
  gte_load_vertex(0, nrm);
  // The top byte of the colour word is the primitive code, which the GTE carries through to the
  // result, so the output can go straight into a packet.
  gte_write_data(RGBC, rd32(c));
  gte_command(NCCS);
  // The GTE pushes a finished colour in at the end of its three-entry queue, so a single result is
  // found in RGB2.
  wr32(out, gd(RGB2));
}

static void NormalColorCol3_(void) {
  // Lights three normals with one material colour in one command; the results fill the colour
  // queue in vertex order, RGB0 for n0 to RGB2 for n2. draw_mesh passes the same normal three
  // times for a flat face.
  u32 n0 = gr(A0), n1 = gr(A1), n2 = gr(A2), c = gr(A3);
  u32 o0 = stack_arg(4), o1 = stack_arg(5), o2 = stack_arg(6);
  gte_load_vertex(0, n0);
  gte_load_vertex(1, n1);
  gte_load_vertex(2, n2);
  gte_write_data(RGBC, rd32(c));
  gte_command(NCCT);
  wr32(o0, gd(RGB0));
  wr32(o1, gd(RGB1));
  wr32(o2, gd(RGB2));
}

static void RotTransSV_(void) {
  // The 16-bit counterpart of RotTrans_: the results come from the IR registers, which saturate to
  // the signed 16-bit range, and the flag word tells whether that happened. The input is read
  // before the output is written, so r may equal v.
  u32 v = gr(A0), r = gr(A1), flag = gr(A2);
  gte_load_vertex(0, v);
  gte_command(MVMVA_RV0_TR);
  wr32(r + 4, gd(IR3));  // vz and the pad: IR3 sign-extended
  wr16(r, (u16)gd(IR1));
  wr16(r + 2, (u16)gd(IR2));
  u32 f = gte_read_ctrl(C_FLAG);
  wr32(flag, f);
  gr(V0) = f;
}

static void RotTransPers_(void) {
  // Projects one vertex with the rotation, translation and screen settings already in the GTE. The
  // newest point and depth sit at the end of their queues, hence SXY2 and SZ3; IR0 is the
  // depth-cueing factor.
  u32 v = gr(A0), sxy = gr(A1), p = gr(A2), flag = gr(A3);
  gte_load_vertex(0, v);
  gte_command(RTPS);
  wr32(sxy, gd(SXY2));
  wr32(p, gd(IR0));
  wr32(flag, gte_read_ctrl(C_FLAG));
  gr(V0) = gd(SZ3) >> 2;
}

static void RotTransPers4_(void) {
  u32 v0 = gr(A0), v1 = gr(A1), v2 = gr(A2), v3 = gr(A3);
  u32 sxy0 = stack_arg(4), sxy1 = stack_arg(5), sxy2 = stack_arg(6), sxy3 = stack_arg(7);
  u32 p = stack_arg(8), flag = stack_arg(9);
  gte_load_vertex(0, v0);
  gte_load_vertex(1, v1);
  gte_load_vertex(2, v2);
  gte_command(RTPT);
  // The first three points must be stored before the fourth is projected, since that pushes the
  // queue along and drops SXY0.
  wr32(sxy0, gd(SXY0));
  wr32(sxy1, gd(SXY1));
  wr32(sxy2, gd(SXY2));
  // The flag register is rewritten by the next GTE command, so the first value is kept and the two
  // are combined at the end. The caller then sees an error from any of the four vertices.
  u32 f1 = gte_read_ctrl(C_FLAG);
  gte_load_vertex(0, v3);
  gte_command(RTPS);
  wr32(sxy3, gd(SXY2));
  // IR0 and SZ3 now belong to the fourth vertex, so the depth factor and the returned depth
  // describe v3 and not an average.
  wr32(p, gd(IR0));
  wr32(flag, f1 | gte_read_ctrl(C_FLAG));
  gr(V0) = gd(SZ3) >> 2;
}

static void RotAverageNclip3_(void) {
  u32 v0 = gr(A0), v1 = gr(A1), v2 = gr(A2), sxy0 = gr(A3);
  u32 sxy1 = stack_arg(4), sxy2 = stack_arg(5), p = stack_arg(6), otz = stack_arg(7), flag = stack_arg(8);
  gte_load_vertex(0, v0);
  gte_load_vertex(1, v1);
  gte_load_vertex(2, v2);
  gte_command(RTPT);
  // NCLIP rewrites the flag register, so the projection's flags have to be read before it. They
  // are stored for a back face too.
  wr32(flag, gte_read_ctrl(C_FLAG));
  gte_command(NCLIP);
  s32 r = (s32)gd(MAC0);
  // MAC0 is twice the signed screen area of the triangle. For zero or less, a back or edge-on
  // face, the points, p and otz are left unwritten, so the caller must test the result before
  // using them.
  if (r > 0) {
    wr32(sxy0, gd(SXY0));
    wr32(sxy1, gd(SXY1));
    wr32(sxy2, gd(SXY2));
    wr32(p, gd(IR0));
    gte_command(AVSZ3);
    wr32(otz, gd(OTZ));
  }
  gr(V0) = (u32)r;
}

static void RotAverageNclip4_(void) {
  u32 v0 = gr(A0), v1 = gr(A1), v2 = gr(A2), v3 = gr(A3);
  u32 sxy0 = stack_arg(4), sxy1 = stack_arg(5), sxy2 = stack_arg(6), sxy3 = stack_arg(7);
  u32 p = stack_arg(8), otz = stack_arg(9), flag = stack_arg(10);
  gte_load_vertex(0, v0);
  gte_load_vertex(1, v1);
  gte_load_vertex(2, v2);
  gte_command(RTPT);
  u32 f1 = gte_read_ctrl(C_FLAG);
  // Stored early so that a rejected quad still reports the flags of its first three vertices; a
  // visible one replaces them with the combined flags below.
  wr32(flag, f1);
  gte_command(NCLIP);
  s32 r = (s32)gd(MAC0);
  // The first three vertices decide the facing of the whole quad, which saves projecting the
  // fourth when it is culled.
  if (r > 0) {
    // These have to be stored before RTPS shifts the point queue for the fourth vertex.
    wr32(sxy0, gd(SXY0));
    wr32(sxy1, gd(SXY1));
    wr32(sxy2, gd(SXY2));
    gte_load_vertex(0, v3);
    gte_command(RTPS);
    wr32(sxy3, gd(SXY2));
    u32 f2 = gte_read_ctrl(C_FLAG);
    wr32(p, gd(IR0));
    wr32(flag, f1 | f2);
    // By now the depth queue holds all four vertices, SZ0..SZ3, as AVSZ4 needs.
    gte_command(AVSZ4);
    wr32(otz, gd(OTZ));
  }
  gr(V0) = (u32)r;
}

static void RotTrans_(void) {
  // Takes its results from MAC1..MAC3, which hold full 32-bit values, so coordinates outside the
  // 16-bit range survive here, unlike in RotTransSV_.
  u32 v = gr(A0), r = gr(A1), flag = gr(A2);
  gte_load_vertex(0, v);
  gte_command(MVMVA_RV0_TR);
  wr32(r, gd(MAC1));
  wr32(r + 4, gd(MAC2));
  wr32(r + 8, gd(MAC3));
  u32 f = gte_read_ctrl(C_FLAG);
  wr32(flag, f);
  gr(V0) = f;
}

static void ReadSZfifo3_(void) {
  // After a three-vertex projection these are the depths of its vertices in order. Call it before
  // another projection pushes the queue, as draw_mesh does right after projecting a face.
  wr32(gr(A0), gd(SZ1));
  wr32(gr(A1), gd(SZ2));
  wr32(gr(A2), gd(SZ3));
}

// The normal of vertex 0 is loaded whatever the winding: a back face leaves
// VXY0 from the normal and VZ0 from the vertex.
static void RotAverageNclipColorCol3_(void) {
  u32 v0 = gr(A0), v1 = gr(A1), v2 = gr(A2), n0 = gr(A3);
  u32 n1 = stack_arg(4), n2 = stack_arg(5), c = stack_arg(6);
  u32 sxy0 = stack_arg(7), sxy1 = stack_arg(8), sxy2 = stack_arg(9);
  u32 c0 = stack_arg(10), c1 = stack_arg(11), c2 = stack_arg(12), otz = stack_arg(13), flag = stack_arg(14);
  gte_load_vertex(0, v0);
  gte_load_vertex(1, v1);
  gte_load_vertex(2, v2);
  gte_command(RTPT);
  wr32(flag, gte_read_ctrl(C_FLAG));
  gte_command(NCLIP);
  s32 r = (s32)gd(MAC0);
  gte_load_vxy(0, n0);
  if (r > 0) {
    // Data register 1 is VZ0; with it the normal of vertex 0 is complete. The vertices are no
    // longer needed in V0..V2, as their projections are already in the queues.
    gte_write_data(1, rd32(n0 + 4));
    gte_load_vertex(1, n1);
    gte_load_vertex(2, n2);
    gte_write_data(RGBC, rd32(c));
    // Lighting leaves the point and depth queues untouched, so SXY0..SXY2 can still be stored and
    // AVSZ3 run after it.
    gte_command(NCCT);
    wr32(sxy0, gd(SXY0));
    wr32(sxy1, gd(SXY1));
    wr32(sxy2, gd(SXY2));
    wr32(c0, gd(RGB0));
    wr32(c1, gd(RGB1));
    wr32(c2, gd(RGB2));
    gte_command(AVSZ3);
    wr32(otz, gd(OTZ));
  }
  gr(V0) = (u32)r;
}

// ---- View-volume clipping ----------------------------------------------------------

// The clipping context, stored relative to gp in the guest's order. A zero
// divisor (never passed by the game) gives the console's quotient.
static void clip_setup_(void) {
  // Derives the slopes of the view volume's sides, in 1/4096 units, from the screen size and the
  // projection distance h, so later clipping need not divide for them.
  u32 pool = gr(A0);
  s32 w = (s32)gr(A1), ht = (s32)gr(A2), h = (s32)gr(A3);
  u32 near = stack_arg(4), far = stack_arg(5);
  u32 gp = gr(GP);
  s32 half_w = w / 2, half_h = ht / 2;
  wr32(gp + 0x00, pool);
  wr32(gp + 0x6C, near);
  wr32(gp + 0x68, far);
  // Each axis gets h / half and its inverse. With a 320 by 240 screen and h = 320, the x pair is
  // 8192 and 2048 and the y pair 10922 and 1536.
  wr32(gp + 0x5C, (u32)gdiv(shlw(h, 12), half_w));
  wr32(gp + 0x64, (u32)gdiv(shlw(h, 12), half_h));
  wr32(gp + 0x58, (u32)gdiv(shlw(half_w, 12), h));
  s32 yext = gdiv(shlw(half_h, 12), h);
  wr32(gp + 0x60, (u32)yext);
  gr(V0) = (u32)yext;
}

// out = a x wa + b x wb through the GTE's interpolation (GPF then GPL, sf);
// v0 is LZCR as the guest reads it between the two commands.
static void blend_svector_(void) {
  // Weights are 4096 for 1.0 and should add up to that. With wa = 1024 and wb = 3072, components
  // 100 and 200 give 25 + 150 = 175.
  u32 a = gr(A0), b = gr(A1), wa = gr(A2), wb = gr(A3), out = stack_arg(4);
  u32 xy = rd32(a), z = rd32(a + 4);
  gte_write_data(IR0, (u32)(s32)(s16)wa);
  gte_write_data(IR1, (u32)(s32)(s16)xy);
  gte_write_data(IR2, (u32)(s32)(s16)(xy >> 16));
  gte_write_data(IR3, (u32)(s32)(s16)z);
  gte_command(0x4B98003D);
  gr(V0) = gd(LZCR);
  xy = rd32(b), z = rd32(b + 4);
  gte_write_data(IR0, (u32)(s32)(s16)wb);
  gte_write_data(IR1, (u32)(s32)(s16)xy);
  gte_write_data(IR2, (u32)(s32)(s16)(xy >> 16));
  gte_write_data(IR3, (u32)(s32)(s16)z);
  // GPL adds its products to the MAC1..MAC3 values left by GPF, so nothing between the two
  // commands may disturb those registers.
  gte_command(0x4BA8003E);
  wr32(out, (gd(IR1) & 0xFFFF) | (gd(IR2) << 16));
  // The whole sign-extended word is stored, so the pad after z takes the sign bits.
  wr32(out + 4, gd(IR3));
}

// The same for c unsigned bytes, without shift; IR3 is left alone for two.
static inline void blend_bytes(int c) {
  // Full products are kept in the MAC registers and shifted once at the end, so the sum is rounded
  // a single time: with both weights 2048, bytes 10 and 13 give (20480 + 26624) >> 12 = 11.
  u32 a = gr(A0), b = gr(A1), wa = gr(A2), wb = gr(A3), out = stack_arg(4);
  gte_write_data(IR0, (u32)(s32)(s16)wa);
  for (int k = 0; k < c; k++) gte_write_data(IR1 + k, rd8(a + (u32)k));
  gte_command(0x4B90003D);
  gr(V0) = gd(LZCR);
  gte_write_data(IR0, (u32)(s32)(s16)wb);
  for (int k = 0; k < c; k++) gte_write_data(IR1 + k, rd8(b + (u32)k));
  gte_command(0x4BA0003E);
  for (int k = 0; k < c; k++) wr8(out + (u32)k, (u8)((s32)gd(MAC1 + k) >> 12));
}

static void blend_uv_(void) { blend_bytes(2); }
static void blend_rgb_(void) { blend_bytes(3); }

static void clip_lerp_ft_(void) {
  // Both lerp entries use the same routine; the mask states which attributes are blended along
  // with the position, here the texture coordinates and in the next entry the colours as well.
  gr(V0) = clip::lerp(gr(A0), gr(A1), gr(A2), (s32)gr(A3), (s32)stack_arg(4), clip::LERP_UV);
}

static void clip_lerp_gt_(void) {
  gr(V0) = clip::lerp(gr(A0), gr(A1), gr(A2), (s32)gr(A3), (s32)stack_arg(4), clip::LERP_UV | clip::LERP_RGB);
}

static void clip_tri_ft_(void) {
  // The corner arrays gather arguments from registers and stack. stack_arg counts from the first
  // argument, so index 4 is the one after A3.
  u32 p[3] = {gr(A0), gr(A1), gr(A2)};
  u32 uv[3] = {gr(A3), stack_arg(4), stack_arg(5)};
  // The null colour array marks a flat face; clip_tri_gt_ passes its three corner colours there.
  gr(V0) = clip::triangle(p, uv, nullptr, stack_arg(6), 0x80022F24);
}

static void clip_tri_gt_(void) {
  u32 p[3] = {gr(A0), gr(A1), gr(A2)};
  u32 uv[3] = {gr(A3), stack_arg(4), stack_arg(5)};
  u32 rgb[3] = {stack_arg(6), stack_arg(7), stack_arg(8)};
  gr(V0) = clip::triangle(p, uv, rgb, stack_arg(9), 0x80023D98);
}

static void clip_tri_ft_project_(void) { gr(V0) = clip::project(0x80022C08, 3, 64, 32); }
static void clip_tri_gt_project_(void) { gr(V0) = clip::project(0x80023998, 6, 72, 40); }

// ---- Mesh subdivision --------------------------------------------------------------------

namespace {

constexpr u32 poly_ft3_set = 0x8002510C;
constexpr u32 subdiv_gt3_top = 0x80025190;
constexpr u32 RotAverageNclipColorCol3 = 0x80024A48, NormalColorCol3 = 0x80020350, ReadSZfifo3 = 0x800249C8;
constexpr u32 project_double_sided = 0x800249E8;  // unregistered guest routine
constexpr u32 gs_obj_semitrans = 0x8005AAE8;
// Return addresses of the flat-textured step's four recursive calls.
constexpr u32 subdiv_ft3_rets[4] = {0x80025094, 0x800250B4, 0x800250D4, 0x800250F4};
// GsDivWork fields.
constexpr u32 CTX_CLUT = 0x0C, CTX_PAGE = 0x0E, CTX_COLOUR = 0x10, CTX_CODE = 0x13, CTX_ENTRY = 0x14, CTX_A = 0x18,
              CTX_B = 0x30, CTX_C = 0x48, CTX_FRAME0 = 0x60;
// Offsets within a 24-byte vertex record: position first, then texture coordinates, colour, screen
// point and depth. The spacing of CTX_A, CTX_B, CTX_C and CTX_FRAME0 (0x18 apart) depends on that
// size.
constexpr u32 VR_UV = 0x08, VR_COLOUR = 0x0C, VR_SXY = 0x10, VR_SZ = 0x14;

// The flat-textured step: u and v averaged, leaves through poly_ft3_set.
constexpr u32 ft3_bytes[2] = {8, 9};
constexpr div::Tri subdiv_ft3_kind = {ft3_bytes, 2, poly_ft3_set, subdiv_ft3_rets};
static inline u32 subdiv_ft3(u32 packet, u32 ctx, u32 d, u32 l, u32 ret) {
  return div::tri(subdiv_ft3_kind, packet, ctx, d, l, ret);
}

// The mesh walk: each visible face projected, lit and handed to the
// subdivision with the work area set up. gouraud selects the 28-byte faces
// with three normals, divided through the guest step.
static inline void draw_mesh(bool gouraud) {
  // packet is the next free position in the packet buffer. Each visible face passes it through the
  // subdivision, which returns the new position, and the last one goes back to the caller.
  u32 faces = gr(A0), verts = gr(A1), normals = gr(A2), packet = gr(A3);
  u32 count = stack_arg(4), shift = stack_arg(5), ot = stack_arg(6), ctx = stack_arg(7);
  frame_down(136);
  u32 sp = gr(SP);
  // The material colour: a neutral 0x80 grey with the primitive code in the top byte, 0x34 for a
  // shaded and 0x24 for a flat textured triangle. Lighting carries that code into its results.
  wr32(sp + 0x40, gouraud ? 0x34808080u : 0x24808080u);
  u32 a = ctx + CTX_A, b = ctx + CTX_B, c = ctx + CTX_C;
  // The subdivision finds its three corner records through these pointers in the work area.
  wr32(ctx + 0xA8, a);
  wr32(ctx + 0xAC, b);
  wr32(ctx + 0xB0, c);
  wr32(sp + 0x50, ctx + CTX_FRAME0);
  u32 face = faces;
  for (u32 i = 0; i < count; i++, face += gouraud ? 28 : 24) {
    // A flat face has one normal index at 0x10 followed by three vertex indices; a gouraud face
    // alternates normal and vertex indices, so its vertex indices are four bytes apart.
    const u32 vi[3] = {rd16(face + 0x12), rd16(face + (gouraud ? 0x16 : 0x14)), rd16(face + (gouraud ? 0x1A : 0x16))};
    const u32 rec[3] = {a, b, c};
    for (int k = 0; k < 3; k++) {
      wr32(rec[k], rd32(verts + 8 * vi[k]));
      wr32(rec[k] + 4, rd32(verts + 8 * vi[k] + 4));
    }
    // Bit 1 of the face's flag byte marks a double-sided face: it takes a projection whose result
    // is not tested for facing, and is then lit separately.
    if (!gouraud && (rd8(face + 2) & 2)) {
      u32 z = gcall_here(project_double_sided, a, b, c, a + VR_SXY, b + VR_SXY, c + VR_SXY, sp + 0x4C, sp + 0x48);
      // This routine returns the depth instead of storing it, so it is put where the culling
      // branch has its otz written; the code after both branches reads it there.
      wr16(sp + 0x44, (u16)z);
      u32 n = normals + 8 * rd16(face + 0x10);
      gcall_here(NormalColorCol3, n, n, n, sp + 0x40, ctx + CTX_COLOUR, b + VR_COLOUR, c + VR_COLOUR);
    } else {
      u32 na, nb, nc, ca;
      if (gouraud) {
        na = normals + 8 * rd16(face + 0x10), nb = normals + 8 * rd16(face + 0x14), nc = normals + 8 * rd16(face + 0x18);
        ca = a + VR_COLOUR;
      } else {
        na = nb = nc = normals + 8 * rd16(face + 0x10);
        ca = ctx + CTX_COLOUR;
      }
      s32 r = (s32)gcall_here(RotAverageNclipColorCol3, a, b, c, na, nb, nc, sp + 0x40, a + VR_SXY, b + VR_SXY,
                              c + VR_SXY, ca, b + VR_COLOUR, c + VR_COLOUR, sp + 0x44, sp + 0x48);
      // Back and edge-on faces are dropped before the work area is filled and use no packet space.
      if (r <= 0) continue;
    }
    // The depths must be taken while the queue still holds this face's vertices.
    gcall(ReadSZfifo3, a + VR_SZ, b + VR_SZ, c + VR_SZ);
    u32 otz = rd16(sp + 0x44);
    // The word at ot + 4 is the address of the table's entries and the one at ot + 8 is subtracted
    // from the depth. With otz 600, offset 200 and shift 2 this is entry 100, 400 bytes in.
    wr32(ctx + CTX_ENTRY, rd32(ot + 4) + (((otz - rd32(ot + 8)) >> (shift & 31)) << 2));
    // CTX_CODE is the top byte of the CTX_COLOUR word, so it has to be written after the lighting
    // has stored that word. Bit 1 of a primitive code turns semi-transparency on.
    wr8(ctx + CTX_CODE, (u8)(rd8(face + 3) | (rd32(gs_obj_semitrans) << 1)));
    wr16(ctx + CTX_CLUT, rd16(face + 6));
    wr16(ctx + CTX_PAGE, rd16(face + 0x0A));
    // Whole words are copied, so the upper halves of the first two carry the CLUT and texture page
    // also stored above at CTX_CLUT and CTX_PAGE.
    wr32(a + VR_UV, rd32(face + 4));
    wr32(b + VR_UV, rd32(face + 8));
    wr32(c + VR_UV, rd32(face + 0x0C));
    if (gouraud) {
      // Through the guest step, which records the call sentinel: put the
      // guest's own return address in its place.
      packet = gcall(subdiv_gt3_top, packet, ctx);
      if (rd32(ctx + 0x10C) == 0xFFFFFFF0u) wr32(ctx + 0x10C, 0x80024D40);
    } else {
      packet = subdiv_ft3(packet, ctx, 0, ctx + CTX_FRAME0, 0x80024978);
    }
  }
  frame_up(136);
  gr(V0) = packet;
  gr(T0) = count;
}

}  // namespace

static void draw_mesh_ft3_(void) { draw_mesh(false); }
static void draw_mesh_gt3_(void) { draw_mesh(true); }

// a3 <- the first level frame, a2 <- depth 0, then the step.
static void subdiv_ft3_top_(void) {
  // Entry for a whole face: it starts at depth 0 with the first level frame, whatever A2 and A3
  // held, while subdiv_ft3_ continues at the depth and frame passed in.
  u32 ctx = gr(A1), ret = gr(RA);
  gr(A3) = ctx + CTX_FRAME0;
  gr(A2) = 0;
  u32 packet = subdiv_ft3(gr(A0), ctx, 0, ctx + CTX_FRAME0, ret);
  gr(V0) = gr(A0) = packet;
  gr(A2) = 0;
  gr(A3) = ctx + CTX_FRAME0;
}

static void subdiv_ft3_(void) {
  // Depth and level are kept so that A2 and A3 hold the caller's values again on return, with the
  // new packet position in both V0 and A0.
  u32 depth = gr(A2), level = gr(A3);
  u32 packet = subdiv_ft3(gr(A0), gr(A1), depth, level, gr(RA));
  gr(V0) = gr(A0) = packet;
  gr(A2) = depth;
  gr(A3) = level;
}

// ---- Load jobs and image uploads -------------------------------------------

namespace {
constexpr u32 cdq_add = 0x80013BD0;
constexpr u32 load_image = 0x80029B7C;
}  // namespace

// The sixteen words of a load job, from the highest down.
static inline void loadjob_clear(u32 job) {
  for (int k = 15; k >= 0; k--) wr32(job + 4 * (u32)k, 0);
}

static void loadjob_reset_(void) {
  u32 job = gr(A0), flag = gr(A1);
  loadjob_clear(job);
  wr32(job + 0, 0);
  wr32(job + 4, 0);
  wr32(job + 8, flag ? 0xFFFFFFFFu : 0);
  gr(V0) = 3;
}

static void loadjob_menu_(void) {
  u32 job = gr(A0), v = gr(A1);
  frame_down(32);
  // The job is cleared before its word addresses are handed to cdq_add; clearing it later would
  // wipe whatever had been stored through them.
  loadjob_clear(job);
  wr32(job + 0, 1);
  gcall(cdq_add, 91, 0, 0, 0x104);
  gcall(cdq_add, 92, 0, job + 8, 1);
  gcall(cdq_add, 19, 0, job + 12, 1);
  gcall(cdq_add, 20, 0, job + 16, 1);
  // This word holds the argument itself, sign-extended from 16 bits, and not the outcome of a
  // queued request.
  wr32(job + 20, (u32)(s32)(s16)v);
  gcall(cdq_add, 23, 0, job + 24, 1);
  gcall(cdq_add, 24, 0, job + 28, 1);
  frame_up(32);
  gr(V0) = 6;
}

static void loadjob_event_(void) {
  u32 job = gr(A0), v = gr(A1);
  frame_down(56);
  loadjob_clear(job);
  wr32(job + 0, 2);
  wr32(job + 4, 0x4000);
  // For kind 0 this halfword has to be set first, because the switch below uses it as the index
  // into the table of file numbers.
  if (rd32(0x80057420) == 0) wr16(0x8005741C, (u16)rd32(0x80057458));
  gcall(cdq_add, 93, 0, 0, 0x104);
  u32 f = 94;
  // File 95 replaces 94 when both the halfword and the kind are nonzero.
  if (rd16(0x8005742A) != 0 && rd32(0x80057420) != 0) f = 95;
  gcall(cdq_add, f, 0, job + 8, 1);
  u32 kind = rd32(0x80057420);
  s32 third = -1;
  switch (kind) {
    case 0: third = rds16(0x80010C58 + 2 * (u32)(s32)rds16(0x8005741C)); break;
    case 2: case 3: case 4: third = 96; break;
    case 5: third = 97; break;
    case 7: third = 98; break;
    case 8: third = 99; break;
    default: break;
  }
  // Kinds 1, 6 and those above 8 have no third file: the placeholder -1 is not queued, and the
  // word at job + 12 stays 0 from the clearing.
  if (kind <= 8 && kind != 1 && kind != 6) gcall(cdq_add, (u32)third, 0, job + 12, 1);
  wr32(job + 16, (u32)(s32)(s16)v);
  frame_up(56);
  gr(V0) = 6;
}

static void tim_load_(void) {
  u32 tim = gr(A0);
  s32 cx = (s32)gr(A1), cy = (s32)gr(A2), px = (s32)gr(A3), py = (s32)stack_arg(4);
  frame_down(48);
  u32 result = tim::send(tim, true, cx, cy, px, py);
  frame_up(48);
  gr(V0) = result;
}

// The two rectangles of an Image2 block already copied to sp+16 and sp+24.
static u32 image2_send(u32 img) {
  // Works on the caller's stack frame: SP must already be lowered and both rectangles (x, y,
  // width, height, 16 bits each) copied in. The pixel data starts at img + 20, after a word and
  // the two rectangles.
  u32 sp = gr(SP);
  u32 data = img + 20;
  u32 result = 0;
  if (rds16(sp + 20) > 0 && rds16(sp + 22) > 0) {
    gcall(load_image, sp + 16, data);
    // The second image's data follows the first directly, at two bytes per pixel: 16 by 1 takes 32
    // bytes. If the first rectangle is empty, the second's data starts at img + 20.
    data += 2u * (u32)mulw(rds16(sp + 20), rds16(sp + 22));
    result = 2;
  }
  if (rds16(sp + 28) > 0 && rds16(sp + 30) > 0) {
    gcall(load_image, sp + 24, data);
    result += 1;
  }
  // The result tells what was sent: 2 for the first rectangle, 1 for the second, 3 for both, and
  // -1 when both were empty.
  return result ? result : 0xFFFFFFFFu;
}

static void image_load_(void) {
  u32 img = gr(A0);
  frame_down(48);
  // Copies the eight halfwords after the first word, which are the two rectangles image2_send
  // expects in the frame.
  for (u32 k = 0; k < 16; k += 2) wr16(gr(SP) + 16 + k, rd16(img + 4 + k));
  u32 result = image2_send(img);
  frame_up(48);
  gr(V0) = result;
}

static void UploadImage_(void) {
  u32 img = gr(A0);
  s32 cx = (s32)gr(A1), cy = (s32)gr(A2), px = (s32)gr(A3), py = (s32)stack_arg(4);
  frame_down(48);
  u32 sp = gr(SP);
  for (u32 k = 0; k < 16; k += 2) wr16(sp + 16 + k, rd16(img + 4 + k));
  // A negative coordinate keeps the image's own position. The changes go into the copy in the
  // frame, so the image block stays as it was and can be uploaded elsewhere later. Sizes are not
  // overridden.
  if (cx >= 0) wr16(sp + 16, (u16)cx);
  if (cy >= 0) wr16(sp + 18, (u16)cy);
  if (px >= 0) wr16(sp + 24, (u16)px);
  if (py >= 0) wr16(sp + 26, (u16)py);
  u32 result = image2_send(img);
  frame_up(48);
  gr(V0) = result;
}

// ---- The game heap ---------------------------------------------------------
// Blocks of a 16-byte header (prev, next, size, used) tiling the heap in
// address order; sizes compare unsigned and sums wrap, as the game's own.

namespace {
// heap_count is the number of blocks in use: both allocators add one, heap_free_ takes one away
// and heap_resize_ leaves it alone.
constexpr u32 heap_first = 0x800592BC, heap_last = 0x8005AE5C, heap_end = 0x8005AB00, heap_count = 0x80058F54;
enum { H_PREV = 0, H_NEXT = 4, H_SIZE = 8, H_USED = 12 };
}  // namespace

// Rounds up to a multiple of 16: 1 gives 16, 16 stays 16 and 17 gives 32. With the aligned start
// and end from heap_init_, headers and block sizes therefore stay multiples of 16.
static inline u32 heap_need(u32 size) { return (size + 15u) & 0xFFFFFFF0u; }
static inline void heap_count_add(u32 d) { wr32(heap_count, rd32(heap_count) + d); }

static void heap_init_(void) {
  // The start is rounded up and the end down, so the heap stays inside the given range. From
  // 0x80100004 to 0x80110008 it becomes 0x80100010 to 0x80110000, one free block of 0xFFE0 bytes
  // after its header.
  u32 start = (gr(A0) + 15u) & 0xFFFFFFF0u, end = gr(A1) & 0xFFFFFFF0u;
  wr32(heap_end, end);
  wr32(heap_last, start);
  wr32(heap_first, start);
  wr32(start + H_PREV, 0);
  wr32(start + H_NEXT, 0);
  wr32(start + H_SIZE, end - start - 16);
  wr32(start + H_USED, 0);
  wr32(heap_count, 0);
}

// First fit along next (from the bottom) or prev (from the top).
static inline u32 heap_find(u32 b, u32 need, u32 link) {
  for (;;) {
    // The size excludes the header, so it compares directly with the rounded request. The start
    // block is examined before its link is followed, so b must be a real block; a link of 0 ends
    // the search.
    if (rd32(b + H_USED) == 0 && rd32(b + H_SIZE) >= need) return b;
    b = rd32(b + link);
    if (!b) return 0;
  }
}

static void heap_alloc_(void) {
  u32 need = heap_need(gr(A0));
  u32 b = heap_find(rd32(heap_first), need, H_NEXT);
  if (!b) {
    gr(V0) = 0;
    return;
  }
  u32 size = rd32(b + H_SIZE);
  // The block is split when the rest can hold a header and at least 16 bytes. A free block of 64
  // with need 32 leaves a free block of 16; with need 48 the whole 64 are handed out, so a block
  // may be larger than requested.
  if (need + 16 < size) {
    u32 n = b + 16 + need;
    wr32(n + H_PREV, b);
    u32 nn = rd32(b + H_NEXT);
    wr32(n + H_NEXT, nn);
    wr32(n + H_USED, 0);
    wr32(n + H_SIZE, size - need - 16);
    wr32(b + H_NEXT, n);
    wr32(b + H_SIZE, need);
    // Whichever block follows must point back to the new one; with none following, the new block
    // is the last, and heap_last has to say so for the search from the top.
    if (nn == 0) wr32(heap_last, n);
    else wr32(nn + H_PREV, n);
  }
  wr32(b + H_USED, 1);
  heap_count_add(1);
  gr(V0) = b + 16;
}

static void heap_alloc_high_(void) {
  u32 need = heap_need(gr(A0));
  // Searches from the top and takes the upper end of the block it finds, which keeps these
  // allocations away from those of heap_alloc_.
  u32 b = heap_find(rd32(heap_last), need, H_PREV);
  if (!b) {
    gr(V0) = 0;
    return;
  }
  u32 size = rd32(b + H_SIZE);
  if (need + 16 < size) {
    // The new header is placed so that its data ends where b's data ended. For b at 0x1000 with
    // size 0x100 and need 0x40, n is 0x10C0 and b keeps 0xB0 bytes, which end exactly at n.
    u32 n = b + size - need;
    wr32(n + H_PREV, b);
    wr32(n + H_SIZE, need);
    u32 nn = rd32(b + H_NEXT);
    wr32(n + H_NEXT, nn);
    wr32(b + H_NEXT, n);
    wr32(b + H_USED, 0);
    wr32(b + H_SIZE, size - need - 16);
    if (nn == 0) wr32(heap_last, n);
    else wr32(nn + H_PREV, n);
    // The upper part is the one handed out, so the steps below mark and return it while the lower
    // part stays free.
    b = n;
  }
  wr32(b + H_USED, 1);
  heap_count_add(1);
  gr(V0) = b + 16;
}

static void heap_free_(void) {
  u32 a = gr(A0);
  if (a == 0) {
    gr(V0) = 0xFFFFFFFFu;
    return;
  }
  u32 b = a - 16;
  // Free neighbours are merged at once, so two free blocks do not end up side by side and looking
  // at the direct neighbours is enough.
  u32 p = rd32(b + H_PREV), n = rd32(b + H_NEXT);
  bool pf = p != 0 && rd32(p + H_USED) == 0;
  bool nf = n != 0 && rd32(n + H_USED) == 0;
  if (pf && nf) {
    u32 nn = rd32(n + H_NEXT);
    wr32(p + H_NEXT, nn);
    // Two headers disappear in a three-way merge and their 32 bytes become usable: sizes 32, 64
    // and 16 make 144. A merge of two blocks gains 16.
    wr32(p + H_SIZE, rd32(p + H_SIZE) + rd32(b + H_SIZE) + rd32(n + H_SIZE) + 32);
    if (nn == 0) wr32(heap_last, p);
    else wr32(nn + H_PREV, p);
    wr32(p + H_USED, 0);
  } else if (pf) {
    wr32(p + H_NEXT, n);
    wr32(p + H_SIZE, rd32(p + H_SIZE) + rd32(b + H_SIZE) + 16);
    if (n == 0) wr32(heap_last, p);
    else wr32(n + H_PREV, p);
    wr32(p + H_USED, 0);
  } else if (nf) {
    u32 nn = rd32(n + H_NEXT);
    wr32(b + H_NEXT, nn);
    wr32(b + H_SIZE, rd32(b + H_SIZE) + rd32(n + H_SIZE) + 16);
    if (nn == 0) wr32(heap_last, b);
    else wr32(nn + H_PREV, b);
    wr32(b + H_USED, 0);
  } else {
    wr32(b + H_USED, 0);
  }
  // Adding 0xFFFFFFFF wraps around and takes one off the count.
  heap_count_add(0xFFFFFFFFu);
  gr(V0) = 0;
}

// In place only: grows into a free (not allocated) next block, else shrinks;
// the caller keeps the old block when 0 comes back. The links of the block
// after the split are kept true (its prev, or heap_last when there is none),
// and a rest too small for a header is not split off: a header written there
// would overlay the next block's.
static void heap_resize_(void) {
  u32 a = gr(A0), want = gr(A1);
  u32 b = a - 16;
  if (rd32(b + H_USED) == 0) {
    gr(V0) = 0;
    return;
  }
  u32 size = rd32(b + H_SIZE);
  // An exact match needs no change. The unrounded size is compared here; a request that merely
  // rounds up to the present size is settled further down.
  if (want == size) {
    gr(V0) = a;
    return;
  }
  u32 need = heap_need(want);
  u32 n = rd32(b + H_NEXT);
  // A free next block is taken in first, for growing and shrinking alike, so the space given up
  // joins it as one free block.
  if (n != 0 && rd32(n + H_USED) != 1) {
    // The next block's header becomes usable too: sizes 64 and 96 make 176. With need 80 the
    // remaining block starts at a + 80 and has 176 - 80 - 16 = 80 bytes.
    u32 total = size + rd32(n + H_SIZE) + 16;
    if (total < need) {
      gr(V0) = 0;
      return;
    }
    departs();  // the guest leaves the next block's prev and heap_last stale
    // This link is read before the new header is written, because that header can fall exactly on
    // the one being absorbed, namely when the rounded size equals the present one.
    u32 nn = rd32(n + H_NEXT);
    // Both numbers are multiples of 16, so less than 16 means an exact fit: the next block
    // vanishes entirely. A rest of exactly 16 becomes a free block of size 0.
    if (total - need < 16) {
      wr32(b + H_NEXT, nn);
      wr32(b + H_SIZE, total);
      if (nn == 0) wr32(heap_last, b);
      else wr32(nn + H_PREV, b);
      gr(V0) = a;
      return;
    }
    u32 f = a + need;
    wr32(f + H_PREV, b);
    wr32(f + H_NEXT, nn);
    wr32(f + H_USED, 0);
    wr32(f + H_SIZE, total - need - 16);
    wr32(b + H_NEXT, f);
    wr32(b + H_SIZE, need);
    if (nn == 0) wr32(heap_last, f);
    else wr32(nn + H_PREV, f);
    gr(V0) = a;
    return;
  }
  // The block cannot grow past a used neighbour or the heap's end. Since size is a multiple of 16,
  // want <= size also means need <= size, so the subtraction below cannot wrap.
  if (size < want) {
    gr(V0) = 0;
    return;
  }
  // Reached when the request rounds up to the present size, such as want 60 in a block of 64; the
  // block is left as it is.
  if (size - need < 16) {
    departs();  // the guest writes a header over the next block's
    gr(V0) = a;
    return;
  }
  u32 f = a + need;
  wr32(f + H_PREV, b);
  u32 fn = rd32(b + H_NEXT);
  if (fn != 0) departs();  // the guest leaves the next block's prev stale
  wr32(f + H_NEXT, fn);
  wr32(f + H_USED, 0);
  wr32(f + H_SIZE, size - need - 16);
  wr32(b + H_NEXT, f);
  wr32(b + H_SIZE, need);
  if (fn == 0) wr32(heap_last, f);
  else wr32(fn + H_PREV, f);
  gr(V0) = a;
}

// ---- Fonts and windows -----------------------------------------------------

// The plain form of the link rule.
static inline void add_prim(u32 e, u32 p) { ot_link_plain(e, p); }

static void font_init_(void) {
  s32 x = (s32)gr(A0), y = (s32)gr(A1);
  u32 cx = gr(A2), cy = gr(A3);
  // Position inside the texture page: a page is 64 halfwords wide, and with 4-bit texels each
  // holds four, so x = 970 gives (970 % 64) * 4 = 40.
  wr32(0x8005AE68, (u32)((x % 64) * 4));
  wr32(0x8005AE70, (u32)(y % 256));
  // The GPU's CLUT id: x / 16 in the low six bits and y above them. A palette at (320, 480) gives
  // 20 | 480 << 6 = 30740.
  wr16(0x800592A8, (u16)(((cx >> 4) & 0x3F) | (cy << 6)));
  wr8(0x8005AE62, 128);
  wr16(0x8005AE60, 0x8080);
  wr32(0x80058E54, 0x00F00140);
  // The texture page number: x / 64 in the low four bits and bit 4 for the lower half of video
  // memory. An image at (960, 256) gives 15 | 16 = 31.
  wr16(0x8005AAF0, (u16)((((u32)x >> 6) & 15) | (((u32)y >> 4) & 0x10)));
  wr32(0x8005836C, 0);
}

// font_init_ sets the same word to 0, so a value has to be set after it to last.
static void text_set_param_(void) { wr32(0x8005836C, gr(A0)); }

// A bevelled frame (light strip top-left, darker bottom-right, two corner
// pieces) over a shaded background, and the draw mode: six packets in a
// 132-byte block.
static void draw_window_(void) {
  u32 e = gr(A0), p = gr(A1), x = gr(A2), y = gr(A3);
  u32 w = stack_arg(4), h = stack_arg(5), margin = stack_arg(6), colour = stack_arg(7);
  u32 d = stack_arg(8), flags = stack_arg(9);
  u16 top = (u16)(y - margin), bottom = (u16)(y + h + margin);
  // A and B are four-point lines of 28 bytes, C and D single lines of 16, E the shaded quad of 36
  // and F the draw mode of 8. The byte at +3 is the number of words after the tag, the one at +7
  // the GPU command.
  const u32 A = p, B = p + 28, C = p + 56, D = p + 72, E = p + 88, F = p + 124;
  wr8(A + 3, 6);
  wr8(A + 7, 0x4C);
  // A GPU polyline runs until it meets this end marker, so it has to follow the fourth point.
  wr32(A + 24, 0x55555555);
  wr8(B + 3, 6);
  wr8(B + 7, 0x4C);
  wr32(B + 24, 0x55555555);
  wr8(C + 3, 3);
  wr8(C + 7, 0x40);
  wr8(D + 3, 3);
  wr8(D + 7, 0x40);
  struct Put {
    u16 v;
    u32 at[3];
    int n;
  };
  // Each outline coordinate is shared by several packets, so the table lists a value with the
  // places it goes to. C closes the bottom-left corner between the two long lines, and D the
  // top-right one.
  const Put puts[8] = {
      {(u16)(x - 4), {p + 64, p + 12, p + 8}, 3},
      {(u16)(x - 2), {p + 68, p + 36, p + 16}, 3},
      {top, {p + 82, p + 22, p + 18}, 3},
      {(u16)(top + 2), {p + 86, p + 50, p + 14}, 3},
      {(u16)(x + w + 4), {p + 84, p + 48, p + 44}, 3},
      {(u16)(x + w + 2), {p + 80, p + 40, p + 20}, 3},
      {bottom, {p + 70, p + 42, p + 38}, 3},
      {(u16)(bottom - 2), {p + 66, p + 46, 0}, 2},
  };
  for (const Put &q : puts)
    for (int k = 0; k < q.n; k++) wr16(q.at[k], q.v);
  // Grey levels for the light line, the dark line and the corners, from brightness d, where 128 is
  // full: that gives 255, 160 and 208, and 64 gives 127, 80 and 104.
  u8 ca = (u8)((d * 255) >> 7), cb = (u8)((d * 5) >> 2), cc = (u8)((d * 13) >> 3);
  for (u32 k = 0; k < 3; k++) wr8(A + 4 + k, ca);
  // Completes the first point of A. The line runs from (x - 4, bottom - 2) up the left side,
  // across the corner and along the top to (x + w + 2, top).
  wr16(A + 10, (u16)(bottom - 2));
  for (u32 k = 0; k < 3; k++) wr8(B + 4 + k, cb);
  for (u32 k = 0; k < 3; k++) {
    wr8(C + 4 + k, cc);
    wr8(D + 4 + k, cc);
  }
  // Drawing order within an ordering table entry follows the order of linking, so the frame,
  // background and draw mode must keep this sequence.
  add_prim(e, C);
  add_prim(e, D);
  add_prim(e, A);
  add_prim(e, B);
  wr16(p + 96, (u16)(x - 3));
  wr16(p + 98, (u16)(top + 1));
  wr16(p + 104, (u16)(x + w + 4));
  wr16(p + 106, (u16)(top + 1));
  wr16(p + 112, (u16)(x - 3));
  wr16(p + 114, (u16)(bottom + 1));
  wr16(p + 120, (u16)(x + w + 4));
  wr16(p + 122, (u16)(bottom + 1));
  u32 cw = rd32(colour);
  // Two opposite corners, top left and bottom right, get the full colour and the other two half of
  // it. With d = 64 a component of 200 becomes 100 and 50, which shades the background diagonally.
  wr32(p + 116, cw);
  wr32(p + 92, cw);
  for (u32 i = 0; i < 3; i++) {
    u8 full = (u8)((rd8(colour + i) * d) >> 7);
    wr8(p + 116 + i, full);
    wr8(p + 92 + i, full);
  }
  u8 half0 = (u8)((rd8(colour + 0) * d) >> 8);
  wr8(p + 108, half0);
  wr8(p + 100, half0);
  u8 half1 = (u8)((rd8(colour + 1) * d) >> 8);
  wr8(p + 109, half1);
  wr8(p + 101, half1);
  wr8(p + 91, 8);
  // The colour word copied to p + 92 above has overwritten this byte, so the command for a shaded
  // quad has to be set after it.
  wr8(p + 95, 0x38);
  u8 half2 = (u8)((rd8(colour + 2) * d) >> 8);
  wr8(p + 110, half2);
  wr8(p + 102, half2);
  // Turns on semi-transparency for the background; the low two bits of flags select the blend mode
  // in the draw mode packet below.
  if (flags & 0x80) wr8(p + 95, 0x3A);
  add_prim(e, E);
  wr8(F + 3, 1);
  u32 t = gcall_frame(48, 0x800297A0u);
  // The second call is made just when the first did not return 1, so up to two guest calls happen
  // here.
  bool newer = t == 1 || gcall_frame(48, 0x800297A0u) == 2;
  wr32(F + 4, (newer ? 0xE1000800u : 0xE1000200u) | ((flags & 3) << 5));
  add_prim(e, F);
  gr(V0) = p + 132;
}

// ---- Pads and the link cable -----------------------------------------------

namespace {
constexpr u32 pad_buf = 0x80058E98, pad_buf2 = 0x80059240, pad_params = 0x80058302, pad_misc = 0x80048058;
constexpr u32 link_state = 0x8005AE9C, link_fd_read = 0x800509D8, link_fd_write = 0x800509DC;
constexpr u32 link_tx = 0x800509E0, link_rx = 0x800509E8, link_timeouts = 0x800509F0;
constexpr u32 link_device_name = 0x80010C50;
constexpr u32 enter_critical = 0x8003CBFC, exit_critical = 0x8003CC0C, bios_open = 0x8003CC1C;
constexpr u32 init_pad = 0x8003CD68, card_start = 0x8003D0A4, start_pad = 0x8003CDF4;
constexpr u32 add_driver = 0x8003D1C4, sio_control = 0x8003D804;
constexpr u32 bios_read = 0x8003CC3C, bios_write = 0x8003CC4C;
constexpr u32 link_wait_other = 0x8001C014, link_answer = 0x8001C0C8, link_sio_callback = 0x8001C134;
constexpr u32 link_reset = 0x8001BFD4;
const u16 pad_param_values[13] = {128, 128, 24, 96, 128, 128, 24, 96, 128, 8, 100, 8, 200};
}  // namespace

static void pads_init_(void) {
  for (u32 i = 0; i < 34; i++) {
    // The two ports' buffers lie back to back, 34 bytes each; ReadPads_ relies on that spacing to
    // find a port.
    wr8(pad_buf2 + i, 0);
    wr8(pad_buf2 + 34 + i, 0);
  }
  for (u32 i = 0; i < 13; i++) wr16(pad_params + 2 * i, pad_param_values[i]);
  frame_down(24);
  gcall_here(init_pad, pad_buf, 34u, pad_buf + 34, 34u);
  gcall_here(card_start, pad_buf2, 34u, pad_buf2 + 34, 34u);
  gcall_here(start_pad);
  frame_up(24);
}

// One port's buttons (1 = held; a digital pad's first byte in bits 8-15) and
// its report; 0xFFFF0000 when no controller answered.
static void ReadPads_(void) {
  u32 buf = pad_buf + 34 * gr(A0), rep = gr(A1);
  // A nonzero first byte means no valid reply. The value returned has its upper half set, which
  // button states cannot have, as they stay within 16 bits.
  if (rd8(buf) != 0) {
    if (rep)
      for (u32 k = 0; k < 5; k++) wr8(rep + k, 0);
    gr(V0) = 0xFFFF0000u;
    return;
  }
  if (rep) wr8(rep + 4, rd8(buf + 1));
  u32 w = 0;
  // Buttons arrive as 0 for pressed, so they are inverted: bytes 0xFF and 0xBF give 0x0040. For a
  // controller type other than 0x41 the result stays 0.
  if (rd8(buf + 1) == 0x41) w = ~(((u32)rd8(buf + 2) << 8) | rd8(buf + 3)) & 0xFFFFu;
  // Type 0x12 is the mouse: its movement bytes and inverted button bytes go into the report, not
  // into the return value, so its caller must pass a report address.
  if (rd8(buf + 1) == 0x12) {
    if (rep) {
      wr8(rep + 0, rd8(buf + 4));
      wr8(rep + 1, rd8(buf + 5));
      wr8(rep + 2, (u8)~rd8(buf + 2));
      wr8(rep + 3, (u8)~rd8(buf + 3));
    }
    w &= ~3u;
  } else if (rep) {
    for (u32 k = 0; k < 4; k++) wr8(rep + k, 0);
  }
  gr(V0) = w;
}

static void pad_misc_clear_(void) {
  for (u32 k = 0; k < 8; k++) wr8(pad_misc + k, 0);
}

static void pads_aux_reset_(void) {
  // Stored little-endian, so the first byte becomes 1 and the second 0x40; the other port's buffer
  // gets the same 34 bytes further on.
  wr16(pad_buf2, 0x4001);
  wr8(pad_buf2 + 2, 0);
  for (u32 k = 0; k < 8; k++) wr8(pad_misc + k, 0);
  wr16(pad_buf2 + 34, 0x4001);
  wr8(pad_buf2 + 36, 0);
}

static void link_open_(void) {
  // Both descriptors read as -1 until the opens below have returned their own.
  wr32(link_fd_read, 0xFFFFFFFFu);
  wr32(link_fd_write, 0xFFFFFFFFu);
  wr32(link_timeouts, 500000);
  wr32(link_timeouts + 4, 500000);
  frame_down(24);
  // The driver is added before the device is opened by name, and the two opens run inside the
  // critical section.
  gcall_here(add_driver);
  gcall_here(enter_critical);
  // The device is opened twice, once for reading and once for writing; link_exchange_ uses the
  // matching descriptor for each direction.
  wr32(link_fd_read, gcall_here(bios_open, link_device_name, 1u));
  wr32(link_fd_write, gcall_here(bios_open, link_device_name, 2u));
  gcall_here(exit_critical);
  gcall_here(sio_control, 1u, 3u, 2073600u);
  gcall_here(sio_control, 1u, 4u, 8u);
  gcall_here(sio_control, 4u, 0u, link_sio_callback);
  gcall_here(link_reset);
  frame_up(24);
}

// One 8-byte packet each way (the value seven times, then 0xDD); side 1
// sends first. A failed first transfer (state -1) skips the second.
static void link_exchange_(void) {
  s32 timeout = (s32)gr(A0);
  u8 v = (u8)gr(A1);
  for (u32 k = 0; k < 7; k++) wr8(link_tx + k, v);
  wr8(link_tx + 7, 0xDD);
  // A negative timeout selects the default of 5000000. Both words are overwritten on each call, so
  // the values set by link_open_ do not last past the first exchange.
  u32 t = timeout < 0 ? 5000000u : (u32)timeout;
  wr32(link_timeouts, t);
  wr32(link_timeouts + 4, t);
  s32 side = rds32(link_state);
  // Without an established side nothing is transferred and 0 is returned, the same value as a
  // received 0; the caller has to check the link state to tell them apart.
  if (side != 1 && side != 2) {
    gr(V0) = 0;
    return;
  }
  // The sides use opposite orders so that one side's write meets the other's read; with the same
  // order on both, each would wait for the other.
  if (side == 1) {
    gcall(bios_write, rd32(link_fd_write), link_tx, 8u);
    // The state is read from memory again, since it can change to -1 during the transfer.
    if (rds32(link_state) != -1) gcall(bios_read, rd32(link_fd_read), link_rx, 8u);
  } else {
    gcall(bios_read, rd32(link_fd_read), link_rx, 8u);
    if (rds32(link_state) != -1) gcall(bios_write, rd32(link_fd_write), link_tx, 8u);
  }
  gr(V0) = rd8(link_rx);
}

static inline u32 link_status(void) { return gcall(sio_control, 0u, 0u, 0u); }

static void link_connect_(void) {
  s32 timeout = (s32)gr(A0);
  // Negative selects the default of 500000, a tenth of the default in link_exchange_.
  u32 t = timeout < 0 ? 500000u : (u32)timeout;
  s32 st = rds32(link_state);
  // Meant to be called repeatedly: state 0 is unconnected, 3 a connection in progress, 1 and 2 the
  // established sides. A call moves the link on as far as the status bits allow and returns the
  // state reached.
  if (st == 3) {
    if ((link_status() & 0x180) == 0x80) gcall(link_wait_other, t);
  } else if (st == 0) {
    wr32(link_state, 3);
    // Both status bits set makes this console wait for the other; 0x100 alone makes it answer. The
    // status is polled again for the second test, so it may have changed in between.
    if ((link_status() & 0x180) == 0x180) {
      gcall(sio_control, 1u, 1u, 2u);
      gcall(link_wait_other, t);
    } else if ((link_status() & 0x180) == 0x100) {
      gcall(sio_control, 1u, 1u, 1u);
      gcall(link_answer);
    } else {
      // No partner was seen, so the attempt is withdrawn; leaving the state at 3 would send the
      // next call into the branch for a connection in progress.
      wr32(link_state, 0);
      gcall(sio_control, 1u, 1u, 3u);
    }
  } else {
    // An established or failed link seeing both bits falls back to state 0, so that a later call
    // can connect afresh.
    if ((link_status() & 0x180) == 0x180) {
      wr32(link_state, 0);
      gcall(sio_control, 1u, 1u, 3u);
    }
  }
  // Read again from memory, because the guest calls above can change the state.
  gr(V0) = rd32(link_state);
}

static void link_reset_(void) {
  // Puts the link back to unconnected. The last control call is the one link_connect_ also makes
  // whenever it returns to state 0.
  wr32(link_state, 0);
  frame_down(24);
  gcall_here(sio_control, 2u, 0u, 0u);
  gcall_here(sio_control, 1u, 1u, 3u);
  frame_up(24);
}

// Registers the guest functions implemented above. The end marker has to stay the last entry.
const GameEntry game_main_b[] = {
    GAME_ENTRY(ApplyMatrixLV),
    GAME_ENTRY(TransMatrix),
    GAME_ENTRY(ScaleMatrix),
    GAME_ENTRY(SetRotMatrix),
    GAME_ENTRY(SetTransMatrix),
    GAME_ENTRY(ReadGeomOffset),
    GAME_ENTRY(ReadGeomScreen),
    GAME_ENTRY(RotMatrix),
    GAME_ENTRY(RotMatrixX),
    GAME_ENTRY(RotMatrixY),
    GAME_ENTRY(RotMatrixZ),
    GAME_ENTRY(rsin),
    GAME_ENTRY(sin_1),
    GAME_ENTRY(rcos),
    GAME_ENTRY(SquareRoot0),
    GAME_ENTRY(normalize_t012),
    GAME_ENTRY(SquareRoot12),
    GAME_ENTRY(InitGeom),
    GAME_ENTRY(NormalColorCol),
    GAME_ENTRY(NormalColorCol3),
    GAME_ENTRY(RotTransSV),
    GAME_ENTRY(RotTransPers),
    GAME_ENTRY(RotTransPers4),
    GAME_ENTRY(RotAverageNclip3),
    GAME_ENTRY(RotAverageNclip4),
    GAME_ENTRY(RotTrans),
    GAME_ENTRY(ReadSZfifo3),
    GAME_ENTRY(RotAverageNclipColorCol3),
    GAME_ENTRY(clip_setup),
    GAME_ENTRY(blend_svector),
    GAME_ENTRY(blend_uv),
    GAME_ENTRY(blend_rgb),
    GAME_ENTRY(clip_tri_ft_project),
    GAME_ENTRY(clip_tri_ft),
    GAME_ENTRY(clip_lerp_ft),
    GAME_ENTRY(clip_tri_gt_project),
    GAME_ENTRY(clip_tri_gt),
    GAME_ENTRY(clip_lerp_gt),
    GAME_ENTRY(draw_mesh_ft3),
    GAME_ENTRY(draw_mesh_gt3),
    GAME_ENTRY(subdiv_ft3_top),
    GAME_ENTRY(subdiv_ft3),
    GAME_ENTRY(loadjob_reset),
    GAME_ENTRY(loadjob_menu),
    GAME_ENTRY(loadjob_event),
    GAME_ENTRY(tim_load),
    GAME_ENTRY(image_load),
    GAME_ENTRY(UploadImage),
    GAME_ENTRY(heap_init),
    GAME_ENTRY(heap_alloc),
    GAME_ENTRY(heap_alloc_high),
    GAME_ENTRY(heap_free),
    GAME_ENTRY(heap_resize),
    GAME_ENTRY(font_init),
    GAME_ENTRY(text_set_param),
    GAME_ENTRY(draw_window),
    GAME_ENTRY(pads_init),
    GAME_ENTRY(ReadPads),
    GAME_ENTRY(pad_misc_clear),
    GAME_ENTRY(pads_aux_reset),
    GAME_ENTRY(link_open),
    GAME_ENTRY(link_exchange),
    GAME_ENTRY(link_connect),
    GAME_ENTRY(link_reset),
    GAME_TABLE_END,
};
