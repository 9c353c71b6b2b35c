// Verification of readable functions against the guest routines they
// replace, the end-of-run report, and the counting of listed guest routines.
#include <csetjmp>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cpu.h"
#include "core/crc32.h"
#include "core/game.h"
#include "core/machine.h"
#include "core/rc.h"
#include "platform/plat.h"

int game_verify;
const char *game_verify_only;

static GameRec *cov_g;
static u8 *snap0, *snap1;
static u8 scr0[1024], scr1[1024];
static u64 vbudget;
static jmp_buf vjmp;

enum : u64 { MAX_BLOCKS = 20000000 };

struct CoverRec {
  u32 addr;
  u32 n;
  u32 crc;
  char tag[12];
  char name[40];
  u64 count;
};
static CoverRec *cov;
static int ncov, capcov;
static int *covh;
static u32 covmask;
static u8 covbits[8192];
static int game_covering;

int game_verify_due(const GameRec *r) {
  if (!game_verify || r->excluded || r->too_long > 2) return 0;
  u64 v = r->ok + r->mism + r->departs;
  return v < 40 || (r->calls % 64 == 0 && v < 120);
}

void verify_count_block(void) {
  if (vbudget == 0) longjmp(vjmp, 1);
  vbudget--;
}

static void mark_words(GameRec *r, u32 pc) {
  const GameEntry *e = r->entry;
  const u32 *code = rc_code_ptr(pc);
  if (!code || !r->marks) return;
  u32 k = (pc - e->addr) / 4;
  for (u32 i = 0; i < 64 && k + i < e->nwords; i++) {
    r->marks[k + i] = 1;
    u32 w = code[i];
    if (rc_is_branch(w)) {
      if (k + i + 1 < e->nwords) r->marks[k + i + 1] = 1;
      return;
    }
    if (rc_is_term(w)) return;
  }
}

int game_cover_busy(void) { return cov_g != nullptr || game_covering; }

void game_cover_step(u32 pc) {
  if (cov_g) {
    const GameEntry *e = cov_g->entry;
    if (pc >= e->addr && pc - e->addr < 4 * e->nwords) mark_words(cov_g, pc);
  }
  if (!game_covering || rc_no_override > 0) return;
  u32 b = (pc >> 2) & 0xFFFF;
  if (!(covbits[b >> 3] & (1u << (b & 7)))) return;
  const u32 *code = rc_code_ptr(pc);
  if (!code) return;
  u32 room = rc_code_room(pc) / 4;
  for (u32 s = ((pc >> 2) * 0x9E3779B1u) & covmask; covh[s] >= 0; s = (s + 1) & covmask) {
    CoverRec *c = &cov[covh[s]];
    // A damaged list may name more words than the region holds: never count it.
    if (c->addr != pc || c->n > room) continue;
    if ((c->n == 0 ? 0 : crc32(code, 4 * (size_t)c->n)) == c->crc) c->count++;
  }
}

static void normalise_gte(GteRegs *g) {
  for (int i : {1, 3, 5, 8, 9, 10, 11}) g->data[i] = (u32)(s32)(s16)g->data[i];
  g->data[7] &= 0xFFFF;
  for (int i = 16; i <= 19; i++) g->data[i] &= 0xFFFF;
}

