// CHD version 5 reader for CD images.
//
// Every size in the header and map comes from the file, so each is bounded
// when the image is opened, before it sizes an allocation, a shift or a
// read: after that, reading a frame cannot be steered outside the tables.
#include "devices/chd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/flac.h"
#include "devices/inflate.h"
#include "devices/lzma.h"
#include "platform/plat.h"

u32 chd_hunks;

namespace {

constexpr u32 FRAME_BYTES = 2448;  // sector and subcode
constexpr u32 SECTOR_BYTES = 2352;
constexpr u32 OUT_BYTES = 156672;  // 66 frames of sector data
constexpr u32 MAX_HUNK_FRAMES = OUT_BYTES / SECTOR_BYTES;
// More frames than any CD holds (99:59:74 is 450,000), with room for the
// padding of tracks and hunks; keeps the per-hunk tables small.
constexpr u64 MAX_FRAMES = 1u << 20;
constexpr int CACHE = 8;
constexpr int MAX_CHAIN = 64;
constexpr int MAX_META = 4096;  // metadata entries walked, against loops
constexpr u64 EMPTY = ~0ull;

enum { T_NONE = 4, T_SELF = 5, T_RLE_SMALL = 7, T_RLE_LARGE = 8, T_SELF_0 = 9, T_SELF_1 = 10 };

u8 chd_out[OUT_BYTES];  // codec output, shared by every handle

}  // namespace

struct ChdFile {
  FILE *file;
  u64 logical_bytes, map_offset, meta_offset;
  u32 hunk_bytes, hunk_frames, hunk_count;
  char codec[4][5];
  u8 *type;
  u32 *length;
  u64 *offset;  // file offset, or the hunk repeated for a self reference
  u64 cache_hunk[CACHE];
  u8 *cache[CACHE];
  int cache_next;
  u8 *scratch;
  u32 scratch_size;
  int warned;
};

namespace {

u32 be16(const u8 *p) { return (u32)p[0] << 8 | p[1]; }
u32 be24(const u8 *p) { return (u32)p[0] << 16 | (u32)p[1] << 8 | p[2]; }
u32 be32(const u8 *p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3]; }
u64 be48(const u8 *p) { return (u64)be16(p) << 32 | be32(p + 2); }
u64 be64(const u8 *p) { return (u64)be32(p) << 32 | be32(p + 4); }

int read_at(FILE *f, u64 at, void *dst, size_t n) {
  if (at > (u64)INT64_MAX || fseeko(f, (off_t)at, SEEK_SET) != 0) return 0;
  return fread(dst, 1, n, f) == n;
}

// The map's bits, most significant first; past the end they read as 0.
struct MapBits {
  const u8 *p;
  u32 len;
  u64 pos;  // in bits
};

u32 map_bits(MapBits &b, int n) {
  u32 v = 0;
  for (int i = 0; i < n; i++, b.pos++) {
    u64 byte = b.pos >> 3;
    u32 bit = byte < b.len ? (b.p[byte] >> (7 - (b.pos & 7))) & 1 : 0;
    v = (v << 1) | bit;
  }
  return v;
}

struct MapCode {
  u8 len[16];
  u32 code[16];
};

// Canonical code of 16 symbols, longest codes first.
void map_code(MapBits &b, MapCode &h) {
  int n = 0;
  while (n < 16) {
    u32 v = map_bits(b, 4);
    if (v != 1) {
      h.len[n++] = (u8)v;
      continue;
    }
    u32 l = map_bits(b, 4);
    if (l == 1) {
      h.len[n++] = 1;
      continue;
    }
    u32 rep = map_bits(b, 4) + 3;
    while (rep-- && n < 16) h.len[n++] = (u8)l;
  }
  u32 count[33] = {}, first[33] = {};
  for (int i = 0; i < 16; i++) count[h.len[i]]++;
  u32 start = 0;
  for (int l = 32; l >= 1; l--) {
    first[l] = start;
    start = (start + count[l]) >> 1;
  }
  for (int i = 0; i < 16; i++)
    if (h.len[i]) h.code[i] = first[h.len[i]]++;
}

int map_symbol(MapBits &b, const MapCode &h) {
  u32 v = 0;
  for (int l = 1; l <= 16; l++) {
    v = (v << 1) | map_bits(b, 1);
    for (int s = 0; s < 16; s++)
      if (h.len[s] == l && h.code[s] == v) return s;
  }
  return -1;
}

