/* Runtime interface of the translated blocks. Generated C files are compiled
   against these names and nothing else. */
#ifndef ZEL_RECOMP_H
#define ZEL_RECOMP_H

#include <string.h>

#include "core/guest_abi.h"
#include "core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RBlock {
  u32 pc;
  u32 n;
  const u32 *words;
  void (*fn)(Cpu *);
} RBlock;

void rc_exc(Cpu *c, int code, u32 pc, int in_delay);

/* Store generation of each 256-byte page of guest RAM: a block whose pages
   kept their generation still holds the words it was compared with. Pages
   this small keep a loop's stores into nearby data from costing it its
   proof. The interpreters bump the page of every store; translated code
   bumps only the pages somebody watches (rc_wpage nonzero): whoever is about
   to trust a page's generation marks the page first, so that from then on
   every store into it is counted, and the stack and data pages that hold no
   code cost a store one load and a branch. A page stays watched until the
   table of blocks changes (between runs: every trust is renewed then). */
#define RC_WGEN_SHIFT 8
#define RC_WGEN_PAGES (0x200000u >> RC_WGEN_SHIFT)
extern u32 rc_wgen[];
/* One more than the pages and the never-stored page of words outside RAM, so
   that the two pages of a span below a page's size are read as one u16. */
extern u8 rc_wpage[];
#define RC_WGEN_BUMP(off) (rc_wgen[(off) >> RC_WGEN_SHIFT]++)
/* Windows of RC_WWIN bytes of RAM, guest addresses through segment 4 from
   rc_wwin[i], none of whose pages anybody watches: a group of accesses that
   lies in one whole needs neither a RAM test of its own nor its stores'
   notes. Watching a page inside a window drops it (the pages it holds are
   never watched while it stands); a group that finds its pages unwatched
   outside its window moves it there (rc_wwin_move). The stack's groups have
   a window of their own (RC_WWIN_STACK), so that a loop storing into its
   frame and into its data does not move one window to and fro.
   RC_WWIN_NONE lies above every 32-bit address, so that no group is found
   in it. */
#define RC_WWIN 0x4000u
#define RC_WWIN_NONE (1ull << 40)
#define RC_WWIN_STACK 1
extern u64 rc_wwin[2];
void rc_wwin_move(u32 x, u32 span, int i);
u8 *rc_wgroup_miss(Cpu *c, u32 b, u32 lo, u32 span, u32 m, u32 xs, int i);
static inline void rc_watch(u32 pg) {
  const u64 a = 0x80000000u + (pg << RC_WGEN_SHIFT);
  rc_wpage[pg] = 1;
  if (__builtin_expect(a - rc_wwin[0] < RC_WWIN, 0)) rc_wwin[0] = RC_WWIN_NONE;
  if (__builtin_expect(a - rc_wwin[1] < RC_WWIN, 0)) rc_wwin[1] = RC_WWIN_NONE;
}
#define RC_WATCH(pg) rc_watch(pg)
/* lp, a local of each generated function, is the guest address (low 8 bits
   0) of a RAM page through segment 4 that a store of the function found
   watched by nobody; RC_WGEN_NONE: none. A store into it needs neither a RAM
   test nor a note (RC_LP_HIT). Within the function only a look at a block's
   words (rc_still) can start watching a page, and it forgets lp then; calls
   out forget it too. */
#define RC_WGEN_NONE 0xFFFFFFFFu
#define RC_LP_PAGE(a) ((a) & ~((1u << RC_WGEN_SHIFT) - 1u))
static inline void rc_wgen_note(u32 a, u32 *lp) {
  if (__builtin_expect(RC_LP_PAGE(a) != *lp, 0)) {
    const u32 p = (a & 0x1FFFFFu) >> RC_WGEN_SHIFT;
    if (__builtin_expect(rc_wpage[p], 0)) rc_wgen[p]++;
    else *lp = RC_LP_PAGE(a);
  }
}
/* A store at a whose bits in m (the alignment) are 0 into the page lp holds:
   RAM, watched by nobody, and never the isolated cache (lp is only set while
   the cache is not isolated, in functions that cannot change it).
   RC_WGEN_NONE has bits the mask keeps, so it never matches. */
#define RC_LP_HIT(a, m) __builtin_expect(((a) & (~((1u << RC_WGEN_SHIFT) - 1u) | (m))) == lp, 1)

/* A block that branches back to its own start runs again at once while the
   cycle count is below rc_self_until (0: return after one pass), no I/O
   register was touched (rc_io_seen) and its pages kept their generation;
   each extra pass counts one in rc_self_runs. */
