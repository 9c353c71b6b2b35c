#include "core/rc.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cpu.h"
#include "core/game.h"
#include "core/hw.h"
#include "core/machine.h"
#include "platform/plat.h"

static_assert(sizeof(Cpu) == 304 && offsetof(Cpu, cycles) == 296, "generated blocks rely on this layout");
static_assert(offsetof(Machine, ram) - offsetof(Machine, cpu) == RC_RAM_OFFSET, "generated blocks find RAM here");

int rc_mode = 2;
u64 rc_hits;
u64 rc_misses;
u64 rc_chained;
u64 rc_idle_counted;
int rc_profiling;

static const RBlock *tab = rc_blocks;
static int ntab = -1;  // -1: the generated table
static int load_entry = -1;  // 1: blocks may be entered with a load pending

// One slot per distinct pc of the table. A run of blocks (cpu_run) keeps the
// last answer of the word comparison in the slot: it stands while no store of
// the processor or a device's transfer hit the pages of the pc's words
// (rc_wgen) and the trust has not been renewed (rc_run_no). Readable functions
// write RAM without noting pages, and renew it as they end; so does every run
// that does not follow its previous one (rc_follow), because quick saves, the
// menus and the host write RAM between frames.
struct Slot {
  u32 pc;
  int row;         // first row of the pc, -1 = empty slot
  u32 last;        // byte offset of the last word of the longest variant
  u32 gen;         // rc_wgen sum of the pages when `hit` was found
  u64 run;         // rc_run_no when `hit` was found
  const RBlock *hit;
  u16 pg0, pg1;    // rc_wgen pages of the first and last word (RC_WGEN_PAGES: none)
  u32 idle;        // `idle_of` is an idle loop of this many words (0: not one)
  const RBlock *idle_of;
};
static Slot *slots;
static u32 smask;
static int sshift;
// Address filter: bit ((pc >> 2) & 0xFFFF) set for every pc of the table, so
// that a pc without a block costs one bit test whatever the table holds
// (all ones before the index is built, see find_slot).
static u8 sbits[8192];
[[maybe_unused]] static const int sbits_unbuilt = (memset(sbits, 0xFF, sizeof sbits), 1);
static u32 *pf_pc;
static u64 *pf_n;
static u8 pf_mask;

extern "C" {
// One more than the pages: the never-stored page of words outside RAM.
u32 rc_wgen[RC_WGEN_PAGES + 1];
u8 rc_wpage[RC_WGEN_PAGES + 2];
u64 rc_wwin[2] = {RC_WWIN_NONE, RC_WWIN_NONE};

// Where a group at x (RAM through segment 4, span bytes to its last access)
// found its pages unwatched: window i over it, as near its middle as the
// watched pages around let it lie; none when they leave no room.
void rc_wwin_move(u32 x, u32 span, int i) {
  const u32 np = RC_WWIN >> RC_WGEN_SHIFT, o = x + 0x80000000u;
  const u32 p0 = o >> RC_WGEN_SHIFT, p1 = std::min((o + span + 3) >> RC_WGEN_SHIFT, RC_WGEN_PAGES - 1);
  if (p1 - p0 >= np) return;
  for (u32 p = p0; p <= p1; p++)
    if (rc_wpage[p]) return;
  u32 a = p0, b = p1;
  const u32 a_min = p1 + 1 >= np ? p1 + 1 - np : 0, b_max = std::min(p0 + np - 1, RC_WGEN_PAGES - 1);
  while (a > a_min && !rc_wpage[a - 1]) a--;
  while (b < b_max && !rc_wpage[b + 1]) b++;
  if (b - a + 1 < np) return;
  const u32 mid = p0 > (np - (p1 - p0 + 1)) / 2 ? p0 - (np - (p1 - p0 + 1)) / 2 : 0;
  const u32 s = std::min(std::max(mid, a), b + 1 - np);
  rc_wwin[i] = 0x80000000u + (s << RC_WGEN_SHIFT);
}

u8 *rc_wgroup_miss(Cpu *c, u32 b, u32 lo, u32 span, u32 m, u32 xs, int i) {
  const u32 x = b + lo;
  u8 *p = rc_group_at(c, x, lo, span, m);
  if (!p || rc_span_watched(xs)) return nullptr;
  rc_wwin_move(x, span, i);
  return p;
}
u64 rc_self_until;
u32 rc_self_runs;
int rc_io_seen;
u64 rc_run_no;
const u8 *rc_gfilter;
u64 rc_blk_at;

// A verification runs outside device time: its blocks note nothing, so that
// its device accesses see the clocks as at the readable function's entry.
void rc_io_at(const Cpu *c, u32 ix) {
  u64 at = c->cycles - (u64)ix * (u64)cpu_cyc;
  if (!rc_atomic && at > rc_blk_at) rc_blk_at = at;
}
}

