// The sound library's transfers, keys and attributes: a sample of ours
// copied into our sound processor by the library's own routines and played by
// a voice they set up (pitch and loudness counted in the output), then the
// register-level cases against scripted I/O.
#include <cstdlib>

#include "devices/spu.h"
#include "rf_harness.h"

namespace {

// Runs the library's sound routines by name in guest memory and checks what comes back: the
// answer, the state words they leave, the registers they touch and the calls they make. Some tests
// let the routines reach the emulated sound processor and then read its RAM or count its output.
// The others put scripted readings behind the registers between rf_io_begin and rf_io_end and
// compare the log afterwards. Callees are stood in by mocks, which record arguments and stack
// pointer in rf_calls and in their own lists. The fixture lays down the address words the routines
// start from, so tests that skip _spu_init can run too.
constexpr u32 REGS = 0x8004FC08, XADDR = 0x8004FC20, BY_IO = 0x8004FC24, DONE = 0x8004FC3C, CALLBACK = 0x8004FC40,
              EVENT = 0x8004F79C, KEY_STATUS = 0x8004F7A0, XMODE = 0x8004F7A4, DEFER = 0x8004FC00,
              OPENED = 0x8004FC04, DEF_KEYS = 0x8004F7C8, DEF_PENDING = 0x8004F7CC, SHADOW = 0x80058CD0,
              BASE_NOTE = 0x8004F7D0;
// The library's waits report here when they run out, so a mock on this address shows whether one
// did: an empty call list means none ended that way.
constexpr u32 PRINTF = 0x80044D50;
// Registers are written as offsets from this base. Those used most are 0x1A6 (transfer address),
// 0x1A8 (FIFO), 0x1AA (control) and 0x1AE (status); voice v has its eight halfwords at 16 * v.
constexpr u32 SPU = 0x1F801C00;
constexpr u32 SAMPLE = 0x80100000, SETTINGS = 0x80101000;

class RfSound : public RfFixture {
 protected:
  // The routines find the hardware through address words in guest memory, so these must be in
  // place before a test makes its first call.
  void SetUp() override {
    RfFixture::SetUp();
    rf_wr32(REGS, SPU);
    rf_wr32(0x8004FC0C, 0x1F8010C0);  // channel 4 address, block, control
    rf_wr32(0x8004FC10, 0x1F8010C4);
    rf_wr32(0x8004FC14, 0x1F8010C8);
    rf_wr32(0x8004FC18, 0x1F8010F0);  // DMA control
    rf_wr32(0x8004FC1C, 0x1F801014);  // sound bus delay
    // Sound RAM addresses go into registers in units of 8 bytes, a shift by 3: 0x1000 becomes
    // 0x200. _spu_init stores this value itself, but several tests never call it.
    rf_wr8(0x8004FC30, 3);
  }
  // The library's routines answer each other's guest calls, as in the game.
  void chain() {
    // Each address is tied to the routine of that name, so a guest call to it has its real effect
    // and is still counted in rf_mock_at(address).calls.
    rf_mock_readable(0x8003F0E0, "_spu_Fw1ts");
    rf_mock_readable(0x8003E828, "_spu_writeByIO");
    rf_mock_readable(0x8003EB80, "_spu_t");
    rf_mock_readable(0x8003F088, "spu_set_delay_write");
    rf_mock_readable(0x8003EF48, "spu_set_addr_reg");
    rf_mock_readable(0x8003EE10, "_spu_write");
    // A plain mock: reports are recorded and go no further.
    rf_mock(PRINTF);
  }
};

// Arguments must be loaded before the run, since rf_call takes none. A test that has to change
// registers or stack words in between, as the home area check does, makes the two steps itself.
u32 call(const char *name, std::initializer_list<u32> args) {
  rf_args(args);
  return rf_call(name);
}

// Four ADPCM blocks of a square wave (14 samples high, 14 low), looping.
void square_sample(u32 at) {
  for (u32 b = 0; b < 4; b++) {
    // Byte 0 stays 0 in each block, so no filter carries one sample into the next and the wave
    // keeps its flat tops.
    u8 blk[16] = {0};
    // Loop flags: block 0 marks the loop's start, block 3 its end with a jump back, so the voice
    // goes on sounding until it is keyed off.
    blk[1] = b == 0 ? 0x04 : b == 3 ? 0x03 : 0x00;
    // Two samples share a byte, the earlier one in the low four bits. Samples 0 to 13 fill bytes 2
    // to 8 with 0x77, the highest positive step, and 14 to 27 fill bytes 9 to 15 with 0x88, the
    // lowest negative one.
    for (int n = 0; n < 28; n++) blk[2 + n / 2] |= (u8)(((n < 14) ? 7 : 8) << ((n & 1) * 4));
    for (u32 i = 0; i < 16; i++) rf_wr8(at + 16 * b + i, blk[i]);
  }
}

std::vector<u8> sound_ram() {
  // Static so that the callback can reach it without a capture, and therefore cleared on each
  // call; otherwise the new state would be appended behind the old.
  static std::vector<u8> snap;
  snap.clear();
  spu_state([](void *d, size_t n) { snap.insert(snap.end(), (u8 *)d, (u8 *)d + n); }, 0);
  // The sound RAM is 524,288 bytes and starts 1,024 bytes into the saved state. This offset has to
  // follow the order in which spu_state hands out its parts. The result is a copy, so a later call
  // does not disturb it.
  return std::vector<u8>(snap.begin() + 1024, snap.begin() + 1024 + 524288);
}

// Crossings stand for pitch and the peak for loudness, which lets the tests compare two sounds
// without comparing samples.
struct Heard {
  int crossings;
  int peak;
};
// Left channel over n output frames: sign changes and the largest magnitude.
Heard listen(int n) {
  Heard h{0, 0};
  int prev = 0;
  s16 buf[2 * 1024];
  // Works in rounds of at most 1,024 frames, because the buffer holds that many stereo pairs:
  // 8,192 frames take eight rounds.
  for (int done = 0; done < n;) {
    int k = 0;
    for (; k < 1024 && done + k < n; k++) spu_tick();
    // The pull may give fewer frames than were ticked, so only those it returned are looked at.
    int got = spu_out_pull(buf, k);
    for (int i = 0; i < got; i++) {
      int s = buf[2 * i];
      if (abs(s) > h.peak) h.peak = abs(s);
      // Zero samples are passed over and prev keeps the last sign seen, so a step from high
      // through 0 to low counts once. With prev still 0, the first sound after silence is not a
      // crossing.
      if (s != 0) {
        if (prev != 0 && (s > 0) != (prev > 0)) h.crossings++;
        prev = s;
      }
    }
    // Progress is counted in ticks and not in frames pulled, so the loop ends even when the output
    // gives nothing.
    done += k;
  }
  return h;
}

// Takes the whole path in the order a program would: reset, transfer, main volume, voice
// registers, key on. The result is judged by ear, so to speak: three plays differ in one setting
// each and their counts are compared.
TEST_F(RfSound, VoicePlaysOurSampleAtItsPitchAndLoudness) {
  chain();
  // Reset through the library: its initial block goes out by programmed I/O.
  rf_wr32(0x8004FC48, 0x11223344);
  EXPECT_EQ(call("_spu_init", {0}), 0u);
  std::vector<u8> ram = sound_ram();
  // The reset sends the 16 bytes at 0x8004FC48 to sound RAM address 0x1000. The word 0x11223344 is
  // stored low byte first, so 0x44 comes first and 0x11 fourth.
  EXPECT_EQ(ram[0x1000], 0x44);
  EXPECT_EQ(ram[0x1003], 0x11);
  EXPECT_EQ(spu_read(SPU + 0x1AA), 0xC000) << "enabled, not muted";

  // Our sample by DMA to 0x2000.
  square_sample(SAMPLE);
  // Mode 0 selects DMA; mode 1, in the next test, selects programmed I/O.
  EXPECT_EQ(call("SpuSetTransferMode", {0}), 0u);
  // The answer is the address really taken, in bytes. 0x2000 is already a multiple of 8 and comes
  // back unchanged; a refused address would give 0.
  EXPECT_EQ(call("SpuSetTransferStartAddr", {0x2000}), 0x2000u);
  EXPECT_EQ(call("SpuWrite", {SAMPLE, 64}), 64u);
  EXPECT_EQ(rf_rd32(DONE), 0u) << "a DMA write is outstanding until its event is seen";
  ram = sound_ram();
  for (u32 i = 0; i < 64; i++) ASSERT_EQ(ram[0x2000 + i], rf_rd8(SAMPLE + i)) << i;

  // Main volume by the common attributes, the voice by register writes, key on.
  rf_wr32(SETTINGS, 0x3);
  // Offsets 4 and 6 hold the left and right main volume, the two fields that mask 0x3 selects.
  // Without them the voice would play into a closed output.
  rf_wr16(SETTINGS + 4, 0x3FFF);
  rf_wr16(SETTINGS + 6, 0x3FFF);
  call("SpuSetCommonAttr", {SETTINGS});
  // Sets voice 0 anew for each sound. Key on comes last because the voice takes its start address
  // at that moment. Words 0 and 1 are the left and right volume, and word 2 is the pitch.
  auto play = [&](u16 pitch, u16 vol) {
    call("SpuSetKey", {0, 1});
    call("spu_write_reg", {0, vol, 0});
    call("spu_write_reg", {1, vol, 0});
    call("spu_write_reg", {2, pitch, 0});
    call("spu_write_reg", {4, 0x000F, 0});  // fastest attack, full sustain
    call("spu_write_reg", {5, 0, 0});
    // Word 3 is the start and word 7 the repeat address. Both go through spu_set_addr_reg, which
    // turns the byte address 0x2000 into 0x400 units; spu_write_reg with 0 as its last argument
    // would store the value as it stands.
    call("spu_set_addr_reg", {3, 0x2000});
    call("spu_set_addr_reg", {7, 0x2000});
    call("SpuSetKey", {1, 1});
    // These 256 frames are thrown away, so the rising edge does not count towards the peak or the
    // crossings.
    listen(256);  // attack
    return listen(8192);
  };
  // Pitch 0x1000 plays one sample per output frame. At 0x0800 each sample lasts two frames, so the
  // period grows from 28 to 56 frames.
  Heard full = play(0x1000, 0x3FFF);
  Heard half_pitch = play(0x0800, 0x3FFF);
  Heard quiet = play(0x1000, 0x1FFF);
  // 28-sample period at the native rate: two crossings per period.
  EXPECT_NEAR(full.crossings, 2 * 8192 / 28, 3);
  // 8,192 frames hold about 146 periods of 56 frames, hence about 292 crossings against 585 at
  // full pitch. The margin of 3 covers a window that opens in the middle of a period.
  EXPECT_NEAR(half_pitch.crossings, 8192 / 28, 3);
  EXPECT_GT(full.peak, 4000);
  // 0x1FFF is half of 0x3FFF, so twice the quiet peak should meet the full one; 5 percent is left
  // for rounding on the way.
  EXPECT_NEAR(quiet.peak * 2, full.peak, full.peak / 20);
  // One bit per voice: voice 0 is on after the last play.
  EXPECT_EQ(rf_rd32(KEY_STATUS), 1u);
  EXPECT_TRUE(rf_mock_at(PRINTF).calls.empty()) << "no wait ran out";

  // Keyed off, the voice falls silent.
  call("SpuSetKey", {0, 1});
  // Leaves the release 4,096 frames to run out before silence is measured.
  listen(4096);
  EXPECT_EQ(listen(1024).peak, 0);
  EXPECT_EQ(rf_rd32(KEY_STATUS), 0u);
}

// Uses the emulated processor for the copy itself, then scripted readings for the empty count,
// where the point is what is not written.
TEST_F(RfSound, ProgrammedWritesGoInChunksOf64AndIoModeIsCompleteAtOnce) {
  chain();
  call("_spu_init", {0});
  // Steps of 7 do not repeat within 256 bytes, so the 130 values are all different (1, 8, 15, ...)
  // and a lost, doubled or shifted byte shows up.
  for (u32 i = 0; i < 130; i++) rf_wr8(SAMPLE + i, (u8)(i * 7 + 1));
  call("SpuSetTransferMode", {1});
  EXPECT_EQ(rf_rd32(BY_IO), 1u);
  call("SpuSetTransferStartAddr", {0x3000});
  // The reset has already called the wait routine, so the count so far is taken off below: 1 + 3 *
  // 3 = 10 calls belong to the write.
  size_t fw = rf_mock_at(0x8003F0E0).calls.size();
  EXPECT_EQ(call("SpuWrite", {SAMPLE, 130}), 130u);
  EXPECT_EQ(rf_mock_at(0x8003F0E0).calls.size() - fw, 10u) << "one, then three per chunk of 64, 64 and 2";
  std::vector<u8> ram = sound_ram();
  for (u32 i = 0; i < 130; i++) ASSERT_EQ(ram[0x3000 + i], rf_rd8(SAMPLE + i)) << i;
  // With the mode word at 1 the answer is given without asking the event, for the bytes have gone
  // out by the time SpuWrite returns.
  EXPECT_EQ(call("SpuIsTransferCompleted", {0}), 1u);

  // A count of 0 still waits once and clears the transfer bits; no FIFO word.
  rf_io_begin(true);
  rf_io_script = {{SPU + 0x1AA, {0x0030}}};
  fw = rf_mock_at(0x8003F0E0).calls.size();
  call("_spu_writeByIO", {SAMPLE, 0});
  rf_io_end();
  // The one call made before the first chunk; the three that go with each chunk are absent.
  EXPECT_EQ(rf_mock_at(0x8003F0E0).calls.size() - fw, 1u);
  for (const RfIo &io : rf_io_log()) EXPECT_NE(io.addr, SPU + 0x1A8) << io;
}

// A programmed write whose waits never end: each reports once and the copy
// goes on; a chunk of odd length advances the address past its last halfword.
TEST_F(RfSound, ProgrammedWriteReportsEachWaitAndAdvancesByWhatItSent) {
  // Here the wait routine is a plain mock, which makes its calls countable and keeps its own work
  // out of the I/O log.
  RfMock &fw = rf_mock(0x8003F0E0);
  RfMock &print = rf_mock(PRINTF);
  // Each halfword holds 0x100 plus its own offset, so a FIFO value tells where in the sample it
  // was read.
  for (u32 i = 0; i < 80; i += 2) rf_wr16(SAMPLE + i, (u16)(0x100 + i));
  rf_wr16(XADDR, 0x0345);
  // A script's last value repeats. The status reads 0x005 once and 0x400 from then on, so the
  // waits on it never see what they look for. The control register reads 0xFFFF, which shows
  // exactly which bits each write clears.
  rf_io_script = {{SPU + 0x1AE, {0x005, 0x400}}, {SPU + 0x1AA, {0xFFFF}}};
  rf_io_begin(true);
  // 67 bytes make a chunk of 64 and one of 3. The FIFO takes halfwords, so the last 3 bytes go out
  // as two of them, from offsets 64 and 66: 34 writes in all.
  call("_spu_writeByIO", {SAMPLE, 67});
  rf_io_end();
  std::vector<u32> fifo;
  std::vector<RfIo> ctrl;
  const auto log = rf_io_log();
  for (const RfIo &io : log) {
    if (io.write && io.addr == SPU + 0x1A8) fifo.push_back(io.value);
    if (io.write && io.addr == SPU + 0x1AA) ctrl.push_back(io);
  }
  std::vector<u32> want;
  for (u32 i = 0; i < 64; i += 2) want.push_back(0x100 + i);
  want.push_back(0x100 + 64);
  want.push_back(0x100 + 66);
  EXPECT_EQ(fifo, want);
  EXPECT_EQ(log[1], (RfIo{SPU + 0x1A6, 0x0345, 2, 1})) << "the transfer address first";
  // Both chunks set the transfer bits to programmed write, bit 4 on and bit 5 off: 0xFFFF gives
  // 0xFFDF. The last write clears both, giving 0xFFCF.
  EXPECT_EQ(ctrl, (std::vector<RfIo>{{SPU + 0x1AA, 0xFFDF, 2, 1}, {SPU + 0x1AA, 0xFFDF, 2, 1},
                                     {SPU + 0x1AA, 0xFFCF, 2, 1}}));
  ASSERT_EQ(print.calls.size(), 3u);
  // Two reports carry the same text, one for each chunk's wait, and the third names the wait at
  // the end. The format string is shared.
  for (u32 k = 0; k < 3; k++) {
    EXPECT_EQ(print.calls[k].a[0], 0x80011A98u);
    EXPECT_EQ(print.calls[k].a[1], k < 2 ? 0x80011AB8u : 0x80011ACCu) << k;
    EXPECT_EQ(print.calls[k].sp, RF_SP - 48);
  }
  // Counted as 1 before the chunks and 3 for each of the two: the same rule that gives 10 for
  // three chunks.
  EXPECT_EQ(fw.calls.size(), 7u) << "one per round and two per chunk";
  for (const RfCall &k : fw.calls) EXPECT_EQ(k.sp, RF_SP - 48);
}

// The event's set-up and removal in their order, and the completion's
// waits only after a write, every call from the 24-byte frame.
TEST_F(RfSound, DmaEventCallsInOrderFromTheFrame) {
  const u32 EV = 0xF1000004;
  // All callees are plain mocks, so their order and arguments are seen without any of their
  // effects.
  for (u32 a : {0x8003CBFCu, 0x8003CC0Cu, 0x8003F140u, 0x8003CBACu, 0x8003CB8Cu, 0x8003F200u, 0x8003E3F0u,
                0x8003F0E0u})
    rf_mock(a);
  // The answer to the open call is the event's handle, which must turn up again in the enable,
  // close and disable calls.
  rf_mock(0x8003CB7C, {EV});
  // Hands over the calls made since the last look as pairs of address and first argument, checking
  // the frame on the way. It empties rf_calls, so each part of the test begins with a fresh list.
  auto seen = []() {
    std::vector<std::vector<u32>> v;
    for (const RfCall &k : rf_calls) {
      EXPECT_EQ(k.sp, RF_SP - 24) << std::hex << k.addr;
      v.push_back({k.addr, k.a[0]});
    }
    rf_calls.clear();
    return v;
  };
  call("spu_dma_open", {});
  // The call to 0x8003CBFC comes first and the one to 0x8003CC0C last, so the handler and the
  // event are set up between them. The handler 0x8003E9F4 is spu_dma_done and is in place before
  // the event is enabled.
  EXPECT_EQ(seen(), (std::vector<std::vector<u32>>{
                        {0x8003CBFC, 0}, {0x8003F140, 0x8003E9F4}, {0x8003CB7C, 0xF0000009}, {0x8003CBAC, EV},
                        {0x8003CC0C, EV}}));
  EXPECT_EQ(rf_rd32(OPENED), 1u);
  // Values other than zero, so that the clearing by spu_dma_close can be seen.
  rf_wr32(CALLBACK, 0x80070000);
  rf_wr32(CALLBACK + 4, 0x80070004);
  call("spu_dma_close", {});
  auto close = seen();
  ASSERT_EQ(close.size(), 5u);
  // Closing takes the handler away, by passing 0, before the event itself is closed and disabled.
  EXPECT_EQ(close[1], (std::vector<u32>{0x8003F140, 0}));
  EXPECT_EQ(close[2], (std::vector<u32>{0x8003CB8C, EV}));
  EXPECT_EQ(close[3], (std::vector<u32>{0x8003F200, EV}));
  EXPECT_EQ(close[4][0], 0x8003CC0Cu);
  EXPECT_EQ(rf_rd32(CALLBACK + 4), 0u);

  // The word at 0x8004FC58 keeps the direction of the last transfer, 1 for reading. After a write
  // three waits come before the delivery, after a read none.
  for (u32 reading : {0u, 1u}) {
    rf_wr32(0x8004FC58, reading);
    rf_io_script = {{SPU + 0x1AA, {0}}};
    rf_io_begin(true);
    call("spu_dma_done", {});
    rf_io_end();
    auto done = seen();
    ASSERT_EQ(done.size(), reading ? 1u : 4u);
    // Everything before the last call is a wait; the delivery must close the list, whatever the
    // direction.
    for (size_t i = 0; i + 1 < done.size(); i++) EXPECT_EQ(done[i][0], 0x8003F0E0u);
    EXPECT_EQ(done.back()[0], 0x8003E3F0u);
  }
}

TEST_F(RfSound, TransferAddressesRoundToTheUnitAndRefuseTheReservedArea) {
  // What _spu_init would store: rounding on, a unit of 8 bytes and its mask 7.
  rf_wr32(0x8004FC2C, 2);
  rf_wr32(0x8004FC34, 8);
  rf_wr32(0x8004FC38, 7);
  rf_mock_readable(0x8003EF48, "spu_set_addr_reg");
  rf_wr16(XADDR, 0x1234);
  // The accepted range is 0x1010 to 0x7FFF8. An address outside it gives 0 and leaves the stored
  // register value alone, which the preset 0x1234 makes visible.
  EXPECT_EQ(call("SpuSetTransferStartAddr", {0x100F}), 0u);
  EXPECT_EQ(call("SpuSetTransferStartAddr", {0x80000}), 0u);
  EXPECT_EQ(rf_rd16(XADDR), 0x1234);
  // Rounded up to the next multiple of 8: (0x1011 + 7) & ~7 is 0x1018, kept in units as 0x1018 >>
  // 3 = 0x203.
  EXPECT_EQ(call("SpuSetTransferStartAddr", {0x1011}), 0x1018u);
  EXPECT_EQ(rf_rd16(XADDR), 0x203);
  EXPECT_EQ(call("SpuSetTransferStartAddr", {0x7FFF8}), 0x7FFF8u);
  // The range's own ends: the first address taken, the first refused above.
  EXPECT_EQ(call("SpuSetTransferStartAddr", {0x1010}), 0x1010u);
  EXPECT_EQ(rf_rd16(XADDR), 0x202);
  // One byte past the last address is refused before rounding, so it cannot turn into 0x80000.
  EXPECT_EQ(call("SpuSetTransferStartAddr", {0x7FFF9}), 0u);
  EXPECT_EQ(rf_rd16(XADDR), 0x202);

  rf_io_begin(true);
  // Two special register numbers only convert and write nothing: -1 gives the address in units
  // (0x1000 becomes 0x200), -2 gives it in bytes after rounding (0x1001 becomes 0x1008).
  EXPECT_EQ(call("spu_set_addr_reg", {0xFFFFFFFF, 0x1000}), 0x200u);
  EXPECT_EQ(call("spu_set_addr_reg", {0xFFFFFFFE, 0x1001}), 0x1008u);
  EXPECT_TRUE(rf_io_log().empty());
  // With a real register number the rounded byte address is returned while the register gets
  // units: 0x2008 >> 3 = 0x401, written to word 3 at offset 6.
  EXPECT_EQ(call("spu_set_addr_reg", {3, 0x2001}), 0x2008u);
  rf_io_end();
  ASSERT_EQ(rf_io_log().size(), 1u);
  EXPECT_EQ(rf_io_log()[0], (RfIo{SPU + 6, 0x401, 2, 1}));
}

TEST_F(RfSound, DmaSetUpProgramsBlocksOf64BytesAndTimesOut) {
  rf_mock(0x8003F088);
  // The low half of bcr is the block size, 0x10 words or 64 bytes, and the high half the number of
  // blocks, rounded up: 65 bytes need 2 and 130 need 3. A count of 0 gives 0 blocks and is not
  // turned into 1.
  struct Case {
    u32 bytes, bcr;
  } cases[] = {{64, 0x10010}, {65, 0x20010}, {0, 0x10}, {130, 0x30010}};
  for (const Case &c : cases) {
    rf_io_begin(true);
    // Bits 4 and 5 read back as 0x20, DMA write, which is what mode 3 waits for before it programs
    // the channel.
    rf_io_script = {{SPU + 0x1AA, {0x20}}};
    EXPECT_EQ(call("_spu_t", {3, SAMPLE, c.bytes}), 0u);
    rf_io_end();
    auto log = rf_io_log();
    // The waiting reads come first, so the three channel writes are taken from the end of the log.
    // The control word must be last: it starts the transfer with the address and block words
    // already set.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], (RfIo{0x1F8010C0, SAMPLE, 4, 1}));
    EXPECT_EQ(log[log.size() - 2], (RfIo{0x1F8010C4, c.bcr, 4, 1})) << c.bytes;
    EXPECT_EQ(log[log.size() - 1], (RfIo{0x1F8010C8, 0x01000201, 4, 1}));
  }
  // The direction never shows: one read and 3,840 more, then -2.
  rf_io_script.clear();
  rf_io_begin(true);
  EXPECT_EQ(call("_spu_t", {3, SAMPLE, 64}), (u32)-2);
  rf_io_end();
  // The whole log is the wait, so no channel register was touched once it had run out.
  EXPECT_EQ(rf_io_log().size(), 3841u);
  // The home area holds the four argument registers, and no word above it.
  rf_args({2, 0x2000, 7, 9});
  // A marker just above the four argument words; a store beyond the home area would overwrite it.
  rf_wr32(RF_SP + 16, 0xEEEEEEEE);
  zel_mach->cpu.r[8] = 0x12345678;
  rf_io_begin(true);
  rf_call("_spu_t");
  rf_io_end();
  for (u32 k = 0; k < 4; k++) EXPECT_EQ(rf_rd32(RF_SP + 4 * k), (std::vector<u32>{2, 0x2000, 7, 9})[k]);
  EXPECT_EQ(rf_rd32(RF_SP + 16), 0xEEEEEEEEu);
  // Mode 2 only sets the transfer address: 0x2000 is kept as 0x2000 >> 3 = 0x400.
  EXPECT_EQ(rf_rd16(XADDR), 0x400);
}

// The reset's every register access in order, with the waits between them,
// for the full reset and the one that keeps the voices.
TEST_F(RfSound, ResetWritesEveryRegisterInItsOrder) {
  // Static because the mock hooks have no capture. It is emptied for each mode, since the hooks
  // append to it.
  static std::vector<u32> waits_at;
  // The I/O count at the moment of each wait fixes its place among the register accesses, an order
  // that the log alone could not show.
  RfMock &fw = rf_mock(0x8003F0E0, {}, [](RfMock &) { waits_at.push_back(bus_nio); });
  // Adding 0x10000 tells the call that sends the initial block from an ordinary wait in the same
  // list.
  RfMock &io = rf_mock(0x8003E828, {}, [](RfMock &) { waits_at.push_back(0x10000 + bus_nio); });
  RfMock &print = rf_mock(PRINTF);
  constexpr u32 DPCR = 0x1F8010F0;
  for (u32 mode : {0u, 1u}) {
    waits_at.clear();
    fw.calls.clear();
    io.calls.clear();
    // Fills the state words with a pattern, so a cleared word can be told from one that was never
    // touched.
    for (u32 a = 0x8004FC20; a < 0x8004FC48; a += 4) rf_wr32(a, 0x5A5A5A5A);
    for (u32 a = SHADOW + 0x184; a < SHADOW + 0x1A0; a += 4) rf_wr32(a, 0x5A5A5A5A);
    // The DMA control keeps its 0x800 and gains 0xB0000, the bits of channel 4. The status is busy
    // once and then clear, so its wait takes two reads.
    rf_io_script = {{DPCR, {0x00000800}}, {SPU + 0x1AE, {0x7FF, 0}}};
    rf_io_begin(true);
    EXPECT_EQ(call("_spu_init", {mode}), 0u);
    rf_io_end();
    auto W = [](u32 off, u32 v) { return RfIo{SPU + off, v, 2, 1}; };
    // The two lists grow together: each wait is entered as the number of accesses expected before
    // it, here 5. Moving a line below therefore changes both expectations.
    std::vector<RfIo> want = {{DPCR, 0x800, 4, 0}, {DPCR, 0x000B0800, 4, 1}, W(0x180, 0), W(0x182, 0), W(0x1AA, 0)};
    std::vector<u32> waits = {(u32)want.size()};
    for (RfIo w : {W(0x180, 0), W(0x182, 0)}) want.push_back(w);
    want.push_back({SPU + 0x1AE, 0x7FF, 2, 0});
    want.push_back({SPU + 0x1AE, 0, 2, 0});
    for (RfIo w : {W(0x1AC, 4), W(0x184, 0), W(0x186, 0), W(0x18C, 0xFFFF), W(0x18E, 0xFFFF), W(0x198, 0),
                   W(0x19A, 0)})
      want.push_back(w);
    // Mode 1 skips this block and goes from 16 accesses straight to the final control write, 17 in
    // all. Mode 0 makes 173.
    if (mode == 0) {
      for (u32 off : {0x190u, 0x192u, 0x194u, 0x196u, 0x1B0u, 0x1B2u, 0x1B4u, 0x1B6u}) want.push_back(W(off, 0));
      // The initial block goes out after 24 accesses, before a voice is pointed at it.
      waits.push_back(0x10000 + (u32)want.size());
      for (u32 v = 0; v < 24; v++)
        for (u32 k = 0; k < 6; k++) want.push_back(W(16 * v + 2 * k, k == 2 ? 0x3FFF : k == 3 ? 0x200 : 0));
      want.push_back(W(0x188, 0xFFFF));
      want.push_back(W(0x18A, 0x00FF));
      // All 24 voices are keyed on, then off, with four waits after each step: at access 170 and
      // again at 172.
      for (int i = 0; i < 4; i++) waits.push_back((u32)want.size());
      want.push_back(W(0x18C, 0xFFFF));
      want.push_back(W(0x18E, 0x00FF));
      for (int i = 0; i < 4; i++) waits.push_back((u32)want.size());
    }
    want.push_back(W(0x1AA, 0xC000));
    EXPECT_EQ(rf_io_log(), want) << "mode " << mode;
    EXPECT_EQ(waits_at, waits) << "mode " << mode;
    for (const RfCall &k : rf_calls)
      if (k.addr == 0x8003F0E0 || k.addr == 0x8003E828) {
        EXPECT_EQ(k.sp, RF_SP - 32);
      }
    if (mode == 0) {
      ASSERT_EQ(io.calls.size(), 1u);
      EXPECT_EQ(io.calls[0].a[0], 0x8004FC48u);
      EXPECT_EQ(io.calls[0].a[1], 16u);
    }
    // Only the full reset sends a block, so only there does the transfer address end at 0x200.
    EXPECT_EQ(rf_rd16(XADDR), mode == 0 ? 0x200 : 0) << mode;
    EXPECT_EQ(rf_rd16(XADDR + 2), 0x5A5A) << "a halfword";
    const u32 words[][2] = {{BY_IO, 0},       {BY_IO + 4, 0},  {0x8004FC2C, 2}, {0x8004FC30, 3},
                            {0x8004FC34, 8},  {0x8004FC38, 7}, {DONE, 1},       {CALLBACK, 0},
                            {CALLBACK + 4, 0}};
    for (auto &w : words) EXPECT_EQ(rf_rd32(w[0]), w[1]) << std::hex << w[0] << " mode " << mode;
    // The words on either side of the cleared shadow range, 0x188 to 0x19B, must keep their
    // pattern.
    EXPECT_EQ(rf_rd32(SHADOW + 0x184), 0x5A5A5A5Au);
    for (u32 a = SHADOW + 0x188; a < SHADOW + 0x19C; a += 4) EXPECT_EQ(rf_rd32(a), 0u) << std::hex << a;
    EXPECT_EQ(rf_rd32(SHADOW + 0x19C), 0x5A5A5A5Au);
  }
  EXPECT_TRUE(print.calls.empty());
}

// The transfer primitive's directions, its waits that run out, and the
// write entry's two paths, each callee from the routine's frame.
TEST_F(RfSound, TransferPrimitiveByModeAndTheWriteEntrysPaths) {
  // Both delay routines are mocked, so the test can tell which one a direction picks.
  RfMock &delay_rd = rf_mock(0x8003F0B4);
  RfMock &delay_wr = rf_mock(0x8003F088);
  rf_wr16(XADDR, 0x0403);
  // Modes 0 and 1 choose the direction: both wait for the transfer address to read back as stored,
  // then set the transfer bits to 0x30 for reading or 0x20 for writing. Mode 3 waits for the bits
  // of the remembered direction and starts DMA. The rows with -2 make those readings wrong; in
  // 0x1403 only a high bit differs, so the whole value is compared. Mode 4 does nothing.
  struct Case {
    u32 mode, reading_before;
    std::vector<u32> xfer, ctrl;  // scripted reads
    u32 v0, reading_after;
    int ctrl_written;  // -1: none
    u32 chcr;          // 0: no DMA programmed
  } cases[] = {
      {0, 0, {0x0403}, {0x0000}, 0, 1, 0x30, 0},
      {1, 1, {0x0403}, {0xFFFF}, 0, 0, 0xFFEF, 0},
      {0, 0, {0x0402}, {0x0000}, (u32)-2, 1, -1, 0},
      {1, 1, {0x1403}, {0x0000}, (u32)-2, 0, -1, 0},
      {3, 1, {}, {0x0030}, 0, 1, -1, 0x01000200},
      {3, 0, {}, {0x0030}, (u32)-2, 0, -1, 0},
      {4, 1, {}, {}, 0, 1, -1, 0},
  };
  for (const Case &c : cases) {
    rf_calls.clear();
    rf_wr32(0x8004FC58, c.reading_before);
    rf_io_script = {{SPU + 0x1A6, c.xfer}, {SPU + 0x1AA, c.ctrl}};
    rf_io_begin(true);
    EXPECT_EQ(call("_spu_t", {c.mode, SAMPLE, 64}), c.v0) << c.mode;
    rf_io_end();
    EXPECT_EQ(rf_rd32(0x8004FC58), c.reading_after) << c.mode;
    const auto log = rf_io_log();
    // Keeps the last value written to the register, with -1 standing for no write, since 0 would
    // be a possible value.
    int written = -1;
    u32 chcr = 0;
    for (const RfIo &io : log) {
      if (io.write && io.addr == SPU + 0x1AA) written = (int)io.value;
      if (io.write && io.addr == 0x1F8010C8) chcr = io.value;
    }
    EXPECT_EQ(written, c.ctrl_written) << c.mode << " " << c.v0;
    EXPECT_EQ(chcr, c.chcr) << c.mode << " " << c.v0;
    if (c.v0 == (u32)-2) {
      // One read and 3,840 more, nothing else: a wait that runs out leaves without a write. In
      // modes 0 and 1 the direction word has been changed by then all the same.
      EXPECT_EQ(log.size(), 3841u) << c.mode;
    }
    if (c.chcr) {
      ASSERT_EQ(rf_calls.size(), 1u);
      EXPECT_EQ(rf_calls[0].addr, 0x8003F0B4u) << "the reading delay";
      EXPECT_EQ(rf_calls[0].sp, RF_SP - 24);
    }
  }
  EXPECT_TRUE(delay_wr.calls.empty());
  // One row of the table gets as far as programming DMA, so the delay is set once.
  EXPECT_EQ(delay_rd.calls.size(), 1u);

  // The write entry: by programmed I/O, or address, direction and DMA.
  RfMock &io = rf_mock(0x8003E828);
  // With the primitive mocked, the entry's three steps are seen as calls and nothing is
  // transferred.
  RfMock &t = rf_mock(0x8003EB80);
  // The programmed path runs first and must not call the primitive, so the three calls counted
  // afterwards belong to the DMA path.
  for (u32 by_io : {1u, 0u}) {
    rf_calls.clear();
    rf_wr32(BY_IO, by_io);
    EXPECT_EQ(call("_spu_write", {SAMPLE, 130}), 130u);
    if (by_io) {
      ASSERT_EQ(rf_calls.size(), 1u);
      EXPECT_EQ(io.calls.back().a[0], SAMPLE);
      EXPECT_EQ(io.calls.back().a[1], 130u);
    } else {
      ASSERT_EQ(rf_calls.size(), 3u);
      ASSERT_EQ(t.calls.size(), 3u);
      EXPECT_EQ(t.calls[0].a[0], 2u);
      // The primitive expects bytes, so the stored units are turned back: 0x0403 << 3 is 0x2018.
      // Address, then direction, then DMA is the order required, as each step waits for the one
      // before.
      EXPECT_EQ(t.calls[0].a[1], 0x0403u << 3);
      EXPECT_EQ(t.calls[1].a[0], 1u);
      EXPECT_EQ(t.calls[2].a[0], 3u);
      EXPECT_EQ(t.calls[2].a[1], SAMPLE);
      EXPECT_EQ(t.calls[2].a[2], 130u);
    }
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 32);
  }
}

