// Block collector: notes the blocks the dispatcher had to interpret and keeps
// them with their words, in memory and in the block list file; the emitter
// (rcgen*.cpp) writes them out as C.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/machine.h"
#include "core/rc.h"
#include "core/rcgen.h"

using rcgen::branch_target;
using rcgen::valid_word;
#include "platform/plat.h"

// Turns guest code into a set of distinct blocks. rc_collect follows branches from a starting pc
// with a small work stack, cuts blocks of at most 64 words and hands them to rc_cadd, which stores
// a block once. Rows in rc_cb refer by offset to their words in rc_pool, and cset is a hash set
// over the rows. The load and save functions carry the same rows from and to a file. Code that
// moves or drops rows must rebuild cset, as rc_collect_sort and rc_collect_clear do.
int rc_collecting;

CBlock *rc_cb;
u32 rc_ncb;
static u32 capcb;
u32 *rc_pool;
static u32 npool, cappool;
// Each slot holds a row number plus one, so zero means empty and cleared memory is an empty set.
static u32 *cset;
static u32 csmask;

static const char MAGIC[8] = {'Z', 'E', 'L', 'R', 'C', '0', '1', 0};

static u32 word_hash(const u32 *w, u32 n) {
  u32 h = 0x811C9DC5u;
  for (u32 i = 0; i < n; i++) {
    h = (h ^ w[i]) * 16777619u;
    h ^= h >> 15;
  }
  return h;
}

static inline u32 cset_key(u32 pc, u32 h) { return ((pc >> 2) * 0x9E3779B1u) ^ (h * 40503u); }

// The same pc with other words is another block, so one address may own several rows. The words
// decide, since different words can share a hash.
static int same_block(const CBlock *b, u32 pc, u32 h, const u32 *w, u32 n) {
  return b->pc == pc && b->hash == h && b->n == n && memcmp(rc_pool + b->off, w, n * 4) == 0;
}

// The old table is freed only once the new one exists, so a failed allocation leaves the set
// usable. The slot count stays a power of two, which masking with csmask needs.
static int cset_grow(void) {
  u32 slots = cset ? (csmask + 1) * 2 : 65536;
  u32 *t = (u32 *)calloc(slots, sizeof(u32));
  if (!t) return 0;
  free(cset);
  cset = t;
  csmask = slots - 1;
  for (u32 i = 0; i < rc_ncb; i++) {
    u32 s = cset_key(rc_cb[i].pc, rc_cb[i].hash) & csmask;
    while (cset[s]) s = (s + 1) & csmask;
    cset[s] = i + 1;
  }
  return 1;
}

// Returns 1 only for a new block; 0 means a duplicate or a failed allocation alike. The row count
// rises last, so a failure on the way adds nothing.
int rc_cadd(u32 pc, const u32 *words, u32 n) {
  u32 h = word_hash(words, n);
  if (cset) {
    u32 s = cset_key(pc, h) & csmask;
    while (cset[s]) {
      if (same_block(&rc_cb[cset[s] - 1], pc, h, words, n)) return 0;
      s = (s + 1) & csmask;
    }
  }
  // Keeps the set about half empty, so probing always meets a free slot and ends. With 65536 slots
  // it grows at 32767 rows.
  if (!cset || 2 * rc_ncb + 2 > csmask)
    if (!cset_grow()) return 0;
  if (rc_ncb == capcb) {
    u32 cap = capcb ? capcb * 2 : 4096;
    CBlock *t = (CBlock *)realloc(rc_cb, sizeof(CBlock) * cap);
    if (!t) return 0;
    rc_cb = t;
    capcb = cap;
  }
  if (npool + n > cappool) {
    u32 cap = cappool ? cappool : 65536;
    while (npool + n > cap) cap *= 2;
    u32 *t = (u32 *)realloc(rc_pool, sizeof(u32) * cap);
    if (!t) return 0;
    rc_pool = t;
    cappool = cap;
  }
  memcpy(rc_pool + npool, words, n * 4);
  // An offset survives a later realloc that moves rc_pool; a pointer would not.
  rc_cb[rc_ncb] = CBlock{pc, n, h, npool};
  npool += n;
  // Probed afresh, since cset_grow may have replaced the table after the duplicate check.
  u32 s = cset_key(pc, h) & csmask;
  while (cset[s]) s = (s + 1) & csmask;
  cset[s] = ++rc_ncb;
  return 1;
}

