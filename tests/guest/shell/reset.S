# Reset entry of the shell's test ROMs: a stack, then C.
    .set noreorder
    .section .reset, "ax"
    .globl _reset
_reset:
    li    $sp, 0x801FFF00
    la    $t0, rom_main
    jr    $t0
    nop
