// Quick save states. One StateFn carries every field in both directions, so
// the same walk over the machine and the devices saves and loads. A load
// first takes an image of the running machine, and puts it back whole when
// the file proves short or damaged.
#include "core/etat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cpu.h"
#include "core/crc32.h"
#include "core/hw.h"
#include "core/machine.h"
#include "core/rc.h"
#include "devices/cdrom.h"
#include "devices/disc.h"
#include "devices/mdec.h"
#include "devices/sio.h"
#include "devices/spu.h"
#include "graphics/gpu.h"
#include "graphics/gte.h"
#include "platform/plat.h"

const char *etat_erreur = "";

u8 *etat_sb;
u64 etat_sb_len;
static u64 etat_sb_cap, etat_sb_pos;
static u8 etat_sb_read;  // 1 while loading
static u8 etat_sb_err;   // failed growth or a read past sb_len; later reads copy nothing

static const u8 MAGIC[8] = {'Z', 'E', 'L', 'E', 'T', 'A', 'T', 0};

// ---------------------------------------------------------------- buffer

static int sb_room(u64 need) {
  if (etat_sb_pos + need <= etat_sb_cap) return 1;
  u64 cap = etat_sb_cap ? etat_sb_cap : 4194304;
  while (cap < etat_sb_pos + need) cap *= 2;
  u8 *b = (u8 *)realloc(etat_sb, cap);
  if (!b) {
    etat_sb_err = 1;
    return 0;
  }
  etat_sb = b;
  etat_sb_cap = cap;
  return 1;
}

void etat_io(void *data, size_t size) {
  if (etat_sb_err) return;
  if (etat_sb_read) {
    if (size > etat_sb_len - etat_sb_pos) {
      etat_sb_err = 1;
      return;
    }
    memcpy(data, etat_sb + etat_sb_pos, size);
  } else {
    if (!sb_room(size)) return;
    memcpy(etat_sb + etat_sb_pos, data, size);
  }
  etat_sb_pos += size;
}

// ---------------------------------------------------------------- header

static void put32(u8 *p, u32 v) {
  for (int i = 0; i < 4; i++) p[i] = (u8)(v >> (8 * i));
}
static u32 get32(const u8 *p) { return p[0] | p[1] << 8 | p[2] << 16 | (u32)p[3] << 24; }

// Sector 16 (the volume descriptor) and the root directory's first sector
// tell discs apart; 0 when the disc cannot be read at all.
static u32 disc_identity(void) {
  u8 s[2048];
  if (!cd_read_sector_user(16, s)) return 0;
  u32 crc = crc32(s, sizeof s);
  u32 root = get32(s + 158);
  if (root <= 0x7FFFFFFFu && cd_read_sector_user((int)root, s)) crc = crc32(s, sizeof s, crc);
  return crc;
}

void etat_head_fill(u8 *h, int value) {
  memcpy(h, MAGIC, 8);
  put32(h + 8, ETAT_VERSION);
  put32(h + 12, ETAT_LAYOUT);
  put32(h + 16, ETAT_CPU);
  put32(h + 20, ETAT_GTE);
  put32(h + 24, disc_identity());
  put32(h + 28, (u32)value);
}

// ---------------------------------------------------------------- machine sections

// One section laid out in a local block: each field goes to or comes from its
// little-endian place, reserved words are written as zero and skipped on load.
struct Sec {
  u8 *b;
  u32 at;
  int loading;
};

static void fld(Sec &s, u32 &v) {
  if (s.loading)
    v = get32(s.b + s.at);
  else
    put32(s.b + s.at, v);
  s.at += 4;
}
static void fld64(Sec &s, u64 &v) {
  u32 lo = (u32)v, hi = (u32)(v >> 32);
  fld(s, lo);
  fld(s, hi);
  if (s.loading) v = (u64)hi << 32 | lo;
}
static void reserved(Sec &s, u32 n) {
  if (!s.loading) memset(s.b + s.at, 0, n);
  s.at += n;
}

