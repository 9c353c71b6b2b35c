// Readable functions of the table game_main_e: a packet builder and triangle
// renderers, the sound library's register access, transfers, keys and
// attributes, the CD library's accessors and callbacks, the streaming ring's
// set-up, the firmware calls and the interrupt environment, and the pad, card
// and serial drivers.
#define GAME_FILE main_e
#include "readable/kit.h"
#include "readable/rows/main_e.h"
#include "readable/main/tmd_sort.h"

#include <initializer_list>

namespace {

// Polygon record and vertex record fields (see the packet builders).
constexpr u32 W_CODE = 19, W_ENTRY = 20;
// V_CODE is the top byte of the little-endian word at V_COLOUR, so a code byte stored there
// travels with the colour when that word is copied.
constexpr u32 V_COLOUR = 12, V_CODE = 15, V_XY = 16;

// The vertex record addresses sit in consecutive registers, so k must stay within 0 to 3.
static inline u32 vtx(int k) { return gr(T0 + k); }

}  // namespace

// Gouraud quadrilateral builder: packet in a0, polygon record in a1, vertex
// records in t0..t3; the next packet back in a0. The link is the clearing
// form, inline, with the colour words between the entry's write and the
// packet's.
// 0x800392C4 poly_g4_set
static void poly_g4_set_(void) {
  u32 p = gr(A0), w = gr(A1);
  u8 code = rd8(w + W_CODE);
  // The code goes into the first vertex record rather than the packet. The colour loop below picks
  // it up as the top byte of the first colour word, so this write has to come before that loop,
  // and the record keeps the change afterwards.
  wr8(vtx(0) + V_CODE, code);
  for (u32 k = 0; k < 4; k++) wr32(p + 8 + 8 * k, rd32(vtx((int)k) + V_XY));
  u32 e = rd32(w + W_ENTRY);
  // The old link is read before the entry is overwritten; the new packet must point to it or the
  // rest of the chain is lost.
  u32 t = rd32(e);
  wr32(e, p & 0x00FFFFFFu);
  for (u32 k = 0; k < 4; k++) wr32(p + 4 + 8 * k, rd32(vtx((int)k) + V_COLOUR));
  // The old link is joined with the length without a mask, so the entry's top byte has to be zero
  // already. Storing only 24 address bits in the entry keeps that true for the next packet linked
  // there.
  wr32(p, t | (8u << 24));
  // 36 bytes are the tag word plus four pairs of colour and position: colours at 4, 12, 20 and 28,
  // positions at 8, 16, 24 and 32.
  gr(A0) = p + 36;
}

// ---- Triangle renderers ----------------------------------------------------------
// The guest issues these GTE commands without the coprocessor bits; the GTE
// runs them the same.
namespace {
constexpr u32 RTPT = 0x00280030, NCLIP = 0x01400006, AVSZ3 = 0x0158002D, NCCS = 0x0108041B, NCCT = 0x0118043F;
// n is the packet length in words without the tag; the shift puts it in the tag's top byte, so 7
// becomes 0x07000000.
static inline void render_link(u32 e, u32 p, u32 n) { ot_link_len(e, p, n << 24); }
}  // namespace

// Unlit flat-textured triangles: the colour goes through RGB2 by rule C.
// 0x80039958 render_ft3
static void render_ft3_(void) {
  using namespace tmd;
  Sort s = args(false);
  u32 prim = s.prim, p = s.packet;
  // A record is 28 bytes: three texture words at 4, 8 and 12, the colour at 16 and three vertex
  // indices at 20, 22 and 24. The stride sits in the loop header so that a rejected triangle still
  // moves on to the next record.
  for (u32 i = 0; i < s.count; i++, prim += 28) {
    load(0, s.verts, rd16(prim + 20));
    load(1, s.verts, rd16(prim + 22));
    load(2, s.verts, rd16(prim + 24));
    gte_command(RTPT);
    // No lighting command runs here, so RGB2 merely holds the colour word until it is read back
    // for the packet. The projection, clipping and depth commands leave it untouched.
    gte_write_data(RGB2, rule_c(rd32(prim + 16), rd8(prim + 3)));
    // These words are written before the triangle is accepted. On rejection p stays put and
    // nothing is linked, so the next triangle overwrites them; the buffer still needs room for one
    // packet beyond the last accepted one.
    for (u32 k = 0; k < 3; k++) wr32(p + 12 + 8 * k, rd32(prim + 4 + 4 * k));
    // Both tests use the results of RTPT, and they come before the link, so a rejected triangle
    // leaves the ordering table alone.
    if (overflowed() || back_facing(NCLIP)) continue;
    gte_command(AVSZ3);
    render_link(entry(s), p, 7);
    wr32(p + 4, gte_read_data(RGB2));
    wr32(p + 8, gte_read_data(SXY0));
    wr32(p + 16, gte_read_data(SXY1));
    wr32(p + 24, gte_read_data(SXY2));
    // One tag word and seven data words make 32 bytes; p moves only for triangles that were
    // linked.
    p += 32;
  }
  // The caller gets the first free byte after the last linked packet, or the starting address if
  // every triangle was rejected or the count was zero.
  gr(V0) = p;
}

// 0x80039C28 render_ft3_lit
static void render_ft3_lit_(void) {
  using namespace tmd;
  Sort s = args(true);
  u32 prim = s.prim, p = s.packet;
  for (u32 i = 0; i < s.count; i++, prim += 24) {
    // This word packs the first vertex index together with the index of the one normal that lights
    // the whole face. The other two corners have plain vertex indices, and the record has no
    // colour word, hence the stride of 24.
    u32 nv0 = rd32(prim + 16);
    load(0, s.verts, nv_vertex(nv0));
    load(1, s.verts, rd16(prim + 20));
    load(2, s.verts, rd16(prim + 22));
    gte_command(RTPT);
    // NCCS takes RGBC as the base colour and copies its top byte into the result, so the packet's
    // command code must already be in this word.
    gte_write_data(RGBC, rule_b(rd8(prim + 3)));
    for (u32 k = 0; k < 3; k++) wr32(p + 12 + 8 * k, rd32(prim + 4 + 4 * k));
    if (overflowed() || back_facing(NCLIP)) continue;
    gte_command(AVSZ3);
    // The normal replaces the first vertex in the GTE's input registers, so it can be loaded only
    // once RTPT has projected the vertices. The screen positions stay in their own registers and
    // are read after the lighting.
    load(0, s.normals, nv_normal(nv0));
    u32 e = entry(s);
    gte_command(NCCS);
    render_link(e, p, 7);
    wr32(p + 8, gte_read_data(SXY0));
    wr32(p + 16, gte_read_data(SXY1));
    wr32(p + 24, gte_read_data(SXY2));
    // NCCS pushes its single result into RGB2, which supplies the colour and code for the whole
    // triangle.
    wr32(p + 4, gte_read_data(RGB2));
    p += 32;
  }
  gr(V0) = p;
}

// 0x8003A1DC render_gt3_lit
static void render_gt3_lit_(void) {
  using namespace tmd;
  Sort s = args(true);
  u32 prim = s.prim, p = s.packet;
  for (u32 i = 0; i < s.count; i++, prim += 28) {
    // Here each corner word packs both a vertex index and a normal index, so the three words are
    // kept for a second use after the projection.
    u32 nv[3] = {rd32(prim + 16), rd32(prim + 20), rd32(prim + 24)};
    for (int k = 0; k < 3; k++) load(k, s.verts, nv_vertex(nv[k]));
    gte_command(RTPT);
    gte_write_data(RGBC, rule_b(rd8(prim + 3)));
    if (overflowed() || back_facing(NCLIP)) continue;
    gte_command(AVSZ3);
    // The normals overwrite the three vertices, so this must stay after RTPT and the rejection
    // tests that depend on it.
    for (int k = 0; k < 3; k++) load(k, s.normals, nv_normal(nv[k]));
    u32 e = entry(s);
    // NCCT lights three normals at once and leaves one colour per corner in RGB0 to RGB2.
    gte_command(NCCT);
    render_link(e, p, 9);
    // Each corner takes 12 bytes: colour at 4 + 12k, position at 8 + 12k and texture word at 12 +
    // 12k. For k = 2 these are 28, 32 and 36, so the packet ends at 40.
    for (u32 k = 0; k < 3; k++) wr32(p + 12 + 12 * k, rd32(prim + 4 + 4 * k));
    for (u32 k = 0; k < 3; k++) wr32(p + 8 + 12 * k, gte_read_data(SXY0 + (int)k));
    for (u32 k = 0; k < 3; k++) wr32(p + 4 + 12 * k, gte_read_data(RGB0 + (int)k));
    p += 40;
  }
  gr(V0) = p;
}