// Register words: the shift on request, the bus delay's bit fields, the
// address rounding only with alignment and a unit.
TEST_F(RfSound, RegisterWordsShiftsDelayBitsAndRounding) {
  rf_io_begin(true);
  // Register 5 lies at offset 10. With the last argument 1 the value is shifted into units, 0x2008
  // to 0x401; with 0 it is stored as it is, cut to 16 bits, so 0x12345 becomes 0x2345.
  call("spu_write_reg", {5, 0x2008, 1});
  call("spu_write_reg", {5, 0x12345, 0});
  rf_io_end();
  EXPECT_EQ(rf_io_log(), (std::vector<RfIo>{{SPU + 10, 0x401, 2, 1}, {SPU + 10, 0x2345, 2, 1}}));

  // Bits 24..27 cleared, bit 29 set, bit 28 and the rest kept.
  const u32 delays[][2] = {{0xFFFFFFFF, 0xF0FFFFFF}, {0x0F000000, 0x20000000}, {0x10000000, 0x30000000},
                           {0x00123456, 0x20123456}};
  for (auto &d : delays) {
    rf_io_script = {{0x1F801014, {d[0]}}};
    rf_io_begin(true);
    call("spu_set_delay_write", {});
    rf_io_end();
    ASSERT_EQ(rf_io_log().size(), 2u);
    EXPECT_EQ(rf_io_log()[1], (RfIo{0x1F801014, d[1], 4, 1})) << std::hex << d[0];
  }

  // Rounding needs both an alignment and a unit; with either at 0 the address passes through. With
  // a unit of 16, 0x2001 goes up to 0x2010, while an address already on a boundary stays.
  struct Case {
    u32 align, unit, addr, v0;
  } cases[] = {{0, 8, 0x2001, 0x2001}, {2, 0, 0x2001, 0x2001}, {2, 8, 0x2008, 0x2008}, {2, 8, 0x2007, 0x2008},
               {2, 16, 0x2001, 0x2010}};
  for (const Case &c : cases) {
    rf_wr32(0x8004FC2C, c.align);
    rf_wr32(0x8004FC34, c.unit);
    rf_wr32(0x8004FC38, c.unit ? c.unit - 1 : 0);
    // Register number -2 returns the rounded address without writing, so no I/O script is needed.
    EXPECT_EQ(call("spu_set_addr_reg", {0xFFFFFFFE, c.addr}), c.v0) << c.align << " " << c.unit << " " << c.addr;
  }
}