void rc_collect_clear(void) {
  rc_ncb = 0;
  npool = 0;
  if (cset) memset(cset, 0, sizeof(u32) * (csmask + 1));
}

void rc_collect(u32 pc) {
  u32 stack[64];
  int sp = 0;
  stack[sp++] = pc;
  for (int steps = 0; steps < 64 && sp > 0; steps++) {
    int before = sp;
    u32 a = stack[--sp];
    if (a & 3) continue;
    const u32 *mem = rc_code_ptr(a);
    u32 room = rc_code_room(a);
    if (!mem || room == 0) continue;
    // With 40 bytes of room maxw is 10, and a block reaching that edge without an ending is
    // dropped; only a full 64 words may end a block by length.
    u32 maxw = room < 256 ? room / 4 : 64;
    u32 n = 0;
    int kind = 0;  // 0 dropped, 1 branch end, 2 terminating/64 words, 3 invalid
    for (u32 i = 0;; i++) {
      if (i >= maxw) {
        if (maxw == 64) {
          n = 64;
          kind = 2;
        }
        break;
      }
      u32 w = mem[i];
      if (!valid_word(w)) {
        n = i + 1;
        kind = 3;
        break;
      }
      if (rc_is_branch(w)) {
        // The delay slot belongs to the block, so a branch in the 64th word, or one followed by
        // another branch, drops the block.
        if (i <= 62 && i + 1 < maxw && !rc_is_branch(mem[i + 1])) {
          n = i + 2;
          kind = 1;
        }
        break;
      }
      if (rc_is_term(w)) {
        n = i + 1;
        kind = 2;
        break;
      }
    }
    if (kind == 0) continue;
    // Stopping at a block already held keeps guest loops from being walked again.
    if (!rc_cadd(a, mem, n)) continue;
    if (before > 62) continue;
    if (kind == 2) {
      stack[sp++] = a + 256;
    } else if (kind == 1) {
      u32 b = mem[n - 2];
      u32 op = b >> 26;
      // The branch is the last word but one: for n = 5 at 0x1000 it sits at 0x100C, and the
      // fall-through is 0x1014.
      u32 baddr = a + 4 * (n - 2);
      int cond = op == 1 || (op >= 4 && op <= 7);
      if (op == 2 || cond) stack[sp++] = branch_target(b, baddr);
      // A call goes on only after its delay slot; its target is not pushed.
      int call = op == 3 || (op == 0 && (b & 63) == 9);
      if ((cond || call) && sp < 62) stack[sp++] = a + 4 * n;
    }
  }
}

// ------------------------------------------------------------ block list file

const char *rc_collect_error = "";

int rc_collect_is_list(const char *path) {
  int kind = plat_file_kind(path);
  if (kind == PLAT_ABSENT) return 1;
  if (kind != PLAT_REGULAR) return 0;
  FILE *f = plat_fopen(path, "rb");
  if (!f) return 0;
  char magic[8];
  size_t n = fread(magic, 1, 8, f);
  fclose(f);
  return n == 0 || (n == 8 && memcmp(magic, MAGIC, 8) == 0);
}

