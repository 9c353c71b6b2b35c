// GPU core: the command FIFO, GP1 display control, VRAM copies, loads and
// stores, DMA channel 2, GPUSTAT, flips, save states and the graphics dump.
#include "graphics/gpu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/hw.h"
#include "core/machine.h"
#include "graphics/effects.h"
#include "graphics/hires.h"
#include "graphics/interp.h"
#include "platform/plat.h"

// Takes in the words sent to the GPU ports and acts on them at once. gpu_gp0 gathers words in the
// FIFO until the command has the length its first word asks for, then runs it; while a VRAM load
// or a poly-line is open, words go there instead. gpu_dma pushes RAM through that same entry, or
// fills RAM from gpu_read. Everything shares gpu_regs and the native VRAM, and where a
// higher-resolution copy exists, loads and copies are repeated in it after the queued primitives
// have been drawn. gpu_state and gpu_reset must leave both in a state the next word can continue
// from.
GpuState gpu_regs;
static u16 vram_buf[VRAM_W * VRAM_H];
u16 *gpu_vram = vram_buf;
const u16 *gpu_tex_src = vram_buf;
u32 gpu_flips;
int gpu_d2on;
int gpu_subpixel, gpu_perspective, gpu_interp, gpu_record;
int gpu_interp_display;
Dump2dEntry gpu_d2[2][D2_MAX];
int gpu_d2n[2];
int gpu_d2c;

#define R gpu_regs

// Bits above the field are shifted out, so callers need not mask first. With 11 bits, 0x3FF gives
// 1023 and 0x7FF gives -1.
static inline i32 sext(u32 v, int bits) { return (i32)(v << (32 - bits)) >> (32 - bits); }

// The staging buffer of VRAM copies: grown, never shrunk.
static u16 *copy_tmp;
// Counted in pixels, not bytes.
static size_t copy_cap;

static void regs_reset(void) {
  // The vertical range set below spans 240 lines, but with disp_off at 1 gpu_display_rect reports
  // a width of 0 until GP1 turns the display on.
  R.stat_ = 0x14802000;
  R.tex_x = R.tex_y = R.tex_depth = R.semi_mode = R.dither = 0;
  R.draw_display = R.tex_disable = 0;
  R.tw_mask_x = R.tw_mask_y = R.tw_off_x = R.tw_off_y = 0;
  R.da_x1 = R.da_y1 = R.da_x2 = R.da_y2 = 0;
  R.off_x = R.off_y = 0;
  R.set_mask = R.check_mask = 0;
  R.disp_x = R.disp_y = 0;
  R.h1 = 512;
  R.h2 = 3072;
  R.v1 = 16;
  R.v2 = 256;
  R.disp_mode = 0;
  R.disp_off = 1;
  R.dma_dir = 0;
  R.irq = 0;
  R.ncmd = 0;
  R.need = 0;
  R.poly_line = 0;
  R.load_active = 0;
  R.store_active = 0;
}

void gpu_reset(void) {
  // Queued primitives go out before the clear; left in the queue, they would be drawn over the
  // emptied copy later.
  gpu_flush();
  memset(vram_buf, 0, sizeof vram_buf);
  if (gpu_hvram) memset(gpu_hvram, 0, (size_t)VRAM_W * VRAM_H * gpu_scale * gpu_scale * 2);
  regs_reset();
}

