// Serial port 0: the pad and memory-card protocols, byte by byte through the
// data register, each accepted byte acknowledged on line 7 a little later.
#include "devices/sio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/cpu.h"
#include "core/hw.h"
#include "core/machine.h"
#include "platform/plat.h"

u16 pad_buttons;

static u16 ctrl, mode, baud;
static u8 rx = 0xFF, rx_full;
static s32 irq_flag, ack_pending;
static s32 dev;  // 0 none, 1 pad, 2 memory card
static s32 idx;  // bytes of the transfer so far; REFUSED marks a refused one
static u8 card_flag = 8;
static u8 card_cmd, card_msb, card_lsb, card_chk, card_prev;
static u8 card_buf[128];

static char card_path[4096];  // empty: no card; the host opens no longer path
static u8 card[CARD_SIZE];
static int card_mem_only;    // the file is not to be touched: the card lives in memory
static int card_warned;

enum { REFUSED = 99, ACK_DELAY = 1500 };

static char card_said[4400];
static int card_said_new;

// Why the card lives in memory only: said on the error stream at once, and
// kept for the window and its log (card_news), which come up later.
static void card_tell(const char *text) {
  fprintf(stderr, "[carte] %s\n", text);
  snprintf(card_said, sizeof card_said, "%s", text);
  card_said_new = 1;
}

const char *card_news(void) {
  if (!card_said_new) return nullptr;
  card_said_new = 0;
  return card_said;
}

static void card_warn(void) {
  if (card_warned) return;
  card_warned = 1;
  char text[4400];
  snprintf(text, sizeof text,
           "impossible d'écrire la carte mémoire %s : la partie continue avec la carte en mémoire seulement", card_path);
  card_tell(text);
}

// A fresh card's own temporary left by a killed start begins as a card.
static int card_ours(const u8 *head, size_t n) { return n >= 2 && head[0] == 'M' && head[1] == 'C'; }

void card_format(u8 *img) {
  memset(img, 0, CARD_SIZE);
  for (int f = 0; f < 36; f++) {
    u8 *fr = img + 128 * f;
    if (f == 0) {
      fr[0] = 'M';
      fr[1] = 'C';
    } else if (f < 16) {
      fr[0] = 0xA0;
      fr[8] = fr[9] = 0xFF;
    } else {
      memset(fr, 0xFF, 4);
      fr[8] = fr[9] = 0xFF;
    }
    u8 x = 0;
    for (int i = 0; i < 127; i++) x ^= fr[i];
    fr[127] = x;
  }
  memcpy(img + 128 * 63, img, 128);
}

