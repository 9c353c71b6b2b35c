// LZMA decoder for the compressed hunks of CD images. The properties are
// fixed (3 literal context bits, no literal position bits, 2 position bits),
// so the probability model has a fixed size and lives on the stack.
#include "devices/lzma.h"

namespace {

// Rebuilds bytes from bits drawn out of a range coder, under probabilities that adapt as they are
// used. At each output position a flag selects a literal byte or a copy of earlier output, at a
// new distance or one of the last four. The literal, length and distance readers share one Range
// and one Model, so bits must be drawn in exact stream order: one draw too many garbles everything
// after it.
constexpr int LC = 3;
constexpr int PB = 2;
constexpr u16 PROB_INIT = 1024;

struct Range {
  const u8 *in;
  u32 len;
  u32 pos;
  u32 range;
  u32 code;
};

inline u8 next_byte(Range &r) { return r.pos < r.len ? r.in[r.pos++] : 0; }

inline void normalize(Range &r) {
  if (r.range < (1u << 24)) {
    r.range <<= 8;
    r.code = (r.code << 8) | next_byte(r);
  }
}

// p is the chance of a 0 in 2048ths: from 1024, a 0 moves it to 1056 and a 1 to 992. The shift by
// 5 stops it at 31 and 2017, so neither part of the range is ever empty and one byte in normalize
// is enough.
inline u32 bit(Range &r, u16 &p) {
  u32 bound = (r.range >> 11) * p;
  u32 b;
  if (r.code < bound) {
    r.range = bound;
    p = (u16)(p + ((2048 - p) >> 5));
    b = 0;
  } else {
    r.range -= bound;
    r.code -= bound;
    p = (u16)(p - (p >> 5));
    b = 1;
  }
  normalize(r);
  return b;
}

inline u32 direct(Range &r, int n) {
  u32 v = 0;
  while (n--) {
    r.range >>= 1;
    u32 t = r.code >= r.range;
    if (t) r.code -= r.range;
    v = (v << 1) | t;
    normalize(r);
  }
  return v;
}

// The leading 1 in m marks the depth, so p[0] is unused: bits 1, 0, 1 lead to m = 13, and 13 - 8
// gives 5.
inline u32 tree(Range &r, u16 *p, int bits) {
  u32 m = 1;
  for (int i = 0; i < bits; i++) m = (m << 1) | bit(r, p[m]);
  return m - (1u << bits);
}

inline u32 tree_rev(Range &r, u16 *p, int bits) {
  u32 m = 1, v = 0;
  for (int i = 0; i < bits; i++) {
    u32 b = bit(r, p[m]);
    m = (m << 1) | b;
    v |= b << i;
  }
  return v;
}

struct LenCoder {
  u16 choice, choice2;
  u16 low[1 << PB][8];
  u16 mid[1 << PB][8];
  u16 high[256];
};

// Match length less 2: 0..271.
u32 len_dec(Range &r, LenCoder &c, u32 pos_state) {
  if (!bit(r, c.choice)) return tree(r, c.low[pos_state], 3);
  if (!bit(r, c.choice2)) return 8 + tree(r, c.mid[pos_state], 3);
  return 16 + tree(r, c.high, 8);
}

struct Model {
  u16 is_match[12 << PB];
  u16 is_rep[12], is_rep_g0[12], is_rep_g1[12], is_rep_g2[12];
  u16 is_rep0_long[12 << PB];
  u16 slot[4][64];
  u16 dist_special[115];  // reverse trees of the distances of slots 4..13
  u16 align[16];
  LenCoder len, rep_len;
  u16 literal[0x300 << LC];
};

}  // namespace

int lzma_raw(const u8 *in, u32 in_len, u8 *out, u32 n) {
  if (in_len < 5) return 0;
  if (n == 0) return 1;
  Model m;
  // The flat view needs every member of Model to be u16; another type would break this fill.
  u16 *all = (u16 *)&m;
  for (size_t i = 0; i < sizeof m / sizeof(u16); i++) all[i] = PROB_INIT;

  Range r = {in, in_len, 5, 0xFFFFFFFFu, 0};
  for (int i = 1; i < 5; i++) r.code = (r.code << 8) | in[i];

  u32 rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
  u32 state = 0, pos = 0;
  while (pos < n) {
    u32 ps = pos & ((1 << PB) - 1);
    if (!bit(r, m.is_match[(state << PB) + ps])) {
      u32 prev = pos ? out[pos - 1] : 0;
      u16 *p = m.literal + 0x300 * (prev >> (8 - LC));
      u32 sym = 1;
      if (state >= 7) {
        if (rep0 >= pos) return 0;
        u32 match = out[pos - rep0 - 1];
        do {
          u32 mb = (match >> 7) & 1;
          match <<= 1;
          u32 b = bit(r, p[((1 + mb) << 8) + sym]);
          sym = (sym << 1) | b;
          if (mb != b) break;
        } while (sym < 0x100);
      }
      while (sym < 0x100) sym = (sym << 1) | bit(r, p[sym]);
      out[pos++] = (u8)sym;
      state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
      continue;
    }
    u32 len;
    if (bit(r, m.is_rep[state])) {
      if (!bit(r, m.is_rep_g0[state])) {
        if (!bit(r, m.is_rep0_long[(state << PB) + ps])) {
          if (rep0 >= pos) return 0;
          state = state < 7 ? 9 : 11;
          out[pos] = out[pos - rep0 - 1];
          pos++;
          continue;
        }
      } else {
        // Moves the chosen distance to the front: picking rep2 from 1, 2, 3, 4 leaves 3, 1, 2, 4.
        u32 d;
        if (!bit(r, m.is_rep_g1[state])) {
          d = rep1;
        } else {
          if (!bit(r, m.is_rep_g2[state])) {
            d = rep2;
          } else {
            d = rep3;
            rep3 = rep2;
          }
          rep2 = rep1;
        }
        rep1 = rep0;
        rep0 = d;
      }
      len = len_dec(r, m.rep_len, ps);
      state = state < 7 ? 8 : 11;
    } else {
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      len = len_dec(r, m.len, ps);
      state = state < 7 ? 7 : 10;
      u32 slot = tree(r, m.slot[len < 3 ? len : 3], 6);
      if (slot < 4) {
        rep0 = slot;
      } else {
        int nb = (int)(slot >> 1) - 1;
        u32 d = (2 | (slot & 1)) << nb;
        if (slot < 14) {
          // Trees are packed without their unused entry 0: slot 4 has d = 4 and starts at 0, slot
          // 13 has d = 96 and starts at 83, so its last node is 83 + 31 = 114.
          d += tree_rev(r, m.dist_special + d - slot, nb);
        } else {
          d += direct(r, nb - 4) << 4;
          d += tree_rev(r, m.align, 4);
        }
        rep0 = d;
        if (rep0 == 0xFFFFFFFFu) return 0;  // end marker before n bytes
      }
    }
    len += 2;
    // rep0 holds the distance less one, so 0 means the previous byte.
    if (rep0 >= pos) return 0;
    if (len > n - pos) len = n - pos;
    const u8 *src = out + pos - rep0 - 1;
    u8 *dst = out + pos;
    // Source and target may overlap, and the copy must then reread bytes it has just written;
    // memcpy would not do.
    for (u32 i = 0; i < len; i++) dst[i] = src[i];
    pos += len;
  }
  return 1;
}
