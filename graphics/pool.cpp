// Worker pool: threads made once and parked; participant 0 is always the
// caller. One lock serialises jobs, so the presentation thread's preview
// passes and the main thread's passes never mix their participants.
//
// A frame's passes come as a burst of short jobs (a millisecond or less
// each) with little serial work between them; waking a parked thread costs
// a system call and often a core leaving its idle state, which measured
// 0.1-0.4 ms per job, as much as the job itself. So a worker that finishes
// keeps watching the job counter for a short while before it parks, the
// caller starts it with a plain store, and only a parked worker is woken
// through its event. The caller likewise watches the count of unfinished
// workers for a while before it sleeps.
#include "graphics/pool.h"

#include <atomic>
#include <chrono>
#include <mutex>

enum { POOL_MAX = 16 };

int nthreads = 1;
PlatThread *(*pool_thread_start)(PlatThreadFn fn, void *arg) = plat_thread_start;

static PlatEvent *wk_go[POOL_MAX], *all_done;
static int nworkers;    // workers 1..nworkers exist
static int auto_n = 1;  // the count chosen from the processors
// What the workers run; written under pool_mu before the job word moves,
// read by them after they see it move, and not written again before every
// participant of the job is done.
static PartFn job;
static std::once_flag start_once;
static std::mutex pool_mu;

// Each on a line of its own: the workers poll these while the caller and
// the other workers write theirs.
template <class T>
struct alignas(64) Flag {
  std::atomic<T> v{0};
};
// The job's number times 256 plus its participant count, in one word so a
// worker left out of a smaller job never pairs one job's number with
// another's count.
static Flag<u64> job_word;
static Flag<int> left;              // workers of the current job still running
static Flag<int> parked[POOL_MAX];  // 1 while worker i sleeps on its event
// The job word when worker i was made: a job published before the thread
// got going is still one it has to run.
static u64 born_at[POOL_MAX];

// How long a worker watches for the next job, and the caller for the last
// worker, before sleeping.
static const std::chrono::microseconds WORKER_SPIN(300), CALLER_SPIN(2000);

static inline void cpu_relax(void) {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Spin until f() holds or `limit` has passed; true if it holds.
template <class F>
static bool spin_for(std::chrono::microseconds limit, F f) {
  auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    for (int k = 0; k < 64; k++) {
      if (f()) return true;
      cpu_relax();
    }
    if (std::chrono::steady_clock::now() >= end) return f();
  }
}

int pool_size_for(int cpus) {
  int c = cpus < 2 ? 2 : (cpus > POOL_MAX ? POOL_MAX : cpus);
  return c - 1;
}

static void worker(int i) {
  u64 seen = born_at[i];
  for (;;) {
    auto moved = [&] { return job_word.v.load(std::memory_order_acquire) != seen; };
    if (!spin_for(WORKER_SPIN, moved)) {
      // Park. Either this worker sees the counter move after saying it
      // parks, or the caller sees it parked and sets its event: the two
      // sequentially consistent pairs cannot both miss.
      parked[i].v.store(1);
      if (job_word.v.load() == seen || parked[i].v.exchange(0) == 0) {
        // The caller took the flag back (or will): its event is coming.
        plat_event_wait(wk_go[i]);
      }
    }
    // A worker that ran a job and parked while the caller was still
    // starting that job's workers gets an event for a job it already did.
    u64 w = job_word.v.load(std::memory_order_acquire);
    if (w == seen) continue;
    seen = w;
    int n = (int)(seen & 255);
    if (i >= n) continue;  // not one of this job's participants
    job(i, n);
    if (left.v.fetch_sub(1, std::memory_order_acq_rel) == 1) plat_event_set(all_done);
  }
}

static void worker_entry(void *arg) { worker((int)(intptr_t)arg); }

// Bring the workers up to index n - 1; a worker that cannot be started ends
// the growth there. Returns the participants actually available.
static int grow(int n) {
  while (nworkers + 1 < n) {
    int i = nworkers + 1;
    if (!all_done) all_done = plat_event_new();
    if (!wk_go[i]) wk_go[i] = plat_event_new();
    if (!wk_go[i] || !all_done) break;
    born_at[i] = job_word.v.load();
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
  left.v.store(n - 1, std::memory_order_relaxed);
  job_word.v.store(((job_word.v.load(std::memory_order_relaxed) >> 8) + 1) << 8 | (u64)n);
  // Workers n.. of a smaller job stay where they are: they see the counter
  // move, but a job they are not part of must not run on them.
  for (int i = 1; i < n; i++)
    if (parked[i].v.exchange(0) == 1) plat_event_set(wk_go[i]);
  fn(0, n);
  auto finished = [] { return left.v.load(std::memory_order_acquire) == 0; };
  if (!spin_for(CALLER_SPIN, finished))
    while (!finished()) plat_event_wait(all_done);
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
