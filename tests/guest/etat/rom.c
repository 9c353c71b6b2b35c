/* Leaves work in flight in every device at each vertical blank and picks
   up its results after it, so that a quick save made between two frames
   must carry each device's state for the run to go on the same: a GTE
   projection whose FLAG and accumulators are read next frame, a movie
   decoder command fed a few words a frame, a serial-port byte sent before
   the blank and read after it, a sound voice keyed on and off, the root
   counters with counter 2 interrupting. What it reads goes into a RAM ring,
   which the per-frame hash covers. Runs forever. */
#include "devs_rom.h"

#define RING 0x80020000
#define RING_WORDS 4096

#define MTC2(v, r) __asm__ volatile("mtc2 %0, $" #r "\n\tnop" : : "r"(v))
#define CTC2(v, r) __asm__ volatile("ctc2 %0, $" #r "\n\tnop" : : "r"(v))
#define MFC2(r)                                                   \
  ({                                                              \
    unsigned v_;                                                  \
    __asm__ volatile("mfc2 %0, $" #r "\n\tnop" : "=r"(v_));       \
    v_;                                                           \
  })
#define CFC2(r)                                                   \
  ({                                                              \
    unsigned v_;                                                  \
    __asm__ volatile("cfc2 %0, $" #r "\n\tnop" : "=r"(v_));       \
    v_;                                                           \
  })
#define COP2(c) __asm__ volatile(".word %0" : : "i"(c))

static unsigned at;
static void put(unsigned v) {
  ZEL_R32(RING + 4 * (at++ % RING_WORDS)) = v;
}

static void gte_setup(void) {
  zel_sr_set(zel_sr_get() | 0x40000000u);
  CTC2(0x00000F00, 0);
  CTC2(0x01000000, 1);
  CTC2(0x00000F80, 2);
  CTC2(0x00000300, 3);
  CTC2(0x00001000, 4);
  CTC2(40, 5);
  CTC2(0xFFFFFFE0, 6);
  CTC2(300, 7);
  CTC2(160u << 16, 24);
  CTC2(120u << 16, 25);
  CTC2(220, 26);
  CTC2(0xFFFFFF00, 27);
  CTC2(0x01400000, 28);
}

/* Four words a block: DC, two coefficients, end of block. */
static unsigned mdec_word(unsigned i) {
  switch (i & 3) {
    case 0: return 0x0400u | ((i * 37) & 0x1FF);
    case 1: return 0x0400u | ((i * 11) & 0x3FF);
    case 2: return 0x0C00u | ((i * 5) & 0x3FF);
    default: return 0xFE00;
  }
}

void rom_main(void) {
  devs_init();
  gte_setup();
  zel_irq_enable(1u << ZEL_IRQ_SIO | 1u << ZEL_IRQ_TMR2);

  ZEL_R32(ZEL_T_MODE(0)) = 0;
  ZEL_R32(ZEL_T_MODE(1)) = 0x100;
  ZEL_R32(ZEL_T_TARGET(2)) = 3001;
  ZEL_R32(ZEL_T_MODE(2)) = 0x58;

  ZEL_R16(ZEL_SPU_BASE + 0x1AA) = 0xC000;
  ZEL_R16(ZEL_SPU_BASE + 0x180) = 0x3FFF;
  ZEL_R16(ZEL_SPU_BASE + 0x182) = 0x3FFF;
  ZEL_R16(ZEL_SPU_BASE + 0x00) = 0x3000;
  ZEL_R16(ZEL_SPU_BASE + 0x02) = 0x3000;
  ZEL_R16(ZEL_SPU_BASE + 0x04) = 0x0800;
  ZEL_R16(ZEL_SPU_BASE + 0x06) = 0x0200;
  ZEL_R16(ZEL_SPU_BASE + 0x08) = 0x8A0F;
  ZEL_R16(ZEL_SPU_BASE + 0x0A) = 0x5FC8;

  ZEL_R32(ZEL_MDEC1) = 0x80000000;
  ZEL_R32(ZEL_MDEC1) = 0;
  unsigned mdec_left = 0, mdec_i = 0;

  for (unsigned f = 0;; f++) {
    /* Before the blank: start things. */
    MTC2(((f * 7) & 0xFF) | ((f * 3) & 0xFF) << 16, 0);
    MTC2(800 + f, 1);
    COP2(0x4A180001); /* RTPS */
    if (mdec_left == 0) {
      mdec_left = 96;
      ZEL_R32(ZEL_MDEC0) = 0x38000000 | mdec_left;
    }
    for (int k = 0; k < 4 && mdec_left; k++, mdec_left--) ZEL_R32(ZEL_MDEC0) = mdec_word(mdec_i++);
    if (f % 40 == 3) ZEL_R16(ZEL_SPU_BASE + 0x188) = 1;
    if (f % 40 == 23) ZEL_R16(ZEL_SPU_BASE + 0x18C) = 1;
    ZEL_R16(ZEL_SIO_CTRL) = 0x1003;
    unsigned acks = DEVS_IRQS(ZEL_IRQ_SIO);
    ZEL_R8(ZEL_SIO_DATA) = 0x01;

    devs_vblank();

    /* After it: take the results. */
    put(f);
    put(CFC2(31));
    put(MFC2(14));
    put(MFC2(19));
    put(MFC2(24));
    COP2(0x4BA8003E); /* GPL, from the accumulators of the projection */
    put(MFC2(25));
    put(MFC2(26));
    put(MFC2(27));
    put(ZEL_R32(ZEL_MDEC1));
    for (int k = 0; k < 40 && !(ZEL_R32(ZEL_MDEC1) & 0x80000000u); k++) put(ZEL_R32(ZEL_MDEC0));
    put(DEVS_IRQS(ZEL_IRQ_SIO) - acks);
    put(ZEL_R16(ZEL_SIO_STAT));
    put(ZEL_R8(ZEL_SIO_DATA));
    ZEL_R16(ZEL_SIO_CTRL) = 0;
    put(ZEL_R16(ZEL_SPU_BASE + 0x0C));
    put(ZEL_R16(ZEL_SPU_BASE + 0x19C));
    put(ZEL_R16(ZEL_SPU_BASE + 0x1AE));
    put(ZEL_R32(ZEL_T_COUNT(0)));
    put(ZEL_R32(ZEL_T_COUNT(1)));
    put(ZEL_R32(ZEL_T_COUNT(2)));
    put(DEVS_IRQS(ZEL_IRQ_TMR2));
  }
}