// The completion test: answered at once in I/O mode or when done; an event
// answer other than 1 passed back without waiting; each test from the frame.
TEST_F(RfSound, TransferCompletionByModeAndEventAnswer) {
  rf_wr32(EVENT, 0xF1000004);
  // With the wait argument 1 the test repeats until an answer is not 0, then returns 1 and marks
  // the transfer done, even for an answer of 7. Without it a single test is made and its answer
  // returned, and only 1 marks it done. A wait argument of 2 counts as not waiting.
  struct Case {
    u32 xmode, done, wait;
    std::vector<u32> answers;
    u32 v0, done_after;
    size_t tests;
  } cases[] = {
      {1, 0, 0, {0}, 1, 0, 0},   {0, 1, 0, {0}, 1, 1, 0},      {0, 0, 0, {1}, 1, 1, 1},
      {0, 0, 0, {5}, 5, 0, 1},   {0, 0, 2, {0}, 0, 0, 1},      {0, 0, 1, {0, 0, 7}, 1, 1, 3},
  };
  for (const Case &c : cases) {
    // Each row needs its own answers and its own call count, so the mock of the row before is
    // dropped.
    rf_mocks().clear();
    // A wait that would never end is stopped with an answer of its own.
    RfMock &test = rf_mock(0x8003CB9C, c.answers, [](RfMock &m) {
      // No row needs more than three tests, so 16 leaves ample room.
      if (m.calls.size() <= 16) return;
      ADD_FAILURE() << "the event is tested without end";
      // Register 2 carries the return value; a value other than 0 ends the guest's loop and lets
      // the failure be reported instead of hanging the run.
      zel_mach->cpu.r[2] = 9;
    });
    rf_wr32(XMODE, c.xmode);
    rf_wr32(DONE, c.done);
    EXPECT_EQ(call("SpuIsTransferCompleted", {c.wait}), c.v0) << c.xmode << c.done << c.wait;
    EXPECT_EQ(rf_rd32(DONE), c.done_after) << c.xmode << c.done << c.wait;
    ASSERT_EQ(test.calls.size(), c.tests);
    for (const RfCall &k : test.calls) {
      EXPECT_EQ(k.a[0], 0xF1000004u);
      EXPECT_EQ(k.sp, RF_SP - 32);
    }
  }
}

