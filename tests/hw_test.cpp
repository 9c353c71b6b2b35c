// Guest time, root counters, DMA and the I/O decoder, driven through the same
// entry points the bus and the frame loop use.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/hw.h"
#include "core/machine.h"
#include "graphics/gpu.h"

namespace {

struct Standard {
  int ntsc;
  u32 hz, vbl_line, nlines, line_cyc;
};
const Standard kStandards[] = {{0, 50, 288, 314, 2157}, {1, 60, 240, 263, 2146}};

void power_on(int ntsc = 0) {
  hw_set_ntsc(ntsc);
  memset(zel_mach->ram, 0, sizeof zel_mach->ram);
  zel_mach->cpu.cycles = 0;
  hw_reset();
}

// Runs guest time forward the way the frame loop does: one block, one tick.
void run(u64 cycles, u64 block = 64) {
  u64 end = zel_mach->cpu.cycles + cycles;
  while (zel_mach->cpu.cycles < end) {
    u64 step = end - zel_mach->cpu.cycles < block ? end - zel_mach->cpu.cycles : block;
    zel_mach->cpu.cycles += step;
    hw_tick();
  }
}

u32 rd(u32 a, int size = 4) { return hw_io_read(a, size); }
void wr(u32 a, u32 v, int size = 4) { hw_io_write(a, v, size); }
u32 ram32(u32 a) {
  u32 v;
  memcpy(&v, zel_mach->ram + a, 4);
  return v;
}
bool line(int n) { return (zel_mach->i_stat >> n) & 1; }

constexpr u32 I_STAT = 0x1F801070, I_MASK = 0x1F801074, DPCR = 0x1F8010F0, DICR = 0x1F8010F4;
constexpr u32 dma_reg(int ch, int off) { return 0x1F801080 + 16 * ch + off; }
constexpr u32 tmr_reg(int n, int off) { return 0x1F801100 + 16 * n + off; }

}  // namespace

TEST(HwTime, VerticalBlankFallsOnItsLineForBothStandards) {
  for (const Standard &s : kStandards) {
    SCOPED_TRACE(s.hz);
    power_on(s.ntsc);
    EXPECT_EQ(hw_hz, s.hz);
    EXPECT_EQ(hw_vbl_line, s.vbl_line);
    u32 count0 = zel_mach->vblank_count;
    run((u64)s.vbl_line * s.line_cyc - 1);
    EXPECT_FALSE(line(0));
    EXPECT_EQ(zel_mach->vblank_flag, 0u);
    run(1);
    EXPECT_TRUE(line(0));
    EXPECT_EQ(zel_mach->vblank_flag, 1u);
    EXPECT_EQ(zel_mach->vblank_count, count0 + 1);
    EXPECT_EQ(zel_mach->scanline, s.vbl_line);

    // Frames follow every nlines scanlines; the line counter wraps at nlines.
    run((u64)5 * s.nlines * s.line_cyc - 1, 1000);
    EXPECT_EQ(zel_mach->vblank_count, count0 + 5);
    run(1);
    EXPECT_EQ(zel_mach->vblank_count, count0 + 6);
    EXPECT_EQ(zel_mach->scanline, s.vbl_line);

    // The count survives a reset; the flag does not.
    hw_reset();
    EXPECT_EQ(zel_mach->vblank_count, count0 + 6);
    EXPECT_EQ(zel_mach->vblank_flag, 0u);
    EXPECT_EQ(zel_mach->scanline, 0u);
  }
}

TEST(HwTime, OneSecondHoldsOneFieldPerHertz) {
  for (const Standard &s : kStandards) {
    SCOPED_TRACE(s.hz);
    power_on(s.ntsc);
    u32 count0 = zel_mach->vblank_count;
    run(33868800, 200);
    EXPECT_EQ(zel_mach->vblank_count - count0, s.hz);
  }
}

TEST(HwTime, LongBlockCountsEveryScanlineItCrossed) {
  power_on(0);
  zel_mach->cpu.cycles = 3 * 2157 + 1000;
  hw_tick();
  EXPECT_EQ(zel_mach->scanline, 3u);
  EXPECT_EQ(zel_mach->next_line, 4u * 2157);
}

