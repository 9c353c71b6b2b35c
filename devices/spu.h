// Sound processor: registers, sound RAM, 24 ADPCM voices, the CD input ring
// and the output ring that the host shell pulls.
#pragma once
#include "core/state.h"
#include "core/types.h"

// A stereo ring of signed 16-bit frames with free-running counters: the frame
// at counter c lives at index c & (len - 1); a write into a full ring is
// dropped. One writer and one reader, both on the main thread.
struct SampleRing {
  s16 (*frames)[2];
  u32 len;  // a power of two
  u32 w, r;
};

// Both return 1 when a frame moved, 0 when the ring was full (push) or
// empty (pop).
int spu_ring_push(SampleRing *q, int left, int right);
int spu_ring_pop(SampleRing *q, s16 out[2]);
static inline u32 spu_ring_count(const SampleRing *q) { return q->w - q->r; }

extern int spu_no_cd;  // --no-cd-audio: CD frames are consumed, not heard

u16 spu_read(u32 addr);
void spu_write(u32 addr, u16 value);
void spu_dma(u32 madr, u32 bcr, u32 chcr);
void spu_tick(void);
// 1 while a sample would be silence and nothing else: no voice plays or waits
// to start and no CD frame waits.
int spu_quiet(void);
// k samples made while quiet: k silent frames into the output ring (as many
// as it has room for).
void spu_silent(u64 k);
void spu_reset(void);
void spu_cd_push(int left, int right);
int spu_cd_fill(void);
int spu_out_pull(s16 *frames, int max);
int spu_out_avail(void);
void spu_debug(void);
void spu_state(StateFn fn, int loading);

// One 16-byte sound ADPCM block (shift and filter, flags, 28 4-bit samples)
// into 28 samples; h1 and h2 are the last two decoded samples, carried over.
void spu_adpcm(const u8 *block, s16 out[28], s16 *h1, s16 *h2);

// Other-edition loading music (host shell): told of every key-on, and the
// source of the samples of every voice whose bit is set in regions_spu_alt.
extern u32 regions_spu_alt;
void regions_spu_key_on(int voice, const u8 *sound_ram, u32 start);
int regions_spu_sample(int voice, u32 pitch);
