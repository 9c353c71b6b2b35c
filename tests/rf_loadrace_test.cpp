// The load queue a sector at a time, the sample-bank streaming callback to
// its end sound, and the race set-up's file queuing, with their guest callees
// mocked.
#include "rf_harness.h"

namespace {

// A queue slot is 32 bytes. As these tests use it: +0 where the next bytes go, +4 the buffer, +8
// the address told about the buffer, +12 the flags, +16 the file number, +20 the size, +24 the
// first sector, +28 the bytes still to come.
constexpr u32 SLOTS = 0x80050628u, FILES = 0x800583E8u, EXPECT = 0x8004568Cu, READ = 0x800456A0u;
constexpr u32 BLOCK = 0x80130000u, NOTIFY = 0x80100000u;

u32 slot(u32 i) { return SLOTS + 32 * i; }

class LoadQueue : public RfFixture {
 protected:
  RfMock *get = nullptr, *pos = nullptr, *control = nullptr, *ready = nullptr, *start = nullptr;
  void SetUp() override {
    RfFixture::SetUp();
    // File 5 has 2049 bytes, one more than a sector, so the load needs a second sector that
    // carries a single byte. This reaches the rounding of the last copy up to a whole word.
    rf_wr32(FILES + 8 * 5 + 4, 2049);
    rf_mock(0x8003BE30, {50});
    rf_mock(0x8001F270, {BLOCK});
    // Stands in for the start of a read by leaving the state the callback relies on: the write
    // position at the start of the buffer, all bytes still to come, and sector 10 as the next one
    // expected.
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
  // Delivers one sector to the callback: the position routine will answer with the given number,
  // and status 1 is passed as the first argument. The caller picks the number, so a wrong sector
  // is as easy to feed as the expected one.
  void sector(u32 at) {
    pos->results = {at};
    pos->calls.clear();
    rf_args({1, 0x80054FD8});
    rf_call("cdq_ready_callback");
  }
};

TEST_F(LoadQueue, AFileOfTwoSectorsWithAResync) {
  // A request written straight into slot 1: flags 1 for waiting, file 5, its size, and NOTIFY as
  // the word that must receive the buffer address. Slot 0 stays empty, so the update has to pass
  // over it.
  rf_wr32(slot(1) + 12, 1);
  rf_wr32(slot(1) + 16, 5);
  rf_wr32(slot(1) + 20, 2049);
  rf_wr32(slot(1) + 8, NOTIFY);
  EXPECT_EQ(rf_call("cdq_update"), 1u);
  EXPECT_EQ(rf_rd32(READ), 1u);
  EXPECT_EQ(rf_rd32(slot(1) + 4), BLOCK);
  EXPECT_EQ(rf_rd32(NOTIFY), BLOCK) << "the caller learns the buffer";
  ASSERT_EQ(start->calls.size(), 1u);

  // The first sector takes two fetches, the header and then 512 words, which is 2048 bytes. That
  // leaves 2049 - 2048 = 1 byte, and the expected sector moves from 10 to 11.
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
  // The allocator now answers 0. The update must report -2 and leave the slot's flags at 1, so the
  // same request can be tried again on a later update once memory is free.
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
  // The end sound plays only below bank 0's count (signed).
  struct Case {
    u8 sound;
    s32 count;
    bool plays;
  } cases[] = {{1, 2, true}, {0, 1, true}, {2, 2, false}, {3, 2, false}, {0, 0, false}, {0, -1, false}, {0xFF, 0x100, true}};
  // The sound is an unsigned byte compared with a signed count: 0xFF plays under a count of 0x100,
  // while sound 0 stays silent under a count of -1.
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "sound " << (u32)c.sound << " of " << c.count);
    rf_mocks().clear();
    rf_calls.clear();
    // The callback changes the job's index and counters as it finishes the stream, so each row
    // rebuilds the job, the bank and the mocks from a reset machine.
    rf_reset_machine();
    rf_wr32(0x8004802C, JOB);
    rf_wr16(0x800508A8, 2);
    rf_wr16(JOB, 0);
    rf_wr8(JOB + 2, c.sound);  // the sound of bank 0 at the end
    rf_wr8(JOB + 3, 1);        // a sector came before
    rf_wr32(JOB + 20, 99);
    rf_wr32(JOB + 24, 1);
    rf_wr32(0x800592C4, 0x1000);  // bank 0: address, offsets, count
    rf_wr32(0x800592C4 + 8, OFFS);
    rf_wr32(0x800592C4 + 12, (u32)c.count);
    // The sound's offset sits at its own index in the bank's table. Added to the bank's address it
    // gives 0x1000 + 0x240 = 0x1240, the address the key-on record must hold at +28.
    rf_wr32(OFFS + 4u * c.sound, 0x240);
    rf_wr16(0x800582FE, 100);
    RfMock &get = rf_mock(0x80040F44), &write = rf_mock(0x8003F894), &key = rf_mock(0x8003F6E0);
    rf_mock(0x800410AC, {100});
    rf_mock(0x8003F920, {1});
    RfMock &control = rf_mock(0x80040B7C, {1});
    rf_mock(0x80040B64);
    // The record handed to the key-on routine lives in the callback's 96-byte frame, at +24. It is
    // inspected inside the mock because that stack space may be used again once the call is over.
    key.action = [](RfMock &m) {
      u32 r = m.calls.back().a[0];
      EXPECT_EQ(r, RF_SP - 96 + 24);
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
    EXPECT_EQ(key.calls.size(), c.plays ? 1u : 0u);
    EXPECT_EQ(rf_rd16(0x800508A8), 0);
    EXPECT_EQ((s16)rf_rd16(JOB), -1);
    EXPECT_EQ(rf_rd8(JOB + 3), 1);
  }
}

// Every path of the callback, by the calls it makes in order (address and
// arguments) and the job words it leaves: an error restarts the file, any
// other state but ready only removes the callback, a wrong sector or a DMA
// still running reads again, a sector with more to come waits for the next,
// and the last sector of a file starts the next lower file.
TEST_F(BankStream, EveryPathByItsCallsAndJobWords) {
  constexpr u32 JOB = 0x80140000u, BANKS = 0x800592C4u, SELF = 0x800163E0u;
  constexpr u32 READY = 0x80040B64, GET = 0x80040F44, POS = 0x800410AC, TOPOS = 0x80040FA8, CONTROL = 0x80040B7C;
  constexpr u32 START = 0x8003F808, WRITE = 0x8003F894, DONE = 0x8003F920, KEY = 0x8003F6E0;
  constexpr u32 FSP = RF_SP - 96;
  struct Call {
    u32 addr;
    std::vector<u32> a;
  };
  // The job's current-sector word holds the last sector taken, so 99 on entry means that 100 is
  // wanted. Starting a file at sector 500 therefore leaves 499 in it, and the first sector then
  // passes the same comparison.
  struct Case {
    const char *what;
    u32 status;
    s16 index;
    u8 dma_running;  // R[+3] on entry
    u32 dma_done, pos, left;
    std::vector<Call> calls;
    s16 index_after;
    u32 cur_after, left_after;
    u16 loading_after;
  } cases[] = {
      {"error: the current file again", 0x105, 1, 1, 1, 500, 1,
       {{READY, {0}}, {POS, {JOB + 8}}, {START, {0x5000}}, {READY, {SELF}}, {CONTROL, {6, JOB + 8, 0}}},
       1, 499, 2, 2},
      {"data end: callback removed, nothing more", 4, 1, 1, 1, 100, 3, {{READY, {0}}}, 1, 99, 3, 1},
      {"another sector: read the expected one", 1, 1, 0, 1, 120, 3,
       {{READY, {0}}, {GET, {JOB + 28, 3}}, {POS, {JOB + 28}}, {TOPOS, {100, FSP + 16}}, {READY, {SELF}},
        {CONTROL, {6, FSP + 16, 0}}},
       1, 99, 3, 1},
      {"DMA still running: read again", 1, 1, 1, 0, 100, 3,
       {{READY, {0}}, {GET, {JOB + 28, 3}}, {POS, {JOB + 28}}, {DONE, {0}}, {TOPOS, {100, FSP + 16}},
        {READY, {SELF}}, {CONTROL, {6, FSP + 16, 0}}},
       1, 99, 3, 1},
      {"sectors remain", 1, 1, 1, 1, 100, 3,
       {{READY, {0}}, {GET, {JOB + 28, 3}}, {POS, {JOB + 28}}, {DONE, {0}}, {GET, {JOB + 28, 512}},
        {WRITE, {JOB + 28, 2048}}, {READY, {SELF}}},
       1, 100, 2, 1},
      {"file 1 complete: file 0 starts", 1, 1, 0, 1, 100, 1,
       {{READY, {0}}, {GET, {JOB + 28, 3}}, {POS, {JOB + 28}}, {GET, {JOB + 28, 512}}, {WRITE, {JOB + 28, 2048}},
        {CONTROL, {9, 0, 0}}, {POS, {JOB + 4}}, {START, {0x1000}}, {READY, {SELF}}, {CONTROL, {6, JOB + 4, 0}}},
       0, 99, 1, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rf_mocks().clear();
    rf_calls.clear();
    rf_wr32(0x8004802C, JOB);
    rf_wr16(0x800508A8, 1);
    rf_wr16(JOB, (u16)c.index);
    rf_wr8(JOB + 2, 5);  // beyond bank 0's count: no end sound
    rf_wr8(JOB + 3, c.dma_running);
    // Job layout for two files: positions at +4 and +8, sizes at +12 and +16. 2049 bytes need two
    // sectors and 2048 need one, which gives the sector counts 2 and 1 when file 1 restarts or
    // file 0 starts.
    rf_wr32(JOB + 4, 0x00020010);  // file 0's position, then file 1's
    rf_wr32(JOB + 8, 0x00030020);
    rf_wr32(JOB + 12, 2048);       // file 0: one sector; file 1: two
    rf_wr32(JOB + 16, 2049);
    rf_wr32(JOB + 20, 99);
    rf_wr32(JOB + 24, c.left);
    rf_wr32(JOB + 28, 0x44332211);
    rf_wr32(BANKS, 0x1000);
    rf_wr32(BANKS + 12, 2);
    rf_wr32(BANKS + 20, 0x5000);
    // These callees need no particular answer. The position and DMA-done routines are mocked apart
    // from them because their answers decide which path a row takes.
    for (u32 a : {READY, GET, TOPOS, CONTROL, START, WRITE, KEY}) rf_mock(a);
    rf_mock(POS, {c.pos});
    rf_mock(DONE, {c.dma_done});
    rf_args({c.status});
    rf_call("stream_cd_ready");
    ASSERT_EQ(rf_calls.size(), c.calls.size());
    for (size_t i = 0; i < c.calls.size(); i++) {
      EXPECT_EQ(rf_calls[i].addr, c.calls[i].addr) << "call " << i;
      EXPECT_EQ(rf_calls[i].sp, FSP) << "call " << i;
      // A row lists just the arguments that matter for a call, and the comparison stops at the end
      // of that list; registers beyond it may hold anything.
      for (size_t k = 0; k < c.calls[i].a.size(); k++) EXPECT_EQ(rf_calls[i].a[k], c.calls[i].a[k]) << "call " << i << " a" << k;
    }
    EXPECT_EQ((s16)rf_rd16(JOB), c.index_after);
    EXPECT_EQ(rf_rd32(JOB + 20), c.cur_after);
    EXPECT_EQ(rf_rd32(JOB + 24), c.left_after);
    EXPECT_EQ(rf_rd8(JOB + 3), 1) << "set on every path";
    EXPECT_EQ(rf_rd16(0x800508A8), c.loading_after);
    if (c.status == 1) {
      EXPECT_EQ(rf_rd32(FSP + 16), 0x44332211u) << "the header's first bytes";
    }
  }
}

// The entry before the set-up: the first player's five halfwords cleared in
// mode 6 only, the job's sixteen words from the highest, then the set-up
// with both arguments from the 24-byte frame and its result passed on.
TEST_F(RaceSetup, InitClearsTheJobAndModeSixSelection) {
  constexpr u32 JOB = 0x80140000u, SEL = 0x80057408u;
  for (u32 mode : {5u, 6u, 7u, 0u}) {
    SCOPED_TRACE(mode);
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    rf_wr32(0x80057420, mode);
    // Twelve different halfwords, of which mode 6 clears the first five. The other seven show that
    // the clearing stops there, and in modes 5, 7 and 0 all twelve must survive.
    for (u32 i = 0; i < 12; i++) rf_wr16(SEL + 2 * i, (u16)(0x100 + i));
    // Seventeen filled words for a job of sixteen: the last one, at +64, must still hold the
    // filler afterwards.
    for (u32 i = 0; i < 17; i++) rf_wr32(JOB + 4 * i, 0xEEEEEEEE);
    RfMock &setup = rf_mock(0x8001C7B8, {0x77});
    rf_args({JOB, 2});
    rf_trace_begin();
    EXPECT_EQ(rf_call("race_init"), 0x77u);
    rf_trace_end();
    // The trace holds loads as well, so the stores are picked out and kept as address and size.
    // The wanted list has the halfwords going up first and the job's words going down after them,
    // so a different order fails even when memory ends up the same.
    std::vector<std::pair<u32, u32>> stores, want;
    for (const RfIo &x : rf_trace)
      if (x.write) stores.push_back({x.addr, x.size});
    if (mode == 6)
      for (u32 i = 0; i < 5; i++) want.push_back({SEL + 2 * i, 2});
    for (s32 i = 15; i >= 0; i--) want.push_back({JOB + 4 * (u32)i, 4});
    EXPECT_EQ(stores, want);
    for (u32 i = 0; i < 16; i++) EXPECT_EQ(rf_rd32(JOB + 4 * i), 0u) << i;
    EXPECT_EQ(rf_rd32(JOB + 64), 0xEEEEEEEEu);
    for (u32 i = 0; i < 12; i++) EXPECT_EQ(rf_rd16(SEL + 2 * i), mode == 6 && i < 5 ? 0u : 0x100u + i) << i;
    ASSERT_EQ(setup.calls.size(), 1u);
    EXPECT_EQ(setup.calls[0].a[0], JOB);
    EXPECT_EQ(setup.calls[0].a[1], 2u);
    EXPECT_EQ(setup.calls[0].sp, RF_SP - 24);
  }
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
  // The mocked answer 7 is the 7 in the expected entry 7 % 4 + 8 + 229, which makes file 240.
  rf_mock(0x80044D30, {7});
  RfMock &reset = rf_mock(0x8001BFD4);
  // These two addresses lead to the readable race_setup and race_queue_files, so the file numbers
  // checked below come from all three routines working together, with the queue routine itself
  // mocked.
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
