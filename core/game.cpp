// Readable-function runtime: the registry, the dispatch by address and code
// checksum, and the calls from readable code back into guest code.
#include "core/game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cpu.h"
#include "core/crc32.h"
#include "core/hw.h"
#include "core/machine.h"
#include "core/rc.h"

GameRec *game_gs;
int game_ngs;
static int *gh;
static u32 ghmask;
static u8 gbits[8192];
u32 game_filter_gen;
static int game_ready;
static const GameEntry *const *tables = game_tables;

int game_on = 1;
int game_departed;
void (*game_access_hook)(u32 addr, int size, u32 value, int write);
u32 (*game_call_mock)(u32 addr, u32 ra);
int (*game_guest_watch)(u32 called, u32 pc);
const char *game_cur;
int rc_no_override;

enum : u32 { SENTINEL = 0xFFFFFFF0u, SYSCALL_RET = 0xFFFFFFECu };

void game_use_tables(const GameEntry *const *t) {
  tables = t ? t : game_tables;
  for (int i = 0; i < game_ngs; i++) free(game_gs[i].marks);
  free(game_gs);
  free(gh);
  game_gs = nullptr;
  gh = nullptr;
  game_ngs = 0;
  memset(gbits, 0, sizeof gbits);
  game_filter_gen++;
  game_ready = 0;
}

static inline u32 gslot(u32 addr) { return (addr >> 2) * 0x9E3779B1u; }

// True when name is a whole item of the comma-separated list.
static int in_list(const char *list, const char *name) {
  size_t n = strlen(name);
  for (const char *p = list; *p;) {
    const char *e = strchr(p, ',');
    size_t len = e ? (size_t)(e - p) : strlen(p);
    if (len == n && memcmp(p, name, n) == 0) return 1;
    if (!e) break;
    p = e + 1;
  }
  return 0;
}

// Builds the registry with its bit filter; whoever asks first (the first
// dispatch or the report) gets both.
void game_init(void) {
  for (int i = 0; i < game_ngs; i++) free(game_gs[i].marks);
  free(game_gs);
  free(gh);
  game_gs = nullptr;
  gh = nullptr;
  game_ngs = 0;
  memset(gbits, 0, sizeof gbits);
  int count = 0;
  for (int t = 0; tables[t]; t++)
    for (const GameEntry *e = tables[t]; e->fn; e++) count++;
  game_gs = (GameRec *)calloc((size_t)count + 1, sizeof(GameRec));
  u32 slots = 64;
  while (slots < 4u * (u32)count) slots <<= 1;
  gh = (int *)malloc(sizeof(int) * slots);
  if (!game_gs || !gh) {  // no room for the registry: everything runs as guest code
    free(game_gs);
    free(gh);
    game_gs = nullptr;
    gh = nullptr;
    game_ngs = 0;
    game_ready = 1;
    return;
  }
  ghmask = slots - 1;
  for (u32 i = 0; i < slots; i++) gh[i] = -1;
  int j = 0;
  for (int t = 0; tables[t]; t++)
    for (const GameEntry *e = tables[t]; e->fn; e++, j++) {
      game_gs[j].entry = e;
      if (game_verify_only) game_gs[j].excluded = !in_list(game_verify_only, e->name);
      u32 s = gslot(e->addr) & ghmask;
      while (gh[s] >= 0) s = (s + 1) & ghmask;
      gh[s] = j;
      u32 b = (e->addr >> 2) & 0xFFFF;
      gbits[b >> 3] |= (u8)(1u << (b & 7));
    }
  game_ngs = count;
  game_filter_gen++;
  game_ready = 1;
}

// CRC-32 of the n words at pc, or 0 with *ok = 0 when they do not all lie in
// RAM or BIOS.
static u32 code_crc(u32 pc, u32 n, int *ok) {
  const u32 *p = rc_code_ptr(pc);
  *ok = p && rc_code_room(pc) / 4 >= n;
  return *ok ? crc32(p, 4 * (size_t)n) : 0;
}

const u8 *game_filter(void) {
  static const u8 none[8192] = {};
  if (game_cover_busy()) return nullptr;
  if (!game_on || rc_no_override > 0) return none;
  if (!game_ready) game_init();
  return gbits;
}

