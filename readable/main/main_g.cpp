// Readable functions of the table game_main_g.
#define GAME_FILE main_g
#include "readable/kit.h"
#include "readable/rows/main_g.h"
#include "readable/main/clip.h"

namespace {

constexpr u32 g_printf = 0x80044D50, memset_ = 0x80044D20, GetGraphDebug = 0x800297B0;

// ---- TMD primitive forms -------------------------------------------------------------

struct TmdForm {
  u32 header;  // bit 25 (semi-transparency) clear
  u32 name;    // the kind's name text in the game's data
  // The size counts the whole primitive in bytes, its 4-byte header word included, and becomes the
  // return value of tmd_unpack.
  u8 size, verts;
  bool textured;
  // These are byte offsets from the start of the primitive. An offset of -1 means the form has no
  // such field, and a stride of 0 gives every vertex the same value. For 0x30000406 the normals
  // lie at 8, 12 and 16 and the vertices at 10, 14 and 18, which ends the primitive at its size of
  // 20.
  s8 colour, colour_stride, normal, normal_stride, vertex, vertex_stride;
};
constexpr TmdForm tmd_forms[16] = {
    {0x20000304, 0x800116BC, 16, 3, false, 4, 0, 8, 0, 10, 2},
    {0x30000406, 0x800116C4, 20, 3, false, 4, 0, 8, 4, 10, 4},
    {0x24000507, 0x800116CC, 24, 3, true, -1, 0, 16, 0, 18, 2},
    {0x34000609, 0x800116D4, 28, 3, true, -1, 0, 16, 4, 18, 4},
    {0x21010304, 0x800116DC, 16, 3, false, 4, 0, -1, 0, 8, 2},
    {0x31010506, 0x800116E0, 24, 3, false, 4, 4, -1, 0, 16, 2},
    {0x25010607, 0x800116E4, 28, 3, true, 16, 0, -1, 0, 20, 2},
    {0x35010809, 0x800116EC, 36, 3, true, 16, 4, -1, 0, 28, 2},
    {0x28000405, 0x800116F4, 20, 4, false, 4, 0, 8, 0, 10, 2},
    {0x38000508, 0x800116FC, 24, 4, false, 4, 0, 8, 4, 10, 4},
    {0x2C000709, 0x80011704, 32, 4, true, -1, 0, 20, 0, 22, 2},
    {0x3C00080C, 0x8001170C, 36, 4, true, -1, 0, 20, 4, 22, 4},
    {0x29010305, 0x80011714, 16, 4, false, 4, 0, -1, 0, 8, 2},
    {0x39010608, 0x80011718, 28, 4, false, 4, 4, -1, 0, 20, 2},
    {0x2D010709, 0x8001171C, 32, 4, true, 20, 0, -1, 0, 24, 2},
    {0x3D010A0C, 0x80011724, 44, 4, true, 20, 4, -1, 0, 36, 2},
};

// ---- Object sorting -------------------------------------------------------------------

struct PrimKind {
  u8 code, lit;
  // Both are guest addresses of handler pointer tables, not handlers. A lit kind has two rows of
  // three lighting columns, an unlit kind just two pointers, and a gradation table is one row of
  // three. A gradation of 0 means the kind has no such form.
  u32 handlers, gradation;
  u8 size, gradation_size;
};
constexpr PrimKind gs_prim_kinds[16] = {
    {0x20, 1, 0x8004E4C0, 0x8004E5C0, 16, 24}, {0x24, 1, 0x8004E500, 0, 24, 0},
    {0x30, 1, 0x8004E4E0, 0x8004E5CC, 20, 28}, {0x34, 1, 0x8004E520, 0, 28, 0},
    {0x28, 1, 0x8004E540, 0x8004E5D8, 20, 32}, {0x2C, 1, 0x8004E580, 0, 32, 0},
    {0x38, 1, 0x8004E560, 0x8004E5E4, 24, 36}, {0x3C, 1, 0x8004E5A0, 0, 36, 0},
    {0x21, 0, 0x8004E4D8, 0, 16, 0},           {0x25, 0, 0x8004E518, 0, 28, 0},
    {0x31, 0, 0x8004E4F8, 0, 24, 0},           {0x35, 0, 0x8004E538, 0, 36, 0},
    {0x29, 0, 0x8004E558, 0, 16, 0},           {0x2D, 0, 0x8004E598, 0, 32, 0},
    {0x39, 0, 0x8004E578, 0, 28, 0},           {0x3D, 0, 0x8004E5B8, 0, 44, 0},
};

constexpr u32 gs_obj_attr_low = 0x80058E14, gs_obj_light_mode = 0x8005837C, gs_obj_own_light = 0x80058380,
              gs_obj_light_off = 0x80058378, gs_obj_div_level = 0x8005AE98, gs_obj_semitrans = 0x8005AAE8,
              gs_packet_ptr = 0x80058E0C, gs_light_mode = 0x8005AE58, gs_screen_w = 0x80059150,
              gs_screen_h = 0x80059158;

}  // namespace