// Put together from the registers at each call, so no setter has to keep a status word current.
// Texture page positions go back to page numbers: tex_x 960 gives 15, tex_y 256 gives 1.
u32 gpu_stat(void) {
  u32 s = 0;
  int interlace = (R.disp_mode >> 5) & 1;
  s |= (u32)(R.tex_x / 64) & 15;
  s |= (u32)(R.tex_y / 256 & 1) << 4;
  s |= (u32)(R.semi_mode & 3) << 5;
  s |= (u32)(R.tex_depth & 3) << 7;
  s |= (u32)(R.dither & 1) << 9;
  s |= (u32)(R.draw_display & 1) << 10;
  s |= (u32)(R.set_mask & 1) << 11;
  s |= (u32)(R.check_mask & 1) << 12;
  if (interlace) s |= (zel_mach->vblank_count & 1) << 13;
  s |= (u32)(R.tex_disable & 1) << 15;
  s |= (u32)((R.disp_mode >> 6) & 1) << 16;
  s |= (u32)(R.disp_mode & 0x3F) << 17;
  s |= (u32)(R.disp_off & 1) << 23;
  s |= (u32)(R.irq & 1) << 24;
  if (R.dma_dir != 0) s |= 1u << 25;
  // These three ready bits are set whatever is going on: a command runs inside the call that
  // brings its last word, so there is no busy time to report.
  s |= 7u << 26;
  s |= (u32)(R.dma_dir & 3) << 29;
  // Bit 31 stays 0 from line hw_vbl_line on. Before it, the bit follows the field when interlaced
  // and the parity of the scanline otherwise.
  if (zel_mach->scanline < hw_vbl_line) s |= (interlace ? (zel_mach->vblank_count & 1) : (zel_mach->scanline & 1)) << 31;
  return s;
}

// Words a command needs, from its first word; -1 for a poly-line.
static int words_needed(u32 c) {
  u32 code = c >> 24;
  switch (c & 0xE0000000) {
    case 0x20000000: {
      int n = (c & (1u << 27)) ? 4 : 3;
      int shaded = (c >> 28) & 1, textured = (c >> 26) & 1;
      // A shaded polygon's first colour sits in the command word and is already counted in the
      // product; a flat one needs that word added. A flat plain triangle takes 3 * 1 + 1 = 4
      // words, a shaded textured quad 4 * 3 + 0 = 12, the longest command here and within the
      // 16-word FIFO.
      return n * (1 + shaded + textured) + (shaded ? 0 : 1);
    }
    case 0x40000000:
      if (c & (1u << 27)) return -1;
      return (c & (1u << 28)) ? 4 : 3;
    case 0x60000000:
      // Command and position, then a texture word if textured, then a size word only when the size
      // field is 0; the other three sizes are fixed.
      return 2 + (int)((c >> 26) & 1) + (((c >> 27) & 3) == 0 ? 1 : 0);
    case 0x80000000:
      return 4;
    case 0xA0000000:
    case 0xC0000000:
      return 3;
  }
  return code == 0x02 ? 3 : 1;
}

// Subtracting 1 before the mask makes a size of 0 mean the full extent: width 0 gives 1024 and
// height 0 gives 512, while width 1 stays 1 and 1025 wraps to 1. The results are thus at least 1,
// which the divisions by width in the pixel cursors rely on.
static void rect_words(u32 pos, u32 size, int *x, int *y, int *w, int *h) {
  *x = pos & 0x3FF;
  *y = (pos >> 16) & 0x1FF;
  *w = (int)(((size & 0xFFFF) - 1) & 0x3FF) + 1;
  *h = (int)((((size >> 16) & 0xFFFF) - 1) & 0x1FF) + 1;
}

