// Guest time and the wiring around it. Devices have no clocks of their own:
// after every block the frame loop calls hw_tick, which brings scanlines, the
// root counters, the two device event slots and the sound clock up to the
// processor's cycle counter. The I/O decoder and the DMA engine live here too,
// since they are what connects the devices' register functions to the bus.
#include "core/hw.h"

#include "core/cpu.h"
#include "core/machine.h"
#include "core/rc.h"
#include "devices/cdrom.h"
#include "devices/mdec.h"
#include "devices/sio.h"
#include "devices/spu.h"
#include "graphics/gpu.h"

u32 hw_hz = 50;
int hw_lazy = 1;
u32 hw_vbl_line = 288;
u64 hw_sched_at[2];
u64 hw_next_spu;

static u32 nlines = 314;
static u32 line_cyc = 2157;

// One sound sample every 768 cycles: 33,868,800 / 768 = 44,100 a second.
enum { SPU_CYC = 768 };

// Root counter mode bits.
enum {
  TM_RESET_AT_TARGET = 1u << 3,
  TM_IRQ_TARGET = 1u << 4,
  TM_IRQ_OVERFLOW = 1u << 5,
  TM_CLOCK_A = 1u << 8,  // counter 0: dot clock; counter 1: scanlines
  TM_CLOCK_B = 1u << 9,  // counter 2: system clock / 8
  TM_IRQ_READY = 1u << 10,
  TM_HIT_TARGET = 1u << 11,
  TM_HIT_OVERFLOW = 1u << 12,
};

enum { IRQ_VBLANK = 0, IRQ_DMA = 3, IRQ_TIMER0 = 4 };

static void hw_lines(u64 now);

void hw_set_ntsc(int ntsc) {
  hw_hz = ntsc ? 60 : 50;
  hw_vbl_line = ntsc ? 240 : 288;
  nlines = ntsc ? 263 : 314;
  line_cyc = ntsc ? 2146 : 2157;
}

void hw_reset(void) {
  Machine *m = zel_mach;
  m->i_stat = 0;
  m->i_mask = 0;
  for (int c = 0; c < 7; c++) m->dma_madr[c] = m->dma_bcr[c] = m->dma_chcr[c] = 0;
  m->dpcr = 0x07654321;
  m->dicr = 0;
  for (RootCounter &t : m->timers) t = RootCounter{};
  m->scanline = 0;
  m->next_line = line_cyc;
  m->vblank_flag = 0;
  hw_next_spu = SPU_CYC;
  rc_blk_at = 0;
  hw_sched_at[0] = hw_sched_at[1] = 0;
  spu_reset();
  mdec_reset();
  gpu_reset();
  cd_reset();
  sio_reset();
}

void hw_sched_add(int slot, u64 cycle) {
  if (slot == 0 || slot == 1) hw_sched_at[slot] = cycle;
}

// ---------------------------------------------------------------------------
// Root counters

static inline u32 tmr_eff_target(const RootCounter &t) { return t.target ? t.target : 0x10000; }

// Counter 1 in scanline mode is stepped from the scanline loop instead.
static inline int tmr_counts_lines(int n) { return n == 1 && (zel_mach->timers[1].mode & TM_CLOCK_A); }

// With reset at target and a target set, the counter shows the target for a
// count and becomes 0 at the next one, as the console does: a lap is target
// + 1 counts. A target of 0 (0x10000) cannot be shown: the wrap is the reset.
static inline int tmr_shows_target(const RootCounter &t) { return (t.mode & TM_RESET_AT_TARGET) && t.target; }

static void tmr_count_line(void) {
  RootCounter &t = zel_mach->timers[1];
  u32 c = t.counter + 1;
  int due = 0;
  if (tmr_shows_target(t) && t.counter == t.target) {
    // 0xFFFF goes on to the wrap below, which also says overflow.
    c = t.target == 0xFFFF ? 0x10000 : 0;
  } else if (c == tmr_eff_target(t)) {
    t.mode |= TM_HIT_TARGET;
    due = (t.mode & TM_IRQ_TARGET) != 0;
    if ((t.mode & TM_RESET_AT_TARGET) && !t.target) c = 0;  // 0x10000: the wrap is the reset
  }
  if (c > 0xFFFF) {
    t.mode |= TM_HIT_OVERFLOW;
    c = 0;
    if (t.mode & TM_IRQ_OVERFLOW) due = 1;
  }
  t.counter = c;
  if (due) cpu_irq_raise(IRQ_TIMER0 + 1);
}