void card_open(const char *path) {
  card_path[0] = 0;
  card_mem_only = 0;
  card_warned = 0;
  card_said_new = 0;
  if (!path[0]) return;
  if (strlen(path) >= sizeof card_path) {
    fprintf(stderr, "[carte] chemin de la carte mémoire trop long, pas de carte : %s\n", path);
    return;
  }
  strcpy(card_path, path);
  // A device or a folder is no card file: writing frames into it would be
  // lost or worse. A pipe would block the open.
  int kind = plat_file_kind(path);
  if (kind == PLAT_FOLDER || kind == PLAT_OTHER) {
    card_format(card);
    card_mem_only = 1;
    card_warned = 1;
    char text[4400];
    snprintf(text, sizeof text,
             "%s n'est pas un fichier ordinaire : la partie continue avec une carte vierge en mémoire seulement", path);
    card_tell(text);
    return;
  }
  FILE *f = plat_fopen(path, "rb");
  int absent = !f && errno == ENOENT;
  // A link whose file is missing (on a drive not mounted) is the player's
  // own: a fresh card moved in would put a plain file in its place.
  char target[sizeof card_path];
  if (absent && plat_link_target(path, target, sizeof target) && strcmp(target, path) != 0) {
    card_format(card);
    card_mem_only = 1;
    card_warned = 1;
    char text[sizeof card_said];
    snprintf(text, sizeof text,
             "%s est un lien vers %s, qui n'existe pas (disque non branché ?) : le lien n'est pas touché, la partie "
             "continue avec une carte vierge en mémoire seulement",
             path, target);
    card_tell(text);
    return;
  }
  size_t got = 0;
  long size = 0;
  if (f) {
    got = fread(card, 1, CARD_SIZE, f);
    if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
    fclose(f);
  }
  if (got == CARD_SIZE) return;
  card_format(card);
  // A file that exists at full size but cannot be read is somebody's card:
  // never replace it; play on with a fresh card held in memory.
  if (!absent && (!f || size >= CARD_SIZE)) {
    card_mem_only = 1;
    card_warn();
    return;
  }
  // A shorter file holds somebody's bytes (a damaged card, another kind of
  // file): they are kept beside, under a name not yet taken, before the fresh
  // card is written.
  if (!absent && size > 0) {
    char kept[sizeof card_path + 16];
    int moved = 0;
    for (int i = 0; i < 100 && !moved; i++) {
      if (i) snprintf(kept, sizeof kept, "%s.ancien%d", path, i);
      else snprintf(kept, sizeof kept, "%s.ancien", path);
      if (plat_file_kind(kept) != PLAT_ABSENT) continue;
      moved = plat_rename(path, kept);
      if (!moved) break;
    }
    if (!moved) {
      card_mem_only = 1;
      card_warned = 1;
      char text[4400];
      snprintf(text, sizeof text,
               "%s est plus court qu'une carte (%ld octets) et n'a pas pu être mis de côté : il n'est pas touché, la "
               "partie continue avec une carte vierge en mémoire seulement",
               path, size);
      card_tell(text);
      return;
    }
    fprintf(stderr, "[carte] %s est plus court qu'une carte (%ld octets) : gardé sous %s, nouvelle carte vierge\n", path,
            size, kept);
  }
  // Written whole beside and moved in: a full disc leaves no partial card
  // that a later start would take for somebody's damaged one.
  char tmp[sizeof card_path + 16];
  FILE *o = plat_temp_beside(path, tmp, sizeof tmp, card_ours);
  int ok = o && fwrite(card, 1, CARD_SIZE, o) == CARD_SIZE;
  if (o && fclose(o) != 0) ok = 0;
  if (ok && !plat_replace_file(tmp, path)) ok = 0;
  if (!ok) {
    if (o) plat_remove(tmp);
    card_mem_only = 1;
    card_warn();
  }
}

void card_save_sector(int frame) {
  if (!card_path[0] || card_mem_only || frame < 0 || frame >= CARD_FRAMES) return;
  FILE *f = plat_fopen(card_path, "r+b");
  int ok = f && fseek(f, 128L * frame, SEEK_SET) == 0 && fwrite(card + 128 * frame, 1, 128, f) == 128;
  if (f && fclose(f) != 0) ok = 0;
  if (!ok) card_warn();
}

static void answer(u8 v, int ack) {
  rx = v;
  rx_full = 1;
  if (ack) {
    ack_pending = 1;
    hw_sched_add(1, zel_mach->cpu.cycles + ACK_DELAY);
  }
}

static void end(u8 v) {
  answer(v, 0);
  dev = 0;
}

static void pad_byte(int pos) {
  u16 b = (u16)~pad_buttons;
  switch (pos) {
    case 1: answer(0x41, 1); break;
    case 2: answer(0x5A, 1); break;
    case 3: answer((u8)b, 1); break;
    default: end((u8)(b >> 8)); break;
  }
}

static u32 card_frame(void) { return ((u32)card_msb << 8 | card_lsb) & (CARD_FRAMES - 1); }

static void card_read_byte(int pos, u8 in) {
  switch (pos) {
    case 4: card_msb = in; answer(0x00, 1); return;
    case 5:
      card_lsb = in;
      if (zel_mach->trace_level >= 1) fprintf(stderr, "[carte] lecture secteur %u\n", (u32)card_msb << 8 | card_lsb);
      answer(card_msb, 1);
      return;
    case 6: answer(0x5C, 1); return;
    case 7: answer(0x5D, 1); return;
    case 8:
      card_chk = card_msb ^ card_lsb;
      if (card_msb < 4) answer(card_msb, 1);
      else end(0xFF);
      return;
    case 9: answer(card_lsb, 1); return;
    default: break;
  }
  if (pos <= 137) {
    u8 v = card[128 * card_frame() + (pos - 10)];
    card_chk ^= v;
    answer(v, 1);
  } else if (pos == 138) {
    answer(card_chk, 1);
  } else {
    end(0x47);
  }
}

