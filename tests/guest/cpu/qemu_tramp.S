# void zel_tramp(u32 *st, const u32 *code)
# st: [0..31] registers, [32] hi, [33] lo. Loads r1-r25 and r28 (the data
# base) and hi/lo from st, calls code (which ends with jr $31), stores them
# back. Every other register is the caller's and is restored.
    .set noreorder
    .set noat
    .text
    .globl zel_tramp
    .ent zel_tramp
zel_tramp:
    addiu $sp, $sp, -64
    sw    $ra, 0($sp)
    sw    $s0, 4($sp)
    sw    $s1, 8($sp)
    sw    $s2, 12($sp)
    sw    $s3, 16($sp)
    sw    $s4, 20($sp)
    sw    $s5, 24($sp)
    sw    $s6, 28($sp)
    sw    $s7, 32($sp)
    sw    $fp, 36($sp)
    sw    $gp, 40($sp)
    sw    $a0, 44($sp)
    move  $fp, $a1
    move  $ra, $a0
    lw    $1, 128($ra)
    nop
    mthi  $1
    lw    $1, 132($ra)
    nop
    mtlo  $1
    lw    $1, 4($ra)
    lw    $2, 8($ra)
    lw    $3, 12($ra)
    lw    $4, 16($ra)
    lw    $5, 20($ra)
    lw    $6, 24($ra)
    lw    $7, 28($ra)
    lw    $8, 32($ra)
    lw    $9, 36($ra)
    lw    $10, 40($ra)
    lw    $11, 44($ra)
    lw    $12, 48($ra)
    lw    $13, 52($ra)
    lw    $14, 56($ra)
    lw    $15, 60($ra)
    lw    $16, 64($ra)
    lw    $17, 68($ra)
    lw    $18, 72($ra)
    lw    $19, 76($ra)
    lw    $20, 80($ra)
    lw    $21, 84($ra)
    lw    $22, 88($ra)
    lw    $23, 92($ra)
    lw    $24, 96($ra)
    lw    $25, 100($ra)
    lw    $28, 112($ra)
    jalr  $fp
    nop
    lw    $fp, 44($sp)
    nop
    sw    $1, 4($fp)
    sw    $2, 8($fp)
    sw    $3, 12($fp)
    sw    $4, 16($fp)
    sw    $5, 20($fp)
    sw    $6, 24($fp)
    sw    $7, 28($fp)
    sw    $8, 32($fp)
    sw    $9, 36($fp)
    sw    $10, 40($fp)
    sw    $11, 44($fp)
    sw    $12, 48($fp)
    sw    $13, 52($fp)
    sw    $14, 56($fp)
    sw    $15, 60($fp)
    sw    $16, 64($fp)
    sw    $17, 68($fp)
    sw    $18, 72($fp)
    sw    $19, 76($fp)
    sw    $20, 80($fp)
    sw    $21, 84($fp)
    sw    $22, 88($fp)
    sw    $23, 92($fp)
    sw    $24, 96($fp)
    sw    $25, 100($fp)
    mfhi  $1
    sw    $1, 128($fp)
    mflo  $1
    sw    $1, 132($fp)
    lw    $ra, 0($sp)
    lw    $s0, 4($sp)
    lw    $s1, 8($sp)
    lw    $s2, 12($sp)
    lw    $s3, 16($sp)
    lw    $s4, 20($sp)
    lw    $s5, 24($sp)
    lw    $s6, 28($sp)
    lw    $s7, 32($sp)
    lw    $fp, 36($sp)
    lw    $gp, 40($sp)
    jr    $ra
    addiu $sp, $sp, 64
    .end zel_tramp
