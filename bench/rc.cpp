// Speed of the three execution modes, each beside its anchor:
// - a compute-heavy guest program (interpreter, block interpreter,
//   translated blocks) and programs of other shapes beside the same programs
//   under qemu-mipsel (user mode, each run timed inside its process) and
//   compiled natively for the host;
// - a two-instruction spin loop at a 256-byte aligned pc in every mode, with
//   a table that holds it, one that lacks it and none;
// - the block index on 470 blocks at aligned pcs beside an empty table;
// - whole headless runs of a guest that only waits for vertical blanks,
//   against real time.
//
// Runs as short as the sound clock makes them while sound plays
// (BENCH_RC_EAGER=1; host instructions inside cpu_run, callgrind, two profile
// runs less one). When the trust a block's words earn lasted one run, every
// run re-compared the words of every block of each loop function it entered:
// of the eager recursion's 183 M, 99.9 M were rc_still, 38.0 M its memcmp and
// 27.2 M the loop functions' entry checks. The trust now lasts across the
// runs of a frame (rc_follow; the devices' transfers note their pages,
// readable functions and a new filter renew it). Eagerly, before -> after:
// kernel 365.10 -> 217.38 M, sort 369.47 -> 255.86 M, checksum 164.28 ->
// 138.76 M, copy 92.64 -> 80.35 M, recurse 183.24 -> 29.27 M, switch
// 257.62 -> 123.36 M; lazily kernel 87.81 -> 87.60 M, sort 124.97 ->
// 124.53 M, checksum 86.79 -> 86.73 M, copy 14.53 -> 14.36 M, recurse
// 17.95 -> 17.63 M, switch 75.12 -> 74.87 M. What the eager kernel still
// spends per run (757,380 runs): about 37 instructions in hw_next_event, 25
// in game_filter, 16 in cpu_irq_pending and 30 in cpu_run's own lines.
// Event tests thinned (blocks that cannot move the count left untested, the
// count biased by the longest way through them, entries made only with that
// room) took recurse to 17.38 M and switch to 71.48 M lazily, but eagerly to
// 238.75 M and 309.77 M: near every event the function leaves early and the
// blocks run one at a time. With the room capped at 16 instructions recurse
// still cost 195.85 M eagerly. Not kept.
//
// Where recurse's 17.95 M go (callgrind per host instruction, objdump of
// the generated code): fib's function 12.64 M for 5.57 M guest
// instructions (2.27 each, 682 K blocks), the ackermann-like one 4.48 M for
// 1.69 M (2.66, 507 K blocks of 3.3 instructions), the rest (the round's
// function, entries, rc_still) 0.8 M. Of the two: a count add and its
// event test per block 1.19 M each; 148 K window tests of the stack's
// groups, 9 instructions each with the global's address (1.33 M); 120 K
// RAM tests of groups of loads, 6 each (0.73 M); guest registers kept in
// the processor record, past the six held locally, 1.85 M loads and 2.74 M
// stores, most of them an instruction a register would not need; 0.68 M
// spills and reloads; a return costs one compare with its call's site and
// a branch (calls and returns are linked inside the functions already;
// fib's function is entered 734 times a run, 98 instructions on its way in
// and out). So the overhead is the count, the groups' tests and the
// record's registers, none of it in the calls' linking. Measured and not
// kept (recurse, lazily): eight locals 18.48 M, five 18.18 M; locals chosen
// by the instructions that name them, not by the times the text does,
// 18.32 M; the loop functions compiled without code hoisting 17.92 M (but
// sort 130.03 M); the generated files without the tree PRE 18.44 M, without
// jump threading 22.72 M, without dominator optimisations 18.26 M; a
// group's miss given its offsets rather than its address 17.96 M; the RAM
// test's pointer from the turned offset (a scaled lea) 18.15 M; the cold
// ways given an opaque copy of the base, so that they share nothing with
// the test, 18.36 M; every window's difference from the base, the stack's
// too, 18.31 M. The data windows' difference from the base was kept (see
// rc_wgroup_at): sort 124.97 M to 119.82 M, every other shape within 2 K
// of where it was (recurse 17.95 M, eagerly 183.23 M; switch 75.12 M and
// 257.62 M; checksum 86.79 M, copy 14.53 M, kernel 87.81 M). With the trust
// across runs as well: sort 119.38 M lazily, 252.71 M eagerly; the other
// shapes as with the trust alone.
//
// The compiler's options for the generated files, swept over the recursion and
// the sort (lazily, 2-run total less 1-run total, from 17.63 M and 119.38 M):
// 53 options, none of them more than 0.22 % better on either, most of them the
// same to the instruction (-fira-region=one, -fira-loop-pressure,
// -fno-ira-share-spill-slots, -fno-tree-loop-im: the loop functions have too
// many blocks for regional allocation already). The worst: -Os 24.06 M,
// -fno-thread-jumps 22.40 M, -fno-tree-forwprop 20.15 M, -O3 18.08 M and
// 123.95 M. Every guest register in a local (none in the record): 21.14 M;
// without the SSA coalescing 17.95 M, the same as the present split without it
// and short of the split with it (17.63 M): the coalescer gives each guest
// register one variable across the whole function, which helps six such
// variables and hurts twenty. Of the recursion's run, the count's add and its
// test are 2 of 8 host instructions in a block of 4 guest ones (add $k, n;
// jns): no fewer without testing fewer block ends, which the exact stop at
// the block where an event falls due needs. The
// translated side is compiled as a shared object: global loads through its
// offset table are 1.0 % of the recursion (rc_wwin 0.15 M), which the program,
// whose blocks are linked into it, does not pay. The same C compiled natively
// runs the recursion's whole work (40 rounds) in 3.47 M host instructions, the
// translated blocks in 8.8 M; the times keep that ratio (0.157 ms / 0.432 ms):
// this processor retires about 5 of those instructions a cycle either way.
#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/hw.h"
#include "core/rc.h"
#include "kernel.h"
#include "shapes.h"

