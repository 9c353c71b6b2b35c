// Repainted race backgrounds: the sky triangles of a race panorama are drawn
// from a repainted picture when one is ready.
#pragma once
#include <stddef.h>

#include "core/types.h"
#include "graphics/effects.h"

extern int ciel_cfg;   // the setting fonds_realistes
extern int ciel_sync;  // repaint at once on the calling thread (headless runs)
// 1 when a repainted picture of the panorama now in vram is ready.
int ciel_prepare(const u16 *vram);

// Repaints any w x h picture (0x00BBGGRR) at factor k into out (w*k x h*k);
// with ZEL_CIEL_BRUME set the mist is laid over the whole output.
void ciel_genere(const u32 *src, int w, int h, int k, u32 *out);

// The repaint itself: out and the mist record of CIEL_MIST floats, which the
// caller has zeroed. All-zero output and no mist when memory is short.
enum { CIEL_MIST = 1540, CIEL_W = 768, CIEL_H = 256, CIEL_K = 8 };
void ciel_paint(const u32 *src, int w, int h, int k, u32 *out, float *mist);

// Shared pieces, exposed for the tools and the tests.
float ciel_gnoise(float x, float y, int period, u32 seed);
void ciel_mist_init(void);
float ciel_mist_dens(const float *mist, float x, float y, float drift);
// The sky triangles' texel (the drawing's gpu_sky_tex), for the tools and the
// tests.
int ciel_tex(int page_x, double u, double v, int px, int py, u16 *out);
// New w x h plane: (2r+1)-tap box filter, columns wrapping then rows clamped;
// null when memory is short (the caller frees it).
float *ciel_box_blur(const float *src, int w, int h, int r);
// Runs fn(ctx, begin, end) over rows [0, n) on up to 16 participants; a part
// whose thread cannot be started runs on the calling thread.
typedef void (*CielRows)(void *ctx, int begin, int end);
void ciel_par(void *ctx, CielRows fn, int n);
// Participants par would use now.
int ciel_par_participants(void);

// Test hooks: participants forced (0: from the processor count), the working
// memory allocator (zeroed blocks) and the thread starter, the repaint run by
// ciel_prepare, and a return to the empty cache (waits for a running repaint).
extern int ciel_par_n;
extern void *(*ciel_calloc)(size_t n, size_t size);
struct PlatThread;
extern PlatThread *(*ciel_thread_start)(void (*fn)(void *), void *arg);
extern void (*ciel_repaint)(const u32 *src, int w, int h, int k, u32 *out, float *mist);
void ciel_reset(void);
// State of cache slot i (0 never filled, -1 being repainted, 1 ready), and
// the slot ciel_tex samples (-1 none).
int ciel_slot_state(int i);
int ciel_current(void);