static int game_ran;
int rc_follow;

// A pc that came back to itself in a few interpreted words, is no idle loop
// and has no translated block: while its words and those of its slot's
// variants keep their pages' store generation and the trust stands
// (rc_run_no), it is neither looked up nor examined again. The table only
// changes between runs, and renews the trust.
static struct {
  u32 pc = 1, pg0, pg1, gen;
  u64 run;
} busy;

enum { PF_SLOTS = 131072 };

void rc_exc(Cpu *c, int code, u32 pc, int in_delay) {
  c->cur_pc = pc;
  cpu_exception(code, in_delay);
}

// Multiplicative hashing keeps its good bits at the top: the slot is taken
// from there, so pcs that share their low bits (aligned loops) spread out.
static inline u32 rc_slot(u32 pc) { return ((pc >> 2) * 0x9E3779B1u) >> sshift; }
static inline int sbit(u32 pc) { return (sbits[(pc >> 5) & 0x1FFF] >> ((pc >> 2) & 7)) & 1; }

void rc_use_table(const RBlock *blocks, int n) {
  tab = blocks ? blocks : rc_blocks;
  ntab = blocks ? n : rc_nblocks;
  load_entry = blocks ? 1 : -1;
  free(slots);
  slots = nullptr;
  memset(sbits, 0xFF, sizeof sbits);
  busy.pc = 1;
  // Nothing found before is trusted any more, so no page needs watching.
  rc_run_no++;
  memset(rc_wpage, 0, RC_WGEN_PAGES + 2);
  rc_wwin[0] = rc_wwin[1] = RC_WWIN_NONE;
}

static int build_index(void) {
  int slots_n = 1, bits = 0;
  while (slots_n < 2 * ntab + 16) {
    slots_n <<= 1;
    bits++;
  }
  Slot *t = (Slot *)malloc(sizeof(Slot) * (size_t)slots_n);
  if (!t) return 0;
  memset(sbits, 0, sizeof sbits);
  for (int i = 0; i < slots_n; i++) t[i] = Slot{0, -1, 0, 0, 0, nullptr, 0, 0, 0, nullptr};
  slots = t;
  smask = (u32)slots_n - 1;
  sshift = 32 - bits;
  for (int i = 0; i < ntab; i++) {
    u32 pc = tab[i].pc;
    u32 last = tab[i].n ? 4 * (tab[i].n - 1) : 0;
    if (i > 0 && pc == tab[i - 1].pc) {
      u32 s = rc_slot(pc);
      while (slots[s].pc != pc || slots[s].row < 0) s = (s + 1) & smask;
      if (last > slots[s].last) slots[s].last = last;
      continue;
    }
    u32 s = rc_slot(pc);
    while (slots[s].row >= 0) s = (s + 1) & smask;
    slots[s].pc = pc;
    slots[s].row = i;
    slots[s].last = last;
    slots[s].pg0 = slots[s].pg1 = RC_WGEN_PAGES;
    sbits[(pc >> 5) & 0x1FFF] |= (u8)(1u << ((pc >> 2) & 7));
  }
  for (u32 s = 0; s <= smask; s++) {
    Slot &e = slots[s];
    u32 p = e.pc & bus_seg_mask[e.pc >> 29];
    if (e.row < 0 || p >= 0x00800000) continue;
    u32 o = p & 0x1FFFFF;
    e.pg0 = (u16)(o >> RC_WGEN_SHIFT);
    e.pg1 = o + e.last < 0x200000 ? (u16)((o + e.last) >> RC_WGEN_SHIFT) : (u16)RC_WGEN_PAGES;
  }
  return 1;
}