static std::string guest_dir;
#define ZEL_GUEST_DIR guest_dir
#include "../tests/guest_run.h"

static double now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Run {
  double seconds;
  u64 instr;
  u32 result;
};

// The frame loop's way of running guest code in each mode; watching, as it
// runs before the game has started (the start-up shell's address watched).
static void run_some(int mode, bool watching = false) {
  if (mode == 0) {
    for (int i = 0; i < 4096; i++) {
      cpu_step();
      hw_tick();
    }
  } else {
    // A program that has ended stops the timing at once: its final idle
    // loop's runs (up to 1023 of them) are a fixed cost per program that the
    // figure under qemu-mipsel has not, a few per cent of a short shape.
    for (int i = 0; i < 1024 && guest_rd32(ZEL_MB_DONE) != ZEL_DONE_MAGIC; i++) {
      rc_follow = i > 0;
      watching ? cpu_run(0x80030000, 0x80030000) : cpu_run();
      hw_tick();
    }
  }
}

// Boots the kernel (or another guest program) and runs it to the end in
// the given mode.
static Run run_mode(int mode, bool watching = false, const char *program = "bench_kernel") {
  Run r = {0, 0, 0};
  if (!guest_boot(program)) return r;
  rc_mode = mode;
  double t0 = now_s();
  while (guest_rd32(ZEL_MB_DONE) != ZEL_DONE_MAGIC) run_some(mode, watching);
  r.seconds = now_s() - t0;
  r.instr = zel_mach->cpu.cycles / (u64)cpu_cyc;
  r.result = guest_rd32(ZEL_MB_RESULT);
  return r;
}

// The instructions a program runs until its main has returned. A timed run
// stops only after the processor run that ends the program, whose idle loop
// it also counts: the interpreter here looks at the mailbox after every
// instruction.
static u64 guest_instructions(const char *program) {
  if (!guest_boot(program)) return 0;
  rc_mode = 0;
  while (guest_rd32(ZEL_MB_DONE) != ZEL_DONE_MAGIC) {
    cpu_step();
    hw_tick();
  }
  return zel_mach->cpu.cycles / (u64)cpu_cyc;
}

// The translated kernel alone, n times: a profiler's toggle names this.
__attribute__((noinline)) static void profile_translated(int n) {
  double best = 1e9;
  for (; n > 0; n--) best = std::min(best, run_mode(2).seconds);
  printf("translated kernel: best %.4f s\n", best);
}