TEST_F(RfSound, InitWaitThatRunsOutReportsAndGoesOn) {
  rf_mock(0x8003F0E0);
  rf_mock(PRINTF);
  rf_io_begin(true);
  // The status stays busy for good, so the wait has to give up by itself.
  rf_io_script = {{SPU + 0x1AE, {0x7FF}}};
  EXPECT_EQ(call("_spu_init", {1}), 0u);
  rf_io_end();
  ASSERT_EQ(rf_mock_at(PRINTF).calls.size(), 1u);
  EXPECT_EQ(rf_mock_at(PRINTF).calls[0].a[0], 0x80011A98u);
  EXPECT_EQ(rf_mock_at(PRINTF).calls[0].a[1], 0x80011AA8u);
  // Mode 1 leaves the voices and sound RAM alone.
  for (const RfIo &io : rf_io_log())
    if (io.write) {
      // The voice registers take 24 * 16 = 0x180 bytes from the base.
      EXPECT_FALSE(io.addr >= SPU && io.addr < SPU + 0x180) << io;
    }
  // The address stays 0, for the initial block that would move it to 0x200 is not sent.
  EXPECT_EQ(rf_rd16(XADDR), 0);
  EXPECT_EQ(rf_rd32(DONE), 1u);
}

TEST_F(RfSound, ControlSwitchesClampAndKeepOtherBits) {
  // The clock is held to 0..63 and placed in bits 8 to 13: 100 becomes 63, and 0xC000 becomes
  // 0xFF00. The limited value is returned. Mute works backwards on bit 14, 1 clearing it and 0
  // setting it; another argument is returned with nothing done.
  struct Case {
    const char *fn;
    u32 arg, before, v0;
    int after;  // -1: no write
  } cases[] = {
      {"SpuSetNoiseClock", (u32)-5, 0xC0FF, 0, 0xC0FF & ~0x3F00},
      {"SpuSetNoiseClock", 100, 0xC000, 63, 0xFF00},
      {"SpuSetNoiseClock", 5, 0xFFFF, 5, 0xC5FF},
      {"SpuSetNoiseClock", 0, 0xFFFF, 0, 0xC0FF},
      {"SpuSetNoiseClock", 1, 0x0000, 1, 0x0100},
      {"SpuSetNoiseClock", 63, 0x0000, 63, 0x3F00},
      {"SpuSetNoiseClock", 64, 0x0000, 63, 0x3F00},
      {"SpuSetMute", 1, 0xC000, 1, 0x8000},
      {"SpuSetMute", 0, 0x8000, 0, 0xC000},
      {"SpuSetMute", 2, 0x8000, 2, -1},
  };
  for (const Case &c : cases) {
    rf_io_script = {{SPU + 0x1AA, {c.before}}};
    rf_io_begin(true);
    EXPECT_EQ(call(c.fn, {c.arg}), c.v0) << c.fn << " " << (s32)c.arg;
    rf_io_end();
    auto log = rf_io_log();
    if (c.after < 0) {
      // An argument that is neither 0 nor 1 does not even read the register.
      EXPECT_TRUE(log.empty()) << c.fn;
    } else {
      ASSERT_EQ(log.size(), 2u) << c.fn;
      EXPECT_EQ(log[1], (RfIo{SPU + 0x1AA, (u32)c.after, 2, 1})) << c.fn << " " << (s32)c.arg;
    }
  }
}

