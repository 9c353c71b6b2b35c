// Raw deflate decoder for the compressed hunks of CD images.
//
// Codes are canonical, so a table of counts per length and the symbols in
// code order describe each one completely. Decoding looks the next bits up in
// a small direct table for the common short codes and walks the canonical
// code bit by bit for the rest; both give the same symbol.
#include "devices/inflate.h"

#include <cstring>

namespace {

const u16 lbase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const u8 lext[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const u16 dbase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                       193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const u8 dext[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
const u8 ord[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

constexpr int FAST_BITS = 10;

struct Huff {
  u16 count[16];    // codes of each length
  u16 symbol[320];  // symbols in canonical code order
  // Direct lookup of the next FAST_BITS input bits: symbol | length << 9,
  // or 0 when the code is longer (or absent) and needs the slow walk.
  u16 fast[1 << FAST_BITS];
};

struct Bits {
  const u8 *in;
  u32 len;
  u64 pos;  // next byte to load; counts past the end, where bytes read as 0
  u64 buf;  // unread bits, least significant first
  int cnt;
};

inline void refill(Bits &b) {
  while (b.cnt <= 56) {
    u64 byte = b.pos < b.len ? b.in[b.pos] : 0;
    b.buf |= byte << b.cnt;
    b.pos++;
    b.cnt += 8;
  }
}

inline u32 need(Bits &b, int n) {
  if (b.cnt < n) refill(b);
  u32 v = (u32)(b.buf & ((1ull << n) - 1));
  b.buf >>= n;
  b.cnt -= n;
  return v;
}

// Fills the table from code lengths; 0 when the lengths ask for more codes
// than exist (such a set has no canonical code).
int huff_build(Huff &h, const u8 *lengths, int n) {
  memset(h.count, 0, sizeof h.count);
  for (int i = 0; i < n; i++) h.count[lengths[i]]++;
  h.count[0] = 0;
  int left = 1;
  for (int l = 1; l < 16; l++) {
    left <<= 1;
    left -= h.count[l];
    if (left < 0) return 0;
  }
  u16 offs[16];
  offs[1] = 0;
  for (int l = 1; l < 15; l++) offs[l + 1] = offs[l] + h.count[l];
  for (int i = 0; i < n; i++)
    if (lengths[i]) h.symbol[offs[lengths[i]]++] = (u16)i;

  memset(h.fast, 0, sizeof h.fast);
  u32 code = 0;
  int index = 0;
  for (int l = 1; l <= FAST_BITS; l++) {
    for (int k = 0; k < h.count[l]; k++, code++) {
      u32 rev = 0;  // codes are sent most significant bit first
      for (int i = 0; i < l; i++) rev |= ((code >> i) & 1) << (l - 1 - i);
      u16 e = (u16)(h.symbol[index + k] | l << 9);
      for (u32 j = rev; j < (1u << FAST_BITS); j += 1u << l) h.fast[j] = e;
    }
    index += h.count[l];
    code <<= 1;
  }
  return 1;
}

// Next symbol, or -1 when no code of up to 15 bits matches.
inline int decode(Bits &b, const Huff &h) {
  if (b.cnt < 15) refill(b);
  u16 e = h.fast[b.buf & ((1u << FAST_BITS) - 1)];
  if (e) {
    int l = e >> 9;
    b.buf >>= l;
    b.cnt -= l;
    return e & 511;
  }
  int code = 0, first = 0, index = 0;
  for (int l = 1; l < 16; l++) {
    code |= (int)((b.buf >> (l - 1)) & 1);
    int count = h.count[l];
    if (code - first < count) {
      b.buf >>= l;
      b.cnt -= l;
      return h.symbol[index + (code - first)];
    }
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return -1;
}

int fixed_tables(Huff &lit, Huff &dist) {
  u8 l[288];
  int i = 0;
  for (; i < 144; i++) l[i] = 8;
  for (; i < 256; i++) l[i] = 9;
  for (; i < 280; i++) l[i] = 7;
  for (; i < 288; i++) l[i] = 8;
  if (!huff_build(lit, l, 288)) return 0;
  for (i = 0; i < 30; i++) l[i] = 5;
  return huff_build(dist, l, 30);
}

int dynamic_tables(Bits &b, Huff &lit, Huff &dist) {
  int hlit = (int)need(b, 5) + 257;
  int hdist = (int)need(b, 5) + 1;
  int hclen = (int)need(b, 4) + 4;
  // Room for the largest counts the header can state (288 + 32).
  u8 lengths[320];
  for (int i = 0; i < 19; i++) lengths[ord[i]] = i < hclen ? (u8)need(b, 3) : 0;
  Huff lencode;
  if (!huff_build(lencode, lengths, 19)) return 0;
  int total = hlit + hdist, i = 0;
  while (i < total) {
    int sym = decode(b, lencode);
    if (sym < 0) return 0;
    if (sym < 16) {
      lengths[i++] = (u8)sym;
      continue;
    }
    u8 len = 0;
    int rep;
    if (sym == 16) {
      if (i == 0) return 0;
      len = lengths[i - 1];
      rep = 3 + (int)need(b, 2);
    } else if (sym == 17) {
      rep = 3 + (int)need(b, 3);
    } else {
      rep = 11 + (int)need(b, 7);
    }
    while (rep-- && i < total) lengths[i++] = len;
  }
  if (!huff_build(lit, lengths, hlit)) return 0;
  return huff_build(dist, lengths + hlit, hdist);
}

int codes(Bits &b, const Huff &lit, const Huff &dist, u8 *out, u32 &n, u32 limit) {
  for (;;) {
    int sym = decode(b, lit);
    if (sym < 0) return 0;
    if (sym < 256) {
      if (n >= limit) return 0;
      out[n++] = (u8)sym;
      continue;
    }
    if (sym == 256) return 1;
    sym -= 257;
    if (sym >= 29) return 0;
    u32 len = lbase[sym] + need(b, lext[sym]);
    int ds = decode(b, dist);
    if (ds < 0 || ds >= 30) return 0;
    u32 d = dbase[ds] + need(b, dext[ds]);
    if (d > n || len > limit - n) return 0;
    u8 *dst = out + n;
    const u8 *src = dst - d;
    if (d >= len) {
      memcpy(dst, src, len);
    } else {
      for (u32 i = 0; i < len; i++) dst[i] = src[i];
    }
    n += len;
  }
}

}  // namespace

u32 inflate_raw(const u8 *in, u32 in_len, u8 *out, u32 limit) {
  Bits b = {in, in_len, 0, 0, 0};
  u32 n = 0;
  Huff lit, dist;
  int last;
  do {
    last = (int)need(b, 1);
    int type = (int)need(b, 2);
    if (type == 0) {
      // Drop the partial byte, then hand the whole bytes still buffered back.
      b.buf >>= b.cnt & 7;
      b.cnt -= b.cnt & 7;
      u64 at = b.pos - (u64)(b.cnt >> 3);
      b.buf = 0;
      b.cnt = 0;
      if (at + 4 > in_len) return 0;
      u32 len = in[at] | (u32)in[at + 1] << 8;
      at += 4;  // the one's-complement copy of the length is not compared
      if (len > in_len - at || len > limit - n) return 0;
      memcpy(out + n, in + at, len);
      n += len;
      b.pos = at + len;
    } else if (type == 1) {
      if (!fixed_tables(lit, dist) || !codes(b, lit, dist, out, n, limit)) return 0;
    } else if (type == 2) {
      if (!dynamic_tables(b, lit, dist) || !codes(b, lit, dist, out, n, limit)) return 0;
    } else {
      return 0;
    }
  } while (!last);
  return n;
}
