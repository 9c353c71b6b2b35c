// FLAC frame decoder for the audio hunks of CD images. Input is untrusted:
// every count read from the stream is checked before it indexes a buffer or
// sizes a shift, and arithmetic on decoded samples wraps instead of
// overflowing.
#include "devices/flac.h"

#include <cstring>

namespace {

// Decodes back-to-back FLAC frames into interleaved 16-bit stereo, high byte first, until the
// requested number of sample pairs is written. flac_decode parses each frame header, has subframe
// fill one channel buffer per channel, then undoes the stereo coding and packs the bytes. subframe
// rebuilds samples from a predictor plus the corrections flac_residual reads. All of them draw on
// one Bits reader, so fields must be consumed exactly in stream order. Malformed fields return 0
// directly, while running out of input raises a flag that flac_decode tests.
constexpr u32 MAX_BLOCK = 32768;

struct Bits {
  const u8 *in;
  u32 len;
  u32 pos;  // next byte to load
  u64 buf;  // unread bits, most significant first
  // Valid bits in buf. Everything below them must be zero, because refill ORs new bytes in and
  // unary tests buf against zero.
  int cnt;
  // Stays set once raised, so callers can test it after a batch of reads.
  int fault;
};

inline void refill(Bits &b) {
  while (b.cnt <= 56 && b.pos < b.len) {
    b.buf |= (u64)b.in[b.pos++] << (56 - b.cnt);
    b.cnt += 8;
  }
}

// n is 0..32. A read past the end sets the fault flag and gives zeros.
inline u32 get(Bits &b, int n) {
  // Also keeps the shift by 64 - n below 64.
  if (n == 0) return 0;
  if (b.cnt < n) {
    refill(b);
    if (b.cnt < n) {
      b.fault = 1;
      b.buf = 0;
      b.cnt = 0;
      return 0;
    }
  }
  u32 v = (u32)(b.buf >> (64 - n));
  b.buf <<= n;
  b.cnt -= n;
  return v;
}

inline s32 get_signed(Bits &b, int n) {
  if (n == 0) return 0;
  u32 v = get(b, n);
  // Sign extension: with n = 4, 14 becomes -2. A full 32-bit value needs none, and shifting by 32
  // would be undefined.
  if (n < 32 && (v >> (n - 1)) & 1) v |= ~0u << n;
  return (s32)v;
}

// Zero bits before the next one bit.
inline u32 unary(Bits &b) {
  u32 z = 0;
  for (;;) {
    // Whatever is buffered is all zeros here, so count it and load more; the run may span several
    // refills.
    if (b.cnt == 0 || b.buf == 0) {
      z += (u32)b.cnt;
      b.buf = 0;
      b.cnt = 0;
      refill(b);
      if (b.cnt == 0) {
        b.fault = 1;
        return z;
      }
      continue;
    }
    int lz = __builtin_clzll(b.buf);
    // Two shifts, because lz + 1 can reach 64.
    b.buf <<= lz;
    b.buf <<= 1;
    b.cnt -= lz + 1;
    return z + (u32)lz;
  }
}

// Decodes the residual of one subframe into x[order..bs). Returns 0 when the
// partitioning does not fit the block.
int flac_residual(Bits &b, s32 *x, u32 bs, u32 order) {
  u32 method = get(b, 2);
  int pbits = method == 0 ? 4 : 5;
  u32 escape = method == 0 ? 15 : 31;
  u32 porder = get(b, 4);
  u32 psize = bs >> porder;
  // Partitions must divide the block evenly, and the first also covers the order warm-up samples:
  // 4096 samples in 8 partitions with order 2 gives 510 residuals, then 512 each.
  if ((psize << porder) != bs || psize < order) return 0;
  u32 i = order;
  for (u32 part = 0; part < (1u << porder); part++) {
    u32 end = (part + 1) * psize;
    u32 k = get(b, pbits);
    if (k == escape) {
      int w = (int)get(b, 5);
      for (; i < end; i++) x[i] = get_signed(b, w);
    } else {
      for (; i < end; i++) {
        u32 q = unary(b);
        u32 v = (q << k) | get(b, (int)k);
        // Undoes the sign folding: 0, 1, 2, 3 become 0, -1, 1, -2. With k = 2, q = 1 and low bits
        // 3, v is 7 and the residual -4.
        x[i] = (s32)((v >> 1) ^ (0u - (v & 1)));
        // Returns 1 even though input ran out; the caller must look at the fault flag.
        if (b.fault) return 1;
      }
    }
    if (b.fault) return 1;
  }
  return 1;
}

inline s32 wrap(s64 v) { return (s32)(u32)(u64)v; }

// One subframe into x[0..bs). Returns 0 on a reserved or malformed subframe.
int subframe(Bits &b, s32 *x, u32 bs, int width) {
  get(b, 1);
  u32 type = get(b, 6);
  int k = 0;
  if (get(b, 1)) k = 1 + (int)unary(b);
  // At least one bit must remain per sample after the dropped low bits.
  if (k >= width) return 0;
  width -= k;

  if (type == 0) {
    s32 v = get_signed(b, width);
    for (u32 i = 0; i < bs; i++) x[i] = v;
  } else if (type == 1) {
    for (u32 i = 0; i < bs; i++) x[i] = get_signed(b, width);
  } else if (type >= 8 && type <= 12) {
    u32 order = type - 8;
    if (order > bs) return 0;
    for (u32 i = 0; i < order; i++) x[i] = get_signed(b, width);
    if (!flac_residual(b, x, bs, order)) return 0;
    switch (order) {
      case 1:
        for (u32 i = 1; i < bs; i++) x[i] = wrap((s64)x[i] + x[i - 1]);
        break;
      case 2:
        for (u32 i = 2; i < bs; i++) x[i] = wrap((s64)x[i] + 2 * (s64)x[i - 1] - x[i - 2]);
        break;
      case 3:
        for (u32 i = 3; i < bs; i++)
          x[i] = wrap((s64)x[i] + 3 * ((s64)x[i - 1] - x[i - 2]) + x[i - 3]);
        break;
      case 4:
        for (u32 i = 4; i < bs; i++)
          x[i] = wrap((s64)x[i] + 4 * ((s64)x[i - 1] + x[i - 3]) - 6 * (s64)x[i - 2] - x[i - 4]);
        break;
      default:
        break;
    }
  } else if (type >= 32) {
    // Gives 1..32, which is what coef holds.
    u32 order = type - 31;
    if (order > bs) return 0;
    for (u32 i = 0; i < order; i++) x[i] = get_signed(b, width);
    int precision = (int)get(b, 4) + 1;
    int shift = get_signed(b, 5);
    if (shift < 0) return 0;
    s32 coef[32];
    for (u32 i = 0; i < order; i++) coef[i] = get_signed(b, precision);
    if (!flac_residual(b, x, bs, order)) return 0;
    for (u32 i = order; i < bs; i++) {
      s64 sum = 0;
      // Runs over already restored samples, newest first, so the outer loop must go forward.
      for (u32 j = 0; j < order; j++) sum += (s64)coef[j] * x[i - 1 - j];
      x[i] = wrap((s64)x[i] + (sum >> shift));
    }
  } else {
    return 0;
  }
  if (k)
    for (u32 i = 0; i < bs; i++) x[i] = (s32)((u32)x[i] << k);
  return 1;
}

const u8 SS[8] = {16, 8, 12, 16, 16, 20, 24, 16};

}  // namespace

