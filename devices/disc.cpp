// Disc image reader: detection, cue sheets, ISO 9660 tree and the completion
// of 2,048-byte sectors into raw mode 2 form 1 sectors.
// Disc images pass 4 GiB: file offsets are 64-bit on every target.
#define _FILE_OFFSET_BITS 64
#include "devices/disc.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <sys/types.h>

#include "devices/chd.h"
#include "platform/plat.h"

DiscImage disc_game;
DiscImage disc_other;
u8 cd_raw_synth;

static const u8 SYNC[12] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
static const char *const KIND_LABEL[5] = {"?", "CHD", "BIN/CUE", "BIN seul", "ISO"};

// A real disc holds at most 99 minutes; cue sheet times beyond that are not
// a disc and would size the sector-kind map from nothing.
static const s64 DISC_MAX_SECTORS = 99 * 60 * 75;

// Values of the sector-kind map.
enum { SK_NONE, SK_DATA, SK_LAST, SK_VOLDESC, SK_FORM2, SK_MOVIE, SK_MOVIE_LAST };

// ---------------------------------------------------------------- helpers

static u32 le32(const u8 *p) { return p[0] | p[1] << 8 | p[2] << 16 | (u32)p[3] << 24; }
static u32 be32(const u8 *p) { return (u32)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
static u64 sectors_of(u64 bytes) { return (bytes + 2047) / 2048; }

static s64 file_size(FILE *f) {
  if (fseeko(f, 0, SEEK_END) != 0) return -1;
  return (s64)ftello(f);
}

static int read_at(FILE *f, s64 off, void *dst, size_t n) {
  if (off < 0 || fseeko(f, (off_t)off, SEEK_SET) != 0) return 0;
  return fread(dst, 1, n, f) == n;
}

static void swap16(u8 *p, int n) {
  for (int i = 0; i + 1 < n; i += 2) std::swap(p[i], p[i + 1]);
}

static const char *last_sep(const char *path) {
  const char *a = strrchr(path, '/'), *b = strrchr(path, '\\');
  return a > b ? a : b;
}

static const char *base_name(const char *path) {
  const char *s = last_sep(path);
  return s ? s + 1 : path;
}

// ---------------------------------------------------------------- EDC / ECC

static u32 edc_t[256];
static u8 ecc_f[256], ecc_b[256];
static int ecc_ready;

static void ecc_init(void) {
  for (u32 i = 0; i < 256; i++) {
    u32 e = i;
    for (int k = 0; k < 8; k++) e = (e >> 1) ^ (e & 1 ? 0xD8018001u : 0);
    edc_t[i] = e;
    u32 j = (i << 1) ^ (i & 0x80 ? 0x11D : 0);
    ecc_f[i] = (u8)j;
    ecc_b[i ^ j] = (u8)i;
  }
  ecc_ready = 1;
}

static u32 edc_of(const u8 *p, int n) {
  u32 e = 0;
  for (int i = 0; i < n; i++) e = (e >> 8) ^ edc_t[(e ^ p[i]) & 0xFF];
  return e;
}

// One parity set (P or Q) over the 2,064 bytes from the header, seen as
// 16-bit words split into two byte planes.
static void ecc_part(const u8 *src, int major_n, int minor_n, int major_mul, int minor_inc, u8 *dst) {
  int size = major_n * minor_n;
  for (int major = 0; major < major_n; major++) {
    int idx = (major >> 1) * major_mul + (major & 1);
    u8 a = 0, b = 0;
    for (int minor = 0; minor < minor_n; minor++) {
      u8 v = src[idx];
      idx += minor_inc;
      if (idx >= size) idx -= size;
      a ^= v;
      b ^= v;
      a = ecc_f[a];
    }
    a = ecc_b[ecc_f[a] ^ b];
    dst[major] = a;
    dst[major + major_n] = a ^ b;
  }
}

static void sub_header(const DiscImage *d, u32 lba, const u8 *data, u8 sh[4]) {
  memset(sh, 0, 4);
  u8 k = (lba >= 150 && lba - 150 < d->kind_map_len) ? d->kind_map[lba - 150] : (u8)SK_NONE;
  switch (k) {
    case SK_DATA: sh[2] = 0x08; break;
    case SK_LAST: sh[2] = 0x89; break;
    case SK_VOLDESC: sh[2] = 0x09; break;
    case SK_FORM2: sh[2] = 0x20; break;
    case SK_MOVIE:
    case SK_MOVIE_LAST: {
      static const u8 frame_head[4] = {0x60, 0x01, 0x01, 0x80};
      int any = 0;
      for (int i = 0; i < 2048 && !any; i++) any = data[i] != 0;
      if (memcmp(data, frame_head, 4) == 0) sh[0] = 1, sh[1] = 1, sh[2] = 0x48;
      else if (any) sh[0] = 1, sh[1] = 1, sh[2] = 0x64, sh[3] = 1;
      else sh[0] = 1;
      if (k == SK_MOVIE_LAST && sh[2]) sh[2] |= 0x80;
      break;
    }
    default: break;
  }
}

// Completes a sector whose 2,048 user bytes are at 24..2071.
static void complete_sector(const DiscImage *d, u32 lba, u8 *s) {
  if (!ecc_ready) ecc_init();
  memcpy(s, SYNC, 12);
  u32 m = lba / 4500, sec = lba / 75 % 60, f = lba % 75;
  s[12] = (u8)((m / 10 % 10) << 4 | m % 10);
  s[13] = (u8)((sec / 10) << 4 | sec % 10);
  s[14] = (u8)((f / 10) << 4 | f % 10);
  s[15] = 2;
  sub_header(d, lba, s + 24, s + 16);
  memcpy(s + 20, s + 16, 4);
  memset(s + 2072, 0, 280);
  if (s[18] & 0x20) return;  // form 2 carries no EDC/ECC here
  u32 e = edc_of(s + 16, 2056);
  s[2072] = (u8)e, s[2073] = (u8)(e >> 8), s[2074] = (u8)(e >> 16), s[2075] = (u8)(e >> 24);
  u8 head[4];
  memcpy(head, s + 12, 4);
  memset(s + 12, 0, 4);
  ecc_part(s + 12, 86, 24, 2, 86, s + 2076);
  ecc_part(s + 12, 52, 43, 86, 88, s + 2248);
  memcpy(s + 12, head, 4);
}

// ---------------------------------------------------------------- open / close

void img_close(DiscImage *d) {
  free(d->kind_map);
  chd_close(d->chd);
  for (int i = 0; i < d->nfiles; i++)
    if (d->files[i]) fclose(d->files[i]);
  memset(d, 0, sizeof *d);
}

static FILE *add_file(DiscImage *d, const char *path) {
  if (d->nfiles >= DISC_MAX_FILES) return nullptr;
  // A folder reads as a file of absurd length, a device never ends, and a
  // pipe blocks the open itself: only plain files are images.
  if (plat_file_kind(path) != PLAT_REGULAR) return nullptr;
  FILE *f = plat_fopen(path, "rb");
  if (f) d->files[d->nfiles++] = f;
  return f;
}

// Sectors a stream starting at first may hold before the disc passes 99
// minutes.
static s64 room_left(s64 first) { return std::max<s64>(DISC_MAX_SECTORS + 150 - first, 0); }

static void too_big(const char *what) {
  fprintf(stderr, "[cd] %s : plus long que 99 minutes, la fin de l'image est ignorée\n", what);
}

static void settle(DiscStream *s, const char *what) {
  if (!s || s->length != 0) return;
  s64 size = file_size(s->file);
  s64 n = size < 0 ? 0 : (size - (s64)s->data_offset) / s->sector_size - (s64)s->file_sector;
  if (n > room_left(s->first)) {
    too_big(what);
    n = room_left(s->first);
  }
  s->length = (s32)std::max<s64>(n, 0);
}

static DiscStream *stream_of(DiscImage *d, u32 lba) {
  for (int i = 0; i < d->nstreams; i++) {
    DiscStream *s = &d->streams[i];
    if ((s64)lba >= s->first && (s64)lba < (s64)s->first + s->length) return s;
  }
  return nullptr;
}

// ---------------------------------------------------------------- reading

static int chd_frame(DiscImage *d, u32 frame, u8 *buf) { return chd_read_frame(d->chd, frame, buf); }

int img_read_raw(DiscImage *d, u32 lba, u8 *buf) {
  cd_raw_synth = 0;
  if (d->kind == DISC_CHD) {
    for (int t = 1; t <= d->ntracks; t++) {
      s64 st = d->chd_start[t];
      if ((s64)lba < st || (s64)lba >= st + d->chd_frames[t]) continue;
      if (!chd_frame(d, (u32)(lba - st + d->chd_frame[t]), buf)) break;
      if (d->track_audio[t]) swap16(buf, 2352);
      return 1;
    }
    memset(buf, 0, 2352);
    return 0;
  }
  DiscStream *s = stream_of(d, lba);
  if (s) {
    s64 off = ((s64)lba - s->first + s->file_sector) * s->sector_size + s->data_offset;
    if (s->sector_size == 2352) {
      if (read_at(s->file, off, buf, 2352)) {
        if (s->swap) swap16(buf, 2352);
        return 1;
      }
    } else if (read_at(s->file, off, buf + 24, 2048)) {
      complete_sector(d, lba, buf);
      cd_raw_synth = 1;
      return 1;
    }
  }
  memset(buf, 0, 2352);
  return 0;
}

int img_user(DiscImage *d, int n, void *dst) {
  if (d->kind == DISC_CLOSED || n < 0) return 0;
  u8 raw[2352];
  if (!img_read_raw(d, (u32)n + 150, raw)) return 0;
  memcpy(dst, raw + 24, 2048);
  return 1;
}

// ---------------------------------------------------------------- ISO 9660

static void mark(DiscImage *d, u64 first, u64 count, u8 v, u8 last) {
  if (!d->kind_map || count == 0) return;
  u64 end = first + count;
  for (u64 i = first; i < end && i < d->kind_map_len; i++) d->kind_map[i] = v;
  if (end - 1 < d->kind_map_len) d->kind_map[end - 1] = last;
}

struct DaFile {
  u32 start, size;
};

struct IsoWalk {
  DaFile da[99];
  int nda;
  u64 end;  // highest end sector of the files other than .DA
  // One bit per logical sector of the image: directory sectors already read.
  // A damaged tree that points back at itself, or many folders sharing the
  // same sectors, is then read once, so the walk costs at most one read per
  // sector of the image.
  u8 *dir_seen;
  u64 span;
  // Map entries the walk may still write. The files of a sound image do not
  // overlap, so they mark each sector about once; records pointing at the
  // same huge extent again and again are not marked past this.
  u64 mark_left;
};

// 1 when logical sector n was read as a directory sector already (or lies
// beyond the image); otherwise notes it and gives 0.
static int dir_seen(IsoWalk *w, u64 n) {
  if (n >= w->span) return 1;
  u8 bit = (u8)(1u << (n & 7));
  if (w->dir_seen[n >> 3] & bit) return 1;
  w->dir_seen[n >> 3] |= bit;
  return 0;
}

static void walk_mark(DiscImage *d, IsoWalk *w, u64 first, u64 count, u8 v, u8 last) {
  if (!d->kind_map || count == 0 || first >= d->kind_map_len) return;
  u64 cost = std::min<u64>(first + count, d->kind_map_len) - first;
  if (cost > w->mark_left) return;
  w->mark_left -= cost;
  mark(d, first, count, v, last);
}

static void iso_scan(DiscImage *d, IsoWalk *w, u32 extent, u32 size, int depth) {
  if (depth > 8 || size > 1048576) return;
  if (dir_seen(w, extent)) return;
  u32 nsec = (u32)sectors_of(size);
  walk_mark(d, w, extent, nsec, SK_DATA, SK_LAST);
  u8 sec[2048];
  for (u32 k = 0; k < nsec; k++) {
    if (k > 0 && dir_seen(w, (u64)extent + k)) continue;
    if (!img_user(d, (int)(extent + k), sec)) return;
    for (u32 off = 0; off + 33 < 2048;) {
      const u8 *r = sec + off;
      u32 len = r[0], nl = r[32];
      if (len == 0 || off + 33 + nl > 2048) break;
      off += len;
      if (nl == 1 && r[33] < 2) continue;
      u32 ext = le32(r + 2), sz = le32(r + 10);
      if (r[25] & 2) {
        iso_scan(d, w, ext, sz, depth + 1);
        continue;
      }
      char name[40];
      u32 n = 0;
      for (; n < nl && n < 39 && r[33 + n] != ';'; n++) name[n] = (char)toupper(r[33 + n]);
      name[n] = 0;
      const char *dot = strrchr(name, '.');
      const char *ext_s = dot ? dot : "";
      u64 cnt = sectors_of(sz);
      if (!strcmp(ext_s, ".DA")) {
        if (w->nda < 99) w->da[w->nda++] = {ext, sz};
        continue;
      }
      if (!strcmp(ext_s, ".STR") || !strcmp(ext_s, ".XA")) {
        if (d->nmovies < DISC_MAX_MOVIES) {
          d->movies[d->nmovies][0] = ext;
          d->movies[d->nmovies][1] = (u32)(ext + cnt);
          d->nmovies++;
        }
        walk_mark(d, w, ext, cnt ? cnt : 1, SK_MOVIE, SK_MOVIE_LAST);
      } else {
        walk_mark(d, w, ext, cnt ? cnt : 1, SK_DATA, SK_LAST);
      }
      w->end = std::max<u64>(w->end, ext + cnt);
    }
  }
}

// Reads the primary volume descriptor; 1 when sector 16 holds one.
static int read_pvd(DiscImage *d, u8 *pvd) { return img_user(d, 16, pvd) && memcmp(pvd + 1, "CD001", 5) == 0; }

static void iso_prepare(DiscImage *d) {
  s64 len = 0;
  int any = 0;
  for (int i = 0; i < d->nstreams; i++) {
    const DiscStream *s = &d->streams[i];
    if (s->sector_size != 2048) continue;
    any = 1;
    len = std::max<s64>(len, (s64)s->first + s->length - 150);
  }
  if (!any || len <= 0) return;
  d->kind_map = (u8 *)calloc((size_t)len, 1);
  if (!d->kind_map) return;
  d->kind_map_len = (u32)len;
  mark(d, 0, 12, SK_DATA, SK_DATA);
  mark(d, 12, 4, SK_FORM2, SK_FORM2);
  u8 v[2048];
  if (!img_user(d, 16, v)) return;
  mark(d, 16, 1, SK_VOLDESC, v[0] == 255 ? SK_LAST : SK_VOLDESC);
  if (v[0] != 255) {
    u8 t[2048];
    for (int n = 17; n <= 47 && img_user(d, n, t); n++) {
      mark(d, n, 1, SK_VOLDESC, t[0] == 255 ? SK_LAST : SK_VOLDESC);
      if (t[0] == 255) break;
    }
  }
  if (memcmp(v + 1, "CD001", 5) != 0) return;
  u64 cnt = sectors_of(le32(v + 132));
  const u32 tables[4] = {le32(v + 140), le32(v + 144), be32(v + 148), be32(v + 152)};
  for (u32 t : tables)
    if (t) mark(d, t, cnt, SK_DATA, SK_LAST);
}

// Logical sectors the streams reach: what the walk can read at all.
static u64 disc_span(const DiscImage *d) {
  s64 end = 0;
  for (int i = 0; i < d->nstreams; i++) end = std::max<s64>(end, (s64)d->streams[i].first + d->streams[i].length - 150);
  return (u64)end;
}

static IsoWalk *walk_new(const DiscImage *d) {
  IsoWalk *w = (IsoWalk *)calloc(1, sizeof(IsoWalk));
  if (!w) return nullptr;
  w->span = disc_span(d);
  w->dir_seen = (u8 *)calloc((size_t)(w->span / 8 + 1), 1);
  if (!w->dir_seen) {
    free(w);
    return nullptr;
  }
  w->mark_left = 4 * (u64)d->kind_map_len + 65536;
  return w;
}

static void walk_free(IsoWalk *w) {
  if (w) free(w->dir_seen);
  free(w);
}

static void walk_tree(DiscImage *d, IsoWalk *w) {
  u8 pvd[2048];
  if (read_pvd(d, pvd)) iso_scan(d, w, le32(pvd + 158), le32(pvd + 166), 0);
}

static void toc_from_fs(DiscImage *d) {
  d->ntracks = 1;
  d->track_start[1] = d->track_pregap[1] = 150;
  d->track_audio[1] = 0;
  IsoWalk *w = walk_new(d);
  if (!w) return;
  walk_tree(d, w);
  std::stable_sort(w->da, w->da + w->nda, [](const DaFile &a, const DaFile &b) { return a.start < b.start; });
  u64 e = std::max<u64>(w->end, 150);
  for (int i = 0; i < w->nda && d->ntracks < 99; i++) {
    u32 s = w->da[i].start;
    if (s < e || (i > 0 && s == w->da[i - 1].start)) continue;
    int t = ++d->ntracks;
    d->track_start[t] = s + 150;
    d->track_pregap[t] = s;
    d->track_audio[t] = 1;
    d->leadout = (u32)std::max<u64>(d->leadout, (u64)s + 150 + sectors_of(w->da[i].size));
  }
  walk_free(w);
}

int img_iso_find(DiscImage *d, const char *name, int *first, u32 *size) {
  u8 sec[2048];
  if (!img_user(d, 16, sec)) return 0;
  u32 root = le32(sec + 158);
  u64 nsec = sectors_of(le32(sec + 166));
  size_t len = strlen(name);
  for (u64 k = 0; k < nsec; k++) {
    if (!img_user(d, (int)(root + k), sec)) return 0;
    // Bounded like the tree walk: a damaged record must not take the
    // name comparison past the sector.
    for (u32 off = 0; off + 33 < 2048;) {
      const u8 *r = sec + off;
      u32 rl = r[0], nl = r[32];
      if (rl == 0 || off + 33 + nl > 2048) break;
      if (nl >= len && memcmp(r + 33, name, len) == 0 && (nl == len || r[33 + len] == ';')) {
        *first = (int)le32(r + 2);
        *size = le32(r + 10);
        return 1;
      }
      off += rl;
    }
  }
  return 0;
}

// ---------------------------------------------------------------- cue sheets

// m:s:f into sectors; -1 when the text is not a time.
static s64 parse_msf(const char *p) {
  s64 v[3];
  for (int i = 0; i < 3; i++) {
    if (*p < '0' || *p > '9') return -1;
    s64 x = 0;
    for (int n = 0; *p >= '0' && *p <= '9'; p++, n++) {
      if (n >= 9) return -1;
      x = x * 10 + (*p - '0');
    }
    v[i] = x;
    if (i < 2 && *p++ != ':') return -1;
  }
  if (v[1] > 59 || v[2] > 74) return -1;
  return v[0] * 4500 + v[1] * 75 + v[2];
}

static const char *skip_blanks(const char *p) {
  while (*p == ' ' || *p == '\t') p++;
  return p;
}

// First word of a line equals w.
static const char *word_is(const char *p, const char *w) {
  size_t n = strlen(w);
  if (strncmp(p, w, n) != 0 || (p[n] && p[n] != ' ' && p[n] != '\t')) return nullptr;
  return skip_blanks(p + n);
}

static int wave_data(FILE *f, u32 *offset) {
  u8 h[8];
  if (!read_at(f, 0, h, 4) || memcmp(h, "RIFF", 4) != 0) return 0;
  for (s64 off = 12; read_at(f, off, h, 8);) {
    u32 sz = le32(h + 4);
    if (memcmp(h, "data", 4) == 0) {
      if (off + 8 > UINT32_MAX) return 0;
      *offset = (u32)(off + 8);
      return 1;
    }
    off += (s64)sz + (sz & 1) + 8;
  }
  return 0;
}

// Cue sheets come from every tool and system: UTF-8 (with or without a
// byte-order mark) where the whole sheet is valid UTF-8, else the western
// Windows code page, whose names are turned into UTF-8 like every other
// name of the program.
static int cue_is_utf8(FILE *f) {
  int ok = 1, need = 0, lo = 0x80, hi = 0xBF;
  for (int c; ok && (c = getc(f)) != EOF;) {
    if (need) {
      ok = c >= lo && c <= hi;
      need--, lo = 0x80, hi = 0xBF;
    } else if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      if (c == 0xE0) lo = 0xA0;  // no over-long forms
      if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
      ok = c < 0x80;
    }
  }
  ok = ok && !need && !ferror(f);
  rewind(f);
  return ok;
}

