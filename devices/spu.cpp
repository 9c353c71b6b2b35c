// Sound processor: 512 KiB of sound RAM, 24 ADPCM voices with envelopes, the
// sound-RAM interrupt, and the mixer that makes one stereo frame at 44,100 Hz.
// No reverb, noise, pitch modulation or volume sweeps: the game's sound needs
// none of them, and a sweeping volume simply plays at full volume.
#include "devices/spu.h"

#include <cstdio>
#include <cstring>

#include "core/cpu.h"
#include "core/machine.h"

// One voice; its layout is also the layout of the voice in a quick save.
struct SpuVoice {
  u32 block;     // byte address of the block being played (multiple of 16)
  u32 loop;      // byte address of the loop block
  u32 pos;       // position inside the block, 1/4096 sample
  s16 smp[28];   // the block's decoded samples
  s16 h1, h2;    // ADPCM prediction history
  s16 reserved;
  s16 prev_last; // last sample of the previous block
  u8 flags;      // bit 0 end, bit 1 repeat, bit 2 loop start
  u8 pad[3];
  s32 phase;     // 0 off, 1 attack, 2 decay, 3 sustain, 4 release
  s32 level;     // envelope 0..0x7FFF
  s32 counter;   // samples until the next envelope step
  s32 pending;   // 1: decode the block before the next sample
};
static_assert(sizeof(SpuVoice) == 96, "voice record is saved as is");
static_assert(offsetof(SpuVoice, flags) == 76 && offsetof(SpuVoice, phase) == 80, "voice layout");

enum {
  R_MAIN_L = 0x180 / 2, R_MAIN_R = 0x182 / 2, R_REV_L = 0x184 / 2, R_REV_R = 0x186 / 2,
  R_KON_LO = 0x188 / 2, R_KON_HI = 0x18A / 2, R_KOFF_LO = 0x18C / 2, R_KOFF_HI = 0x18E / 2,
  R_ENDX_LO = 0x19C / 2, R_ENDX_HI = 0x19E / 2, R_IRQA = 0x1A4 / 2, R_XFER = 0x1A6 / 2,
  R_FIFO = 0x1A8 / 2, R_CTRL = 0x1AA / 2, R_STAT = 0x1AE / 2, R_CD_L = 0x1B0 / 2,
  R_CD_R = 0x1B2 / 2, R_EXT_L = 0x1B4 / 2, R_EXT_R = 0x1B6 / 2,
};
enum { NVOICE = 24, RAM_SIZE = 524288, CD_LEN = 32768, OUT_LEN = 16384 };

static u16 regs[512];
static u8 spu_ram[RAM_SIZE];
static u32 xfer_addr;
static u32 endx;
static SpuVoice V[NVOICE];
static s16 cd_frames[CD_LEN][2];
static s16 out_frames[OUT_LEN][2];
static SampleRing cd_buf = {cd_frames, CD_LEN, 0, 0};
static SampleRing out_buf = {out_frames, OUT_LEN, 0, 0};

int spu_no_cd;
static u32 spu_n_kon;
// Some voice plays or waits to start (phase or pending set).
static int voices_on;

static const int fpos[5] = {0, 60, 115, 98, 122};
static const int fneg[5] = {0, 0, -52, -55, -60};


int spu_ring_push(SampleRing *q, int left, int right) {
  if (q->w - q->r >= q->len) return 0;
  s16 *f = q->frames[q->w & (q->len - 1)];
  f[0] = (s16)left;
  f[1] = (s16)right;
  q->w++;
  return 1;
}

int spu_ring_pop(SampleRing *q, s16 out[2]) {
  if (q->w == q->r) return 0;
  s16 *f = q->frames[q->r & (q->len - 1)];
  out[0] = f[0];
  out[1] = f[1];
  q->r++;
  return 1;
}

static int clamp16(s64 v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : (int)v; }

// A volume register: a sweep plays at full volume, a fixed volume is 15 bits
// doubled into a signed 16-bit factor.
static int vol(u16 r) { return (r & 0x8000) ? 0x7FFF : (s16)(u16)(r << 1); }

