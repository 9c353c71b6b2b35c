/* Decodes a 48 x 32 picture (six macroblocks, column by column) through the
   movie decoder twice: in 24-bit colour by DMA, the output channel started
   before the input so that the decoder completes it late, into RAM at
   OUT24; then in 15-bit colour through the registers into RAM at OUT15,
   which it also copies into VRAM at (0, 0) and shows.

   Verdicts: 0 output DMA completed (1), 1 status after the DMA decode
   (output empty, not busy: 1), 2 words read through the data register,
   3 status bits 15-0 while the 15-bit command waited for its last word. */
#include "devs_rom.h"

extern const unsigned short mdec_stream[];
extern const unsigned mdec_stream_words;
extern const unsigned char mdec_iq_y[64], mdec_iq_uv[64];
extern const short mdec_idct[64];

#define IN 0x80040000
#define OUT24 0x80060000
#define OUT15 0x80070000
#define MB 6

static void tables(void) {
  ZEL_R32(ZEL_MDEC0) = 0x40000001;
  for (int i = 0; i < 64; i += 4)
    ZEL_R32(ZEL_MDEC0) = mdec_iq_y[i] | mdec_iq_y[i + 1] << 8 | mdec_iq_y[i + 2] << 16 | (unsigned)mdec_iq_y[i + 3] << 24;
  for (int i = 0; i < 64; i += 4)
    ZEL_R32(ZEL_MDEC0) = mdec_iq_uv[i] | mdec_iq_uv[i + 1] << 8 | mdec_iq_uv[i + 2] << 16 | (unsigned)mdec_iq_uv[i + 3] << 24;
  ZEL_R32(ZEL_MDEC0) = 0x60000000;
  for (int i = 0; i < 64; i += 2) ZEL_R32(ZEL_MDEC0) = (unsigned short)mdec_idct[i] | (unsigned)(unsigned short)mdec_idct[i + 1] << 16;
}

static void gp0(unsigned w) { ZEL_R32(ZEL_GP0) = w; }

void rom_main(void) {
  devs_init();
  unsigned n = mdec_stream_words;
  volatile unsigned *in = (volatile unsigned *)IN;
  for (unsigned i = 0; i < n; i++) in[i] = mdec_stream[2 * i] | (unsigned)mdec_stream[2 * i + 1] << 16;
  ZEL_R32(ZEL_MDEC1) = 0x80000000;
  tables();

  ZEL_R32(ZEL_MDEC1) = 0x60000000;
  ZEL_R32(ZEL_MDEC0) = 0x30000000 | n;
  devs_dma(1, OUT24, (MB * 192 / 32) << 16 | 32, 0x01000200);
  devs_dma(0, IN, (n / 32) << 16 | 32, 0x01000201);
  devs_dma_wait(0);
  for (int t = 0; t < 1000 && (ZEL_R32(ZEL_DMA_CHCR(1)) & (1u << 24)); t++) {
  }
  ZEL_VERDICTS[0] = !(ZEL_R32(ZEL_DMA_CHCR(1)) & (1u << 24));
  unsigned s = ZEL_R32(ZEL_MDEC1);
  ZEL_VERDICTS[1] = (s & 0x80000000u) && !(s & 0x20000000u);

  ZEL_R32(ZEL_MDEC1) = 0;
  ZEL_R32(ZEL_MDEC0) = 0x38000000 | n;
  for (unsigned i = 0; i + 1 < n; i++) ZEL_R32(ZEL_MDEC0) = in[i];
  ZEL_VERDICTS[3] = ZEL_R32(ZEL_MDEC1) & 0xFFFF;
  ZEL_R32(ZEL_MDEC0) = in[n - 1];
  volatile unsigned *o15 = (volatile unsigned *)OUT15;
  unsigned got = 0;
  while (!(ZEL_R32(ZEL_MDEC1) & 0x80000000u)) o15[got++] = ZEL_R32(ZEL_MDEC0);
  ZEL_VERDICTS[2] = got;

  /* Into VRAM, macroblock by macroblock, and on screen. */
  ZEL_R32(ZEL_GP1) = 0x00000000;
  for (int m = 0; m < MB; m++) {
    gp0(0xA0000000);
    gp0(((m % 2) * 16) << 16 | (m / 2) * 16);
    gp0(16 << 16 | 16);
    for (int i = 0; i < 128; i++) gp0(o15[128 * m + i]);
  }
  ZEL_R32(ZEL_GP1) = 0x05000000;
  ZEL_R32(ZEL_GP1) = 0x08000001;
  ZEL_R32(ZEL_GP1) = 0x03000000;
  devs_done();
}