// A line of the western Windows code page into UTF-8 (out holds 3 bytes a
// byte and the terminator). The five bytes it leaves undefined stand for
// the controls of the same number, as the system's own conversion does.
static void cue_from_1252(const char *in, char *out) {
  static const u16 high[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                               0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                               0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
  for (; *in; in++) {
    u32 c = (u8)*in;
    if (c >= 0x80 && c < 0xA0) c = high[c - 0x80];
    if (c < 0x80) {
      *out++ = (char)c;
    } else if (c < 0x800) {
      *out++ = (char)(0xC0 | c >> 6);
      *out++ = (char)(0x80 | (c & 63));
    } else {
      *out++ = (char)(0xE0 | c >> 12);
      *out++ = (char)(0x80 | (c >> 6 & 63));
      *out++ = (char)(0x80 | (c & 63));
    }
  }
  *out = 0;
}

// The name of a FILE line (its words after "FILE"), quoted or not; a points
// past it on return. 0 when a quote is left open or it does not fit.
static int cue_file_name(const char *&a, char *name, size_t cap) {
  size_t n;
  if (*a == '"') {
    const char *q = strchr(a + 1, '"');
    if (!q) return 0;
    n = (size_t)(q - a - 1);
    if (n >= cap) return 0;
    memcpy(name, a + 1, n);
    a = q + 1;
  } else {
    n = strcspn(a, " \t");
    if (n >= cap) return 0;
    memcpy(name, a, n);
    a += n;
  }
  name[n] = 0;
  return 1;
}

enum { CUE_LINE = 1024 };

// A sheet being read: where its files are, what the lines so far have set,
// and whether reading goes on (ok) and the reason was already said (told).
struct CueRead {
  DiscImage *d;
  const char *cue;
  int utf8;
  char folder[4096];
  u8 has_start[100], has_pregap[100];
  s64 pending;  // the current track's PREGAP, not held in its file
  DiscStream *cur;
  int track, file_lines, lineno, ok, told;
};

static void cue_stop(CueRead &r, int told) { r.ok = 0, r.told |= told; }

static void cue_too_long(CueRead &r) {
  fprintf(stderr, "[cd] %s ligne %d : au-delà de 99 minutes, plus long qu'un disque\n", r.cue, r.lineno);
  cue_stop(r, 1);
}

static void cue_bad_time(CueRead &r, const char *text) {
  fprintf(stderr, "[cd] %s ligne %d : temps « %s » invalide (attendu mm:ss:ii, ss < 60, ii < 75)\n", r.cue, r.lineno,
          text);
  cue_stop(r, 1);
}

// The sheet's folder, which names that are not absolute start from; 0 when
// it does not fit.
static int cue_folder(CueRead &r) {
  r.folder[0] = 0;
  const char *s = last_sep(r.cue);
  if (!s) return 1;
  size_t n = (size_t)(s - r.cue + 1);
  if (n >= sizeof r.folder) return 0;
  memcpy(r.folder, r.cue, n);
  r.folder[n] = 0;
  return 1;
}

// The file a FILE line names, as found: a is past "FILE" in the decoded
// line, raw the line as read.
static int cue_file_path(const CueRead &r, const char *a, const char *raw, char *path, size_t cap, const char **type) {
  char name[3 * CUE_LINE + 1];
  if (!cue_file_name(a, name, sizeof name)) return 0;
  *type = skip_blanks(a);
  int abs = name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':');
  if (snprintf(path, cap, "%s%s", abs ? "" : r.folder, name) >= (int)cap) return 0;
  // A system whose names are bytes may hold the file under the sheet's
  // own bytes, where it was found before names were read as UTF-8.
  const char *w = word_is(raw, "FILE");
  char raw_name[CUE_LINE], raw_path[4096];
  if (!r.utf8 && plat_file_kind(path) == PLAT_ABSENT && w && cue_file_name(w, raw_name, sizeof raw_name) &&
      snprintf(raw_path, sizeof raw_path, "%s%s", abs ? "" : r.folder, raw_name) < (int)sizeof raw_path &&
      plat_file_kind(raw_path) != PLAT_ABSENT)
    snprintf(path, cap, "%s", raw_path);
  return 1;
}