// One TMD primitive into a 120-byte TmdPrim, by its form; -1 for an unknown
// kind, which is always reported. The guest keeps a 32-byte frame throughout.
// 0x8002CAA8 tmd_unpack
static void tmd_unpack_(void) {
  u32 prim = gr(A0), out = gr(A1);
  frame_down(32);
  // Clearing the whole record first makes the fields a form lacks read as zero, and for an unknown
  // kind leaves only the header word set.
  gcall(memset_, out, 0, 120);
  u32 h = rd32(prim);
  wr32(out, h);
  // Masking bit 25 lets an opaque and a semi-transparent primitive share one row: 0x22000304 is
  // looked up as 0x20000304. The record keeps the unmasked header.
  u32 key = h & 0xFDFFFFFFu;
  const TmdForm *f = nullptr;
  for (const TmdForm &row : tmd_forms)
    if (row.header == key) f = &row;
  if (!f) {
    gcall(g_printf, 0x8001172C, rd32(out) & 0xFDFFFFFFu);
    frame_up(32);
    gr(V0) = 0xFFFFFFFFu;
    return;
  }
  if (gcall(GetGraphDebug) == 2) gcall(g_printf, f->name);
  for (u32 i = 0; i < f->verts; i++) {
    if (f->colour >= 0) {
      // With a stride of 0 the one colour is copied to each vertex, so a reader of the record can
      // treat flat and gradated forms alike. Three bytes are copied into each 4-byte slot, and the
      // fourth stays zero.
      u32 c = prim + (u32)f->colour + (u32)f->colour_stride * i;
      for (u32 b = 0; b < 3; b++) wr8(out + 4 + 4 * i + b, rd8(c + b));
    }
    if (f->textured) {
      wr8(out + 24 + 2 * i, rd8(prim + 4 + 4 * i));
      wr8(out + 25 + 2 * i, rd8(prim + 5 + 4 * i));
    }
    wr16(out + 104 + 2 * i, rd16(prim + (u32)f->vertex + (u32)f->vertex_stride * i));
    if (f->normal >= 0) wr16(out + 112 + 2 * i, rd16(prim + (u32)f->normal + (u32)f->normal_stride * i));
  }
  if (f->textured) {
    // These two halfwords sit between the texture coordinate pairs: the pairs start at 4, 8 and
    // 12, which leaves 6 and 10 for them.
    wr16(out + 20, rd16(prim + 10));
    wr16(out + 22, rd16(prim + 6));
  }
  frame_up(32);
  gr(V0) = f->size;
}

