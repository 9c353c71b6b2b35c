// Guest instructions per second of the three execution modes on a
// compute-heavy guest program, beside the same program under qemu-mipsel
// (user mode) and compiled natively for the host.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/rc.h"
#include "kernel.h"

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

// Boots the kernel and runs it to the end in the given mode.
static Run run_mode(int mode) {
  Run r = {0, 0, 0};
  if (!guest_boot("bench_kernel")) return r;
  rc_mode = mode;
  double t0 = now_s();
  if (mode == 0) {
    while (guest_rd32(ZEL_MB_DONE) != ZEL_DONE_MAGIC)
      for (int i = 0; i < 4096; i++) {
        cpu_step();
        hw_tick();
      }
  } else {
    while (guest_rd32(ZEL_MB_DONE) != ZEL_DONE_MAGIC)
      for (int i = 0; i < 1024; i++) {
        cpu_block();
        hw_tick();
      }
  }
  r.seconds = now_s() - t0;
  r.instr = P->cpu.cycles / (u64)cpu_cyc;
  r.result = guest_rd32(ZEL_MB_RESULT);
  return r;
}

// Collects the kernel's blocks, writes them as C and loads them compiled.
static bool translate(std::vector<RBlock> &rows) {
  rc_collect_clear();
  rc_collecting = 1;
  run_mode(1);
  rc_collecting = 0;
  char tmpl[] = "/tmp/zelbenchXXXXXX";
  std::string dir = mkdtemp(tmpl);
  int n = rc_generate(dir.c_str());
  if (n <= 0) return false;
  std::string cmd = "cc -O2 -w -shared -fPIC -I" ZEL_SOURCE_DIR " -I" ZEL_SOURCE_DIR "/core -o " + dir + "/b.so";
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
  system(("rm -rf " + dir).c_str());
  return true;
}

int main(int argc, char **argv) {
  std::string build = argc > 1 ? argv[1] : "build-bench";
  guest_dir = build + "/tests/guest";
  Run interp = run_mode(0);
  Run blocks = run_mode(1);
  std::vector<RBlock> rows;
  if (!translate(rows)) {
    fprintf(stderr, "bench_rc : traduction impossible (guest programs built? %s)\n", guest_dir.c_str());
    return 1;
  }
  rc_use_table(rows.data(), (int)rows.size());
  rc_hits = 0;
  Run trans = run_mode(2);
  double t0 = now_s();
  u32 native_result = kernel(BENCH_ITERATIONS);
  double native_s = now_s() - t0;
  t0 = now_s();
  std::string q = "qemu-mipsel " + guest_dir + "/bench_kernel_linux > /dev/null";
  int qrc = system(q.c_str());
  double qemu_s = now_s() - t0;

  printf("guest program: %llu instructions, result %08x (native %08x)\n", (unsigned long long)interp.instr,
         interp.result, native_result);
  printf("%-22s %10s %12s %10s\n", "mode", "seconds", "Minstr/s", "vs interp");
  auto line = [&](const char *name, double s) {
    printf("%-22s %10.3f %12.1f %10.2f\n", name, s, interp.instr / s / 1e6, interp.seconds / s);
  };
  line("interpreter", interp.seconds);
  line("block interpreter", blocks.seconds);
  line("translated blocks", trans.seconds);
  if (qrc == 0) line("qemu-mipsel (user)", qemu_s);
  line("native host code", native_s);
  printf("translated blocks taken: %llu, %zu blocks in the table\n", (unsigned long long)rc_hits, rows.size());
  if (qrc == 0) printf("translated / qemu: %.2f   translated / native: %.3f\n", qemu_s / trans.seconds, native_s / trans.seconds);
  bool same = interp.result == blocks.result && blocks.result == trans.result && trans.result == native_result;
  if (!same) printf("RESULTS DIFFER\n");
  return same ? 0 : 1;
}