// The two one-call entries hand their callee its arguments from a 24-byte
// frame and pass its answer back.
TEST_F(RfSound, OneCallEntriesCallFromTheirFrame) {
  // The first entry puts channel 4 in front and moves its own argument to second place. The second
  // ignores what it was given and passes 0, which is why the junk argument is there.
  struct Case {
    const char *name;
    u32 callee, a0, want0;
  } cases[] = {
      {"spu_set_dma_callback", 0x8003C074, 0x8003E9F4, 4},
      {"SpuInit", 0x8003E420, 0x12345678, 0},
  };
  for (const Case &c : cases) {
    RfMock &m = rf_mock(c.callee, {0xCAFE});
    EXPECT_EQ(call(c.name, {c.a0}), 0xCAFEu) << c.name;
    ASSERT_EQ(m.calls.size(), 1u) << c.name;
    EXPECT_EQ(m.calls[0].a[0], c.want0) << c.name;
    if (c.want0) {
      EXPECT_EQ(m.calls[0].a[1], c.a0) << c.name;
    }
    EXPECT_EQ(m.calls[0].sp, RF_SP - 24) << c.name;
  }
}

TEST_F(RfSound, DmaEventOpensOnceAndCompletionIsSeenThroughIt) {
  const u32 EV = 0xF1000004;
  rf_mock(0x8003CBFC);
  rf_mock(0x8003CC0C);
  RfMock &cb = rf_mock(0x8003C074, {0});
  RfMock &open = rf_mock(0x8003CB7C, {EV});
  RfMock &enable = rf_mock(0x8003CBAC);
  // Let through to the real routine, so the mock behind it sees the arguments as they finally
  // arrive: channel 4 and the handler.
  rf_mock_readable(0x8003F140, "spu_set_dma_callback");
  call("spu_dma_open", {});
  call("spu_dma_open", {});
  // The second call finds the event already open and opens nothing more.
  ASSERT_EQ(open.calls.size(), 1u);
  EXPECT_EQ(open.calls[0].a[0], 0xF0000009u);
  EXPECT_EQ(open.calls[0].a[1], 0x20u);
  EXPECT_EQ(open.calls[0].a[2], 0x2000u);
  EXPECT_EQ(open.calls[0].a[3], 0u) << "the event's handler: none";
  EXPECT_EQ(enable.calls[0].a[0], EV);
  EXPECT_EQ(cb.calls[0].a[0], 4u);
  EXPECT_EQ(cb.calls[0].a[1], 0x8003E9F4u);
  EXPECT_EQ(rf_rd32(EVENT), EV);

  // Waiting: the event test repeats until it answers.
  RfMock &test = rf_mock(0x8003CB9C, {0, 0, 1});
  // Marks a transfer as outstanding; otherwise the completion test would answer 1 without asking
  // the event.
  rf_wr32(DONE, 0);
  // One test is made and its 0 returned. The waiting call below uses up the remaining answers, 0
  // and 1, which makes three tests in all.
  EXPECT_EQ(call("SpuIsTransferCompleted", {0}), 0u);
  EXPECT_EQ(rf_rd32(DONE), 0u);
  EXPECT_EQ(call("SpuIsTransferCompleted", {1}), 1u);
  EXPECT_EQ(test.calls.size(), 3u);
  EXPECT_EQ(test.calls[0].a[0], EV);
  EXPECT_EQ(rf_rd32(DONE), 1u);
  EXPECT_EQ(call("SpuIsTransferCompleted", {1}), 1u);
  EXPECT_EQ(test.calls.size(), 3u) << "done: no event test";

  // Completion: the transfer bits cleared, the event delivered (or the callback called).
  RfMock &deliver = rf_mock(0x8003E3F0);
  rf_mock(0x8003F0E0);
  rf_io_begin(true);
  rf_io_script = {{SPU + 0x1AA, {0xC020, 0xC000}}};
  call("spu_dma_done", {});
  rf_io_end();
  // The write follows the first read directly: 0xC020 with bits 4 and 5 cleared is 0xC000.
  EXPECT_EQ(rf_io_log()[1], (RfIo{SPU + 0x1AA, 0xC000, 2, 1}));
  ASSERT_EQ(deliver.calls.size(), 1u);
  // The wait for the transfer bits: each read of the control register until
  // bits 4 and 5 are both clear, or 3,840 reads after the first, then on.
  {
    // In the second row bit 4 alone and then bit 5 alone keep the wait going, while 0xFFCF, with
    // all other bits set, ends it. In the third the bits never clear and the limit is reached.
    struct Case {
      std::vector<u32> reads;  // after the read of the clearing
      u32 count;               // reads of the wait
    } cases[] = {{{0xC000}, 1}, {{0x0010, 0x0020, 0xFFCF}, 3}, {{0x0030}, 3841}};
    for (const Case &c : cases) {
      SCOPED_TRACE(c.count);
      std::vector<u32> script = {0xC020};
      script.insert(script.end(), c.reads.begin(), c.reads.end());
      rf_io_script = {{SPU + 0x1AA, script}};
      rf_io_begin(true);
      call("spu_dma_done", {});
      rf_io_end();
      std::vector<RfIo> want = {{SPU + 0x1AA, 0xC020, 2, 0}, {SPU + 0x1AA, 0xC000, 2, 1}};
      // Follows the script's rule that the last value repeats, so a single reading of 0x0030
      // stands for all 3,841.
      for (u32 i = 0; i < c.count; i++) want.push_back({SPU + 0x1AA, c.reads[std::min<size_t>(i, c.reads.size() - 1)], 2, 0});
      std::vector<RfIo> got;
      for (const RfIo &x : rf_io_log())
        if (x.addr == SPU + 0x1AA) got.push_back(x);
      EXPECT_EQ(got, want);
    }
    // One delivery from the first completion and three from the table.
    EXPECT_EQ(deliver.calls.size(), 4u) << "delivered after every wait, met or not";
  }
  EXPECT_EQ(deliver.calls[0].a[0], 0xF0000009u);
  EXPECT_EQ(deliver.calls[0].a[1], 0x20u);
  RfMock &user = rf_mock(0x80070000);
  // With a callback address set, completion calls it in place of the delivery, so the count above
  // stays at 4.
  rf_wr32(CALLBACK, 0x80070000);
  call("spu_dma_done", {});
  ASSERT_EQ(user.calls.size(), 1u);
  EXPECT_EQ(user.calls[0].a[0], 0xF0000000u);
  EXPECT_EQ(deliver.calls.size(), 4u);

  RfMock &close = rf_mock(0x8003CB8C);
  RfMock &disable = rf_mock(0x8003F200);
  call("spu_dma_close", {});
  // The second close finds nothing open, so close and disable are called once each.
  call("spu_dma_close", {});
  EXPECT_EQ(close.calls.size(), 1u);
  EXPECT_EQ(disable.calls.size(), 1u);
  EXPECT_EQ(rf_rd32(OPENED), 0u);
  EXPECT_EQ(rf_rd32(CALLBACK), 0u);
}

