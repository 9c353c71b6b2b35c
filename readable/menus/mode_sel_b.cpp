// Mode selection overlay: the menu's text and start prompt, the link-cable
// exchange, the movie player's set-up, slice callback and frame fetch, and
// the overlay's own copy of the movie-decoder library.
#define GAME_FILE mode_sel_b
#include "readable/kit.h"
#include "readable/rows/mode_sel_b.h"
#include "readable/menus/movie_env.h"

namespace {

// Draws the menu's text, trades eight-byte packets over the link cable, and plays movies through a
// decoder library. For a movie, the frame fetch records the picture size in the shared environment
// and returns the frame's data; DecDCTvlc2 expands such data with the table DecDCTvlcBuild
// unpacks, DecDCTin feeds the result to the decoder, and the slice callback uploads each decoded
// strip and asks for the next. The environment must be set up before the callback runs, and the
// table built before decoding. Arguments and results travel in guest registers, lasting state in
// guest memory.
enum : u32 {
  // Guest routines.
  G_HEAP_ALLOC = 0x8001F270,
  G_LINK_TRANSFER = 0x8001BBC8,
  G_LINK_CONNECT = 0x8001BEA4,
  G_GET_TPAGE = 0x80028B0C,
  G_GET_CLUT = 0x80028BDC,
  G_GET_GRAPH_TYPE = 0x800297A0,
  G_CLEAR_IMAGE = 0x80029A4C,
  G_LOAD_IMAGE = 0x80029B7C,
  G_GS_GET_ACTIVE_BUFF = 0x8002E228,
  G_RESET_CALLBACK = 0x8003C014,
  G_DMA_CALLBACK = 0x8003C074,
  G_ST_GET_NEXT = 0x80043BA0,
  G_ST_CD_INTERRUPT = 0x80043C84,
  G_STRLEN = 0x80044CF0,
  G_PRINTF = 0x80044D50,
  G_DRAW_TEXT = 0x80067880,
  G_DEC_DCT_OUT = 0x8006F7A4,
  G_MDEC_TIMEOUT = 0x8006FBEC,
  // Globals.
  LINK_STATE = 0x8005AE9C,
  STREAM_IRQ_PENDING = 0x80058E48,
  PRESS_START_TEXT = 0x80070604,
  BLINK_COUNT = 0x80072238,
  MOVIE_FRAMES_LEFT = 0x80072240,
  MOVIE_LAST_FRAME = 0x80072244,
  MOVIE_ENV = 0x80072248,
  MOVIE_WIDTH = 0x80083280,
  MOVIE_HEIGHT = 0x80083284,
  LINK_RX_TAG = 0x80083288,
  LINK_ANSWER = 0x8008328C,
  // Register pointer words of the decoder library.
  DMA0_MADR_PTR = 0x80070C3C,
  DMA0_BCR_PTR = 0x80070C40,
  DMA0_CHCR_PTR = 0x80070C44,
  DMA1_MADR_PTR = 0x80070C48,
  DMA1_BCR_PTR = 0x80070C4C,
  DMA1_CHCR_PTR = 0x80070C50,
  MDEC_CMD_PTR = 0x80070C6C,
  MDEC_CTRL_PTR = 0x80070C70,
  DMA_CTRL_PTR = 0x80070C74,
  // Decoder library data.
  VLC_MAX_SIZE = 0x8006FD1C,
  VLC_STATE = 0x8007008C,
  MDEC_QUANT_TABLES = 0x80070B34,
  MDEC_IDCT_TABLE = 0x80070BB8,
  VLC_TABLE_SOURCE = 0x80070C78,
  TXT_BAD_RESET = 0x80070A80,
  TXT_IN_SYNC = 0x80070A9C,
  TXT_OUT_SYNC = 0x80070AAC,
};

static inline void link_prim(u32 e, u32 p) { ot_link_plain(e, p); }

// A register of the decoder library: the overlay keeps its address in a
// pointer word, read at every access.
static inline void reg_wr(u32 ptr, u32 v) { wr32(rd32(ptr), v); }
static inline u32 reg_rd(u32 ptr) { return rd32(rd32(ptr)); }

static inline u32 tpage_mask(void) {
  if (gcall(G_GET_GRAPH_TYPE) == 1) return 0x27FF;
  return gcall(G_GET_GRAPH_TYPE) == 2 ? 0x27FF : 0x9FF;
}

// ---- Menu text ---------------------------------------------------------------

// 0x80067880 mode_sel_draw_text
static void mode_sel_draw_text_(void) {
  u32 ot = gr(A0), prim = gr(A1), str = gr(A2);
  s16 x = (s16)gr(A3), y = (s16)stack_arg(4);
  u32 n = gcall(G_STRLEN, str);
  u32 b = gcall(G_GS_GET_ACTIVE_BUFF);
  u32 entry = rd32(ot + 20 * b + 4) + 4;
  u16 xp = (u16)(x - 160);
  for (u32 i = 0; i < n; i++) {
    s32 c = rd8(str + i);
    // A space takes no packet but still moves the pen 8 pixels.
    if (c != ' ') {
      u16 clut = (u16)gcall(G_GET_CLUT, 992, 460);
      wr8(prim + 3, 4);
      wr8(prim + 4, 128);
      wr8(prim + 5, 128);
      wr8(prim + 6, 128);
      wr8(prim + 7, 100);
      wr16(prim + 8, xp);
      wr16(prim + 10, (u16)(y - 112));
      wr8(prim + 12, (u8)(((c - 32) % 16) * 8));
      wr8(prim + 13, (u8)(((c - 32) / 16) * 12 + 48));
      wr16(prim + 14, clut);
      wr16(prim + 16, 8);
      wr16(prim + 18, 12);
      link_prim(entry, prim);
      prim += 20;
    }
    xp = (u16)(xp + 8);
  }
  // Sprite packets carry no texture page, so one 8-byte draw-mode packet sets it for the string.
  // It is written even for an empty string, and v0 points just past it.
  wr8(prim + 3, 1);
  u32 mask = tpage_mask();
  wr32(prim + 4, 0xE1000000u | (mask & gcall(G_GET_TPAGE, 0, 0, 512, 0)));
  link_prim(entry, prim);
  gr(V0) = prim + 8;
}

// 0x80068740 mode_sel_blink_press_start
static void mode_sel_blink_press_start_(void) {
  u32 ot = gr(A0), prim = gr(A1);
  // Counts 1 to 20 show the prompt and 21 to 41 hide it; 41 stores 0, so the cycle takes 41 calls.
  // A hidden call returns the packet pointer unchanged.
  s16 n = (s16)(rds16(BLINK_COUNT) + 1);
  wr16(BLINK_COUNT, (u16)n);
  if (n > 20) {
    if ((u16)n >= 41) wr16(BLINK_COUNT, 0);
    gr(V0) = prim;
    return;
  }
  frame_down(32);
  gr(V0) = gcall_here(G_DRAW_TEXT, ot, prim, PRESS_START_TEXT, 40, 176);
  frame_up(32);
}

// ---- Link cable ----------------------------------------------------------------

// 0x8006F448 mode_sel_link_exchange
static void mode_sel_link_exchange_(void) {
  u32 value = gr(A0), src = gr(A1), dst = gr(A2), tag = gr(A3);
  s32 state = rds32(LINK_STATE);
  // Cleared first, so a call that exchanges nothing leaves tag 0 for mode_sel_link_rx_tag, not the
  // previous tag.
  wr8(LINK_RX_TAG, 0);
  wr8(LINK_ANSWER, 0);
  if (state == 0 || state == 3) state = (s32)gcall(G_LINK_CONNECT, 255);
  if (state != 1 && state != 2) {
    gr(V1) = (u32)state;
    gr(V0) = (u32)(s32)(s16)value;
    return;
  }
  frame_down(48);
  u32 pk = gr(SP) + 16;
  wr8(pk, (u8)tag);
  // Only the low byte of each halfword travels: 0x1234 arrives as 0x34.
  for (u32 i = 0; i < 5; i++) wr8(pk + 1 + i, (u8)rd16(src + 2 * i));
  wr8(pk + 6, (u8)value);
  wr8(pk + 7, 187);
  u8 answer = (u8)gcall(G_LINK_TRANSFER, 8, pk, 187);
  wr8(LINK_ANSWER, answer);
  if (answer != 187) {
    // State -1 makes later calls return before any transfer while it lasts; dst and the value stay
    // as they were.
    wr32(LINK_STATE, 0xFFFFFFFFu);
    gr(V1) = 187;
  } else {
    state = rds32(LINK_STATE);
    for (u32 i = 0; i < 5; i++) wr16(dst + 2 * i, rd8(pk + 1 + i));
    // State 1 keeps its own value and state 2 takes the received byte, so ends in states 1 and 2
    // agree on values up to 255.
    if (state != 1) value = rd8(pk + 6);
    wr8(LINK_RX_TAG, rd8(pk));
    gr(V1) = (u32)state;
  }
  gr(V0) = (u32)(s32)(s16)value;
  frame_up(48);
}

// 0x8006F5AC mode_sel_link_rx_tag
static void mode_sel_link_rx_tag_(void) { gr(V0) = rd8(LINK_RX_TAG); }

// ---- Movie player ------------------------------------------------------------------

static void rect_set(u32 r, u16 x, u16 y, u16 w, u16 h) {
  wr16(r, x);
  wr16(r + 2, y);
  wr16(r + 4, w);
  wr16(r + 6, h);
}

// 0x80068BB0 mode_sel_dec_init
static void mode_sel_dec_init_(void) {
  u32 env = gr(A0);
  wr32(env + ENV_VLC_BUF, gcall(G_HEAP_ALLOC, 0x10000));
  wr32(env + ENV_VLC_BUF + 4, gcall(G_HEAP_ALLOC, 0x10000));
  // A slice of 24 halfwords by 240 lines takes 11520 bytes, which fits in 0x3000 (12288).
  wr32(env + ENV_SLICE_BUF, gcall(G_HEAP_ALLOC, 0x3000));
  wr32(env + ENV_SLICE_BUF + 4, gcall(G_HEAP_ALLOC, 0x3000));
  wr32(env + ENV_VLC_INDEX, 0);
  wr32(env + ENV_SLICE_INDEX, 0);
  wr32(env + ENV_AREA_INDEX, 0);
  wr32(env + ENV_DONE, 0);
  // Widths count 16-bit video memory cells: 480 cells hold 320 pixels of 24 bits. The first slice
  // starts 8 lines down, the same offset movie_frame_complete applies.
  rect_set(env + ENV_AREA, 0, 0, 480, 240);
  rect_set(env + ENV_AREA + 8, 0, 256, 480, 240);
  rect_set(env + ENV_SLICE, 0, 8, 24, 240);
}

// 0x80068D94 mode_sel_str_callback
static void mode_sel_str_callback(void) {
  const u32 env = MOVIE_ENV;
  if (rd32(STREAM_IRQ_PENDING)) {
    gcall(G_ST_CD_INTERRUPT);
    wr32(STREAM_IRQ_PENDING, 0);
  }
  frame_down(32);
  u32 sp = gr(SP);
  // The finished slice's rectangle is saved before it moves on, because the upload at the end
  // needs the old position.
  wr32(sp + 16, rd32(env + ENV_SLICE));
  wr32(sp + 20, rd32(env + ENV_SLICE + 4));
  u32 id = rd32(env + ENV_SLICE_INDEX), next = id == 0 ? 1 : 0;
  wr32(env + ENV_SLICE_INDEX, next);
  s16 x = (s16)(rd16(env + ENV_SLICE) + rd16(env + ENV_SLICE + 4));
  wr16(env + ENV_SLICE, (u16)x);
  u32 r = env + ENV_AREA + 8 * rd32(env + ENV_AREA_INDEX);
  // Decoding of the next slice starts in the other buffer before the finished one is uploaded, so
  // the two can overlap in time. The size is in words: 24 * 240 / 2 = 2880. With a 480-cell area,
  // x reaches the edge after 20 slices and the frame ends instead.
  if (x < rds16(r) + rds16(r + 4)) {
    s32 size = (s32)rds16(env + ENV_SLICE + 4) * rds16(env + ENV_SLICE + 6) / 2;
    gcall(G_DEC_DCT_OUT, rd32(env + ENV_SLICE_BUF + 4 * next), (u32)size);
  } else {
    movie_frame_complete(env);
  }
  gcall(G_LOAD_IMAGE, sp + 16, rd32(env + ENV_SLICE_BUF + 4 * id));
  frame_up(32);
}

// 0x80068FA0 mode_sel_str_next
static void mode_sel_str_next_(void) {
  u32 env = gr(A0);
  frame_down(48);
  u32 sp = gr(SP);
  bool got = false;
  // A zero result means a frame is ready. After 2000 failed tries v0 is 0, and the environment and
  // movie globals are untouched.
  for (int i = 0; i < 2000 && !got; i++) got = gcall(G_ST_GET_NEXT, sp + 16, sp + 20) == 0;
  if (!got) {
    frame_up(48);
    gr(V0) = 0;
    return;
  }
  u32 hdr = rd32(sp + 20);
  wr32(MOVIE_FRAMES_LEFT, rd32(MOVIE_LAST_FRAME) - rd32(hdr + 8));
  u32 w = rd16(hdr + 16), h = rd16(hdr + 18);
  if (rd32(MOVIE_WIDTH) != w || rd32(MOVIE_HEIGHT) != h) {
    rect_set(sp + 24, 0, 0, 480, 512);
    gcall(G_CLEAR_IMAGE, sp + 24, 0, 0, 0);
    wr32(MOVIE_WIDTH, w);
    wr32(MOVIE_HEIGHT, h);
  }
  // Three bytes per pixel make one and a half cells: width 320 gives 480. The callback derives its
  // end of frame and transfer size from these fields.
  u16 aw = (u16)(w + (w >> 1));
  wr16(env + ENV_AREA + 8 + 4, aw);
  wr16(env + ENV_AREA + 4, aw);
  wr16(env + ENV_AREA + 8 + 6, (u16)h);
  wr16(env + ENV_AREA + 6, (u16)h);
  wr16(env + ENV_SLICE + 6, (u16)h);
  gr(V0) = rd32(sp + 16);
  frame_up(48);
}

// ---- Movie decoder library ------------------------------------------------------

static u32 mdec_wait(u32 ptr, u32 mask, u32 name) {
  // Gives 0 once the masked bit is clear, or -1 after the countdown and a call to the timeout
  // routine.
  if (!(reg_rd(ptr) & mask)) return 0;
  for (u32 i = 0; i < 0x100000u; i++)
    if (!(reg_rd(ptr) & mask)) return 0;
  gcall(G_MDEC_TIMEOUT, name);
  return 0xFFFFFFFFu;
}

static void mode_sel_in_sync(void) { gr(V0) = mdec_wait(MDEC_CTRL_PTR, 0x20000000u, TXT_IN_SYNC); }
static void mode_sel_out_sync(void) { gr(V0) = mdec_wait(DMA1_CHCR_PTR, 0x01000000u, TXT_OUT_SYNC); }
// 0x8006FAA4 MDEC_in_sync
static void MDEC_in_sync_(void) { mode_sel_in_sync(); }
// 0x8006FB3C MDEC_out_sync
static void MDEC_out_sync_(void) { mode_sel_out_sync(); }

// The length is a count of 32-word blocks: 2880 words give 90 blocks, 0x5A0020. A remainder is
// dropped, so 40 words send one block.
static inline u32 block_control(u32 size) { return (size >> 5) << 16 | 0x20; }

static void mdec_in(u32 data, u32 size) {
  mode_sel_in_sync();
  reg_wr(DMA_CTRL_PTR, reg_rd(DMA_CTRL_PTR) | 0x88);
  reg_wr(DMA0_MADR_PTR, data + 4);
  reg_wr(DMA0_BCR_PTR, block_control(size));
  // The first word is the decoder's command and is written directly, before DMA sends the words
  // after it as that command's data.
  reg_wr(MDEC_CMD_PTR, rd32(data));
  reg_wr(DMA0_CHCR_PTR, 0x01000201);
}

static void mdec_out(u32 addr, u32 size) {
  mode_sel_out_sync();
  reg_wr(DMA_CTRL_PTR, reg_rd(DMA_CTRL_PTR) | 0x88);
  reg_wr(DMA1_CHCR_PTR, 0);
  reg_wr(DMA1_MADR_PTR, addr);
  reg_wr(DMA1_BCR_PTR, block_control(size));
  reg_wr(DMA1_CHCR_PTR, 0x01000200);
}

static void mdec_reset(u32 mode) {
  if (mode > 1) {
    gcall(G_PRINTF, TXT_BAD_RESET, mode);
    return;
  }
  reg_wr(MDEC_CTRL_PTR, 0x80000000u);
  reg_wr(DMA0_CHCR_PTR, 0);
  reg_wr(DMA1_CHCR_PTR, 0);
  if (mode == 1) reg_rd(DMA1_CHCR_PTR);
  reg_wr(MDEC_CTRL_PTR, 0x60000000u);
  // Mode 0 also loads the quantization and IDCT tables, each a command word followed by 32 data
  // words.
  if (mode == 0) {
    mdec_in(MDEC_QUANT_TABLES, 32);
    mdec_in(MDEC_IDCT_TABLE, 32);
  }
}

// 0x8006F884 MDEC_reset
static void MDEC_reset_(void) { mdec_reset(gr(A0)); }
// 0x8006F980 MDEC_in
static void MDEC_in_(void) { mdec_in(gr(A0), gr(A1)); }
// 0x8006FA14 MDEC_out
static void MDEC_out_(void) { mdec_out(gr(A0), gr(A1)); }

// 0x8006F5BC DecDCTReset
static void DecDCTReset_(void) {
  u32 mode = gr(A0);
  if (mode == 0) gcall(G_RESET_CALLBACK);
  mdec_reset(mode);
}

// 0x8006F728 DecDCTin
static void DecDCTin_(void) {
  u32 data = gr(A0), mode = gr(A1);
  u32 cmd = rd32(data);
  // With command bit 28 set, bit 27 selects 15-bit pixels and its absence 24-bit ones, so mode bit
  // 0 asks for 24-bit. Mode bit 1 sets the pixels' top bit in 15-bit output. The caller's buffer
  // is changed in place; the command's low 16 bits are the word count.
  cmd = mode & 1 ? cmd & ~(1u << 27) : cmd | 1u << 27;
  cmd = mode & 2 ? cmd | 1u << 25 : cmd & ~(1u << 25);
  wr32(data, cmd);
  mdec_in(data, cmd & 0xFFFF);
}

// 0x8006F7A4 DecDCTout
static void DecDCTout_(void) { mdec_out(gr(A0), gr(A1)); }

// 0x8006F860 DecDCToutCallback
static void DecDCToutCallback_(void) { gr(V0) = gcall(G_DMA_CALLBACK, 1, gr(A0)); }

// The variable-length decoder's bit reader: G holds the next stream bits,
// b counts the bits taken from the halfword last inserted.
struct Bits {
  // Between takes b is 0 to 15 and the top 32 - b bits of g are valid, at least 17; h is the
  // address of the next halfword to insert.
  u32 g, b, h;
};

static inline u32 shl(u32 v, u32 n) { return n >= 32 ? 0 : v << n; }

// Takes n bits, then refills once.
static inline void take(Bits &r, u32 n) {
  // One refill adds 16 bits, so n may be at most 16. With b = 12 and n = 7, b becomes 19, the next
  // halfword goes in shifted left by 3, and b ends as 3.
  r.g = shl(r.g, n);
  r.b += n;
  if (r.b >= 16) {
    r.g |= shl(rd16(r.h), r.b - 16);
    r.h += 2;
    r.b &= 15;
  }
}

// Word order of the saved state; the st array and the pred loop in DecDCTvlc2 depend on it.
enum : u32 { VS_H, VS_OUT, VS_G, VS_B, VS_Q, VS_F, VS_CR, VS_CB, VS_Y };

// 0x8006FD50 DecDCTvlc2
static void DecDCTvlc2_(void) {
  // A stream address starts a frame; 0 resumes the one stopped at the size limit, at the saved
  // output address and not at a1.
  u32 bs = gr(A0), out = gr(A1), tab = gr(A2);
  Bits r;
  u32 q, f, limit;
  s32 pred[3];  // first chrominance, second chrominance, luminance
  bool dc = true;
  if (bs) {
    wr16(out, rd16(bs));
    wr16(out + 2, rd16(bs + 2));
    r.g = (u32)rd16(bs + 8) << 16 | rd16(bs + 10);
    r.h = bs + 12;
    r.b = 0;
    q = (u32)rd16(bs + 4) << 10;
    // Below version 3, f stays 0 and each DC is 10 plain bits. From version 3, f runs 1 to 6
    // through two chrominance and four luminance blocks, whose DCs are differences added to pred.
    f = rd16(bs + 6) >= 3 ? 1 : 0;
    pred[0] = pred[1] = pred[2] = 0;
    limit = out + 2 * rd32(VLC_MAX_SIZE);
    out += 4;
  } else {
    r.h = rd32(VLC_STATE + 4 * VS_H);
    out = rd32(VLC_STATE + 4 * VS_OUT);
    r.g = rd32(VLC_STATE + 4 * VS_G);
    r.b = rd32(VLC_STATE + 4 * VS_B);
    q = rd32(VLC_STATE + 4 * VS_Q);
    f = rd32(VLC_STATE + 4 * VS_F);
    for (int i = 0; i < 3; i++) pred[i] = rds32(VLC_STATE + 4 * (VS_CR + (u32)i));
    limit = out + 2 * rd32(VLC_MAX_SIZE);
    dc = false;
  }
  for (;;) {
    if (dc) {
      u32 v;
      if (f) {
        if ((r.g >> 22) == 0x3FF) break;
        u32 e = rd32(tab + (f >= 3 ? 0 : 1024) + 4 * (r.g >> 24));
        u32 len = e & 0xFFFF, s = e >> 16;
        r.g = shl(r.g, len);
        s32 diff = 0;
        if (s) {
          // Shifts by the low five bits of the count, as the processor's.
          u32 top = r.g >> ((32 - s) & 31);
          // A leading 1 means a positive difference, a leading 0 a negative one: for s = 3, 101
          // gives 5 and 010 gives 2 - 7 = -5.
          diff = (top >> ((s - 1) & 31)) & 1 ? (s32)top : subw((s32)top, (s32)((1u << (s & 31)) - 1));
          r.g = shl(r.g, s);
        }
        r.b += len + s;
        if (r.b >= 16) {
          r.g |= shl(rd16(r.h), r.b - 16);
          r.h += 2;
          r.b &= 15;
        }
        s32 &p = pred[f == 1 ? 0 : f == 2 ? 1 : 2];
        p = addw(p, diff);
        f = f == 6 ? 1 : f + 1;
        v = q | ((u32)p & 0xFF) << 2;
      } else {
        if ((r.g >> 22) == 0x1FF) break;
        v = q | r.g >> 22;
        take(r, 10);
      }
      wr16(out, (u16)v);
      // The limit is tested only at DC words, so a block under way runs on past it and the buffer
      // needs room for that. The DC is already written, so a resumed call goes on with the block's
      // AC codes.
      if ((s32)(out - limit) >= 0) {
        const u32 st[9] = {r.h, out + 2, r.g, r.b, q, f, (u32)pred[0], (u32)pred[1], (u32)pred[2]};
        for (u32 i = 0; i < 9; i++) wr32(VLC_STATE + 4 * i, st[i]);
        gr(V0) = 1;
        return;
      }
      out += 2;
      dc = false;
    }
    // One lookup on 13 bits yields up to three codes: e holds their total length and the first
    // code, d the other two. A zero e marks a longer code, found by dropping 8 bits and looking up
    // the next 9.
    u32 e = rd32(tab + 2048 + 8 * (r.g >> 19)), d = rd32(tab + 2048 + 8 * (r.g >> 19) + 4);
    if (e == 0) {
      take(r, 8);
      e = rd32(tab + 67584 + 4 * (r.g >> 23));
      d = 0;
    }
    take(r, e & 31);
    u32 codes[3] = {e >> 16, d & 0xFFFF, d >> 16};
    int n = d == 0 ? 1 : (d >> 16) ? 3 : 2;
    for (int i = 0; i < n; i++) {
      u32 c = codes[i];
      // An escape: the next 16 stream bits are the code itself. Sixteen bits leave and sixteen
      // enter, so b is unchanged.
      if (c == 0x7C1F) {
        wr16(out, (u16)(r.g >> 16));
        out += 2;
        r.g = r.g << 16 | shl(rd16(r.h), r.b);
        r.h += 2;
        break;
      }
      wr16(out, (u16)c);
      out += 2;
      if (c == 0xFE00) {
        dc = true;
        break;
      }
    }
  }
  // Padding of 65 end-of-block halfwords covers more than one 32-word DMA block after the data.
  for (int i = 0; i < 65; i++) wr16(out + 2 * (u32)i, 0xFE00);
  cop0_sr() |= 0x20000u;
  gr(V0) = 0;
}

// 0x800700B0 DecDCTvlcBuild
static void DecDCTvlcBuild_(void) {
  u32 tab = gr(A0), src = VLC_TABLE_SOURCE, dst = tab;
  u32 d = 0;
  for (;;) {
    u32 c = rd8(src++);
    if (c < 0xF0) {
      // A byte c below 0xF0 yields c + 1 bytes, literal when d is 0, else copied from d bytes
      // back. The copy must go byte by byte: d = 1 repeats the byte just written.
      for (u32 i = 0; i <= c; i++, dst++) wr8(dst, d ? rd8(dst - d) : rd8(src++));
    } else if (c == 0xF0) {
      d = 0;
    } else {
      // F1 00 gives distance 1; FF FF gives 3840, the end mark, so usable distances stop at 3839.
      d = (c << 8 | rd8(src++)) - 0xF0FF;
      if (d == 3840) break;
    }
  }
  // Each halfword is XORed with the one four places before it, which must already be restored,
  // hence the rising order. The 34816 halfwords are the tables DecDCTvlc2 indexes: 1024 + 1024 +
  // 65536 + 2048 bytes.
  for (u32 k = 0; k < 34812; k++) {
    u32 a = tab + 2 * (k + 4);
    wr16(a, (u16)(rd16(a) ^ rd16(tab + 2 * k)));
  }
}

}  // namespace

const GameEntry game_mode_sel_b[] = {
    GAME_ENTRY(mode_sel_draw_text),
    GAME_ENTRY(mode_sel_blink_press_start),
    GAME_ENTRY(mode_sel_link_exchange),
    GAME_ENTRY(mode_sel_link_rx_tag),
    GAME_ENTRY(mode_sel_dec_init),
    GAME_ENTRY(mode_sel_str_callback),
    GAME_ENTRY(mode_sel_str_next),
    GAME_ENTRY(DecDCTReset),
    GAME_ENTRY(DecDCTin),
    GAME_ENTRY(DecDCTout),
    GAME_ENTRY(DecDCToutCallback),
    GAME_ENTRY(MDEC_reset),
    GAME_ENTRY(MDEC_in),
    GAME_ENTRY(MDEC_out),
    GAME_ENTRY(MDEC_in_sync),
    GAME_ENTRY(MDEC_out_sync),
    GAME_ENTRY(DecDCTvlc2),
    GAME_ENTRY(DecDCTvlcBuild),
    GAME_TABLE_END,
};
