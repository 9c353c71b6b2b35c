// Movie decoder. A decode runs entirely inside the write (or DMA) that
// brings its last parameter word; the game then reads the pixels back.
#include "devices/mdec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/hw.h"
#include "core/machine.h"

// Collects command words, runs each command when its last parameter arrives, and queues decoded
// pixels for reading. Register writes and DMA input both pass through in_word, which takes a word
// as a header when idle and as a parameter otherwise; command_done then loads a table or decodes
// into out_buf. Output leaves by register reads or by DMA, and a DMA that asks too early waits for
// a later command_done. mdec_reset must run before the first decode, because it builds the
// coefficient order.
static u8 iq_y[64], iq_uv[64];
static s16 scale[64];
static u32 ctrl_, cmd_word;
static s32 cmd_active;
// All four count 32-bit words, not bytes or halfwords.
static u32 in_len, in_need, out_len, out_pos;
// Set while an output DMA waits for words; out_madr and out_bcr keep its request until
// command_done can serve it.
static s32 out_pending;
static u32 out_madr, out_bcr;
static u32 *in_buf, *out_buf;
static u32 in_cap, out_cap;
// Inverse of zigzag: the place in the block of the k-th coefficient sent. zigzag[8] is 2, so
// zagzig[2] is 8.
static u8 zagzig[64];
static int n_traced;

static const u8 zigzag[64] = {
    0,  1,  5,  6,  14, 15, 27, 28, 2,  4,  7,  13, 16, 26, 29, 42, 3,  8,  12, 17, 25, 30,
    41, 43, 9,  11, 18, 24, 31, 40, 44, 53, 10, 19, 23, 32, 39, 45, 52, 54, 20, 22, 33, 38,
    46, 51, 55, 60, 21, 34, 37, 47, 50, 56, 59, 61, 35, 36, 48, 49, 57, 58, 62, 63,
};

enum { MAX_WORDS = 16777216 };

// Makes room for n words; buffers only grow, by doubling, so steady playback
// allocates nothing. 0 when memory ran out (the caller drops the data).
static int grow(u32 **buf, u32 *cap, u32 n) {
  if (n <= *cap) return 1;
  u32 c = *cap ? *cap : 65536;
  while (c < n) c *= 2;
  // The old pointer is replaced only on success, so a failed realloc leaves the buffer and its
  // words usable.
  u32 *b = (u32 *)realloc(*buf, (size_t)c * 4);
  if (!b) return 0;
  *buf = b;
  *cap = c;
  return 1;
}

// Flipping the sign bit and subtracting its weight extends it: 0x3FF gives 0x1FF - 0x200 = -1.
static int sext10(u32 h) { return (int)((h & 0x3FF) ^ 0x200) - 0x200; }
static int clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Transforms column k of the input into row k of the output, so each pass also transposes; the
// second pass turns the block upright again.
static void idct_pass(const s32 *in, s32 *out) {
  for (int k = 0; k < 8; k++)
    for (int j = 0; j < 8; j++) {
      s32 sum = 0;
      for (int m = 0; m < 8; m++) sum += (scale[8 * m + j] / 8) * in[8 * m + k];
      out[8 * k + j] = (sum + 4095) >> 13;
    }
}

int mdec_rl_block(s16 out[64], const u16 *in, u32 count, u32 *pos, const u8 table[64]) {
  u32 p = *pos;
  while (p < count && in[p] == 0xFE00) p++;
  // Every return of 0 leaves *pos untouched, so a partial block consumes nothing.
  if (p >= count) return 0;
  s32 coef[64] = {0};
  u32 h = in[p++];
  int q = (int)(h >> 10), k = 0;
  // The first halfword holds the quantiser scale in its top 6 bits and the DC value in the low 10;
  // DC is multiplied by table[0] but not by q.
  int val = sext10(h) * table[0];
  for (;;) {
    // With q = 0 the values skip the table and the zigzag order: they are doubled and stored in
    // the order they arrive.
    if (q == 0) coef[k] = sext10(h) * 2;
    else coef[zagzig[k]] = clampi(val, -1024, 1023);
    // A block whose last coefficient is given needs no end code: the console
    // outputs it as it stands, and the next halfword starts the next block.
    if (k == 63) break;
    if (p >= count) return 0;
    h = in[p++];
    // The top 6 bits count the zeros skipped: 0x0805 skips 2 and puts 5 three places on. The end
    // code 0xFE00 skips 63, which carries k past 63 from any place.
    k += (int)(h >> 10) + 1;
    if (k > 63) break;
    val = (q * sext10(h) * table[k] + 4) / 8;
  }
  *pos = p;
  s32 tmp[64], res[64];
  idct_pass(coef, tmp);
  idct_pass(tmp, res);
  for (int i = 0; i < 64; i++) out[i] = (s16)clampi(res[i], -128, 127);
  return 1;
}