// ---- Sound library: register access, transfers, initialisation ------------------
// Every register is reached through the register-block address the library
// keeps in guest memory, read again at each access.
namespace spu {
// These are guest addresses of the library's variables, not values. REGS, MADR, BCR, CHCR, DPCR
// and DELAY hold the address of a hardware register or block, so reaching the hardware takes a
// second read; words such as DONE and XADDR hold the value itself.
constexpr u32 DEFER = 0x8004FC00, OPENED = 0x8004FC04, REGS = 0x8004FC08, MADR = 0x8004FC0C, BCR = 0x8004FC10,
              CHCR = 0x8004FC14, DPCR = 0x8004FC18, DELAY = 0x8004FC1C, XADDR = 0x8004FC20, BY_IO = 0x8004FC24,
              ALIGN = 0x8004FC2C, SHIFT = 0x8004FC30, UNIT = 0x8004FC34, UNIT_MASK = 0x8004FC38, DONE = 0x8004FC3C,
              CALLBACK = 0x8004FC40, INIT_BLOCK = 0x8004FC48, READING = 0x8004FC58, DMA_ADDR = 0x8004FC5C,
              DMA_BLOCKS = 0x8004FC60, REVERB_DEFAULT = 0x8004FC70, EVENT = 0x8004F79C, KEY_STATUS = 0x8004F7A0,
              XMODE = 0x8004F7A4, REVERB_ADDR = 0x8004F7B0, DEF_KEYS = 0x8004F7C8, DEF_PENDING = 0x8004F7CC,
              BASE_NOTE = 0x8004F7D0, SHADOW = 0x80058CD0;
// Guest routines.
constexpr u32 G_SPUINIT = 0x8003E420, G_DMA_OPEN = 0x8003E518, G_INIT = 0x8003E594, G_WRITE_IO = 0x8003E828,
              G_DMA_DONE = 0x8003E9F4, G_T = 0x8003EB80, G_WRITE = 0x8003EE10, G_WRITE_REG = 0x8003EF00,
              G_SET_ADDR = 0x8003EF48, G_DELAY_WRITE = 0x8003F088, G_DELAY_READ = 0x8003F0B4, G_FW1TS = 0x8003F0E0,
              G_SET_DMA_CB = 0x8003F140, G_ANY_VOICE = 0x8003F28C, G_SET_KEY = 0x8003F4E4,
              G_VOICE_ATTR = 0x8003FD5C, G_VOICE_ATTR_RANGE = 0x8003FD84, G_NOTE_PITCH = 0x800403F4;
constexpr u32 G_PRINTF = 0x80044D50, G_RESET_CALLBACK = 0x8003C014, G_DMA_CALLBACK = 0x8003C074,
              G_ENTER_CS = 0x8003CBFC, G_EXIT_CS = 0x8003CC0C, G_OPEN_EVENT = 0x8003CB7C,
              G_CLOSE_EVENT = 0x8003CB8C, G_TEST_EVENT = 0x8003CB9C, G_ENABLE_EVENT = 0x8003CBAC,
              G_DISABLE_EVENT = 0x8003F200, G_DELIVER_EVENT = 0x8003E3F0;
constexpr u32 MSG_WHERE = 0x80011A98, MSG_INIT = 0x80011AA8, MSG_CHUNK = 0x80011AB8, MSG_END = 0x80011ACC;
// Byte offsets for reg(). Functions that take a register index use half the offset: index 209
// means byte 0x1A2.
constexpr u32 CTRL = 0x1AA, STAT = 0x1AE, XFER_ADDR = 0x1A6, FIFO = 0x1A8;
constexpr int WAIT_MORE = 0xF00;

static inline u32 reg(u32 off) { return rd32(REGS) + off; }
static inline u16 rreg(u32 off) { return rd16(reg(off)); }
static inline void wreg(u32 off, u32 v) { wr16(reg(off), (u16)v); }
// The mask keeps the C++ shift count defined and matches MIPS, which uses only the low five bits
// of a shift amount.
static inline u32 shift(void) { return rd8(SHIFT) & 31; }
static inline void fw1ts(void) { gcall(G_FW1TS); }

// One read, then up to 3,840 more while (reg & mask) != want; true when met.
static inline bool wait_reg(u32 off, u32 mask, u32 want) {
  u32 v = rreg(off);
  for (int i = 0; (v & mask) != want; i++) {
    if (i == WAIT_MORE) return false;
    v = rreg(off);
  }
  return true;
}

// Volume word of a volume and its mode: sweep modes 1..7 take the mode into
// bits 12..15 with the volume clamped to 0..127; otherwise the direct value.
static inline u16 volume(u32 vol_at, u32 mode_at, bool use_mode) {
  u32 mode = use_mode ? rd16(mode_at) : 0;
  s32 v = rds16(vol_at);
  // Mode 1 with volume 200 gives (0x1000 + 0x7000) | 127 = 0x807F, and mode 7 gives a base of
  // 0xE000. Bit 15 is therefore set for every sweep mode.
  if (mode >= 1 && mode <= 7) {
    if (v < 0) v = 0;
    if (v > 127) v = 127;
    return (u16)(((mode << 12) + 0x7000) | (u32)v);
  }
  // Clearing bit 15 keeps a direct volume from being taken for a sweep; -1 becomes 0x7FFF. Modes 0
  // and above 7 end up here too.
  return (u16)(v & 0x7FFF);
}

// Changes the given control bits and writes the others back as read; any nonzero set value turns
// them on.
static inline void ctrl_bit(u32 bits, u32 set) {
  u16 c = rreg(CTRL);
  wreg(CTRL, set ? (c | bits) : (c & ~bits));
}
}  // namespace spu

// 0x8003E420 _SpuInit
static void _SpuInit_(void) {
  using namespace spu;
  // The mode is copied out of a0 first because guest calls pass their own arguments in the same
  // registers.
  u32 mode = gr(A0);
  frame_down(24);
  // The callback environment has to come before G_DMA_OPEN, which installs the transfer handler
  // through DMACallback and so needs its routine table.
  gcall(G_RESET_CALLBACK);
  gcall(G_INIT, mode);
  // Only mode 0 resets the base notes of the 24 voices; with another mode the earlier notes
  // survive the call.
  if (mode == 0)
    for (u32 v = 0; v < 24; v++) wr16(BASE_NOTE + 2 * v, 0xC000);
  gcall(G_DMA_OPEN);
  u32 rev = rd32(REVERB_DEFAULT);
  wr32(0x8004F7A8, 0);
  wr32(0x8004F7AC, 0);
  for (u32 a = 0x8004F7B8; a < 0x8004F7C8; a += 4) wr32(a, 0);
  wr32(REVERB_ADDR, rev);
  // The same address goes to the library's copy and to the register at byte 0x1A2. The final 0
  // tells spu_write_reg to store it unshifted, so the value must already be in hardware units.
  gcall(G_WRITE_REG, 209, rev, 0);
  for (u32 a = 0x8004FC64; a < 0x8004FC70; a += 4) wr32(a, 0);
  wr32(BY_IO, 0);
  wr32(KEY_STATUS, 0);
  wr32(XMODE, 0);
  wr32(DEF_KEYS, 0);
  wr32(DEF_PENDING, 0);
  // With DEFER at zero, key and voice-mask changes go straight to the hardware instead of the
  // shadow registers.
  wr32(DEFER, 0);
  frame_up(24);
}

// 0x8003E518 spu_dma_open
static void spu_dma_open_(void) {
  using namespace spu;
  // A second open does nothing. OPENED returns to 0 in spu_dma_close, so the event and handler are
  // set up once per open and close pair.
  if (rd32(OPENED) != 0) return;
  wr32(OPENED, 1);
  frame_down(24);
  // Interrupts stay off until the event exists and is enabled, so the new handler cannot run with
  // a stale EVENT handle.
  gcall(G_ENTER_CS);
  gcall(G_SET_DMA_CB, G_DMA_DONE);
  // The class 0xF0000009 and spec 0x20 must match what spu_dma_done delivers, since
  // SpuIsTransferCompleted polls this handle.
  wr32(EVENT, gcall(G_OPEN_EVENT, 0xF0000009u, 0x20, 0x2000, 0));
  gcall(G_ENABLE_EVENT, rd32(EVENT));
  gcall(G_EXIT_CS);
  frame_up(24);
}

// 0x8003E594 _spu_init
static void _spu_init_(void) {
  using namespace spu;
  u32 mode = gr(A0);
  frame_down(32);
  u32 dpcr = rd32(DPCR);
  // 0xB in bits 16 to 19 enables DMA channel 4, the SPU's, with priority 3. The OR leaves the
  // other channels as they were.
  wr32(dpcr, rd32(dpcr) | 0x000B0000u);
  wr32(BY_IO, 0);
  wr32(BY_IO + 4, 0);
  wr16(XADDR, 0);
  wreg(0x180, 0);
  wreg(0x182, 0);
  wreg(CTRL, 0);
  fw1ts();
  wreg(0x180, 0);
  wreg(0x182, 0);
  // A timeout is reported and the set-up goes on; it does not stop the initialisation.
  if (!wait_reg(STAT, 0x7FF, 0)) gcall(G_PRINTF, MSG_WHERE, MSG_INIT);
  wr32(ALIGN, 2);
  // Shift, unit and mask describe the same thing and must change together: addresses are held in
  // units of 8 bytes, so the shift is 3 and the mask 7.
  wr32(SHIFT, 3);
  wr32(UNIT, 8);
  wr32(UNIT_MASK, 7);
  wreg(0x1AC, 4);
  wreg(0x184, 0);
  wreg(0x186, 0);
  wreg(0x18C, 0xFFFF);
  wreg(0x18E, 0xFFFF);
  wreg(0x198, 0);
  wreg(0x19A, 0);
  for (u32 a = SHADOW + 0x188; a < SHADOW + 0x19C; a += 4) wr32(a, 0);
  if (mode == 0) {
    // 0x200 units are byte address 0x1000. G_WRITE_IO reads its target from XADDR, so this comes
    // before the upload of the 16-byte block.
    wr16(XADDR, 0x200);
    for (u32 off : {0x190u, 0x192u, 0x194u, 0x196u, 0x1B0u, 0x1B2u, 0x1B4u, 0x1B6u}) wreg(off, 0);
    gcall(G_WRITE_IO, INIT_BLOCK, 16);
    for (u32 v = 0; v < 24; v++) {
      wreg(16 * v + 0, 0);
      wreg(16 * v + 2, 0);
      wreg(16 * v + 4, 0x3FFF);
      // Start address 0x200 is the block just uploaded, so all 24 voices point at known data
      // before they are keyed on.
      wreg(16 * v + 6, 0x200);
      wreg(16 * v + 8, 0);
      wreg(16 * v + 10, 0);
    }
    // The two words cover voices 0 to 15 and 16 to 23. The voices are started at zero volume,
    // given time by the four delays, then released by the key-off below.
    wreg(0x188, 0xFFFF);
    wreg(0x18A, 0x00FF);
    for (int i = 0; i < 4; i++) fw1ts();
    wreg(0x18C, 0xFFFF);
    wreg(0x18E, 0x00FF);
    for (int i = 0; i < 4; i++) fw1ts();
  }
  // Nothing is in flight after set-up, so SpuIsTransferCompleted can answer 1 without looking at
  // the event.
  wr32(DONE, 1);
  // This sets the SPU enable bit 15 and the unmute bit 14, after the voices have been put in a
  // known state.
  wreg(CTRL, 0xC000);
  wr32(CALLBACK, 0);
  wr32(CALLBACK + 4, 0);
  frame_up(32);
  gr(V0) = 0;
}

