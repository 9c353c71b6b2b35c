#include "core/rc.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "core/cpu.h"
#include "core/game.h"
#include "core/machine.h"

static_assert(sizeof(Cpu) == 304 && offsetof(Cpu, cycles) == 296, "generated blocks rely on this layout");
static_assert(offsetof(Machine, ram) - offsetof(Machine, cpu) == RC_RAM_OFFSET, "generated blocks find RAM here");

int rc_mode = 2;
u64 rc_hits;
u64 rc_misses;
int rc_profiling;

static const RBlock *tab = rc_blocks;
static int ntab = -1;  // -1: the generated table
static int *hidx;
static int hmask;
static u32 *pf_pc;
static u64 *pf_n;
static u8 pf_mask;

enum { PF_SLOTS = 131072 };

void rc_exc(Cpu *c, int code, u32 pc, int in_delay) {
  c->cur_pc = pc;
  cpu_exception(code, in_delay);
}

u32 rc_code_room(u32 a) {
  u32 seg = a >> 29;
  u32 p = seg == 4 ? (a & 0x7FFFFFFFu) : seg == 5 ? (a & 0x1FFFFFFFu) : a;
  if (p < 0x00800000u) return 0x200000u - (p & 0x1FFFFFu);
  if ((p & ~0x7FFFFu) == 0x1FC00000u) return 0x80000u - (p & 0x7FFFFu);
  return 0;
}

static inline u32 rc_slot(u32 pc) { return (pc >> 2) * 0x9E3779B1u; }

void rc_use_table(const RBlock *blocks, int n) {
  tab = blocks ? blocks : rc_blocks;
  ntab = blocks ? n : rc_nblocks;
  free(hidx);
  hidx = nullptr;
}

static int build_index(void) {
  int slots = 1;
  while (slots < 2 * ntab + 16) slots <<= 1;
  int *idx = (int *)malloc(sizeof(int) * (size_t)slots);
  if (!idx) return 0;
  for (int i = 0; i < slots; i++) idx[i] = -1;
  int mask = slots - 1;
  for (int i = 0; i < ntab; i++) {
    if (i > 0 && tab[i].pc == tab[i - 1].pc) continue;
    u32 s = rc_slot(tab[i].pc) & (u32)mask;
    while (idx[s] >= 0) s = (s + 1) & (u32)mask;
    idx[s] = i;
  }
  hidx = idx;
  hmask = mask;
  return 1;
}

const RBlock *rc_find(u32 pc) {
  if (ntab < 0) ntab = rc_nblocks;
  if (ntab == 0) return nullptr;
  // Without an index (allocation failed) translated blocks are simply not used.
  if (!hidx && !build_index()) return nullptr;
  u32 s = rc_slot(pc) & (u32)hmask;
  int row;
  for (;;) {
    row = hidx[s];
    if (row < 0) return nullptr;
    if (tab[row].pc == pc) break;
    s = (s + 1) & (u32)hmask;
  }
  const u32 *mem = rc_code_ptr(pc);
  if (!mem) return nullptr;
  for (; row < ntab && tab[row].pc == pc; row++) {
    const RBlock *b = &tab[row];
    u32 i = 0;
    while (i < b->n && b->words[i] == mem[i]) i++;
    if (i == b->n) return b;
  }
  return nullptr;
}

void prof(u32 pc, u32 words) {
  if (!pf_mask) {
    pf_pc = (u32 *)calloc(PF_SLOTS, sizeof(u32));
    pf_n = (u64 *)calloc(PF_SLOTS, sizeof(u64));
    if (!pf_pc || !pf_n) {
      free(pf_pc);
      free(pf_n);
      pf_pc = nullptr;
      pf_n = nullptr;
      rc_profiling = 0;  // no room for a profile: stop counting
      return;
    }
    pf_mask = 1;
  }
  u32 s = ((pc >> 2) * 96689u) & (PF_SLOTS - 1);
  while (pf_pc[s] != 0 && pf_pc[s] != pc) s = (s + 1) & (PF_SLOTS - 1);
  pf_pc[s] = pc;
  pf_n[s] += words;
}

int rc_profile_save(const char *path) {
  FILE *f = fopen(path, "w");
  if (!f) return 0;
  if (pf_mask)
    for (u32 s = 0; s < PF_SLOTS; s++)
      if (pf_pc[s]) fprintf(f, "%08x %llu\n", pf_pc[s], (unsigned long long)pf_n[s]);
  int ok = !ferror(f);
  if (fclose(f) != 0) ok = 0;
  return ok;
}

void cpu_block(void) {
  Cpu *c = &P->cpu;
  if (c->load_reg != 0 || c->branch_pending || (c->pc & 3)) {
    cpu_block_interp();
    return;
  }
  if (!rc_atomic && cpu_irq_pending()) {
    cpu_block_interp();
    return;
  }
  u32 pc = c->pc;
  if (game_try(pc)) return;
  if (rc_mode == 2) {
    if (const RBlock *b = rc_find(pc)) {
      rc_hits++;
      if (rc_profiling) prof(pc, b->n);
      b->fn(c);
      return;
    }
    rc_misses++;
  }
  if (rc_collecting) collect(pc);
  cpu_block_interp();
}