// FILE: a new stream, starting where the last one ends.
static void cue_file(CueRead &r, const char *a, const char *raw) {
  DiscImage *d = r.d;
  char path[4096];
  const char *type;
  if (!cue_file_path(r, a, raw, path, sizeof path, &type)) return cue_stop(r, 0);
  settle(r.cur, r.cue);
  if (d->nstreams >= DISC_MAX_STREAMS) return cue_stop(r, 0);
  s64 first = r.cur ? (s64)r.cur->first + r.cur->length : 150;
  if (first - 150 > DISC_MAX_SECTORS) return cue_too_long(r);
  DiscStream ns = {};
  ns.first = (s32)first;
  ns.sector_size = 2352;
  ns.swap = strncmp(type, "MOTOROLA", 8) == 0;
  int kind = plat_file_kind(path);
  if (kind == PLAT_FOLDER || kind == PLAT_OTHER) {
    fprintf(stderr, "[cd] fichier du .cue qui n'est pas un fichier ordinaire : %s\n", path);
    return cue_stop(r, 1);
  }
  ns.file = add_file(d, path);
  if (!ns.file) {
    fprintf(stderr, "[cd] fichier du .cue introuvable : %s\n", path);
    return cue_stop(r, 1);
  }
  if (strncmp(type, "WAVE", 4) == 0 && !wave_data(ns.file, &ns.data_offset)) {
    fprintf(stderr, "[cd] .wav illisible : %s\n", path);
    return cue_stop(r, 1);
  }
  d->streams[d->nstreams] = ns;
  r.cur = &d->streams[d->nstreams++];
  r.file_lines++;
}