// Collects the blocks of whatever runs, writes them as C and loads them
// compiled.
static bool translate(std::vector<RBlock> &rows, void (*workload)()) {
  rc_collect_clear();
  rc_collecting = 1;
  workload();
  rc_collecting = 0;
  char tmpl[] = "/tmp/zelbenchXXXXXX";
  std::string dir = mkdtemp(tmpl);
  int n = rc_generate(dir.c_str());
  if (n <= 0) return false;
  // The program's own flags for generated files; BENCH_RC_CFLAGS adds more
  // (-g for a profiler).
  const char *extra = getenv("BENCH_RC_CFLAGS");
  std::string cmd = "cc -O2 -w -fno-strict-aliasing -shared -fPIC " + std::string(extra ? extra : "") +
                    " -I" ZEL_SOURCE_DIR " -I" ZEL_SOURCE_DIR "/core -o " + dir + "/b.so";
  int parts = (n + 1499) / 1500;
  for (int p = 0; p < parts; p++) cmd += " " + dir + "/rc_" + (p < 10 ? "00" : p < 100 ? "0" : "") + std::to_string(p) + ".c";
  if (system(cmd.c_str()) != 0) return false;
  void *so = dlopen((dir + "/b.so").c_str(), RTLD_NOW);
  if (!so) return false;
  for (int p = 0; p < parts; p++) {
    char sym[32];
    snprintf(sym, sizeof sym, "rc_part%03d", p);
    const RBlock *t = (const RBlock *)dlsym(so, sym);
    if (!t) return false;
    int rowsn = (p + 1) * 1500 <= n ? 1500 : n - p * 1500;
    rows.insert(rows.end(), t, t + rowsn);
  }
  if (getenv("BENCH_RC_KEEP"))
    fprintf(stderr, "generated C kept in %s\n", dir.c_str());
  else
    system(("rm -rf " + dir).c_str());
  return true;
}

// Keeps the process, and the qemu-mipsel and zelnative runs it starts (they
// inherit the mask), on the processor it is on. The processors of a virtual
// machine need not be alike: on the one this was measured on, three of eight
// ran the same translated code 1.8x slower, and qemu-mipsel's code about 1.5x
// slower. Left to the scheduler, a ratio then said which processors the two
// processes landed on; on one processor both sides see the same machine.
static int pin_to_current_processor() {
  int cpu = sched_getcpu();
  if (cpu < 0) return -1;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
}

// One side of a row: the best run of each try.
struct Side {
  std::vector<double> s;
  u32 result = 0;
  int runs = 0;
  bool varied = false;  // a run's result unlike the first's
  void note(u32 res) {
    if (runs++ == 0)
      result = res;
    else
      varied = varied || res != result;
  }
  double best() const { return s.empty() ? -1 : *std::min_element(s.begin(), s.end()); }
  double worst() const { return s.empty() ? -1 : *std::max_element(s.begin(), s.end()); }
};

// Translated (by default and while a pc is watched), qemu-mipsel and native.
struct Row {
  Side t, w, q, n;
};

