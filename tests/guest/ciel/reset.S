# Reset entry of the race-background ROM: coprocessor 2 usable, a stack, then C.
    .set noreorder
    .section .reset, "ax"
    .globl _reset
_reset:
    lui   $t0, 0x4000               # SR.CU2
    mtc0  $t0, $12
    nop
    li    $sp, 0x801FFF00
    la    $t0, rom_main
    jr    $t0
    nop