static void cue_track(CueRead &r, const char *a) {
  DiscImage *d = r.d;
  char *e;
  long n = strtol(a, &e, 10);
  if (e == a || n < 1 || n > 99 || !r.cur) return cue_stop(r, 0);
  const char *type = skip_blanks(e);
  if (strstr(type, "/2336") || strstr(type, "/2328") || strstr(type, "CDG")) {
    fprintf(stderr, "[cd] piste %d : format %s non géré\n", (int)n, type);
    return cue_stop(r, 1);
  }
  r.track = (int)n;
  d->track_audio[r.track] = strncmp(type, "AUDIO", 5) == 0;
  if (strstr(type, "/2048")) r.cur->sector_size = 2048;
  r.pending = 0;
  d->ntracks = std::max(d->ntracks, r.track);
}

static void cue_pregap(CueRead &r, const char *a) {
  r.pending = parse_msf(a);
  if (r.pending < 0) cue_bad_time(r, a);
  else if (r.pending > DISC_MAX_SECTORS) cue_too_long(r);
}

// INDEX 01 after a PREGAP: the pregap is not in the file, so the stream is
// cut at t (the time in the file) and the track's stream starts after a
// hole of the pregap's length.
static void cue_cut(CueRead &r, s64 t, s64 at) {
  DiscImage *d = r.d;
  if (d->nstreams >= DISC_MAX_STREAMS) return cue_stop(r, 0);
  if (r.pending + at - 150 > DISC_MAX_SECTORS) return cue_too_long(r);
  DiscStream ns = *r.cur;
  r.cur->length = (s32)(t - (s64)r.cur->file_sector);
  ns.file_sector = (u32)t;
  ns.first = (s32)(r.pending + at);
  ns.length = 0;
  d->streams[d->nstreams] = ns;
  r.cur = &d->streams[d->nstreams++];
  if (!r.has_pregap[r.track]) d->track_pregap[r.track] = (u32)at, r.has_pregap[r.track] = 1;
  d->track_start[r.track] = (u32)ns.first;
  r.has_start[r.track] = 1;
}

