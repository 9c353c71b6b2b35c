/*
 * Replaces title screens, billboards and loading music with those of the other edition's disc.
 * regions_apply drops all earlier work, opens the other disc and builds the replacements for the
 * settings that are on. Pictures end up in subs, which regions_sector consults as sectors are
 * read; music ends up in T, which regions_spu_key_on compares with sound memory. A match starts a
 * voice in A and sets its bit in regions_spu_alt, and regions_spu_sample then decodes it until its
 * data ends. The menu toggle changes a setting and runs regions_apply again.
 */
#include "shell/regions.h"

#include <cstdlib>
#include <cstring>

#include "devices/cdrom.h"
#include "devices/disc.h"
#include "devices/spu.h"
#include "shell/menu.h"
#include "shell/version.h"

int regions_title, regions_panels, regions_loadmus;
int regions_other_ver = -1;
u32 regions_spu_alt;

namespace {

// MUS_COMMON is the length of the opening that both discs' music files must share; the sample data
// used starts right after it. MUS_MIN makes sure at least 4096 bytes follow it.
enum { MAX_SUBS = 8, MAX_FILE = 4194304, SPU_RAM = 524288, MUS_COMMON = 33936, MUS_MIN = 38031, MUS_KEY = 16384 };

// A run of this disc's sectors and the bytes served for them; data is owned and holds count * 2048
// bytes.
struct Sub {
  s32 first, count;
  u8 *data;
};
Sub subs[MAX_SUBS];
int nsubs;

// Loading music: this disc's sample bytes that identify it in sound memory,
// and the other disc's sample played in its place.
struct Music {
  u8 *key, *other;
  u32 key_len, other_len;
};
Music T[2];

// block and loop are byte offsets of 16-byte ADPCM blocks in data, which the voice does not own.
// pos is the place within the 28 decoded samples with 12 fraction bits, and prev keeps the last
// sample of the block before for interpolation.
struct Voice {
  const u8 *data;
  u32 len, block, pos, loop;
  s16 dec[28];
  s16 s1, s2, prev;
  u8 flags;
};
Voice A[24];

u16 le16(const u8 *p) { return (u16)(p[0] | p[1] << 8); }

struct Fbd {
  int x1, y1, w1, h1, x2, y2, w2, h2;
  u64 need;  // header and both rectangles' pixels
};

// Success means only that the header is readable; the caller must still compare need with the
// file's length.
int fbd_header(const u8 *f, u32 len, Fbd *h) {
  if (len < 20 || f[0] != 'F' || f[1] != 'B' || le16(f + 2) != 1) return 0;
  h->x1 = le16(f + 4), h->y1 = le16(f + 6), h->w1 = le16(f + 8), h->h1 = le16(f + 10);
  h->x2 = le16(f + 12), h->y2 = le16(f + 14), h->w2 = le16(f + 16), h->h2 = le16(f + 18);
  // 64-bit: two 16-bit sides times two bytes overflow 32 bits.
  h->need = 20 + 2 * ((u64)h->w1 * h->h1 + (u64)h->w2 * h->h2);
  return 1;
}

// File offset of video-memory pixel (x, y), or -1 when the file lacks it.
s64 fbd_at(const Fbd &h, int x, int y) {
  // Pixels are two bytes each: the first rectangle follows the 20-byte header, the second follows
  // the first.
  if (x >= h.x1 && x < h.x1 + h.w1 && y >= h.y1 && y < h.y1 + h.h1)
    return 20 + 2 * ((s64)(x - h.x1) + (s64)h.w1 * (y - h.y1));
  if (x >= h.x2 && x < h.x2 + h.w2 && y >= h.y2 && y < h.y2 + h.h2)
    return 20 + 2 * (s64)h.w1 * h.h1 + 2 * ((s64)(x - h.x2) + (s64)h.w2 * (y - h.y2));
  return -1;
}

int read_sector(int disc, int n, u8 *dst) { return disc ? cd_other_read_user(n, dst) : cd_read_sector_user(n, dst); }

// Sectors the disc can hold: a directory claiming more is damaged.
u32 disc_sectors(int disc) {
  // Disc addresses count 150 sectors before the first data sector; 360000 serves when leadout
  // gives no usable size.
  const DiscImage &d = disc ? disc_other : disc_game;
  return d.leadout > 150 ? d.leadout - 150 : 360000;
}

void clear_all(void) {
  for (int i = 0; i < nsubs; i++) free(subs[i].data);
  nsubs = 0;
  for (Music &m : T) {
    free(m.key);
    free(m.other);
    m = Music{};
  }
  // Voices in A point into the music buffers just freed, so their bits must go too.
  regions_spu_alt = 0;
  regions_other_ver = -1;
}

void prepare(const char *mine_path, const char *other_path, int kind, const RegSpan *spans, int nspans) {
  if (nsubs == MAX_SUBS) return;
  int first = 0;
  u32 mine_len = 0, other_len = 0;
  // Each read depends on the one before, so a failure anywhere leaves made null, and the game
  // keeps its own sectors for this file.
  u8 *mine = regions_read_file(0, mine_path, &first, &mine_len);
  u8 *other = mine ? regions_read_file(1, other_path, nullptr, &other_len) : nullptr;
  u8 *made = other ? regions_fbd_build(mine, mine_len, other, other_len, kind, spans, nspans) : nullptr;
  free(other);
  if (!made) {
    free(mine);
    fprintf(stderr, "versions : %s pas préparé\n", mine_path);
    return;
  }
  if (made != mine) free(mine);
  // subs takes ownership of made. The count covers this disc's file rounded up: 2049 bytes make 2
  // sectors.
  subs[nsubs++] = {first, (s32)((mine_len + 2047) / 2048), made};
}

void prepare_music(Music *m, const char *path) {
  u32 a_len = 0, b_len = 0;
  u8 *a = regions_read_file(0, path, nullptr, &a_len);
  u8 *b = a ? regions_read_file(1, path, nullptr, &b_len) : nullptr;
  if (a && b && a_len > MUS_MIN && b_len > MUS_MIN && memcmp(a, b, MUS_COMMON) == 0) {
    // The key is cut to whole 16-byte blocks: a 40010-byte file leaves 6074 bytes after the common
    // part, giving a key of 6064. The replacement has no such 16384-byte cap, as it must play to
    // its end.
    u32 k = a_len - MUS_COMMON < (u32)MUS_KEY ? a_len - MUS_COMMON : (u32)MUS_KEY;
    m->key_len = k & ~15u;
    m->other_len = (b_len - MUS_COMMON) & ~15u;
    m->key = (u8 *)malloc(m->key_len);
    m->other = (u8 *)malloc(m->other_len);
    if (m->key && m->other) {
      memcpy(m->key, a + MUS_COMMON, m->key_len);
      memcpy(m->other, b + MUS_COMMON, m->other_len);
    } else {
      free(m->key);
      free(m->other);
      *m = Music{};
    }
  }
  if (!m->key) fprintf(stderr, "versions : musique de chargement de %s pas préparée\n", path);
  free(a);
  free(b);
}

void take_block(Voice &v) {
  // Flag 4 marks the block to come back to, so loop must be noted as the block is entered. s1 and
  // s2 carry the decoder's history from block to block.
  v.flags = v.data[v.block + 1];
  if (v.flags & 4) v.loop = v.block;
  spu_adpcm(v.data + v.block, v.dec, &v.s1, &v.s2);
}

}  // namespace

