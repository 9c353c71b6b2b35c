# A boot ROM that calls the test routines a fixed number of times, keeps a
# running sum in the mailbox, then marks itself done and idles. Headless runs
# of the program replace the routines with readable versions (or not) and
# must end with the same memory whichever way the code ran.
        .set noreorder
        .set noat
        .section .reset, "ax"
        .globl _reset
_reset:
        lui   $sp, 0x801F
        ori   $sp, $sp, 0xFF00
        move  $s0, $zero              # k
        move  $s2, $zero              # running sum
        lui   $s3, 0x8000             # mailbox base
        li    $s4, 30000              # calls of each routine (a few frames)
loop:
        move  $a0, $s0
        li    $a1, 2
        li    $a2, 3
        jal   g_sum
        li    $a3, 4
        addu  $s2, $s2, $v0
        jal   g_double
        move  $a0, $s0
        addu  $s2, $s2, $v0
        addiu $a0, $s3, 0x1410        # data word in the verdict area
        jal   g_store
        move  $a1, $s0
        jal   g_caller
        move  $a0, $s0
        addu  $s2, $s2, $v0
        jal   g_poll
        nop
        addu  $s2, $s2, $v0
        addiu $s0, $s0, 1
        sw    $s0, 0x1400($s3)
        bne   $s0, $s4, loop
        sw    $s2, 0x1404($s3)
        lui   $t0, 0x454E             # "DONE"
        ori   $t0, $t0, 0x4F44
        sw    $t0, 0x1000($s3)
idle:
        b     idle
        nop
