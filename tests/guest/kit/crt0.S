# Start of every kit executable: clear .bss, run main, then report through
# the mailbox and spin so the host sees DONE.
#include "zel_guest.h"
    .set reorder
    .section .text.start, "ax"
    .globl _start
_start:
    la    $gp, _gp
    la    $t0, __bss_start
    la    $t1, __bss_end
1:  bgeu  $t0, $t1, 2f
    sw    $zero, 0($t0)
    addiu $t0, $t0, 4
    b     1b
2:  jal   main
    li    $t0, ZEL_MB_RESULT
    sw    $v0, 0($t0)
    li    $t1, ZEL_DONE_MAGIC
    li    $t0, ZEL_MB_DONE
    sw    $t1, 0($t0)
3:  b     3b