// The first difference between the readable function's end state (the
// machine now) and the guest routine's, or null when they agree.
static const char *compare(const GameEntry *e, const Cpu &A, Cpu B, const GteRegs &G, u32 sp, char *msg,
                           size_t cap) {
  Cpu *c = &zel_mach->cpu;
  if (B.load_reg) B.r[B.load_reg] = B.load_val;
  for (int i = 1; i < 32; i++) {
    if (i == 26 || i == 27) continue;
    int kept = (i >= 16 && i <= 23) || i == 28 || i == 30;
    int check = ((e->mask >> i) & 1) || i == 29 || i == 31 || (kept && B.r[i] == A.r[i]);
    if (check && c->r[i] != B.r[i]) {
      snprintf(msg, cap, "registre %d : %08x au lieu de %08x", i, c->r[i], B.r[i]);
      return msg;
    }
  }
  if (c->pc != B.pc) {
    snprintf(msg, cap, "retour %08x au lieu de %08x", c->pc, B.pc);
    return msg;
  }
  if (bus_iopos != bus_nio || bus_io_err) {
    snprintf(msg, cap, "accès au matériel différents (%d/%d rejoués)", (int)bus_iopos, (int)bus_nio);
    return msg;
  }
  GteRegs g1 = zel_mach->gte, g2 = G;
  normalise_gte(&g1);
  normalise_gte(&g2);
  if (memcmp(&g1, &g2, sizeof g1) != 0) return "état du GTE différent";
  // Windows that legitimately differ: the stack below the entry sp and the
  // kernel's current thread record.
  u32 st_lo = 1, st_hi = 0;
  if ((sp & 0x1F800000u) == 0) {
    st_hi = sp & 0x1FFFFF;
    st_lo = st_hi >= 0x4000 ? st_hi - 0x4000 : 0;
  }
  u32 tptr;
  memcpy(&tptr, zel_mach->ram + 0x108, 4);
  u32 trec;
  memcpy(&trec, zel_mach->ram + (tptr & 0x1FFFFC), 4);
  u32 th_lo = trec & 0x1FFFFF, th_hi = th_lo + 192;
  for (u32 page = 0; page < 0x200000; page += 4096) {
    if (memcmp(zel_mach->ram + page, snap1 + page, 4096) == 0) continue;
    for (u32 o = page; o < page + 4096; o++) {
      if (zel_mach->ram[o] == snap1[o]) continue;
      if ((o >= st_lo && o < st_hi) || (o >= th_lo && o < th_hi)) continue;
      snprintf(msg, cap, "RAM %08x : %02x au lieu de %02x", 0x80000000u + o, zel_mach->ram[o], snap1[o]);
      return msg;
    }
  }
  if ((sp & 0x1FFFFC00u) != 0x1F800000u && memcmp(zel_mach->scratch, scr1, sizeof scr1) != 0) return "scratchpad différent";
  return nullptr;
}

static void put_back(const Cpu &B, const GteRegs &G) {
  zel_mach->cpu = B;
  zel_mach->gte = G;
  memcpy(zel_mach->ram, snap1, sizeof zel_mach->ram);
  memcpy(zel_mach->scratch, scr1, sizeof scr1);
}

static void report_mismatch(GameRec *r, const char *msg) {
  r->mism++;
  if (r->mism <= 3)
    fprintf(stderr, "LISIBLE %s (%08x) appel %llu : %s\n", r->entry->name, r->entry->addr,
            (unsigned long long)r->calls, msg);
}

// The replay's escape (longjmp from a guest call that spent its budget)
// crosses the readable function's native frames and the guest-call loops:
// those frames hold no object with a destructor, so nothing is skipped.
void *(*game_verify_alloc)(size_t size) = malloc;

void verify_release(void) {
  free(snap0);
  free(snap1);
  snap0 = snap1 = nullptr;
}