// Returns 1 once s pairs are written; out needs s * 4 bytes. The static channel buffers are shared
// by all calls, so calls must not overlap.
int flac_decode(const u8 *in, u32 in_len, u8 *out, u32 s) {
  static s32 ch[2][MAX_BLOCK];
  Bits b = {in, in_len, 0, 0, 0, 0};
  u32 done = 0;
  while (done < s) {
    if (get(b, 14) != 0x3FFE) return 0;
    get(b, 2);
    u32 bcode = get(b, 4);
    u32 rcode = get(b, 4);
    u32 assign = get(b, 4);
    int width = SS[get(b, 3)];
    get(b, 1);
    // The frame number's UTF-8-like coding: the first byte's leading ones
    // count the bytes.
    u32 first = get(b, 8);
    int extra = 0;
    if (first & 0x80) {
      // The low 24 bits are ones after the inversion, so the argument is never zero. A first byte
      // of 0xE1 has three leading ones, hence two more bytes.
      int ones = __builtin_clz(~(first << 24));
      if (ones == 1 || ones == 8) return 0;
      extra = ones - 1;
    }
    for (int i = 0; i < extra; i++) get(b, 8);
    u32 bs;
    if (bcode == 0) bs = 0;
    else if (bcode == 1) bs = 192;
    else if (bcode <= 5) bs = 576u << (bcode - 2);
    else if (bcode == 6) bs = get(b, 8) + 1;
    else if (bcode == 7) bs = get(b, 16) + 1;
    else bs = 256u << (bcode - 8);
    if (rcode == 12) get(b, 8);
    else if (rcode == 13 || rcode == 14) get(b, 16);
    get(b, 8);
    // The 16-bit size field can ask for up to 65536 samples, more than a channel buffer holds.
    if (bs == 0 || bs > MAX_BLOCK || b.fault) return 0;
    if (assign > 10 || (assign >= 2 && assign <= 7)) return 0;
    int nch = assign == 0 ? 1 : 2;
    for (int c = 0; c < nch; c++) {
      // A difference channel needs one extra bit: 32767 - (-32768) does not fit in 16.
      int side = (assign == 8 && c == 1) || (assign == 9 && c == 0) || (assign == 10 && c == 1);
      if (!subframe(b, ch[c], bs, width + side)) return 0;
      if (b.fault) return 0;
    }
    // Input is loaded in whole bytes, so cnt modulo 8 is what remains of the current byte.
    b.buf <<= b.cnt & 7;
    b.cnt -= b.cnt & 7;
    get(b, 16);
    if (b.fault) return 0;

    // Mono is written to both sides.
    s32 *l = ch[0], *r = nch == 2 ? ch[1] : ch[0];
    u32 take = bs < s - done ? bs : s - done;
    u8 *o = out + (size_t)done * 4;
    for (u32 i = 0; i < take; i++) {
      s32 a = l[i], c = r[i];
      if (assign == 8) {
        c = (s32)((u32)a - (u32)c);
      } else if (assign == 9) {
        a = (s32)((u32)a + (u32)c);
      } else if (assign == 10) {
        // Halving the sum lost its low bit, which equals that of the difference. Left 5 and right
        // 2 are stored as 3 and 3; mid becomes 7, giving back 5 and 2.
        s32 mid = (s32)(((u32)a << 1) | ((u32)c & 1));
        a = (s32)((u32)mid + (u32)c) >> 1;
        c = (s32)((u32)mid - (u32)c) >> 1;
      }
      o[0] = (u8)(a >> 8);
      o[1] = (u8)a;
      o[2] = (u8)(c >> 8);
      o[3] = (u8)c;
      o += 4;
    }
    done += take;
  }
  return 1;
}