static void card_write_byte(int pos, u8 in) {
  if (pos == 4) {
    card_msb = card_prev = in;
    answer(0x00, 1);
  } else if (pos <= 134) {
    if (pos == 5) {
      card_lsb = in;
      card_chk = card_msb ^ in;
    } else {
      if (pos <= 133) card_buf[pos - 6] = in;
      card_chk ^= in;
    }
    answer(card_prev, 1);
    card_prev = in;
  } else if (pos == 135) {
    answer(0x5C, 1);
  } else if (pos == 136) {
    answer(0x5D, 1);
  } else if (card_msb >= 4) {
    end(0xFF);
  } else if (card_chk != 0) {
    end(0x4E);
  } else {
    u32 f = card_frame();
    memcpy(card + 128 * f, card_buf, 128);
    card_save_sector((int)f);
    card_flag = 0;
    if (zel_mach->trace_level >= 1) fprintf(stderr, "[carte] écriture secteur %u\n", f);
    end(0x47);
  }
}

static void card_byte(int pos, u8 in) {
  if (pos == 1) {
    card_cmd = in;
    if (zel_mach->trace_level >= 1) fprintf(stderr, "[carte %u] %c\n", zel_mach->vblank_count, in >= 0x20 && in <= 0x7E ? in : '?');
    if (in == 'R' || in == 'S' || in == 'W') answer(card_flag, 1);
    else end(card_flag);
    return;
  }
  if (pos == 2) return answer(0x5A, 1);
  if (pos == 3) return answer(0x5D, 1);
  if (card_cmd == 'R') return card_read_byte(pos, in);
  if (card_cmd == 'W') return card_write_byte(pos, in);
  static const u8 id[5] = {0x5C, 0x5D, 0x04, 0x00, 0x00};
  if (pos <= 8) answer(id[pos - 4], 1);
  else end(0x80);
}

static void data_byte(u8 in) {
  if ((ctrl & 0x2002) != 0x0002) return answer(0xFF, 0);
  if (dev == 0) {
    if (idx != 0) return answer(0xFF, 0);  // refused or ended: silent until deselected
    if (in == 0x01 || (in == 0x81 && card_path[0])) {
      dev = in == 0x01 ? 1 : 2;
      idx = 1;
      return answer(0xFF, 1);
    }
    idx = REFUSED;
    return answer(0xFF, 0);
  }
  int pos = idx++;
  if (dev == 1) pad_byte(pos);
  else card_byte(pos, in);
}

u32 sio_read(u32 addr, int) {
  switch (addr & 15) {
    case 0x0: {
      u32 v = 0xFFFFFF00u | rx;
      rx = 0xFF;
      rx_full = 0;
      return v;
    }
    case 0x4: return 0x0005u | (u32)rx_full << 1 | (u32)irq_flag << 9;
    case 0x8: return mode;
    case 0xA: return ctrl;
    case 0xE: return baud;
    default: return 0;
  }
}

void sio_write(u32 addr, u32 value) {
  switch (addr & 15) {
    case 0x0: data_byte((u8)value); break;
    case 0x8: mode = (u16)value; break;
    case 0xE: baud = (u16)value; break;
    case 0xA:
      ctrl = (u16)value;
      if (ctrl & 0x40) {
        sio_reset();
        break;
      }
      if (ctrl & 0x10) irq_flag = 0;
      if (!(ctrl & 0x02)) dev = idx = 0;
      break;
    default: break;
  }
}

void sio_tick(void) {
  if (!ack_pending) return;
  ack_pending = 0;
  if (ctrl & 0x1000) {
    irq_flag = 1;
    cpu_irq_raise(7);
  }
}

void sio_reset(void) {
  mode = ctrl = 0;
  baud = 0x88;
  rx = 0xFF;
  rx_full = 0;
  dev = idx = irq_flag = ack_pending = 0;
}

void sio_state(StateFn fn) {
  fn(&ctrl, 2);
  fn(&mode, 2);
  fn(&baud, 2);
  fn(&rx, 1);
  fn(&rx_full, 1);
  fn(&irq_flag, 4);
  fn(&ack_pending, 4);
  fn(&dev, 4);
  fn(&idx, 4);
  fn(&card_flag, 1);
  fn(&card_cmd, 1);
  fn(&card_msb, 1);
  fn(&card_lsb, 1);
  fn(&card_chk, 1);
  fn(&card_prev, 1);
  fn(card_buf, 128);
  // A damaged quick save must not put a transfer where it could index past
  // the card image; a sound state is left as it is.
  rx_full = rx_full != 0;
  irq_flag = irq_flag != 0;
  ack_pending = ack_pending != 0;
  if (dev < 0 || dev > 2 || idx < 0 || idx > 1000 ||
      (dev == 2 && card_cmd == 'R' && idx > 8 && card_msb >= 4)) {
    dev = 0;
    idx = REFUSED;
  }
}
