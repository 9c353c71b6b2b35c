/* Boot file of the title-screen test discs: reads the title picture file
   through the drive, uploads its first rectangle to video memory and shows
   it, as the game does with its own title screen. The European disc's file
   is looked for first, then the US one's.

   Verdicts: 0 the file's size, 1 its first sector, 2 the shown rectangle as
   width | height << 16 (0 when the file was missing or not a picture). */
#include "cdlib.h"
#include "zel_guest.h"

#define BUF ((unsigned char *)0x80100000)

static void gp0(unsigned w) { ZEL_R32(ZEL_GP0) = w; }
static void gp1(unsigned w) { ZEL_R32(ZEL_GP1) = w; }
static unsigned le16(const unsigned char *p) { return p[0] | p[1] << 8; }

int main(void) {
  unsigned work[512];
  unsigned lsn = 0, size = 0;
  ZEL_VERDICTS[2] = 0;
  if (!cd_find("ETC\\ZELT1E.FBD", &lsn, &size, (unsigned char *)work) &&
      !cd_find("ETC\\ZELT1A.FBD", &lsn, &size, (unsigned char *)work))
    return 1;
  ZEL_VERDICTS[0] = size;
  ZEL_VERDICTS[1] = lsn;
  if (size < 20 || size > 0x80000 || !cd_read_sectors(lsn, (size + 2047) / 2048, BUF)) return 2;
  unsigned x = le16(BUF + 4), y = le16(BUF + 6), w = le16(BUF + 8), h = le16(BUF + 10);
  if (BUF[0] != 'F' || BUF[1] != 'B' || le16(BUF + 2) != 1 || w == 0 || w > 640 || (w & 1) || h == 0 ||
      h > 240 || 20 + 2 * w * h > size)
    return 3;

  /* The rectangle's pixels, two to a word, into video memory. */
  gp0(0xA0000000);
  gp0(y << 16 | x);
  gp0(h << 16 | w);
  const unsigned char *px = BUF + 20;
  for (unsigned i = 0; i < w * h / 2; i++, px += 4) gp0(le16(px) | le16(px + 2) << 16);

  /* Shown from its corner: 256, 320, 512 or 640 wide, h lines. */
  unsigned mode = w <= 256 ? 0 : w <= 320 ? 1 : w <= 512 ? 2 : 3;
  gp1(0x00000000);
  gp1(0x08000000 | mode);
  gp1(0x05000000 | y << 10 | x);
  gp1(0x07000000 | (16 + h) << 10 | 16);
  gp1(0x03000000);
  ZEL_VERDICTS[2] = w | h << 16;
  return 0;
}