int game_try(u32 pc) {
  game_cover_step(pc);
  if (!game_on || rc_no_override > 0) return 0;
  if (!game_ready) game_init();
  u32 b = (pc >> 2) & 0xFFFF;
  if (!(gbits[b >> 3] & (1u << (b & 7)))) return 0;
  GameRec *r = nullptr;
  for (u32 s = gslot(pc) & ghmask; gh[s] >= 0; s = (s + 1) & ghmask) {
    GameRec *c = &game_gs[gh[s]];
    if (c->entry->addr != pc) continue;
    int ok;
    u32 crc = code_crc(pc, c->entry->nwords, &ok);
    if (ok && crc == c->entry->crc) {
      r = c;
      break;
    }
  }
  if (!r) return 0;
  r->calls++;
  // A verification that cannot take its snapshots leaves the guest routine
  // to run as guest code.
  if (game_verify_due(r)) return verify_call(r);
  game_run_entry(r->entry);
  return 1;
}

void game_run_entry(const GameEntry *e) {
  Cpu *c = &zel_mach->cpu;
  u32 ra = c->r[31];
  u64 start = c->cycles;
  int prev_in_c = game_in_c;
  const char *prev_cur = game_cur;
  game_in_c = 1;
  // Read by the hang watch's thread: stored whole.
  __atomic_store_n(&game_cur, e->name, __ATOMIC_RELAXED);
  e->fn();
  __atomic_store_n(&game_cur, prev_cur, __ATOMIC_RELAXED);
  game_in_c = prev_in_c;
  c->r[31] = ra;
  c->pc = ra;
  c->next_pc = ra + 4;
  u64 cost = (u64)(e->decl ? e->decl : e->nwords) * (u64)cpu_cyc;
  if (c->cycles - start < cost) c->cycles = start + cost;
}

// Runs guest blocks until done(). Device time and the per-frame step go on
// unless a verification runs; during its replay the blocks are counted
// against the verification's budget.
static void run_guest(u32 ret, u32 sp, int exact_sp) {
  Cpu *c = &zel_mach->cpu;
  const u32 called = c->pc;
  for (;;) {
    if (c->pc == ret && (!exact_sp || c->r[29] == sp)) return;
    if (__builtin_expect(game_guest_watch != nullptr, 0) && game_guest_watch(called, c->pc)) {
      c->pc = ret;
      c->next_pc = ret + 4;
      c->branch_pending = 0;
      if (sp) c->r[29] = sp;
      return;
    }
    if (rc_io_mode == 2) verify_count_block();
    cpu_block();
    if (!rc_atomic) {
      hw_tick();
      if (zel_mach->vblank_flag && game_vblank_hook) {
        zel_mach->vblank_flag = 0;
        game_vblank_hook();
      }
    }
  }
}

u32 game_call_ra(u32 ra, u32 addr, int n, u32 a0, u32 a1, u32 a2, u32 a3) {
  Cpu *c = &zel_mach->cpu;
  if (n >= 1) c->r[4] = a0;
  if (n >= 2) c->r[5] = a1;
  if (n >= 3) c->r[6] = a2;
  if (n >= 4) c->r[7] = a3;
  u32 ret = ra ? ra : SENTINEL;
  if (game_call_mock) {
    c->r[31] = ret;
    c->r[2] = game_call_mock(addr, ret);
    return c->r[2];
  }
  c->r[31] = ret;
  c->pc = addr;
  c->next_pc = addr + 4;
  u32 sp = c->r[29];
  int prev_in_c = game_in_c;
  game_in_c = 0;
  run_guest(ret, sp, ra != 0);
  if (!ra && c->r[29] != sp) fprintf(stderr, "game_call %08x : pile déplacée (%08x -> %08x)\n", addr, sp, c->r[29]);
  game_in_c = prev_in_c;
  return c->r[2];
}

u32 game_call(u32 addr, int n, u32 a0, u32 a1, u32 a2, u32 a3) { return game_call_ra(0, addr, n, a0, a1, a2, a3); }

u32 game_syscall(u32 n) {
  Cpu *c = &zel_mach->cpu;
  c->r[4] = n;
  // A test that answers guest calls answers the exception handler too.
  if (game_call_mock) {
    c->r[2] = game_call_mock(0x80000080u, SYSCALL_RET);
    return c->r[2];
  }
  c->cur_pc = SYSCALL_RET;
  cpu_exception(8, 0);
  int prev_in_c = game_in_c;
  game_in_c = 0;
  run_guest(SENTINEL, 0, 0);
  game_in_c = prev_in_c;
  return c->r[2];
}
