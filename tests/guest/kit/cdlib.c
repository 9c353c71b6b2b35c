/* The drive's command protocol as the guest sees it: write the parameters,
   the command, then wait for each answer in the interrupt flag register,
   read its bytes, acknowledge it. Data sectors arrive as INT1: ask for the
   sector (request bit 7), copy it by DMA, acknowledge. */
#include "cdlib.h"

#include "zel_guest.h"

/* Drives the CD hardware by polling, building up from single commands to starting a disc's
   program. cd_boot locates files with cd_find, which pulls directory sectors through
   cd_read_sectors, which in turn sends its commands and collects the answers. The index register
   decides what the other three addresses mean, so it is set again before each group of accesses.
   No state is kept here: one sector buffer is reused for successive reads, so anything needed
   later must be copied out first. */
#define CD_R0 ZEL_R8(ZEL_CD_INDEX)
#define CD_R1 ZEL_R8(ZEL_CD_REG1)
#define CD_R2 ZEL_R8(ZEL_CD_REG2)
#define CD_R3 ZEL_R8(ZEL_CD_REG3)

/* Waits for an answer; gives its INT number, 0 after too long. */
static int cd_wait(unsigned char *resp) {
  for (unsigned spin = 0; spin < 4000000; spin++) {
    CD_R0 = 1;
    int irq = CD_R3 & 7;
    if (!irq) continue;
    int n = 0;
    /* Bit 5 stays set while answer bytes remain. They are drained even when resp is null, and the
       cap of 16 matches the callers' buffers. */
    while ((CD_R0 & 0x20) && n < 16) {
      unsigned char b = CD_R1;
      if (resp) resp[n] = b;
      n++;
    }
    return irq;
  }
  return 0;
}

static void cd_ack(void) {
  CD_R0 = 1;
  CD_R3 = 0x1F;
}

static int second_answer(int cmd) {
  return cmd == 0x07 || cmd == 0x08 || cmd == 0x09 || cmd == 0x0A || cmd == 0x12 || cmd == 0x15 || cmd == 0x16 ||
         cmd == 0x1A || cmd == 0x1E;
}

int cd_cmd(int cmd, const unsigned char *params, int n, unsigned char *resp) {
  CD_R0 = 0;
  for (int i = 0; i < n; i++) CD_R2 = params[i];
  CD_R0 = 0;
  CD_R1 = (unsigned char)cmd;
  int irq = cd_wait(resp);
  cd_ack();
  /* INT3 only accepts the command; these commands report completion separately. After an error (5)
     or a timeout (0) there is no second wait. */
  if (irq == 3 && second_answer(cmd)) {
    irq = cd_wait(resp);
    cd_ack();
  }
  return irq;
}

static unsigned char bcd(unsigned v) { return (unsigned char)((v / 10) * 16 + v % 10); }

int cd_read_sectors(unsigned lsn, unsigned count, void *dst) {
  unsigned char loc[3], r[16];
  /* Disc time starts 150 frames before sector 0, at 75 frames a second: lsn 16 gives 166, sent as
     00:02:16 in BCD. */
  unsigned abs = lsn + 150;
  loc[0] = bcd(abs / 4500);
  loc[1] = bcd(abs / 75 % 60);
  loc[2] = bcd(abs % 75);
  if (cd_cmd(0x02, loc, 3, r) != 3) return 0;
  /* Double speed with 2,048-byte data sectors, matching the 512 words copied below. */
  unsigned char speed = 0x80;
  if (cd_cmd(0x0E, &speed, 1, r) != 3) return 0;
  CD_R0 = 0;
  CD_R1 = 0x06; /* ReadN */
  if (cd_wait(r) != 3) return 0;
  cd_ack();
  unsigned char *p = dst;
  int ok = 1;
  for (unsigned k = 0; k < count; k++) {
    int irq = cd_wait(r);
    if (irq != 1) {
      cd_ack();
      ok = 0;
      break;
    }
    CD_R0 = 0;
    CD_R3 = 0x80; /* request the sector */
    ZEL_R32(ZEL_DPCR) |= 0x8000;
    ZEL_R32(ZEL_DMA_MADR(3)) = (unsigned)p;
    ZEL_R32(ZEL_DMA_BCR(3)) = (1u << 16) | 512;
    ZEL_R32(ZEL_DMA_CHCR(3)) = 0x11000000;
    while (ZEL_R32(ZEL_DMA_CHCR(3)) & 0x01000000) {
    }
    CD_R0 = 0;
    CD_R3 = 0x00; /* done with this one */
    cd_ack();
    p += 2048;
  }
  /* ReadN keeps delivering sectors until stopped, so this runs after a failed read too. */
  cd_cmd(0x09, 0, 0, r); /* Pause */
  return ok;
}