u8 *regions_read_file(int disc, const char *path, int *first, u32 *len) {
  u8 sec[2048];
  // Sector 16 holds the ISO 9660 volume descriptor; the root folder's first sector and byte size
  // are at offsets 158 and 166.
  if (!read_sector(disc, 16, sec) || memcmp(sec + 1, "CD001", 5) != 0) return nullptr;
  u32 extent, size;
  memcpy(&extent, sec + 158, 4);
  memcpy(&size, sec + 166, 4);
  const u32 limit = disc_sectors(disc);
  const char *p = path;
  while (*p == '/') p++;
  while (*p) {
    size_t n = strcspn(p, "/");
    // 64-bit, since a damaged size close to 4 GB would wrap when rounded up.
    u32 count = (u32)(((u64)size + 2047) / 2048);
    if (count == 0 || count > limit) return nullptr;
    int found = 0;
    for (u32 s = 0; s < count && !found; s++) {
      if (!read_sector(disc, (int)(extent + s), sec)) return nullptr;
      for (u32 o = 0; sec[o] != 0 && o + 33 < 2048; o += sec[o]) {
        u32 rl = sec[o], nl = sec[o + 32];
        if (nl < n || o + 33 + nl > 2048 || o + rl > 2048) continue;
        // File names on the disc may carry a version: "HS.FBD;1" matches "HS.FBD" because the
        // character after the match is a semicolon.
        if (nl != n && sec[o + 33 + n] != ';') continue;
        if (strncasecmp((const char *)sec + o + 33, p, n) != 0) continue;
        // The entry found becomes the folder searched for the next path part or, after the last
        // part, the file to read.
        memcpy(&extent, sec + o + 2, 4);
        memcpy(&size, sec + o + 10, 4);
        found = 1;
        break;
      }
    }
    if (!found) return nullptr;
    p += n;
    while (*p == '/') p++;
  }
  if (size < 1 || size > MAX_FILE) return nullptr;
  u32 nsec = (size + 2047) / 2048;
  // Whole sectors are read, so the buffer is rounded up while len reports the exact size.
  u8 *data = (u8 *)malloc((size_t)nsec * 2048);
  if (!data) return nullptr;
  for (u32 s = 0; s < nsec; s++)
    if (!read_sector(disc, (int)(extent + s), data + (size_t)s * 2048)) {
      free(data);
      return nullptr;
    }
  if (first) *first = (int)extent;
  *len = size;
  return data;
}

