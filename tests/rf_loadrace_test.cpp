// The load queue a sector at a time, the sample-bank streaming callback to
// its end sound, and the race set-up's file queuing, with their guest callees
// mocked.
#include "rf_harness.h"

namespace {

constexpr u32 SLOTS = 0x80050628u, FILES = 0x800583E8u, EXPECT = 0x8004568Cu, READ = 0x800456A0u;
constexpr u32 BLOCK = 0x80130000u, NOTIFY = 0x80100000u;

u32 slot(u32 i) { return SLOTS + 32 * i; }

class LoadQueue : public RfFixture {
 protected:
  RfMock *get = nullptr, *pos = nullptr, *control = nullptr, *ready = nullptr, *start = nullptr;
  void SetUp() override {
    RfFixture::SetUp();
    rf_wr32(FILES + 8 * 5 + 4, 2049);
    rf_mock(0x8003BE30, {50});
    rf_mock(0x8001F270, {BLOCK});
    start = &rf_mock(0x80014028, {}, [](RfMock &) {  // cdq_start_read
      u32 s = slot(zel_mach->cpu.r[4]);
      rf_wr32(s + 24, 10);
      rf_wr32(s, rf_rd32(s + 4));
      rf_wr32(s + 28, rf_rd32(s + 20));
      rf_wr32(EXPECT, 10);
    });
    get = &rf_mock(0x80040F44);
    pos = &rf_mock(0x800410AC);
    control = &rf_mock(0x80040B7C, {1});
    ready = &rf_mock(0x80040B64);
    rf_mock(0x80040FA8);
  }
  void sector(u32 at) {
    pos->results = {at};
    pos->calls.clear();
    rf_args({1, 0x80054FD8});
    rf_call("cdq_ready_callback");
  }
};

TEST_F(LoadQueue, AFileOfTwoSectorsWithAResync) {
  rf_wr32(slot(1) + 12, 1);
  rf_wr32(slot(1) + 16, 5);
  rf_wr32(slot(1) + 20, 2049);
  rf_wr32(slot(1) + 8, NOTIFY);
  EXPECT_EQ(rf_call("cdq_update"), 1u);
  EXPECT_EQ(rf_rd32(READ), 1u);
  EXPECT_EQ(rf_rd32(slot(1) + 4), BLOCK);
  EXPECT_EQ(rf_rd32(NOTIFY), BLOCK) << "the caller learns the buffer";
  ASSERT_EQ(start->calls.size(), 1u);

  sector(10);
  ASSERT_EQ(get->calls.size(), 2u);
  EXPECT_EQ(get->calls[1].a[0], BLOCK);
  EXPECT_EQ(get->calls[1].a[1], 512u);
  EXPECT_EQ(rf_rd32(slot(1) + 28), 1u);
  EXPECT_EQ(rf_rd32(EXPECT), 11u);
  EXPECT_EQ(ready->calls.back().a[0], 0x80014110u) << "installed again";

  sector(13);  // another sector: read again from the expected one
  EXPECT_EQ(control->calls.back().a[0], 6u);
  EXPECT_EQ(rf_rd32(0x80045698), 1u);
  EXPECT_EQ(rf_rd32(slot(1)), BLOCK + 2048) << "the bytes already copied are kept";

  sector(11);
  EXPECT_EQ(get->calls.back().a[0], BLOCK + 2048);
  EXPECT_EQ(get->calls.back().a[1], 1u) << "one word for the last byte";
  EXPECT_EQ(rf_rd32(slot(1) + 12), 0u) << "loaded";
  EXPECT_EQ(control->calls.back().a[0], 9u) << "pause";
  EXPECT_EQ(rf_rd32(EXPECT), 0u);
  EXPECT_EQ(rf_call("cdq_update"), 0u) << "queue empty";
}

TEST_F(LoadQueue, UploadsTheImageOnceAndFreesItsBuffer) {
  RfMock &tim = rf_mock(0x8001ED48), &img = rf_mock(0x8001EFB0), &sync = rf_mock(0x800298B8);
  RfMock &free = rf_mock(0x8001F448);
  rf_wr32(slot(0) + 12, 0x106);
  rf_wr32(slot(0) + 4, BLOCK);
  EXPECT_EQ(rf_call("cdq_update"), 0u);
  ASSERT_EQ(tim.calls.size(), 1u);
  EXPECT_EQ(tim.calls[0].a[0], BLOCK);
  EXPECT_EQ(img.calls.size(), 0u) << "the flags are cleared by the first upload";
  EXPECT_EQ(sync.calls.size(), 1u);
  ASSERT_EQ(free.calls.size(), 1u);
  EXPECT_EQ(free.calls[0].a[0], BLOCK);
  // Heap exhausted: the next slot waits, queued, with no read.
  rf_mock_at(0x8001F270).results = {0};
  rf_wr32(slot(1) + 12, 1);
  rf_wr32(slot(1) + 16, 5);
  EXPECT_EQ(rf_call("cdq_update"), (u32)-2);
  EXPECT_EQ(start->calls.size(), 0u);
  EXPECT_EQ(rf_rd32(slot(1) + 12), 1u);
}

class BankStream : public RfFixture {};
class RaceSetup : public RfFixture {};

TEST_F(BankStream, TakesTheLastSectorAndPlaysTheEndSound) {
  constexpr u32 JOB = 0x80140000u, OFFS = 0x80100000u;
  rf_wr32(0x8004802C, JOB);
  rf_wr16(0x800508A8, 2);
  rf_wr16(JOB, 0);
  rf_wr8(JOB + 2, 1);   // sound 1 of bank 0 at the end
  rf_wr8(JOB + 3, 1);   // a sector came before
  rf_wr32(JOB + 20, 99);
  rf_wr32(JOB + 24, 1);
  rf_wr32(0x800592C4, 0x1000);  // bank 0: address, offsets, two sounds
  rf_wr32(0x800592C4 + 8, OFFS);
  rf_wr32(0x800592C4 + 12, 2);
  rf_wr32(OFFS + 4, 0x240);
  rf_wr16(0x800582FE, 100);
  RfMock &get = rf_mock(0x80040F44), &write = rf_mock(0x8003F894), &key = rf_mock(0x8003F6E0);
  rf_mock(0x800410AC, {100});
  rf_mock(0x8003F920, {1});
  RfMock &control = rf_mock(0x80040B7C, {1});
  rf_mock(0x80040B64);
  key.action = [](RfMock &m) {
    u32 r = m.calls.back().a[0];
    EXPECT_EQ(rf_rd32(r), 0x800000u);
    EXPECT_EQ(rf_rd32(r + 4), 0x93u);
    EXPECT_EQ(rf_rd16(r + 8), 3199);
    EXPECT_EQ(rf_rd16(r + 10), 3199);
    EXPECT_EQ(rf_rd16(r + 20), 0x1000);
    EXPECT_EQ(rf_rd32(r + 28), 0x1240u);
  };
  rf_args({1, 0x80054FD8});
  rf_call("stream_cd_ready");
  ASSERT_EQ(get.calls.size(), 2u);
  EXPECT_EQ(get.calls[1].a[1], 512u);
  ASSERT_EQ(write.calls.size(), 1u);
  EXPECT_EQ(write.calls[0].a[0], JOB + 28);
  EXPECT_EQ(write.calls[0].a[1], 2048u);
  EXPECT_EQ(control.calls.back().a[0], 9u);
  EXPECT_EQ(key.calls.size(), 1u);
  EXPECT_EQ(rf_rd16(0x800508A8), 0);
  EXPECT_EQ((s16)rf_rd16(JOB), -1);
  EXPECT_EQ(rf_rd8(JOB + 3), 1);
}

TEST_F(RaceSetup, QueuesTheRaceFilesOfTheMode) {
  constexpr u32 JOB = 0x80140000u;
  rf_wr32(0x80057420, 5);
  rf_wr16(0x8005741C, 3);   // course
  rf_wr16(0x80057408, 1);   // rider 1
  rf_wr16(0x8005740C, 2);   // variants
  rf_wr16(0x8005740E, 1);
  rf_wr16(0x80010AB4 + 2, 2);  // rider 1's variant group
  rf_wr32(0x80011158 + 4, 77); // rider 1's file
  for (u32 i = 0; i < 16; i++) rf_wr32(JOB + 4 * i, 0xEEEEEEEE);
  RfMock &add = rf_mock(0x80013BD0);
  rf_mock(0x80044D30, {7});
  RfMock &reset = rf_mock(0x8001BFD4);
  rf_mock_readable(0x8001C7B8, "race_setup");
  rf_mock_readable(0x8001D694, "race_queue_files");
  rf_args({JOB, 0});
  EXPECT_EQ(rf_call("race_init"), 6u);
  EXPECT_EQ(rf_rd32(JOB), 9u) << "the mode's program";
  EXPECT_EQ(rf_rd32(JOB + 4), 0x4000u);
  EXPECT_EQ(rf_rd32(JOB + 60), 0u) << "cleared first";
  EXPECT_EQ(reset.calls.size(), 1u);
  struct Want {
    u32 file, notify, flags;
  } want[] = {{260, 0, 0x104},         {296, 0, 0x104},         {295, 0, 0x104},
              {242, JOB + 12, 1},      {77, JOB + 16, 1},       {7 % 4 + 8 + 229, JOB + 20, 1},
              {237, JOB + 24, 1},      {9 + 6 + 1 + 180, JOB + 32, 1}, {228, JOB + 28, 1}};
  ASSERT_EQ(add.calls.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); i++) {
    EXPECT_EQ(add.calls[i].a[0], want[i].file) << i;
    EXPECT_EQ(add.calls[i].a[1], 0u) << i;
    EXPECT_EQ(add.calls[i].a[2], want[i].notify) << i;
    EXPECT_EQ(add.calls[i].a[3], want[i].flags) << i;
  }
}

}  // namespace
