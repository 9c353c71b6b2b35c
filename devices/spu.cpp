// Sound processor. For now only its CD input ring is real, so the CD-ROM drive
// can feed it; the voices and the mixer follow.
#include "devices/spu.h"

static s16 cd_frames[32768][2];
static SampleRing cd_buf = {cd_frames, 32768, 0, 0};

int spu_no_cd;
u32 n_kon;

int ring_push(SampleRing *q, int left, int right) {
  if (q->w - q->r >= q->len) return 0;
  s16 *f = q->frames[q->w & (q->len - 1)];
  f[0] = (s16)left;
  f[1] = (s16)right;
  q->w++;
  return 1;
}

int ring_pop(SampleRing *q, s16 out[2]) {
  if (q->w == q->r) return 0;
  s16 *f = q->frames[q->r & (q->len - 1)];
  out[0] = f[0];
  out[1] = f[1];
  q->r++;
  return 1;
}

void spu_cd_push(int left, int right) { ring_push(&cd_buf, left, right); }
int spu_cd_fill(void) { return (int)ring_count(&cd_buf); }

u16 spu_read(u32) { return 0; }
void spu_write(u32, u16) {}
void spu_dma(u32, u32, u32) {}
void spu_tick(void) {}
void spu_reset(void) { cd_buf.w = cd_buf.r = 0; }
int spu_out_pull(s16 *, int) { return 0; }
int spu_out_avail(void) { return 0; }
void spu_debug(void) {}
void spu_state(StateFn, int) {}