// Programmed-I/O copy in chunks of 64 bytes through the data FIFO.
// 0x8003E828 _spu_writeByIO
static void _spu_writeByIO_(void) {
  using namespace spu;
  u32 addr = gr(A0), count = gr(A1);
  frame_down(48);
  // The status before the copy is kept because the last wait expects its low 11 bits to return to
  // the same value.
  u16 kept = rreg(STAT);
  wreg(XFER_ADDR, rd16(XADDR));
  for (;;) {
    fw1ts();
    if (count == 0) break;
    // The last chunk may be shorter: 100 bytes go as 64 and then 36.
    u32 chunk = count < 64 ? count : 64;
    u32 i = 0;
    // Data moves in whole halfwords, so an odd count is rounded up; 5 bytes send three halfwords.
    for (; i < chunk; i += 2) wreg(FIFO, rd16(addr + i));
    // Control bits 4 and 5 select the transfer mode. The value 01 starts a manual write of what
    // the FIFO holds, so it is set after the FIFO has been filled.
    wreg(CTRL, (rreg(CTRL) & 0xFFCF) | 0x10);
    fw1ts();
    // Bit 10 is the busy flag. The next chunk waits for it to clear, and a timeout prints a
    // message but the copy continues.
    if (!wait_reg(STAT, 0x400, 0)) gcall(G_PRINTF, MSG_WHERE, MSG_CHUNK);
    addr += i;
    fw1ts();
    count -= chunk;
  }
  // Mode 00 stops the transfer. It also runs for a count of zero, where no chunk was sent.
  wreg(CTRL, rreg(CTRL) & 0xFFCF);
  if (!wait_reg(STAT, 0x7FF, kept & 0x7FFu)) gcall(G_PRINTF, MSG_WHERE, MSG_END);
  frame_up(48);
}

// 0x8003E9F4 spu_dma_done
static void spu_dma_done_(void) {
  using namespace spu;
  frame_down(24);
  // READING is set by _spu_t, so the three extra delays apply to writes only.
  if (rd32(READING) == 0)
    for (int i = 0; i < 3; i++) fw1ts();
  wreg(CTRL, rreg(CTRL) & 0xFFCF);
  // The result is ignored on purpose of the flow: completion is signalled below whether or not the
  // mode bits cleared in time.
  wait_reg(CTRL, 0x30, 0);
  u32 cb = rd32(CALLBACK);
  // Either the callback runs or the event is delivered, not both. SpuWrite relies on this: it
  // clears DONE only when no callback is set, as only the event lets SpuIsTransferCompleted set it
  // again.
  if (cb) gcall(cb, 0xF0000000u);
  else gcall(G_DELIVER_EVENT, 0xF0000009u, 0x20);
  frame_up(24);
}

// 0x8003EB80 _spu_t
static void _spu_t_(void) {
  using namespace spu;
  // Mode 2 sets the address, modes 1 and 0 select write or read, and mode 3 starts the DMA. They
  // have to run in that order, as _spu_write does, because each step waits for the one before. The
  // result is 0, or -2 when a wait runs out.
  u32 mode = gr(A0), a = gr(A1), b = gr(A2);
  // The four arguments go to the caller's argument area on the stack, so this has to happen before
  // frame_down moves the stack pointer.
  for (u32 k = 0; k < 4; k++) wr32(gr(SP) + 4 * k, gr(A0 + (int)k));
  frame_down(24);
  s32 r = 0;
  if (mode == 0 || mode == 1) {
    wr32(READING, mode == 0);
    u32 want = rd16(XADDR);
    // The address register must read back the value from mode 2 before the direction is chosen.
    // Bits 4 and 5 then become 10 for a DMA write or 11 for a DMA read.
    if (!wait_reg(XFER_ADDR, 0xFFFF, want)) r = -2;
    else wreg(CTRL, (rreg(CTRL) & 0xFFCF) | (mode == 1 ? 0x20 : 0x30));
  } else if (mode == 2) {
    // The address arrives in bytes and is stored in 8-byte units: 0x1010 becomes 0x202.
    u16 u = (u16)(a >> shift());
    wr16(XADDR, u);
    wreg(XFER_ADDR, u);
  } else if (mode == 3) {
    bool reading = rd32(READING) == 1;
    // The DMA starts only when the control register shows the direction chosen earlier; otherwise
    // the channel registers are not touched.
    if (!wait_reg(CTRL, 0x30, reading ? 0x30 : 0x20)) r = -2;
    else {
      gcall(reading ? G_DELAY_READ : G_DELAY_WRITE);
      wr32(DMA_ADDR, a);
      // The count is rounded up to 64-byte blocks: 100 bytes give 1 + 1 = 2 blocks, so 128 bytes
      // are moved.
      wr32(DMA_BLOCKS, (b >> 6) + ((b & 63) != 0));
      wr32(rd32(MADR), rd32(DMA_ADDR));
      // The low half is the block size in words, 16 words or 64 bytes, and the high half is the
      // number of blocks.
      wr32(rd32(BCR), (rd32(DMA_BLOCKS) << 16) | 0x10);
      // This store starts the channel, so address and block count must already be set. Bit 0 gives
      // the direction and is set for a transfer from RAM to the SPU.
      wr32(rd32(CHCR), reading ? 0x01000200u : 0x01000201u);
    }
  }
  frame_up(24);
  gr(V0) = (u32)r;
}

// 0x8003EE10 _spu_write
static void _spu_write_(void) {
  using namespace spu;
  u32 addr = gr(A0), count = gr(A1);
  frame_down(32);
  if (rd32(BY_IO) != 0) {
    gcall(G_WRITE_IO, addr, count);
  } else {
    // XADDR is in units while mode 2 expects bytes, so it is shifted up here and down again there.
    gcall(G_T, 2, (u32)rd16(XADDR) << shift());
    gcall(G_T, 1);
    gcall(G_T, 3, addr, count);
  }
  frame_up(32);
  // The full count is returned on both paths, whatever the single steps answered.
  gr(V0) = count;
}

// 0x8003EF00 spu_write_reg
static void spu_write_reg_(void) {
  using namespace spu;
  u32 index = gr(A0), value = gr(A1);
  // A nonzero a2 marks the value as a byte address that still has to be turned into units.
  if (gr(A2)) value >>= shift();
  wr16(rd32(REGS) + 2 * index, (u16)value);
}

// 0x8003EF48 spu_set_addr_reg
static void spu_set_addr_reg_(void) {
  using namespace spu;
  s32 index = (s32)gr(A0);
  u32 addr = gr(A1);
  u32 unit = rd32(UNIT);
  // Only unaligned addresses are rounded, and always upwards: 0x1003 gives (0x1003 + 8) & ~7 =
  // 0x1008, while 0x1008 stays as it is. The remainder test keeps an aligned address from moving
  // up a whole unit.
  if (rd32(ALIGN) != 0 && unit != 0 && gremu(addr, unit) != 0) addr = (addr + unit) & ~rd32(UNIT_MASK);
  u16 u = (u16)(addr >> shift());
  // Index -2 returns the rounded byte address and -1 the address in units, both without touching a
  // register. Any other index also stores the units and returns bytes.
  if (index == -2) {
    gr(V0) = addr;
  } else if (index == -1) {
    gr(V0) = u;
  } else {
    wr16(rd32(REGS) + 2 * (u32)index, u);
    gr(V0) = addr;
  }
}

// 0x8003F088 spu_set_delay_write
static void spu_set_delay_write_(void) {
  u32 a = rd32(spu::DELAY);
  // Bits 24 to 27 are cleared and bit 29 is set; the remaining bits of the delay register are
  // kept.
  wr32(a, (rd32(a) & 0xD0FFFFFFu) | 0x20000000u);
}

// 0x8003F140 spu_set_dma_callback
static void spu_set_dma_callback_(void) { gr(V0) = gcall_frame(24, spu::G_DMA_CALLBACK, 4, gr(A0)); }

// 0x8003F164 SpuInit
static void SpuInit_(void) { gr(V0) = gcall_frame(24, spu::G_SPUINIT, 0); }

// 0x8003F184 spu_dma_close
static void spu_dma_close_(void) {
  using namespace spu;
  // Closing is a no-op unless spu_dma_open has run, so EVENT holds a handle when it is used below.
  if (rd32(OPENED) != 1) return;
  wr32(OPENED, 0);
  frame_down(24);
  gcall(G_ENTER_CS);
  wr32(CALLBACK, 0);
  wr32(CALLBACK + 4, 0);
  gcall(G_SET_DMA_CB, 0);
  gcall(G_CLOSE_EVENT, rd32(EVENT));
  gcall(G_DISABLE_EVENT, rd32(EVENT));
  gcall(G_EXIT_CS);
  frame_up(24);
}

// 0x8003F210 SpuSetMute
static void SpuSetMute_(void) {
  using namespace spu;
  u32 on = gr(A0);
  // Bit 14 is the unmute bit, so muting clears it. Values other than 0 and 1 change nothing and
  // are still returned.
  if (on == 1) wreg(CTRL, rreg(CTRL) & ~0x4000u);
  else if (on == 0) wreg(CTRL, rreg(CTRL) | 0x4000u);
  gr(V0) = on;
}