// Walks a linked TMD object run by run, each run to the handler its kind,
// the lighting column and the division level choose. A run the guest could
// never get past (an unknown kind after its report, or a length of 0) ends
// the object here.
// 0x800329D8 GsSortObject4J
static void GsSortObject4J_(void) {
  u32 obj = gr(A0), hdr = gr(A1), shift = gr(A2), work = gr(A3);
  frame_down(88);
  u32 attr = rd32(obj);
  // Bit 31 of the attribute word switches the object off. The return comes before the stores
  // below, so the attribute globals keep the values of the object sorted before.
  if (attr & 0x80000000u) {
    frame_up(88);
    return;
  }
  wr32(gs_obj_attr_low, attr & 7);
  wr32(gs_obj_light_mode, (attr >> 3) & 3);
  wr32(gs_obj_own_light, (attr >> 5) & 1);
  wr32(gs_obj_light_off, (attr >> 6) & 1);
  wr32(gs_obj_div_level, (attr >> 9) & 7);
  wr32(gs_obj_semitrans, attr >> 30);
  u32 level = (attr >> 9) & 7, d = 0;
  // A nonzero level hands the handlers the level and the screen size through the work area, and d
  // = 1 moves to the second row of each handler table. At level 0 the work area is not written.
  if (level) {
    wr32(work, level);
    wr32(work + 4, rd32(gs_screen_w));
    wr32(work + 8, rd32(gs_screen_h));
    d = 1;
  }
  u32 column;
  u32 own = rd32(gs_obj_own_light);
  // Light-off wins over the rest and picks column 2. Otherwise the object's own light mode counts
  // if bit 5 is set, and the global mode if not. An attribute of 0x28 gives own = 1 and mode 1,
  // hence column 1.
  if (rd32(gs_obj_light_off) == 1) column = 2;
  else if (own != 0) column = own == 1 && (rd32(gs_obj_light_mode) & 1) ? 1 : 0;
  else column = rd32(gs_light_mode) & 1;
  u32 e = rd32(obj + 8);
  u32 q = rd32(e + 16), left = rd32(e + 20), verts = rd32(e), normals = rd32(e + 8);
  while (left != 0) {
    // Bit 1 of the code is semi-transparency, the same bit that tmd_unpack masks in the full
    // header, so 0x26 finds the row of 0x24.
    u32 kind = rd8(q + 3) & ~2u;
    const PrimKind *k = nullptr;
    for (const PrimKind &row : gs_prim_kinds)
      if (row.code == kind) k = &row;
    if (!k) {
      gcall(g_printf, 0x800118FC, kind, q);
      break;
    }
    u32 count = rd16(q), size, v;
    if (k->lit) {
      u32 handler;
      // Flag bit 2 selects the gradation form, which has longer primitives and no division
      // variants, so d plays no part. The size must change with the handler, or the step to the
      // next run would land inside this one.
      if (k->gradation && (rd8(q + 2) & 4)) {
        handler = rd32(k->gradation + 4 * column);
        size = k->gradation_size;
      } else {
        // A row of three pointers takes 12 bytes. Kind 0x20 with column 1 and d = 1 reads its
        // handler from 0x8004E4C0 + 4 + 12 = 0x8004E4D0.
        handler = rd32(k->handlers + 4 * column + 12 * d);
        size = k->size;
      }
      v = gcall_here(handler, q, verts, normals, rd32(gs_packet_ptr), count, shift, hdr, work);
    } else {
      u32 handler = rd32(k->handlers + 4 * d);
      size = k->size;
      // Unlit kinds have no lighting column, and their handlers take no normals argument, so the
      // later arguments move up by one.
      v = gcall_here(handler, q, verts, rd32(gs_packet_ptr), count, shift, hdr, work);
    }
    // The handler returns the advanced packet pointer. It must be stored before the next run,
    // which reads it back as its own output position.
    wr32(gs_packet_ptr, v);
    count = rd16(q);
    if (count == 0) break;
    // The subtraction is unsigned, so the run lengths must add up exactly to the object's
    // primitive count for the loop to end at zero.
    left -= count;
    q += size * count;
  }
  frame_up(88);
}

// The polygon clippers of the flat-textured and gouraud-textured sets, each
// through its own interpolator.
// 0x80022F24 clip_poly_ft
static void clip_poly_ft_(void) { gr(V0) = clip::poly((s32)gr(A0), gr(A1), 0x80023724); }
// 0x80023D98 clip_poly_gt
static void clip_poly_gt_(void) { gr(V0) = clip::poly((s32)gr(A0), gr(A1), 0x80024598); }


// ---- Sound library: voice attributes ---------------------------------------------

namespace spu {

// The address regs holds a pointer to the voice registers and is read through each time, while
// base_note is itself a table with one halfword per voice.
constexpr u32 regs = 0x8004FC08, base_note = 0x8004F7D0;
constexpr u32 note_to_pitch = 0x800403F4, set_addr_reg = 0x8003EF48;

// A voice volume: a sweep when the mode is read and is 1..7, else direct.
static inline u16 volume(bool use_mode, u32 rec, u32 voff, u32 moff) {
  if (use_mode) {
    u16 mode = rd16(rec + moff);
    if (mode >= 1 && mode <= 7) {
      s32 v = rds16(rec + voff);
      v = v < 0 ? 0 : v > 127 ? 127 : v;
      // Sweep modes 1 to 7 become 0x8000 to 0xE000 in the top bits, over a level clamped to
      // 0..127. Mode 1 with volume 200 gives 0x807F.
      return (u16)((((u32)mode << 12) + 0x7000u) | (u32)v);
    }
  }
  // Clearing bit 15 keeps a direct volume from being taken for a sweep, so a negative volume such
  // as -1 is written as 0x7FFF.
  return rd16(rec + voff) & 0x7FFF;
}

static inline u16 clamp(u16 v, u16 top) { return v > top ? top : v; }

// The results are placed for the caller's shift by 6, where 0x100, 0x200 and 0x300 end up as
// 0x4000, 0x8000 and 0xC000. Modes other than 1, 5 and 7 share the default.
static inline u32 sustain_bits(s32 mode) {
  switch (mode) {
    case 1: return 0x000;
    case 5: return 0x200;
    case 7: return 0x300;
    default: return 0x100;
  }
}

}  // namespace spu