static void irq_test(u32 a) {
  if (!(regs[R_CTRL] & 0x40) || (regs[R_STAT] & 0x40)) return;
  if (((a >> 4) & 0x7FFF) != (u32)(regs[R_IRQA] >> 1)) return;
  regs[R_STAT] |= 0x40;
  cpu_irq_raise(9);
}

void spu_adpcm(const u8 *b, s16 out[28], s16 *h1, s16 *h2) {
  int shift = b[0] & 15, filter = (b[0] >> 4) & 7;
  if (shift >= 13) shift = 9;
  if (filter > 4) filter = 4;
  int s1 = *h1, s2 = *h2;
  for (int n = 0; n < 28; n++) {
    int nib = (b[2 + n / 2] >> ((n & 1) * 4)) & 15;
    int s = (s16)(u16)(nib << 12) >> shift;
    s += (s1 * fpos[filter] + s2 * fneg[filter] + 32) >> 6;
    s = clamp16(s);
    out[n] = (s16)s;
    s2 = s1;
    s1 = s;
  }
  *h1 = (s16)s1;
  *h2 = (s16)s2;
}

static void decode_block(SpuVoice *v) {
  u32 a = v->block & 0x7FFF0;
  irq_test(a);
  const u8 *b = spu_ram + a;
  v->flags = b[1];
  if (v->flags & 4) v->loop = v->block;
  spu_adpcm(b, v->smp, &v->h1, &v->h2);
}

// One envelope change of a rate with shift s and base step: exp_slow makes the
// period 4 times longer (exponential increase near the top), exp_scale scales
// the change by the level (exponential decrease).
static void env_change(SpuVoice *v, int s, int base, int exp_slow, int exp_scale) {
  if (v->counter > 0) v->counter--;
  if (v->counter > 0) return;
  int step = base * (1 << (s < 11 ? 11 - s : 0));
  if (exp_scale) step = (step * v->level) >> 15;
  int lv = v->level + step;
  v->level = lv < 0 ? 0 : lv > 0x7FFF ? 0x7FFF : lv;
  int period = 1 << (s > 11 ? s - 11 : 0);
  if (exp_slow && v->level >= 0x6001) period *= 4;
  v->counter = period;
}

static void envelope(SpuVoice *v, u16 lo, u16 hi) {
  switch (v->phase) {
    case 1:
      env_change(v, (lo >> 10) & 31, 7 - ((lo >> 8) & 3), lo >> 15, 0);
      if (v->level >= 0x7FFF) {
        v->level = 0x7FFF;
        v->phase = 2;
        v->counter = 0;
      }
      break;
    case 2:
      if (v->level <= ((lo & 15) + 1) * 0x800) {
        v->phase = 3;
        v->counter = 0;
        break;
      }
      env_change(v, (lo >> 4) & 15, -8, 0, 1);
      break;
    case 3: {
      int step = (hi >> 6) & 3, exp = hi >> 15;
      if (hi & 0x4000) env_change(v, (hi >> 8) & 31, step - 8, 0, exp);
      else env_change(v, (hi >> 8) & 31, 7 - step, exp, 0);
      break;
    }
    case 4:
      env_change(v, hi & 31, -8, 0, (hi >> 5) & 1);
      if (v->level == 0) v->phase = 0;
      break;
    default:
      break;
  }
}

static void key_on(int i) {
  SpuVoice *v = &V[i];
  u32 start = (u32)regs[i * 8 + 3] * 8;
  regions_spu_key_on(i, spu_ram, start);
  v->block = start;
  v->pos = 0;
  v->h1 = v->h2 = v->reserved = v->prev_last = 0;
  v->phase = 1;
  v->level = 0;
  v->counter = 0;
  v->pending = 1;
  endx &= ~(1u << i);
  voices_on = 1;
}

static void fifo_write(u16 value) {
  irq_test(xfer_addr);
  spu_ram[xfer_addr] = (u8)value;
  spu_ram[(xfer_addr + 1) & (RAM_SIZE - 1)] = (u8)(value >> 8);
  xfer_addr = (xfer_addr + 2) & (RAM_SIZE - 1);
}