extern u64 rc_self_until;
extern u32 rc_self_runs;
extern int rc_io_seen;

/* Going on into another block of the file: the trust's number (moved where
   RAM may have changed unnoted, or the filter changed), the readable
   functions' address filter of the run (a set bit: the dispatcher must look
   at that pc), and when the target's words were last found in memory. */
typedef struct RcSeen {
  u64 run;
  u32 gen;
} RcSeen;
extern u64 rc_run_no;
extern const u8 *rc_gfilter;

/* The cycle count at the start of the block now running, as far as the
   clocks need it (a device access sees the sound and scanline clocks as they
   stood there), and its note from a way out of a block: the way out knows
   that the access is the block's rc_ix-th instruction, charged with it. */
extern u64 rc_blk_at;
void rc_io_at(const Cpu *c, u32 ix);

/* Guest RAM follows the processor and GTE records in the machine record, so a
   block reaches it from its own Cpu pointer without a global load. */
#define RC_RAM_OFFSET 560u

#ifdef __cplusplus
}
#endif

/* The RAM fast path: segments 0, 4 and 5 below the scratchpad/I-O window. */
#define RC_IS_RAM(a) ((((a) & 0x1F800000u) == 0) && ((0x31u >> ((a) >> 29)) & 1u))
#define RC_RAM(c) ((u8 *)(c) + RC_RAM_OFFSET)
#define RC_SR_ISOLATED(c) ((c)->cop0[12] & 0x10000u)

#define RC_CY(n) (c->cycles += (u64)(n) * (u64)cpu_cyc)
#define CY(n) RC_CY(n)
/* Hooks of the code that keeps a loop's blocks in one function: what a way
   out of it must add, and what a store at RAM offset off must note. */
#define LEAVE() ((void)0)
#define NOTE(a) rc_wgen_note((a), &lp)

#define RC_MAY_ENTER(t) (!((rc_gfilter[((t) >> 5) & 0x1FFFu] >> (((t) >> 2) & 7u)) & 1u))

/* The block at RAM address t may be entered: its pc is not one the run must
   stop at (the run's filter) and its n words are still `words`. Both are
   looked at once, then trusted while the pages pg0 and pg1 keep their store
   generation and rc_run_no stays: it moves whenever the filter changes. */
static inline int rc_still(Cpu *c, u32 t, const u32 *words, u32 n, u32 pg0, u32 pg1, RcSeen *seen, u32 *lp) {
  u32 gen = rc_wgen[pg0] + rc_wgen[pg1];
  /* Found so under this trust: its pages were watched then, so the
     caller's lp cannot be one of them. */
  if (seen->run == rc_run_no && seen->gen == gen) return 1;
  if (!RC_MAY_ENTER(t)) return 0;
  /* What is trusted from here on must see the caller's next store. */
  RC_WATCH(pg0);
  RC_WATCH(pg1);
  *lp = RC_WGEN_NONE;
  if (memcmp(RC_RAM(c) + (t & 0x1FFFFFu), words, 4 * (size_t)n) != 0) return 0;
  seen->run = rc_run_no;
  seen->gen = gen;
  return 1;
}

static inline u32 rc_lw(Cpu *c, u32 a) {
  if (RC_IS_RAM(a)) { u32 v; memcpy(&v, RC_RAM(c) + (a & 0x1FFFFFu), 4); return v; }
  return mem_read32(a);
}
static inline u32 rc_lh(Cpu *c, u32 a) {
  if (RC_IS_RAM(a)) { u16 v; memcpy(&v, RC_RAM(c) + (a & 0x1FFFFFu), 2); return v; }
  return mem_read16(a);
}
static inline u32 rc_lb(Cpu *c, u32 a) {
  if (RC_IS_RAM(a)) return RC_RAM(c)[a & 0x1FFFFFu];
  return mem_read8(a);
}
static inline void rc_sw(Cpu *c, u32 a, u32 v) {
  if (RC_IS_RAM(a)) { if (!RC_SR_ISOLATED(c)) { memcpy(RC_RAM(c) + (a & 0x1FFFFFu), &v, 4); RC_WGEN_BUMP(a & 0x1FFFFFu); } return; }
  mem_write32(a, v);
}
static inline void rc_sh(Cpu *c, u32 a, u16 v) {
  if (RC_IS_RAM(a)) { if (!RC_SR_ISOLATED(c)) { memcpy(RC_RAM(c) + (a & 0x1FFFFFu), &v, 2); RC_WGEN_BUMP(a & 0x1FFFFFu); } return; }
  mem_write16(a, v);
}
static inline void rc_sb(Cpu *c, u32 a, u8 v) {
  if (RC_IS_RAM(a)) { if (!RC_SR_ISOLATED(c)) { RC_RAM(c)[a & 0x1FFFFFu] = v; RC_WGEN_BUMP(a & 0x1FFFFFu); } return; }
  mem_write8(a, v);
}

