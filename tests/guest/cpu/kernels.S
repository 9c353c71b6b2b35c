# Hand-placed instruction sequences for main.c: everything whose outcome
# depends on exact delay slots, load delays or exception addresses.
#include "zel_guest.h"
    .set noreorder
    .set noat
    .text

# Exception hook (installed at ZEL_MB_HOOK). Records Cause, EPC, BadVaddr
# and the SR seen inside the handler into exc_rec, counts, drops software
# interrupts, and resumes: at EPC for an interrupt, at the caller ($ra) for a
# fetch from a bad address, past the faulting instruction otherwise (past
# the delay slot when Cause.BD is set).
    .globl exc_hook
exc_hook:
    la    $k1, exc_rec
    sw    $at, 20($k1)
    mfc0  $k0, $13
    nop
    sw    $k0, 0($k1)
    li    $at, 0xFFFFFCFF
    and   $at, $k0, $at
    mtc0  $at, $13
    mfc0  $at, $8
    nop
    sw    $at, 8($k1)
    mfc0  $at, $12
    nop
    sw    $at, 12($k1)
    lw    $at, 16($k1)
    nop
    addiu $at, $at, 1
    sw    $at, 16($k1)
    mfc0  $at, $14
    nop
    sw    $at, 4($k1)
    andi  $k0, $k0, 0x7C
    beqz  $k0, 2f               # interrupt: back to EPC
    xori  $k0, $k0, 0x10        # code 4?
    bnez  $k0, 1f
    nop
    lw    $k0, 8($k1)
    nop
    bne   $k0, $at, 1f          # a data address error
    nop
    b     2f
    move  $at, $ra              # bad fetch: back to the caller
1:  lw    $k0, 0($k1)
    addiu $at, $at, 4
    bgez  $k0, 2f
    nop
    addiu $at, $at, 4
2:  move  $k0, $at
    lw    $at, 20($k1)
    jr    $k0
    rfe

    .bss
    .globl exc_rec
    .align 2
exc_rec: .space 24              # cause, epc, badvaddr, sr, count, saved at
    .text

# Each t_* returns 0x5A5A in v0 when the trapping instruction did not write.
#define TRAP3(name, ...)         \
    .globl name, L_##name;       \
name:                            \
    li    $v0, 0x5A5A;           \
L_##name:                        \
    __VA_ARGS__;                 \
    jr    $ra;                   \
    nop

TRAP3(t_add,   add   $v0, $a0, $a1)
TRAP3(t_addi,  addi  $v0, $a0, 1)
TRAP3(t_sub,   sub   $v0, $a0, $a1)
TRAP3(t_lw,    lw    $v0, 0($a0))
TRAP3(t_lh,    lh    $v0, 0($a0))
TRAP3(t_lhu,   lhu   $v0, 0($a0))
TRAP3(t_sw,    sw    $a1, 0($a0))
TRAP3(t_sh,    sh    $a1, 0($a0))
TRAP3(t_syscall, syscall)
TRAP3(t_break, break)
TRAP3(t_cop3,  .word 0x4C000000)
TRAP3(t_funct1, .word 0x00000001)
TRAP3(t_lwc1,  .word 0xC4000000)

# SYSCALL in the delay slot of a taken branch.
    .globl t_bd, L_t_bd
t_bd:
    li    $v0, 1
L_t_bd:
    beq   $zero, $zero, 1f
    syscall
    li    $v0, 2                # where the handler resumes
1:  jr    $ra
    nop

# Jump to an address 2 past a word boundary.
    .globl t_badfetch
t_badfetch:
    la    $t0, 1f
    addiu $t0, $t0, 2
    jr    $t0
    nop
1:  jr    $ra
    nop

# void t_swint(u32 im): software interrupt 0 with SR |= im | IEc; the
# interrupt is taken at L_swi_at when im enables it.
    .globl t_swint, L_swi_at