u16 spu_read(u32 addr) {
  if (addr < 0x1F801C00 || addr > 0x1F801FFF) return 0;
  u32 i = (addr - 0x1F801C00) >> 1;
  if (i < NVOICE * 8 && (i & 7) == 7) return (u16)(V[i >> 3].loop / 8);
  switch (i) {
    case R_ENDX_LO: return (u16)endx;
    case R_ENDX_HI: return (u16)(endx >> 16);
    case R_FIFO: return 0;
    case R_STAT: return (u16)((regs[R_STAT] & 0x40) | (regs[R_CTRL] & 0x3F));
    default: return regs[i];
  }
}

void spu_write(u32 addr, u16 value) {
  if (addr < 0x1F801C00 || addr > 0x1F801FFF) return;
  u32 i = (addr - 0x1F801C00) >> 1;
  regs[i] = value;
  if (i < NVOICE * 8) {
    if ((i & 7) == 7) V[i >> 3].loop = (u32)value * 8;
    return;
  }
  switch (i) {
    case R_KON_LO:
    case R_KON_HI: {
      if (value) spu_n_kon++;
      int base = i == R_KON_LO ? 0 : 16;
      for (int b = 0; b < 16 && base + b < NVOICE; b++)
        if (value & (1u << b)) key_on(base + b);
      break;
    }
    case R_KOFF_LO:
    case R_KOFF_HI: {
      int base = i == R_KOFF_LO ? 0 : 16;
      for (int b = 0; b < 16 && base + b < NVOICE; b++)
        if ((value & (1u << b)) && V[base + b].phase != 0) {
          V[base + b].phase = 4;
          V[base + b].counter = 0;
        }
      break;
    }
    case R_XFER: xfer_addr = ((u32)value * 8) & (RAM_SIZE - 1); break;
    case R_FIFO: fifo_write(value); break;
    case R_CTRL:
      if (!(value & 0x40)) regs[R_STAT] &= ~0x40;
      break;
    default:
      break;
  }
}

void spu_dma(u32 madr, u32 bcr, u32 chcr) {
  u32 words = (bcr >> 16) * (bcr & 0xFFFF);
  if (words == 0) words = 65536;
  for (u32 n = 0; n < words; n++) {
    irq_test(xfer_addr);
    u8 *s = spu_ram + (xfer_addr & 0x7FFFC);
    if (chcr & 1) {
      memcpy(s, zel_mach->ram + (madr & 0x1FFFFC), 4);
    } else {
      u32 v;
      memcpy(&v, s, 4);
      dma_ram_store(madr, v);
    }
    xfer_addr = (xfer_addr + 4) & (RAM_SIZE - 1);
    madr += 4;
  }
}

static int any_voice_on(void) {
  for (const SpuVoice &v : V)
    if (v.phase != 0 || v.pending) return 1;
  return 0;
}

int spu_quiet(void) { return !voices_on && cd_buf.w == cd_buf.r; }

void spu_silent(u64 k) {
  u32 room = OUT_LEN - spu_ring_count(&out_buf);
  for (u64 n = k < room ? k : room; n; n--) spu_ring_push(&out_buf, 0, 0);
}