// Counting rate in 1/256 counts per CPU cycle.
static inline u64 tmr_rate(int n, u32 mode) {
  if (n == 0 && (mode & TM_CLOCK_A)) return 100;
  if (n == 2 && (mode & TM_CLOCK_B)) return 32;
  return 256;
}

void tmr_update(int n) {
  if (n < 0 || n > 2 || tmr_counts_lines(n)) return;
  RootCounter &t = zel_mach->timers[n];
  u64 now = zel_mach->cpu.cycles;
  if (now <= t.stamp) return;
  u64 rate = tmr_rate(n, t.mode);
  u64 scaled = (now - t.stamp) * rate;
  u64 counts = scaled >> 8;
  if (!counts) return;
  // Only the cycles that made whole counts are consumed; the rest carries.
  t.stamp += (scaled & ~(u64)255) / rate;

  const u32 eff = tmr_eff_target(t);
  while (counts) {
    if (tmr_shows_target(t) && t.counter <= eff) {
      if (t.counter < eff) {
        u32 to = eff - t.counter;
        if (counts < to) {
          t.counter += (u32)counts;
          return;
        }
        counts -= to;
        t.counter = eff;
        t.mode |= TM_HIT_TARGET;
        if (t.mode & TM_IRQ_TARGET) {
          cpu_irq_raise(IRQ_TIMER0 + n);
          t.mode &= ~TM_IRQ_READY;
        }
        continue;
      }
      // At the target: the next count is the reset (through the wrap for
      // a target of 0xFFFF).
      counts--;
      t.counter = 0;
      if (eff == 0xFFFF) {
        t.mode |= TM_HIT_OVERFLOW;
        if (t.mode & TM_IRQ_OVERFLOW) {
          cpu_irq_raise(IRQ_TIMER0 + n);
          t.mode &= ~TM_IRQ_READY;
        }
      }
      // Every lap from 0 is the same: the repeated ones are skipped.
      u64 lap = (u64)eff + 1;
      if (counts > 2 * lap) counts = lap + counts % lap;
      continue;
    }
    u32 stop = ((t.mode & TM_RESET_AT_TARGET) && t.counter < eff) ? eff : 0x10000;
    if (t.counter + counts < stop) {
      t.counter += (u32)counts;
      if (t.counter == eff) t.mode |= TM_HIT_TARGET;
      return;
    }
    counts -= stop - t.counter;
    int target_due = 0;
    if (stop >= eff) {
      t.mode |= TM_HIT_TARGET;
      target_due = (t.mode & TM_IRQ_TARGET) != 0;
    }
    int raise = target_due;
    if (stop == 0x10000) {
      t.mode |= TM_HIT_OVERFLOW;
      if (t.mode & TM_IRQ_OVERFLOW) raise = 1;
    }
    t.counter = 0;
    if (raise) {
      cpu_irq_raise(IRQ_TIMER0 + n);
      t.mode &= ~TM_IRQ_READY;
    }
    // From 0 every lap to the next stop is the same, and raising a line or
    // setting a flag twice is the same as once: skip the repeated laps so a
    // long-untouched counter with a small target costs no more than one lap.
    u32 lap = (t.mode & TM_RESET_AT_TARGET) ? eff : 0x10000;
    if (counts > 2 * (u64)lap) counts = lap + counts % lap;
  }
}

// ---------------------------------------------------------------------------
// DMA

static inline u32 dicr_with_master(u32 d) {
  u32 flags = (d >> 24) & (d >> 16) & 0x7F;
  u32 on = (d & (1u << 15)) || ((d & (1u << 23)) && flags);
  return (d & 0x7FFFFFFF) | (on << 31);
}

static void dicr_write(u32 v) {
  u32 d = zel_mach->dicr;
  u32 flags = d & 0x7F000000 & ~v;
  zel_mach->dicr = dicr_with_master((v & 0x00FF803F) | flags);
}

void dma_finish(int channel) {
  if (channel < 0 || channel > 6) return;
  Machine *m = zel_mach;
  m->dma_chcr[channel] &= ~((1u << 24) | (1u << 28));
  u32 old = m->dicr;
  u32 d = old;
  if (d & (1u << (16 + channel))) d |= 1u << (24 + channel);
  d = dicr_with_master(d);
  m->dicr = d;
  if ((d >> 31) && !(old >> 31)) cpu_irq_raise(IRQ_DMA);
}