/* The same with the block's uncharged instructions (due): charged only when
   the access leaves RAM, so that a device sees the time of the access. */
static inline void rc_flush(Cpu *c, u32 *due) {
  c->cycles += (u64)*due * (u64)cpu_cyc;
  *due = 0;
}
static inline u32 rc_lw_d(Cpu *c, u32 a, u32 *due) {
  if (RC_IS_RAM(a)) { u32 v; memcpy(&v, RC_RAM(c) + (a & 0x1FFFFFu), 4); return v; }
  rc_flush(c, due);
  return mem_read32(a);
}
static inline u32 rc_lh_d(Cpu *c, u32 a, u32 *due) {
  if (RC_IS_RAM(a)) { u16 v; memcpy(&v, RC_RAM(c) + (a & 0x1FFFFFu), 2); return v; }
  rc_flush(c, due);
  return mem_read16(a);
}
static inline u32 rc_lb_d(Cpu *c, u32 a, u32 *due) {
  if (RC_IS_RAM(a)) return RC_RAM(c)[a & 0x1FFFFFu];
  rc_flush(c, due);
  return mem_read8(a);
}
static inline void rc_sw_d(Cpu *c, u32 a, u32 v, u32 *due) {
  if (RC_IS_RAM(a)) { if (!RC_SR_ISOLATED(c)) { memcpy(RC_RAM(c) + (a & 0x1FFFFFu), &v, 4); RC_WGEN_BUMP(a & 0x1FFFFFu); } return; }
  rc_flush(c, due);
  mem_write32(a, v);
}
static inline void rc_sh_d(Cpu *c, u32 a, u16 v, u32 *due) {
  if (RC_IS_RAM(a)) { if (!RC_SR_ISOLATED(c)) { memcpy(RC_RAM(c) + (a & 0x1FFFFFu), &v, 2); RC_WGEN_BUMP(a & 0x1FFFFFu); } return; }
  rc_flush(c, due);
  mem_write16(a, v);
}
static inline void rc_sb_d(Cpu *c, u32 a, u8 v, u32 *due) {
  if (RC_IS_RAM(a)) { if (!RC_SR_ISOLATED(c)) { RC_RAM(c)[a & 0x1FFFFFu] = v; RC_WGEN_BUMP(a & 0x1FFFFFu); } return; }
  rc_flush(c, due);
  mem_write8(a, v);
}

#define LWD(a) rc_lw_d(c, (a), &due)
#define LHD(a) rc_lh_d(c, (a), &due)
#define LBD(a) rc_lb_d(c, (a), &due)
#define SWD(a, v) rc_sw_d(c, (a), (v), &due)
#define SHD(a, v) rc_sh_d(c, (a), (v), &due)
#define SBD(a, v) rc_sb_d(c, (a), (v), &due)

/* The accessors of blocks that keep guest registers in locals: RAM is
   reached inline; anything else first stores the registers back (SYNC, the
   block's own write-back) and charges the uncharged instructions (due), so
   that a device sees the processor as the interpreter would leave it. */
static inline u32 rc_ram_lw(Cpu *c, u32 a) { u32 v; memcpy(&v, RC_RAM(c) + (a & 0x1FFFFFu), 4); return v; }
static inline u32 rc_ram_lh(Cpu *c, u32 a) { u16 v; memcpy(&v, RC_RAM(c) + (a & 0x1FFFFFu), 2); return v; }
static inline u32 rc_ram_lb(Cpu *c, u32 a) { return RC_RAM(c)[a & 0x1FFFFFu]; }
/* A store into RAM, dropped while the status register isolates the cache
   (ISO(): read once per block when the block cannot change it). */
#define RC_ST_RAM(f, a, v) (ISO() ? (void)0 : (f(c, (a), (v)), NOTE(a)))
static inline void rc_ram_sw(Cpu *c, u32 a, u32 v) { memcpy(RC_RAM(c) + (a & 0x1FFFFFu), &v, 4); }
static inline void rc_ram_sh(Cpu *c, u32 a, u16 v) { memcpy(RC_RAM(c) + (a & 0x1FFFFFu), &v, 2); }
static inline void rc_ram_sb(Cpu *c, u32 a, u8 v) { RC_RAM(c)[a & 0x1FFFFFu] = v; }
/* The same test as RC_IS_RAM in one shift: address bits 31-23 are 0, 0x100
   or 0x140. */