static void cue_index(CueRead &r, const char *a) {
  DiscImage *d = r.d;
  const int track = r.track;
  char *e;
  long i = strtol(a, &e, 10);
  if (e == a || track == 0) return;
  s64 t = parse_msf(skip_blanks(e));
  if (t < 0) return cue_bad_time(r, skip_blanks(e));
  if (t > DISC_MAX_SECTORS) return cue_too_long(r);
  // After a cut the stream starts inside its file: a time before that
  // point would give an address below the stream's own start.
  if (t < (s64)r.cur->file_sector) {
    fprintf(stderr, "[cd] %s ligne %d : INDEX avant le début de la piste dans son fichier\n", r.cue, r.lineno);
    return cue_stop(r, 1);
  }
  s64 at = t - (s64)r.cur->file_sector + r.cur->first;
  if (i == 0) {
    d->track_pregap[track] = (u32)at;
    r.has_pregap[track] = 1;
  } else if (i == 1 && r.pending == 0) {
    d->track_start[track] = (u32)at;
    r.has_start[track] = 1;
    if (!r.has_pregap[track]) d->track_pregap[track] = (u32)at, r.has_pregap[track] = 1;
  } else if (i == 1) {
    cue_cut(r, t, at);
  }
}

// One line of the sheet; the lines it does not know are left alone.
static void cue_line(CueRead &r, char *line) {
  char dec[3 * CUE_LINE + 1];
  line[strcspn(line, "\r\n")] = 0;
  const char *raw = line;
  while (*raw == ' ' || *raw == '\t' || *raw == '\xEF' || *raw == '\xBB' || *raw == '\xBF') raw++;
  const char *p = raw;
  if (!r.utf8) cue_from_1252(raw, dec), p = dec;
  const char *a;
  if ((a = word_is(p, "FILE"))) cue_file(r, a, raw);
  else if ((a = word_is(p, "TRACK"))) cue_track(r, a);
  else if ((a = word_is(p, "PREGAP"))) cue_pregap(r, a);
  else if ((a = word_is(p, "INDEX"))) cue_index(r, a);
}

