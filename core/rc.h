// Translated blocks: the dispatcher, the block table and its lookup, the
// execution profile; and the block collector with the C generator.
#pragma once
#include "core/recomp.h"
#include "core/types.h"

extern "C" {
extern RBlock rc_blocks[];
extern const int rc_nblocks;
}

extern int rc_mode;  // 0 interpreter, 1 block interpreter, 2 translated blocks
extern u64 rc_hits;
extern u64 rc_misses;
extern int rc_profiling;
extern int rc_collecting;

void cpu_block(void);
// Tests swap in a table of their own (null restores the generated one).
void rc_use_table(const RBlock *blocks, int n);
const RBlock *rc_find(u32 pc);
// Bytes from a guest address to the end of its code region (the 2 MiB RAM
// image or the BIOS), 0 outside both: bounds every walk over guest code.
u32 rc_code_room(u32 addr);
void prof(u32 pc, u32 words);
// 1 when the whole profile was written.
int rc_profile_save(const char *path);

// Collector and generator.
struct CBlock {
  u32 pc;
  u32 n;
  u32 hash;
  u32 off;
};
extern CBlock *cb;
extern u32 ncb;
extern u32 *pool;

void collect(u32 pc);
int cadd(u32 pc, const u32 *words, u32 n);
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