void rc_collect_load(const char *path) {
  // Set before any check, so a missing or foreign file still leaves it on.
  rc_collecting = 1;
  // A pipe would block the open and a device never ends.
  if (plat_file_kind(path) != PLAT_REGULAR) return;
  FILE *f = plat_fopen(path, "rb");
  if (!f) return;
  char magic[8];
  u32 count;
  if (fread(magic, 1, 8, f) != 8 || memcmp(magic, MAGIC, 8) != 0 || fread(&count, 4, 1, f) != 1) {
    fclose(f);
    return;
  }
  u32 words[64];
  for (u32 k = 0; k < count; k++) {
    u32 hdr[2];
    // The length is checked before it sizes a read into words. A short or oversized record ends
    // the loading, but blocks already added stay.
    if (fread(hdr, 4, 2, f) != 2 || hdr[1] > 64 || fread(words, 4, hdr[1], f) != hdr[1]) break;
    // An empty block would never advance the pc, and one running past its
    // region would make the dispatcher compare words beyond it: refuse both.
    u32 pc = hdr[0], n = hdr[1];
    if (n == 0 || (pc & 3) || rc_code_room(pc) < n * 4) continue;
    rc_cadd(pc, words, n);
  }
  fclose(f);
}

static int collect_ours(const u8 *head, size_t n) { return n >= 8 && memcmp(head, MAGIC, 8) == 0; }

long rc_collect_save(const char *path) {
  // Only a block list is replaced; the list is written whole under another
  // name first, so a full disc leaves the older list as it was.
  if (!rc_collect_is_list(path)) {
    rc_collect_error = "ce fichier n'est pas une liste de blocs, il n'est pas remplacé";
    return -1;
  }
  char tmp[4200];
  FILE *f = plat_temp_beside(path, tmp, sizeof tmp, collect_ours);
  if (!f) {
    rc_collect_error = "fichier impossible à écrire";
    return -1;
  }
  // The hash and offset are not written, as rc_cadd works them out again on loading. A block of 3
  // words takes 20 bytes: pc, length, words.
  int ok = fwrite(MAGIC, 1, 8, f) == 8 && fwrite(&rc_ncb, 4, 1, f) == 1;
  for (u32 i = 0; i < rc_ncb && ok; i++)
    ok = fwrite(&rc_cb[i].pc, 4, 1, f) == 1 && fwrite(&rc_cb[i].n, 4, 1, f) == 1 &&
         fwrite(rc_pool + rc_cb[i].off, 4, rc_cb[i].n, f) == rc_cb[i].n;
  // Buffered data may fail only at the close, so its result counts before the old list is
  // replaced.
  if (fclose(f) != 0) ok = 0;
  if (!ok) {
    plat_remove(tmp);
    rc_collect_error = "écriture incomplète, l'ancienne liste est gardée";
    return -1;
  }
  if (!plat_replace_file(tmp, path)) {
    plat_remove(tmp);
    rc_collect_error = "fichier impossible à remplacer";
    return -1;
  }
  return (long)rc_ncb;
}

static int cmp_cb(const void *x, const void *y) {
  const CBlock *a = (const CBlock *)x, *b = (const CBlock *)y;
  if (a->pc != b->pc) return a->pc < b->pc ? -1 : 1;
  // The pool only grows between clears, so ties fall in the order of adding, and the earliest
  // block at a pc becomes variant 0 in rc_generate.
  return a->off < b->off ? -1 : a->off > b->off ? 1 : 0;
}

// Brings equal pcs together, which the variant numbering and the binary search of the generator
// need. The words stay where they are in rc_pool.
void rc_collect_sort(void) {
  const u32 N = rc_ncb;
  qsort(rc_cb, N, sizeof(CBlock), cmp_cb);
  // The sort moved rows: the duplicate set must follow them.
  if (cset) memset(cset, 0, sizeof(u32) * (csmask + 1));
  for (u32 i = 0; i < N; i++) {
    u32 s = cset_key(rc_cb[i].pc, rc_cb[i].hash) & csmask;
    while (cset[s]) s = (s + 1) & csmask;
    cset[s] = i + 1;
  }
}