// 0x8003F268 SpuSetNoiseVoice
static void SpuSetNoiseVoice_(void) {
  // Indices 202 and 203 are bytes 0x194 and 0x196, the pair that switches noise per voice.
  gr(V0) = gcall_frame(24, spu::G_ANY_VOICE, gr(A0), gr(A1), 202, 203);
}

// Switches a 24-bit voice mask on or off in a register pair (pitch
// modulation, noise, reverb), on the SPU or on its shadow while deferred.
// 0x8003F28C _SpuSetAnyVoice
static void _SpuSetAnyVoice_(void) {
  using namespace spu;
  u32 on = gr(A0), voices = gr(A1), lo = gr(A2), hi = gr(A3);
  // While deferred, changes collect in a RAM copy with the same layout as the registers, so the
  // same offsets work on either base.
  bool deferred = rd32(DEFER) & 1;
  u32 base = deferred ? SHADOW : rd32(REGS);
  u32 lo_at = base + 2 * lo, hi_at = base + 2 * hi;
  u32 hi8 = rd16(hi_at) & 0xFF, state = (hi8 << 16) | rd16(lo_at);  // in sequence: high register first
  // Any value other than 0 or 1 makes this a plain query: nothing is written and the current
  // 24-bit mask is returned.
  if (on == 1) {
    wr16(lo_at, (u16)(rd16(lo_at) | voices));
    wr16(hi_at, (u16)(rd16(hi_at) | ((voices >> 16) & 0xFF)));
    state |= voices & 0xFFFFFF;
  } else if (on == 0) {
    wr16(lo_at, (u16)(rd16(lo_at) & ~voices));
    wr16(hi_at, (u16)(rd16(hi_at) & ~((voices >> 16) & 0xFF)));
    state &= ~voices;
  }
  // The pending bit comes from the register index: for 202, 101 - 3 = 98 and 98 & 31 = 2, so bit 2
  // marks the noise pair. Direct writes need no mark.
  if (on <= 1 && deferred) wr32(DEF_PENDING, rd32(DEF_PENDING) | (1u << (((lo >> 1) - 3) & 31)));
  gr(V0) = state;
}

// 0x8003F494 SpuSetNoiseClock
static void SpuSetNoiseClock_(void) {
  using namespace spu;
  s32 n = (s32)gr(A0);
  // The clock is held to 0..63, which fits control bits 8 to 13, and the value actually used is
  // returned.
  if (n <= 0) n = 0;
  if (n >= 64) n = 63;
  wreg(CTRL, (rreg(CTRL) & ~0x3F00u) | ((u32)n << 8));
  gr(V0) = (u32)n;
}

// 0x8003F4E4 SpuSetKey
static void SpuSetKey_(void) {
  using namespace spu;
  u32 on = gr(A0), voices = gr(A1);
  // Only 24 voices exist, so bits 24 to 31 of the mask are dropped from all three values.
  u32 lo = voices & 0xFFFF, hi = (voices & 0xFFFFFF) >> 16, mask = voices & 0xFFFFFF;
  if (on > 1) return;
  if (!(rd32(DEFER) & 1)) {
    wreg(on ? 0x188 : 0x18C, lo);
    wreg(on ? 0x18A : 0x18E, hi);
    u32 s = rd32(KEY_STATUS);
    wr32(KEY_STATUS, on ? (s | mask) : (s & ~mask));
    return;
  }
  if (lis_isolated()) return;
  // Keys set here are taken out of the opposite shadow words.
  u32 set = SHADOW + (on ? 0x188 : 0x18C), other = SHADOW + (on ? 0x18C : 0x188);
  // The shadow words are replaced by the new mask, not merged with it, whereas DEF_KEYS below
  // accumulates the state over several calls.
  wr16(set, (u16)lo);
  wr16(set + 2, (u16)hi);
  wr32(DEF_PENDING, rd32(DEF_PENDING) | 1);
  u32 k = rd32(DEF_KEYS);
  wr32(DEF_KEYS, on ? (k | mask) : (k & ~mask));
  // If voices 0 and 1 are waiting for key-on and voice 0 is keyed off, the key-on word goes from 3
  // to 2. No voice is then left in both words.
  if (lo & rd16(other)) wr16(other, (u16)(rd16(other) & ~lo));
  if (hi & rd16(other + 2)) wr16(other + 2, (u16)(rd16(other + 2) & ~hi));
}

// 0x8003F6E0 SpuSetKeyOnWithAttr
static void SpuSetKeyOnWithAttr_(void) {
  using namespace spu;
  u32 s = gr(A0);
  frame_down(24);
  // The attributes are set before the key-on so that the voice starts with them. The first word of
  // the structure is the voice mask, used by both calls.
  gcall(G_VOICE_ATTR, s);
  gcall(G_SET_KEY, 1, rd32(s));
  frame_up(24);
}

// 0x8003F7A8 SpuWrite
static void SpuWrite_(void) {
  using namespace spu;
  u32 addr = gr(A0), size = gr(A1);
  // The limit is 0x80000 - 0x1010: the 512 KB of sound RAM less the part below the lowest address
  // SpuSetTransferStartAddr accepts.
  if (size >= 0x7EFF0) size = 0x7EFF0;
  gcall_frame(24, G_WRITE, addr, size);
  if (rd32(CALLBACK) == 0) wr32(DONE, 0);
  gr(V0) = size;
}

// 0x8003F808 SpuSetTransferStartAddr
static void SpuSetTransferStartAddr_(void) {
  using namespace spu;
  u32 addr = gr(A0);
  // An address outside 0x1010..0x7FFF8 returns 0 and leaves the previous start address in force.
  if (addr < 0x1010 || addr > 0x7FFF8) {
    gr(V0) = 0;
    return;
  }
  // Index -1 asks for the rounded address in units. 0x1011 is rounded to 0x1018 and stored as
  // 0x203, and the caller gets 0x1018 back, the address really used.
  u16 u = (u16)gcall_frame(24, G_SET_ADDR, 0xFFFFFFFFu, addr);
  wr16(XADDR, u);
  gr(V0) = (u32)u << shift();
}

// 0x8003F860 SpuSetTransferMode
static void SpuSetTransferMode_(void) {
  using namespace spu;
  u32 mode = gr(A0);
  wr32(XMODE, mode);
  // Only mode 1 selects the programmed copy; every other value is kept in XMODE but uses DMA and
  // returns 0.
  wr32(BY_IO, mode == 1);
  gr(V0) = mode == 1;
}

// 0x8003F894 SpuWritePartly
static void SpuWritePartly_(void) {
  using namespace spu;
  u32 addr = gr(A0), size = gr(A1);
  // The old start is read first because it is the base for the new one once the write has been
  // issued.
  u32 old = rd16(XADDR), sh = shift();
  if (size >= 0x7EFF0) size = 0x7EFF0;
  frame_down(32);
  gcall(G_WRITE, addr, size);
  // The start address moves past the data so that the next call continues there. From 0x202 (byte
  // 0x1010) with size 0x64 the sum is 0x1074, which is rounded up to 0x1078 and stored as 0x20F.
  wr16(XADDR, (u16)gcall(G_SET_ADDR, 0xFFFFFFFFu, size + (old << sh)));
  if (rd32(CALLBACK) == 0) wr32(DONE, 0);
  frame_up(32);
  gr(V0) = size;
}

// 0x8003F920 SpuIsTransferCompleted
static void SpuIsTransferCompleted_(void) {
  using namespace spu;
  u32 wait = gr(A0);
  // A programmed copy has finished by the time the write call returns, so there is no event to
  // test for in mode 1.
  if (rd32(XMODE) == 1 || rd32(DONE) == 1) {
    gr(V0) = 1;
    return;
  }
  frame_down(32);
  u32 r = gcall(G_TEST_EVENT, rd32(EVENT));
  // With wait equal to 1 this spins until the event arrives. Otherwise it polls once and passes
  // back a result other than 1 with DONE unchanged.
  if (wait == 1) {
    while (r == 0) r = gcall(G_TEST_EVENT, rd32(EVENT));
  } else if (r != 1) {
    frame_up(32);
    gr(V0) = r;
    return;
  }
  // The answer is remembered, so later queries do not test the event again.
  wr32(DONE, 1);
  frame_up(32);
  gr(V0) = 1;
}

// ---- Sound library: common attributes and voice attributes ----------------------------

// 0x8003F9C8 SpuSetCommonAttr
static void SpuSetCommonAttr_(void) {
  using namespace spu;
  u32 s = gr(A0);
  u32 mask = rd32(s);
  // A mask of zero selects every attribute.
  auto on = [mask](u32 bit) { return mask == 0 || (mask & bit); };
  // The mode field counts only if its own bit is selected; without it the volume is taken as a
  // direct value. Bit 0x4 without 0x1 writes nothing.
  if (on(0x1)) wreg(0x180, volume(s + 4, s + 8, on(0x4)));
  if (on(0x2)) wreg(0x182, volume(s + 6, s + 10, on(0x8)));
  if (on(0x40)) wreg(0x1B0, rd16(s + 16));
  if (on(0x80)) wreg(0x1B2, rd16(s + 18));
  if (on(0x400)) wreg(0x1B4, rd16(s + 28));
  if (on(0x800)) wreg(0x1B6, rd16(s + 30));
  // The input switches share the control register, so each one is changed by its own read and
  // write, leaving mute, noise clock and transfer mode intact.
  if (on(0x100)) ctrl_bit(0x4, rd32(s + 20));
  if (on(0x200)) ctrl_bit(0x1, rd32(s + 24));
  if (on(0x1000)) ctrl_bit(0x8, rd32(s + 32));
  if (on(0x2000)) ctrl_bit(0x2, rd32(s + 36));
}