// Links n words from the top address downward into an empty ordering table.
static void dma_otc(u32 addr, u32 bcr) {
  u32 n = bcr & 0xFFFF;
  if (!n) n = 0x10000;
  for (u32 i = 0; i < n; i++) {
    u32 a = (addr - 4 * i) & 0x1FFFFC;
    dma_ram_store(a, (i + 1 == n) ? 0x00FFFFFF : ((a - 4) & 0x1FFFFC));
  }
}

void dma_run(int channel) {
  if (channel < 0 || channel > 6) return;
  Machine *m = zel_mach;
  u32 addr = m->dma_madr[channel] & 0xFFFFFC;
  u32 bcr = m->dma_bcr[channel];
  u32 chcr = m->dma_chcr[channel];
  switch (channel) {
    case 0: mdec_dma_in(addr, bcr); break;
    case 1:
      // The decoder finishes this one itself once enough output is ready.
      if (!mdec_dma_out(addr, bcr)) return;
      break;
    case 2: gpu_dma(addr, bcr, chcr); break;
    case 3: cd_dma(addr, bcr); break;
    case 4: spu_dma(addr, bcr, chcr); break;
    case 5: break;
    case 6: dma_otc(addr, bcr); break;
  }
  dma_finish(channel);
}

static void dma_chcr_write(int channel, u32 v) {
  if (channel == 6) v = (v & 0x51000000) | 2;
  zel_mach->dma_chcr[channel] = v;
  int start = (v >> 24) & 1;
  int triggered = ((v >> 9) & 3) || (v & (1u << 28)) || channel == 6;
  if (start && triggered) dma_run(channel);
}

// ---------------------------------------------------------------------------
// I/O decode

static u32 io_read_word(u32 a) {
  Machine *m = zel_mach;
  if (a >= 0x1F801000 && a <= 0x1F801020) return m->memctl[(a - 0x1F801000) >> 2];
  if (a == 0x1F801060) return m->ram_size;
  if (a >= 0x1F801050 && a <= 0x1F80105F) return a == 0x1F801054 ? 5 : 0;
  if (a == 0x1F801070) return m->i_stat;
  if (a == 0x1F801074) return m->i_mask;
  if (a >= 0x1F801080 && a < 0x1F8010F0) {
    int c = (a - 0x1F801080) >> 4;
    switch (a & 0xC) {
      case 0: return m->dma_madr[c];
      case 4: return m->dma_bcr[c];
      case 8: return m->dma_chcr[c];
      default: return 0;
    }
  }
  if (a == 0x1F8010F0) return m->dpcr;
  if (a == 0x1F8010F4) return m->dicr;
  if (a >= 0x1F801100 && a < 0x1F801130) {
    int n = (a - 0x1F801100) >> 4;
    RootCounter &t = m->timers[n];
    switch (a & 0xC) {
      case 0: tmr_update(n); return t.counter;
      case 4: {
        tmr_update(n);
        u32 v = t.mode;
        t.mode &= ~(TM_HIT_TARGET | TM_HIT_OVERFLOW);
        return v;
      }
      case 8: return t.target;
      default: return 0;
    }
  }
  switch (a) {
    case 0x1F801810: return gpu_read();
    case 0x1F801814: return gpu_stat();
    case 0x1F801820: return mdec_read(0);
    case 0x1F801824: return mdec_read(1);
  }
  if (a >= 0x1F801C00 && a <= 0x1F801FFF) return spu_read(a) | (u32)spu_read(a + 2) << 16;
  return 0;
}

u32 hw_io_read(u32 a, int size) {
  hw_catch(rc_blk_at);
  if ((a & ~3u) == 0x1F801800) return cd_read(a & 3);
  if (size == 2 && a >= 0x1F801C00 && a <= 0x1F801FFF) return spu_read(a);
  if (a >= 0x1F801040 && a <= 0x1F80104F) return sio_read(a, size);
  return io_read_word(a & ~3u) >> (8 * (a & 3));
}