static void vram_copy(void) {
  int sx, sy, dx, dy, w, h;
  rect_words(R.cmd[1], R.cmd[3], &sx, &sy, &w, &h);
  rect_words(R.cmd[2], R.cmd[3], &dx, &dy, &w, &h);
  interp_rec_vram_write(dx, dy, w, h);
  int s = gpu_hvram ? gpu_scale : 1;
  if (gpu_hvram) {
    // Primitives queued earlier must reach the copy first, since they may lie under the source or
    // the destination.
    gpu_flush();
    gpu_fx.planes_clear_rect(gpu_hvram, gpu_scale, dx, dy, w, h);
  }
  // Sized for the scaled pass; the native pass before it uses the same buffer and needs no more.
  size_t need = (size_t)w * h * s * s;
  if (copy_cap < need) {
    free(copy_tmp);
    copy_tmp = (u16 *)malloc(need * sizeof(u16));
    copy_cap = copy_tmp ? need : 0;
    // Without a buffer the pixels are not copied at all, and the zero capacity makes the next copy
    // try the allocation again.
    if (!copy_tmp) return;
  }
  // With checking off chk is 0, so the test in the loops skips no pixel; with it on, pixels whose
  // top bit is set are kept.
  u16 chk = R.check_mask ? 0x8000 : 0, set = R.set_mask ? 0x8000 : 0;
  // Read all, then write: overlapping rectangles copy as a snapshot.
  for (int j = 0; j < h; j++) {
    const u16 *src = vram_buf + ((sy + j) & 511) * VRAM_W;
    for (int i = 0; i < w; i++) copy_tmp[j * w + i] = src[(sx + i) & 1023];
  }
  for (int j = 0; j < h; j++) {
    u16 *dst = vram_buf + ((dy + j) & 511) * VRAM_W;
    for (int i = 0; i < w; i++) {
      u16 *d = &dst[(dx + i) & 1023];
      if (*d & chk) continue;
      *d = copy_tmp[j * w + i] | set;
    }
  }
  if (!gpu_hvram) return;
  // Wrapping uses a remainder here because the scaled sizes need not be powers of two, as at x3.
  int stride = VRAM_W * s;
  for (int j = 0; j < h * s; j++) {
    const u16 *src = gpu_hvram + (size_t)((sy * s + j) % (512 * s)) * stride;
    for (int i = 0; i < w * s; i++) copy_tmp[(size_t)j * w * s + i] = src[(sx * s + i) % stride];
  }
  for (int j = 0; j < h * s; j++) {
    u16 *dst = gpu_hvram + (size_t)((dy * s + j) % (512 * s)) * stride;
    for (int i = 0; i < w * s; i++) {
      u16 *d = &dst[(dx * s + i) % stride];
      if (*d & chk) continue;
      *d = copy_tmp[(size_t)j * w * s + i] | set;
    }
  }
}

// The cursor load_i counts pixels row by row: with width 3, pixel 7 falls in column 1 of row 2.
// Positions wrap at the VRAM edges.
static void load_pixel(u16 data) {
  int w = R.load_w, i = R.load_i;
  int x = (R.load_x + i % w) & 1023, y = (R.load_y + i / w) & 511;
  u16 v = data | (R.set_mask ? 0x8000 : 0);
  u16 *d = &vram_buf[y * VRAM_W + x];
  if (!(R.check_mask && (*d & 0x8000))) *d = v;
  if (gpu_hvram) {
    int s = gpu_scale, stride = VRAM_W * s;
    // One native pixel fills an s by s block, and each pixel of the block is tested against its
    // own mask bit, which may differ from the native one.
    for (int j = 0; j < s; j++) {
      u16 *row = gpu_hvram + (size_t)(y * s + j) * stride + x * s;
      for (int k = 0; k < s; k++)
        if (!(R.check_mask && (row[k] & 0x8000))) row[k] = v;
    }
  }
  // The last pixel closes the load, and gpu_gp0 then reads the next word as a command again.
  if (++R.load_i >= w * R.load_h) R.load_active = 0;
}