t_swint:
    mfc0  $t0, $12
    nop
    or    $t1, $t0, $a0
    ori   $t1, $t1, 1
    mtc0  $t1, $12
    li    $t2, 0x100
    mtc0  $t2, $13
L_swi_at:
    nop
    nop
    mtc0  $zero, $13
    mtc0  $t0, $12
    jr    $ra
    nop

# u32 t_rfe(u32 sr): SR after RFE from the given SR (interrupts masked).
    .globl t_rfe
t_rfe:
    mfc0  $t0, $12
    nop
    mtc0  $a0, $12
    nop
    rfe
    mfc0  $v0, $12
    nop
    mtc0  $t0, $12
    jr    $ra
    nop

# void t_loaddelay(const u32 *p, u32 *out), p[0] = 0xAABBCCDD, p[1] = 0x11223344.
    .globl t_loaddelay
t_loaddelay:
    li    $t0, 7
    lw    $t0, 0($a0)
    sw    $t0, 0($a1)           # slot: the old 7
    move  $t1, $t0
    sw    $t1, 4($a1)           # after: the loaded word
    li    $t2, 7
    lw    $t2, 0($a0)
    addiu $t2, $zero, 5         # a write in the slot wins
    sw    $t2, 8($a1)
    lw    $t3, 0($a0)
    lw    $t3, 4($a0)           # two loads: the second stays
    nop
    sw    $t3, 12($a1)
    li    $t4, 0
    lwr   $t4, 1($a0)
    lwl   $t4, 4($a0)           # back to back: both merge
    nop
    sw    $t4, 16($a1)
    li    $t5, 7
    mfc0  $t5, $15
    move  $t6, $t5              # MFC0 is delayed like a load
    sw    $t6, 20($a1)
    addiu $zero, $zero, 5
    lw    $zero, 0($a0)
    nop
    sw    $zero, 24($a1)        # r0 stays 0
    li    $t7, 7
    lw    $t7, 0($a0)
    addu  $t8, $t7, $t7         # operand read before the load lands
    sw    $t8, 28($a1)
    jr    $ra
    nop

# void t_branches(u32 *out)
    .globl t_branches, L_bltzal, L_bgezal, L_jal, L_jalr
t_branches:
    move  $t9, $ra
    li    $t0, 0
    beq   $zero, $zero, 1f
    addiu $t0, $t0, 1           # slot of a taken branch runs
    addiu $t0, $t0, 100
1:  bne   $zero, $zero, 2f
    addiu $t0, $t0, 2           # slot of a branch not taken runs too
    addiu $t0, $t0, 4
2:  sw    $t0, 0($a0)           # 7
    li    $t1, 1
    li    $ra, 0
L_bltzal:
    bltzal $t1, 3f              # not taken, links anyway
    nop
    sw    $ra, 4($a0)
L_bgezal:
    bgezal $t1, 3f              # taken
    nop
    li    $t0, 0xBAD
3:  sw    $ra, 8($a0)
L_jal:
    jal   4f
    li    $t0, 0x10             # slot
4:  sw    $ra, 12($a0)
    la    $t2, 5f
L_jalr:
    jalr  $t3, $t2
    addiu $t0, $t0, 0x20        # slot
5:  sw    $t3, 16($a0)
    sw    $t0, 20($a0)          # 0x30
    la    $t2, 6f
    jr    $t2
    li    $t0, 0x40             # slot of JR
    li    $t0, 0xBAD
6:  sw    $t0, 24($a0)
    li    $t1, -1
    blez  $t1, 7f
    li    $t0, 1
    li    $t0, 0xBAD
7:  bgtz  $t1, 8f
    nop
    addiu $t0, $t0, 1
8:  bltz  $t1, 9f
    nop
    li    $t0, 0xBAD
9:  bgez  $t1, 10f
    nop
    addiu $t0, $t0, 1
10: sw    $t0, 28($a0)          # 3
    jr    $t9
    nop
