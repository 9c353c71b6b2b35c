// Worker pool: threads made once and parked on auto-reset events; a fork and
// join costs one signal and one wait per worker. Participant 0 is always the
// caller. One lock serialises jobs, so the presentation thread's preview
// passes and the main thread's passes never mix their participants.
//
// A shared job hands its parts to whichever participant asks first: the
// caller does not wait for a worker that is slow to wake (a parked thread
// can take a few hundred microseconds to get a processor), it takes that
// worker's part itself, and the worker, once up, finds nothing left.
#include "graphics/pool.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

enum { POOL_MAX = 16 };

int pool_nthreads = 1;
PlatThread *(*pool_thread_start)(PlatThreadFn fn, void *arg) = plat_thread_start;
std::atomic<void (*)(int worker)> pool_worker_woken;
std::atomic<void (*)(int worker)> pool_part_done;
std::atomic<void (*)(int worker)> pool_worker_parks;
int pool_timing;
double pool_wait_ms;

static PlatEvent *wk_go[POOL_MAX], *wk_done[POOL_MAX];
// 1 while the worker looks for a job before parking. Whoever starts it
// swaps the 1 for 0 in place of setting its event; the worker, giving up,
// swaps it too, so exactly one side sees the 1.
static std::atomic<int> wk_spin[POOL_MAX];
const double SPIN_MS = 0.1;
// While a run of jobs is on (pool_run_begin), the workers its jobs take look
// for the next job rather than parking: a parked thread can take a few
// hundred microseconds to get its processor back, and the gaps between the
// jobs of one picture are tens of microseconds. Bounded in time too, should
// the caller stall or forget to end the run.
const double RUN_IDLE_MS = 2;
static std::atomic<int> run_on;    // runs begun and not yet ended
static std::atomic<int> run_p{1};  // participants the run's jobs take
static PlatEvent *shared_done;
// Of the running shared job: 1 once a worker finished its last part, 2 once
// the caller, not seeing that, waits on shared_done. Whoever swaps second
// knows the other's state: the worker sets the event only for a caller
// that waits on it, and a caller that saw the end does not go through the
// event's lock (perhaps to sleep on it while the worker holds it).
static std::atomic<int> shared_end;
static int nworkers;    // workers 1..nworkers exist
static int auto_n = 1;  // the count chosen from the processors
static std::once_flag start_once;
static std::mutex pool_mu;

// The job the workers run, written under pool_mu before their start events
// are set. A worker of a shared job may wake after the job is over (even
// while the next one is being written), so the words are atomics and a
// part is only taken by a compare-and-swap on `claim`, which names the job:
// generation << 32 | shared << 31 | part count << 16 | next part. The count
// travels in the same word: a worker holding the claim of a finished job
// must see that job's count, not the next job's (already written while the
// claim is not), or it would take a part past the old job's end. A shared
// job cannot end while one of its parts is still to be taken, so a worker
// that took a part read the function of that very job.
static std::atomic<PartFn> job;
static std::atomic<int> job_n{1};
static std::atomic<int> job_p{1};  // participants the job wakes (job_n but for split jobs)
static std::atomic<u64> claim;
static std::atomic<int> parts_done;
static u32 generation;

static const u64 SHARED = 1ull << 31;

int pool_size_for(int cpus) {
  int c = cpus < 2 ? 2 : (cpus > POOL_MAX ? POOL_MAX : cpus);
  return c - 1;
}

static int claim_parts(u64 c) { return (int)(c >> 16 & 0x7FFF); }

static void wake_children(int i, int n);

