/* Shared between guest programs (C and assembly) and the host tests: the
   kit's mailbox in low RAM and the console's register addresses.

   Mailbox (KSEG0 addresses; the host reads them at physical addr & 0x1FFFFF):
     DONE      set to ZEL_DONE_MAGIC by crt0 once main has returned
     RESULT    main's return value
     IRQ_COUNT interrupts taken by the boot ROM's handler
     EXC_COUNT other exceptions taken by the boot ROM's handler
     ENTRY     where the boot ROM jumps after reset (0: it boots from the
               disc, and waits forever when that fails)
     GP, SP    gp and sp the boot ROM sets before that jump (SP 0: default)
     HOOK      when non-zero the boot ROM's vector jumps here for every
               exception, with k0 = HOOK and the rest untouched
     LAST_*    Cause, EPC and BadVaddr of the last exception the ROM took
     BOOTED    1 once the boot ROM has jumped to ENTRY or the disc's program
     CD_ERROR  why booting from the disc failed (cdlib.h, cd_boot)
     IRQ_LINE  11 words: interrupts counted per line (I_STAT bit)
     VERDICT   free area for the program's own results (256 words) */
#ifndef ZEL_GUEST_H
#define ZEL_GUEST_H

#define ZEL_MB_DONE       0x80001000
#define ZEL_MB_RESULT     0x80001004
#define ZEL_MB_IRQ_COUNT  0x80001008
#define ZEL_MB_EXC_COUNT  0x8000100C
#define ZEL_MB_ENTRY      0x80001010
#define ZEL_MB_GP         0x80001014
#define ZEL_MB_SP         0x80001018
#define ZEL_MB_BOOTED     0x8000101C
#define ZEL_MB_HOOK       0x80001020
#define ZEL_MB_LAST_CAUSE 0x80001024
#define ZEL_MB_LAST_EPC   0x80001028
#define ZEL_MB_LAST_BADV  0x8000102C
#define ZEL_MB_CD_ERROR   0x80001030
#define ZEL_MB_IRQ_LINE   0x80001040
#define ZEL_MB_VERDICT    0x80001400
#define ZEL_DONE_MAGIC    0x454E4F44 /* "DONE" */
#define ZEL_DEFAULT_SP    0x801FFF00

/* I/O registers (physical addresses). */
#define ZEL_MEMCTL        0x1F801000
#define ZEL_RAM_SIZE      0x1F801060
#define ZEL_I_STAT        0x1F801070
#define ZEL_I_MASK        0x1F801074
#define ZEL_DMA_MADR(ch)  (0x1F801080 + (ch) * 16)
#define ZEL_DMA_BCR(ch)   (0x1F801084 + (ch) * 16)
#define ZEL_DMA_CHCR(ch)  (0x1F801088 + (ch) * 16)
#define ZEL_DPCR          0x1F8010F0
#define ZEL_DICR          0x1F8010F4
#define ZEL_T_COUNT(n)    (0x1F801100 + (n) * 16)
#define ZEL_T_MODE(n)     (0x1F801104 + (n) * 16)
#define ZEL_T_TARGET(n)   (0x1F801108 + (n) * 16)
#define ZEL_CD_INDEX      0x1F801800
#define ZEL_CD_REG1       0x1F801801
#define ZEL_CD_REG2       0x1F801802
#define ZEL_CD_REG3       0x1F801803
#define ZEL_GP0           0x1F801810
#define ZEL_GP1           0x1F801814
#define ZEL_GPUREAD       0x1F801810
#define ZEL_GPUSTAT       0x1F801814
#define ZEL_MDEC0         0x1F801820
#define ZEL_MDEC1         0x1F801824
#define ZEL_SIO_DATA      0x1F801040
#define ZEL_SIO_STAT      0x1F801044
#define ZEL_SIO_MODE      0x1F801048
#define ZEL_SIO_CTRL      0x1F80104A
#define ZEL_SIO_BAUD      0x1F80104E
#define ZEL_SPU_BASE      0x1F801C00
#define ZEL_CACHE_CTL     0xFFFE0130

/* Interrupt lines (I_STAT / I_MASK bits). */
#define ZEL_IRQ_VBLANK 0
#define ZEL_IRQ_GPU    1
#define ZEL_IRQ_CDROM  2
#define ZEL_IRQ_DMA    3
#define ZEL_IRQ_TMR0   4
#define ZEL_IRQ_TMR1   5
#define ZEL_IRQ_TMR2   6
#define ZEL_IRQ_SIO    7
#define ZEL_IRQ_SPU    9

#if defined(__mips__) && !defined(__ASSEMBLER__)
#define ZEL_R32(a) (*(volatile unsigned int *)(a))
#define ZEL_R16(a) (*(volatile unsigned short *)(a))
#define ZEL_R8(a)  (*(volatile unsigned char *)(a))
#define ZEL_VERDICTS ((volatile unsigned int *)ZEL_MB_VERDICT)

static inline unsigned zel_sr_get(void) {
  unsigned v;
  __asm__ volatile("mfc0 %0, $12\n\tnop" : "=r"(v));
  return v;
}
static inline void zel_sr_set(unsigned v) { __asm__ volatile("mtc0 %0, $12\n\tnop" ::"r"(v)); }

/* Let the lines of `mask` interrupt the program (I_MASK, SR IM2 and IEc). */
static inline void zel_irq_enable(unsigned mask) {
  ZEL_R32(ZEL_I_MASK) = mask;
  zel_sr_set(zel_sr_get() | 0x401);
}
static inline void zel_irq_disable(void) { zel_sr_set(zel_sr_get() & ~1u); }
#endif

#endif