static inline Slot *find_slot(u32 pc) {
  // Once the index exists a pc without a block costs the filter's bit alone,
  // no more than an empty table does.
  // Until the index exists the filter is all ones ("look further"); an
  // empty table, or an index that cannot be allocated (translated blocks are
  // then simply not used), leaves it all zeros for good.
  if (!sbit(pc)) return nullptr;
  if (!slots) {
    if (ntab < 0) ntab = rc_nblocks;
    if (ntab == 0 || !build_index()) {
      memset(sbits, 0, sizeof sbits);
      return nullptr;
    }
    if (!sbit(pc)) return nullptr;
  }
  for (u32 s = rc_slot(pc);; s = (s + 1) & smask) {
    Slot *e = &slots[s];
    if (e->row < 0) return nullptr;
    if (e->pc == pc) return e;
  }
}

// The first row of the pc whose words are the words in memory.
static const RBlock *match(const Slot *e, u32 pc) {
  const u32 *mem = rc_code_ptr(pc);
  if (!mem) return nullptr;
  for (int row = e->row; row < ntab && tab[row].pc == pc; row++) {
    const RBlock *b = &tab[row];
    // Variants mostly differ from the first word on.
    if (b->n && b->words[0] != mem[0]) continue;
    if (memcmp(b->words, mem, 4 * (size_t)b->n) == 0) return b;
  }
  return nullptr;
}

const RBlock *rc_find(u32 pc) {
  const Slot *e = find_slot(pc);
  return e ? match(e, pc) : nullptr;
}

// Sum of the store generations of the pages that hold the words from pc to
// pc + last (two pages at most; BIOS words are never stored to).
static inline u32 page_gen(u32 pc, u32 last) {
  u32 p = pc & bus_seg_mask[pc >> 29];
  if (p >= 0x00800000) return 0;
  u32 o = p & 0x1FFFFF;
  return rc_wgen[o >> RC_WGEN_SHIFT] + rc_wgen[((o + last) >> RC_WGEN_SHIFT) & (RC_WGEN_PAGES - 1)];
}

static u32 idle_words(const u32 *w, u32 avail, u32 pc);

// The slot's answer, compared again unless it was found in this run and no
// store of the processor hit its pages since.
static inline const RBlock *run_check(Slot *e, u32 pc) {
  u32 gen = rc_wgen[e->pg0] + rc_wgen[e->pg1];
  if (e->run == rc_run_no && e->gen == gen) return e->hit;
  RC_WATCH(e->pg0);
  RC_WATCH(e->pg1);
  e->hit = match(e, pc);
  e->run = rc_run_no;
  e->gen = gen;
  // Whether the block is an idle loop depends on its words alone.
  if (e->hit != e->idle_of) {
    e->idle_of = e->hit;
    e->idle = e->hit && idle_words(e->hit->words, e->hit->n, pc) == e->hit->n ? e->hit->n : 0;
  }
  return e->hit;
}

void rc_prof(u32 pc, u32 words) {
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
  FILE *f = plat_fopen(path, "wb");
  if (!f) return 0;
  if (pf_mask)
    for (u32 s = 0; s < PF_SLOTS; s++)
      if (pf_pc[s]) fprintf(f, "%08x %llu\n", pf_pc[s], (unsigned long long)pf_n[s]);
  int ok = !ferror(f);
  if (fclose(f) != 0) ok = 0;
  return ok;
}

void cpu_block(void) {
  Cpu *c = &zel_mach->cpu;
  if (!rc_atomic && c->cycles > rc_blk_at) rc_blk_at = c->cycles;
  if (c->load_reg != 0 || c->branch_pending || (c->pc & 3)) {
    cpu_block_interp();
    return;
  }
  if (!rc_atomic && cpu_irq_pending()) {
    cpu_block_interp();
    return;
  }
  u32 pc = c->pc;
  if (game_try(pc)) {
    game_ran = 1;
    rc_run_no++;
    return;
  }
  if (rc_mode == 2) {
    if (const RBlock *b = rc_find(pc)) {
      rc_hits++;
      if (rc_profiling) rc_prof(pc, b->n);
      b->fn(c);
      return;
    }
    rc_misses++;
  }
  if (rc_collecting) rc_collect(pc);
  cpu_block_interp();
}