static void io_write_word(u32 a, u32 v) {
  Machine *m = zel_mach;
  if (a >= 0x1F801000 && a <= 0x1F801020) {
    m->memctl[(a - 0x1F801000) >> 2] = v;
    return;
  }
  if (a == 0x1F801060) {
    m->ram_size = v;
    return;
  }
  if (a == 0x1F801070) {
    m->i_stat &= v;
    return;
  }
  if (a == 0x1F801074) {
    m->i_mask = v & 0x7FF;
    return;
  }
  if (a >= 0x1F801080 && a < 0x1F8010F0) {
    int c = (a - 0x1F801080) >> 4;
    switch (a & 0xC) {
      case 0: m->dma_madr[c] = v & 0xFFFFFF; break;
      case 4: m->dma_bcr[c] = v; break;
      case 8: dma_chcr_write(c, v); break;
    }
    return;
  }
  if (a == 0x1F8010F0) {
    m->dpcr = v;
    return;
  }
  if (a == 0x1F8010F4) {
    dicr_write(v);
    return;
  }
  if (a >= 0x1F801100 && a < 0x1F801130) {
    int n = (a - 0x1F801100) >> 4;
    RootCounter &t = m->timers[n];
    switch (a & 0xC) {
      case 0:
        tmr_update(n);
        t.counter = v & 0xFFFF;
        break;
      case 4:
        tmr_update(n);
        t.mode = (v & 0x3FF) | TM_IRQ_READY;
        t.counter = 0;
        t.stamp = m->cpu.cycles;
        break;
      case 8:
        tmr_update(n);
        t.target = v & 0xFFFF;
        break;
    }
    return;
  }
  switch (a) {
    case 0x1F801810: gpu_gp0(v); break;
    case 0x1F801814: gpu_gp1(v); break;
    case 0x1F801820: mdec_write(0, v); break;
    case 0x1F801824: mdec_write(1, v); break;
  }
}

void hw_io_write(u32 a, u32 v, int size) {
  hw_catch(rc_blk_at);
  if ((a & ~3u) == 0x1F801800) {
    cd_write(a & 3, (u8)v);
    return;
  }
  if (a >= 0x1F801C00 && a <= 0x1F801FFF) {
    if (size == 4) {
      spu_write(a, (u16)v);
      spu_write(a + 2, (u16)(v >> 16));
    } else {
      spu_write(a & ~1u, (u16)v);
    }
    return;
  }
  if (a >= 0x1F801040 && a <= 0x1F80104F) {
    sio_write(a, v);
    return;
  }
  if (size != 4) v <<= 8 * (a & 3);
  io_write_word(a & ~3u, v);
}

// ---------------------------------------------------------------------------
// The clock

// Line steps from the current line to the vertical blank's: the line number
// counts up past the last line to 0, and the blank is the step that reaches
// hw_vbl_line.
static u32 steps_to_vbl(void) {
  u32 s = zel_mach->scanline;
  if (s < hw_vbl_line) return hw_vbl_line - s;
  if (s < nlines) return nlines - s + hw_vbl_line;
  return 1 + hw_vbl_line;
}

static void hw_lines(u64 now) {
  Machine *m = zel_mach;
  while (now >= m->next_line) {
    // Lines before the blank's, while counter 1 does not count them, only
    // move the line number: a lazy clock's many owed lines go at once.
    if (!(m->timers[1].mode & TM_CLOCK_A)) {
      u64 due = (now - m->next_line) / line_cyc + 1, skip = steps_to_vbl() - 1;
      if (due < skip) skip = due;
      if (skip > 1) {
        m->next_line += skip * line_cyc;
        u32 s = m->scanline;
        if (s >= nlines) s = 0, skip--;
        m->scanline = (u32)((s + skip) % nlines);
        continue;
      }
    }
    m->next_line += line_cyc;
    m->scanline++;
    if (m->timers[1].mode & TM_CLOCK_A) tmr_count_line();
    if (m->scanline == hw_vbl_line) {
      cpu_irq_raise(IRQ_VBLANK);
      gpu_vblank();
      m->vblank_flag = 1;
      m->vblank_count++;
    }
    if (m->scanline >= nlines) m->scanline = 0;
  }
}

// The lazy clocks. A sound sample made while no voice plays and no CD frame
// waits or can come is a silent frame and nothing else, and a scanline that
// is not the vertical blank's, while root counter 1 raises nothing on lines,
// only moves the line number and counter 1: neither needs a run of blocks to
// end. They are owed instead, and brought up to date, exactly as the eager
// clock would have left them, wherever they can be seen: at every hw_tick
// (up to now), and at every device access and quick save (up to the start
// of the block then running, rc_blk_at: the eager clock only ticks between
// blocks).
static inline int spu_can_owe(void) { return spu_quiet() && !cd_playing() && !cd_reading(); }

static inline int lines_raise(void) {
  const RootCounter &t = zel_mach->timers[1];
  return (t.mode & TM_CLOCK_A) && (t.mode & (TM_IRQ_TARGET | TM_IRQ_OVERFLOW));
}