// Every side's runs within a try, so that a ratio compares runs a moment
// apart on this processor. The speed of this machine's processors moves from
// one moment to the next (other work on the host shares them): with its
// sides timed seconds apart, the kernel's row read 1.4x in one run and 3.5x
// in another. Each side's figure in a try is its best of RUNS runs of the
// same work, qemu-mipsel's timed inside its own process as the host sides
// are: a mean over runs taken from the difference of two process times
// counted every preemption, and the start-up's noise, on its side alone.
// prepare, when given, sets up each native run outside its timing.
static Row measure_row(const char *program, const std::vector<RBlock> &rows, const std::string &qemu, u32 (*native)(),
                       void (*prepare)() = nullptr) {
  const int TRIES = 7, RUNS = 5;
  Row row;
  for (int tr = 0; tr < TRIES; tr++) {
    double t = 1e9, w = 1e9, n = 1e9;
    rc_use_table(rows.data(), (int)rows.size());
    for (int i = 0; i < RUNS; i++) {
      Run a = run_mode(2, false, program);
      row.t.note(a.result);
      t = std::min(t, a.seconds);
      Run b = run_mode(2, true, program);
      row.w.note(b.result);
      w = std::min(w, b.seconds);
    }
    rc_use_table(nullptr, 0);
    // RUNS + 1: the runner leaves out its first run, the one that pays for
    // qemu-mipsel translating the code.
    FILE *f = popen((qemu + " " + std::to_string(RUNS + 1)).c_str(), "r");
    unsigned qres = 0;
    double q = -1;
    if (f) {
      if (fscanf(f, "%x %lf", &qres, &q) != 2) q = -1;
      if (pclose(f) != 0) q = -1;
    }
    for (int i = 0; i < RUNS; i++) {
      if (prepare) prepare();
      double t0 = now_s();
      row.n.note(native());
      n = std::min(n, now_s() - t0);
    }
    row.t.s.push_back(t);
    row.w.s.push_back(w);
    row.n.s.push_back(n);
    if (q > 0) {
      row.q.s.push_back(q);
      row.q.note(qres);
    }
  }
  return row;
}

// The row's seconds (each side's best and range over the tries) and its
// ratios: of the sides' bests, with the range of the tries' own ratios.
// Returns whether every side gave the native result.
static bool print_row(const char *name, const Row &r, u64 instr) {
  auto side = [](const char *what, const Side &s) { printf(" %s %.3f (to %.3f)", what, s.best() * 1e3, s.worst() * 1e3); };
  printf("  %-9s", name);
  side("translated", r.t);
  side("watched", r.w);
  if (!r.q.s.empty()) side("qemu-mipsel", r.q);
  side("native", r.n);
  printf("\n            %llu guest instructions, result %08x, watched %08x, qemu-mipsel %08x, native %08x\n",
         (unsigned long long)instr, r.t.result, r.w.result, r.q.result, r.n.result);
  auto ratios = [](const Side &num, const Side &den, double *lo, double *hi) {
    *lo = 1e9, *hi = 0;
    for (size_t i = 0; i < num.s.size() && i < den.s.size(); i++) {
      *lo = std::min(*lo, num.s[i] / den.s[i]);
      *hi = std::max(*hi, num.s[i] / den.s[i]);
    }
    return num.best() / den.best();
  };
  double lo, hi, wlo, whi, nlo, nhi;
  double n = ratios(r.n, r.t, &nlo, &nhi);
  if (!r.q.s.empty()) {
    double q = ratios(r.q, r.t, &lo, &hi), w = ratios(r.q, r.w, &wlo, &whi);
    printf("  ROW %s, translated vs qemu-mipsel: %.2fx (tries %.2f-%.2f), while a pc is watched %.2fx (%.2f-%.2f) "
           "(goal >= 1); vs native %.3fx (tries %.3f-%.3f)\n",
           name, q, lo, hi, w, wlo, whi, n, nlo, nhi);
  } else {
    printf("  ROW %s, qemu-mipsel unavailable; translated vs native %.3fx (tries %.3f-%.3f)\n", name, n, nlo, nhi);
  }
  bool same = r.t.result == r.n.result && r.w.result == r.n.result && (r.q.s.empty() || r.q.result == r.n.result) &&
              !r.t.varied && !r.w.varied && !r.q.varied && !r.n.varied;
  if (!same) printf("  %s: RESULTS DIFFER\n", name);
  return same;
}

// Seconds of a shell command, best of three.
static double time_cmd(const std::string &cmd) {
  double best = 1e9;
  for (int i = 0; i < 3; i++) {
    double t0 = now_s();
    if (system(cmd.c_str()) != 0) return -1;
    double t = now_s() - t0;
    if (t < best) best = t;
  }
  return best;
}

// ------------------------------------------------------------- spin loop

static u32 I(u32 op, u32 rs, u32 rt, u32 imm) { return op << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF); }

enum : u32 { SPIN_PC = 0x80010000 };  // 256-byte aligned, as the case
static u64 SPIN_INSTR = 100000000;  // BENCH_RC_SPIN_N sets it for a profiler