// 0x8003FD84 _SpuSetVoiceAttr
static void _SpuSetVoiceAttr_(void) {
  using namespace spu;
  u32 rec = gr(A0);
  s32 first = (s32)gr(A1), last = (s32)gr(A2);
  frame_down(80);
  u32 mask = rd32(rec + 4);
  // The voice range must overlap 0..23. A range that only sticks out at one end is trimmed by the
  // loop instead of refused.
  if (first > 23 || last < 0 || last < first) {
    frame_up(80);
    gr(V0) = (u32)-3;
    return;
  }
  // An attribute mask of 0 stands for all attributes, so every on() test then succeeds.
  auto on = [mask](u32 bit) { return mask == 0 || (mask & bit); };
  for (s32 v = first < 0 ? 0 : first; v <= (last > 23 ? 23 : last); v++) {
    if (!(rd32(rec) & (1u << v))) continue;
    auto reg = [v](u32 off) { return rd32(regs) + 16 * (u32)v + off; };
    if (on(0x10)) wr16(reg(4), rd16(rec + 20));
    // The base note must be stored before the note is converted below, since the conversion reads
    // it back from the table. A voice whose base note is not given uses the one stored earlier.
    if (on(0x40)) wr16(base_note + 2 * (u32)v, rd16(rec + 24));
    if (on(0x20)) {
      u16 base = rd16(base_note + 2 * (u32)v), note = rd16(rec + 22);
      u32 p = gcall_here(note_to_pitch, base >> 8, base & 0xFF, note >> 8, note & 0xFF);
      // This writes the same register as the raw pitch above, so when both are selected the note
      // decides.
      wr16(reg(4), (u16)p);
    }
    // The two raw envelope words go in first. The single envelope fields further down read them
    // back and replace only their own bits, so they override the raw words when both are selected.
    if (on(0x20000)) wr16(reg(8), rd16(rec + 58));
    if (on(0x40000)) wr16(reg(10), rd16(rec + 60));
    if (on(0x1)) wr16(reg(0), volume(on(0x4), rec, 8, 12));
    if (on(0x2)) wr16(reg(2), volume(on(0x8), rec, 10, 14));
    // The register index counts halfwords, eight to a voice's 16 bytes, so 8 * v + 7 is byte
    // offset 14 and 8 * v + 3 below is offset 6.
    if (on(0x10000)) gcall_here(set_addr_reg, 8 * (u32)v + 7, rd32(rec + 32));
    if (on(0x80)) gcall_here(set_addr_reg, 8 * (u32)v + 3, rd32(rec + 28));
    if (on(0x800)) {
      u32 rate = clamp(rd16(rec + 48), 127);
      // The mode counts only if its own mask bit is on as well. Otherwise bit 7 is written as 0,
      // whatever the register held.
      if (on(0x100) && rds32(rec + 36) == 5) rate |= 0x80;
      u16 r = rd16(reg(8));
      wr16(reg(8), (u16)((rate << 8) | (r & 0xFFu)));
    }
    if (on(0x1000)) {
      u16 r = rd16(reg(8));
      wr16(reg(8), (u16)((r & ~0xF0u) | (u32)clamp(rd16(rec + 50), 15) << 4));
    }
    if (on(0x8000)) {
      u16 r = rd16(reg(8));
      wr16(reg(8), (u16)((r & ~0xFu) | clamp(rd16(rec + 56), 15)));
    }
    if (on(0x2000)) {
      u32 m = on(0x200) ? sustain_bits(rds32(rec + 40)) : 0;
      u16 r = rd16(reg(10));
      // The rate fills bits 6 to 12 and the mode bits 14 and 15, while the low six release bits
      // are kept. Rate 127 with mode 5 gives (0x7F | 0x200) << 6 = 0x9FC0.
      wr16(reg(10), (u16)(((clamp(rd16(rec + 52), 127) | m) << 6) | (r & 0x3Fu)));
    }
    if (on(0x4000)) {
      u32 bits = clamp(rd16(rec + 54), 31);
      if (on(0x400) && rds32(rec + 44) == 7) bits |= 0x20;
      u16 r = rd16(reg(10));
      wr16(reg(10), (u16)((r & ~0x3Fu) | bits));
    }
  }
  frame_up(80);
  gr(V0) = 0;
}

// ---- CD streaming: one sector into the ring --------------------------------------