// Every track read whole: the lead-out, and what the data track tells of
// the disc's layout.
static int cue_finish(CueRead &r) {
  DiscImage *d = r.d;
  settle(r.cur, r.cue);
  if (r.file_lines == 0 || d->ntracks == 0) return 0;
  for (int t = 1; t <= d->ntracks; t++) {
    if (!r.has_start[t]) {
      fprintf(stderr, "[cd] %s : la piste %d n'a pas d'INDEX 01\n", r.cue, t);
      return 0;
    }
    // An INDEX 00 after INDEX 01 would make the pregap negative, shown as
    // some four billion sectors.
    if (d->track_pregap[t] > d->track_start[t]) {
      fprintf(stderr, "[cd] %s : piste %d : INDEX 00 après INDEX 01\n", r.cue, t);
      return 0;
    }
  }
  d->leadout = (u32)((s64)r.cur->first + r.cur->length);
  iso_prepare(d);
  if (d->ntracks == 1 && !d->track_audio[1] && d->track_start[1] == 150) {
    u32 lead = d->leadout;
    toc_from_fs(d);
    d->leadout = std::max(d->leadout, lead);
  } else if (d->kind_map) {
    IsoWalk *w = walk_new(d);
    if (w) walk_tree(d, w);
    walk_free(w);
  }
  return 1;
}

static int open_cue(DiscImage *d, const char *cue) {
  FILE *f = plat_fopen(cue, "rb");
  if (!f) return 0;
  CueRead r = {};
  r.d = d;
  r.cue = cue;
  r.utf8 = cue_is_utf8(f);
  r.ok = 1;
  d->kind = DISC_CUE;
  if (!cue_folder(r)) {
    fclose(f);
    return 0;
  }
  char line[CUE_LINE];
  while (r.ok && fgets(line, sizeof line, f)) {
    r.lineno++;
    cue_line(r, line);
  }
  if (r.ok && ferror(f)) r.ok = 0;
  fclose(f);
  if (!r.ok) {
    if (!r.told) fprintf(stderr, "[cd] %s ligne %d : ligne du .cue illisible\n", cue, r.lineno);
    return 0;
  }
  return cue_finish(r);
}

