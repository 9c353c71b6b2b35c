# Boot ROM for tests: stands in for the console's firmware.
#
# Reset: set sp, then jump to the program whose entry the host placed in the
# mailbox (ZEL_MB_ENTRY, with ZEL_MB_GP and ZEL_MB_SP); with no entry, boot
# from the disc the way the console does (cdlib.c: SYSTEM.CNF's BOOT line
# names the executable), and when that fails leave its error code in
# ZEL_MB_CD_ERROR and spin. Interrupts stay disabled and SR.BEV stays set,
# so every exception comes to the vector at 0xBFC00180 below.
#
# Exception vector: if ZEL_MB_HOOK is set, jump there (k0 = hook address,
# everything else untouched; the program's handler returns by itself).
# Otherwise:
#   - interrupt: acknowledge every enabled pending line in I_STAT, clear the
#     software-interrupt bits of Cause, count the interrupt (ZEL_MB_IRQ_COUNT)
#     and each line (ZEL_MB_IRQ_LINE + 4 * line), return to EPC (past a GTE
#     command there, which the processor has already run);
#   - any other exception: count it (ZEL_MB_EXC_COUNT) and resume after the
#     faulting instruction, or after the delay slot when it was in one.
# Cause, EPC and BadVaddr of the last exception go to ZEL_MB_LAST_*.
#include "zel_guest.h"

#define SAVE 0x1100   /* at, v0, v1 while the handler runs (low 16 bits) */
#define LO(a) ((a) & 0xFFFF)

    .set noat
    .set reorder

    .section .reset, "ax"
    .globl _reset
_reset:
    li    $sp, ZEL_DEFAULT_SP
    la    $t0, boot
    jr    $t0

    .section .vector, "ax"
vector:
    lui   $k0, 0x8000
    lw    $k0, LO(ZEL_MB_HOOK)($k0)
    la    $k1, handler
    beqz  $k0, 1f
    jr    $k0
1:  jr    $k1

    .text
boot:
    li    $t0, 0x80000000
    lw    $t1, LO(ZEL_MB_ENTRY)($t0)
    lw    $gp, LO(ZEL_MB_GP)($t0)
    lw    $t2, LO(ZEL_MB_SP)($t0)
    beqz  $t1, from_disc
    beqz  $t2, 1f
    move  $sp, $t2
1:  li    $t3, 1
    sw    $t3, LO(ZEL_MB_BOOTED)($t0)
    jr    $t1
from_disc:
    jal   cd_boot
    li    $t0, ZEL_MB_CD_ERROR
    sw    $v0, 0($t0)
idle:
    b     idle

handler:
    lui   $k0, 0x8000
    sw    $at, SAVE+0($k0)
    sw    $v0, SAVE+4($k0)
    sw    $v1, SAVE+8($k0)
    mfc0  $v0, $13
    mfc0  $k1, $14
    sw    $v0, LO(ZEL_MB_LAST_CAUSE)($k0)
    sw    $k1, LO(ZEL_MB_LAST_EPC)($k0)
    mfc0  $v1, $8
    andi  $at, $v0, 0x7C
    sw    $v1, LO(ZEL_MB_LAST_BADV)($k0)
    bnez  $at, other

    # Interrupt.
    li    $at, 0xFCFF
    and   $v1, $v0, $at
    mtc0  $v1, $13
    lui   $at, 0x1F80
    lw    $v0, 0x1070($at)
    lw    $v1, 0x1074($at)
    and   $v0, $v0, $v1
    nor   $v1, $v0, $zero
    sw    $v1, 0x1070($at)
    lw    $v1, LO(ZEL_MB_IRQ_COUNT)($k0)
    addiu $v1, $v1, 1
    sw    $v1, LO(ZEL_MB_IRQ_COUNT)($k0)
    addiu $at, $k0, LO(ZEL_MB_IRQ_LINE)
2:  beqz  $v0, 4f
    andi  $v1, $v0, 1
    beqz  $v1, 3f
    lw    $v1, 0($at)
    addiu $v1, $v1, 1
    sw    $v1, 0($at)
3:  srl   $v0, $v0, 1
    addiu $at, $at, 4
    b     2b
4:  lw    $v0, 0($k1)
    srl   $v0, $v0, 25
    xori  $v0, $v0, 0x25
    bnez  $v0, leave
    addiu $k1, $k1, 4
    b     leave

other:
    lw    $v1, LO(ZEL_MB_EXC_COUNT)($k0)
    addiu $v1, $v1, 1
    sw    $v1, LO(ZEL_MB_EXC_COUNT)($k0)
    addiu $k1, $k1, 4
    bgez  $v0, leave
    addiu $k1, $k1, 4

leave:
    lw    $at, SAVE+0($k0)
    lw    $v0, SAVE+4($k0)
    lw    $v1, SAVE+8($k0)
    .set noreorder
    jr    $k1
    rfe
    .set reorder