void spu_tick(void) {
  s32 lsum = 0, rsum = 0;
  int on = 0;
  for (int i = 0; i < NVOICE; i++) {
    SpuVoice *v = &V[i];
    if (v->phase == 0 && !v->pending) continue;
    if (v->pending) {
      decode_block(v);
      v->pending = 0;
    }
    const u16 *vr = regs + i * 8;
    int sample;
    if (regions_spu_alt & (1u << i)) {
      sample = regions_spu_sample(i, vr[2]);
    } else {
      int k = (int)(v->pos >> 12);
      int s1 = v->smp[k], s0 = k ? v->smp[k - 1] : v->prev_last;
      sample = s0 + (((s1 - s0) * (int)(v->pos & 0xFFF)) >> 12);
    }
    envelope(v, vr[4], vr[5]);
    regs[i * 8 + 6] = (u16)v->level;
    int s = (sample * v->level) >> 15;
    lsum += (s * vol(vr[0])) >> 15;
    rsum += (s * vol(vr[1])) >> 15;
    v->pos += vr[2] < 0x3FFF ? vr[2] : 0x3FFF;
    while (v->pos >= 0x1C000) {
      v->pos -= 0x1C000;
      v->prev_last = v->smp[27];
      if (v->flags & 1) {
        endx |= 1u << i;
        v->block = v->loop;
        if (!(v->flags & 2)) {
          v->phase = 0;
          v->level = 0;
          regs[i * 8 + 6] = 0;
        }
      } else {
        v->block = (v->block + 16) & 0x7FFF0;
      }
      decode_block(v);
    }
    on |= v->phase != 0;
  }
  voices_on = on;
  s16 cd[2];
  if (spu_ring_pop(&cd_buf, cd) && (regs[R_CTRL] & 1) && !spu_no_cd) {
    lsum += (cd[0] * (s16)regs[R_CD_L]) >> 15;
    rsum += (cd[1] * (s16)regs[R_CD_R]) >> 15;
  }
  if (spu_ring_count(&out_buf) >= OUT_LEN) return;
  if (!(regs[R_CTRL] & 0x4000)) lsum = rsum = 0;
  spu_ring_push(&out_buf, clamp16(((s64)lsum * vol(regs[R_MAIN_L])) >> 15),
            clamp16(((s64)rsum * vol(regs[R_MAIN_R])) >> 15));
}

void spu_reset(void) {
  memset(regs, 0, sizeof regs);
  memset(spu_ram, 0, sizeof spu_ram);
  memset(V, 0, sizeof V);
  // The CD ring's frames go into quick saves whole: none may outlive a reset.
  memset(cd_frames, 0, sizeof cd_frames);
  xfer_addr = endx = 0;
  voices_on = 0;
  cd_buf.w = cd_buf.r = 0;
  out_buf.w = out_buf.r = 0;
}

void spu_cd_push(int left, int right) { spu_ring_push(&cd_buf, left, right); }
int spu_cd_fill(void) { return (int)spu_ring_count(&cd_buf); }
int spu_out_avail(void) { return (int)spu_ring_count(&out_buf); }

int spu_out_pull(s16 *frames, int max) {
  int n = 0;
  while (n < max && spu_ring_pop(&out_buf, frames + 2 * n)) n++;
  return n;
}

void spu_debug(void) {
  fprintf(stderr, "[spu] main %04x %04x cd %04x %04x ext %04x %04x cnt %04x rev %04x %04x kon %u\n",
          regs[R_MAIN_L], regs[R_MAIN_R], regs[R_CD_L], regs[R_CD_R], regs[R_EXT_L], regs[R_EXT_R],
          regs[R_CTRL], regs[R_REV_L], regs[R_REV_R], spu_n_kon);
}

// Everything read back from a file is brought into range, so that a damaged
// quick save cannot make a voice or the transfer index past sound RAM.
static void bound_after_load(void) {
  xfer_addr &= RAM_SIZE - 1;
  for (SpuVoice &v : V) {
    v.block &= 0x7FFF0;
    v.loop &= 0x7FFF8;
    if (v.pos >= 0x1C000) v.pos = 0;
    if (v.phase < 0 || v.phase > 4) v.phase = 0;
    if (v.level < 0) v.level = 0;
    if (v.level > 0x7FFF) v.level = 0x7FFF;
    v.pending = v.pending != 0;
  }
  if (cd_buf.w - cd_buf.r > CD_LEN) cd_buf.r = cd_buf.w;
  voices_on = any_voice_on();
}

void spu_state(StateFn fn, int loading) {
  fn(regs, sizeof regs);
  fn(spu_ram, sizeof spu_ram);
  fn(&xfer_addr, 4);
  fn(&endx, 4);
  fn(V, sizeof V);
  fn(cd_frames, sizeof cd_frames);
  fn(&cd_buf.w, 4);
  fn(&cd_buf.r, 4);
  if (loading) {
    bound_after_load();
    out_buf.r = out_buf.w;
  }
}
