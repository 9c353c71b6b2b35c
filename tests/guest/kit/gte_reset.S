# Reset entry of the ROMs that drive the geometry coprocessor from C:
# coprocessor 2 usable, a stack, then rom_main.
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
