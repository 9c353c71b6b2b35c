/* Boot file of the drive's test discs: loaded by the boot ROM's CD driver,
   it reads DATA/CHECK.BIN through the drive and checks every byte against
   the pattern the disc maker wrote. Verdicts: 0 size, 1 wrong bytes, 2 first
   sector of the file. It also tells its verdict to whoever traces the drive:
   Test 0x20 when every check passed, the unknown command 0x1F otherwise. */
#include "cdlib.h"
#include "zel_guest.h"

#define BUF ((unsigned char *)0x80100000)

static unsigned char pattern(unsigned i) { return (unsigned char)(i * 31 + (i >> 8)); }

int main(void) {
  unsigned work[512];
  unsigned lsn = 0, size = 0;
  int bad = -1;
  if (cd_find("DATA\\CHECK.BIN", &lsn, &size, (unsigned char *)work) && size > 0 && size < 0x80000 &&
      cd_read_sectors(lsn, (size + 2047) / 2048, BUF)) {
    bad = 0;
    for (unsigned i = 0; i < size; i++) bad += BUF[i] != pattern(i);
  }
  ZEL_VERDICTS[0] = size;
  ZEL_VERDICTS[1] = (unsigned)bad;
  ZEL_VERDICTS[2] = lsn;
  unsigned char r[16], sub = 0x20;
  if (bad == 0)
    cd_cmd(0x19, &sub, 1, r);
  else
    cd_cmd(0x1F, 0, 0, r);
  return bad == 0 ? 0 : 1;
}
