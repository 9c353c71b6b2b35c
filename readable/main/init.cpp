// Readable functions of the table game_init_table: the start-up program's
// pattern picker, colour tables, image uploader and the LzP1 unpacker.
#define GAME_FILE init
#include "readable/kit.h"
#include "readable/rows/init.h"

namespace {
constexpr u32 vsync_wait = 0x8003BE30;
constexpr u32 rsin = 0x8001F6AC, rcos = 0x8001F778, rand_fn = 0x80044D30;
constexpr u32 heap_alloc = 0x8001F270;
constexpr u32 load_image = 0x80029B7C, store_image = 0x80029BE0, draw_sync = 0x800298B8;
}  // namespace

// Fills count 16-byte records with one of seven start-up patterns, chosen
// by the vertical-blank count; returns the pattern's length.
// 0x8005C6C0 init_pick_pattern
static void init_pick_pattern_(void) {
  u32 rec = gr(A0), res = gr(A1);
  s32 count = (s32)gr(A2);
  wr32(res, 11);
  u32 c0 = gcall(vsync_wait, 0xFFFFFFFFu);
  s32 c = (s32)(c0 + gcall(vsync_wait, 1u));
  s32 row = c % 7;
  wr32(res, row == 1 ? 9u : 7u);
  auto put = [](u32 a, s32 v) { wr32(a, (u32)v); };
  u32 length;
  switch (row) {
    case 1:
      for (s32 i = 0; i < count; i++) {
        u32 r = rec + 16u * (u32)i;
        s32 e = addw(shlw(c, 12), mulw(4096, i));
        put(r + 0, (mulw((s32)gcall(rsin, (u32)(e / 48)), 384) >> 12) + 320);
        put(r + 4, (mulw((s32)gcall(rcos, (u32)(e / 34)), 384) >> 12) + 240);
        put(r + 8, (s32)gcall(rsin, (u32)addw(mulw(19, c), mulw(19, i))));
        put(r + 12, 512);
      }
      length = 960;
      break;
    case 2:
      for (s32 i = 0; i < count; i++) {
        u32 r = rec + 16u * (u32)i;
        put(r + 4, 240);
        put(r + 8, 4096);
        put(r + 12, 512);
        put(r + 0, subw(addw(160, i), gdiv(672, (s32)rd32(res))));
      }
      length = 672;
      break;
    case 3: {
      s32 x = (s32)gcall(rand_fn);
      s32 s = shlw(subw(x, (s32)(((u32)x + ((u32)x >> 31)) & 0x7FFFFEu)), 9);
      for (s32 i = 0; i < count; i++) {
        u32 r = rec + 16u * (u32)i;
        put(r + 0, subw(addw(160, count), i));
        put(r + 4, 240);
        put(r + 8, 0);
        put(r + 12, s);
      }
      length = 720;
      break;
    }
    case 4:
      for (s32 i = 0; i < count; i++) {
        u32 r = rec + 16u * (u32)i;
        put(r + 4, 240);
        put(r + 0, subw(addw(160, i), gdiv(752, (s32)rd32(res))));
        put(r + 8, (i & 1) ? 1024 : -1024);
        put(r + 12, 512);
      }
      length = 752;
      break;
    case 5:
    case 6:
      for (s32 i = 0; i < count; i++) {
        u32 r = rec + 16u * (u32)i;
        put(r + 0, ((s32)gcall(rsin, (u32)addw(mulw(57, c), mulw(57, i))) >> 5) + addw(160, i));
        if (row == 6) put(r + 4, ((s32)gcall(rsin, (u32)addw(mulw(72, c), mulw(72, i))) >> 5) + 240);
        else put(r + 4, 240);
        put(r + 8, 0);
        put(r + 12, 512);
      }
      length = 720;
      break;
    default:
      for (s32 i = 0; i < count; i++) {
        u32 r = rec + 16u * (u32)i;
        put(r + 0, grem((s32)gcall(rand_fn), 640));
        put(r + 4, grem((s32)gcall(rand_fn), 480));
        put(r + 8, grem((s32)gcall(rand_fn), 8192) - 4096);
        put(r + 12, grem((s32)gcall(rand_fn), 512) + 4);
      }
      length = 880;
      break;
  }
  gr(V0) = length;
}

static inline void put_rect(u32 r, u16 x, u16 y, u16 w, u16 h) {
  wr16(r + 0, x);
  wr16(r + 2, y);
  wr16(r + 4, w);
  wr16(r + 6, h);
}