int decode_map(ChdFile *c, const u8 *map, u32 map_len) {
  u64 first_offset = be48(map + 4);
  int length_bits = map[12], self_bits = map[13];
  if (length_bits > 32 || self_bits > 32) return 0;
  MapBits b = {map + 16, map_len, 0};
  MapCode h;
  map_code(b, h);

  u32 repeat = 0;
  u8 last = 0;
  for (u32 i = 0; i < c->hunk_count; i++) {
    if (repeat) {
      c->type[i] = last;
      repeat--;
      continue;
    }
    int s = map_symbol(b, h);
    if (s < 0) return 0;
    if (s == T_RLE_SMALL || s == T_RLE_LARGE) {
      c->type[i] = last;
      int a = map_symbol(b, h);
      if (a < 0) return 0;
      if (s == T_RLE_SMALL) {
        repeat = 2 + (u32)a;
      } else {
        int z = map_symbol(b, h);
        if (z < 0) return 0;
        repeat = 18 + 16 * (u32)a + (u32)z;
      }
    } else {
      c->type[i] = last = (u8)s;
    }
  }

  u64 at = first_offset, last_self = 0;
  for (u32 i = 0; i < c->hunk_count; i++) {
    switch (c->type[i]) {
      case 0: case 1: case 2: case 3:
        c->length[i] = map_bits(b, length_bits);
        // A codec never stores more than the hunk holds: bigger is damage.
        if (c->length[i] > c->hunk_bytes) return 0;
        map_bits(b, 16);
        c->offset[i] = at;
        at += c->length[i];
        break;
      case T_NONE:
        c->length[i] = c->hunk_bytes;
        map_bits(b, 16);
        c->offset[i] = at;
        at += c->hunk_bytes;
        break;
      case T_SELF:
        last_self = c->offset[i] = map_bits(b, self_bits);
        c->length[i] = 0;
        break;
      case T_SELF_1:
        last_self++;
        [[fallthrough]];
      case T_SELF_0:
        c->type[i] = T_SELF;
        c->offset[i] = last_self;
        c->length[i] = 0;
        break;
      default:
        return 0;
    }
  }
  return 1;
}

// Value of "KEY:" at the start of the text or after a blank, so "TYPE:" is
// not taken from "PGTYPE:" or "SUBTYPE:".
const char *find_key(const char *text, const char *key) {
  size_t n = strlen(key);
  for (const char *p = strstr(text, key); p; p = strstr(p + 1, key))
    if (p == text || p[-1] == ' ' || p[-1] == '\t' || p[-1] == '\n') return p + n;
  return nullptr;
}

s32 meta_number(const char *text, const char *key) {
  const char *v = find_key(text, key);
  if (!v) return 0;
  long n = strtol(v, nullptr, 10);
  // Frame counts feed address sums: keep them in what a disc can hold.
  if (n < 0) return 0;
  return n > (long)MAX_FRAMES ? (s32)MAX_FRAMES : (s32)n;
}

void meta_word(const char *text, const char *key, char *out) {
  const char *v = find_key(text, key);
  int n = 0;
  if (v)
    while (n < 31 && v[n] && v[n] != ' ' && v[n] != '\t' && v[n] != '\n' && v[n] != '\r') {
      out[n] = v[n];
      n++;
    }
  out[n] = 0;
}

void read_tracks(ChdFile *c, ChdTrack *tracks, int *count) {
  u64 at = c->meta_offset;
  for (int steps = 0; at != 0 && *count < CHD_MAX_TRACKS && steps < MAX_META; steps++) {
    u8 h[16];
    if (!read_at(c->file, at, h, 16)) return;
    at = be64(h + 8);
    if (memcmp(h, "CHTR", 4) != 0 && memcmp(h, "CHT2", 4) != 0) continue;
    char text[256];
    u32 len = be24(h + 5);
    if (len > 255) len = 255;
    if (fread(text, 1, len, c->file) != len) return;
    text[len] = 0;
    char type[32], pgtype[32];
    ChdTrack &t = tracks[(*count)++];
    t.track = meta_number(text, "TRACK:");
    t.frames = meta_number(text, "FRAMES:");
    t.pregap = meta_number(text, "PREGAP:");
    meta_word(text, "TYPE:", type);
    meta_word(text, "PGTYPE:", pgtype);
    t.pregap_stored = pgtype[0] == 'V';
    t.audio = strncmp(type, "AUDIO", 5) == 0;
  }
}

}  // namespace

void chd_close(ChdFile *c) {
  if (!c) return;
  if (c->file) fclose(c->file);
  free(c->type);
  free(c->length);
  free(c->offset);
  for (int i = 0; i < CACHE; i++) free(c->cache[i]);
  free(c->scratch);
  free(c);
}