static void run_command(void) {
  u32 c = R.cmd[0];
  u32 code = c >> 24;
  if (code == 0x1F) {
    R.irq = 1;
  } else if (code == 0x02 || (code >= 0x20 && code <= 0x7F)) {
    gpu_draw_cmd();
  } else if (code >= 0x80 && code <= 0x9F) {
    vram_copy();
  } else if (code >= 0xA0 && code <= 0xBF) {
    // What was queued before the load must be drawn before it, or it would cover the new pixels in
    // the copy.
    gpu_flush();
    rect_words(R.cmd[1], R.cmd[2], &R.load_x, &R.load_y, &R.load_w, &R.load_h);
    R.load_i = 0;
    R.load_active = 1;
    interp_rec_vram_write(R.load_x, R.load_y, R.load_w, R.load_h);
    if (gpu_hvram) gpu_fx.planes_clear_rect(gpu_hvram, gpu_scale, R.load_x, R.load_y, R.load_w, R.load_h);
  } else if (code >= 0xC0 && code <= 0xDF) {
    // No flush is needed: stores read native VRAM, not the higher-resolution copy.
    rect_words(R.cmd[1], R.cmd[2], &R.store_x, &R.store_y, &R.store_w, &R.store_h);
    R.store_i = 0;
    R.store_active = 1;
  } else if (code == 0xE1) {
    R.tex_x = (c & 15) << 6;
    R.tex_y = (c & 16) << 4;
    R.semi_mode = (c >> 5) & 3;
    R.tex_depth = (c >> 7) & 3;
    R.dither = (c >> 9) & 1;
    R.draw_display = (c >> 10) & 1;
    R.tex_disable = (c >> 11) & 1;
    R.flip_x = (c >> 12) & 1;
    R.flip_y = (c >> 13) & 1;
  } else if (code == 0xE2) {
    R.tw_mask_x = c & 31;
    R.tw_mask_y = (c >> 5) & 31;
    R.tw_off_x = (c >> 10) & 31;
    R.tw_off_y = (c >> 15) & 31;
  } else if (code == 0xE3) {
    R.da_x1 = c & 0x3FF;
    R.da_y1 = (c >> 10) & 0x3FF;
  } else if (code == 0xE4) {
    R.da_x2 = c & 0x3FF;
    R.da_y2 = (c >> 10) & 0x3FF;
  } else if (code == 0xE5) {
    R.off_x = sext(c, 11);
    R.off_y = sext(c >> 11, 11);
  } else if (code == 0xE6) {
    R.set_mask = c & 1;
    R.check_mask = (c >> 1) & 1;
  }
}

void gpu_gp0(u32 word) {
  // The order of these tests matters: pixel data and poly-line vertices can look like any command,
  // so an open transfer or poly-line must claim the word before it is decoded.
  if (R.load_active) {
    load_pixel((u16)word);
    // With an odd number of pixels the low half may have closed the load, and the high half is
    // then padding. A 3 x 1 load takes two words and drops the last half.
    if (R.load_active) load_pixel((u16)(word >> 16));
    return;
  }
  if (R.poly_line) {
    gpu_polyline_word(word);
    return;
  }
  if (R.ncmd == 0) {
    R.need = words_needed(word);
    if (R.need < 0) {
      R.cmd[0] = word;
      R.ncmd = 1;
      R.poly_line = 1;
      gpu_polyline_restart();
      return;
    }
  }
  R.cmd[R.ncmd++] = word;
  if (R.ncmd >= R.need) {
    run_command();
    R.ncmd = 0;
  }
}

static void display_start(u32 w) {
  int x = w & 0x3FE, y = (w >> 10) & 0x1FF;
  // Bit 0 is left out, as disp_x never holds it. Writing the same start again is no flip, so games
  // that set it repeatedly do not advance the frame count.
  if ((w & 0x7FFFE) != ((u32)R.disp_y << 10 | (u32)R.disp_x)) {
    gpu_flips++;
    if (gpu_d2on) {
      // The list just filled becomes the finished one that gpu_dump2d writes, and the other is
      // emptied for the new frame.
      gpu_d2c ^= 1;
      gpu_d2n[gpu_d2c] = 0;
    }
    // The frame record closes before the batch is drawn or dropped (its
    // snapshot is native VRAM, complete already) and rotates after.
    int rec = gpu_record || gpu_interp;
    if (rec) interp_rec_close(x, y);
    hv_flip();
    if (rec) interp_rec_rotate();
  }
  // Stored last, so the calls above still find the old start in the registers.
  R.disp_x = x;
  R.disp_y = y;
}

