/*
 * Drives the memory access functions against a fake I/O device and checks the machine's state, the
 * device's access counts and the record and replay log. The fixture resets the global machine, log
 * and counters before each test and puts the real device handlers back afterwards, so the tests do
 * not depend on their order. Inside a test the order does matter, because later accesses build on
 * the memory, mode and log position left by earlier ones.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/hw.h"
#include "core/machine.h"

namespace {

// A fake I/O device behind the bus: counts accesses, answers addr ^ 0x5A5A,
// and a write to 0x1F8010A8 "starts a DMA" that writes two words to RAM.
struct FakeDev {
  int reads = 0, writes = 0;
  int vblank_at = 0;  // raise the vertical-blank flag on this read
} dev;

// The answer depends on the address passed in, so a wrong translation shows up as a wrong value: a
// read of 0xBF801814 has to arrive here as 0x1F801814. The count goes up before the comparison, so
// vblank_at counts from 1 and 0 leaves the flag alone.
u32 fake_read(u32 phys, int) {
  if (++dev.reads == dev.vblank_at) zel_mach->vblank_flag = 1;
  return phys ^ 0x5A5A;
}

void fake_write(u32 phys, u32 v, int) {
  dev.writes++;
  if (phys == 0x1F8010A8) {
    for (u32 i = 0; i < 2; i++) {
      u32 w = v + i;
      memcpy(zel_mach->ram + 0x100 + 4 * i, &w, 4);
      // The words go straight into RAM, past the bus, so recording learns of them only through
      // this call.
      if (rc_io_mode == 1) rc_dma_note(0x80000100 + 4 * i, w);
    }
  }
}

int hook_calls;
void count_hook() { hook_calls++; }

class Bus : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(zel_mach, 0, sizeof *zel_mach);
    rc_io_dev_read = fake_read;
    rc_io_dev_write = fake_write;
    rc_io_mode = rc_atomic = game_in_c = 0;
    bus_nio = bus_ndma = bus_iopos = 0;
    bus_io_err = 0;
    dev = FakeDev{};
    hook_calls = 0;
    game_vblank_hook = nullptr;
  }
  void TearDown() override {
    rc_io_dev_read = hw_io_read;
    rc_io_dev_write = hw_io_write;
    rc_io_mode = game_in_c = 0;
    game_vblank_hook = nullptr;
  }
};

}  // namespace

TEST_F(Bus, ReadRegions) {
  u32 w = 0x11223344;
  memcpy(zel_mach->ram + 4, &w, 4);
  w = 0xB105B105;
  memcpy(zel_mach->bios + 0x10, &w, 4);
  w = 0x5C5C5C5C;
  memcpy(zel_mach->scratch + 0x3FC, &w, 4);
  zel_mach->cache_ctl = 0xC0DE;
  // RAM repeats every 2 MB, so 0x00600004 lands on offset 4. Bytes are little-endian: 0x11223344
  // at offset 4 has 0x33 at offset 5 and 0x1122 at offset 6.
  struct { u32 addr; int size; u32 want; } rows[] = {
      {0x00000004, 4, 0x11223344}, {0x80000004, 4, 0x11223344}, {0xA0000004, 4, 0x11223344},
      {0x00600004, 4, 0x11223344}, {0x80000005, 1, 0x33},       {0xA0000006, 2, 0x1122},
      {0xBFC00010, 4, 0xB105B105}, {0x9FC00010, 2, 0xB105},     {0x1FC00013, 1, 0xB1},
      {0x1F8003FC, 4, 0x5C5C5C5C}, {0x9F8003FE, 2, 0x5C5C},
      {0x1F801070, 4, 0x1F801070 ^ 0x5A5A}, {0xBF801814, 2, (0x1F801814 ^ 0x5A5A) & 0xFFFF},
      {0xFFFE0130, 4, 0xC0DE},     {0xFFFE0130, 2, 0},          {0x1F000000, 4, 0xFFFFFFFF},
      {0x1F000000, 2, 0xFFFF},     {0x9F7FFFFF, 1, 0xFF},       {0x1F803000, 4, 0},
      {0x1F900000, 4, 0},          {0x00800000, 4, 0},          {0xC0000000, 4, 0},
  };
  for (auto &r : rows) {
    u32 got = r.size == 4 ? mem_read32(r.addr) : r.size == 2 ? mem_read16(r.addr) : mem_read8(r.addr);
    EXPECT_EQ(got, r.want) << std::hex << "address 0x" << r.addr << " size " << r.size;
  }
  // Only the 0x1F801070 and 0xBF801814 rows may reach the device; the other rows are answered
  // without it.
  EXPECT_EQ(dev.reads, 2);
}

TEST_F(Bus, WriteRules) {
  mem_write32(0xBFC00000, 0xDEADBEEF);
  mem_write8(0x1FC00001, 0x77);
  for (u32 i = 0; i < 8; i++) EXPECT_EQ(zel_mach->bios[i], 0) << i;

  // The cache control register takes 32-bit writes only; narrower ones leave it at zero.
  mem_write16(0xFFFE0130, 0x1234);
  mem_write8(0xFFFE0130, 0x12);
  EXPECT_EQ(zel_mach->cache_ctl, 0u);
  mem_write32(0xFFFE0130, 0x1E988);
  EXPECT_EQ(zel_mach->cache_ctl, 0x1E988u);
  EXPECT_EQ(mem_read32(0xFFFE0130), 0x1E988u);

  mem_write32(0xA0600008, 0xCAFEF00D);  // a mirror of RAM offset 8
  EXPECT_EQ(mem_read32(0x80000008), 0xCAFEF00Du);
  mem_write16(0x1F800002, 0xABCD);
  // The halfword went to offset 2, the upper half of this word; the lower half is still zero from
  // SetUp.
  EXPECT_EQ(mem_read32(0x1F800000), 0xABCD0000u);
  mem_write8(0x1F801040, 0x99);
  EXPECT_EQ(dev.writes, 1);
}

TEST_F(Bus, IsolatedCacheDropsEveryWrite) {
  mem_write32(0x80000010, 0x12345678);
  mem_write32(0x1F800010, 0x9ABCDEF0);
  // Bit 16 of the status register isolates the cache. It is set before the snapshot, so the
  // comparison sees only what the writes change.
  zel_mach->cpu.cop0[COP0_SR] = 0x10000;
  Machine *before = new Machine;
  memcpy(before, zel_mach, sizeof *zel_mach);
  mem_write32(0x80000010, 1);
  mem_write16(0xA0000012, 2);
  mem_write8(0x1F800010, 3);
  mem_write32(0x1F801070, 0);
  mem_write32(0xFFFE0130, 5);
  EXPECT_EQ(memcmp(before, zel_mach, sizeof *zel_mach), 0);
  EXPECT_EQ(dev.writes, 0);
  // Reads still reach RAM and scratchpad while the bit is set.
  EXPECT_EQ(mem_read32(0x10), 0x12345678u);
  EXPECT_EQ(mem_read32(0x1F800010), 0x9ABCDEF0u);
  delete before;
}

TEST_F(Bus, PollingReadableCodeAdvancesTime) {
  game_in_c = 1;
  game_vblank_hook = count_hook;
  dev.vblank_at = 3;
  zel_mach->vblank_flag = 0;
  for (int i = 0; i < 10; i++) mem_read32(0x1F801814);
  // Ten reads at 4 * cpu_cyc each.
  EXPECT_EQ(zel_mach->cpu.cycles, 40u * (u64)cpu_cyc);
  // The flag raised by the third read is seen before the fourth.
  EXPECT_EQ(hook_calls, 1);
  // count_hook leaves the flag alone, so the polling path itself must clear it; otherwise the hook
  // would run again on later reads.
  EXPECT_EQ(zel_mach->vblank_flag, 0u);

  // No time passes outside readable code, nor during a check.
  zel_mach->cpu.cycles = 0;
  game_in_c = 0;
  mem_read32(0x1F801814);
  game_in_c = 1;
  rc_atomic = 1;
  mem_read32(0x1F801814);
  rc_atomic = 0;
  rc_io_mode = 1;
  mem_read32(0x1F801814);
  EXPECT_EQ(zel_mach->cpu.cycles, 0u);
  mem_write32(0x1F801814, 0);
  EXPECT_EQ(zel_mach->cpu.cycles, 0u);
}

TEST_F(Bus, RecordThenReplay) {
  rc_io_mode = 1;
  u32 a = mem_read32(0x1F801814);
  mem_write32(0x1F8010A8, 0x1000);  // starts the fake DMA
  u16 h = mem_read16(0x1F801C00);
  ASSERT_EQ(bus_nio, 3u);
  ASSERT_EQ(bus_ndma, 2u);
  // Each log entry owns the half-open range [first, end) of DMA words: the write holds words 0 and
  // 1, while the read before it ends at 0 and holds none.
  EXPECT_EQ(bus_iolog[1].is_write, 1u);
  EXPECT_EQ(bus_iolog[1].first, 0u);
  EXPECT_EQ(bus_iolog[1].end, 2u);
  EXPECT_EQ(bus_iolog[0].end, 0u);

  // Replay: the device is never touched and the DMA words come from the log.
  memset(zel_mach->ram, 0, 0x200);
  int reads = dev.reads, writes = dev.writes;
  rc_io_mode = 2;
  bus_iopos = 0;
  EXPECT_EQ(mem_read32(0x1F801814), a);
  // A mismatch returns 0, sets the error and leaves the position at 1, so the matching write below
  // can still replay.
  EXPECT_EQ(mem_read32(0x1F801810), 0u);  // not the recorded register
  EXPECT_EQ(bus_io_err, 1);
  EXPECT_EQ(bus_iopos, 1u);
  bus_io_err = 0;
  mem_write32(0x1F8010A8, 0x1000);
  EXPECT_EQ(bus_io_err, 0);
  EXPECT_EQ(mem_read32(0x100), 0x1000u);
  EXPECT_EQ(mem_read32(0x104), 0x1001u);
  EXPECT_EQ(mem_read8(0x1F801C00), 0u);  // right register, wrong size
  EXPECT_EQ(bus_io_err, 1);
  bus_io_err = 0;
  // The failed byte read consumed nothing, so this entry is still next; taking it moves the
  // position to 3, the end of the log.
  EXPECT_EQ(mem_read16(0x1F801C00), h);
  EXPECT_EQ(mem_read16(0x1F801C00), 0u);  // past the end of the record
  EXPECT_EQ(bus_io_err, 1);
  bus_io_err = 0;
  // Steps back to the recorded write, to show that the value is compared as well as the address.
  bus_iopos = 1;
  mem_write32(0x1F8010A8, 0x2000);  // a different value than recorded
  EXPECT_EQ(bus_io_err, 1);
  EXPECT_EQ(bus_iopos, 1u);
  EXPECT_EQ(dev.reads, reads);
  EXPECT_EQ(dev.writes, writes);
}