// The cue sheet describing an image: same stem first, else any sheet of the
// folder that names the image's file.
static int find_cue(const char *path, char *out, size_t cap) {
  const char *dot = strrchr(path, '.');
  const char *sep = last_sep(path);
  if (dot && (!sep || dot > sep)) {
    static const char *const ext[3] = {".cue", ".CUE", ".Cue"};
    for (const char *e : ext) {
      if (snprintf(out, cap, "%.*s%s", (int)(dot - path), path, e) >= (int)cap) break;
      if (plat_file_kind(out) != PLAT_REGULAR) continue;
      if (FILE *f = plat_fopen(out, "rb")) {
        fclose(f);
        return 1;
      }
    }
  }
  char dir[4096] = "";
  if (sep) {
    if ((size_t)(sep - path + 1) >= sizeof dir) return 0;
    memcpy(dir, path, (size_t)(sep - path + 1));
    dir[sep - path + 1] = 0;
  }
  enum { MAX_CUES = 256 };
  PlatFound *found = (PlatFound *)calloc(MAX_CUES, sizeof(PlatFound));
  if (!found) return 0;
  int n = plat_find(dir, "*.cue", found, MAX_CUES);
  int hit = 0;
  for (int i = 0; i < n && !hit; i++) {
    if (snprintf(out, cap, "%s%s", dir, found[i].name) >= (int)cap) continue;
    FILE *f = plat_fopen(out, "rb");
    if (!f) continue;
    int utf8 = cue_is_utf8(f);
    char line[1024], dec[3 * sizeof line + 1];
    while (!hit && fgets(line, sizeof line, f)) {
      const char *raw = line;
      while (*raw == ' ' || *raw == '\t' || *raw == '\xEF' || *raw == '\xBB' || *raw == '\xBF') raw++;
      if (!utf8) cue_from_1252(raw, dec);
      // The sheet's name as read, and under its own bytes (as open_cue
      // takes it when only those name a file).
      for (const char *text : {utf8 ? raw : dec, utf8 ? nullptr : raw}) {
        const char *a = text ? word_is(text, "FILE") : nullptr;
        if (!a || *a != '"') continue;
        const char *q = strchr(a + 1, '"');
        if (!q) continue;
        std::string_view name(a + 1, (size_t)(q - a - 1));
        size_t cut = name.find_last_of("/\\");
        if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
        const char *mine = base_name(path);
        hit |= name.size() == strlen(mine) && strncasecmp(name.data(), mine, name.size()) == 0;
      }
    }
    fclose(f);
  }
  free(found);
  return hit;
}

static int open_single(DiscImage *d, const char *path, u16 sector_size) {
  img_close(d);
  FILE *f = add_file(d, path);
  if (!f) return 0;
  s64 size = file_size(f);
  DiscStream *s = &d->streams[d->nstreams++];
  s->file = f;
  s->first = 150;
  s->sector_size = sector_size;
  s64 n = std::max<s64>(size / sector_size, 0);
  if (n > DISC_MAX_SECTORS) {
    too_big(path);
    n = DISC_MAX_SECTORS;
  }
  s->length = (s32)n;
  d->kind = sector_size == 2048 ? DISC_ISO : DISC_BIN;
  d->leadout = (u32)s->length + 150;
  if (sector_size == 2048) iso_prepare(d);
  toc_from_fs(d);
  return 1;
}

static int open_chd(DiscImage *d, const char *path) {
  ChdTrack t[CHD_MAX_TRACKS];
  int n = 0;
  d->chd = chd_open(path, t, &n);
  if (!d->chd) {
    fprintf(stderr, "[cd] image CHD illisible ou endommagée : %s\n", path);
    return 0;
  }
  if (n == 0) {
    fprintf(stderr, "[cd] image CHD sans piste de CD : %s\n", path);
    return 0;
  }
  s32 rows[CHD_MAX_TRACKS][5];
  for (int i = 0; i < n; i++) {
    rows[i][0] = t[i].track;
    rows[i][1] = t[i].frames;
    rows[i][2] = t[i].pregap;
    rows[i][3] = t[i].pregap_stored;
    rows[i][4] = t[i].audio;
  }
  d->kind = DISC_CHD;
  disc_chd_layout(d, rows, n);
  return d->ntracks > 0;
}

void disc_chd_layout(DiscImage *d, const s32 (*tracks)[5], int count) {
  s64 addr = 150, frame = 0;
  for (int i = 0; i < count; i++) {
    int n = tracks[i][0];
    s64 frames = tracks[i][1], pregap = tracks[i][2];
    int stored = tracks[i][3] != 0;
    if (n < 1 || n > 99) continue;
    if (!stored) addr += pregap;
    d->chd_start[n] = (s32)addr;
    d->track_pregap[n] = (u32)addr;
    d->track_start[n] = (u32)(stored ? addr + pregap : addr);
    d->chd_frame[n] = (s32)frame;
    d->chd_frames[n] = (s32)frames;
    d->track_audio[n] = tracks[i][4] != 0;
    addr += frames;
    frame += (frames + 3) & ~(s64)3;
    d->ntracks = std::max(d->ntracks, n);
  }
  d->leadout = (u32)addr;
}

int img_open(DiscImage *d, const char *path) {
  img_close(d);
  int kind = plat_file_kind(path);
  if (kind == PLAT_FOLDER || kind == PLAT_OTHER) {
    fprintf(stderr, "[cd] %s : pas un fichier d'image (dossier ou périphérique)\n", path);
    return 0;
  }
  if (kind != PLAT_REGULAR) return 0;
  FILE *f = plat_fopen(path, "rb");
  if (!f) return 0;
  u8 head[16];
  size_t got = fread(head, 1, sizeof head, f);
  s64 size = file_size(f);
  u8 id[5];
  int iso = size >= 0x8800 && size % 2048 == 0 && read_at(f, 0x8001, id, 5) && memcmp(id, "CD001", 5) == 0;
  fclose(f);
  if (got >= 8 && memcmp(head, "MComprHD", 8) == 0) {
    if (open_chd(d, path)) return 1;
    img_close(d);
    return 0;
  }
  int bin = got >= 12 && memcmp(head, SYNC, 12) == 0 && size % 2352 == 0;
  if (iso || bin) {
    char cue[4096];
    if (find_cue(path, cue, sizeof cue)) {
      if (open_cue(d, cue)) return 1;
      img_close(d);
    }
    return open_single(d, path, iso ? 2048 : 2352);
  }
  if (size >= 0 && size < 1048576 && open_cue(d, path)) return 1;
  img_close(d);
  return 0;
}