// 0x8003FD5C SpuSetVoiceAttr
static void SpuSetVoiceAttr_(void) {
  // The range 0 to 23 covers all voices; the structure's own mask picks among them.
  gr(V0) = gcall_frame(24, spu::G_VOICE_ATTR_RANGE, gr(A0), 0, 23, 0);
}

// ---- CD library: accessors, waits, callbacks -----------------------------------------
namespace cd {
constexpr u32 SYNC_CALLBACK = 0x80050184, READY_CALLBACK = 0x80050188, STATUS = 0x80050194, LAST_POS = 0x800501A0,
              MODE = 0x800501A4;
constexpr u32 G_READY = 0x80041934, G_FLUSH = 0x800420A4, G_DELIVER_EVENT = 0x8003E3F0;
}  // namespace cd

// 0x800409C0 CdStatus
static void CdStatus_(void) { gr(V0) = rd8(cd::STATUS); }
// 0x800409D0 CdMode
static void CdMode_(void) { gr(V0) = rd8(cd::MODE); }
// 0x800409F0 CdLastPos
static void CdLastPos_(void) { gr(V0) = cd::LAST_POS; }
// CD_flush_ leaves the word it stored last in v0; that is the result.
// 0x80040A6C CdFlush
static void CdFlush_(void) { gr(V0) = gcall_frame(24, cd::G_FLUSH); }
// Waits on the data states, not on the completion.
// 0x80040B2C CdSync
static void CdSync_(void) { gr(V0) = gcall_frame(24, cd::G_READY, gr(A0), gr(A1)); }

// 0x80040B4C CdSyncCallback
static void CdSyncCallback_(void) {
  // The previous routine is returned so that a caller can restore it later.
  u32 old = rd32(cd::SYNC_CALLBACK);
  wr32(cd::SYNC_CALLBACK, gr(A0));
  gr(V0) = old;
}
// 0x80040B64 CdReadyCallback
static void CdReadyCallback_(void) {
  u32 old = rd32(cd::READY_CALLBACK);
  wr32(cd::READY_CALLBACK, gr(A0));
  gr(V0) = old;
}

// 0x80040948 cd_def_sync
static void cd_def_sync_(void) { gr(V0) = gcall_frame(24, cd::G_DELIVER_EVENT, 0xF0000003u, 0x20); }
// 0x80040998 cd_def_data
static void cd_def_data_(void) { gr(V0) = gcall_frame(24, cd::G_DELIVER_EVENT, 0xF0000003u, 0x40); }

// ---- Streaming ring ------------------------------------------------------------------
// 0x80040640 StSetRing
static void StSetRing_(void) {
  wr32(0x8005AE90, gr(A0));
  wr32(0x8005AEA0, gr(A1));
  gr(V0) = gcall_frame(24, 0x8004387C);  // StClearRing, whose v0 is the result
}

// ---- Firmware calls, events, interrupts and callbacks ------------------------------------
namespace intr {
constexpr u32 ENV = 0x8004E608, IN_CALLBACK = 0x8004E60A, CALLBACKS = 0x8004E60C, ENABLED = 0x8004E638,
              JMPBUF = 0x8004E640, STACK_TOP = 0x8004F620, SETTERS = 0x8004F690, I_STAT = 0x8004F694,
              I_MASK = 0x8004F698, DPCR = 0x8004F69C, VSYNC_CALLBACKS = 0x8004F6A4, VSYNC_COUNT = 0x8004F6C4,
              RCNT1_MODE = 0x8004F6C8, DICR = 0x8004F6CC, DMA_CALLBACKS = 0x8004F6D0, DMA_REGS = 0x8004F6F0,
              VIDEO_MODE = 0x8004F6F4;
constexpr u32 G_MEMCLR = 0x8003C6F8, G_MEMCLR2 = 0x8003C820, G_MEMCLR3 = 0x8003CAC8, G_SETJMP = 0x80044CA0,
              SETJMP_RA = 0x8003C214, G_DISPATCH = 0x8003C288, G_SET_CUSTOM_EXIT = 0x8003CBEC,
              G_START_VSYNC = 0x8003C724, G_TRAP_VSYNC = 0x8003C77C, VSYNC_SETTER = 0x8003C7F4,
              G_START_DMA = 0x8003C84C, G_TRAP_DMA = 0x8003C89C, G_SET_DMA = 0x8003CA20,
              G_INTERRUPT_CALLBACK = 0x8003C044, G_CD_REMOVE = 0x8003CB64, G_EXIT_CS = 0x8003CC0C,
              G_CHANGE_CLEAR_PAD = 0x8003CC9C, G_CHANGE_CLEAR_RCNT = 0x8003CCAC, G_PRINTF = 0x80044D50;

// A firmware function: t1 = number, t2 = table, the caller's a0..a3 as they are.
static inline void firmware(u32 table, u32 number) {
  gr(T1) = number;
  gr(T2) = table;
  gr(V0) = gcall(table);
}
}  // namespace intr

// 0x8003CB1C InitHeap
static void InitHeap_(void) { intr::firmware(0xA0, 0x39); }
// 0x8003CB2C FlushCache
static void FlushCache_(void) { intr::firmware(0xA0, 0x44); }
// 0x8003CB3C GPU_cw
static void GPU_cw_(void) { intr::firmware(0xA0, 0x49); }
// 0x8003CB64 CdRemove
static void CdRemove_(void) { intr::firmware(0xA0, 0x72); }
// 0x8003CB7C OpenEvent
static void OpenEvent_(void) { intr::firmware(0xB0, 0x08); }
// 0x8003CB8C CloseEvent
static void CloseEvent_(void) { intr::firmware(0xB0, 0x09); }
// 0x8003CB9C TestEvent
static void TestEvent_(void) { intr::firmware(0xB0, 0x0B); }
// 0x8003CBAC EnableEvent
static void EnableEvent_(void) { intr::firmware(0xB0, 0x0C); }
// 0x8003F200 DisableEvent
static void DisableEvent_(void) { intr::firmware(0xB0, 0x0D); }
// 0x8003E3F0 DeliverEvent
static void DeliverEvent_(void) { intr::firmware(0xB0, 0x07); }
// 0x8003CBEC SetCustomExitFromException
static void SetCustomExit_(void) { intr::firmware(0xB0, 0x19); }
// 0x8003CC1C open
static void open_(void) { intr::firmware(0xB0, 0x32); }
// 0x8003E400 AddDrv
static void AddDrv_(void) { intr::firmware(0xB0, 0x47); }
// 0x8003CFB4 InitPAD_bios
static void InitPAD_bios_(void) { intr::firmware(0xB0, 0x12); }
// 0x8003CFC4 StartPAD_bios
static void StartPAD_bios_(void) { intr::firmware(0xB0, 0x13); }
// 0x8003CC9C ChangeClearPad
static void ChangeClearPad_(void) { intr::firmware(0xB0, 0x5B); }
// 0x8003CCAC ChangeClearRCnt
static void ChangeClearRCnt_(void) { intr::firmware(0xC0, 0x0A); }
// 0x8003CFF4 SysEnqIntRP
static void SysEnqIntRP_(void) { intr::firmware(0xC0, 0x02); }
// 0x8003D004 SysDeqIntRP
static void SysDeqIntRP_(void) { intr::firmware(0xC0, 0x03); }
// 0x8003CBFC EnterCriticalSection
static void EnterCriticalSection_(void) { gr(V0) = game_syscall(1); }
// 0x8003CC0C ExitCriticalSection
static void ExitCriticalSection_(void) { gr(V0) = game_syscall(2); }

// 0x8003C014 ResetCallback
static void ResetCallback_(void) {
  // The public callback functions go through a table of routine addresses: offset 4 serves
  // DMACallback, 8 InterruptCallback and 12 this one. Offset 20 receives the vertical-blank
  // setter.
  u32 fn = rd32(rd32(intr::SETTERS) + 12);
  gr(V0) = gcall_frame(24, fn);
}

// 0x8003C1AC ResetCallback_impl
static void ResetCallback_impl_(void) {
  using namespace intr;
  // The first halfword marks the environment as installed; a repeated call returns 0 and leaves
  // the registered callbacks alone.
  if (rd16(ENV) != 0) {
    gr(V0) = 0;
    return;
  }
  frame_down(24);
  wr16(rd32(I_MASK), 0);
  // The mask was just set to 0, so this writes 0 to the status register, which acknowledges all
  // pending interrupts.
  wr16(rd32(I_STAT), rd16(rd32(I_MASK)));
  // Each channel gets priority 3 with its enable bit clear, so a driver has to enable its own
  // channel later, as _spu_init does for channel 4.
  wr32(rd32(DPCR), 0x33333333u);
  // The count is in words: 1050 words are 4,200 bytes, from ENV up to 0x8004F670. That covers the
  // flags, callback slots, jump buffer and stack but not the register pointers and tables from
  // SETTERS on.
  gcall(G_MEMCLR, ENV, 1050);
  // The jump buffer records the guest's own return address: an interrupt
  // resumes there and enters the dispatcher.
  if (gcall_ra(SETJMP_RA, G_SETJMP, JMPBUF) != 0) gcall(G_DISPATCH);
  wr32(JMPBUF + 12, ENV);
  // The stack pointer slot of the buffer is replaced so that interrupts run on their own stack.
  // This must follow the setjmp call, which fills the buffer.
  wr32(JMPBUF + 4, STACK_TOP);
  gcall(G_SET_CUSTOM_EXIT, JMPBUF);
  // setIntr ignores requests while this flag is 0, so it is set before the vertical-blank and DMA
  // handlers are installed.
  wr16(ENV, 1);
  u32 v = gcall(G_START_VSYNC);
  wr32(rd32(SETTERS) + 20, v);
  v = gcall(G_START_DMA);
  // startIntrDMA returns the address of setDMA, which becomes the routine DMACallback calls.
  wr32(rd32(SETTERS) + 4, v);
  gcall(G_CD_REMOVE);
  // Interrupts are let in last, when the exit hook, the handlers and the setter table are all in
  // place.
  gcall(G_EXIT_CS);
  frame_up(24);
  gr(V0) = ENV;
}