#define RC_INRAM(a) __builtin_expect(((((a) >> 23) & 0xBFu) == 0) & (((a) >> 23) != 0x40u), 1)
#define RC_OUT_BLOCK(e) (SYNC(), rc_flush(c, &due), rc_io_at(c, rc_ix), lp = RC_WGEN_NONE, e)
#define RC_OUT(e) RC_OUT_BLOCK(e)
#define RC_OUTV(e) RC_OUT(e)
#define LWS(a) (RC_INRAM(a) ? rc_ram_lw(c, (a)) : RC_OUT(mem_read32(a)))
#define LHS(a) (RC_INRAM(a) ? rc_ram_lh(c, (a)) : RC_OUT((u32)mem_read16(a)))
#define LBS(a) (RC_INRAM(a) ? rc_ram_lb(c, (a)) : RC_OUT((u32)mem_read8(a)))
#define SWS(a, v) (RC_INRAM(a) ? RC_ST_RAM(rc_ram_sw, a, v) : RC_OUTV(mem_write32((a), (v))))
#define SHS(a, v) (RC_INRAM(a) ? RC_ST_RAM(rc_ram_sh, a, v) : RC_OUTV(mem_write16((a), (v))))
#define SBS(a, v) (RC_INRAM(a) ? RC_ST_RAM(rc_ram_sb, a, v) : RC_OUTV(mem_write8((a), (v))))
/* The common case in one test: an address in the first 2 MB of segment 4
   whose bits in m (the alignment) are 0; a + 0x80000000 is then its offset
   in RAM as it is, which the fast accesses below take without another mask.
   Anything else (a misaligned address, RAM through segment 0 or 5 or a next
   2 MB copy, the I/O window) takes the slow way, which sorts it out in the
   usual order. */
#define RC_SLOW(a, m) __builtin_expect((((a) + 0x80000000u) & (0xFFE00000u | (m))) != 0, 0)
/* Accesses through one base register within a block: the lowest address x
   and the highest (span bytes further) lie in the first 2 MB of segment 4,
   x aligned for the members' widest alignment m, so that every address
   between them is RAM and one host range; the group's local (gp0 to gp3) is
   then the host address of guest address base + 0 (0: the test failed, each
   access tests itself). In one compare: o, x's offset there (x + 0x80000000
   folds into the add of lo), turned right by the alignment's bits, so that
   a misaligned o ends up far above any bound. Segment 5 and the next copies
   of RAM, rare in loops, take the slow way: one instruction less on every
   group. */
static inline u8 *rc_group_at(Cpu *c, u32 x, u32 lo, u32 span, u32 m) {
  const u32 k = (u32)__builtin_popcount(m), o = x + 0x80000000u;
  const u32 r = k ? (o >> k | o << (32 - k)) : o;
  return __builtin_expect(r <= (0x1FFFFFu - span) >> k, 1) ? RC_RAM(c) + ((s64)o - (s32)lo) : (u8 *)0;
}
#define RC_GROUP(b, lo, hi, m) rc_group_at(c, (b) + (u32)(lo), (u32)(lo), (u32)((hi) - (lo)), m)
/* The same test against the unwatched window instead of RAM: x aligned for
   m, and x up to x + span (plus the widest member's bytes, which the
   alignment keeps inside) in the window. x below the window turns the
   difference negative, far above any bound however it is turned. The
   pointer is the base's own (x - lo, which the window keeps from wrapping),
   not x's: from x, the compiler kept x apart from the difference it turns,
   a copy on each test, and a recursion's frame tests ran 0.8 % more host
   instructions so. (RAM's test keeps x's: from the base, the same
   recursion ran 1 % more.)
   A data group's difference is taken from the base too, its offset added in
   64 bits: a base plus an offset that wraps past 0 or 2^32 lies outside
   every window either way, so the verdict is x's. In the sorting loop,
   whose window tests count down, the compiler then moved fewer values
   between registers and stack slots: 4.1 % fewer host instructions
   (124.97 M to 119.82 M, callgrind). The stack's groups keep x's
   difference: from sp, the recursion's frame tests ran 2 % more. */