static unsigned le32(const unsigned char *p) { return p[0] | p[1] << 8 | p[2] << 16 | (unsigned)p[3] << 24; }

static int upper(int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

int cd_find(const char *path, unsigned *lsn, unsigned *size, unsigned char *work) {
  if (!cd_read_sectors(16, 1, work)) return 0;
  if (work[1] != 'C' || work[2] != 'D' || work[3] != '0') return 0;
  /* The root directory's record sits at byte 156 of the volume descriptor, with its extent at +2
     and length at +10. */
  unsigned ext = le32(work + 156 + 2), len = le32(work + 156 + 10);
  while (*path == '\\' || *path == '/') path++;
  while (*path) {
    int n = 0;
    while (path[n] && path[n] != '\\' && path[n] != '/' && path[n] != ';') n++;
    int found = 0;
    for (unsigned s = 0; s < (len + 2047) / 2048 && !found; s++) {
      if (!cd_read_sectors(ext + s, 1, work)) return 0;
      /* A zero length byte ends the records of this sector; the search goes on in the next one. */
      for (unsigned o = 0; o + 33 < 2048 && work[o] && !found;) {
        const unsigned char *rec = work + o;
        int nl = rec[32];
        /* Accepts the bare name or one with a version: "SYSTEM.CNF" (n = 10) matches
           "SYSTEM.CNF;1" (nl = 12). */
        if (nl >= n && 33 + nl <= rec[0] && (nl == n || rec[33 + n] == ';')) {
          int same = 1;
          for (int i = 0; i < n; i++) same &= upper(rec[33 + i]) == upper(path[i]);
          if (same) {
            /* The match becomes the directory searched for the next path component, or the result
               if none follows. */
            ext = le32(rec + 2);
            len = le32(rec + 10);
            found = 1;
          }
        }
        o += rec[0];
      }
    }
    if (!found) return 0;
    path += n;
    if (*path == ';') break;
    while (*path == '\\' || *path == '/') path++;
  }
  *lsn = ext;
  *size = len;
  return 1;
}

int cd_boot(void) {
  unsigned buf[512]; /* one sector, word-aligned */
  unsigned char *sec = (unsigned char *)buf;
  unsigned lsn, size;
  unsigned char r[16];
  cd_cmd(0x0A, 0, 0, r); /* Init */
  if (!cd_find("SYSTEM.CNF", &lsn, &size, sec)) return 1;
  if (!cd_read_sectors(lsn, 1, sec)) return 4;
  /* The name after "cdrom:" on the BOOT line, up to ";". */
  char name[64];
  int n = 0;
  const char *t = (const char *)sec;
  const char *end = t + (size < 2048 ? size : 2047);
  for (; t + 6 <= end; t++)
    if (t[0] == 'c' && t[1] == 'd' && t[2] == 'r' && t[3] == 'o' && t[4] == 'm' && t[5] == ':') break;
  if (t + 6 > end) return 2;
  t += 6;
  while (t < end && (*t == '\\' || *t == '/')) t++;
  while (t < end && n < 63 && *t != ';' && *t != '\r' && *t != '\n' && *t != ' ') name[n++] = *t++;
  name[n] = 0;
  if (!n) return 2;
  if (!cd_find(name, &lsn, &size, sec)) return 3;
  if (!cd_read_sectors(lsn, 1, sec)) return 4;
  unsigned entry = buf[4], gp = buf[5], load = buf[6], body = buf[7], sbase = buf[12], ssize = buf[13];
  /* The address is masked to its offset in 2 MB of RAM: a load at 0x80010000 leaves room for at
     most 0x1F0000 bytes. */
  if (size < 0x800 || body > size - 0x800 || (load & 3) || (load & 0x1FFFFF) + body > 0x200000) return 5;
  /* The header fills the file's first sector, so the body starts one sector later. */
  if (body && !cd_read_sectors(lsn + 1, (body + 2047) / 2048, (void *)load)) return 4;
  unsigned sp = sbase ? sbase + ssize : ZEL_DEFAULT_SP;
  /* Set before the jump, because jr leaves no return address to come back to. */
  ZEL_R32(ZEL_MB_BOOTED) = 1;
  __asm__ volatile(
      "move $gp, %0\n\t"
      "move $sp, %1\n\t"
      "jr %2\n\t"
      "nop" ::"r"(gp),
      "r"(sp), "r"(entry));
  return 0;
}