u8 *regions_fbd_build(const u8 *mine, u32 mine_len, const u8 *other, u32 other_len, int kind, const RegSpan *spans,
              int nspans) {
  Fbd a, b;
  if (!fbd_header(mine, mine_len, &a) || a.need > mine_len || !fbd_header(other, other_len, &b)) return nullptr;
  if (b.need > other_len) return nullptr;  // a short other file serves no kind
  // Whole sectors are served: the last one's tail past the file is zero,
  // never what the heap held before.
  if (kind == 0) {
    // Equal lengths and equal headers mean both files place the same rectangles at the same
    // offsets, so one can stand in for the other.
    if (mine_len != other_len || memcmp(mine, other, 20) != 0) return nullptr;
    u8 *r = (u8 *)calloc((mine_len + 2047) / 2048, 2048);
    if (r) memcpy(r, other, other_len);
    return r;
  }
  u8 *r = (u8 *)calloc((mine_len + 2047) / 2048, 2048);
  if (!r) return nullptr;
  memcpy(r, mine, mine_len);
  if (kind == 1) {
    for (int i = 0; i < nspans; i++) {
      const RegSpan &s = spans[i];
      s64 m0 = fbd_at(a, s.x, s.y), m1 = fbd_at(a, s.x + s.n - 1, s.y);
      s64 o0 = fbd_at(b, s.x, s.y), o1 = fbd_at(b, s.x + s.n - 1, s.y);
      // Both ends must be present and exactly n - 1 pixels apart, 30 bytes for 16 pixels; this
      // refuses a span that starts in one rectangle and ends in the other.
      if (m0 < 0 || m1 < 0 || o0 < 0 || o1 < 0 || m1 - m0 != 2 * (s.n - 1) || o1 - o0 != 2 * (s.n - 1)) {
        free(r);
        return nullptr;
      }
      memcpy(r + m0, other + o0, 2 * (size_t)s.n);
    }
    return r;
  }
  // Only the second rectangle's height may differ; b.h2 is a divisor below, so zero is refused.
  if (a.w1 != b.w1 || a.h1 != b.h1 || a.x2 != b.x2 || a.y2 != b.y2 || a.w2 != b.w2 || b.h2 == 0) {
    free(r);
    return nullptr;
  }
  size_t rect1 = 2 * (size_t)a.w1 * a.h1, row = 2 * (size_t)a.w2;
  memcpy(r + 20, other + 20, rect1);
  // Rows are picked in proportion to the heights: with 240 rows here and 200 there, row 120 comes
  // from row 100.
  for (int i = 0; i < a.h2; i++)
    memcpy(r + 20 + rect1 + row * i, other + 20 + rect1 + row * ((size_t)i * b.h2 / a.h2), row);
  return r;
}

void regions_apply(void) {
  clear_all();
  // Set even when nothing is substituted; with nsubs at 0 the hook leaves sectors alone.
  cd_sector_hook = regions_sector;
  if (!(regions_title || regions_panels || regions_loadmus) || (version_edition != 0 && version_edition != 1)) return;
  regions_other_ver = version_other_open();
  if (regions_other_ver < 0) return;
  if (regions_title) {
    const char *e1 = "/ETC/ZELT1E.FBD", *a1 = "/ETC/ZELT1A.FBD", *e2 = "/ETC/ZELT2E.FBD", *a2 = "/ETC/ZELT2A.FBD";
    int us = version_edition == 1;
    // The path on this disc comes first, as its sectors are the ones replaced; the two editions
    // name their title files differently.
    prepare(us ? a1 : e1, us ? e1 : a1, 2, nullptr, 0);
    prepare(us ? a2 : e2, us ? e2 : a2, 2, nullptr, 0);
  }
  if (regions_panels) {
    prepare("/DATA/CRSFBD/HS.FBD", "/DATA/CRSFBD/HS.FBD", 0, nullptr, 0);
    prepare("/DATA/CRSFBD/TS.FBD", "/DATA/CRSFBD/TS.FBD", 0, nullptr, 0);
    static const RegSpan as3[2] = {{944, 451, 16}, {960, 451, 16}};
    if (version_edition == 1) prepare("/DATA/CRSFBD/AS3.FBD", "/DATA/CRSFBD/AS3.FBD", 1, as3, 2);
  }
  if (regions_loadmus) {
    prepare_music(&T[0], "/SOUND/ETC/SEL_SE.VB");
    prepare_music(&T[1], "/SOUND/ETC/SBC_SEL.VB");
  }
}