static void cpu_fields(Sec &s, Cpu &c) {
  for (u32 &r : c.r) fld(s, r);
  fld(s, c.hi);
  fld(s, c.lo);
  fld(s, c.pc);
  fld(s, c.next_pc);
  fld(s, c.cur_pc);
  for (u32 &r : c.cop0) fld(s, r);
  fld(s, c.in_delay);
  fld(s, c.branch_pending);
  fld(s, c.load_reg);
  fld(s, c.load_val);
  reserved(s, 4);
  fld64(s, c.cycles);
}

static void gte_fields(Sec &s, GteRegs &g) {
  for (u32 &r : g.data) fld(s, r);
  for (u32 &r : g.ctrl) fld(s, r);
}

// The scratchpad and I/O registers, held in a copy of the record's tail so a
// damaged section can be refused before it reaches the machine.
struct IoPart {
  u8 scratch[1024];
  u32 i_stat, i_mask, memctl[9], ram_size, cache_ctl;
  u32 dma_madr[7], dma_bcr[7], dma_chcr[7], dpcr, dicr;
  RootCounter timers[3];
  u32 scanline;
  u64 next_line;
  u32 vblank_flag, vblank_count;
};

static void io_fields(Sec &s, IoPart &m) {
  if (s.loading)
    memcpy(m.scratch, s.b, 1024);
  else
    memcpy(s.b, m.scratch, 1024);
  s.at = 1024;
  fld(s, m.i_stat);
  fld(s, m.i_mask);
  for (u32 &r : m.memctl) fld(s, r);
  fld(s, m.ram_size);
  fld(s, m.cache_ctl);
  for (u32 &r : m.dma_madr) fld(s, r);
  for (u32 &r : m.dma_bcr) fld(s, r);
  for (u32 &r : m.dma_chcr) fld(s, r);
  fld(s, m.dpcr);
  fld(s, m.dicr);
  for (RootCounter &t : m.timers) {
    fld(s, t.counter);
    fld(s, t.mode);
    fld(s, t.target);
    reserved(s, 4);
    fld64(s, t.stamp);
  }
  reserved(s, 8);
  fld(s, m.scanline);
  reserved(s, 4);
  fld64(s, m.next_line);
  fld(s, m.vblank_flag);
  fld(s, m.vblank_count);
}

static void io_take(IoPart &o, const Machine &m) {
  memcpy(o.scratch, m.scratch, sizeof o.scratch);
  o.i_stat = m.i_stat;
  o.i_mask = m.i_mask;
  memcpy(o.memctl, m.memctl, sizeof o.memctl);
  o.ram_size = m.ram_size;
  o.cache_ctl = m.cache_ctl;
  memcpy(o.dma_madr, m.dma_madr, sizeof o.dma_madr);
  memcpy(o.dma_bcr, m.dma_bcr, sizeof o.dma_bcr);
  memcpy(o.dma_chcr, m.dma_chcr, sizeof o.dma_chcr);
  o.dpcr = m.dpcr;
  o.dicr = m.dicr;
  for (int i = 0; i < 3; i++) o.timers[i] = m.timers[i];
  o.scanline = m.scanline;
  o.next_line = m.next_line;
  o.vblank_flag = m.vblank_flag;
  o.vblank_count = m.vblank_count;
}

static void io_give(Machine &m, const IoPart &o) {
  memcpy(m.scratch, o.scratch, sizeof m.scratch);
  m.i_stat = o.i_stat;
  m.i_mask = o.i_mask;
  memcpy(m.memctl, o.memctl, sizeof m.memctl);
  m.ram_size = o.ram_size;
  m.cache_ctl = o.cache_ctl;
  memcpy(m.dma_madr, o.dma_madr, sizeof m.dma_madr);
  memcpy(m.dma_bcr, o.dma_bcr, sizeof m.dma_bcr);
  memcpy(m.dma_chcr, o.dma_chcr, sizeof m.dma_chcr);
  m.dpcr = o.dpcr;
  m.dicr = o.dicr;
  for (int i = 0; i < 3; i++) m.timers[i] = o.timers[i];
  m.scanline = o.scanline;
  m.next_line = o.next_line;
  m.vblank_flag = o.vblank_flag;
  m.vblank_count = o.vblank_count;
}

