# Reset entry and exception vector shared by the device test ROMs. The
# handler acknowledges every enabled pending line and counts it per line in
# RAM (DEVS_IRQ_LINE + 4 * line); only at, v0, v1, k0 and k1 are touched.
    .set noreorder
    .set noat
    .section .reset, "ax"
    .globl _reset
_reset:
    li    $sp, 0x801FFF00
    la    $t0, rom_main
    jr    $t0
    nop

    .section .vector, "ax"
    la    $k0, irq_handler
    jr    $k0
    nop

    .text
irq_handler:
    lui   $k0, 0x8000
    sw    $v0, 0x3F0($k0)
    sw    $v1, 0x3F4($k0)
    sw    $at, 0x3F8($k0)
    lui   $k1, 0x1F80
    lw    $v0, 0x1070($k1)
    lw    $v1, 0x1074($k1)
    nop
    and   $v0, $v0, $v1
    nor   $v1, $v0, $zero
    sw    $v1, 0x1070($k1)          # acknowledge what is handled here
    addiu $k1, $k0, 0x300           # per-line counters
1:  beqz  $v0, 2f
    andi  $at, $v0, 1
    beqz  $at, 3f
    nop
    lw    $at, 0($k1)
    nop
    addiu $at, $at, 1
    sw    $at, 0($k1)
3:  srl   $v0, $v0, 1
    b     1b
    addiu $k1, $k1, 4
2:  lw    $v0, 0x3F0($k0)
    lw    $v1, 0x3F4($k0)
    lw    $at, 0x3F8($k0)
    mfc0  $k0, $14
    nop
    jr    $k0
    rfe
