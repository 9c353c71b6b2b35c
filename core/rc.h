// Translated blocks: the dispatcher, the block table and its lookup, the
// execution profile; and the block collector with the C generator.
#pragma once
#include "core/recomp.h"
#include "core/types.h"

extern "C" {
extern RBlock rc_blocks[];
extern const int rc_nblocks;
// Defined by tables whose blocks may be entered with a load pending (they
// land it after their first instruction's operands are read); tables made by
// an older generator lack it and are entered only without one.
extern const int rc_load_entry __attribute__((weak));
}

extern int rc_mode;  // 0 interpreter, 1 block interpreter, 2 translated blocks
extern u64 rc_hits;
extern u64 rc_misses;
// Of rc_hits, the entries made by blocks going on into blocks or round their
// loops without the dispatcher.
extern u64 rc_chained;
// Rounds of idle loops counted forward instead of run (also in rc_hits or
// rc_misses).
extern u64 rc_idle_counted;
extern int rc_profiling;
extern int rc_collecting;

void cpu_block(void);
// Runs blocks as cpu_block does, one after another, as long as hw_tick has
// nothing to do between them: up to the next hardware event, the first
// access to an I/O register or the first readable function. The caller then
// runs hw_tick, exactly as after a single cpu_block. The run also stops
// before any block after the first whose pc lies in watch_lo..watch_hi
// (an empty range when watch_lo > watch_hi), for callers that act at
// given addresses.
void cpu_run(u32 watch_lo = 1, u32 watch_hi = 0);
// Set by a caller just before a cpu_run that follows its previous one with
// nothing but hw_tick between (the frame loop): the processor and the
// devices note every page of RAM they write, so what that run found of the
// blocks' words may still be trusted. Any other run trusts nothing found
// before it, since the host may have written RAM. Each run clears it.
extern int rc_follow;
// rc_io_seen (recomp.h) is set by every access to an I/O register that may
// move hardware events, start a transfer into RAM or raise an interrupt.
// Tests swap in a table of their own (null restores the generated one).
void rc_use_table(const RBlock *blocks, int n);
const RBlock *rc_find(u32 pc);
// Bytes from a guest address to the end of its code region (the 2 MiB RAM
// image or the BIOS), 0 outside both: bounds every walk over guest code.
static inline u32 rc_code_room(u32 a) {
  u32 seg = a >> 29;
  u32 p = seg == 4 ? (a & 0x7FFFFFFFu) : seg == 5 ? (a & 0x1FFFFFFFu) : a;
  if (p < 0x00800000u) return 0x200000u - (p & 0x1FFFFFu);
  if ((p & ~0x7FFFFu) == 0x1FC00000u) return 0x80000u - (p & 0x7FFFFu);
  return 0;
}
void rc_prof(u32 pc, u32 words);
// 1 when the whole profile was written.
int rc_profile_save(const char *path);

// Collector and generator.
struct CBlock {
  u32 pc;
  u32 n;
  u32 hash;
  u32 off;
};
extern CBlock *rc_cb;
extern u32 rc_ncb;
extern u32 *rc_pool;

void rc_collect(u32 pc);
int rc_cadd(u32 pc, const u32 *words, u32 n);
void rc_collect_load(const char *path);
// Writes the block list; the block count, or -1 with rc_collect_error set
// (the file at path then as it was).
long rc_collect_save(const char *path);
extern const char *rc_collect_error;
// 1 when path may be written as a block list: nothing there, an empty file,
// or a block list already.
int rc_collect_is_list(const char *path);
int rc_generate(const char *folder);
// Drops every collected block (tests and tools start from an empty set).
void rc_collect_clear(void);