ChdFile *chd_open(const char *path, ChdTrack *tracks, int *count) {
  *count = 0;
  FILE *f = plat_fopen(path, "rb");
  if (!f) return nullptr;
  ChdFile *c = (ChdFile *)calloc(1, sizeof(ChdFile));
  if (!c) {
    fclose(f);
    return nullptr;
  }
  c->file = f;
  u8 h[124];
  if (fread(h, 1, sizeof h, f) != sizeof h || memcmp(h, "MComprHD", 8) != 0 || be32(h + 12) != 5) {
    chd_close(c);
    return nullptr;
  }
  for (int i = 0; i < 4; i++) {
    memcpy(c->codec[i], h + 16 + 4 * i, 4);
    c->codec[i][4] = 0;
  }
  c->logical_bytes = be64(h + 32);
  c->map_offset = be64(h + 40);
  c->meta_offset = be64(h + 48);
  c->hunk_bytes = be32(h + 56);
  // Hunks larger than the codec output buffer could only ever be stored
  // uncompressed; no CD image has them, and the bound keeps the cache small.
  if (c->hunk_bytes == 0 || c->hunk_bytes % FRAME_BYTES != 0 || c->hunk_bytes / FRAME_BYTES > MAX_HUNK_FRAMES) {
    chd_close(c);
    return nullptr;
  }
  c->hunk_frames = c->hunk_bytes / FRAME_BYTES;
  u64 hunks = c->logical_bytes / c->hunk_bytes + (c->logical_bytes % c->hunk_bytes != 0);
  if (hunks * c->hunk_frames > MAX_FRAMES) {
    chd_close(c);
    return nullptr;
  }
  c->hunk_count = (u32)hunks;
  u32 n = c->hunk_count ? c->hunk_count : 1;
  c->type = (u8 *)calloc(n, 1);
  c->length = (u32 *)calloc(n, sizeof(u32));
  c->offset = (u64 *)calloc(n, sizeof(u64));
  c->scratch = (u8 *)malloc(c->hunk_bytes);
  c->scratch_size = c->hunk_bytes;
  int ok = c->type && c->length && c->offset && c->scratch;
  for (int i = 0; i < CACHE; i++) {
    c->cache[i] = (u8 *)malloc(c->hunk_bytes);
    c->cache_hunk[i] = EMPTY;
    ok = ok && c->cache[i];
  }

  u8 mh[16];
  ok = ok && read_at(f, c->map_offset, mh, 16);
  u8 *map = nullptr;
  if (ok) {
    u32 map_len = be32(mh);
    // The map cannot be larger than the file that holds it.
    ok = fseeko(f, 0, SEEK_END) == 0;
    off_t size = ok ? ftello(f) : -1;
    ok = ok && size >= 0 && c->map_offset + 16 + (u64)map_len <= (u64)size;
    map = ok ? (u8 *)malloc((size_t)map_len + 16) : nullptr;
    ok = map && read_at(f, c->map_offset, map, (size_t)map_len + 16) && decode_map(c, map, map_len);
  }
  free(map);
  if (!ok) {
    chd_close(c);
    return nullptr;
  }
  read_tracks(c, tracks, count);
  return c;
}

int chd_read_frame(ChdFile *c, u32 frame, u8 *dst) {
  u32 hunk = frame / c->hunk_frames;
  if (hunk >= c->hunk_count) return 0;
  u32 at = (frame % c->hunk_frames) * FRAME_BYTES;
  for (int i = 0; i < CACHE; i++)
    if (c->cache_hunk[i] == hunk) {
      memcpy(dst, c->cache[i] + at, SECTOR_BYTES);
      return 1;
    }
  chd_hunks++;
  u32 src = hunk;
  for (int steps = 0; c->type[src] == T_SELF; steps++) {
    if (steps == MAX_CHAIN || c->offset[src] >= c->hunk_count) return 0;
    src = (u32)c->offset[src];
  }
  int e = c->cache_next;
  c->cache_next = (e + 1) % CACHE;
  c->cache_hunk[e] = EMPTY;
  u8 *entry = c->cache[e];
  u32 len = c->length[src];
  if (!read_at(c->file, c->offset[src], c->scratch, len)) goto fail;
  if (c->type[src] == T_NONE) {
    memcpy(entry, c->scratch, c->hunk_bytes);
  } else {
    u32 frames = c->hunk_frames, bytes = frames * SECTOR_BYTES;
    const char *codec = c->codec[c->type[src]];
    memset(entry, 0, c->hunk_bytes);
    if (!strcmp(codec, "cdzl") || !strcmp(codec, "cdlz")) {
      // ECC bitmap (skipped: the sectors read as stored), then the size of
      // the sector data.
      u32 head = (frames + 7) / 8, field = c->hunk_bytes >= 65536 ? 3 : 2;
      if (head + field > len) goto fail;
      u32 size = field == 3 ? be24(c->scratch + head) : be16(c->scratch + head);
      if ((u64)head + field + size > len) goto fail;
      const u8 *data = c->scratch + head + field;
      int good = codec[2] == 'z' ? inflate_raw(data, size, chd_out, bytes) == bytes
                                 : lzma_raw(data, size, chd_out, bytes);
      if (!good) goto fail;
    } else if (!strcmp(codec, "cdfl")) {
      if (!flac_decode(c->scratch, len, chd_out, frames * (SECTOR_BYTES / 4))) goto fail;
    } else {
      goto fail;
    }
    for (u32 k = 0; k < frames; k++) memcpy(entry + k * FRAME_BYTES, chd_out + k * SECTOR_BYTES, SECTOR_BYTES);
  }
  c->cache_hunk[e] = hunk;
  memcpy(dst, entry + at, SECTOR_BYTES);
  return 1;
fail:
  if (!c->warned) {
    c->warned = 1;
    fprintf(stderr, "[cd] image CHD endommagée : le bloc %u (trames %u à %u) ne se décode pas\n", src,
            src * c->hunk_frames, src * c->hunk_frames + c->hunk_frames - 1);
  }
  return 0;
}