TEST_F(RfSound, KeysFollowTheDeferFlag) {
  rf_io_begin(true);
  // Voices are split over two registers of 16 and 8 bits: 0x01800003 writes 3 and 0x80. Bit 24 has
  // no voice and is dropped from the register and from the status word.
  call("SpuSetKey", {1, 0x01800003});
  // An argument that is neither 0 nor 1 changes no register and no status; the log below has no
  // entry for it.
  call("SpuSetKey", {2, 0xFF});
  EXPECT_EQ(rf_rd32(KEY_STATUS), 0x00800003u);
  call("SpuSetKey", {0, 0x1});
  EXPECT_EQ(rf_rd32(KEY_STATUS), 0x00800002u);
  rf_io_end();
  std::vector<RfIo> want = {{SPU + 0x188, 3, 2, 1}, {SPU + 0x18A, 0x80, 2, 1}, {SPU + 0x18C, 1, 2, 1},
                            {SPU + 0x18E, 0, 2, 1}};
  EXPECT_EQ(rf_io_log(), want);

  // Deferred: the shadow words, the pending bit, the other shadow word cleared.
  rf_wr32(DEFER, 1);
  // Key-off bits are already waiting, so keying on must take out the same voices: 0x000F without
  // voices 0 and 1 leaves 0xC, and voice 16 empties the high word.
  rf_wr16(SHADOW + 0x18C, 0x000F);
  rf_wr16(SHADOW + 0x18E, 0x0001);
  rf_io_begin(true);
  call("SpuSetKey", {1, 0x10003});
  rf_io_end();
  EXPECT_TRUE(rf_io_log().empty());
  EXPECT_EQ(rf_rd16(SHADOW + 0x188), 3);
  EXPECT_EQ(rf_rd16(SHADOW + 0x18A), 1);
  EXPECT_EQ(rf_rd16(SHADOW + 0x18C), 0xC);
  EXPECT_EQ(rf_rd16(SHADOW + 0x18E), 0);
  EXPECT_EQ(rf_rd32(DEF_KEYS), 0x10003u);
  EXPECT_EQ(rf_rd32(DEF_PENDING), 1u);
  // Still the value from the direct calls above: deferred keys are kept in their own word.
  EXPECT_EQ(rf_rd32(KEY_STATUS), 0x00800002u);
  // Bit 16 of the processor's status register isolates the cache, so guest stores no longer reach
  // memory. The keys off that follow therefore leave the deferred word as it was.
  zel_mach->cpu.cop0[12] |= 0x10000;
  call("SpuSetKey", {0, 0x3});
  EXPECT_EQ(rf_rd32(DEF_KEYS), 0x10003u);
}

// Deferred keys off: the shadow key-off words, the voices taken out of the
// shadow key-on words only where they were set, voices above 23 dropped.
TEST_F(RfSound, DeferredKeysOffTakeTheVoicesOutOfTheKeyOnWords) {
  rf_wr32(DEFER, 1);
  // The first row names voices 0, 1, 16, 23 and 24; the last is dropped, and 0x00FF000F without
  // 0x00810003 leaves 0x007E000C. The second names a voice that was not waiting to be keyed on. In
  // the third only the low word shares a voice with the keys off.
  struct Case {
    u32 voices;
    u16 on_lo, on_hi;
    u32 keys_before;
    u16 off_lo, off_hi, on_lo_after, on_hi_after;
    u32 keys_after;
  } cases[] = {
      {0x01810003, 0x000F, 0x0083, 0x00FF000F, 0x0003, 0x0081, 0x000C, 0x0002, 0x007E000C},
      {0x00000010, 0x000F, 0x0083, 0x00FF000F, 0x0010, 0x0000, 0x000F, 0x0083, 0x00FF000F},
      {0x00020001, 0x000F, 0x0081, 0x0081000F, 0x0001, 0x0002, 0x000E, 0x0081, 0x0081000E},
  };
  for (const Case &c : cases) {
    rf_wr16(SHADOW + 0x188, c.on_lo);
    rf_wr16(SHADOW + 0x18A, c.on_hi);
    // A preset that must be replaced and not added to: the key-off words end up holding just the
    // voices of this call.
    rf_wr16(SHADOW + 0x18C, 0x5555);
    rf_wr16(SHADOW + 0x18E, 0x5555);
    rf_wr32(DEF_KEYS, c.keys_before);
    // The pending word starts with another group's bit, so the 5 at the end shows that bit 0 was
    // added and the rest kept.
    rf_wr32(DEF_PENDING, 4);
    rf_io_begin(true);
    // Shadow words are plain memory and do not appear in the I/O log. The trace shows the stores
    // themselves, so a store of an unchanged value would be noticed too.
    rf_trace_begin();
    call("SpuSetKey", {0, c.voices});
    rf_trace_end();
    rf_io_end();
    EXPECT_TRUE(rf_io_log().empty());
    // A key-on word is stored only where it shares a voice with the keys off.
    std::vector<u32> on_stores, want_on;
    for (const RfIo &x : rf_trace)
      if (x.write && (x.addr == SHADOW + 0x188 || x.addr == SHADOW + 0x18A)) on_stores.push_back(x.addr);
    if (c.voices & c.on_lo & 0xFFFF) want_on.push_back(SHADOW + 0x188);
    if ((c.voices >> 16) & c.on_hi & 0xFF) want_on.push_back(SHADOW + 0x18A);
    EXPECT_EQ(on_stores, want_on) << std::hex << c.voices;
    EXPECT_EQ(rf_rd16(SHADOW + 0x18C), c.off_lo) << std::hex << c.voices;
    EXPECT_EQ(rf_rd16(SHADOW + 0x18E), c.off_hi) << std::hex << c.voices;
    EXPECT_EQ(rf_rd16(SHADOW + 0x188), c.on_lo_after) << std::hex << c.voices;
    EXPECT_EQ(rf_rd16(SHADOW + 0x18A), c.on_hi_after) << std::hex << c.voices;
    EXPECT_EQ(rf_rd32(DEF_KEYS), c.keys_after) << std::hex << c.voices;
    EXPECT_EQ(rf_rd32(DEF_PENDING), 5u);
  }
}