void gpu_gp1(u32 w) {
  switch (w >> 24) {
    case 0x00:
      // Reset keeping VRAM: queued primitives are discarded, not drawn, and
      // the higher-resolution copy keeps its pixels.
      hv_nbatch = 0;
      regs_reset();
      break;
    case 0x01:
      // Drops a half-received command, poly-line or load; pixels already loaded stay in VRAM.
      R.ncmd = 0;
      R.poly_line = 0;
      R.load_active = 0;
      break;
    case 0x02: R.irq = 0; break;
    case 0x03: R.disp_off = w & 1; break;
    case 0x04: R.dma_dir = w & 3; break;
    case 0x05: display_start(w); break;
    case 0x06:
      R.h1 = w & 0xFFF;
      R.h2 = (w >> 12) & 0xFFF;
      break;
    case 0x07:
      R.v1 = w & 0x3FF;
      R.v2 = (w >> 10) & 0x3FF;
      break;
    case 0x08: R.disp_mode = w & 0x7F; break;
    case 0x10:
      // Answers wait in the latch, which gpu_read returns when no store is active. Selectors
      // without a case leave the previous value there.
      switch (w & 7) {
        case 2: R.read_latch = R.tw_mask_x | R.tw_mask_y << 5 | R.tw_off_x << 10 | R.tw_off_y << 15; break;
        case 3: R.read_latch = R.da_y1 << 10 | R.da_x1; break;
        case 4: R.read_latch = R.da_y2 << 10 | R.da_x2; break;
        // The offsets are signed and must be cut to 11 bits each, or a negative off_x would fill
        // the bits of off_y.
        case 5: R.read_latch = ((u32)(R.off_y << 11) & 0x3FF800) | (R.off_x & 0x7FF); break;
        case 7: R.read_latch = 2; break;
      }
      break;
  }
}

static u16 store_pixel(void) {
  int w = R.store_w, i = R.store_i++;
  int x = (R.store_x + i % w) & 1023, y = (R.store_y + i / w) & 511;
  return vram_buf[y * VRAM_W + x];
}

u32 gpu_read(void) {
  if (!R.store_active) return R.read_latch;
  int total = R.store_w * R.store_h;
  u32 v = store_pixel();
  // An odd last pixel comes alone, with the upper half 0.
  if (R.store_i < total) v |= (u32)store_pixel() << 16;
  if (R.store_i >= total) R.store_active = 0;
  R.read_latch = v;
  return v;
}

// The mask wraps the address within 2 MB and aligns it to a word.
static inline u32 ram32(u32 a) {
  u32 v;
  memcpy(&v, &zel_mach->ram[a & 0x1FFFFC], 4);
  return v;
}

void gpu_dma(u32 madr, u32 bcr, u32 chcr) {
  int mode = (chcr >> 9) & 3;
  // A list that comes back to a node it already sent is a loop (the console
  // would send it forever; a damaged quick save can set one up): it ends
  // there, so every node goes once and one transfer cannot keep a frame busy
  // for minutes. A block transfer larger than RAM only wraps around it: cut
  // at RAM's size.
  const u32 max_words = sizeof zel_mach->ram / 4;
  if (mode == 2) {
    static u8 sent[sizeof zel_mach->ram / 4 / 8];
    // One bit for each RAM word, kept between calls and therefore cleared for each list.
    memset(sent, 0, sizeof sent);
    u32 addr = madr & 0x1FFFFC;
    for (int node = 0; node < 200001; node++) {
      u32 w = addr >> 2;
      if (sent[w >> 3] & (1u << (w & 7))) break;
      sent[w >> 3] |= (u8)(1u << (w & 7));
      u32 head = ram32(addr);
      u32 n = head >> 24;
      // A node may carry 0 to 255 words; an empty one only links to the next. The end mark is
      // tested after this, so the last node's words are sent too.
      for (u32 i = 1; i <= n; i++) gpu_gp0(ram32(addr + 4 * i));
      if (head & 0x800000) break;
      addr = head & 0x1FFFFC;
    }
    return;
  }
  u32 count;
  if (mode == 0) {
    count = bcr & 0xFFFF;
    // In this mode a count of 0 stands for 65536 words, the value that does not fit in 16 bits.
    if (count == 0) count = 65536;
  } else {
    u32 blocks = bcr >> 16;
    // Block size times block count: 16 words in 4 blocks make 64.
    count = (bcr & 0xFFFF) * (blocks ? blocks : 1);
  }
  if (count > max_words) count = max_words;
  u32 addr = madr & 0x1FFFFC;
  // Bit 0 set means RAM to GPU; clear means the GPU fills RAM.
  if (chcr & 1) {
    for (u32 i = 0; i < count; i++, addr = (addr + 4) & 0x1FFFFC) gpu_gp0(ram32(addr));
  } else {
    for (u32 i = 0; i < count; i++, addr = (addr + 4) & 0x1FFFFC) {
      u32 v = gpu_read();
      dma_ram_store(addr, v);
    }
  }
}