// Length of the block at pc when it is a loop that can change nothing but
// the clock once it has run once: a branch or jump back to its start, with
// no store, no coprocessor, HI/LO or linking instruction, in which every
// register read is either never written in the block or written earlier in
// the same round (a load's value counting from the word after its delay
// slot). Such a round computes the same registers from the same memory each
// time: waiting on a variable or on the interrupt registers, which only the
// hardware or an interrupt may change, at the next hardware event; the
// rounds up to it can be counted instead of run. 0 for anything else.
enum { IDLE_MAX_WORDS = 16 };
static u32 idle_words(const u32 *w, u32 avail, u32 pc) {
  if (!w || avail < 2) return 0;
  if (avail > IDLE_MAX_WORDS) avail = IDLE_MAX_WORDS;
  // Linking forms are left out: the link register may be what the next
  // round tests or loads through.
  auto self_branch = [pc](u32 b, u32 at) {
    u32 op = b >> 26;
    if (op == 2) return (((at + 4) & 0xF0000000u) | ((b & 0x03FFFFFFu) << 2)) == pc;
    if (op == 1 && ((b >> 16) & 0x1E) == 0x10) return false;
    if (op == 1 || (op >= 4 && op <= 7)) return at + 4 + ((u32)(s32)(s16)(b & 0xFFFF) << 2) == pc;
    return op == 0 && (b & 0xFC1FFFFFu) == 8;  // jr rs: the run checks that rs held pc
  };
  // What one word reads and writes (register bit masks); false for a word
  // that may do more than compute registers from registers and memory.
  struct Use {
    u32 reads, writes;
    int load;
  };
  auto use = [](u32 x, Use *u) {
    u32 op = x >> 26, s = (x >> 21) & 31, t = (x >> 16) & 31, d = (x >> 11) & 31, f = x & 63;
    *u = {0, 0, 0};
    if (op == 0) {
      if (f == 0 || f == 2 || f == 3) *u = {1u << t, 1u << d, 0};
      else if (f == 4 || f == 6 || f == 7 || (f >= 0x20 && f <= 0x27) || f == 0x2A || f == 0x2B)
        *u = {1u << s | 1u << t, 1u << d, 0};
      else if (f == 8) *u = {1u << s, 0, 0};  // jr
      else return false;
    } else if (op == 1) {
      *u = {1u << s, 0, 0};
    } else if (op == 2) {
    } else if (op >= 4 && op <= 7) {
      *u = {1u << s | 1u << t, 0, 0};
    } else if (op >= 0x08 && op <= 0x0E) {
      *u = {1u << s, 1u << t, 0};
    } else if (op == 0x0F) {
      *u = {0, 1u << t, 0};
    } else if (op == 0x20 || op == 0x21 || op == 0x23 || op == 0x24 || op == 0x25) {
      *u = {1u << s, 1u << t, 1};
    } else {
      return false;
    }
    u->reads &= ~1u;
    u->writes &= ~1u;
    return true;
  };
  auto branch = [](u32 x) {
    u32 op = x >> 26;
    return op == 1 || op == 2 || (op >= 4 && op <= 7) || (x & 0xFC00003Fu) == 8;
  };
  // The loop's end: a branch back to pc; any other branch leaves the loop or
  // goes elsewhere in it.
  u32 n = 0, all = 0;
  Use us[IDLE_MAX_WORDS];
  for (u32 i = 0; i + 1 < avail && !n; i++) {
    if (!use(w[i], &us[i])) return 0;
    all |= us[i].writes;
    if (self_branch(w[i], pc + 4 * i)) n = i + 2;
    else if (branch(w[i])) return 0;
  }
  // Its delay slot may hold no branch and no load (whose value would land
  // in the next round).
  if (!n || branch(w[n - 1]) || !use(w[n - 1], &us[n - 1]) || us[n - 1].load) return 0;
  all |= us[n - 1].writes;
  u32 done = 0, pending = 0;
  for (u32 i = 0; i < n; i++) {
    // A read of a register the block writes must come after its write.
    if (us[i].reads & all & ~done) return 0;
    // The word in a load's delay slot must leave its register alone.
    if (pending && (us[i].writes & pending)) return 0;
    done |= pending;
    pending = 0;
    if (us[i].load) pending = us[i].writes;
    else done |= us[i].writes;
  }
  return n;
}