// The colour-table row at y 511 inverted (every nonzero colour) into y 510.
// 0x8005CBDC init_make_negative_clut
static void init_make_negative_clut_(void) {
  frame_down(544);
  u32 r = gr(SP) + 16, buf = gr(SP) + 24;
  put_rect(r, 768, 511, 256, 1);
  gcall(store_image, r, buf);
  gcall(draw_sync, 0u);
  for (u32 k = 0; k < 256; k++) {
    u16 v = rd16(buf + 2 * k);
    if (v) wr16(buf + 2 * k, (u16)(~v | 0x8000u));
  }
  put_rect(r, 768, 510, 256, 1);
  gcall(load_image, r, buf);
  gcall(draw_sync, 0u);
  frame_up(544);
}

// An Image2 block whose nonzero colours get the transparency bit before they
// go; each position argument counts where it is >= 0.
// 0x8005CC98 init_upload_image
static void init_upload_image_(void) {
  u32 img = gr(A0);
  s32 cx = (s32)gr(A1), cy = (s32)gr(A2), px = (s32)gr(A3), py = (s32)stack_arg(4);
  frame_down(56);
  u32 sp = gr(SP);
  for (u32 k = 0; k < 16; k += 2) wr16(sp + 16 + k, rd16(img + 4 + k));
  if (cx >= 0) wr16(sp + 16, (u16)cx);
  if (cy >= 0) wr16(sp + 18, (u16)cy);
  if (px >= 0) wr16(sp + 24, (u16)px);
  if (py >= 0) wr16(sp + 26, (u16)py);
  u32 data = img + 20;
  u32 result = 0;
  if (rds16(sp + 20) > 0 && rds16(sp + 22) > 0) {
    for (s32 i = 0; i < mulw(rds16(sp + 20), rds16(sp + 22)); i++) {
      u32 a = data + 2u * (u32)i;
      u16 v = rd16(a);
      if (v) wr16(a, v | 0x8000u);
    }
    gcall(load_image, sp + 16, data);
    data += 2u * (u32)mulw(rds16(sp + 20), rds16(sp + 22));
    result = 2;
  }
  if (rds16(sp + 28) > 0 && rds16(sp + 30) > 0) {
    gcall(load_image, sp + 24, data);
    result |= 1;
  }
  frame_up(56);
  gr(V0) = result ? result : 0xFFFFFFFFu;
}

// LzP1: "LzP1", the unpacked size, then literal runs (c < 0x80: c + 1
// bytes) and matches (2..65 bytes from 1..512 back) until the size is
// reached. The output buffer comes from the heap with 1 KiB of slack for the
// last item's overrun.
// 0x8005CE50 init_lzp_unpack
static void init_lzp_unpack_(void) {
  u32 src = gr(A0), out_word = gr(A1);
  if (rd8(src) != 'L' || rd8(src + 1) != 'z' || rd8(src + 2) != 'P') {
    gr(V0) = 0xFFFFFFFFu;
    return;
  }
  if (rd8(src + 3) != '1') {
    gr(V0) = 0xFFFFFFFEu;
    return;
  }
  u32 size = rd32(src + 4);
  // A size within 1 KiB of 4 GiB would wrap the request to a small block
  // and then unpack over the whole of memory: no memory for it.
  if (size > 0xFFFFFFFFu - 1024) {
    gr(V0) = 0xFFFFFFFFu;
    return;
  }
  u32 buf = gcall(heap_alloc, size + 1024);
  if (buf == 0) {
    gr(V0) = 0xFFFFFFFFu;
    return;
  }
  wr32(out_word, buf);
  if (size == 0) {
    gr(V0) = 0;
    return;
  }
  u32 in = src + 8, n = 0;
  while (n < size) {
    u32 c = rd8(in++);
    if (c < 0x80) {
      for (u32 k = 0; k <= c; k++) wr8(buf + n++, rd8(in++));
    } else {
      u32 b = rd8(in++);
      u32 len = ((c >> 1) & 0x3F) + 2;
      u32 dist = (((c & 1) << 8) | b) + 1;
      for (u32 k = 0; k < len; k++, n++) wr8(buf + n, rd8(buf + n - dist));
    }
  }
  gr(V0) = size;
}

const GameEntry game_init_table[] = {
    GAME_ENTRY(init_pick_pattern),
    GAME_ENTRY(init_make_negative_clut),
    GAME_ENTRY(init_upload_image),
    GAME_ENTRY(init_lzp_unpack),
    GAME_TABLE_END,
};
