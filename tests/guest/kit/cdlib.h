/* A small CD driver for guest programs and the boot ROM: polls the drive's
   registers (no interrupt handler needed), moves sectors by DMA channel 3,
   walks the ISO 9660 tree. Uses no static data, so it runs from ROM. */
#ifndef ZEL_CDLIB_H
#define ZEL_CDLIB_H

/* Runs one command with `n` parameter bytes; waits for its first answer
   and, for commands that have one, the second. The answer's bytes land in
   `resp` (up to 16); gives the last INT number (5 on an error answer, 0 when
   the drive never answered). */
int cd_cmd(int cmd, const unsigned char *params, int n, unsigned char *resp);

/* Reads `count` 2,048-byte sectors from ISO logical sector `lsn` to `dst`
   (word-aligned) by DMA; 0 on failure. */
int cd_read_sectors(unsigned lsn, unsigned count, void *dst);

/* Finds a file by its path inside the disc ("SYSTEM.CNF", "DATA\\X.BIN" or
   "DATA/X.BIN"), its first logical sector and size in bytes; 0 when absent.
   `work` is a 2,048-byte word-aligned buffer. */
int cd_find(const char *path, unsigned *lsn, unsigned *size, unsigned char *work);

/* Reads SYSTEM.CNF, loads the executable its BOOT line names (header at
   0x10 entry, 0x14 gp, 0x18 load address, 0x1C body size, 0x30 stack base,
   0x34 stack size; body from byte 0x800) and jumps to it. Returns only when
   something failed, with a non-zero code: 1 no SYSTEM.CNF, 2 no BOOT line,
   3 boot file absent, 4 read error, 5 bad header. */
int cd_boot(void);

#endif