// bne a1, zero, self; addiu a1, a1, -1: the count runs down in the delay slot.
static void spin_setup() {
  memset(zel_mach, 0, sizeof *zel_mach);
  rc_io_mode = rc_atomic = game_in_c = 0;
  cpu_reset();
  hw_reset();
  zel_mach->cpu.cop0[COP0_SR] = 0;
  guest_wr32(SPIN_PC, I(0x05, 5, 0, 0xFFFF));
  guest_wr32(SPIN_PC + 4, I(0x09, 5, 5, 0xFFFF));
  guest_wr32(SPIN_PC + 8, I(0x04, 0, 0, 0xFFFF));  // then: b self; nop (idle)
  zel_mach->cpu.pc = SPIN_PC;
  zel_mach->cpu.next_pc = SPIN_PC + 4;
  zel_mach->cpu.r[5] = (u32)(SPIN_INSTR / 2);
}

static double spin(int mode) {
  spin_setup();
  rc_mode = mode;
  double t0 = now_s();
  while (zel_mach->cpu.pc != SPIN_PC + 8) run_some(mode);
  double t = now_s() - t0;
  return (double)(zel_mach->cpu.cycles / (u64)cpu_cyc) / t / 1e6;
}

static void spin_collect() {
  spin_setup();
  rc_mode = 1;
  zel_mach->cpu.r[5] = 100;
  while (zel_mach->cpu.pc != SPIN_PC + 8) run_some(1);
}

// --------------------------------------------------------- the block index

static void nop_block(Cpu *) {}
static const u32 no_words[1] = {0};

static double find_ns(u32 first, int n_lookups) {
  double t0 = now_s();
  u32 sink = 0;
  for (int i = 0; i < n_lookups; i++) sink += rc_find(first + (u32)(i % 470) * 256) != nullptr;
  double t = now_s() - t0;
  if (sink == 12345) printf(" ");
  return t / n_lookups * 1e9;
}

static const char *const shape_names[SHAPE_COUNT] = {"sort", "checksum", "copy", "recurse", "switch"};

// A shape's translated runs, n times, by default or while a pc is watched:
// a profiler's toggle names these.
__attribute__((noinline)) static double shape_runs(const char *program, int n, bool watching, u32 *res) {
  double best = 1e9;
  for (; n > 0; n--) {
    Run r = run_mode(2, watching, program);
    best = std::min(best, r.seconds);
    *res = r.result;
  }
  return best;
}
__attribute__((noinline)) static double shape_runs_watched(const char *program, int n, u32 *res) {
  return shape_runs(program, n, true, res);
}

// One shape translated, n times by default then n times watched, for a
// profiler.
static int profile_shape(const char *name, int n) {
  static std::string program;
  program = std::string("bench_shape_") + name;
  std::vector<RBlock> rows;
  if (!translate(rows, [] { run_mode(1, false, program.c_str()); })) return 1;
  rc_use_table(rows.data(), (int)rows.size());
  u32 res = 0, wres = 0;
  double t = shape_runs(program.c_str(), n, false, &res);
  double w = shape_runs_watched(program.c_str(), n, &wres);
  printf("translated %s: best %.4f s, watched %.4f s, result %08x %08x\n", name, t, w, res, wres);
  return 0;
}

// The spin loop, interleaved, best of three; 0 when it cannot be translated.
static int spin_rows_report(const std::vector<RBlock> &rows) {
  std::vector<RBlock> spin_rows;
  if (!translate(spin_rows, spin_collect)) return 0;
  double s0 = 0, s1 = 0, s_none = 0, s_lacking = 0, s_held = 0;
  for (int rep = 0; rep < 3; rep++) {
    rc_use_table(nullptr, 0);
    s0 = std::max(s0, spin(0));
    s1 = std::max(s1, spin(1));
    s_none = std::max(s_none, spin(2));
    rc_use_table(rows.data(), (int)rows.size());
    s_lacking = std::max(s_lacking, spin(2));
    rc_use_table(spin_rows.data(), (int)spin_rows.size());
    s_held = std::max(s_held, spin(2));
  }
  rc_use_table(nullptr, 0);
  printf("two-instruction spin loop at %08x, %llu instructions (million instructions/s)\n", SPIN_PC,
         (unsigned long long)SPIN_INSTR);
  printf("  interpreter %.1f, block interpreter %.1f, translated: table holding it %.1f, lacking it (the kernel's table,\n"
         "  another block's words at that pc) %.1f, no table %.1f\n",
         s0, s1, s_held, s_lacking, s_none);
  printf("  ROW spin, block interpreter vs interpreter: %.2fx (goal >= 1)\n", s1 / s0);
  printf("  ROW spin, translated vs every other mode: %.2fx the best other (goal >= 1); lacking vs no table %.2fx (goal >= 1)\n",
         s_held / std::max(std::max(s0, s1), std::max(s_none, s_lacking)), s_lacking / s_none);
  return 1;
}