static inline u8 *rc_wgroup_at(Cpu *c, u32 x, u32 lo, u32 span, u32 m, int i) {
  const u32 k = (u32)__builtin_popcount(m);
  if (i != RC_WWIN_STACK) {
    const u64 b = (u32)(x - lo), d = b + (u64)(s64)(s32)lo - rc_wwin[i], r = k ? (d >> k | d << (64 - k)) : d;
    return __builtin_expect(r <= (u64)((RC_WWIN - 1u - span) >> k), 1) ? RC_RAM(c) + ((s64)b - 0x80000000) : (u8 *)0;
  }
  const u64 d = (u64)x - rc_wwin[i], r = k ? (d >> k | d << (64 - k)) : d;
  return __builtin_expect(r <= (u64)((RC_WWIN - 1u - span) >> k), 1) ? RC_RAM(c) + ((s64)(u64)(x - lo) - 0x80000000)
                                                                      : (u8 *)0;
}
#define RC_WGROUP(b, lo, hi, m, i) rc_wgroup_at(c, (b) + (u32)(lo), (u32)(lo), (u32)((hi) - (lo)), m, i)
/* After a group's test found it in window i at x (aligned, span bytes to its
   last access): the rounds after this one whose group, moved step bytes a
   round (a multiple of its alignment), still lies whole in the window. 0
   when x is not in the window (the test found it in RAM elsewhere). */
static inline u32 rc_wrounds(u32 x, u32 span, int i, s32 step) {
  const u64 d = (u64)x - rc_wwin[i], room = RC_WWIN - 1u - span;
  if (d > room) return 0;
  return step < 0 ? (u32)(d / (u32)-step) : (u32)((room - d) / (u32)step);
}
#define RC_WROUNDS(b, lo, hi, i, step) rc_wrounds((b) + (u32)(lo), (u32)((hi) - (lo)), i, step)
#define RC_GROUP_OK(gp) __builtin_expect((gp) != 0, 1)
static inline u32 rc_grp_lw(const u8 *p) { u32 v; memcpy(&v, p, 4); return v; }
static inline u32 rc_grp_lh(const u8 *p) { u16 v; memcpy(&v, p, 2); return v; }
#define LWG(gp, off) rc_grp_lw((gp) + (off))
#define LHG(gp, off) rc_grp_lh((gp) + (off))
#define LBG(gp, off) ((u32)(gp)[(off)])
#define RC_ST_GRP(gp, n, off, v) (ISO() ? (void)0 : (memcpy((gp) + (off), &(v), n), NOTE(a)))
#define SWG(gp, off, v) do { u32 v_ = (v); RC_ST_GRP(gp, 4, off, v_); } while (0)
#define SHG(gp, off, v) do { u16 v_ = (v); RC_ST_GRP(gp, 2, off, v_); } while (0)
#define SBG(gp, off, v) do { u8 v_ = (v); RC_ST_GRP(gp, 1, off, v_); } while (0)
/* A group's stores whose pages its lead found unwatched for all of them
   (RC_WGROUP or RC_WMISS). */
#define RC_ST_QUIET(gp, n, off, v) (ISO() ? (void)0 : (void)memcpy((gp) + (off), &(v), n))
#define SWQ(gp, off, v) do { u32 v_ = (v); RC_ST_QUIET(gp, 4, off, v_); } while (0)
#define SHQ(gp, off, v) do { u16 v_ = (v); RC_ST_QUIET(gp, 2, off, v_); } while (0)
#define SBQ(gp, off, v) do { u8 v_ = (v); RC_ST_QUIET(gp, 1, off, v_); } while (0)
/* Whether somebody watches a page the stores from x up to less than a page
   further may touch: the page of x or the next. x has passed a group's test
   (RAM through segment 4), so that x + 0x80000000 is its offset in RAM. */
static inline int rc_span_watched(u32 x) {
  u16 w;
  memcpy(&w, rc_wpage + ((x + 0x80000000u) >> RC_WGEN_SHIFT), 2);
  return w != 0;
}
/* Out of its window: the host pointer of the group off base b when it lies
   in RAM (as RC_GROUP) and its stores from xs (less than a page) touch no
   watched page, its window then moved over it; else 0, and each access
   takes its own way, noting itself: stores into watched pages are rare. */