void regions_sector(u32 lba, u8 *sector) {
  if (lba < 150) return;
  s64 n = (s64)lba - 150;
  for (int i = 0; i < nsubs; i++)
    if (n >= subs[i].first && n < (s64)subs[i].first + subs[i].count) {
      // User data starts after 12 sync, 4 header and 8 subheader bytes. For lba 1150 and a file
      // starting at sector 1000, the first 2048 bytes of data are copied.
      memcpy(sector + 24, subs[i].data + (size_t)(n - subs[i].first) * 2048, 2048);
      return;
    }
}

void regions_voice_play(int v, const u8 *data, u32 len) {
  Voice &s = A[v];
  s = Voice{};
  s.data = data;
  s.len = len;
  // Less than one block cannot be decoded, so the voice's bit is not set.
  if (len < 16) return;
  take_block(s);
  regions_spu_alt |= 1u << v;
}

void regions_spu_key_on(int v, const u8 *spu_ram, u32 start) {
  if (v < 0 || v >= 24) return;
  // Any new key-on takes the voice back from the substitute; only a match below hands it over
  // again.
  regions_spu_alt &= ~(1u << v);
  if (!regions_loadmus) return;
  for (const Music &m : T)
    if (m.key && (u64)start + m.key_len <= SPU_RAM && memcmp(spu_ram + start, m.key, m.key_len) == 0)
      return regions_voice_play(v, m.other, m.other_len);
}

int regions_spu_sample(int v, u32 pitch) {
  Voice &s = A[v];
  // At pos 0x1800, i is 1 and the fraction 2048 of 4096, so the output is halfway between samples
  // 0 and 1.
  int i = (int)(s.pos >> 12);
  int s1 = s.dec[i], s0 = i ? s.dec[i - 1] : s.prev;
  int out = s0 + (int)(((s.pos & 4095) * (s64)(s1 - s0)) >> 12);
  s.pos += pitch < 0x3FFF ? pitch : 0x3FFF;
  // 0x1C000 is 28 samples in 12-bit fixed point: the block is used up and the remainder carries
  // into the next.
  while (s.pos >= 0x1C000) {
    s.pos -= 0x1C000;
    s.prev = s.dec[27];
    u32 next;
    // Flag 1 ends the sample, and flag 2 with it jumps to loop instead of stopping.
    if (!(s.flags & 1))
      next = s.block + 16;
    else if (s.flags & 2)
      next = s.loop;
    else
      next = ~0u;
    if (next == ~0u || (u64)next + 16 > s.len) {
      // The voice ends here, but the value already computed is still returned.
      regions_spu_alt &= ~(1u << v);
      break;
    }
    s.block = next;
    take_block(s);
  }
  return out;
}

int regions_ini(const char *key, int value) {
  int *slot = !strcmp(key, "ecran_titre_autre_version")          ? &regions_title
              : !strcmp(key, "panneaux_autre_version")           ? &regions_panels
              : !strcmp(key, "musique_chargement_autre_version") ? &regions_loadmus
                                                                 : nullptr;
  // Zero tells the caller the key is not one of these three; any nonzero value is stored as 1.
  if (!slot) return 0;
  *slot = value != 0;
  return 1;
}

void regions_ini_save(FILE *f) {
  fprintf(f, "ecran_titre_autre_version=%d\npanneaux_autre_version=%d\nmusique_chargement_autre_version=%d\n",
          regions_title, regions_panels, regions_loadmus);
}

int regions_menu_lines(MenuLine *l) {
  if (version_edition > 1) return 0;
  static const char *const labels[3] = {"Écran titre", "Panneaux publicitaires", "Musique de chargement"};
  const int set[3] = {regions_title, regions_panels, regions_loadmus};
  for (int i = 0; i < 3; i++) {
    // A setting can be on with no other disc found; the line then says so rather than naming an
    // edition.
    const char *v = !set[i]            ? "d'origine"
                    : regions_other_ver == -1 ? "autre version introuvable"
                    : regions_other_ver == 1  ? "de la version US"
                                      : "de la version PAL";
    snprintf(l[i].label, sizeof l[i].label, "%s", labels[i]);
    snprintf(l[i].value, sizeof l[i].value, "%s", v);
  }
  return 3;
}

void regions_menu_toggle(int i) {
  int *set[3] = {&regions_title, &regions_panels, &regions_loadmus};
  if (i < 0 || i > 2) return;
  *set[i] = !*set[i];
  // Everything is rebuilt, as regions_apply starts by clearing all substitutions, not just this
  // line's.
  regions_apply();
}
