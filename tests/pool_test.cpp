#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "bench/bench_parts.h"
#include "graphics/pool.h"

namespace {

// Rows of a 1024-row target marked with the part that drew them.
int rows[1024];
std::atomic<int> calls;
std::mutex ids_mu;
std::set<std::thread::id> ids;

void band_job(int part, int nparts) {
  calls++;
  {
    std::lock_guard<std::mutex> g(ids_mu);
    ids.insert(std::this_thread::get_id());
  }
  for (int y = 0; y < 1024; y++)
    if (((y >> 3) % nparts) == part) rows[y] = rows[y] * 100 + part + 1;
}

void check_bands(int n) {
  for (int y = 0; y < 1024; y++) ASSERT_EQ(rows[y], ((y >> 3) % n) + 1) << "row " << y << " of " << n;
}

}  // namespace

TEST(Pool, ParticipantsPerProcessorCount) {
  const int table[][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {8, 7}, {16, 15}, {17, 15}, {64, 15}};
  for (auto &t : table) EXPECT_EQ(pool_size_for(t[0]), t[1]) << t[0] << " processors";
}

// Every row is drawn exactly once, by the part its 8-row band belongs to, on
// as many distinct threads as there are participants.
TEST(Pool, BandsCoverEveryRowOnceForEachParticipantCount) {
  for (int n : {1, 2, 3, 8, 15}) {
    pool_fix_participants(n);
    ASSERT_EQ(pool_nthreads, n);
    memset(rows, 0, sizeof rows);
    calls = 0;
    ids.clear();
    gpu_parallel(band_job);
    EXPECT_EQ(calls.load(), n);
    EXPECT_EQ((int)ids.size(), n);
    check_bands(n);
  }
  pool_fix_participants(0);
  memset(rows, 0, sizeof rows);
  gpu_parallel(band_job);
  check_bands(pool_nthreads);
}

namespace {
std::atomic<int> in_a, in_b, overlap;
void job_a(int, int) {
  in_a++;
  if (in_b.load()) overlap++;
  std::this_thread::sleep_for(std::chrono::microseconds(20));
  in_a--;
}
void job_b(int, int) {
  in_b++;
  if (in_a.load()) overlap++;
  std::this_thread::sleep_for(std::chrono::microseconds(20));
  in_b--;
}
}  // namespace

// Two threads submitting jobs at once: each job runs whole, never mixed.
TEST(Pool, JobsFromTwoThreadsNeverOverlap) {
  pool_fix_participants(4);
  overlap = 0;
  std::thread t([] {
    for (int i = 0; i < 300; i++) gpu_parallel(job_a);
  });
  for (int i = 0; i < 300; i++) gpu_parallel(job_b);
  t.join();
  EXPECT_EQ(overlap.load(), 0);
  pool_fix_participants(0);
}