int verify_call(GameRec *r) {
  Cpu *c = &zel_mach->cpu;
  const GameEntry *e = r->entry;
  if (!snap0) snap0 = (u8 *)game_verify_alloc(sizeof zel_mach->ram);
  if (!snap1) snap1 = (u8 *)game_verify_alloc(sizeof zel_mach->ram);
  if (!snap0 || !snap1) return 0;  // no room to verify: the guest routine runs unchecked
  if (!r->marks) r->marks = (u8 *)calloc(e->nwords, 1);
  u32 ra = c->r[31], sp = c->r[29];
  static Cpu A, B;
  static GteRegs GA, GB;
  A = *c;
  GA = zel_mach->gte;
  memcpy(snap0, zel_mach->ram, sizeof zel_mach->ram);
  memcpy(scr0, zel_mach->scratch, sizeof scr0);

  bus_nio = bus_ndma = 0;
  bus_io_err = 0;
  rc_no_override++;
  rc_atomic = 1;
  rc_io_mode = 1;
  cov_g = r;
  u64 blocks = 0;
  while (!(c->pc == ra && c->r[29] == sp)) {
    if (blocks++ >= MAX_BLOCKS) {
      cov_g = nullptr;
      rc_io_mode = 0;
      rc_no_override--;
      rc_atomic = 0;
      r->too_long++;
      fprintf(stderr, "LISIBLE %s : origine trop longue, appel pas vérifié%s\n", e->name,
              r->too_long >= 3 ? " (abandon)" : "");
      return 1;
    }
    cpu_block();
  }
  cov_g = nullptr;
  B = *c;
  GB = zel_mach->gte;
  memcpy(snap1, zel_mach->ram, sizeof zel_mach->ram);
  memcpy(scr1, zel_mach->scratch, sizeof scr1);
  r->guest_instr += cpu_cyc ? (B.cycles - A.cycles) / (u64)cpu_cyc : 1;
  r->guest_runs++;

  *c = A;
  zel_mach->gte = GA;
  memcpy(zel_mach->ram, snap0, sizeof zel_mach->ram);
  memcpy(zel_mach->scratch, scr0, sizeof scr0);
  rc_io_mode = 2;
  bus_iopos = 0;
  vbudget = MAX_BLOCKS;
  static int saved_in_c;
  static const char *saved_cur;
  saved_in_c = game_in_c;
  saved_cur = game_cur;
  if (setjmp(vjmp) != 0) {
    game_in_c = saved_in_c;
    __atomic_store_n(&game_cur, saved_cur, __ATOMIC_RELAXED);
    rc_no_override--;
    rc_io_mode = 0;
    rc_atomic = 0;
    report_mismatch(r, "version lisible trop longue (boucle ?)");
    put_back(B, GB);
    return 1;
  }
  game_in_c = 1;
  __atomic_store_n(&game_cur, e->name, __ATOMIC_RELAXED);
  game_departed = 0;
  e->fn();
  game_in_c = saved_in_c;
  __atomic_store_n(&game_cur, saved_cur, __ATOMIC_RELAXED);
  rc_no_override--;
  rc_io_mode = 0;
  rc_atomic = 0;
  c->r[31] = ra;
  c->pc = ra;
  c->next_pc = ra + 4;
  u64 cost = (u64)(e->decl ? e->decl : e->nwords) * (u64)cpu_cyc;
  if (c->cycles - A.cycles < cost) c->cycles = A.cycles + cost;

  char buf[96];
  const char *msg = compare(e, A, B, GB, sp, buf, sizeof buf);
  if (!msg) {
    r->ok++;
    return 1;
  }
  // A path that departs on purpose: the guest's own result is the fault the
  // readable function mends, so the readable result stays.
  if (game_departed) {
    r->departs++;
    if (r->departs <= 3)
      fprintf(stderr, "LISIBLE %s (%08x) appel %llu : écart voulu (%s), résultat lisible gardé\n", e->name, e->addr,
              (unsigned long long)r->calls, msg);
    return 1;
  }
  report_mismatch(r, msg);
  put_back(B, GB);
  return 1;
}

void game_report(void) {
  if (!game_gs) game_init();
  int called = 0;
  for (int i = 0; i < game_ngs; i++) {
    GameRec *r = &game_gs[i];
    const GameEntry *e = r->entry;
    if (r->calls) called++;
    if (!game_verify || r->excluded) continue;
    u32 marked = 0;
    if (r->marks)
      for (u32 k = 0; k < e->nwords; k++) marked += r->marks[k];
    fprintf(stderr,
            "  %-28s %08x  appels %8llu  vérifiés %3llu  écarts %llu%s  origine %.0f instr./appel (déclaré %u)  "
            "couvert %u%%\n",
            e->name, e->addr, (unsigned long long)r->calls, (unsigned long long)r->ok, (unsigned long long)r->mism,
            r->too_long >= 3 ? "  (trop longue)" : "", r->guest_runs ? (double)r->guest_instr / (double)r->guest_runs : 0.0,
            e->decl, e->nwords ? 100 * marked / e->nwords : 0);
    if (r->too_long == 1 || r->too_long == 2) fprintf(stderr, "    %d appel(s) trop long(s), pas vérifié(s)\n", r->too_long);
    if (r->departs)
      fprintf(stderr, "    %llu écart(s) voulu(s) : chemin corrigé, non comparé, résultat lisible gardé\n",
              (unsigned long long)r->departs);
  }
  fprintf(stderr, "fonctions lisibles : %d, appelées : %d\n", game_ngs, called);
}

