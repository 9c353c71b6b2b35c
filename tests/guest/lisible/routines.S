# Each routine is bracketed by <name> and <name>_end so the program can tell
# the host where it lies and how many words it has.
        .set noreorder
        .set noat
        .text

#define ROUTINE(n) .globl n, n##_end; .align 2; n:
#define END(n) n##_end:

# v0 = a0 + a1 + a2 + a3
ROUTINE(g_sum)
        addu  $v0, $a0, $a1
        addu  $v0, $v0, $a2
        jr    $ra
        addu  $v0, $v0, $a3
END(g_sum)

# v0 = 2 * a0
ROUTINE(g_double)
        sll   $v0, $a0, 1
        jr    $ra
        nop
END(g_double)

# *a0 = a1; v0 = 0
ROUTINE(g_store)
        sw    $a1, 0($a0)
        jr    $ra
        move  $v0, $zero
END(g_store)

# v0 = g_sum(a0, 1, 2, 3) + 1, with a frame like a compiler's
ROUTINE(g_caller)
        addiu $sp, $sp, -24
        sw    $ra, 16($sp)
        li    $a1, 1
        li    $a2, 2
        jal   g_sum
        li    $a3, 3
        lw    $ra, 16($sp)
        addiu $v0, $v0, 1
        jr    $ra
        addiu $sp, $sp, 24
END(g_caller)

# Reads the interrupt mask four times; v0 = the last value.
ROUTINE(g_poll)
        lui   $t0, 0x1F80
        lw    $v0, 0x1074($t0)
        lw    $v0, 0x1074($t0)
        lw    $v0, 0x1074($t0)
        lw    $v0, 0x1074($t0)
        jr    $ra
        nop
END(g_poll)

# The same, at another address, for a readable version that reads too little.
ROUTINE(g_poll2)
        lui   $t0, 0x1F80
        lw    $v0, 0x1074($t0)
        lw    $v0, 0x1074($t0)
        lw    $v0, 0x1074($t0)
        lw    $v0, 0x1074($t0)
        jr    $ra
        nop
END(g_poll2)

# Returns at once; its readable version calls g_spin.
ROUTINE(g_looper)
        jr    $ra
        move  $v0, $zero
END(g_looper)

ROUTINE(g_spin)
        b     g_spin
        nop
END(g_spin)

# Returns with sp 8 bytes higher.
ROUTINE(g_stackmove)
        addiu $sp, $sp, 8
        jr    $ra
        li    $v0, 7
END(g_stackmove)

# Busy for a little more than one video field (200,000 turns of 3 words).
ROUTINE(g_delay)
        lui   $t0, 3
        ori   $t0, $t0, 0x0D40
1:      addiu $t0, $t0, -1
        bnez  $t0, 1b
        nop
        jr    $ra
        li    $v0, 5
END(g_delay)