// ---------------------------------------------------------------- game disc

int cd_open(const char *path) { return img_open(&disc_game, path); }
int cd_read_raw(u32 lba, u8 *buf) { return img_read_raw(&disc_game, lba, buf); }
int cd_read_sector_user(int n, void *dst) { return img_user(&disc_game, n, dst); }
int cd_other_read_user(int n, void *dst) { return disc_other.kind ? img_user(&disc_other, n, dst) : 0; }
int cd_iso_find(const char *name, int *first, u32 *size) { return img_iso_find(&disc_game, name, first, size); }

int cd_image_boot(const char *path, char *buf, int size) {
  static DiscImage tmp;
  if (size > 0) buf[0] = 0;
  DiscImage *d = &disc_game;
  if (path) {
    if (!img_open(&tmp, path)) return 0;
    d = &tmp;
  }
  int first;
  u32 bytes;
  char text[2048];
  int found = 0;
  if (img_iso_find(d, "SYSTEM.CNF", &first, &bytes) && img_user(d, first, text)) {
    text[2047] = 0;
    if (const char *p = strstr(text, "cdrom:")) {
      p += 6;
      while (*p == '/' || *p == '\\') p++;
      int n = 0;
      while (n < size - 1 && p[n] && p[n] != ';' && p[n] != '\r' && p[n] != '\n') buf[n] = p[n], n++;
      if (size > 0) buf[n] = 0;
      found = n > 0;
    }
  }
  if (path) img_close(&tmp);
  return found;
}

const char *cd_disc_kind(void) {
  static char text[80];
  const DiscImage *d = &disc_game;
  int k = d->kind >= 0 && d->kind <= 4 ? d->kind : 0;
  if (k == DISC_CUE)
    snprintf(text, sizeof text, "BIN/CUE (%d fichier%s, %d piste%s)", d->nfiles, d->nfiles > 1 ? "s" : "", d->ntracks,
             d->ntracks > 1 ? "s" : "");
  else
    snprintf(text, sizeof text, "%s (%d piste%s)", KIND_LABEL[k], d->ntracks, d->ntracks > 1 ? "s" : "");
  return text;
}

static int in_stream(DiscImage *d, u32 lba, int raw_only) {
  const DiscStream *s = stream_of(d, lba);
  return s && (!raw_only || s->sector_size == 2352);
}

// 1 when some data track of d starts on a sector the image holds: without
// one the console has nothing to boot, however well the sheet reads.
static int data_held(DiscImage *d) {
  for (int t = 1; t <= d->ntracks; t++) {
    if (d->track_audio[t]) continue;
    if (d->kind == DISC_CHD ? d->chd_frames[t] > 0 : in_stream(d, d->track_start[t], 0)) return 1;
  }
  return 0;
}

int cd_data_ok(void) { return data_held(&disc_game); }

const char *cd_disc_info(void) {
  static char text[200];
  DiscImage *d = &disc_game;
  if (d->kind != DISC_CLOSED && !data_held(d)) {
    snprintf(text, sizeof text,
             "Pas de piste de données dans l'image (fichier vide ou trop court, ou INDEX au-delà de sa fin) : disque "
             "illisible");
    return text;
  }
  int audio = 0, missing = 0, small = d->kind == DISC_ISO;
  for (int t = 1; t <= d->ntracks; t++) {
    if (!d->track_audio[t]) continue;
    audio = 1;
    if (d->kind != DISC_CHD) {
      int held = 0;
      for (int i = 0; i < d->nstreams; i++) {
        const DiscStream *s = &d->streams[i];
        s64 l = d->track_start[t];
        held |= s->sector_size == 2352 && l >= s->first && l < (s64)s->first + s->length;
      }
      missing |= !held;
    }
  }
  for (int i = 0; i < d->nstreams; i++) small |= d->streams[i].sector_size == 2048;
  int m = missing || (!audio && (d->kind == DISC_BIN || d->kind == DISC_ISO));
  const char *films = "films sans son (pas de secteurs XA)";
  int fl = small && d->nmovies > 0;
  if (m && small)
    snprintf(text, sizeof text, "Image .iso : pas de musique (pas de pistes audio CD)%s%s", fl ? ", " : "", fl ? films : "");
  else if (m)
    snprintf(text, sizeof text, "Pas de musique : image sans pistes audio CD (seulement la piste de données)");
  else if (fl)
    snprintf(text, sizeof text, "Image .iso : %s", films);
  else
    text[0] = 0;
  return text;
}

void cd_print_toc(FILE *out) {
  DiscImage *d = &disc_game;
  fprintf(out, "format : %s\n", cd_disc_kind());
  for (int t = 1; t <= d->ntracks; t++) {
    u32 end = t < d->ntracks ? d->track_pregap[t + 1] : d->leadout;
    int absent = d->kind != DISC_CHD && !in_stream(d, d->track_start[t], 0);
    fprintf(out, "piste %2d %s début %6u prégap %3u fin %6u%s\n", t, d->track_audio[t] ? "audio  " : "données",
            d->track_start[t], d->track_start[t] - d->track_pregap[t], end, absent ? "  (absente de l'image)" : "");
  }
  for (int i = 0; i < d->nmovies; i++)
    fprintf(out, "film (.STR/.XA) : secteurs %u..%u\n", d->movies[i][0],
            d->movies[i][1] > d->movies[i][0] ? d->movies[i][1] - 1 : d->movies[i][0]);
  const char *info = cd_disc_info();
  fprintf(out, "fin du disque %u ; %s\n", d->leadout, *info ? info : "rien ne manque");
}
