// The cost of handing work to a thread that spins a while, then sleeps, as
// the cache keeper takes the precise log's pages: the producer hands a page,
// waits `gap` microseconds (the time a model takes to fill the next), and at
// the end waits for the last page to be taken. Three ways to sleep and
// wake, on the same hand-over: the platform's auto-reset event behind a
// "sleeping" flag both sides read after writing their own, a wait on the
// counter's address (futex / WaitOnAddress) behind the same flag, and the C++
// library's atomic wait. Printed: the producer's time in the hand-over
// itself (ns a page: the median, and the 90th hundredth, a wake being
// sometimes followed by the woken thread taking the producer's processor)
// and the pages the consumer slept before, rows
// interleaved round after round so a drift of the machine's speed touches
// all alike.
//
// Measured on the shared 15-core machine, best of 3-5 rounds, Linux and the
// Windows build under Wine (built by hand with mingw-w64 against the Windows
// build's libzel.a and -lsynchronization): a hand-over to a consumer still
// awake (gap 0 or 20 us) costs the producer 40-200 ns whichever way it
// sleeps; waking a consumer asleep (gap 200 us) costs it 5.1-5.2 us with
// the event or the address wait on Linux, 5.6-8.0 us under Wine, the two
// alike within the noise (their 90th hundredths swing from 5 to 60 us
// between runs, the woken thread taking the producer's processor). The
// library's atomic wait looks cheaper only because it spins and yields by
// itself before sleeping (it slept before a fifth to a third as many
// pages): the event, already there and free of that library, is the one
// the cache keeper uses.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <immintrin.h>

#include "bench_clock.h"
#include "platform/plat.h"

namespace {

enum { EVENT, ADDRESS, ATOMIC_WAIT, KINDS };
const char *kind_name[KINDS] = {"event", "address", "atomic wait"};

alignas(64) std::atomic<unsigned> handed;
alignas(64) std::atomic<unsigned> played;
alignas(64) std::atomic<int> asleep;
alignas(64) std::atomic<int> sleeps;
PlatEvent *go;
int kind;
std::atomic<int> quit;

void addr_wait(std::atomic<unsigned> *a, unsigned old) {
#ifdef _WIN32
  WaitOnAddress(a, &old, sizeof old, INFINITE);
#else
  syscall(SYS_futex, a, FUTEX_WAIT_PRIVATE, old, nullptr, nullptr, 0);
#endif
}

void addr_wake(std::atomic<unsigned> *a) {
#ifdef _WIN32
  WakeByAddressSingle(a);
#else
  syscall(SYS_futex, a, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
#endif
}

void consumer(void *) {
  unsigned next = 0;
  while (!quit.load(std::memory_order_relaxed)) {
    int spins = 0;
    while (handed.load(std::memory_order_acquire) == next && spins < 2048) {
      _mm_pause();
      spins++;
    }
    if (handed.load(std::memory_order_acquire) == next) {
      asleep.store(1);
      if (handed.load() == next) {
        sleeps.fetch_add(1, std::memory_order_relaxed);
        if (kind == EVENT) plat_event_wait(go);
        else if (kind == ADDRESS) addr_wait(&handed, next);
        else handed.wait(next);
      }
      asleep.store(0, std::memory_order_relaxed);
      continue;
    }
    played.store(++next, std::memory_order_release);
  }
}

void wake(void) {
  if (!asleep.load()) return;
  if (kind == EVENT) plat_event_set(go);
  else if (kind == ADDRESS) addr_wake(&handed);
  else handed.notify_one();
}

struct Cost {
  double median, p90;
};

// Producer's ns a page in the hand-over, over n pages with gap_us between.
Cost run(int k, int n, double gap_us, int *slept) {
  kind = k;
  handed.store(0);
  played.store(0);
  sleeps.store(0);
  quit.store(0);
  while (plat_event_wait_ms(go, 0)) {
  }
  PlatThread *th = plat_thread_start(consumer, nullptr);
  std::vector<double> in_hand(n);
  for (int i = 1; i <= n; i++) {
    const double t0 = wall_ms();
    handed.store(i);
    wake();
    const double t1 = wall_ms();
    in_hand[i - 1] = (t1 - t0) * 1e6;
    while (wall_ms() - t1 < gap_us / 1000) _mm_pause();
  }
  while (played.load(std::memory_order_acquire) != (unsigned)n) std::this_thread::yield();
  quit.store(1);
  handed.store(n + 1);
  for (int i = 0; i < 4; i++) {
    plat_event_set(go);
    addr_wake(&handed);
    handed.notify_all();
  }
  plat_thread_join(th);
  *slept = sleeps.load();
  std::sort(in_hand.begin(), in_hand.end());
  return {in_hand[n / 2], in_hand[n * 9 / 10]};
}

}  // namespace

int main(int argc, char **argv) {
  const int rounds = argc > 1 ? atoi(argv[1]) : 5;
  go = plat_event_new();
  const double gaps[] = {0, 20, 200};
  printf("%-12s %8s %12s %12s %14s\n", "wait", "gap us", "median ns", "90% ns", "slept");
  for (double gap : gaps) {
    const int n = gap == 0 ? 200000 : gap < 100 ? 20000 : 4000;
    Cost best[KINDS];
    int slept[KINDS] = {};
    for (int k = 0; k < KINDS; k++) best[k] = {1e30, 1e30};
    for (int r = 0; r < rounds; r++)
      for (int k = 0; k < KINDS; k++) {
        int s;
        const Cost c = run(k, n, gap, &s);
        if (c.median < best[k].median) best[k] = c, slept[k] = s;
      }
    for (int k = 0; k < KINDS; k++)
      printf("%-12s %8.0f %12.1f %12.1f %8d/%d\n", kind_name[k], gap, best[k].median, best[k].p90, slept[k], n);
  }
  return 0;
}