namespace st {

constexpr u32 ring = 0x8005AE90, ring_size = 0x8005AEA0, write = 0x8005AAF4, frame_start = 0x8005AAFC;
constexpr u32 cur = 0x80057400, data_addr = 0x8005AE8C, frame = 0x80058368, sector = 0x8005838C;
constexpr u32 mode = 0x80058390, no_header = 0x80058394, func2 = 0x80058E18, skipped = 0x80058E48;
constexpr u32 next_channel = 0x80058E90, start_frame = 0x80058E94, channel = 0x80059048;
constexpr u32 dma_busy = 0x80059180, mem_count = 0x800592B8, mem_source = 0x8005AE74;
constexpr u32 end_frame = 0x8005AE80, mask = 0x8005AE88, status = 0x80050590;
constexpr u32 cd_reg0 = 0x80050548, cd_reg2 = 0x80050550, cd_reg3 = 0x80050554;
constexpr u32 delay_reg = 0x80050558, com_delay_reg = 0x8005055C, busy_chcr_reg = 0x80050568;
constexpr u32 dma_chcr_reg = 0x80050578;
constexpr u32 CdSync = 0x80040B2C, dma_start = 0x80044628, mem_copy = 0x800445F4;
constexpr u32 clear_status = 0x80043B64, data_callback = 0x80043934;

// Steps the memory source past the current sector. Paths that give up a sector but go on with the
// next call this, since fetch finds its sector by the count. With the drive as source it does
// nothing.
static inline void counted(void) {
  if (rd32(mem_source)) wr32(mem_count, rd32(mem_count) + 1);
}
static inline void set_status(u32 v) { wr32(status, v); }

// From the memory source, or by DMA channel 3 from the drive (the transfer
// settings at sp+16..24 of the handler's frame).
static inline void fetch(u32 dest, u32 words, u32 off, u32 chcr, u32 irq) {
  u32 src = rd32(mem_source);
  // Memory sectors are 2048 bytes apart. Offset 0 reaches the 32-byte sector header and offset 32
  // the 2016 data bytes after it.
  if (src) gcall_here(mem_copy, dest, src + off + 2048 * rd32(mem_count), words, irq);
  else gcall_here(dma_start, 3, dest, 0, words, chcr, irq, 0);
}

// Gives up the frame being gathered: the state of its slots is cleared and the write position goes
// back to its first slot. The slot count is taken from the write position, so clear_status must
// run before the rewind.
static inline void drop_frame(void) {
  wr32(frame, 0);
  wr16(sector, 0);
  u32 first = rd32(frame_start);
  gcall_here(clear_status, first, rd32(write) - first);
  wr32(write, rd32(frame_start));
  wr16(rd32(cur), 0);
}

static inline void call_func2(void) {
  // Setting the mask makes sector_in pass over sectors until start_frame comes round, provided
  // start_frame is nonzero.
  wr32(mask, 1);
  u32 f = rd32(func2);
  if (f) gcall_here(f);
}

static inline void sector_in(void) {
  // This is the stack pointer after the handler's 64-byte frame was taken. The saved sector bytes
  // at sp + 40 and the CdSync result at sp + 48 lie inside that frame.
  const u32 sp = gr(SP);
  if (rd32(dma_busy) == 1) return;
  if (rd32(mode) && (rd32(rd32(busy_chcr_reg)) & 0x01000000)) {
    wr32(skipped, 1);
    counted();
    set_status(1);
    return;
  }
  if (gcall_here(CdSync, 1, sp + 48) == 5) return;
  if (rd8(sp + 48) & 4) {
    set_status(3);
    return;
  }
  u32 slot = rd32(ring) + 32 * rd32(write);
  wr32(cur, slot);
  // The first halfword of a slot is its state, and nonzero means it is still held. The ring is
  // then full at this point, and the sector is lost rather than overwriting it.
  if (rd16(slot)) {
    counted();
    set_status(4);
    return;
  }
  wr8(rd32(cd_reg0), 0);
  wr8(rd32(cd_reg3), 0);
  wr8(rd32(cd_reg0), 0);
  wr8(rd32(cd_reg3), 0x80);
  wr32(rd32(delay_reg), 0x20943);
  wr32(rd32(com_delay_reg), 0x1323);
  if (!rd32(no_header)) {
    // Four bytes ahead of the sector header are saved and eight more are read and dropped, which
    // leaves the drive's data port at the header that fetch takes next.
    for (u32 i = 0; i < 4; i++) wr8(sp + 40 + i, rd8(rd32(cd_reg2)));
    for (int i = 0; i < 8; i++) rd8(rd32(cd_reg2));
  }
  fetch(rd32(cur), 8, 0, 0x11000000, 0);
  // The header is examined right below, so its transfer has to finish first.
  while (rd32(rd32(dma_chcr_reg)) & 0x01000000) {
  }
  slot = rd32(cur);
  // The saved bytes go in only now because the header transfer fills all 32 bytes of the slot and
  // would overwrite them.
  for (u32 i = 0; i < 4; i++) wr8(slot + 28 + i, rd8(sp + 40 + i));
  wr32(rd32(delay_reg), 0x20843);
  wr32(rd32(com_delay_reg), 0x1325);

  u32 frame_no = rd32(slot + 8) & 0xFFFF;
  // While the mask is set, sectors are dropped until one carries the start frame's number, which
  // clears the mask and is then handled normally.
  if (rd32(mask) == 1 && rd32(start_frame)) {
    if (frame_no != rd32(start_frame)) {
      wr16(slot, 0);
      counted();
      return;
    }
    wr32(mask, 0);
  }
  // The channel is bits 10 to 14 of the second halfword, so 0x8401 is channel 1. A mismatch sends
  // a memory source back to its first sector.
  if (rd16(slot) != 0x0160 || ((rd16(slot + 2) >> 10) & 0x1Fu) != rd32(channel)) {
    if (rd32(mem_source)) wr32(mem_count, 0);
    set_status(5);
    wr16(slot, 0);
    return;
  }
  u32 index = rd16(slot + 4);
  // Sectors must arrive in order and belong to one frame; a frame of 0 means none is under way. If
  // sector 3 is expected and 4 arrives, the whole frame is dropped, since its data would have a
  // gap.
  if ((s32)rds16(sector) != (s32)index || (rd32(frame) && rd32(frame) != frame_no)) {
    drop_frame();
    counted();
    set_status(6);
    return;
  }
  if (index == 0) {
    wr16(sector, 0);
    wr32(frame, frame_no);
    u32 end = rd32(end_frame);
    if (end && rd32(frame) >= end) {
      drop_frame();
      call_func2();
      counted();
      set_status(7);
      return;
    }
    // A frame must lie in consecutive slots with one to spare. With 32 slots and a write position
    // of 28, three count as free, so a frame of four sectors does not fit before the end.
    if (rd32(ring_size) - rd32(write) - 1 < rd16(slot + 6)) {
      if (!rd32(end_frame)) {
        wr16(slot, 1);
        call_func2();
        counted();
        set_status(8);
        return;
      }
      u32 first = rd32(ring);
      // The frame can move to the start of the ring only if slot 0 has been released.
      if (rds16(first)) {
        wr16(slot, 0);
        counted();
        set_status(9);
        return;
      }
      wr16(slot, 1);
      wr32(write, 0);
      // The header already read moves to slot 0, and cur and slot follow it, because the data
      // address, the last-sector test and the final state all depend on them.
      for (u32 i = 0; i < 32; i += 4) wr32(first + i, rd32(slot + i));
      wr32(cur, first);
      slot = first;
    }
    // Recorded after a possible wrap, so that drop_frame rewinds to where the frame really starts.
    wr32(frame_start, rd32(write));
  }
  set_status(10);
  wr16(sector, (u16)(rd16(sector) + 1));
  // The data blocks follow the slot table, one of 2016 bytes per slot. With 32 slots and a write
  // position of 2, the block starts at ring + 1024 + 4032.
  u32 data = rd32(ring) + 32 * rd32(ring_size) + 2016 * rd32(write);
  wr32(data_addr, data);
  u32 chcr;
  if (rd32(mode)) {
    wr32(rd32(delay_reg), 0x20943);
    wr32(rd32(com_delay_reg), 0x1323);
    chcr = 0x11000000;
  } else {
    wr32(rd32(delay_reg), 0x21020843);
    chcr = 0x11400100;
  }
  bool last = (u32)(rd16(slot + 6) - 1) == rd16(slot + 4);
  // The busy mark is set before the transfer starts, so that it is already in place when the
  // transfer completes.
  if (last) wr32(dma_busy, 1);
  fetch(rd32(data_addr), 504, 32, chcr, last ? 1 : 0);
  if (rd32(mem_source)) wr32(mem_count, rd32(mem_count) + 1);
  if (last) {
    wr16(sector, 0);
    wr32(frame, 0);
    // The channel changes only after a frame's last sector, so no frame mixes two channels.
    wr32(channel, rd32(next_channel));
  }
  wr32(rd32(com_delay_reg), 0x1325);
  wr16(rd32(cur), 3);
  wr32(write, rd32(write) + 1);
  // With a memory source, the handler itself calls data_callback once the last sector has been
  // copied.
  if (rd32(mem_source) && rd32(dma_busy)) gcall_here(data_callback);
}

}  // namespace st

