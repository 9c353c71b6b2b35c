// The higher-resolution copy of VRAM at x2 to x4: the scale, the copy, the
// batch of primitives waiting for it, and the pass that draws a list of
// primitives into a higher-resolution target on the worker pool.
#pragma once
#include "graphics/gpu.h"
#include "graphics/pool.h"

// Recognition pass counter: the recognition caches date their entries with it.
extern int hd_pass;
// Accumulated times (ms) and a count, written only while gpu_perf_on is set.
extern double gpu_perf[8];
extern int gpu_perf_on;
// The stages of a picture (ms), accumulated while gpu_perf_on is set:
// laying the background, clearing the planes and shading the deferred snow
// (inside the drawing job: each participant's time over the participants), converting, the surface and the speed post passes.
enum { GS_BACK, GS_PLANES, GS_SNOW, GS_CONV, GS_POST, GS_SPEED, GS_N, GS_AFTER = GS_CONV };
extern double gpu_stage[GS_N];
// The draw job's target.
extern u16 *hv_run_buf;
// Run by each part of the draw job before it draws (null: nothing): what
// lies under the primitives in the part's own bands.
extern PartFn hv_run_before;
// Run by each part of the draw job once its bands are drawn (null: nothing).
extern PartFn hv_run_after;

// Set the internal resolution (clamped to 1..4); x1 keeps no copy.
void gpu_set_scale(int scale);
// Rebuild a copy made stale while in-between pictures were shown.
void gpu_hv_refresh(void);
// Queue one primitive (already drawn natively) for the copy.
void hv_queue(const GpuPrim *p);
// A display-start change while frames are recorded: draw or drop the batch.
void hv_flip(void);
void hv_run_part(int part, int nparts);
void hv_rebuild_part(int part, int nparts);
// Performance counter in milliseconds.
double gpu_now(void);

// The pipeline lock: the pipeline state (batch, scale, copies, texel source,
// recognition caches, effect planes, enhancement switches) is used by one
// thread at a time. Re-entrant on the holding thread, so the entry points
// can take it whether or not their caller already does.
void gpu_pipe_lock(void);
void gpu_pipe_unlock(void);
struct PipeLock {
  PipeLock() { gpu_pipe_lock(); }
  ~PipeLock() { gpu_pipe_unlock(); }
  PipeLock(const PipeLock &) = delete;
  PipeLock &operator=(const PipeLock &) = delete;
};