#define RC_WMISS(b, lo, hi, m, xs, i) rc_wgroup_miss(c, (b), (u32)(lo), (u32)((hi) - (lo)), m, (xs), i)
/* Loads after RC_SLOW: the offset is the value it tested. (Stores keep the
   masked address: the compiler then spills less around their notes.) Bytes
   and halves are reached from the address itself (a - 0x80000000, the same
   offset once the test has passed): from the tested value, the compiler
   folds RAM's place in the record into a second 32-bit add of its own
   before each such load, where the address takes it as the access's
   displacement: one instruction less per byte or half load (2 % of a
   bytecode interpreter's loop). Words keep the tested offset: from the
   address, a recursion's loads off its stack keep one more value live and
   cost more than they save. A word a jump goes to (LWJ) is the exception:
   it heads the chain the jump waits on, where the add is one more step. */
static inline u32 rc_off_lw(Cpu *c, u32 o) { u32 v; memcpy(&v, RC_RAM(c) + o, 4); return v; }
static inline u32 rc_seg4_lh(Cpu *c, u32 a) { u16 v; memcpy(&v, RC_RAM(c) + ((s64)a - 0x80000000), 2); return v; }
static inline u32 rc_seg4_lw(Cpu *c, u32 a) { u32 v; memcpy(&v, RC_RAM(c) + ((s64)a - 0x80000000), 4); return v; }
#define LWF(a) rc_off_lw(c, (a) + 0x80000000u)
#define LWJ(a) rc_seg4_lw(c, (a))
#define LHF(a) rc_seg4_lh(c, (a))
#define LBF(a) ((u32)RC_RAM(c)[(s64)(a) - 0x80000000])
#define SWF(a, v) RC_ST_RAM(rc_ram_sw, a, v)
#define SHF(a, v) RC_ST_RAM(rc_ram_sh, a, v)
#define SBF(a, v) RC_ST_RAM(rc_ram_sb, a, v)

/* A loop's blocks in one function count in one local: the instructions
   since the cycle count `base` in the high bits, the blocks entered in the
   low RG_BLOCK_BITS. A jump to another block of the loop needs that count
   below lim, the instructions left up to the run's next hardware event (at
   most RG_MAX_INSNS, so that the block count cannot overflow into the
   instruction count); lim drops to 0 for good once an access touched an I/O
   register or a store hit the loop's own words (RAM offsets rg_lo up to
   rg_lo + rg_span). The page of every block the loop has entered or
   checked is watched, so every store into such a page is looked at; a block
   not checked yet is compared when first reached. The loop is entered only
   with the status register's cache isolation off, which none of its blocks
   can change.
   The local n holds the count less lim (lim's low bits are 0, so its low
   bits are the block count as they are): "below lim" is then n's sign, which
   the add that counts a block sets for the test right after it. Whatever
   changes lim moves n with it (RG_BACK, RG_NOTE_STOP). */
/* A guest register a loop's function leaves in the processor record. */
#define RG_HOME(k) (c->r[k])
#define RG_BLOCK_BITS 24
#define RG_MAX_INSNS (1u << 20)
#define RG_COUNT() (n + lim)
#define RG_CYCLES() (base + (RG_COUNT() >> RG_BLOCK_BITS) * (u64)cpu_cyc)
/* The next hardware event (or an I/O access, or a store into the loop's
   words) ends the going on: the count reached lim. */
#define RG_STOP() __builtin_expect((s64)n >= 0, 0)
/* The instructions up to the event, rounded up, at most RG_MAX_INSNS:
   beyond that bound the division is not needed, and below it the dividend
   fits 32 bits (a 64-bit division would cost the loop's every entry). */
static inline u64 rg_limit(u64 base) {
  u64 cpc = (u64)cpu_cyc, q = RG_MAX_INSNS, d;
  if (base >= rc_self_until) return 0;
  d = rc_self_until - base;
  if (cpc && d < cpc * RG_MAX_INSNS) {
    if (!(cpc & (cpc - 1))) q = (d + cpc - 1) >> __builtin_ctzll(cpc);
    else if (cpc < 4096) q = ((u32)d + (u32)cpc - 1) / (u32)cpc;
    else q = (d + cpc - 1) / cpc;
  }
  return q << RG_BLOCK_BITS;
}
/* Around a call out of RAM: the cycles as the processor record holds them,
   then a fresh base (a device may have moved the clock); the blocks entered
   so far are counted out. */
#define RG_BACK() (rc_self_runs += (u32)(n & ((1u << RG_BLOCK_BITS) - 1)), base = c->cycles, \
                   lim = (lim && !rc_io_seen) ? rg_limit(base) : 0, n = 0 - lim)
#define RG_CY(x) (n += (u64)(x) << RG_BLOCK_BITS)
/* Whether a round of two blocks, of a and b instructions, from here would
   end at or past the next event (or with the going on stopped). */