TEST(HwTime, EventSlotsRunOnceDueAndSoundClockKeepsPace) {
  power_on(0);
  zel_mach->cpu.cycles = 500;
  hw_sched_add(0, 100);   // already passed: runs at the next tick
  hw_sched_add(1, 5000);  // not yet
  hw_sched_add(2, 7);     // no such slot
  hw_tick();
  EXPECT_EQ(hw_sched_at[0], 0u);
  EXPECT_EQ(hw_sched_at[1], 5000u);
  run(4500);
  EXPECT_EQ(hw_sched_at[1], 0u);

  power_on(0);
  zel_mach->cpu.cycles = 768 * 10 + 5;
  hw_tick();
  EXPECT_EQ(hw_next_spu, 768u * 11);
}

TEST(HwState, HandsSlotsThenSoundClockBothWays) {
  static std::vector<u8> buf;
  static size_t pos;
  hw_sched_at[0] = 0x1122334455667788ull;
  hw_sched_at[1] = 42;
  hw_next_spu = 768 * 9;
  buf.clear();
  hw_state([](void *d, size_t n) { buf.insert(buf.end(), (u8 *)d, (u8 *)d + n); });
  ASSERT_EQ(buf.size(), 24u);
  u64 first;
  memcpy(&first, buf.data(), 8);
  EXPECT_EQ(first, 0x1122334455667788ull);
  hw_sched_at[0] = hw_sched_at[1] = hw_next_spu = 0;
  pos = 0;
  hw_state([](void *d, size_t n) {
    memcpy(d, buf.data() + pos, n);
    pos += n;
  });
  EXPECT_EQ(hw_sched_at[0], 0x1122334455667788ull);
  EXPECT_EQ(hw_sched_at[1], 42u);
  EXPECT_EQ(hw_next_spu, 768u * 9);
}

TEST(HwReset, PowerOnValuesAndKeptStorage) {
  power_on(0);
  zel_mach->memctl[3] = 0x1234;
  zel_mach->ram_size = 0xB88;
  zel_mach->i_stat = zel_mach->i_mask = 0x7FF;
  zel_mach->dma_madr[4] = zel_mach->dma_chcr[6] = 9;
  zel_mach->timers[2] = RootCounter{1, 2, 3, 4};
  zel_mach->dicr = 0x80FF0000;
  hw_sched_add(0, 99);
  hw_reset();
  EXPECT_EQ(zel_mach->memctl[3], 0x1234u);
  EXPECT_EQ(zel_mach->ram_size, 0xB88u);
  EXPECT_EQ(zel_mach->i_stat | zel_mach->i_mask | zel_mach->dicr | zel_mach->dma_madr[4] | zel_mach->dma_chcr[6], 0u);
  EXPECT_EQ(zel_mach->timers[2].mode | zel_mach->timers[2].counter | zel_mach->timers[2].target, 0u);
  EXPECT_EQ(zel_mach->timers[2].stamp, 0u);
  EXPECT_EQ(zel_mach->dpcr, 0x07654321u);
  EXPECT_EQ(hw_sched_at[0], 0u);
  EXPECT_EQ(hw_next_spu, 768u);
}

// ---------------------------------------------------------------------------
// Root counters

struct CounterCase {
  const char *what;
  int n;
  u32 mode, target;
  u64 cycles;
  u32 counter;
  bool hit_target, hit_overflow, raised;
};