// The block index.
static void index_report(void) {
  std::vector<RBlock> aligned;
  for (u32 i = 0; i < 470; i++) aligned.push_back(RBlock{0x80100000u + i * 256, 0, no_words, nop_block});
  memset(zel_mach, 0, sizeof *zel_mach);
  double hit = 1e9, miss = 1e9, empty = 1e9;
  for (int rep = 0; rep < 3; rep++) {
    rc_use_table(aligned.data(), (int)aligned.size());
    hit = std::min(hit, find_ns(0x80100000u, 20000000));
    miss = std::min(miss, find_ns(0x80100004u, 20000000));
    rc_use_table(aligned.data(), 0);
    empty = std::min(empty, find_ns(0x80100000u, 20000000));
  }
  rc_use_table(nullptr, 0);
  printf("block index, 470 blocks at 256-byte aligned pcs: found %.2f ns, missing %.2f ns, empty table %.2f ns\n", hit,
         miss, empty);
  printf("  ROW index: missing vs empty table %.2fx the time (goal <= 1, within noise)\n", miss / empty);
}

// Headless runs of a guest that only waits for vertical blanks, built
// optimised and not (its poll loop then builds the address every round).
static void headless_report(const std::string &build) {
  std::string prog = build + "/zelnative", disc = build + "/tests/discs/shell_boot/shell_boot.iso";
  for (const char *rom : {"shell_idle", "shell_idle_o0"}) {
    auto hl = [&](int frames) {
      return time_cmd(prog + " " + disc + " --bios " + guest_dir + "/" + rom + ".rom --headless " +
                      std::to_string(frames) + " > /dev/null 2>&1");
    };
    // Enough frames that the run outlasts the start-up by a second or more.
    int F = 3000;
    double h1 = hl(1), hn = hl(F + 1);
    while (h1 > 0 && hn > 0 && hn - h1 < 1.0 && F < 3000000) {
      F *= 10;
      hn = hl(F + 1);
    }
    if (h1 > 0 && hn > 0) {
      double per_frame = (hn - h1) / F;
      printf("headless, guest (%s) waiting for vertical blanks: %.3f ms a frame\n", rom, per_frame * 1e3);
      printf("  ROW headless idle frames, %s: %.1fx real time at x1 (goal >= 200)\n", rom, (1.0 / 50) / per_frame);
    } else {
      printf("headless run unavailable (%s)\n", prog.c_str());
    }
  }
}