TEST_F(RfSound, VoiceSwitchesReturnTheStateAndMarkDeferredGroups) {
  // An on argument of 1 adds the voices, 0 removes them and 2 only reports. Setting voices 2 and
  // 16 on top of 0x0001 and 0x0002 gives 5 and 3, returned joined as 0x030005. Deferred changes
  // mark the group by its registers: 200 is bit 1, 202 is bit 2 and 204 is bit 3. A report marks
  // nothing.
  struct Case {
    u32 on, voices, lo, hi, defer;
    u32 v0, lo_after, hi_after, pending;
  } cases[] = {
      {1, 0x010004, 202, 203, 0, 0x030005, 0x0005, 0x0003, 0},
      {0, 0x020001, 202, 203, 0, 0x000000, 0x0000, 0x0000, 0},
      {2, 0xFFFFFF, 202, 203, 0, 0x020001, 0x0001, 0x0002, 0},
      {1, 0x000010, 200, 201, 1, 0x020011, 0x0011, 0x0002, 2},
      {1, 0x000010, 204, 205, 1, 0x020011, 0x0011, 0x0002, 8},
      {1, 0x000010, 202, 203, 1, 0x020011, 0x0011, 0x0002, 4},
      {2, 0x000010, 202, 203, 1, 0x020001, 0x0001, 0x0002, 0},
  };
  for (const Case &c : cases) {
    rf_wr32(DEFER, c.defer);
    rf_wr32(DEF_PENDING, 0);
    // The routine works on shadow memory or on the registers at the same offsets, twice the
    // register number.
    u32 base = c.defer ? SHADOW : SPU;
    u32 lo_at = base + 2 * c.lo, hi_at = base + 2 * c.hi;
    if (c.defer) {
      rf_wr16(lo_at, 0x0001);
      rf_wr16(hi_at, 0x0002);
    } else {
      rf_io_script = {{lo_at, {0x0001}}, {hi_at, {0x0002}}};
    }
    rf_io_begin(true);
    EXPECT_EQ(call("_SpuSetAnyVoice", {c.on, c.voices, c.lo, c.hi}), c.v0) << c.on << " " << c.lo;
    rf_io_end();
    EXPECT_EQ(rf_rd32(DEF_PENDING), c.pending) << c.on << " " << c.lo << " defer " << c.defer;
    if (c.defer) {
      EXPECT_EQ(rf_rd16(lo_at), c.lo_after);
      EXPECT_EQ(rf_rd16(hi_at), c.hi_after);
    } else if (c.on > 1) {
      EXPECT_EQ(rf_io_log().size(), 2u) << "reads only";
    } else {
      auto log = rf_io_log();
      // Two reads for the state returned, then a read and a write for each half, low before high.
      ASSERT_EQ(log.size(), 6u);
      EXPECT_EQ(log[3], (RfIo{lo_at, c.lo_after, 2, 1}));
      EXPECT_EQ(log[5], (RfIo{hi_at, c.hi_after, 2, 1}));
    }
  }
  // From clear registers: the state takes voice 0, and nothing above voice 23.
  rf_wr32(DEFER, 0);
  rf_io_script = {{SPU + 0x194, {0}}, {SPU + 0x196, {0}}};
  rf_io_begin(true);
  // 0x01800001 names voices 0, 23 and 24; the last has no place in the high register, so 0x80 is
  // stored and 0x800001 returned.
  EXPECT_EQ(call("_SpuSetAnyVoice", {1, 0x01800001, 202, 203}), 0x800001u);
  rf_io_end();
  auto log = rf_io_log();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0], (RfIo{SPU + 0x196, 0, 2, 0})) << "the high register read first";
  EXPECT_EQ(log[1], (RfIo{SPU + 0x194, 0, 2, 0}));
  EXPECT_EQ(log[3], (RfIo{SPU + 0x194, 0x0001, 2, 1}));
  EXPECT_EQ(log[5], (RfIo{SPU + 0x196, 0x0080, 2, 1}));

  // The noise entry is the switch on the noise pair.
  RfMock &any = rf_mock(0x8003F28C, {0x55});
  EXPECT_EQ(call("SpuSetNoiseVoice", {1, 0x30}), 0x55u);
  EXPECT_EQ(any.calls[0].a[2], 202u);
  EXPECT_EQ(any.calls[0].a[3], 203u);
  EXPECT_EQ(any.calls[0].sp, RF_SP - 24);
}

TEST_F(RfSound, CommonAttributesByMask) {
  // Mask bit 0x4 says that the mode field counts. Modes 1 to 7 select a sweep, 0x8000 plus 0x1000
  // for each mode above 1, with the volume held to 0..127: mode 3 and 200 give 0xA07F, mode 1 and
  // -3 give 0x8000. Mode 8 is out of range and stores the plain volume.
  struct Case {
    u32 mask;
    u16 mode_l;
    s16 vol_l;
    std::vector<RfIo> want;
  } cases[] = {
      // CD mix off: a read-modify-write of the control register only.
      {0x200, 0, 0, {{SPU + 0x1AA, 0xC001, 2, 0}, {SPU + 0x1AA, 0xC000, 2, 1}}},
      // Volume without its mode bit: the mode is not read, the value kept to 15 bits.
      {0x1, 3, -2, {{SPU + 0x180, 0x7FFE, 2, 1}}},
      {0x5, 3, 200, {{SPU + 0x180, 0xA07F, 2, 1}}},
      {0x5, 8, 200, {{SPU + 0x180, 200, 2, 1}}},
      {0x5, 1, -3, {{SPU + 0x180, 0x8000, 2, 1}}},
  };
  for (const Case &c : cases) {
    // Clears the 40 bytes of settings, so nothing is left from the row before.
    for (u32 i = 0; i < 40; i += 4) rf_wr32(SETTINGS + i, 0);
    rf_wr32(SETTINGS, c.mask);
    rf_wr16(SETTINGS + 4, (u16)c.vol_l);
    rf_wr16(SETTINGS + 8, c.mode_l);
    rf_io_script = {{SPU + 0x1AA, {0xC001}}};
    rf_io_begin(true);
    call("SpuSetCommonAttr", {SETTINGS});
    rf_io_end();
    EXPECT_EQ(rf_io_log(), c.want) << std::hex << c.mask;
  }
  // Mask 0: all ten rows, in order.
  for (u32 i = 0; i < 40; i += 4) rf_wr32(SETTINGS + i, 0);
  rf_wr32(SETTINGS + 24, 1);
  rf_io_begin(true);
  call("SpuSetCommonAttr", {SETTINGS});
  rf_io_end();
  std::vector<u32> writes;
  for (const RfIo &io : rf_io_log())
    if (io.write) writes.push_back(io.addr - SPU);
  // The four switches share one control register, hence four writes to 0x1AA, one for each.
  EXPECT_EQ(writes, (std::vector<u32>{0x180, 0x182, 0x1B0, 0x1B2, 0x1B4, 0x1B6, 0x1AA, 0x1AA, 0x1AA, 0x1AA}));
}

// Each mask bit alone reaches its own register with its own field; the
// mode bits alone write nothing.
TEST_F(RfSound, CommonAttributesEachBitAlone) {
  auto W = [](u32 off, u32 v) { return RfIo{SPU + off, v, 2, 1}; };
  // The control register is read before each change, because its other bits belong to other
  // settings.
  const RfIo R = {SPU + 0x1AA, 0, 2, 0};
  // Mode 7 is the highest sweep: 0x8000 + 6 * 0x1000 is 0xE000, and 0x2222 is held to 0x7F, giving
  // 0xE07F.
  struct Case {
    u32 mask;
    u16 mode_r;
    std::vector<RfIo> want;
  } cases[] = {
      {0x1, 0, {W(0x180, 0x1111)}},    {0x2, 2, {W(0x182, 0x2222)}},    {0xA, 2, {W(0x182, 0x907F)}},
      {0xA, 7, {W(0x182, 0xE07F)}},    {0x40, 0, {W(0x1B0, 0x3333)}},   {0x80, 0, {W(0x1B2, 0x4444)}},
      {0x400, 0, {W(0x1B4, 0x5555)}},  {0x800, 0, {W(0x1B6, 0x6666)}},  {0x100, 0, {R, W(0x1AA, 0x4)}},
      {0x200, 0, {R, W(0x1AA, 0x1)}},  {0x1000, 0, {R, W(0x1AA, 0x8)}}, {0x2000, 0, {R, W(0x1AA, 0x2)}},
      {0x4, 3, {}},                    {0x8, 3, {}},                    {0x4000, 0, {}},
  };
  for (const Case &c : cases) {
    rf_wr32(SETTINGS, c.mask);
    // Each field has a value of its own, so one read from the wrong offset would show in the
    // register.
    rf_wr16(SETTINGS + 4, 0x1111);
    rf_wr16(SETTINGS + 6, 0x2222);
    rf_wr16(SETTINGS + 8, 0);
    rf_wr16(SETTINGS + 10, c.mode_r);
    rf_wr16(SETTINGS + 16, 0x3333);
    rf_wr16(SETTINGS + 18, 0x4444);
    for (u32 off : {20u, 24u, 32u, 36u}) rf_wr32(SETTINGS + off, 1);
    rf_wr16(SETTINGS + 28, 0x5555);
    rf_wr16(SETTINGS + 30, 0x6666);
    rf_io_script = {{SPU + 0x1AA, {0}}};
    rf_io_begin(true);
    call("SpuSetCommonAttr", {SETTINGS});
    rf_io_end();
    EXPECT_EQ(rf_io_log(), c.want) << std::hex << c.mask << " mode " << c.mode_r;
  }
}