// A list line: tag, address, words, CRC-32 and name (a count may follow);
// 1 when line is one.
static int cover_parse(const char *line, CoverRec *c) {
  return sscanf(line, "%11s %x %u %x %39s", c->tag, &c->addr, &c->n, &c->crc, c->name) == 5;
}

// A temporary left by a killed save begins with a list line.
static int cover_ours(const u8 *head, size_t n) {
  char text[65];
  memcpy(text, head, n < 64 ? n : 64);
  text[n < 64 ? n : 64] = 0;
  CoverRec c = {};
  return cover_parse(text, &c);
}

int game_cover_is_list(const char *path) {
  int kind;
  FILE *f = plat_open_plain(path, 'r', &kind);
  if (!f) return kind == PLAT_ABSENT;
  // The program's lines are short and hold only text: a NUL byte or a long
  // line is some other kind of file. A line the reader skips (a note of the
  // player's) is allowed beside list lines, but a text with no list line at
  // all is a document.
  char line[256];
  size_t n = 0;
  int ok = 1, lines = 0, text = 0;
  while (ok) {
    int c = getc(f);
    if (c == EOF && n == 0) break;
    if (c != '\n' && c != EOF) {
      ok = c != 0 && n + 1 < sizeof line;
      line[n++] = (char)c;
      continue;
    }
    line[n] = 0;
    n = 0;
    CoverRec r = {};
    lines += cover_parse(line, &r);
    text |= line[strspn(line, " \t\r")] != 0;
  }
  fclose(f);
  return ok && (lines > 0 || !text);
}

void game_cover_load(const char *path) {
  FILE *f = plat_fopen(path, "rb");
  if (!f) {
    fprintf(stderr, "couverture : %s illisible\n", path);
    return;
  }
  char line[256];
  while (fgets(line, sizeof line, f)) {
    CoverRec c = {};
    if (!cover_parse(line, &c)) continue;
    if (ncov == capcov) {
      int cap = capcov ? capcov * 2 : 1024;
      CoverRec *t = (CoverRec *)realloc(cov, sizeof(CoverRec) * (size_t)cap);
      if (!t) break;
      cov = t;
      capcov = cap;
    }
    cov[ncov++] = c;
  }
  fclose(f);
  u32 slots = 64;
  while (slots < 4u * (u32)ncov) slots <<= 1;
  int *h = (int *)malloc(sizeof(int) * slots);
  if (!h) return;
  free(covh);
  covh = h;
  covmask = slots - 1;
  for (u32 i = 0; i < slots; i++) covh[i] = -1;
  for (int i = 0; i < ncov; i++) {
    u32 s = ((cov[i].addr >> 2) * 0x9E3779B1u) & covmask;
    while (covh[s] >= 0) s = (s + 1) & covmask;
    covh[s] = i;
    u32 b = (cov[i].addr >> 2) & 0xFFFF;
    covbits[b >> 3] |= (u8)(1u << (b & 7));
  }
  game_covering = 1;
}

void game_cover_end(void) {
  free(cov);
  free(covh);
  cov = nullptr;
  covh = nullptr;
  ncov = capcov = 0;
  covmask = 0;
  memset(covbits, 0, sizeof covbits);
  game_covering = 0;
}

int game_cover_save(const char *path) {
  // Only a list is replaced (a document or a device never), written whole
  // under another name first: a full disc keeps the older list.
  if (!game_cover_is_list(path)) return 0;
  char tmp[4200];
  FILE *f = plat_temp_beside(path, tmp, sizeof tmp, cover_ours);
  if (!f) return 0;
  int ok = 1;
  for (int i = 0; i < ncov && ok; i++)
    ok = fprintf(f, "%s %08X %u %08X %s %llu\n", cov[i].tag, cov[i].addr, cov[i].n, cov[i].crc, cov[i].name,
                 (unsigned long long)cov[i].count) > 0;
  if (fclose(f) != 0) ok = 0;
  if (!ok || !plat_replace_file(tmp, path)) {
    plat_remove(tmp);
    return 0;
  }
  return 1;
}