int main(int argc, char **argv) {
  std::string build = argc > 1 ? argv[1] : "build-bench";
  guest_dir = build + "/tests/guest";

  // BENCH_RC_PROFILE=n: only the translated kernel, n times, for a profiler
  // (with BENCH_RC_SHAPE=name, that shape's work instead).
  const char *profile_runs = getenv("BENCH_RC_PROFILE");
  const char *shape_only = getenv("BENCH_RC_SHAPE");
  // BENCH_RC_EAGER=1: the sound and scanline clocks tick as events, as they
  // do while the game plays sound: a run of blocks then ends every 768
  // cycles (384 instructions).
  if (getenv("BENCH_RC_EAGER")) hw_lazy = 0;
  if (profile_runs && shape_only) return profile_shape(shape_only, atoi(profile_runs));
  if (!profile_runs) {
    int cpu = pin_to_current_processor();
    if (cpu >= 0) printf("every run on processor %d, qemu-mipsel's and the headless runs too\n", cpu);
  }

  // --- compute kernel: the modes interleaved, best of three each (the
  // machine is shared, single runs are noisy)
  std::vector<RBlock> rows;
  if (!translate(rows, [] { run_mode(1); })) {
    fprintf(stderr, "bench_rc : traduction impossible (guest programs built? %s)\n", guest_dir.c_str());
    return 1;
  }
  Run interp = {1e9, 0, 0}, blocks = interp;
  auto best = [](Run &b, const Run &r) {
    if (r.seconds < b.seconds) b = r;
  };
  for (int rep = 0; rep < (profile_runs ? 0 : 3); rep++) {
    best(interp, run_mode(0));
    best(blocks, run_mode(1));
  }
  rc_use_table(rows.data(), (int)rows.size());
  if (profile_runs) {
    profile_translated(atoi(profile_runs));
    return 0;
  }
  // BENCH_RC_SPIN=none or lacking: only the spin loop with no table or with
  // the kernel's, once, for a profiler.
  if (const char *which = getenv("BENCH_RC_SPIN")) {
    if (const char *n = getenv("BENCH_RC_SPIN_N")) SPIN_INSTR = strtoull(n, nullptr, 10);
    rc_use_table(std::string(which) == "lacking" ? rows.data() : nullptr, (int)rows.size());
    printf("spin, %s: %.1f million instructions/s\n", which, spin(2));
    return 0;
  }
  rc_hits = 0;
  run_mode(2);
  u64 hits = rc_hits;
  rc_use_table(nullptr, 0);
  // The native kernel starts every run from the buffers the console's run
  // starts with, as the runner under qemu-mipsel does: the same work each time.
  Row kr = measure_row(
      "bench_kernel", rows, "qemu-mipsel " + guest_dir + "/bench_kernel_linux", [] { return (u32)kernel(BENCH_ITERATIONS); },
      kernel_reset);

  interp.instr = guest_instructions("bench_kernel");
  printf("compute kernel: %llu guest instructions, result %08x (native %08x)\n", (unsigned long long)interp.instr,
         interp.result, kr.n.result);
  printf("  %-30s %9s %10s\n", "mode", "seconds", "Minstr/s");
  auto line = [&](const char *name, double s) { printf("  %-30s %9.4f %10.1f\n", name, s, interp.instr / s / 1e6); };
  line("interpreter", interp.seconds);
  line("block interpreter", blocks.seconds);
  line("translated blocks", kr.t.best());
  line("translated, a pc watched", kr.w.best());
  if (!kr.q.s.empty()) line("qemu-mipsel (user, no start-up)", kr.q.best());
  line("native host code", kr.n.best());
  printf("  translated blocks taken: %llu, %zu blocks in the table\n", (unsigned long long)hits, rows.size());
  printf("  ROW block interpreter vs interpreter: %.2fx faster (goal >= 1.5)\n", interp.seconds / blocks.seconds);
  printf("kernel and other shapes (milliseconds, best try and worst; ratios of the bests, and the range of the\n"
         "tries' own ratios)\n");
  bool same = interp.result == blocks.result && blocks.result == kr.n.result;
  same = print_row("kernel", kr, interp.instr) && same;
  if (!same) printf("RESULTS DIFFER\n");

  // --- work of other shapes, measured as the kernel is
  std::string qs = "qemu-mipsel " + guest_dir + "/bench_shapes_linux ";
  for (int k = 0; k < SHAPE_COUNT; k++) {
    std::string program = std::string("bench_shape_") + shape_names[k];
    std::vector<RBlock> srows;
    static const char *current;
    current = program.c_str();
    if (!translate(srows, [] { run_mode(1, false, current); })) {
      printf("  %s: translation failed\n", shape_names[k]);
      same = false;
      continue;
    }
    static int shape;
    shape = k;
    Row r = measure_row(current, srows, qs + std::to_string(k), [] { return (u32)shape_kernel(shape, SHAPE_ROUNDS); });
    same = print_row(shape_names[k], r, guest_instructions(current)) && same;
  }

  if (!spin_rows_report(rows)) return 1;
  index_report();
  headless_report(build);
  return same ? 0 : 1;
}