#define RG_ROUND_AHEAD(a, b) \
  __builtin_expect((s64)(n + ((u64)((a) + (b)) << RG_BLOCK_BITS) + 2u) >= 0, 0)
/* The word slot of a jump's target from a loop's lowest case (lo): rotated,
   so that a misaligned target or one below lo is past every case's slot. */
#define RG_SLOT(tg, lo) ((u32)((tg) - (lo)) >> 2 | (u32)((tg) - (lo)) << 30)
/* Whether the member at bit b of mask word w was checked in this call: once
   it was, the answer stays yes for the rest of the call (a store into the
   loop's words ends it), so the check is the cold way. */
#define RG_CHECKED(w, b) __builtin_expect(((w) >> (b)) & 1u, 1)
/* A block counts itself with its instructions at its end, in one add: the
   jump to the next block then tests the very value it goes on with. Within
   the block, n holds the blocks before it. */
#define RG_END(x) (n += ((u64)(x) << RG_BLOCK_BITS) + 1u)
/* The block's instructions up to the access are charged for the call, then
   taken back from the fresh count: the end of the block charges them all. */
#define RG_OUT(e) ({ CY(rc_ix); SYNC(); rc_io_at(c, rc_ix); lp = RC_WGEN_NONE; u32 o_ = (e); RG_BACK(); \
                     n -= (u64)rc_ix << RG_BLOCK_BITS; o_; })
#define RG_OUTV(e) ((void)({ CY(rc_ix); SYNC(); rc_io_at(c, rc_ix); lp = RC_WGEN_NONE; e; RG_BACK(); \
                             n -= (u64)rc_ix << RG_BLOCK_BITS; }))
static inline void rg_wgen_note(u32 a, u32 *lp, u64 *lim, u32 lo, u32 span) {
  const u32 off = a & 0x1FFFFFu, p = off >> RC_WGEN_SHIFT;
  if (__builtin_expect(RC_LP_PAGE(a) != *lp, 0)) {
    if (__builtin_expect(rc_wpage[p], 0)) {
      rc_wgen[p]++;
      if (off - lo < span) *lim = 0;
    } else {
      *lp = RC_LP_PAGE(a);
    }
  }
}
#define RG_NOTE(a) rg_wgen_note((a), &lp, &lim, rg_lo, rg_span)
/* The same where n counts from lim: a note that drops lim moves n by as
   much, so that the count stays what it was and the next test stops. */
#define RG_NOTE_STOP(a) ({ const u64 l_ = lim; RG_NOTE(a); if (__builtin_expect(lim != l_, 0)) n += l_ - lim; })
/* Blocks entered, less the one the loop was entered through (counted by
   whoever entered it). */
#define RG_LEAVE() (rc_self_runs += (u32)(n & ((1u << RG_BLOCK_BITS) - 1)) - 1)
/* An exception in a block: the blocks before it and itself, less the one
   the loop was entered through, as RG_LEAVE counts at the end of a block. */
#define RG_FAULT() (rc_self_runs += (u32)(n & ((1u << RG_BLOCK_BITS) - 1)))

/* Rounds of a block looping onto itself, all at once: where every load and
   store goes through a register the block does not write or moves by one
   constant step a round, and the branch compares such a register with one
   the block does not write, the rounds that go round are known on arriving.
   Their every address is tested once here, then they run with none. An
   access at a, a + step, ... for k rounds (k >= 1) of w bytes: whether all
   lie in the first 2 MB of segment 4 (the fast accesses' RAM, no other copy)
   and a is aligned (m; step is a multiple of the alignment); *o and *e, the
   RAM offsets of its lowest byte and past its highest. k is at most
   RG_MAX_INSNS and |step| below 2^15, so the span fits 64 bits with room. */
static inline int rs_range(u32 a, s32 step, u32 k, u32 w, u32 m, u32 *o, u32 *e) {
  const u64 o0 = (u32)(a + 0x80000000u), len = (u64)(k - 1) * (u64)(step < 0 ? -(s64)step : step);
  const u64 lo = step < 0 ? o0 - len : o0, hi = step < 0 ? o0 + w : o0 + len + w;
  if (__builtin_expect((o0 & m) != 0 || (step < 0 && len > o0) || hi > 0x200000u, 0)) return 0;
  *o = (u32)lo;
  *e = (u32)hi;
  return 1;
}
#define RS_RANGE(a, step, k, w, m, o, e) rs_range((a), (step), (k), (w), (m), &(o), &(e))
/* A loop function holding such rounds: their count is known only on
   arriving and their loads and stores may overlap, so only a cost model that
   weighs a test of the overlap at run time lets the compiler turn a copy or a
   fill into vector code (4 to 16 rounds an instruction). Overlapping spans
   fail that test and go round by round, in the guest's order. */