// Sound samples due up to `upto`: silent ones in one step while nothing can
// sound, else one by one.
static void spu_until(u64 upto) {
  while (upto >= hw_next_spu) {
    if (spu_quiet()) {
      u64 k = (upto - hw_next_spu) / SPU_CYC + 1;
      hw_next_spu += k * SPU_CYC;
      spu_silent(k);
      return;
    }
    hw_next_spu += SPU_CYC;
    spu_tick();
  }
}

void hw_catch(u64 upto) {
  // The eager clock owes nothing; its marks may run past a block's start.
  if (!hw_lazy) return;
  if (upto >= zel_mach->next_line) hw_lines(upto);
  if (upto >= hw_next_spu) spu_until(upto);
}

void hw_tick(void) {
  Machine *m = zel_mach;
  const u64 now = m->cpu.cycles;
  rc_blk_at = now;
  if (now >= m->next_line) hw_lines(now);
  // Cleared before the handler runs, so the handler may schedule itself anew
  // (for a later tick: each slot is looked at once per tick).
  if (hw_sched_at[0] && hw_sched_at[0] <= now) {
    hw_sched_at[0] = 0;
    cd_tick();
  }
  if (hw_sched_at[1] && hw_sched_at[1] <= now) {
    hw_sched_at[1] = 0;
    sio_tick();
  }
  if (hw_lazy) {
    if (now >= hw_next_spu) spu_until(now);
  } else {
    while (now >= hw_next_spu) {
      hw_next_spu += SPU_CYC;
      spu_tick();
    }
  }
  // Counters without an interrupt are computed when the guest looks at them.
  if (m->timers[0].mode & (TM_IRQ_TARGET | TM_IRQ_OVERFLOW)) tmr_update(0);
  if ((m->timers[1].mode & (TM_IRQ_TARGET | TM_IRQ_OVERFLOW)) && !(m->timers[1].mode & TM_CLOCK_A))
    tmr_update(1);
  if (m->timers[2].mode & (TM_IRQ_TARGET | TM_IRQ_OVERFLOW)) tmr_update(2);
}

// The first cycle at which hw_tick has anything to do. Below it a tick only
// brings interrupt-enabled counters forward by whole counts without reaching
// a target or a wrap, which a later tick does the same in one go; the dot
// clock is the exception (its stamp rounds at every update), so with its
// interrupt on every tick counts and the answer is "now".
static u64 tmr_due(int n) {
  const RootCounter &t = zel_mach->timers[n];
  u64 rate = tmr_rate(n, t.mode);
  if (rate == 100 || t.counter >= 0x10000) return 0;
  u32 eff = tmr_eff_target(t);
  if (tmr_shows_target(t) && t.counter <= eff) {
    // The target next, or from the target itself the reset (an event only
    // as the wrap of 0xFFFF) and the target again.
    u64 to = t.counter < eff ? eff - t.counter : eff == 0xFFFF ? 1 : (u64)eff + 1;
    return t.stamp + to * (256 / rate);
  }
  u32 stop = ((t.mode & TM_RESET_AT_TARGET) && t.counter < eff) ? eff : 0x10000;
  u32 next = (eff > t.counter && eff < stop) ? eff : stop;
  return t.stamp + (u64)(next - t.counter) * (256 / rate);
}

// When the vertical blank's line begins.
static u64 vbl_at(void) { return zel_mach->next_line + (u64)(steps_to_vbl() - 1) * line_cyc; }

u64 hw_next_event(void) {
  Machine *m = zel_mach;
  const int lazy = hw_lazy;
  u64 t = !lazy || lines_raise() ? m->next_line : vbl_at();
  if (hw_sched_at[0] && hw_sched_at[0] < t) t = hw_sched_at[0];
  if (hw_sched_at[1] && hw_sched_at[1] < t) t = hw_sched_at[1];
  if (hw_next_spu < t && !(lazy && spu_can_owe())) t = hw_next_spu;
  for (int n = 0; n < 3; n++)
    if ((m->timers[n].mode & (TM_IRQ_TARGET | TM_IRQ_OVERFLOW)) && !tmr_counts_lines(n)) {
      u64 d = tmr_due(n);
      if (d < t) t = d;
    }
  return t;
}

void hw_state(StateFn fn) {
  fn(hw_sched_at, sizeof hw_sched_at);
  fn(&hw_next_spu, sizeof hw_next_spu);
  // A damaged quick save must not leave the sound clock so far from the cycle counter that catching up stalls.
  if (hw_next_spu > zel_mach->cpu.cycles + (1u << 24) || hw_next_spu + (1u << 24) < zel_mach->cpu.cycles) hw_next_spu = zel_mach->cpu.cycles + SPU_CYC;
}