void gpu_display_rect(int *x, int *y, int *w, int *h, int *is24) {
  static const int hres[4] = {256, 320, 512, 640};
  *x = R.disp_x;
  *y = R.disp_y;
  *w = R.disp_off ? 0 : ((R.disp_mode & 0x40) ? 368 : hres[R.disp_mode & 3]);
  int lines = R.v2 - R.v1;
  // Ranges that are empty, reversed or over 300 lines fall back to 256, before interlace doubles
  // the count: 16 to 256 gives 240, or 480 interlaced.
  if (lines < 1 || lines > 300) lines = 256;
  if (R.disp_mode & 0x20) lines *= 2;
  *h = lines;
  *is24 = (R.disp_mode >> 4) & 1;
}

void gpu_draw_offset(int *x, int *y) {
  *x = R.off_x;
  *y = R.off_y;
}

void gpu_vblank(void) {}

// A loaded section comes from a file: every register is brought back into
// the range its command would give it, and transfer state that cannot be
// resumed is dropped, so no later command can index outside VRAM or the FIFO.
static void regs_sanitize(void) {
  R.tex_x &= 0x3C0;
  R.tex_y &= 0x100;
  R.tex_depth &= 3;
  R.semi_mode &= 3;
  R.dither &= 1;
  R.draw_display &= 1;
  R.tex_disable &= 1;
  R.flip_x &= 1;
  R.flip_y &= 1;
  R.tw_mask_x &= 31;
  R.tw_mask_y &= 31;
  R.tw_off_x &= 31;
  R.tw_off_y &= 31;
  R.da_x1 &= 0x3FF;
  R.da_y1 &= 0x3FF;
  R.da_x2 &= 0x3FF;
  R.da_y2 &= 0x3FF;
  R.off_x = sext((u32)R.off_x, 11);
  R.off_y = sext((u32)R.off_y, 11);
  R.set_mask &= 1;
  R.check_mask &= 1;
  R.disp_x &= 0x3FE;
  R.disp_y &= 0x1FF;
  R.h1 &= 0xFFF;
  R.h2 &= 0xFFF;
  R.v1 &= 0x3FF;
  R.v2 &= 0x3FF;
  R.disp_mode &= 0x7F;
  R.disp_off &= 1;
  R.dma_dir &= 3;
  R.irq &= 1;
  R.pg_x &= 0x3C0;
  R.pg_y &= 0x100;
  R.pg_depth &= 3;
  R.clut_x &= 0x3F0;
  R.clut_y &= 0x1FF;
  // FIFO: the count must leave room in the 16 words and agree with what the
  // first word needs; a poly-line holds at most 13 words between compactions.
  int ok;
  if (R.poly_line) {
    ok = R.ncmd >= 1 && R.ncmd <= 13 && words_needed(R.cmd[0]) < 0;
    R.need = -1;
  } else if (R.ncmd == 0) {
    ok = 1;
  } else {
    int n = words_needed(R.cmd[0]);
    // The count must be below n, because a command with all its words would have run already and
    // not be waiting.
    ok = R.ncmd >= 0 && n > 0 && R.ncmd < n && n <= 16;
    if (ok) R.need = n;
  }
  if (!ok) {
    R.ncmd = 0;
    R.need = 0;
    R.poly_line = 0;
  }
  R.poly_line = R.poly_line ? 1 : 0;
  // The poly-line's word count is not among the saved registers, so it is set again from the
  // loaded FIFO count.
  if (R.poly_line) gpu_polyline_restart();
  // Transfers: a rectangle of 1..1024 x 1..512 at a position inside VRAM,
  // and a cursor inside it; anything else cannot be resumed.
  auto rect_ok = [](i32 x, i32 y, i32 w, i32 h, i32 i) {
    // The ranges are tested before the product, which is then at most 1024 * 512 and cannot
    // overflow.
    return x >= 0 && x < 1024 && y >= 0 && y < 512 && w >= 1 && w <= 1024 && h >= 1 && h <= 512 && i >= 0 &&
           i < w * h;
  };
  R.load_active = R.load_active && rect_ok(R.load_x, R.load_y, R.load_w, R.load_h, R.load_i);
  R.store_active = R.store_active && rect_ok(R.store_x, R.store_y, R.store_w, R.store_h, R.store_i);
}