// 0x8003C044 InterruptCallback
static void InterruptCallback_(void) {
  u32 fn = rd32(rd32(intr::SETTERS) + 8);
  gr(V0) = gcall_frame(24, fn, gr(A0), gr(A1));
}

// 0x8003C074 DMACallback
static void DMACallback_(void) {
  // This slot is filled by ResetCallback_impl, so the environment must be installed before the
  // first call.
  u32 fn = rd32(rd32(intr::SETTERS) + 4);
  gr(V0) = gcall_frame(24, fn, gr(A0), gr(A1));
}

// 0x8003C168 CheckCallback
static void CheckCallback_(void) { gr(V0) = rd16(intr::IN_CALLBACK); }

// 0x8003C190 SetIntrMask
static void SetIntrMask_(void) {
  u32 m = rd32(intr::I_MASK);
  u16 old = rd16(m);
  wr16(m, (u16)gr(A0));
  gr(V0) = old;
}

// 0x8003C470 setIntr
static void setIntr_(void) {
  using namespace intr;
  u32 line = gr(A0), fn = gr(A1);
  u32 slot = CALLBACKS + 4 * line;
  u32 old = rd32(slot);
  // Nothing changes if the same routine is already installed or the environment is not set up yet.
  if (fn == old || rd16(ENV) == 0) {
    gr(V0) = old;
    return;
  }
  frame_down(40);
  u32 saved = rd16(rd32(I_MASK));
  // All interrupts are masked while the slot and the ENABLED bits change, so the dispatcher cannot
  // see one without the other.
  wr16(rd32(I_MASK), 0);
  wr32(slot, fn);
  u32 bit = 1u << (line & 31);
  if (fn) {
    saved |= bit;
    wr16(ENABLED, (u16)(rd16(ENABLED) | bit));
  } else {
    saved &= ~bit;
    wr16(ENABLED, (u16)(rd16(ENABLED) & ~bit));
  }
  // The flag is 0 when a routine is installed and 1 when it is removed. It tells the firmware
  // whether to acknowledge the interrupt itself, which it must not do while a library handler
  // waits for it.
  u32 flag = fn == 0;
  switch (line) {
    case 0:
      gcall(G_CHANGE_CLEAR_PAD, flag);
      gcall(G_CHANGE_CLEAR_RCNT, 3, flag);
      break;
    case 4: gcall(G_CHANGE_CLEAR_RCNT, 0, flag); break;
    case 5: gcall(G_CHANGE_CLEAR_RCNT, 1, flag); break;
    case 6: gcall(G_CHANGE_CLEAR_RCNT, 2, flag); break;
    default: break;
  }
  // The mask goes back last, with this line's bit already added or removed.
  wr16(rd32(I_MASK), (u16)saved);
  frame_up(40);
  gr(V0) = old;
}

// Three guest copies of the same routine share this body.
// 0x8003C6F8 memclr, 0x8003C820 memclr2, 0x8003CAC8 memclr3
static void memclr_(void) {
  // n counts words, not bytes: 8 clears 32 bytes.
  u32 a = gr(A0), n = gr(A1);
  for (u32 i = 0; i < n; i++) wr32(a + 4 * i, 0);
}

// 0x8003C724 startIntrVSync
static void startIntrVSync_(void) {
  using namespace intr;
  frame_down(24);
  wr16(rd32(RCNT1_MODE), 0x107);
  wr32(VSYNC_COUNT, 0);
  // The slots are emptied before the handler is installed, so the first interrupt finds no
  // leftover addresses.
  gcall(G_MEMCLR2, VSYNC_CALLBACKS, 8);
  gcall(G_INTERRUPT_CALLBACK, 0, G_TRAP_VSYNC);
  frame_up(24);
  gr(V0) = VSYNC_SETTER;
}

// 0x8003C77C trapVSync
static void trapVSync_(void) {
  using namespace intr;
  frame_down(32);
  // The count goes up before the callbacks run, so they already see the new value.
  wr32(VSYNC_COUNT, rd32(VSYNC_COUNT) + 1);
  // Each slot is read when its turn comes: a callback may fill a later one.
  for (u32 k = 0; k < 8; k++) {
    u32 fn = rd32(VSYNC_CALLBACKS + 4 * k);
    if (fn) gcall(fn);
  }
  frame_up(32);
}

// 0x8003C84C startIntrDMA
static void startIntrDMA_(void) {
  using namespace intr;
  frame_down(24);
  gcall(G_MEMCLR3, DMA_CALLBACKS, 8);
  wr32(rd32(DICR), 0);
  gcall(G_INTERRUPT_CALLBACK, 3, G_TRAP_DMA);
  frame_up(24);
  gr(V0) = G_SET_DMA;
}

// 0x8003C89C trapDMA
static void trapDMA_(void) {
  using namespace intr;
  frame_down(48);
  // Bits 24 to 30 are the completion flags of channels 0 to 6.
  u32 flags = (rd32(rd32(DICR)) >> 24) & 0x7F;
  while (flags) {
    for (u32 i = 0; flags && i < 7; i++, flags >>= 1) {
      if (!(flags & 1)) continue;
      u32 d = rd32(DICR);
      // A flag is cleared by writing 1 to it. The mask keeps the settings in the low 24 bits and
      // this channel's flag only; for channel 4 it is 0x10FFFFFF, so other finished channels stay
      // pending. Clearing before the callback means a transfer that ends during it raises the flag
      // again.
      wr32(d, rd32(d) & ((0x01000000u << i) | 0x00FFFFFFu));
      u32 fn = rd32(DMA_CALLBACKS + 4 * i);
      if (fn) gcall(fn);
    }
    // The register is read again to catch channels that finished while the callbacks ran.
    flags = (rd32(rd32(DICR)) >> 24) & 0x7F;
  }
  s32 v = (s32)rd32(rd32(DICR));
  bool report = true;
  // The comparison is signed. With the channel flags clear, 0x80880000 lies below the limit and is
  // reported, because the master flag is still up. 0x00880000 is positive, so bit 15, the bus
  // error flag, decides.
  if (v >= (s32)0x81000000u) report = (rd32(rd32(DICR)) & 0x8000) != 0;
  if (report) {
    gcall(G_PRINTF, 0x80011A10u, rd32(rd32(DICR)));
    // The channels' register groups are 16 bytes apart, and the first word of each is its memory
    // address.
    for (u32 i = 0; i < 7; i++) gcall(G_PRINTF, 0x80011A2Cu, i, rd32(rd32(DMA_REGS) + 16 * i));
  }
  frame_up(48);
}

// 0x8003CA20 setDMA
static void setDMA_(void) {
  using namespace intr;
  u32 ch = gr(A0), fn = gr(A1);
  u32 slot = DMA_CALLBACKS + 4 * ch;
  u32 old = rd32(slot);
  if (fn == old) {
    gr(V0) = fn;
    return;
  }
  wr32(slot, fn);
  u32 d = rd32(DICR);
  // Bits 24 to 30 are written as 0 so that no pending completion is acknowledged by accident. Bit
  // 23, the master enable, is set even when a routine is removed, as other channels may still need
  // it.
  u32 v = (rd32(d) & 0x007FFFFFu) | 0x00800000u;
  // The channel enables start at bit 16: channel 4 uses bit 20.
  u32 bit = 1u << ((ch + 16) & 31);
  wr32(d, fn ? (v | bit) : (v & ~bit));
  gr(V0) = old;
}

// 0x8003CAF4 SetVideoMode
static void SetVideoMode_(void) {
  u32 old = rd32(intr::VIDEO_MODE);
  wr32(intr::VIDEO_MODE, gr(A0));
  gr(V0) = old;
}
// 0x8003CB0C GetVideoMode
static void GetVideoMode_(void) { gr(V0) = rd32(intr::VIDEO_MODE); }
// 0x8003E24C return_zero
static void return_zero_(void) { gr(V0) = 0; }

// ---- Pad, serial and memory-card drivers --------------------------------------------------
// The firmware's pad and card code is found through its own function tables
// and a few of its words are rewritten in guest RAM.
namespace drv {
constexpr u32 PAD_PATCH_RA = 0x800505CC, PAD_HOOK = 0x800505D4, PAD_HOOK2 = 0x800505D8, CARD_PATCH_RA = 0x800505DC,
              CARD_HOOK = 0x800505E0, CARD_PATCH_CODE = 0x8003D1A8, PAD_INT_RECORD = 0x80054F88,
              PAD_STARTED = 0x8004F6F8, PAD_PORT = 0x8004F6FC, PAD_INTR = 0x8004F700, SIO_REGS = 0x8004F70C,
              SIO_INT_RECORD = 0x8004F714, SIO_INTR = 0x8004F724, SIO_RX_LEVELS = 0x8004F72A,
              SIO_DEVICE = 0x8004F744, SIO_MODE = 0x80054FA0, SIO_CTRL = 0x80054FA2, SIO_BAUD = 0x80054FA6,
              SIO_CALLBACK = 0x80054FA8, SIO_TX = 0x80054FAC, SIO_RX = 0x80054FBC;
constexpr u32 G_ENTER_CS = 0x8003CBFC, G_EXIT_CS = 0x8003CC0C, G_FLUSH_CACHE = 0x8003CB2C,
              G_CHANGE_CLEAR_PAD = 0x8003CC9C, G_SYS_ENQ = 0x8003CFF4, G_SYS_DEQ = 0x8003D004,
              G_INITPAD_BIOS = 0x8003CFB4, G_STARTPAD_BIOS = 0x8003CFC4, G_PAD_HOOK = 0x8003D014,
              G_CARD_HOOK = 0x8003D104, G_PAD_HANDLER = 0x8003CF0C, G_PAD_TEST = 0x8003CF74,
              G_PATCH_PAD = 0x8003D03C, PATCH_PAD_RA = 0x8003CD9C, G_PATCH_CARD = 0x8003D12C,
              PATCH_CARD_RA = 0x8003D0D0, G_PAD_INTR_INSTALL = 0x8003CE54, G_ADD_DRV = 0x8003E400,
              G_RESET_GRAPH = 0x800293F8;
constexpr u32 SIO_STATUS = 4, SIO_MODE_REG = 8, SIO_CONTROL = 10, SIO_RELOAD = 14;
// The port takes a divisor, not a rate: 2073600 / 9600 = 216, the value _sio_init loads.
constexpr u32 BAUD_CLOCK = 2073600;

// The pad and card code's base: entry 5Bh of the B-function table, whose
// address B(57h) returns.
static inline u32 pad_code_base(void) {
  gr(T1) = 0x57;
  gr(T2) = 0xB0;
  // Table entries are 4 bytes each, so entry 5Bh is at 0x5B * 4 = 0x16C.
  return rd32(gcall(0xB0) + 0x16C);
}
static inline u32 sio(u32 off) { return rd32(SIO_REGS) + off; }
static inline void sio_ctrl_or(u32 v) { wr16(sio(SIO_CONTROL), (u16)(rd16(sio(SIO_CONTROL)) | v)); }
static inline void sio_ctrl_and(u32 v) { wr16(sio(SIO_CONTROL), (u16)(rd16(sio(SIO_CONTROL)) & v)); }
}  // namespace drv