static void put_bytes(const u8 *bytes, u32 n) {
  if (!grow(&out_buf, &out_cap, out_len + n / 4)) return;
  memcpy(out_buf + out_len, bytes, n);  // words are little-endian byte streams
  out_len += n / 4;
}

static void decode(void) {
  const u16 *in = (const u16 *)in_buf;
  // Each parameter word holds two halfwords, the low one first.
  u32 count = 2 * in_len, pos = 0;
  int depth = (cmd_word >> 27) & 3, sgn = (cmd_word >> 26) & 1;
  u16 bit15 = (cmd_word >> 25) & 1 ? 0x8000 : 0;
  int bias = sgn ? 0 : 128;
  s16 blk[6][64];
  u8 bytes[768];
  if (depth < 2) {
    while (mdec_rl_block(blk[0], in, count, &pos, iq_y)) {
      if (depth == 1) {
        for (int i = 0; i < 64; i++) bytes[i] = (u8)(blk[0][i] + bias);
        put_bytes(bytes, 64);
      } else {
        // Two pixels share a byte, the first in the low half: 0x3A and 0xC5 give 0xC3.
        for (int i = 0; i < 32; i++)
          bytes[i] = (u8)(((u8)(blk[0][2 * i] + bias) >> 4) | ((u8)(blk[0][2 * i + 1] + bias) & 0xF0));
        put_bytes(bytes, 32);
      }
    }
    return;
  }
  for (;;) {
    int ok = 1;
    // A macroblock comes as Cr, Cb, then four Y blocks; if the input ends within it, none of it is
    // output.
    for (int b = 0; b < 6 && ok; b++) ok = mdec_rl_block(blk[b], in, count, &pos, b < 2 ? iq_uv : iq_y);
    if (!ok) return;
    u16 *px = (u16 *)bytes;
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) {
        // Each chroma sample covers 2x2 pixels. Pixel x = 9, y = 3 takes Y from blk[3] at 25 and
        // chroma at 12.
        int Y = blk[2 + (y >> 3) * 2 + (x >> 3)][(y & 7) * 8 + (x & 7)];
        int cr = blk[0][(y >> 1) * 8 + (x >> 1)], cb = blk[1][(y >> 1) * 8 + (x >> 1)];
        // The factors are in 65536ths (91881 is about 1.402). Clamping comes before the bias, so
        // the cast to u8 below cannot wrap.
        int r = clampi(Y + ((cr * 91881) >> 16), -128, 127) + bias;
        int g = clampi(Y + ((cb * -22524 - cr * 46811) >> 16), -128, 127) + bias;
        int b = clampi(Y + ((cb * 116130) >> 16), -128, 127) + bias;
        if (depth == 2) {
          u8 *o = bytes + 3 * (16 * y + x);
          o[0] = (u8)r;
          o[1] = (u8)g;
          o[2] = (u8)b;
        } else {
          // Red takes the low five bits: 255, 128, 0 gives 0x021F before bit15.
          px[16 * y + x] = (u16)((u8)r >> 3 | ((u8)g >> 3) << 5 | ((u8)b >> 3) << 10 | bit15);
        }
      }
    put_bytes(bytes, depth == 2 ? 768 : 512);
  }
}

// Block count in the high half times block size in the low: 0x00200010 is 32 x 16 = 512 words. A
// zero count means a single run of the low half.
static u32 dma_words(u32 bcr) {
  u32 n = (bcr >> 16) * (bcr & 0xFFFF);
  return n ? n : bcr & 0xFFFF;
}

static void copy_out(u32 madr, u32 n) {
  for (u32 i = 0; i < n; i++) {
    // The mask keeps addresses word-aligned and wraps them within 2 MiB.
    u32 a = (madr + 4 * i) & 0x1FFFFC, v = out_buf[out_pos++];
    dma_ram_store(a, v);
  }
}

static void command_done(void) {
  switch (cmd_word >> 29) {
    case 1: decode(); break;
    case 2:
      memcpy(iq_y, in_buf, 64);
      if (cmd_word & 1) memcpy(iq_uv, (u8 *)in_buf + 64, 64);
      break;
    case 3: memcpy(scale, in_buf, 128); break;
    default: break;
  }
  cmd_active = 0;
  in_len = 0;
  // The waiting DMA is served only when its whole request is ready; otherwise it stays pending.
  if (out_pending) {
    u32 n = dma_words(out_bcr);
    if (out_len - out_pos >= n) {
      copy_out(out_madr, n);
      out_pending = 0;
      dma_finish(1);
    }
  }
}