// First use from several threads at once starts the workers exactly once.
TEST(Pool, FirstStartFromManyThreadsStartsOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::vector<std::thread> ts;
        for (int i = 0; i < 6; i++) ts.emplace_back([] { pool_threads_start(); });
        for (auto &t : ts) t.join();
        int c = plat_cpu_count();
        int want = c < 3 ? 1 : pool_size_for(c);
        memset(rows, 0, sizeof rows);
        gpu_parallel(band_job);
        bool ok = pool_nthreads == want && pool_workers() == want - 1 && rows[0] == 1;
        for (int y = 0; y < 1024 && ok; y++) ok = rows[y] == ((y >> 3) % want) + 1;
        exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

namespace {
int starts_left;
PlatThread *start_then_fail(PlatThreadFn fn, void *arg) {
  if (starts_left-- <= 0) return nullptr;
  return plat_thread_start(fn, arg);
}
}  // namespace

// A worker that cannot be started ends the pool at the workers running.
TEST(Pool, FailedWorkerStartKeepsTheWorkersAlreadyRunning) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Only two workers can ever be made, whatever is asked for.
        starts_left = 2;
        pool_thread_start = start_then_fail;
        pool_fix_participants(15);
        bool ok = pool_workers() == 2 && pool_nthreads == 3;
        memset(rows, 0, sizeof rows);
        gpu_parallel(band_job);
        for (int y = 0; y < 1024 && ok; y++) ok = rows[y] == ((y >> 3) % 3) + 1;
        exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

namespace {
std::atomic<int> part_runs[16];
std::atomic<int> wrong_n, first_calls, first_late;
std::atomic<bool> first_done;
std::thread::id caller_id;
int want_n;
void count_job(int part, int nparts) {
  if (nparts != want_n || part < 0 || part >= nparts) wrong_n++;
  else part_runs[part]++;
  // The caller takes parts only after its first step.
  if (std::this_thread::get_id() == caller_id && !first_done.load()) first_late++;
}
void first_step() {
  first_calls++;
  if (std::this_thread::get_id() != caller_id) first_late++;
  first_done = true;
}
}  // namespace

// Shared jobs run each part exactly once whatever thread takes it, mixed
// with plain jobs (whose workers must not run them twice after sleeping
// through a shared job), and the first step runs once, on the caller, before
// the caller takes a part.
TEST(Pool, SharedJobsRunEachPartOnce) {
  caller_id = std::this_thread::get_id();
  for (int n : {1, 2, 3, 8, 15}) {
    pool_fix_participants(n);
    want_n = pool_nthreads;
    for (int rep = 0; rep < 200; rep++) {
      for (auto &c : part_runs) c = 0;
      wrong_n = first_calls = first_late = 0;
      first_done = rep % 2 == 0;  // no first step: nothing to wait for
      gpu_parallel_shared(count_job, rep % 2 ? first_step : nullptr);
      for (int p = 0; p < want_n; p++) ASSERT_EQ(part_runs[p].load(), 1) << n << " participants, part " << p;
      ASSERT_EQ(wrong_n.load(), 0);
      ASSERT_EQ(first_late.load(), 0);
      ASSERT_EQ(first_calls.load(), rep % 2);
      if (rep % 3 == 0) {
        memset(rows, 0, sizeof rows);
        calls = 0;
        gpu_parallel(band_job);
        ASSERT_EQ(calls.load(), want_n);
        check_bands(want_n);
      }
    }
  }
  pool_fix_participants(0);
}

namespace {
std::mutex late_mu;
std::condition_variable late_cv;
bool late_release, late_hold;
std::atomic<int> late_timeouts;
void hold_worker_three(int worker) {
  if (worker != 3) return;
  std::unique_lock<std::mutex> l(late_mu);
  if (!late_hold) return;
  late_hold = false;
  if (!late_cv.wait_for(l, std::chrono::seconds(20), [] { return late_release; })) late_timeouts++;
}
}  // namespace

// A worker that does not wake does not hold a shared job: its part is taken
// by another participant, and the worker, once up, runs nothing twice, joins
// no plain job of fewer participants and serves the next jobs.
TEST(Pool, SharedJobDoesNotWaitForASleepingWorker) {
  pool_fix_participants(4);
  want_n = pool_nthreads;
  caller_id = std::this_thread::get_id();
  late_release = false;
  late_hold = true;
  late_timeouts = 0;
  pool_worker_woken = hold_worker_three;
  for (auto &c : part_runs) c = 0;
  wrong_n = 0;
  gpu_parallel_shared(count_job, nullptr);  // would never return if it waited for worker 1
  {
    std::lock_guard<std::mutex> l(late_mu);
    late_release = true;
  }
  late_cv.notify_all();
  for (int p = 0; p < want_n; p++) EXPECT_EQ(part_runs[p].load(), 1) << "part " << p;
  EXPECT_EQ(wrong_n.load(), 0);
  for (int rep = 0; rep < 50; rep++) {
    int n = rep < 10 ? 2 : 4;
    pool_fix_participants(n);
    want_n = n;
    if (rep >= 10) {
      for (auto &c : part_runs) c = 0;
      gpu_parallel_shared(count_job, nullptr);
      for (int p = 0; p < want_n; p++) ASSERT_EQ(part_runs[p].load(), 1) << "part " << p;
    }
    memset(rows, 0, sizeof rows);
    ids.clear();
    gpu_parallel(band_job);
    check_bands(n);
    ASSERT_EQ((int)ids.size(), n) << "rep " << rep;
  }
  pool_worker_woken = nullptr;
  EXPECT_EQ(late_timeouts.load(), 0);
  pool_fix_participants(0);
}

namespace {
// Two parts, one each: the caller's ends first, the worker's well after the
// caller has begun to wait for it.
std::mutex end_mu;
std::condition_variable end_cv;
bool end_worker_in, end_caller_out;
std::atomic<bool> end_worker_out;
int end_timeouts;
void ends_last_job(int, int) {
  std::unique_lock<std::mutex> l(end_mu);
  auto wait = [&](auto done) {
    if (!end_cv.wait_for(l, std::chrono::seconds(10), done)) end_timeouts++;
  };
  if (std::this_thread::get_id() == caller_id) {
    wait([] { return end_worker_in; });
    end_caller_out = true;
    end_cv.notify_all();
    return;
  }
  end_worker_in = true;
  end_cv.notify_all();
  wait([] { return end_caller_out; });
  l.unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  end_worker_out = true;
}
}  // namespace

// A shared job whose last part is a worker's returns only once that part is
// done, job after job (each job's end known afresh).
TEST(Pool, ASharedJobEndsWithItsWorkersLastPart) {
  pool_fix_participants(2);
  if (pool_participants() < 2) {
    pool_fix_participants(0);
    GTEST_SKIP() << "one processor";
  }
  caller_id = std::this_thread::get_id();
  end_timeouts = 0;
  for (int rep = 0; rep < 4; rep++) {
    end_worker_in = end_caller_out = false;
    end_worker_out = false;
    gpu_parallel_parts(ends_last_job, 2);
    EXPECT_TRUE(end_worker_out.load()) << "job " << rep;
  }
  EXPECT_EQ(end_timeouts, 0);
  pool_fix_participants(0);
}

// A job cut into more (or fewer) parts than participants runs each part
// once, told the job's part count, mixed with shared and plain jobs.
TEST(Pool, SplitJobsRunEachPartOnce) {
  caller_id = std::this_thread::get_id();
  first_done = true;
  for (int n : {1, 2, 8, 15}) {
    pool_fix_participants(n);
    for (int parts : {1, 3, 16}) {
      for (int rep = 0; rep < 50; rep++) {
        want_n = parts;
        for (auto &c : part_runs) c = 0;
        wrong_n = 0;
        gpu_parallel_parts(count_job, parts);
        for (int p = 0; p < 16; p++)
          ASSERT_EQ(part_runs[p].load(), p < parts ? 1 : 0) << n << " participants, " << parts << " parts, part " << p;
        ASSERT_EQ(wrong_n.load(), 0);
        want_n = pool_nthreads;
        for (auto &c : part_runs) c = 0;
        gpu_parallel_shared(count_job, nullptr);
        for (int p = 0; p < want_n; p++) ASSERT_EQ(part_runs[p].load(), 1);
        if (rep % 5 == 0) {
          memset(rows, 0, sizeof rows);
          gpu_parallel(band_job);
          check_bands(pool_nthreads);
        }
      }
    }
  }
  pool_fix_participants(0);
}

namespace {
// Four participants fixed; false, the count chosen at start-up given back,
// where the processors leave fewer.
bool fix_four(void) {
  pool_fix_participants(4);
  if (pool_participants() >= 4) return true;
  pool_fix_participants(0);
  return false;
}

// Job one: four parts, each held until the four participants are in one;
// worker 1, its part done, is held in the hook until job two has begun, and
// the caller's part until worker 1 is held, so the caller ends job one and
// publishes job two while worker 1 is still asking for parts of job one.
// Job two: four parts, each held until four threads are in it.
std::mutex flow_mu;
std::condition_variable flow_cv;
std::thread::id flow_caller;
std::set<std::thread::id> flow_in[2];
bool flow_armed, flow_held, flow_begun;
int flow_timeouts;
// Worker 1's thread (a plain job's part 1 runs on it), and whether a part of
// job one went to another thread in its place.
std::thread::id flow_worker_one;
bool flow_stray;
void flow_note_worker_one(int part, int) {
  if (part == 1) flow_worker_one = std::this_thread::get_id();
}

// Waits (the lock held) for `ready`; a participant that never comes fails
// the test rather than hanging it.
template <class F> void flow_wait(std::unique_lock<std::mutex> &l, F ready) {
  if (!flow_cv.wait_for(l, std::chrono::seconds(10), ready)) flow_timeouts++;
}

void flow_job(int job) {
  std::unique_lock<std::mutex> l(flow_mu);
  flow_in[job].insert(std::this_thread::get_id());
  const bool caller = std::this_thread::get_id() == flow_caller;
  if (job == 1 && caller) flow_begun = true;
  flow_cv.notify_all();
  flow_wait(l, [job] { return flow_in[job].size() >= 4; });
  if (job == 0 && caller) {
    if (!flow_in[0].count(flow_worker_one)) flow_stray = true;
    else flow_wait(l, [] { return flow_held; });
  }
}
void flow_first(int, int) { flow_job(0); }
void flow_second(int, int) { flow_job(1); }

void flow_hold_worker_one(int worker) {
  std::unique_lock<std::mutex> l(flow_mu);
  if (worker != 1 || !flow_armed) return;
  flow_armed = false;
  flow_held = true;
  flow_cv.notify_all();
  flow_wait(l, [] { return flow_begun; });
}
}  // namespace

// A worker that goes on from one job into the next without parking still
// brings its children in the tree (worker 1 brings worker 3): the next
// job's four parts, each waiting for four threads, are all taken. A worker
// past the four, woken late by a start left over from a job of more
// participants, may take a part of job one in worker 1's place: that try
// shows nothing and is not counted.
TEST(Pool, AWorkerGoingOnIntoTheNextJobWakesItsChildren) {
  if (!fix_four()) GTEST_SKIP() << "fewer than five processors";
  flow_caller = std::this_thread::get_id();
  gpu_parallel(flow_note_worker_one);
  int shown = 0, timeouts = 0;
  for (int rep = 0; rep < 50 && shown < 5; rep++) {
    SCOPED_TRACE(rep);
    // Under the lock: a worker's note of the last part may still be running
    // once the job has returned.
    std::unique_lock<std::mutex> l(flow_mu);
    flow_in[0].clear();
    flow_in[1].clear();
    flow_armed = true;
    flow_held = flow_begun = flow_stray = false;
    flow_timeouts = 0;
    l.unlock();
    pool_part_done = flow_hold_worker_one;
    gpu_parallel_parts(flow_first, 4);
    gpu_parallel_parts(flow_second, 4);
    pool_part_done = nullptr;
    l.lock();
    timeouts += flow_timeouts;
    if (flow_timeouts) break;
    if (flow_stray) continue;
    shown++;
    EXPECT_TRUE(flow_held);
    EXPECT_EQ(flow_in[1].size(), 4u);
  }
  EXPECT_EQ(timeouts, 0);
  EXPECT_EQ(shown, 5);
  pool_fix_participants(0);
}

namespace {
// Never destroyed: a worker woken by a start left over from a test can still
// note its wake while the process exits, after the test has cleared the
// hooks (it read the hook just before).
std::mutex &run_mu = *new std::mutex;
std::condition_variable &run_cv = *new std::condition_variable;
std::set<int> &run_woken = *new std::set<int>;
int run_down[4];  // 1 once the worker's last note was a park, 0 once it was a wake
void note_woken(int worker) {
  std::lock_guard<std::mutex> l(run_mu);
  run_woken.insert(worker);
  if (worker < 4) run_down[worker] = 0;
  run_cv.notify_all();
}
void note_parked(int worker) {
  std::lock_guard<std::mutex> l(run_mu);
  if (worker < 4) run_down[worker] = 1;
  run_cv.notify_all();
}
// Waits until `done` holds; a worker that never comes fails the test rather
// than hanging it.
template <class Done>
bool noted(Done done) {
  std::unique_lock<std::mutex> l(run_mu);
  return run_cv.wait_for(l, std::chrono::seconds(10), done);
}
// Four participants, the starts left over from earlier jobs used up.
bool fix_four_drained(void) {
  if (!fix_four()) return false;
  caller_id = std::this_thread::get_id();
  first_done = true;
  for (int rep = 0; rep < 20; rep++) gpu_parallel_shared(count_job, nullptr);
  return true;
}
}  // namespace

// A run wakes every worker its jobs take before any job is published, and
// again for the next run; inside a run, jobs of every kind still run each
// part once and return only once all their parts are done; once a run is
// over, its workers park.
TEST(Pool, ARunWakesItsWorkersAheadAndParksThemAfter) {
  if (!fix_four_drained()) GTEST_SKIP() << "fewer than five processors";
  for (int run = 0; run < 3; run++) {
    SCOPED_TRACE(run);
    {
      std::lock_guard<std::mutex> l(run_mu);
      run_woken.clear();
      for (int &d : run_down) d = -1;
    }
    // Both notes stay on through the run: a worker may park inside it (the
    // caller losing its processor for longer than the workers look) and be
    // woken again by the next job, so what counts at the end is each
    // worker's last note.
    pool_worker_woken = note_woken;
    pool_worker_parks = note_parked;
    pool_run_begin();
    EXPECT_TRUE(noted([] { return run_woken.count(1) && run_woken.count(2) && run_woken.count(3); }));
    for (int rep = 0; rep < 30; rep++) {
      for (auto &c : part_runs) c = 0;
      wrong_n = 0;
      const int parts = rep % 3 == 0 ? 16 : 4;
      want_n = parts;
      if (rep % 3 == 1) gpu_parallel_shared(count_job, nullptr);
      else gpu_parallel_parts(count_job, parts);
      for (int p = 0; p < 16; p++) ASSERT_EQ(part_runs[p].load(), p < parts ? 1 : 0) << "job " << rep << " part " << p;
      ASSERT_EQ(wrong_n.load(), 0);
      if (rep % 10 == 9) {
        memset(rows, 0, sizeof rows);
        gpu_parallel(band_job);
        check_bands(4);
      }
    }
    pool_run_end();
    EXPECT_TRUE(noted([] { return run_down[1] == 1 && run_down[2] == 1 && run_down[3] == 1; }));
    pool_worker_woken = nullptr;
    pool_worker_parks = nullptr;
  }
  pool_fix_participants(0);
}

namespace {
bool hold_one;  // under run_mu: worker 1 is held in its wake
void hold_worker_one(int worker) {
  note_woken(worker);
  if (worker != 1) return;
  std::unique_lock<std::mutex> l(run_mu);
  run_cv.wait_for(l, std::chrono::seconds(10), [] { return !hold_one; });
}
}  // namespace

// A run's caller wakes each of its workers itself: with worker 1 held as it
// wakes, workers 2 and 3 are up all the same (woken down the tree, worker 3
// would wait for worker 1 and share its processor).
TEST(Pool, ARunsCallerWakesEveryWorkerItself) {
  if (!fix_four_drained()) GTEST_SKIP() << "fewer than five processors";
  {
    std::lock_guard<std::mutex> l(run_mu);
    run_woken.clear();
    for (int &d : run_down) d = -1;
    hold_one = true;
  }
  pool_worker_woken = hold_worker_one;
  pool_worker_parks = note_parked;
  pool_run_begin();
  EXPECT_TRUE(noted([] { return run_woken.count(2) && run_woken.count(3); }));
  {
    std::lock_guard<std::mutex> l(run_mu);
    hold_one = false;
  }
  run_cv.notify_all();
  EXPECT_TRUE(noted([] { return run_woken.count(1) > 0; }));
  for (auto &c : part_runs) c = 0;
  wrong_n = 0;
  want_n = 4;
  gpu_parallel_parts(count_job, 4);
  for (int p = 0; p < 16; p++) EXPECT_EQ(part_runs[p].load(), p < 4 ? 1 : 0) << "part " << p;
  EXPECT_EQ(wrong_n.load(), 0);
  pool_run_end();
  // A worker woken again by the job notes it after the checks above: its
  // park, noted after its last wake, orders those notes before what follows
  // the test.
  EXPECT_TRUE(noted([] { return run_down[1] == 1 && run_down[2] == 1 && run_down[3] == 1; }));
  pool_worker_woken = nullptr;
  pool_worker_parks = nullptr;
  pool_fix_participants(0);
}

// The benches' participant counts: the default three, any count the pool
// takes (4, the common machine, printed an empty table once) or a list of
// them, and a word that is none refused rather than run as nothing.
TEST(BenchParts, AnyCountFromOneToFifteen) {
  struct Case {
    const char *word;
    int n, first, last;
  } cases[] = {{nullptr, 3, 1, 8}, {"0", 3, 1, 8},   {"1", 1, 1, 1},     {"4", 1, 4, 4},   {"15", 1, 15, 15},
               {"1,4,8", 3, 1, 8}, {"4,4", 2, 4, 4}, {"16", -1, 0, 0},   {"-1", -1, 0, 0}, {"x", -1, 0, 0},
               {"4x", -1, 0, 0},   {"", -1, 0, 0},   {"1,", -1, 0, 0},   {"1,0", -1, 0, 0}, {",4", -1, 0, 0},
               {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", 15, 1, 15},
               {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,1", -1, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word ? c.word : "(none)");
    int out[BENCH_PARTS_MAX] = {};
    EXPECT_EQ(bench_parts(c.word, out), c.n);
    if (c.n > 0) {
      EXPECT_EQ(out[0], c.first);
      EXPECT_EQ(out[c.n - 1], c.last);
    }
    if (c.n == 3 && c.last == 8) {
      EXPECT_EQ(out[1], c.word && c.word[0] == '1' ? 4 : 2);
    }
  }
}

#ifdef __linux__
#include <sched.h>

namespace {
std::atomic<int> few_runs[16];
void few_job(int part, int) {
  {
    std::lock_guard<std::mutex> g(ids_mu);
    ids.insert(std::this_thread::get_id());
  }
  few_runs[part]++;
  // Long enough for every woken participant to come and take a part.
  std::this_thread::sleep_for(std::chrono::microseconds(300));
}
}  // namespace

// On a process limited to a few processors, a shared job of eight
// participants is run by one thread fewer than the processors (two for
// two), every part once; plain jobs still run on all eight.
TEST(Pool, SharedJobsTakeNoMoreParticipantsThanProcessors) {
  cpu_set_t kept;
  ASSERT_EQ(sched_getaffinity(0, sizeof kept, &kept), 0);
  const struct {
    int cpus, most;
  } cases[] = {{2, 2}, {3, 2}, {5, 4}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cpus);
    cpu_set_t few;
    CPU_ZERO(&few);
    for (int k = 0, n = 0; k < CPU_SETSIZE && n < c.cpus; k++)
      if (CPU_ISSET(k, &kept)) CPU_SET(k, &few), n++;
    if (CPU_COUNT(&few) < c.cpus) continue;
    pool_fix_participants(8);
    ASSERT_EQ(pool_nthreads, 8);
    ASSERT_EQ(sched_setaffinity(0, sizeof few, &few), 0);
    EXPECT_EQ(pool_participants(), c.most);
    // Starts left over from jobs of more participants are used up first.
    for (int rep = 0; rep < 20; rep++) gpu_parallel_shared(few_job, nullptr);
    ids.clear();
    for (int rep = 0; rep < 30; rep++) {
      for (auto &r : few_runs) r = 0;
      if (rep % 2) gpu_parallel_parts(few_job, 16);
      else gpu_parallel_shared(few_job, nullptr);
      for (int p = 0; p < 16; p++) ASSERT_EQ(few_runs[p].load(), p < (rep % 2 ? 16 : 8) ? 1 : 0) << "part " << p;
    }
    size_t shared_threads = ids.size();
    memset(rows, 0, sizeof rows);
    ids.clear();
    gpu_parallel(band_job);
    sched_setaffinity(0, sizeof kept, &kept);
    EXPECT_LE(shared_threads, (size_t)c.most);
    check_bands(8);
    EXPECT_EQ(ids.size(), 8u);
  }
  pool_fix_participants(0);
}
#endif