// 0x8003CD68 InitPAD
static void InitPAD_(void) {
  using namespace drv;
  // The arguments are saved because the calls before the firmware's pad set-up reuse the same
  // registers.
  u32 a0 = gr(A0), a1 = gr(A1), a2 = gr(A2), a3 = gr(A3);
  frame_down(40);
  gcall(G_ENTER_CS);
  // patch_pad enters the critical section itself and returns without leaving it; the exit that
  // follows here ends it.
  gcall_ra(PATCH_PAD_RA, G_PATCH_PAD);
  gcall(G_EXIT_CS);
  gcall(G_CHANGE_CLEAR_PAD, 0);
  gcall(G_PAD_INTR_INSTALL);
  gcall(G_INITPAD_BIOS, a0, a1, a2, a3);
  wr32(PAD_STARTED, 1);
  frame_up(40);
  gr(V0) = 1;
}

// 0x8003CDF4 StartPAD
static void StartPAD_(void) {
  using namespace drv;
  frame_down(24);
  gcall(G_STARTPAD_BIOS);
  gcall(G_CHANGE_CLEAR_PAD, 0);
  // pad_hook jumps to an address that patch_pad stores, so InitPAD has to run before StartPAD.
  u32 r = gcall(G_PAD_HOOK);
  frame_up(24);
  gr(V0) = r;
}

// The guest jumps into the firmware's pad code with the caller's registers
// and return address.
// 0x8003D014 pad_hook
static void pad_hook_(void) { gr(V0) = gtail(gr(RA), rd32(drv::PAD_HOOK)); }

// 0x8003D104 card_hook
static void card_hook_(void) {
  u32 a0 = gr(A0), a1 = gr(A1), a2 = gr(A2), a3 = gr(A3);
  gr(V0) = gcall_frame(24, rd32(drv::CARD_HOOK), a0, a1, a2, a3);
}

// 0x8003CF0C pad_vblank_handler
static void pad_vblank_handler_(void) {
  wr16(rd32(drv::PAD_PORT) + 10, 0);
  gr(V0) = 0;
}

// 0x8003CF74 pad_vblank_test
static void pad_vblank_test_(void) {
  u32 p = rd32(drv::PAD_INTR);
  // The pointed-at pair is interrupt status and, 4 bytes on, the mask. Bit 0 is the vertical
  // blank, and the answer is 1 only when it is both enabled and pending.
  if (!(rd32(p + 4) & 1)) {
    gr(V0) = 0;
    return;
  }
  gr(V0) = rd32(rd32(drv::PAD_INTR)) & 1;
}

// 0x8003D03C patch_pad
static void patch_pad_(void) {
  using namespace drv;
  wr32(PAD_PATCH_RA, gr(RA));
  gcall(G_ENTER_CS);
  u32 base = pad_code_base();
  // The hook addresses are offsets into the firmware's code, so they depend on the firmware having
  // its pad routines laid out this way.
  wr32(PAD_HOOK, base + 0x884);
  wr32(PAD_HOOK2, base + 0x894);
  // A zero word is a MIPS no-operation, so the 11 instructions from base + 0x594 to 0x5BF are
  // disabled.
  for (u32 k = 0; k < 11; k++) wr32(base + 0x594 + 4 * k, 0);
  // The CPU may still hold the old instructions in its cache, so rewritten code needs a flush
  // before it runs.
  gcall(G_FLUSH_CACHE);
}

// 0x8003D12C patch_card
static void patch_card_(void) {
  using namespace drv;
  wr32(CARD_PATCH_RA, gr(RA));
  gcall(G_ENTER_CS);
  u32 base = pad_code_base();
  wr32(CARD_HOOK, base + 0x7A0);
  // The same four instructions replace two places in the firmware's code, at 0x3D8 and 0x4E0 from
  // its base.
  for (u32 k = 0; k < 4; k++) {
    u32 w = rd32(CARD_PATCH_CODE + 4 * k);
    wr32(base + 0x3D8 + 4 * k, w);
    wr32(base + 0x4E0 + 4 * k, w);
  }
  gcall(G_FLUSH_CACHE);
  gcall(G_EXIT_CS);
  gr(V0) = rd32(CARD_HOOK);
}

// 0x8003D0A4 card_start
static void card_start_(void) {
  using namespace drv;
  u32 a0 = gr(A0), a1 = gr(A1), a2 = gr(A2), a3 = gr(A3);
  frame_down(40);
  // The patch comes first because card_hook calls through CARD_HOOK, which patch_card fills in.
  gcall_ra(PATCH_CARD_RA, G_PATCH_CARD);
  u32 r = gcall(G_CARD_HOOK, a0, a1, a2, a3);
  frame_up(40);
  gr(V0) = r;
}

// 0x8003D1C4 add_driver
static void add_driver_(void) {
  using namespace drv;
  frame_down(24);
  gcall(G_ENTER_CS);
  gcall(G_ADD_DRV, SIO_DEVICE);
  gcall(G_EXIT_CS);
  frame_up(24);
}

// 0x8003CE54 pad_intr_install
static void pad_intr_install_(void) {
  using namespace drv;
  frame_down(24);
  gcall(G_ENTER_CS);
  // The record is a link word, the handler, the test routine and a spare word. The firmware calls
  // the test first and runs the handler only on a nonzero answer.
  wr32(PAD_INT_RECORD, 0);
  wr32(PAD_INT_RECORD + 4, G_PAD_HANDLER);
  wr32(PAD_INT_RECORD + 8, G_PAD_TEST);
  wr32(PAD_INT_RECORD + 12, 0);
  // Removing the record before adding it keeps a repeated install from linking the same record
  // into the chain twice.
  gcall(G_SYS_DEQ, 1, PAD_INT_RECORD);
  gcall(G_SYS_ENQ, 1, PAD_INT_RECORD);
  gcall(G_EXIT_CS);
  frame_up(24);
  gr(V0) = 1;
}

