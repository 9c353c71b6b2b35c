// Worker pool: threads made once and parked on auto-reset events; a fork and
// join costs one signal and one wait per worker. Participant 0 is always the
// caller. One lock serialises jobs, so the presentation thread's preview
// passes and the main thread's passes never mix their participants.
#include "graphics/pool.h"

#include <mutex>

enum { POOL_MAX = 16 };

int nthreads = 1;
PlatThread *(*pool_thread_start)(PlatThreadFn fn, void *arg) = plat_thread_start;

static PlatEvent *wk_go[POOL_MAX], *wk_done[POOL_MAX];
static int nworkers;    // workers 1..nworkers exist
static int auto_n = 1;  // the count chosen from the processors
// What the workers run; written under pool_mu before their start events are
// set, read by them after the wake-up, so the events order the accesses.
static PartFn job;
static int job_n = 1;
static std::once_flag start_once;
static std::mutex pool_mu;

int pool_size_for(int cpus) {
  int c = cpus < 2 ? 2 : (cpus > POOL_MAX ? POOL_MAX : cpus);
  return c - 1;
}

static void worker(int i) {
  for (;;) {
    plat_event_wait(wk_go[i]);
    job(i, job_n);
    plat_event_set(wk_done[i]);
  }
}

static void worker_entry(void *arg) { worker((int)(intptr_t)arg); }

// Bring the workers up to index n - 1; a worker that cannot be started ends
// the growth there. Returns the participants actually available.
static int grow(int n) {
  while (nworkers + 1 < n) {
    int i = nworkers + 1;
    if (!wk_go[i]) wk_go[i] = plat_event_new();
    if (!wk_done[i]) wk_done[i] = plat_event_new();
    if (!wk_go[i] || !wk_done[i]) break;
    if (!pool_thread_start(worker_entry, (void *)(intptr_t)i)) break;
    nworkers = i;
  }
  return n < nworkers + 1 ? n : nworkers + 1;
}

static void start(void) {
  std::lock_guard<std::mutex> g(pool_mu);
  int c = plat_cpu_count();
  int n = c < 3 ? 1 : pool_size_for(c);
  auto_n = grow(n);
  nthreads = auto_n;
}

// Two threads may reach the pool first (the main thread and the
// presentation thread): the once-guard makes the second wait for the first.
void threads_start(void) { std::call_once(start_once, start); }

void gpu_parallel(PartFn fn) {
  threads_start();
  std::lock_guard<std::mutex> g(pool_mu);
  int n = nthreads;
  if (n < 2) {
    fn(0, 1);
    return;
  }
  job = fn;
  job_n = n;
  for (int i = 1; i < n; i++) plat_event_set(wk_go[i]);
  fn(0, n);
  for (int i = 1; i < n; i++) plat_event_wait(wk_done[i]);
}

void pool_fix_participants(int n) {
  threads_start();
  std::lock_guard<std::mutex> g(pool_mu);
  if (n <= 0) {
    nthreads = auto_n;
    return;
  }
  nthreads = grow(n > POOL_MAX - 1 ? POOL_MAX - 1 : n);
}

int pool_workers(void) {
  std::lock_guard<std::mutex> g(pool_mu);
  return nworkers;
}