// Takes and runs the parts of the shared job `c` names until none is left.
// Returns 1 when this thread finished the job's last part. Participant
// `self` wakes its children in the tree for each job it enters
// with parts left, here rather than only as it wakes: a worker still asking
// when the caller finished the last part and published the next job goes
// on into that job without parking, and its children, parked, would miss
// it (and each job after it entered the same way), a participant or more
// lost for a whole pass.
static int take_parts(u64 c, int self) {
  int last = 0;
  u64 entered = self ? ~0ull : c >> 32;  // the caller woke them as it published
  for (;;) {
    int n = claim_parts(c);
    int idx = (int)(c & 0xFFFF);
    if (!(c & SHARED) || idx >= n) return last;
    if (c >> 32 != entered) {
      entered = c >> 32;
      wake_children(self, job_p.load(std::memory_order_relaxed));
    }
    PartFn fn = job.load(std::memory_order_relaxed);
    if (!claim.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
    fn(idx, n);
    last = parts_done.fetch_add(1, std::memory_order_acq_rel) + 1 == n;
    if (self && !last)
      if (auto hook = pool_part_done.load(std::memory_order_acquire)) hook(self);
  }
}

// Starts are passed down a tree (participant i starts 2i + 1 and 2i + 2):
// setting a parked thread's event costs its setter some 15 microseconds on
// a virtual machine, so the caller pays for two and the workers, as they
// come up, for the rest.
static void wake(int c) {
  if (wk_spin[c].exchange(0, std::memory_order_acq_rel) != 1) plat_event_set(wk_go[c]);
}

static void wake_children(int i, int n) {
  for (int c = 2 * i + 1; c <= 2 * i + 2 && c < n; c++) wake(c);
}

static bool in_run(int i) {
  return run_on.load(std::memory_order_relaxed) > 0 && i < run_p.load(std::memory_order_relaxed);
}

// Returns once worker i is started, looking for a while before it parks
// (through the gaps of a run it takes part in).
static void await_start(int i) {
  wk_spin[i].store(1, std::memory_order_release);
  const double t0 = plat_ms();
  for (int k = 1;; k++) {
    if (wk_spin[i].load(std::memory_order_acquire) == 0) return;
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
    if (k % 64 == 0) {
      const double t = plat_ms() - t0;
      if (t <= SPIN_MS) continue;
      if (t >= RUN_IDLE_MS || !in_run(i)) break;
      // Past the first moments the look gives way to any thread of the
      // processor: a worker woken onto the caller's processor, or the
      // caller woken onto this one, must not wait for this look to end.
      std::this_thread::yield();
    }
  }
  if (wk_spin[i].exchange(0, std::memory_order_acq_rel) == 0) return;
  if (auto hook = pool_worker_parks.load(std::memory_order_acquire)) hook(i);
  plat_event_wait(wk_go[i]);
}

static void worker(int i) {
  u64 served = 0;  // the last plain job this worker ran
  for (;;) {
    await_start(i);
    if (auto hook = pool_worker_woken.load(std::memory_order_acquire)) hook(i);
    u64 c = claim.load(std::memory_order_acquire);
    if (c & SHARED) {
      // A job already handed out needs no more participants (take_parts
      // wakes the children only for one with parts left).
      if (take_parts(c, i) && shared_end.exchange(1, std::memory_order_acq_rel) == 2) plat_event_set(shared_done);
      continue;
    }
    // A start left set by a shared job this worker slept through can wake
    // it once more after it ran a plain job, or during a plain job of fewer
    // participants: neither is run by it then.
    int n = job_n.load(std::memory_order_relaxed);
    if (c == served || i >= n) continue;
    served = c;
    wake_children(i, n);
    job.load(std::memory_order_relaxed)(i, n);
    plat_event_set(wk_done[i]);
  }
}

static void worker_entry(void *arg) { worker((int)(intptr_t)arg); }

// Bring the workers up to index n - 1; a worker that cannot be started ends
// the growth there. Returns the participants actually available.
static int grow(int n) {
  if (!shared_done) shared_done = plat_event_new();
  if (!shared_done) return 1;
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
  pool_nthreads = auto_n;
}

// Two threads may reach the pool first (the main thread and the
// presentation thread): the once-guard makes the second wait for the first.
void pool_threads_start(void) { std::call_once(start_once, start); }

// Publishes the job under pool_mu; the events set afterwards order it
// before the workers' reads.
static void publish(PartFn fn, int n, u64 shared, int p) {
  job.store(fn, std::memory_order_relaxed);
  job_n.store(n, std::memory_order_relaxed);
  job_p.store(p, std::memory_order_relaxed);
  parts_done.store(0, std::memory_order_relaxed);
  generation++;
  claim.store((u64)generation << 32 | shared | (u64)(shared ? n : 0) << 16, std::memory_order_release);
}

void gpu_parallel(PartFn fn) {
  pool_threads_start();
  std::lock_guard<std::mutex> g(pool_mu);
  int n = pool_nthreads;
  if (n < 2) {
    fn(0, 1);
    return;
  }
  publish(fn, n, 0, n);
  wake_children(0, n);
  fn(0, n);
  double t0 = pool_timing ? plat_ms() : 0;
  for (int i = 1; i < n; i++) plat_event_wait(wk_done[i]);
  if (pool_timing) pool_wait_ms += plat_ms() - t0;
}

// One processor is left to the machine, as at start-up, but two
// processors still take two participants.
int pool_participants(void) {
  const int c = plat_cpu_count();
  return std::min(pool_nthreads, c < 2 ? 1 : c == 2 ? 2 : c - 1);
}

static void shared_job(PartFn fn, void (*first)(void), int parts) {
  pool_threads_start();
  std::lock_guard<std::mutex> g(pool_mu);
  // Parts go to whoever asks, so a shared job wakes no more participants
  // than the processors the process may run on leave free (read at every
  // job: the set can change while it runs): one more would only take its
  // processor from a participant holding a part, and the job waits for
  // that part.
  int p = pool_participants(), n = parts > 0 ? parts : pool_nthreads;
  if (p < 2) {
    if (first) first();
    for (int i = 0; i < n; i++) fn(i, n);
    return;
  }
  // The last job's ending worker swapped before its caller went on.
  shared_end.store(0, std::memory_order_relaxed);
  publish(fn, n, SHARED, p);
  wake_children(0, p);
  if (first) first();
  if (take_parts(claim.load(std::memory_order_acquire), 0)) return;
  double t0 = pool_timing ? plat_ms() : 0;
  // The last part is a worker's.
  for (int k = 0; k < 2000 && parts_done.load(std::memory_order_acquire) < n; k++) {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
  }
  // Through a run the caller too goes on looking rather than sleeping (and
  // being slow to wake once the last part is done), giving way to any
  // thread of its processor.
  if (run_on.load(std::memory_order_relaxed) > 0) {
    const double until = plat_ms() + RUN_IDLE_MS;
    while (parts_done.load(std::memory_order_acquire) < n && plat_ms() < until) std::this_thread::yield();
  }
  if (shared_end.exchange(2, std::memory_order_acq_rel) != 1) plat_event_wait(shared_done);
  if (pool_timing) pool_wait_ms += plat_ms() - t0;
}

void gpu_parallel_shared(PartFn fn, void (*first)(void)) { shared_job(fn, first, 0); }

void pool_run_begin(void) {
  pool_threads_start();
  std::lock_guard<std::mutex> g(pool_mu);
  const int p = pool_participants();
  run_p.store(p, std::memory_order_relaxed);
  run_on.fetch_add(1, std::memory_order_relaxed);
  if (p < 2) return;
  // The caller wakes each of the run's workers itself, not down the tree: a
  // parked thread woken by a worker is mostly put on that worker's
  // processor, and the two then took turns at it through the whole picture
  // (in mixed runs worker 3, woken by worker 1, came into a quarter of the
  // pictures' jobs, 0.6-2.5 ms late). An event costs the caller some 15
  // microseconds, once a picture, before its own serial work.
  for (int c = p - 1; c >= 1; c--) wake(c);
}

void pool_run_end(void) { run_on.fetch_sub(1, std::memory_order_relaxed); }

void gpu_parallel_parts(PartFn fn, int parts) { shared_job(fn, nullptr, parts < 1 ? 1 : parts); }

void pool_fix_participants(int n) {
  pool_threads_start();
  std::lock_guard<std::mutex> g(pool_mu);
  if (n <= 0) {
    pool_nthreads = auto_n;
    return;
  }
  pool_nthreads = grow(n > POOL_MAX - 1 ? POOL_MAX - 1 : n);
}

int pool_workers(void) {
  std::lock_guard<std::mutex> g(pool_mu);
  return nworkers;
}
