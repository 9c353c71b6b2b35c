// The worker pool every parallel picture pass runs on: the calling thread
// and up to 14 parked workers, one job at a time.
#pragma once
#include <atomic>

#include "core/types.h"
#include "platform/plat.h"

// A job: participant `part` of `nparts` does its own share of the work
// (bands of 8 rows, interleaved rows or contiguous ranges).
typedef void (*PartFn)(int part, int nparts);

// Participants of the current pool, the calling thread included (1..15).
extern int pool_nthreads;

// Start the workers, once per process; later calls return at once.
void pool_threads_start(void);
// Run job on every participant and return when all are done. With one
// participant it runs inline as job(0, 1). Callers on different threads are
// served one after the other.
void gpu_parallel(PartFn job);

// Run job's parts 0..nthreads-1, each once, on whichever participant is
// free first, and return when all are done; first (when given) runs on the
// calling thread once the workers are woken, before it takes parts. The
// caller never waits for a worker still waking: for jobs whose parts are
// not tied to a thread (work handed out as it is asked for, or any split
// that gives the same result).
void gpu_parallel_shared(PartFn job, void (*first)(void));

// As gpu_parallel_shared, with the job cut into `parts` parts (1 to 65535)
// whatever the participant count: more parts than participants even out
// parts of unequal cost and a participant that loses its processor.
void gpu_parallel_parts(PartFn job, int parts);

// A run of jobs, such as the passes of one picture: pool_run_begin wakes the
// workers the run's shared jobs take (see pool_participants), so they are up
// when its first job comes, and until the run's pool_run_end they look for
// the next job rather than parking between its jobs (for a short while at
// most: a stalled caller leaves them parked). Runs may nest or come from
// several threads; each begin has its end.
void pool_run_begin(void);
void pool_run_end(void);

// Participants a shared job takes: the pool's, but no more than the
// processors the process may run on, one left to the machine (two
// processors: two).
int pool_participants(void);

// Participants for a machine of `cpus` processors: one fewer, 1 to 15.
int pool_size_for(int cpus);

// Test hooks. pool_fix_participants fixes the participant count (1..15,
// starting missing workers; 0 returns to the count chosen at start-up) so
// the threaded path runs on any machine. pool_thread_start replaces the
// thread creation so a failing start can be tried. Not user options.
void pool_fix_participants(int n);
extern PlatThread *(*pool_thread_start)(PlatThreadFn fn, void *arg);
// Called by a worker as it wakes, and after each part of a shared job it
// ran that was not the job's last (test hooks, null by default).
extern std::atomic<void (*)(int worker)> pool_worker_woken;
extern std::atomic<void (*)(int worker)> pool_part_done;
// Called by a worker as it parks, having found no job (test hook).
extern std::atomic<void (*)(int worker)> pool_worker_parks;
// While pool_timing is set, the caller's time (ms) spent waiting for the
// workers at the end of its jobs accumulates in pool_wait_ms.
extern int pool_timing;
extern double pool_wait_ms;
// Workers running (participant 0, the caller, is not one of them).
int pool_workers(void);