// The streaming ring's data-ready handler.
// 0x80043C84 StCdInterrupt
static void StCdInterrupt_(void) {
  frame_down(64);
  st::sector_in();
  frame_up(64);
}

// ---- C library ----------------------------------------------------------------------

// A firmware function with the caller's argument registers as they are.
// 0x80044D50 printf
static void printf_(void) {
  // The firmware call at 0xA0 takes its function number in T1, and 0x3F is printf.
  gr(T1) = 0x3F;
  gr(T2) = 0xA0;
  gr(V0) = gcall(0xA0);
}

namespace {

// Three words reset each conversion: flags in the low byte with the sign character above them,
// then the width, then the precision.
constexpr u32 conv_defaults = 0x800505A8, hex_upper = 0x80012058, hex_lower = 0x8001206C;
constexpr u32 memmove_ = 0x800455CC, strlen_ = 0x80044CF0, memchr_ = 0x800455BC;

static inline bool is_digit(u8 c) { return c >= '0' && c <= '9'; }

}  // namespace

// The text of a conversion is built downward in the frame, ending just below
// frame + 528, and copied out with the guest memmove.
// 0x80044D60 sprintf
static void sprintf_(void) {
  u32 entry = gr(SP);
  u32 dst = gr(A0), fmt = gr(A1);
  // Storing the register arguments in their home slots puts them directly below the caller's stack
  // arguments, so arg can walk all of them in steps of 4.
  wr32(entry + 4, gr(A1));
  wr32(entry + 8, gr(A2));
  wr32(entry + 12, gr(A3));
  frame_down(584);
  const u32 end = gr(SP) + 528;
  u32 arg = entry + 8;
  u32 count = 0;
  for (;;) {
    u8 c = rd8(fmt);
    if (c == 0) break;
    if (c != '%') {
      wr8(dst + count, c);
      count++;
      fmt++;
      continue;
    }
    u32 d0 = rd32(conv_defaults);
    u32 flags = d0 & 0xFF;
    u8 sign = (u8)(d0 >> 8);
    s32 width = rds32(conv_defaults + 4), prec = rds32(conv_defaults + 8);
    u32 p = fmt + 1;
    for (c = rd8(p);; c = rd8(++p)) {
      if (c == ' ') sign = ' ';
      else if (c == '#') flags |= 0x04;
      else if (c == '+') flags |= 0x02;
      else if (c == '-') flags |= 0x01;
      else if (c == '0') flags |= 0x08;
      else break;
    }
    if (c == '*') {
      s32 w = rds32(arg);
      arg += 4;
      // A negative width from the argument list means left alignment with its absolute value.
      width = w < 0 ? negw(w) : w;
      if (w < 0) flags |= 0x01;
      c = rd8(++p);
    } else if (c >= '1' && c <= '9') {
      for (; is_digit(c); c = rd8(++p)) width = addw(mulw(width, 10), c - '0');
    }
    if (c == '.') {
      c = rd8(++p);
      if (c == '*') {
        prec = rds32(arg);
        arg += 4;
        c = rd8(++p);
      } else {
        for (; is_digit(c); c = rd8(++p)) prec = addw(mulw(prec, 10), c - '0');
      }
      // A negative precision given through an asterisk leaves this flag clear and so counts as no
      // precision.
      if (prec >= 0) flags |= 0x10;
    }
    // Left alignment cancels zero padding.
    if (flags & 0x01) flags &= ~0x08u;
    for (; c == 'L' || c == 'l' || c == 'h'; c = rd8(++p))
      if (c == 'h') flags |= 0x20;
    u8 k = c;
    bool known = k == '%' || k == 'X' || k == 'c' || k == 'd' || k == 'i' || k == 'n' || k == 'o' || k == 'p' ||
                 k == 's' || k == 'u' || k == 'x';
    if (!known) {
      // An unknown conversion ends the formatting, and the text so far is still terminated and
      // counted. A lone percent sign at the end of the format also comes here, with the terminator
      // as its kind.
      fmt = p;
      break;
    }
    if (k == '%') {
      wr8(dst + count, '%');
      count++;
      fmt = p + 1;
      continue;
    }
    u32 t = end;  // start of the text
    s32 len = 0;
    switch (k) {
      case 'c':
        wr8(--t, (u8)rd32(arg));
        len = 1;
        break;
      case 'd':
      case 'i':
      case 'u': {
        u32 v = rd32(arg);
        u8 s = 0;
        if (k == 'u') {
          if (flags & 0x20) v &= 0xFFFF;
        } else {
          if (flags & 0x20) v = (u32)(s32)(s16)v;
          // Negation is done unsigned, so 0x80000000 gives the right magnitude, 2147483648.
          if ((s32)v >= 0) s = (flags & 0x02) ? '+' : sign;
          else v = 0u - v, s = '-';
        }
        s32 m;
        if (flags & 0x10) m = prec;
        else if (flags & 0x08) m = width - (s ? 1 : 0);
        else m = prec;
        // The digit loop writes nothing for a value of 0, and this minimum supplies its single 0.
        // An explicit precision of 0 skips it and gives no digits.
        if (!(flags & 0x10) && m < 1) m = 1;
        for (; v; v /= 10) wr8(--t, (u8)('0' + v % 10));
        s32 n = (s32)(end - t);
        if (n < m) {
          while ((s32)(end - t) < m) wr8(--t, '0');
        } else {
          m = n;
        }
        if (s) {
          wr8(--t, s);
          len = m + 1;
        } else {
          len = m;
        }
        break;
      }
      case 'o': {
        u32 v = rd32(arg);
        if (flags & 0x20) v &= 0xFFFF;
        for (; v; v >>= 3) wr8(--t, (u8)('0' + (v & 7)));
        if ((flags & 0x04) && t != end && rd8(t) != '0') wr8(--t, '0');
        s32 m = (flags & 0x10) ? prec : ((flags & 0x08) ? width : prec);
        if (!(flags & 0x10) && m < 1) m = 1;
        while ((s32)(end - t) < m) wr8(--t, '0');
        len = (s32)(end - t);
        break;
      }
      case 'x':
      case 'X':
      case 'p': {
        u32 table = k == 'x' ? hex_lower : hex_upper;
        if (k == 'p') {
          flags |= 0x50;
          prec = 8;
        }
        s32 m = prec;
        if (!(flags & 0x10)) {
          // The two-character prefix comes out of the width: 0x2A with the # flag, zero padding
          // and width 6 gives 002a, then 0x002a.
          if (flags & 0x08) m = (flags & 0x04) ? width - 2 : width;
          if (m < 1) m = 1;
        }
        u32 v = rd32(arg);
        if (flags & 0x20) v &= 0xFFFF;
        for (; v; v >>= 4) wr8(--t, rd8(table + (v & 15)));
        s32 n = (s32)(end - t);
        if (n < m) {
          while ((s32)(end - t) < m) wr8(--t, '0');
        } else {
          m = n;
        }
        if (flags & 0x04) {
          wr8(--t, k);
          wr8(--t, '0');
          len = m + 2;
        } else {
          len = m;
        }
        break;
      }
      case 's': {
        u32 s = rd32(arg);
        // With the # flag the first byte of the string is its length, and a precision can only
        // shorten it.
        if (flags & 0x04) {
          s32 n = rd8(s);
          s++;
          len = ((flags & 0x10) && prec < n) ? prec : n;
        } else if (flags & 0x10) {
          // The search stops at the precision, so a string without a terminator is not read beyond
          // it.
          u32 r = gcall_here(memchr_, s, 0, (u32)prec);
          len = r ? (s32)(r - s) : prec;
        } else {
          len = (s32)gcall_here(strlen_, s);
        }
        t = s;
        break;
      }
      case 'n': {
        u32 at = rd32(arg);
        if (flags & 0x20) wr16(at, (u16)count);
        else wr32(at, count);
        arg += 4;
        fmt = p + 1;
        // Nothing is printed for this kind, so it skips the padding and copying below and has to
        // advance arg and fmt itself.
        continue;
      }
    }
    if (!(flags & 0x01))
      for (s32 i = len; i < width; i++) wr8(dst + count++, ' ');
    gcall_here(memmove_, dst + count, t, (u32)len);
    if ((flags & 0x01) && len < width) {
      for (s32 i = len; i < width; i++) wr8(dst + count + (u32)i, ' ');
      count += (u32)width;
    } else {
      count += (u32)len;
    }
    arg += 4;
    fmt = p + 1;
  }
  // The terminator is not part of the returned count.
  wr8(dst + count, 0);
  wr32(entry + 4, fmt);
  frame_up(584);
  gr(V0) = count;
}

const GameEntry game_main_g[] = {
    GAME_ENTRY(tmd_unpack),
    GAME_ENTRY(GsSortObject4J),
    GAME_ENTRY(clip_poly_ft),
    GAME_ENTRY(clip_poly_gt),
    GAME_ENTRY(_SpuSetVoiceAttr),
    GAME_ENTRY(StCdInterrupt),
    GAME_ENTRY(printf),
    GAME_ENTRY(sprintf),
    GAME_TABLE_END,
};