TEST(HwCounters, CountTargetsAndOverflows) {
  const CounterCase cases[] = {
      {"sys/8, target 100, reset, irq: 800 cycles reach it and show it", 2, 0x218, 100, 800, 100, true, false, true},
      {"sys/8, target 100, reset, irq: one count more restarts", 2, 0x218, 100, 808, 0, true, false, true},
      {"sys/8, target 100, reset, irq: 799 cycles stay below", 2, 0x218, 100, 799, 99, false, false, false},
      {"sys/8 counts a cycle in eight", 2, 0x200, 0, 8000, 1000, false, false, false},
      {"dot clock counts 100 in 256 cycles", 0, 0x100, 0, 2560, 1000, false, false, false},
      {"free run wraps at 0x10000, target 0 counts as 0x10000", 0, 0, 0, 70000, 70000 - 65536, true, true, false},
      {"overflow irq raises and wraps", 1, 0x20, 0, 65536, 0, true, true, true},
      {"landing exactly on a target without reset flags it, no irq", 0, 0x10, 1000, 1000, 1000, true, false, false},
      {"target 0xFFFF with reset counts as an overflow too", 0, 0x08, 0xFFFF, 0xFFFF + 5, 4, true, true, false},
      {"target 0xFFFF with reset: reached and shown, no overflow yet", 0, 0x08, 0xFFFF, 0xFFFF, 0xFFFF, true, false, false},
      {"small target after a long time keeps its phase (laps of 4)", 2, 0x08, 3, 1000001, 1, true, false, false},
      {"reset at target with target 0 wraps at 0x10000 with irq", 0, 0x18, 0, 0x10000 + 7, 7, true, true, true},
  };
  for (const CounterCase &c : cases) {
    SCOPED_TRACE(c.what);
    power_on(0);
    wr(tmr_reg(c.n, 8), c.target);
    wr(tmr_reg(c.n, 4), c.mode);
    EXPECT_EQ(rd(tmr_reg(c.n, 4)) & 0x3FF, c.mode);
    zel_mach->i_stat = 0;
    zel_mach->cpu.cycles += c.cycles;
    hw_tick();
    EXPECT_EQ(line(4 + c.n), c.raised);
    u32 mode = rd(tmr_reg(c.n, 4));
    EXPECT_EQ(rd(tmr_reg(c.n, 0)), c.counter);
    EXPECT_EQ(((mode >> 11) & 1) != 0, c.hit_target);
    EXPECT_EQ(((mode >> 12) & 1) != 0, c.hit_overflow);
    EXPECT_EQ(((mode >> 10) & 1) != 0, !c.raised);  // cleared by the interrupt
    EXPECT_EQ(rd(tmr_reg(c.n, 4)) & 0x1800, 0u);     // a read clears both flags
  }
}