// |a - b| <= d without wrapping, whatever the file holds.
static int near(u64 a, u64 b, u64 d) { return a >= b ? a - b <= d : b - a <= d; }

// Values the console itself can never hold: a register index past r31, a
// counter or target past 16 bits, a next scanline more than about two frames
// from the cycle counter (a running machine keeps it within one scanline, and
// a frame would otherwise run for the whole distance), or a counter's time
// stamp ahead of the clock (the counter would stand still until the clock
// got there). Such a file is damaged. A stamp far behind is normal: counters
// nobody reads are brought up to date only when read.
static int io_sane(const IoPart &o, u64 cycles) {
  const u64 line_far = 1ull << 21;
  for (const RootCounter &t : o.timers) {
    if (t.counter > 0xFFFF || t.target > 0xFFFF) return 0;
    if (t.stamp > cycles && t.stamp - cycles > line_far) return 0;
  }
  if (!near(o.next_line, cycles, line_far)) return 0;
  return 1;
}

// Carries one section whole: while loading it is taken only when the bytes
// left hold it entirely (st_io refuses a partial read).
static int section(u8 *buf, u32 n) {
  etat_io(buf, n);
  return !etat_sb_err;
}

void etat_machine(int loading) {
  Machine *m = zel_mach;
  u8 b[ETAT_IO];
  Sec s{b, 0, loading};
  // What is saved is the clocks as the eager clock has them here.
  if (!loading) hw_catch(rc_blk_at);

  Cpu c = m->cpu;
  if (!loading) cpu_fields(s, c);
  if (section(b, ETAT_CPU) && loading) {
    cpu_fields(s, c);
    if (c.load_reg > 31)
      etat_sb_err = 1;
    else
      m->cpu = c;
  }

  GteRegs g = m->gte;
  s.at = 0;
  if (!loading) gte_fields(s, g);
  if (section(b, ETAT_GTE) && loading) {
    gte_fields(s, g);
    m->gte = g;
  }

  etat_io(m->ram, sizeof m->ram);

  IoPart o;
  io_take(o, *m);
  s.at = 0;
  if (!loading) io_fields(s, o);
  if (section(b, ETAT_IO) && loading) {
    io_fields(s, o);
    if (io_sane(o, m->cpu.cycles))
      io_give(*m, o);
    else
      etat_sb_err = 1;
  }

  cpu_state(etat_io);
  hw_state(etat_io);
  gte_state(etat_io, loading);
  gpu_state(etat_io, loading);
  cd_state(etat_io);
  spu_state(etat_io, loading);
  mdec_state(etat_io, loading);
  sio_state(etat_io);
  if (loading) rc_blk_at = m->cpu.cycles;
}

void etat_snapshot(int value) {
  u8 h[ETAT_HEADER];
  etat_head_fill(h, value);
  etat_sb_read = 0;
  etat_sb_err = 0;
  etat_sb_pos = 0;
  if (!sb_room(ETAT_HEADER)) return;
  memcpy(etat_sb, h, ETAT_HEADER);
  etat_sb_pos = ETAT_HEADER;
  etat_machine(0);
  etat_sb_len = etat_sb_pos;
}

// ---------------------------------------------------------------- files

// A quick save's own temporary left by a killed save begins as a quick save.
static int etat_ours(const u8 *head, size_t n) { return n >= 8 && memcmp(head, MAGIC, 8) == 0; }