// The same for the words in memory at pc.
static u32 idle_len(u32 pc) {
  u32 room = rc_code_room(pc) / 4;
  return idle_words(rc_code_ptr(pc), room, pc);
}

static inline u32 field(const u32 &f) { return __atomic_load_n(&f, __ATOMIC_RELAXED); }

// Counts forward the iterations of an idle loop of n words that just ran
// once at pc (cost cycles) up to the first one that reaches `until`.
static inline void idle_forward(Cpu *c, u32 n, u64 cost, u64 until, const RBlock *b, u32 pc) {
  if (cost != (u64)n * (u64)cpu_cyc || field(c->load_reg) || field(c->branch_pending) || rc_io_seen ||
      c->cycles >= until)
    return;
  u64 k = (until - c->cycles + cost - 1) / cost;
  c->cycles += k * cost;
  rc_idle_counted += k;
  if (b) {
    rc_hits += k;
    if (rc_profiling) rc_prof(pc, (u32)(k * n));
  } else if (rc_mode == 2) {
    rc_misses += k;
  }
}

// A run that watches pcs must come back to the dispatcher at each of them,
// yet blocks go on into one another (and round their loops) without it: the
// run's filter is the readable functions' with the watched pcs' bits set as
// well, so that a block going to a watched pc leaves the run there exactly as
// it leaves at a pc with a readable function. The filter is kept while the
// registry's bits and the watched range stay the same.
static const u8 *watch_filter(const u8 *gf, u32 lo, u32 hi) {
  static u8 bits[8192];
  static const u8 *from;
  static u32 gen, wlo = 1, whi;
  if (from == gf && gen == game_filter_gen && wlo == lo && whi == hi) return bits;
  memcpy(bits, gf, sizeof bits);
  if (hi - lo >= 0x40000u) {
    memset(bits, 0xFF, sizeof bits);
  } else {
    for (u32 pc = lo & ~3u;; pc += 4) {
      bits[(pc >> 5) & 0x1FFF] |= (u8)(1u << ((pc >> 2) & 7));
      if (hi - pc < 4) break;
    }
  }
  from = gf;
  gen = game_filter_gen;
  wlo = lo;
  whi = hi;
  return bits;
}