static void in_word(u32 value) {
  if (cmd_active) {
    if (!grow(&in_buf, &in_cap, in_len + 1)) return;
    in_buf[in_len++] = value;
    if (in_len == in_need) command_done();
    return;
  }
  cmd_word = value;
  in_len = 0;
  if (zel_mach->trace_level >= 1 && n_traced < 12) {
    n_traced++;
    fprintf(stderr, "[mdec] cmd %08x\n", value);
  }
  switch (value >> 29) {
    case 1:
      // A new decode discards pixels not yet read.
      out_pos = out_len = 0;
      cmd_active = 1;
      in_need = value & 0xFFFF;
      // Completion is otherwise tested only after a word is stored, so a count of zero would never
      // be met.
      if (in_need == 0) command_done();
      break;
    case 2:
      cmd_active = 1;
      in_need = value & 1 ? 32 : 16;
      break;
    case 3:
      cmd_active = 1;
      in_need = 32;
      break;
    default:
      cmd_active = 0;
      in_need = 0;
      break;
  }
}

void mdec_write(int reg, u32 value) {
  if (reg == 0) return in_word(value);
  if (value & 0x80000000u) cmd_active = 0, in_len = out_pos = out_len = 0;
  ctrl_ = value & 0x60000000u;
}

u32 mdec_read(int reg) {
  if (reg == 0) return out_pos < out_len ? out_buf[out_pos++] : 0;
  u32 s = 0;
  if (out_pos >= out_len) s |= 1u << 31;
  if (cmd_active) s |= 1u << 29;
  if (cmd_active && (ctrl_ & (1u << 30))) s |= 1u << 28;
  if ((ctrl_ & (1u << 29)) && out_pos < out_len) s |= 1u << 27;
  s |= ((cmd_word >> 25) & 15) << 23;
  // The field holds the words still missing, less one: 10 of 32 collected reads as 21.
  s |= cmd_active ? (in_need - in_len - 1) & 0xFFFF : 0xFFFF;
  return s;
}

void mdec_dma_in(u32 madr, u32 bcr) {
  u32 n = dma_words(bcr);
  for (u32 i = 0; i < n; i++) {
    u32 v;
    memcpy(&v, zel_mach->ram + ((madr + 4 * i) & 0x1FFFFC), 4);
    in_word(v);
  }
}

// Returns 1 when the words were copied at once; on 0 the request stays pending and command_done
// reports its end through dma_finish.
int mdec_dma_out(u32 madr, u32 bcr) {
  out_pending = 1;
  out_madr = madr;
  out_bcr = bcr;
  u32 n = dma_words(bcr);
  if (out_len - out_pos < n) return 0;
  copy_out(madr, n);
  out_pending = 0;
  return 1;
}

void mdec_reset(void) {
  for (int i = 0; i < 64; i++) zagzig[zigzag[i]] = (u8)i;
  cmd_active = 0;
  in_need = in_len = out_pos = out_len = 0;
  out_pending = 0;
  ctrl_ = 0;
}

// Carries n words of a buffer; when the buffer could not be made, the words
// are read past so the sections after this one stay in step.
static void state_words(StateFn fn, u32 *buf, u32 n) {
  if (buf) return fn(buf, (size_t)n * 4);
  u32 tmp[256];
  for (u32 i = 0; i < n; i += 256) fn(tmp, (size_t)(n - i < 256 ? n - i : 256) * 4);
}

// The order of these calls is the saved layout, and the counts must come before the buffers whose
// sizes they give.
void mdec_state(StateFn fn, int loading) {
  fn(iq_y, 64);
  fn(iq_uv, 64);
  fn(scale, 128);
  fn(&ctrl_, 4);
  fn(&cmd_word, 4);
  fn(&cmd_active, 4);
  fn(&in_len, 4);
  fn(&in_need, 4);
  fn(&out_len, 4);
  fn(&out_pos, 4);
  fn(&out_pending, 4);
  fn(&out_madr, 4);
  fn(&out_bcr, 4);
  if (loading) {
    // Counts from a damaged file must not index past the buffers, nor leave
    // a command that collects words forever.
    cmd_active = cmd_active != 0;
    if (in_len > MAX_WORDS || out_len > MAX_WORDS || out_len < out_pos || in_need > 0xFFFF ||
        (cmd_active && in_len >= in_need) || (!cmd_active && in_len)) {
      in_len = out_pos = out_len = 0;
      out_pending = cmd_active = 0;
      in_need = 0;
      return;
    }
    int ok_in = grow(&in_buf, &in_cap, in_len), ok_out = grow(&out_buf, &out_cap, out_len);
    state_words(fn, ok_in ? in_buf : nullptr, in_len);
    state_words(fn, ok_out ? out_buf : nullptr, out_len);
    // A buffer that could not be made loses its counts too, so nothing later indexes into it.
    if (!ok_in) in_len = 0, cmd_active = 0;
    if (!ok_out) out_len = out_pos = 0, out_pending = 0;
    return;
  }
  if (in_len) fn(in_buf, (size_t)in_len * 4);
  if (out_len) fn(out_buf, (size_t)out_len * 4);
}