// The link cable's port: queries, settings, resets and the callback.
// 0x8003D804 _sio_control
static void _sio_control_(void) {
  using namespace drv;
  u32 cmd = gr(A0), sub = gr(A1), arg = gr(A2);
  u32 r = 0;
  frame_down(24);
  // Unlisted pairs (a command above 5 among them) answer 0 and touch nothing.
  u32 key = cmd <= 5 && sub < 16 ? cmd * 16 + sub : 0xFFFFu;
  switch (key) {
    case 0x00: r = rd16(sio(SIO_STATUS)); break;
    case 0x01: {
      u32 c1 = rd16(sio(SIO_CONTROL));
      u32 c2 = rd16(sio(SIO_CONTROL));
      // Control bit 1 becomes result bit 0 and control bit 5 becomes result bit 1. Case 0x11 does
      // the reverse, so an argument of 3 sets 0x22.
      r = ((c2 >> 4) & 2) | ((c1 >> 1) & 1);
      break;
    }
    case 0x02: r = rd16(SIO_MODE); break;
    case 0x03: {
      u32 baud = rd16(SIO_BAUD);
      // A divisor of zero, before any rate is set, answers 0 instead of dividing.
      r = baud ? BAUD_CLOCK / baud : 0;
      break;
    }
    case 0x04: r = 1; break;
    case 0x05: r = rd32(arg ? 0x80054FC4 : 0x80054FB4); break;
    case 0x06: r = rd32(arg ? SIO_RX : SIO_TX) != 0; break;
    case 0x11: {
      u32 c = rd16(sio(SIO_CONTROL));
      c = (c & ~0x22u) | ((arg & 1) << 1) | ((arg << 4) & 0x20);
      // The value is also kept in RAM, because case 0x20 resets the port and reloads its settings
      // from these copies.
      wr16(SIO_CTRL, (u16)c);
      wr16(sio(SIO_CONTROL), (u16)c);
      break;
    }
    case 0x12:
      wr16(SIO_MODE, (u16)arg);
      wr16(sio(SIO_MODE_REG), (u16)arg);
      break;
    case 0x13:
      if (arg == 0) break;
      // Only rates that divide the clock exactly are accepted: 115200 gives 18, while 1000 leaves
      // a remainder and answers -1. The zero check above must come first.
      if (BAUD_CLOCK % arg != 0) {
        r = 0xFFFFFFFFu;
        break;
      }
      wr16(SIO_BAUD, (u16)(BAUD_CLOCK / arg));
      wr16(sio(SIO_RELOAD), (u16)(BAUD_CLOCK / arg));
      sio_ctrl_or(0x10);
      break;
    case 0x14: {
      if (arg < 1 || arg > 8) break;
      // The argument 1..8 picks a halfword with the control bits for that level. A negative entry
      // marks a level that is not available and is returned without changing the port.
      s32 e = rds16(SIO_RX_LEVELS + 2 * (arg - 1));
      r = (u32)e;
      if (e < 0) break;
      // Bits 8 and 9 hold the receive level and are cleared before the new bits are merged in.
      u16 c = (u16)((rd16(SIO_CTRL) & 0xFCFF) | (u32)e);
      wr16(SIO_CTRL, c);
      wr16(sio(SIO_CONTROL), c);
      break;
    }
    case 0x20:
      gcall(G_ENTER_CS);
      // Bit 6 resets the port and bit 4 acknowledges its flags. Mode, control and divisor are then
      // restored from their copies, all with interrupts off.
      sio_ctrl_or(0x50);
      wr16(sio(SIO_MODE_REG), rd16(SIO_MODE));
      wr16(sio(SIO_CONTROL), rd16(SIO_CTRL));
      wr16(sio(SIO_RELOAD), rd16(SIO_BAUD));
      sio_ctrl_or(0x10);
      gcall(G_EXIT_CS);
      break;
    case 0x21: sio_ctrl_or(0x10); break;
    case 0x22:
      gcall(G_ENTER_CS);
      // Clears bit 10, the transmit interrupt enable, before the transmit words are emptied, so no
      // interrupt asks for data that is gone.
      sio_ctrl_and(0xFBFF);
      wr32(0x80054FAC, 0);
      wr32(0x80054FB4, 0);
      gcall(G_EXIT_CS);
      break;
    case 0x23:
      gcall(G_ENTER_CS);
      // Clears bit 11, the receive interrupt enable, and bit 5, the request-to-send line, so the
      // other side is told to hold its data.
      sio_ctrl_and(0xF7DF);
      wr32(0x80054FBC, 0);
      wr32(0x80054FC4, 0);
      gcall(G_EXIT_CS);
      break;
    case 0x30:
      if (arg) sio_ctrl_or(0x20);
      else sio_ctrl_and(0xFFDF);
      break;
    case 0x31: r = (rd16(sio(SIO_STATUS)) >> 8) & 1; break;
    case 0x40:
      // The new callback replaces the old one, which is returned.
      r = rd32(SIO_CALLBACK);
      wr32(SIO_CALLBACK, arg);
      break;
    case 0x50: gcall(G_RESET_GRAPH, 5); break;
    default: break;
  }
  frame_up(24);
  gr(V0) = r;
}

// 0x8003DD18 sio_intr_test
static void sio_intr_test_(void) {
  using namespace drv;
  u32 stat = rd32(rd32(SIO_INTR));
  u32 mask = rd32(rd32(SIO_INTR) + 4);
  // Bit 8 is the serial port's interrupt; it must be both pending and unmasked for the handler to
  // be run.
  if (!(stat & mask & 0x100)) {
    gr(V0) = 0;
    return;
  }
  // Once the transmitter is ready, its interrupt enable is switched off if a send is outstanding;
  // otherwise the ready state would keep raising the interrupt.
  if (rd32(SIO_TX) != 0 && (rd16(sio(SIO_STATUS)) & 1)) sio_ctrl_and(0xFBFF);
  gr(V0) = 1;
}

// 0x8003E12C _sio_init
static void _sio_init_(void) {
  using namespace drv;
  frame_down(24);
  u32 regs = rd32(SIO_REGS);
  // One word fills two halfwords: the mode at 0x80054FA0 becomes 0x00CE and the control value at
  // 0x80054FA2 becomes 5, which enables sending and receiving.
  wr32(SIO_MODE, 0x000500CEu);
  wr16(SIO_BAUD, 216);
  // The port is reset before its mode and divisor are loaded, and the control value is written
  // last, so sending and receiving start with the settings in place.
  wr16(regs + SIO_CONTROL, 0x50);
  wr16(regs + SIO_MODE_REG, rd16(SIO_MODE));
  wr16(regs + SIO_RELOAD, rd16(SIO_BAUD));
  wr16(regs + SIO_CONTROL, (u16)(rd16(regs + SIO_CONTROL) | 0x10));
  wr16(regs + SIO_CONTROL, rd16(SIO_CTRL));
  // As with the pad record, removing first allows the set-up to be repeated.
  gcall(G_SYS_DEQ, 3, SIO_INT_RECORD);
  gcall(G_SYS_ENQ, 3, SIO_INT_RECORD);
  u32 m = rd32(SIO_INTR) + 4;
  wr32(m, rd32(m) | 0x100);
  // Clears the callback and the three transmit words; the next loop clears the three receive
  // words. The word at 0x80054FB8 between them is left alone.
  for (u32 a = 0x80054FA8; a < 0x80054FB8; a += 4) wr32(a, 0);
  for (u32 a = 0x80054FBC; a < 0x80054FC8; a += 4) wr32(a, 0);
  frame_up(24);
  gr(V0) = 0;
}

// The functions above are static, so this table is how the rest of the program reaches them. A new
// function needs an entry here, before the end marker.
const GameEntry game_main_e[] = {
    GAME_ENTRY(poly_g4_set),
    GAME_ENTRY(render_ft3),
    GAME_ENTRY(render_ft3_lit),
    GAME_ENTRY(render_gt3_lit),
    GAME_ENTRY(_SpuInit),
    GAME_ENTRY(spu_dma_open),
    GAME_ENTRY(_spu_init),
    GAME_ENTRY(_spu_writeByIO),
    GAME_ENTRY(spu_dma_done),
    GAME_ENTRY(_spu_t),
    GAME_ENTRY(_spu_write),
    GAME_ENTRY(spu_write_reg),
    GAME_ENTRY(spu_set_addr_reg),
    GAME_ENTRY(spu_set_delay_write),
    GAME_ENTRY(spu_set_dma_callback),
    GAME_ENTRY(SpuInit),
    GAME_ENTRY(spu_dma_close),
    GAME_ENTRY(SpuSetMute),
    GAME_ENTRY(SpuSetNoiseClock),
    GAME_ENTRY(SpuWrite),
    GAME_ENTRY(SpuSetTransferStartAddr),
    GAME_ENTRY(SpuSetTransferMode),
    GAME_ENTRY(SpuWritePartly),
    GAME_ENTRY(SpuIsTransferCompleted),
    GAME_ENTRY(SpuSetNoiseVoice),
    GAME_ENTRY(_SpuSetAnyVoice),
    GAME_ENTRY(SpuSetKey),
    GAME_ENTRY(SpuSetKeyOnWithAttr),
    GAME_ENTRY(SpuSetCommonAttr),
    GAME_ENTRY(SpuSetVoiceAttr),
    GAME_ENTRY(CdStatus),
    GAME_ENTRY(CdMode),
    GAME_ENTRY(CdLastPos),
    GAME_ENTRY(CdFlush),
    GAME_ENTRY(CdSync),
    GAME_ENTRY(CdSyncCallback),
    GAME_ENTRY(CdReadyCallback),
    GAME_ENTRY(cd_def_sync),
    GAME_ENTRY(cd_def_data),
    GAME_ENTRY(StSetRing),
    GAME_ENTRY(InitHeap),
    GAME_ENTRY(FlushCache),
    GAME_ENTRY(GPU_cw),
    GAME_ENTRY(CdRemove),
    GAME_ENTRY(OpenEvent),
    GAME_ENTRY(CloseEvent),
    GAME_ENTRY(TestEvent),
    GAME_ENTRY(EnableEvent),
    GAME_ENTRY(DisableEvent),
    GAME_ENTRY(DeliverEvent),
    GAME_ENTRY(SetCustomExitFromException),
    GAME_ENTRY(open),
    GAME_ENTRY(AddDrv),
    GAME_ENTRY(InitPAD_bios),
    GAME_ENTRY(StartPAD_bios),
    GAME_ENTRY(ChangeClearPad),
    GAME_ENTRY(ChangeClearRCnt),
    GAME_ENTRY(SysEnqIntRP),
    GAME_ENTRY(SysDeqIntRP),
    GAME_ENTRY(EnterCriticalSection),
    GAME_ENTRY(ExitCriticalSection),
    GAME_ENTRY(ResetCallback),
    GAME_ENTRY(ResetCallback_impl),
    GAME_ENTRY(InterruptCallback),
    GAME_ENTRY(DMACallback),
    GAME_ENTRY(CheckCallback),
    GAME_ENTRY(SetIntrMask),
    GAME_ENTRY(setIntr),
    GAME_ENTRY(memclr),
    GAME_ENTRY(memclr2),
    GAME_ENTRY(memclr3),
    GAME_ENTRY(startIntrVSync),
    GAME_ENTRY(trapVSync),
    GAME_ENTRY(startIntrDMA),
    GAME_ENTRY(trapDMA),
    GAME_ENTRY(setDMA),
    GAME_ENTRY(SetVideoMode),
    GAME_ENTRY(GetVideoMode),
    GAME_ENTRY(return_zero),
    GAME_ENTRY(pad_hook),
    GAME_ENTRY(card_hook),
    GAME_ENTRY(pad_vblank_handler),
    GAME_ENTRY(pad_vblank_test),
    GAME_ENTRY(StartPAD),
    GAME_ENTRY(InitPAD),
    GAME_ENTRY(patch_pad),
    GAME_ENTRY(patch_card),
    GAME_ENTRY(card_start),
    GAME_ENTRY(add_driver),
    GAME_ENTRY(pad_intr_install),
    GAME_ENTRY(_sio_control),
    GAME_ENTRY(sio_intr_test),
    GAME_ENTRY(_sio_init),
    GAME_TABLE_END,
};