TEST_F(RfSound, EntriesCallTheirRoutinesInTheirFrames) {
  // An unusual answer, -3, that could only have come from the callee.
  RfMock &range = rf_mock(0x8003FD84, {0xFFFFFFFD});
  EXPECT_EQ(call("SpuSetVoiceAttr", {SETTINGS}), 0xFFFFFFFDu);
  EXPECT_EQ(range.calls[0].a[0], SETTINGS);
  // The whole range of voices, first 0 and last 23.
  EXPECT_EQ(range.calls[0].a[1], 0u);
  EXPECT_EQ(range.calls[0].a[2], 23u);
  EXPECT_EQ(range.calls[0].a[3], 0u);
  EXPECT_EQ(range.calls[0].sp, RF_SP - 24);

  rf_calls.clear();
  // The first word of the settings names the voices; the key call must get it unchanged.
  // Attributes come before the key, so the voices start with their new settings.
  rf_wr32(SETTINGS, 0x00C00001);
  RfMock &attr = rf_mock(0x8003FD5C);
  RfMock &key = rf_mock(0x8003F4E4);
  call("SpuSetKeyOnWithAttr", {SETTINGS});
  ASSERT_EQ(rf_calls.size(), 2u);
  EXPECT_EQ(rf_calls[0].addr, 0x8003FD5Cu);
  EXPECT_EQ(attr.calls[0].a[0], SETTINGS);
  EXPECT_EQ(key.calls[0].a[0], 1u);
  EXPECT_EQ(key.calls[0].a[1], 0x00C00001u);
  EXPECT_EQ(attr.calls[0].sp, RF_SP - 24);
  EXPECT_EQ(key.calls[0].sp, RF_SP - 24);
  EXPECT_EQ(zel_mach->cpu.r[29], RF_SP);

  // Start-up: callbacks, reset, base notes, event, reverb area, state cleared.
  rf_calls.clear();
  rf_mock(0x8003C014);
  RfMock &init = rf_mock(0x8003E594);
  rf_mock(0x8003E518);
  RfMock &wreg = rf_mock(0x8003EF00);
  // The start of the reverb area. It must reach register 209, unshifted, and the library's own
  // copy at 0x8004F7B0.
  rf_wr32(0x8004FC70, 0xFFFE);
  // The state words are made nonzero, so their clearing can be seen below.
  rf_wr32(KEY_STATUS, 5);
  rf_wr32(XMODE, 1);
  rf_wr32(DEFER, 1);
  // Lets SpuInit run the real start-up behind it, while the routines that one calls remain mocked.
  rf_mock_readable(0x8003E420, "_SpuInit");
  EXPECT_EQ(call("SpuInit", {}), 0u);
  std::vector<u32> order;
  for (const RfCall &c : rf_calls) order.push_back(c.addr);
  EXPECT_EQ(order, (std::vector<u32>{0x8003E420, 0x8003C014, 0x8003E594, 0x8003E518, 0x8003EF00}));
  EXPECT_EQ(init.calls[0].a[0], 0u);
  EXPECT_EQ(wreg.calls[0].a[0], 209u);
  EXPECT_EQ(wreg.calls[0].a[1], 0xFFFEu);
  EXPECT_EQ(wreg.calls[0].a[2], 0u);
  for (u32 v = 0; v < 24; v++) EXPECT_EQ(rf_rd16(BASE_NOTE + 2 * v), 0xC000);
  EXPECT_EQ(rf_rd32(0x8004F7B0), 0xFFFEu);
  EXPECT_EQ(rf_rd32(KEY_STATUS), 0u);
  EXPECT_EQ(rf_rd32(XMODE), 0u);
  EXPECT_EQ(rf_rd32(DEFER), 0u);
}

// Every state word the start-up clears, the words beside them kept, each
// callee from the 24-byte frame; mode 1 keeps the base notes.
TEST_F(RfSound, StartUpClearsItsStateWordsAndKeepsTheirNeighbours) {
  for (u32 a : {0x8003C014u, 0x8003E594u, 0x8003E518u}) rf_mock(a);
  // The reverb register is written between the two clears: the first block
  // (to 0x8004F7C7) already zero, the deferred keys and the rest not yet.
  static std::vector<u32> at_reverb;
  rf_mock(0x8003EF00, {}, [](RfMock &) {
    // Takes a picture of the state words while the guest is in the middle of the start-up, the one
    // moment when the two clears can be told apart.
    at_reverb.clear();
    for (u32 a = 0x8004F7A0; a < 0x8004F7D0; a += 4) at_reverb.push_back(rf_rd32(a));
    for (u32 a = 0x8004FC60; a < 0x8004FC70; a += 4) at_reverb.push_back(rf_rd32(a));
    at_reverb.push_back(rf_rd32(0x8004FC00));
    at_reverb.push_back(rf_rd32(0x8004FC24));
  });
  constexpr u32 X = 0x5A5A5A5A;
  // In the order of the picture: the deferred keys, the status and mode words and the words from
  // 0x8004FC00 still hold the pattern, while 0x8004F7A8 and the block up to 0x8004F7C7 are already
  // set.
  const std::vector<u32> want_at_reverb = {X, X, 0, 0, 0x7FF00, X, 0, 0, 0, 0, X, X, X, X, X, X, X, X};
  const u32 cleared[] = {0x8004F7A0, 0x8004F7A4, 0x8004F7A8, 0x8004F7AC, 0x8004F7B8, 0x8004F7BC, 0x8004F7C0,
                         0x8004F7C4, 0x8004F7C8, 0x8004F7CC, 0x8004FC00, 0x8004FC24, 0x8004FC64, 0x8004FC68,
                         0x8004FC6C};
  // Neighbours of the cleared words; a clearing loop one word too long or too early would hit one
  // of them.
  const u32 kept[] = {0x8004F79C, 0x8004F7B4, 0x8004FC04, 0x8004FC28, 0x8004FC60};
  for (u32 mode : {0u, 1u}) {
    for (u32 a = 0x8004F79C; a < 0x8004F804; a += 4) rf_wr32(a, 0x5A5A5A5A);
    for (u32 a = 0x8004FC00; a < 0x8004FC70; a += 4)
      if (a != REGS && a != 0x8004FC30) rf_wr32(a, 0x5A5A5A5A);
    rf_wr32(0x8004FC70, 0x7FF00);
    rf_calls.clear();
    call("_SpuInit", {mode});
    std::vector<u32> order;
    for (const RfCall &c : rf_calls) {
      order.push_back(c.addr);
      EXPECT_EQ(c.sp, RF_SP - 24) << std::hex << c.addr;
    }
    ASSERT_EQ(order, (std::vector<u32>{0x8003C014, 0x8003E594, 0x8003E518, 0x8003EF00}));
    EXPECT_EQ(rf_calls[1].a[0], mode);
    EXPECT_EQ(rf_calls[3].a[1], 0x7FF00u);
    EXPECT_EQ(rf_calls[3].a[2], 0u);
    EXPECT_EQ(at_reverb, want_at_reverb) << "mode " << mode;
    for (u32 a : cleared) EXPECT_EQ(rf_rd32(a), 0u) << std::hex << a << " mode " << mode;
    for (u32 a : kept) EXPECT_EQ(rf_rd32(a), 0x5A5A5A5Au) << std::hex << a;
    EXPECT_EQ(rf_rd32(0x8004F7B0), 0x7FF00u);
    for (u32 v = 0; v < 24; v++) EXPECT_EQ(rf_rd16(BASE_NOTE + 2 * v), mode == 0 ? 0xC000 : 0x5A5A) << v;
    // The halfword just after the 24 base notes, 48 bytes on, is not written in either mode.
    EXPECT_EQ(rf_rd16(BASE_NOTE + 48), 0x5A5A);
  }
}

}  // namespace

namespace {

// A DMA write ends in our DMA controller; the library's trap acknowledges the
// channel and runs the sound library's completion, whose event the transfer
// test then sees.
TEST_F(RfSound, DmaCompletionReachesTheLibraryThroughTheTrap) {
  // Real routines throughout, so the transfer runs on the emulated DMA and sound processor; only
  // the event's own calls are replaced.
  chain();
  rf_wr32(0x8004F6CC, 0x1F8010F4);  // the DMA interrupt register's address word
  // The word from which the library takes the base of the DMA channel registers.
  rf_wr32(0x8004F6F0, 0x1F801080);
  call("_spu_init", {0});
  static bool delivered;
  // The flag is static, as the hooks have no capture, so it needs setting back by hand.
  delivered = false;
  RfMock &deliver = rf_mock(0x8003E3F0, {}, [](RfMock &) { delivered = true; });
  rf_mock(0x8003CB9C, {}, [](RfMock &m) {
    // Plays the event: the test answers 1 once the delivery has been called and 0 before.
    zel_mach->cpu.r[2] = delivered;
    if (m.calls.size() > 16) {
      ADD_FAILURE() << "the event is tested without end";
      zel_mach->cpu.r[2] = 9;
    }
  });
  rf_mock_readable(0x8003E9F4, "spu_dma_done");
  // Registers the completion as channel 4's handler, which is how the trap finds it.
  call("setDMA", {4, 0x8003E9F4});
  EXPECT_EQ(zel_mach->dicr & 0x00FF0000u, 0x00900000u) << "channel 4 enabled, master enable on";

  square_sample(SAMPLE);
  call("SpuSetTransferStartAddr", {0x2000});
  call("SpuWrite", {SAMPLE, 64});
  // The flag of channel n is bit 24 + n, so channel 4 has bit 28.
  EXPECT_NE(zel_mach->dicr & 0x10000000u, 0u) << "channel 4 finished";
  EXPECT_EQ(spu_read(SPU + 0x1AA) & 0x30, 0x20) << "still in DMA write mode";
  // The data has arrived, but the library does not know it yet: nothing has run the completion.
  EXPECT_EQ(call("SpuIsTransferCompleted", {0}), 0u);

  // Called by hand in place of the interrupt, which lets the state before and after it be
  // compared.
  call("trapDMA", {});
  EXPECT_EQ(zel_mach->dicr & 0x7F000000u, 0u) << "acknowledged";
  EXPECT_EQ(spu_read(SPU + 0x1AA) & 0x30, 0) << "transfer mode cleared";
  ASSERT_EQ(deliver.calls.size(), 1u);
  EXPECT_EQ(deliver.calls[0].a[0], 0xF0000009u);
  EXPECT_EQ(call("SpuIsTransferCompleted", {0}), 1u);
  EXPECT_EQ(rf_rd32(DONE), 1u);
  EXPECT_TRUE(rf_mock_at(PRINTF).calls.empty());
}

}  // namespace