int etat_sauver(const char *path, int value) {
  // The temporary file is moved over the target: a device, a folder or a pipe
  // there would be replaced by a plain file.
  int kind = plat_file_kind(path);
  if (kind == PLAT_FOLDER || kind == PLAT_OTHER) {
    etat_erreur = "fichier impossible à remplacer";
    return 0;
  }
  etat_snapshot(value);
  if (etat_sb_err) {
    etat_erreur = "mémoire insuffisante";
    return 0;
  }
  // A name cut to fit could be the target itself, or another file; a name
  // already taken is somebody's file and is never truncated.
  char tmp[4200];
  FILE *f = plat_temp_beside(path, tmp, sizeof tmp, etat_ours);
  if (!f) {
    etat_erreur = "fichier impossible à écrire";
    return 0;
  }
  size_t n = fwrite(etat_sb, 1, (size_t)etat_sb_len, f);
  if (fclose(f) != 0 || n != etat_sb_len) {
    plat_remove(tmp);
    etat_erreur = "écriture incomplète";
    return 0;
  }
  if (!plat_replace_file(tmp, path)) {
    plat_remove(tmp);
    etat_erreur = "fichier impossible à remplacer";
    return 0;
  }
  return 1;
}

// The whole file in a fresh block, or null with the failure's text set.
static u8 *read_whole(const char *path, u64 *len) {
  // A pipe would block the open and a device never ends: only plain files.
  int kind = plat_file_kind(path);
  if (kind != PLAT_ABSENT && kind != PLAT_REGULAR) {
    etat_erreur = "fichier illisible";
    return nullptr;
  }
  FILE *f = plat_fopen(path, "rb");
  if (!f) {
    etat_erreur = "pas de sauvegarde rapide";
    return nullptr;
  }
  u8 *b = nullptr;
  long long n = -1;
  if (fseeko(f, 0, SEEK_END) == 0) n = (long long)ftello(f);
  // One byte is read before the block is asked for: what opens but cannot be
  // read (a folder, whose length says nothing) needs no memory to be refused.
  u8 first;
  if (n >= ETAT_HEADER + 1 && fseeko(f, 0, SEEK_SET) == 0 && fread(&first, 1, 1, f) == 1 &&
      fseeko(f, 0, SEEK_SET) == 0)
    b = (u8 *)malloc((size_t)n);
  if (b && fread(b, 1, (size_t)n, f) != (size_t)n) {
    free(b);
    b = nullptr;
  }
  fclose(f);
  if (!b) {
    etat_erreur = "fichier illisible";
    return nullptr;
  }
  *len = (u64)n;
  return b;
}

int etat_charger(const char *path, int *value) {
  u64 n;
  u8 *file = read_whole(path, &n);
  if (!file) return 0;
  u8 h[ETAT_HEADER];
  etat_head_fill(h, 0);
  const char *refus = nullptr;
  if (memcmp(file, h, 12) != 0)
    refus = "ce n'est pas une sauvegarde rapide de cet exe";
  else if (memcmp(file + 12, h + 12, 12) != 0)
    refus = "sauvegarde d'une autre version de l'exe";
  else if (memcmp(file + 24, h + 24, 4) != 0)
    refus = "sauvegarde faite avec un autre disque";
  if (!refus) {
    etat_snapshot(0);
    if (etat_sb_err) refus = "mémoire insuffisante";
  }
  if (refus) {
    free(file);
    etat_erreur = refus;
    return 0;
  }

  u8 *kept = etat_sb;
  u64 kept_len = etat_sb_len, kept_cap = etat_sb_cap;
  etat_sb = file;
  etat_sb_len = etat_sb_cap = n;
  etat_sb_read = 1;
  etat_sb_err = 0;
  etat_sb_pos = ETAT_HEADER;
  etat_machine(1);
  int bad = etat_sb_err || etat_sb_pos != etat_sb_len;
  u32 stored = get32(file + 28);
  free(file);
  etat_sb = kept;
  etat_sb_len = kept_len;
  etat_sb_cap = kept_cap;

  if (bad) {
    etat_sb_read = 1;
    etat_sb_err = 0;
    etat_sb_pos = ETAT_HEADER;
    etat_machine(1);
    etat_sb_read = 0;
    etat_erreur = "fichier tronqué ou abîmé : rien n'a changé";
    return 0;
  }
  etat_sb_read = 0;
  if (value) *value = (int)stored;
  return 1;
}