// The console's own sequence with reset at target: the target itself is
// read once, then 0 (target 10 at system clock / 8 reads 0, 1, ..., 10, 0),
// and the target interrupt comes as the target is reached. Read a count at
// a time and also after whole laps at once.
TEST(HwCounters, TheTargetIsShownOnceBeforeTheRestart) {
  struct Case {
    const char *what;
    u32 mode;
    u64 step;  // cycles between reads
  } cases[] = {
      {"sys/8, read every count", 0x208, 8},
      {"sys/8 with target interrupt, read every count", 0x218, 8},
      {"sys/8, read every three laps and a count", 0x208, 8 * (3 * 11 + 1)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    power_on(0);
    wr(tmr_reg(2, 8), 10);
    wr(tmr_reg(2, 4), c.mode);
    u64 counts = 0;
    for (int i = 0; i < 40; i++) {
      zel_mach->i_stat = 0;
      zel_mach->cpu.cycles += c.step;
      hw_tick();
      counts += c.step / 8;
      u32 want = (u32)(counts % 11);
      ASSERT_EQ(rd(tmr_reg(2, 0)), want) << "after " << counts << " counts";
      if ((c.mode & 0x10) && c.step == 8) {
        EXPECT_EQ(line(6), want == 10) << "after " << counts << " counts";
      }
    }
  }
}

TEST(HwCounters, FractionsCarryAcrossPolls) {
  power_on(0);
  wr(tmr_reg(2, 4), 0x200);
  for (int i = 0; i < 800; i++) {
    zel_mach->cpu.cycles++;
    rd(tmr_reg(2, 0));
  }
  EXPECT_EQ(rd(tmr_reg(2, 0)), 100u);
  // Writing the count keeps the clock running from the new value.
  wr(tmr_reg(2, 0), 0x12345);
  EXPECT_EQ(rd(tmr_reg(2, 0)), 0x2345u);
  zel_mach->cpu.cycles += 16;
  EXPECT_EQ(rd(tmr_reg(2, 0)), 0x2347u);
}

TEST(HwCounters, CounterOneCountsScanlines) {
  power_on(0);
  wr(tmr_reg(1, 8), 3);
  wr(tmr_reg(1, 4), 0x118);  // scanlines, reset at target, target irq
  run(2 * 2157);
  EXPECT_EQ(rd(tmr_reg(1, 0)), 2u);
  EXPECT_FALSE(line(5));
  run(2157);
  EXPECT_EQ(rd(tmr_reg(1, 0)), 3u);  // the target is shown for a line
  EXPECT_TRUE(line(5));
  u32 mode = rd(tmr_reg(1, 4));
  zel_mach->i_stat = 0;
  run(2157);
  EXPECT_EQ(rd(tmr_reg(1, 0)), 0u);
  EXPECT_FALSE(line(5));
  EXPECT_TRUE(mode & 0x800);
  EXPECT_TRUE(mode & 0x400);  // left alone by scanline counting

  // Without reset the count runs on past the target up to the wrap.
  power_on(0);
  wr(tmr_reg(1, 8), 2);
  wr(tmr_reg(1, 4), 0x120);  // scanlines, overflow irq
  wr(tmr_reg(1, 0), 0xFFFE);
  run(3 * 2157);
  EXPECT_EQ(rd(tmr_reg(1, 0)), 1u);
  EXPECT_TRUE(line(5));
  EXPECT_TRUE(rd(tmr_reg(1, 4)) & 0x1000);
}

// ---------------------------------------------------------------------------
// I/O decode

TEST(HwDecode, CoreRegistersReadAndWrite) {
  power_on(0);
  wr(I_MASK, 0xFFFFFFFF);
  EXPECT_EQ(rd(I_MASK), 0x7FFu);
  EXPECT_EQ(rd(DPCR), 0x07654321u);
  EXPECT_EQ(rd(DPCR + 1, 1) & 0xFF, 0x43u);  // the bus keeps the low byte
  EXPECT_EQ(rd(DPCR + 2, 2), 0x0765u);
  EXPECT_EQ(rd(0x1F801054), 5u);
  EXPECT_EQ(rd(0x1F801058), 0u);
  for (int i = 0; i < 9; i++) wr(0x1F801000 + 4 * i, 0x100 + i);
  EXPECT_EQ(rd(0x1F801020), 0x108u);
  EXPECT_EQ(zel_mach->memctl[0], 0x100u);
  wr(0x1F801060, 0xB88);
  EXPECT_EQ(rd(0x1F801060), 0xB88u);

  wr(dma_reg(2, 0), 0x80123456);
  wr(dma_reg(2, 4), 0x00100010);
  wr(dma_reg(2, 12), 0xFFFFFFFF);
  EXPECT_EQ(rd(dma_reg(2, 0)), 0x123456u);
  EXPECT_EQ(rd(dma_reg(2, 4)), 0x00100010u);
  EXPECT_EQ(rd(dma_reg(2, 12)), 0u);
  wr(dma_reg(6, 8), 0x0E00FFFF);  // no start: only the kept bits and bit 1
  EXPECT_EQ(rd(dma_reg(6, 8)), 2u);

  wr(tmr_reg(0, 8), 0x12345);
  EXPECT_EQ(rd(tmr_reg(0, 8)), 0x2345u);
  EXPECT_EQ(rd(tmr_reg(0, 12)), 0u);
  wr(tmr_reg(0, 4), 0xFFFF);
  EXPECT_EQ(rd(tmr_reg(0, 4)), 0x7FFu);  // bits 0-9 kept, bit 10 set

  // Nothing there: reads 0, writes vanish.
  wr(0x1F801024, 7);
  wr(0x1F802000, 7);
  EXPECT_EQ(rd(0x1F801024), 0u);
  EXPECT_EQ(rd(0x1F802000), 0u);
  EXPECT_EQ(rd(0x1F8010F8), 0u);

  EXPECT_EQ(rd(0x1F801814), gpu_stat());
  EXPECT_EQ(rd(0x1F801817, 1), gpu_stat() >> 24);
}

TEST(HwDecode, NarrowWritesLandShiftedInAZeroWord) {
  struct {
    u32 addr, value;
    int size;
    u32 before, after;
  } cases[] = {
      {I_STAT + 1, 0xFE, 1, 0x7FF, 0x600},  // the byte's zero bits and lines 0-7 go
      {I_STAT, 0xFFFB, 2, 0x7FF, 0x7FB},
      {I_STAT + 2, 0xFFFF, 2, 0x7FF, 0},
      {I_STAT, 0xFFFFFFFE, 4, 0x7FF, 0x7FE},
  };
  for (auto &c : cases) {
    zel_mach->i_stat = c.before;
    wr(c.addr, c.value, c.size);
    EXPECT_EQ(zel_mach->i_stat, c.after) << std::hex << c.addr << " " << c.value;
  }
  power_on(0);
  wr(tmr_reg(0, 8) + 1, 0x12, 1);
  EXPECT_EQ(zel_mach->timers[0].target, 0x1200u);
}

// ---------------------------------------------------------------------------
// DMA

TEST(HwDma, StartRuleAndCompletion) {
  power_on(0);
  wr(DICR, (1u << 23) | (1u << 18));  // master enable, channel 2 enabled
  wr(dma_reg(2, 0), 0x100);
  wr(dma_reg(2, 4), 1);

  wr(dma_reg(2, 8), 0x01000001);  // start without sync mode or trigger: waits
  EXPECT_EQ(rd(dma_reg(2, 8)), 0x01000001u);
  EXPECT_EQ(rd(DICR) >> 24, 0u);
  EXPECT_FALSE(line(3));

  wr(dma_reg(2, 8), 0x11000001);  // with the manual trigger: runs and completes
  EXPECT_EQ(rd(dma_reg(2, 8)), 0x00000001u);
  EXPECT_EQ(rd(DICR) >> 24, 0x84u);
  EXPECT_TRUE(line(3));
  EXPECT_EQ(rd(dma_reg(2, 0)), 0x100u);  // the transfer leaves base and size alone
  EXPECT_EQ(rd(dma_reg(2, 4)), 1u);

  // Bit 31 already up: a second completion raises nothing new.
  zel_mach->i_stat = 0;
  wr(dma_reg(2, 8), 0x01000201);  // sync mode 1 starts by itself
  EXPECT_EQ(rd(dma_reg(2, 8)), 0x00000201u);
  EXPECT_FALSE(line(3));

  // Acknowledge, then a channel without its enable bit completes silently.
  wr(DICR, (1u << 23) | (1u << 18) | (1u << 26));
  EXPECT_EQ(rd(DICR), (1u << 23) | (1u << 18));
  wr(dma_reg(5, 8), 0x11000000);
  EXPECT_EQ(rd(dma_reg(5, 8)), 0u);
  EXPECT_EQ(rd(DICR), (1u << 23) | (1u << 18));
  EXPECT_FALSE(line(3));
}

TEST(HwDma, DicrWriteRule) {
  struct {
    u32 before, value, after;
  } cases[] = {
      // a 1 clears its flag, the others stay; bits 6-14 are not stored
      {0x7F000000, 0x04007FC0, 0x7B000000},
      // force sets bit 31 whatever the flags
      {0, 0x8000, 0x80008000},
      // master enable with a flagged, enabled channel
      {0x04000000, 0x00840000, 0x84840000},
      // flag without its enable: bit 31 stays down
      {0x04000000, 0x00820000, 0x04820000},
      // clearing the last flag drops bit 31
      {0x84840000, 0x04840000, 0x00840000},
  };
  for (auto &c : cases) {
    power_on(0);
    zel_mach->dicr = c.before;
    wr(DICR, c.value);
    EXPECT_EQ(zel_mach->dicr, c.after) << std::hex << c.before << " " << c.value;
    EXPECT_FALSE(line(3));  // a write never raises the line
  }
}

TEST(HwDma, OrderingTableClearLinksDownward) {
  power_on(0);
  zel_mach->ram[0xFF4] = 0xAA;
  wr(dma_reg(6, 0), 0x80001000);
  wr(dma_reg(6, 4), 3);
  wr(dma_reg(6, 8), 0x11000002);
  EXPECT_EQ(ram32(0x1000), 0xFFCu);
  EXPECT_EQ(ram32(0xFFC), 0xFF8u);
  EXPECT_EQ(ram32(0xFF8), 0x00FFFFFFu);
  EXPECT_EQ(ram32(0xFF4), 0xAAu);
  EXPECT_EQ(rd(dma_reg(6, 8)), 2u);

  // One word is its own end; the chain wraps at the bottom of RAM.
  wr(dma_reg(6, 0), 0x2000);
  wr(dma_reg(6, 4), 1);
  wr(dma_reg(6, 8), 0x01000000);  // channel 6 needs no trigger
  EXPECT_EQ(ram32(0x2000), 0x00FFFFFFu);
  wr(dma_reg(6, 0), 0x8);
  wr(dma_reg(6, 4), 4);
  wr(dma_reg(6, 8), 0x01000000);
  EXPECT_EQ(ram32(0x8), 0x4u);
  EXPECT_EQ(ram32(0x4), 0x0u);
  EXPECT_EQ(ram32(0x0), 0x1FFFFCu);
  EXPECT_EQ(ram32(0x1FFFFC), 0x00FFFFFFu);
}

TEST(HwDma, OrderingTableClearIsNotedWhileRecording) {
  power_on(0);
  bus_nio = bus_ndma = 0;
  rc_io_mode = 1;
  wr(dma_reg(6, 0), 0x1000);
  wr(dma_reg(6, 4), 3);
  rc_io_write(dma_reg(6, 8), 0x11000002, 4);
  rc_io_mode = 0;
  ASSERT_EQ(bus_ndma, 3u);
  const DmaNote want[] = {{0x1000, 0xFFC}, {0xFFC, 0xFF8}, {0xFF8, 0x00FFFFFF}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(bus_dmalog[i].addr, want[i].addr);
    EXPECT_EQ(bus_dmalog[i].value, want[i].value);
  }
  // The write that started the transfer spans its words in the access log.
  ASSERT_GE(bus_nio, 1u);
  EXPECT_EQ(bus_iolog[bus_nio - 1].first, 0u);
  EXPECT_EQ(bus_iolog[bus_nio - 1].end, 3u);
  bus_nio = bus_ndma = 0;
}

// The frame loop skips the ticks before hw_next_event. For root counters
// with their interrupts on (every clock source, reset at target or not, a
// count that lands on its target exactly), guest time advanced in uneven
// blocks must give the same counters, flags and interrupt lines at every
// tick that is not skipped, and at the end, as ticking after every block.
TEST(HwTime, TicksSkippedBeforeTheNextEventChangeNothing) {
  struct Case {
    int n;
    u32 mode, target, count;
    u32 block;  // longest block, in cycles
  } cases[] = {
      {0, 0x058, 700, 0, 37},      // system clock, target interrupt, reset at target
      {0, 0x150, 900, 10, 37},     // dot clock, target interrupt, free running
      {1, 0x030, 0, 0xFF00, 37},   // system clock, both interrupts, wraps
      {2, 0x258, 300, 150, 37},    // clock / 8, target interrupt, reset at target
      {2, 0x210, 40, 0, 37},       // clock / 8, free running past its target
      {0, 0x010, 5000, 4990, 1},   // without reset, a tick lands on the target: flag
      {2, 0x210, 3000, 0, 1},      // the same at clock / 8
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    struct Seen {
      u64 cycles;
      u32 i_stat, counter, mode;
    };
    auto go = [&](bool skip) {
      std::vector<Seen> seen;
      power_on();
      wr(tmr_reg(c.n, 8), c.target);
      wr(tmr_reg(c.n, 4), c.mode);
      wr(tmr_reg(c.n, 0), c.count);
      u64 next = hw_next_event();
      u32 x = 12345;
      while (zel_mach->cpu.cycles < 400000) {
        x = x * 1103515245u + 12345u;
        zel_mach->cpu.cycles += 1 + (x >> 16) % c.block;
        if (skip && zel_mach->cpu.cycles < next) continue;
        hw_tick();
        next = hw_next_event();
        const RootCounter &t = zel_mach->timers[c.n];
        seen.push_back({zel_mach->cpu.cycles, zel_mach->i_stat, t.counter, t.mode});
      }
      hw_tick();
      seen.push_back({zel_mach->cpu.cycles, zel_mach->i_stat, rd(tmr_reg(c.n, 0)), rd(tmr_reg(c.n, 4))});
      return seen;
    };
    std::vector<Seen> every = go(false), skipping = go(true);
    // The dot clock rounds at every update: with its interrupt on, no tick
    // may be skipped.
    if (c.n == 0 && (c.mode & 0x100))
      ASSERT_EQ(skipping.size(), every.size());
    else
      ASSERT_LT(skipping.size() * 2, every.size());
    // A tick that raised a line or set a flag must not have been skipped: the
    // processor looks at the lines between blocks.
    size_t at = 0;
    for (size_t i = 1; i + 1 < every.size(); i++) {
      if (every[i].i_stat == every[i - 1].i_stat && every[i].mode == every[i - 1].mode) continue;
      while (at < skipping.size() && skipping[at].cycles < every[i].cycles) at++;
      ASSERT_LT(at, skipping.size());
      EXPECT_EQ(skipping[at].cycles, every[i].cycles) << "a change at this cycle was ticked late";
    }
    EXPECT_EQ(every.back().i_stat, skipping.back().i_stat);
    EXPECT_EQ(every.back().counter, skipping.back().counter);
    EXPECT_EQ(every.back().mode, skipping.back().mode);
    every.pop_back();
    skipping.pop_back();
    size_t k = 0;
    for (const Seen &s : skipping) {
      while (k < every.size() && every[k].cycles < s.cycles) k++;
      ASSERT_LT(k, every.size());
      EXPECT_EQ(every[k].i_stat, s.i_stat) << "cycle " << s.cycles;
      EXPECT_EQ(every[k].counter, s.counter) << "cycle " << s.cycles;
      EXPECT_EQ(every[k].mode, s.mode) << "cycle " << s.cycles;
    }
  }
}