void cpu_run(u32 watch_lo, u32 watch_hi) {
  Cpu *c = &zel_mach->cpu;
  const int follows = rc_follow;
  rc_follow = 0;
  const u8 *gf = rc_atomic ? nullptr : game_filter();
  if (!gf) {
    cpu_block();
    return;
  }
  // The interrupt line as the first block entry would refresh it; between
  // hardware events only the blocks' own status writes can change the test.
  if (cpu_irq_pending()) {
    cpu_block_interp();
    return;
  }
  const u64 until = hw_next_event();
  const int translated = rc_mode == 2;
  if (translated) {
    if (ntab < 0) ntab = rc_nblocks;
    if (ntab > 0 && !slots) build_index();
    if (load_entry < 0) load_entry = &rc_load_entry != nullptr;
  }
  const int watching = watch_lo <= watch_hi;
  auto watched = [&](u32 pc) { return watching && pc - watch_lo <= watch_hi - watch_lo; };
  // A block found enterable was so under the run's filter: another filter
  // (readable functions switched, another watched range) renews the trust.
  static const u8 *last_gf;
  static u32 last_gen, last_lo = 1, last_hi;
  if (!follows || gf != last_gf || game_filter_gen != last_gen || watch_lo != last_lo || watch_hi != last_hi) {
    rc_run_no++;
    last_gf = gf;
    last_gen = game_filter_gen;
    last_lo = watch_lo;
    last_hi = watch_hi;
  }
  rc_gfilter = watching ? watch_filter(gf, watch_lo, watch_hi) : gf;
  rc_io_seen = 0;
  game_ran = 0;
  for (int first = 1;; first = 0) {
    const u32 pc = c->pc;
    if (!first && (c->cycles >= until || rc_io_seen || watched(pc))) return;
    const u32 sr = c->cop0[COP0_SR];
    // One load per field: blocks have just stored them singly, and a wider
    // load over two fresh stores waits for both to reach the cache.
    const u32 lr = field(c->load_reg), bp = field(c->branch_pending);
    if ((bp | (pc & 3)) || ((sr & 1) && (c->cop0[COP0_CAUSE] & sr & 0xFF00)) ||
        (!lr && ((gf[(pc >> 5) & 0x1FFF] >> ((pc >> 2) & 7)) & 1))) {
      cpu_block();
      if (game_ran) return;
      continue;
    }
    const bool known_busy = pc == busy.pc && busy.run == rc_run_no && busy.gen == rc_wgen[busy.pg0] + rc_wgen[busy.pg1];
    Slot *e = nullptr;
    if (translated && slots && !known_busy && sbit(pc))
      for (u32 s = rc_slot(pc);; s = (s + 1) & smask) {
        if (slots[s].row < 0) break;
        if (slots[s].pc == pc) {
          e = &slots[s];
          break;
        }
      }
    if (lr) {
      // No readable function and no count at such an entry, as in cpu_block:
      // the block runs as the interpreter would run it.
      const RBlock *b = e && load_entry ? run_check(e, pc) : nullptr;
      if (b) b->fn(c);
      else cpu_block_interp_quiet();
      continue;
    }
    const u64 before = c->cycles;
    if (e) {
      if (const RBlock *b = run_check(e, pc)) {
        rc_hits++;
        if (rc_profiling) rc_prof(pc, b->n);
        // A loop back to itself may go round inside the block (each round
        // an entry as this one), unless it is idle and counted forward below.
        // A run that starts on a watched pc runs that block once: going round
        // would pass the pc unseen.
        rc_self_until = e->idle || rc_profiling || watched(pc) ? 0 : until;
        rc_self_runs = 0;
        b->fn(c);
        rc_self_until = 0;
        if (rc_self_runs) {
          rc_hits += rc_self_runs;
          rc_chained += rc_self_runs;
          if (rc_profiling) rc_prof(pc, rc_self_runs * b->n);
        }
        if (e->idle && c->pc == pc && !watched(pc)) idle_forward(c, e->idle, c->cycles - before, until, b, pc);
        continue;
      }
    }
    if (translated) rc_misses++;
    if (rc_collecting) rc_collect(pc);
    cpu_block_interp_quiet();
    // A short loop back to itself may be idle; one that is not is seen again
    // and again: remember it while its words cannot have changed.
    if (known_busy) continue;
    if (c->pc == pc && c->cycles - before <= IDLE_MAX_WORDS * (u64)cpu_cyc && !watched(pc)) {
      if (u32 n = idle_len(pc)) {
        idle_forward(c, n, c->cycles - before, until, nullptr, pc);
      } else {
        // The idle test read up to IDLE_MAX_WORDS words; a variant may be longer.
        u32 p = pc & bus_seg_mask[pc >> 29], o = p & 0x1FFFFF, span = 4 * (IDLE_MAX_WORDS - 1);
        if (e && e->last > span) span = e->last;
        busy.pg0 = p < 0x00800000 ? o >> RC_WGEN_SHIFT : RC_WGEN_PAGES;
        busy.pg1 = p < 0x00800000 ? ((o + span) >> RC_WGEN_SHIFT) & (RC_WGEN_PAGES - 1) : RC_WGEN_PAGES;
        busy.pc = pc;
        busy.run = rc_run_no;
        RC_WATCH(busy.pg0);
        RC_WATCH(busy.pg1);
        busy.gen = rc_wgen[busy.pg0] + rc_wgen[busy.pg1];
      }
    }
  }
}