void gpu_state(StateFn fn, int loading) {
  // Done for saving and loading alike; on a load, primitives queued before it must not be drawn
  // over the restored picture.
  gpu_flush();
  fn(vram_buf, sizeof vram_buf);
  fn(&R.stat_, 4);
  // The order of this table, and of the calls around it, is the layout of the saved section:
  // moving, adding or removing an entry makes existing saves load into the wrong registers.
  i32 *words[47] = {&R.tex_x,        &R.tex_y,     &R.tex_depth,  &R.semi_mode, &R.dither,   &R.draw_display,
                    &R.tex_disable,  &R.flip_x,    &R.flip_y,     &R.da_x1,     &R.da_y1,    &R.da_x2,
                    &R.da_y2,        &R.off_x,     &R.off_y,      &R.set_mask,  &R.check_mask, &R.disp_x,
                    &R.disp_y,       &R.h1,        &R.h2,         &R.v1,        &R.v2,       &R.disp_mode,
                    &R.disp_off,     &R.dma_dir,   &R.irq,        &R.ncmd,      &R.need,     &R.poly_line,
                    &R.load_active,  &R.load_x,    &R.load_y,     &R.load_w,    &R.load_h,   &R.load_i,
                    &R.store_active, &R.store_x,   &R.store_y,    &R.store_w,   &R.store_h,  &R.store_i,
                    &R.pg_x,         &R.pg_y,      &R.pg_depth,   &R.clut_x,    &R.clut_y};
  for (i32 *w : words) fn(w, 4);
  fn(&R.tw_mask_x, 4);
  fn(&R.tw_mask_y, 4);
  fn(&R.tw_off_x, 4);
  fn(&R.tw_off_y, 4);
  fn(R.cmd, sizeof R.cmd);
  fn(&R.read_latch, 4);
  if (!loading) return;
  regs_sanitize();
  // Texels may have been read from a snapshot, which no longer matches the loaded VRAM.
  gpu_tex_src = vram_buf;
  // The higher-resolution copy, when one exists, is rebuilt from the loaded
  // VRAM by the scale change; frame records restart empty.
  if (gpu_hvram) {
    int s = gpu_scale;
    // Zero makes the scale set next differ from the current one, so it counts as a change.
    gpu_scale = 0;
    gpu_set_scale(s);
  }
  interp_rec_forget();
}

int gpu_dump2d(const char *path) {
  FILE *f = plat_fopen(path, "wb");
  if (!f) return 0;
  // The list not being filled, which holds the last finished frame.
  int which = gpu_d2c ^ 1;
  i32 n = gpu_d2n[which];
  // Written byte by byte, low byte first, so the file is the same whatever the host's byte order.
  auto put32 = [f](i32 v) {
    u8 b[4] = {(u8)v, (u8)(v >> 8), (u8)(v >> 16), (u8)(v >> 24)};
    fwrite(b, 1, 4, f);
  };
  put32(n);
  for (int i = 0; i < n; i++) {
    i32 e[19];
    memcpy(e, &gpu_d2[which][i], sizeof e);
    for (int k = 0; k < 19; k++) put32(e[k]);
  }
  // Static because a megabyte is too much for some stacks.
  static u8 bytes[VRAM_W * VRAM_H * 2];
  for (int i = 0; i < VRAM_W * VRAM_H; i++) {
    bytes[2 * i] = (u8)vram_buf[i];
    bytes[2 * i + 1] = (u8)(vram_buf[i] >> 8);
  }
  fwrite(bytes, 1, sizeof bytes, f);
  // A full disc must not pass for a written dump.
  int ok = !ferror(f);
  // Closing writes out what is still buffered and can fail by itself, so its result counts as
  // well.
  if (fclose(f) != 0) ok = 0;
  return ok;
}