#if defined(__GNUC__) && !defined(__clang__)
#define RS_FN __attribute__((optimize("vect-cost-model=dynamic", "no-gcse")))
#else
#define RS_FN
#endif
/* A loop function: its blocks are labels jumped between, which the
   compiler's global common-subexpression pass over its machine code takes
   for a web of redundant paths; it then keeps values alive across the
   jumps, in registers and stack slots that every block pays to move, where
   recomputing them costs less. */
#if defined(__GNUC__) && !defined(__clang__)
#define RG_FN __attribute__((optimize("no-gcse")))
#else
#define RG_FN
#endif
/* A store's span that keeps clear of the loop's own words (RAM offsets rg_lo
   up to rg_lo + rg_span): into them, each round must see the words the
   round before left, so the rounds go one by one. */
#define RS_APART(o, e) ((e) <= rg_lo || (o) >= rg_lo + rg_span)
/* The generation of every page a store's span covers, once: nobody looks at
   them while the rounds run, and a page bumped once tells what many bumps
   would. The page the function remembers as noted stays noted. */
static inline void rs_bump(u32 o, u32 e) {
  for (u32 p = o >> RC_WGEN_SHIFT; p <= (e - 1) >> RC_WGEN_SHIFT; p++) rc_wgen[p]++;
}
/* The rounds' accesses, their addresses tested: RAM offset a + 0x80000000. */
static inline void rc_off_sw(Cpu *c, u32 o, u32 v) { memcpy(RC_RAM(c) + o, &v, 4); }
static inline void rc_off_sh(Cpu *c, u32 o, u16 v) { memcpy(RC_RAM(c) + o, &v, 2); }
#define SWR(a, v) rc_off_sw(c, (a) + 0x80000000u, (v))
#define SHR(a, v) rc_off_sh(c, (a) + 0x80000000u, (v))
#define SBR(a, v) (RC_RAM(c)[(u32)((a) + 0x80000000u)] = (v))
/* Division by a divisor d that stays the same over the rounds: with
   m = 2^64 / d rounded up (d above 1), x / d is the high half of m * x and
   x % d the high half of (m * x mod 2^64) * d, for every 32-bit x (Lemire,
   Kaser and Kurz's direct remainder); d 0 and 1 as the processor gives
   them. HI (the remainder) in the high half, as HL holds it. */
static inline u64 rs_div_magic(u32 d) { return d > 1 ? ~0ull / d + 1 : 0; }
static inline u64 rs_divu(u32 x, u32 d, u64 m) {
  u32 q, r;
  if (__builtin_expect(d <= 1, 0)) {
    q = d ? x : 0xffffffffu;
    r = d ? 0 : x;
  } else {
    const u64 low = m * x;
    q = (u32)(((unsigned __int128)m * x) >> 64);
    r = (u32)(((unsigned __int128)low * d) >> 64);
  }
  return (u64)r << 32 | q;
}
/* Rounds the loop function's count allows, each going on (the count below
   lim after it), for a block of x instructions: n + j * ((x << RG_BLOCK_BITS)
   + 1) stays negative for every j up to it (n counting from lim, whose low
   bits are 0). */
static inline u32 rs_rounds_left(u64 n, u32 x) {
  const u64 d = (s64)n < 0 ? (0 - n) >> RG_BLOCK_BITS : 0;
  return d ? (u32)(d - 1) / x : 0;
}
/* Of k rounds after the one from here, those that end below lim, for rounds
   of two blocks, of a and b instructions (the step of one instruction more
   covers both blocks' counts). */
static inline u32 rg_rounds_ahead(u64 n, u32 k, u32 a, u32 b) {
  const u32 j = rs_rounds_left(n + ((u64)(a + b) << RG_BLOCK_BITS) + 2u, a + b + 1);
  return k < j ? k : j;
}
#define RG_ROUNDS_AHEAD(k, a, b) rg_rounds_ahead(n, (k), (a), (b))

#define LW(a) rc_lw(c, (a))
#define LH(a) rc_lh(c, (a))
#define LB(a) rc_lb(c, (a))
#define SW(a, v) rc_sw(c, (a), (v))
#define SH(a, v) rc_sh(c, (a), (v))
#define SB(a, v) rc_sb(c, (a), (v))

#endif
