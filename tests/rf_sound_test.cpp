// The game's sound layer, its two queues and CD-audio control, with the
// sound and CD library routines mocked: the records handed to them are read
// at the call.
#include "rf_harness.h"

namespace {

constexpr u32 NEXT_VOICE = 0x80047C04, LOADING = 0x800508A8, SFX_VOL = 0x800582FC, V23_VOL = 0x800582FE;
constexpr u32 B1_VOL = 0x800582FA, CD_VOL = 0x800582F8, B1_PITCH = 0x80058300;
constexpr u32 BANK0 = 0x800592C4, BANK1 = 0x800592D8, OFFS0 = 0x80070000, OFFS1 = 0x80070100;
constexpr u32 KEY_ON_ATTR = 0x8003F6E0, SET_ATTR = 0x8003FD5C, SET_KEY = 0x8003F4E4, KEY_STATUS = 0x8003F714;
constexpr u32 CD_MIX = 0x80040F24, CONTROL_F = 0x80040CB4, POS_TO_INT = 0x800410AC;
constexpr u32 CMDQ_READ = 0x80058E4C, CMDQ_WRITE = 0x8005AAEC, KEYOFF = 0x8005AE6C;

// What a voice-settings record said at the call.
struct Rec {
  u32 voices, mask, pitch, vol_l, vol_r, addr;
};
std::vector<Rec> recs;
void take_rec(RfMock &m) {
  u32 r = m.calls.back().a[0];
  recs.push_back({rf_rd32(r), rf_rd32(r + 4), rf_rd16(r + 20), rf_rd16(r + 8), rf_rd16(r + 10), rf_rd32(r + 28)});
}

class GameSound : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    recs.clear();
    rf_wr32(BANK0, 0x1010);
    rf_wr32(BANK0 + 8, OFFS0);
    rf_wr32(BANK0 + 12, 10);
    rf_wr32(BANK1, 0x8000);
    rf_wr32(BANK1 + 8, OFFS1);
    rf_wr32(BANK1 + 12, 4);
    for (u32 i = 0; i < 10; i++) rf_wr32(OFFS0 + 4 * i, 0x100 * i);
    for (u32 i = 0; i < 4; i++) rf_wr32(OFFS1 + 4 * i, 0x40 * i);
    rf_wr16(SFX_VOL, 192);
    rf_wr16(B1_PITCH, 0x0800);
    rf_mock(KEY_ON_ATTR, {}, take_rec);
    rf_mock(SET_ATTR, {}, take_rec);
  }
};

TEST_F(GameSound, SfxRoundRobinAndVolumes) {
  for (u32 k = 0; k < 8; k++) {
    rf_args({3, 4});
    EXPECT_EQ(rf_call("sfx_play"), (k + 1) % 8);
    EXPECT_EQ(recs.back().voices, 1u << k);
  }
  EXPECT_EQ(recs[0].vol_l, 191u);
  EXPECT_EQ(recs[0].pitch, 1486u);
  EXPECT_EQ(recs[0].addr, 0x1010u + 0x300);
  EXPECT_EQ(recs[0].mask, 0x93u);
  rf_wr16(SFX_VOL, 3);
  rf_args({3, 1});
  rf_call("sfx_play");
  EXPECT_EQ(recs.back().vol_r, 0u) << "(3 >> 2) - 1 clamps to 0";
  rf_wr16(SFX_VOL, 255);
  rf_args({3, 300});
  rf_call("sfx_play");
  EXPECT_EQ(recs.back().vol_r, 0x3FFFu);
  size_t n = recs.size();
  rf_args({10, 4});
  EXPECT_EQ(rf_call("sfx_play"), 2u) << "a sound past the bank: nothing, the counter still";
  rf_wr16(LOADING, 2);
  rf_args({1, 4});
  rf_call("sfx_play");
  EXPECT_EQ(recs.size(), n);

  rf_wr16(LOADING, 0);
  rf_wr16(V23_VOL, 64);
  rf_args({0, 0x800000, 2, 100});
  rf_call("sfx_play_on");
  EXPECT_EQ(recs.back().pitch, 0x0800u) << "pitch 0 takes bank 1's";
  EXPECT_EQ(recs.back().vol_l, 100u * 64 / 4 - 1) << "voice 23 alone: its own scale";
  rf_args({0x1000, 0x10, 2, 100});
  rf_call("sfx_play_on");
  EXPECT_EQ(recs.back().pitch, 0x1000u);
  EXPECT_EQ(recs.back().vol_l, 100u * 255 / 4 - 1);

  rf_wr16(B1_VOL, 100);
  rf_args({0x20000, 3});
  rf_call("bank1_play");
  EXPECT_EQ(recs.back().addr, 0x8000u + 0xC0);
  EXPECT_EQ(recs.back().vol_l, 3199u) << "bank 1: its volume x 32 - 1";
}

// Each play's whole voice record from the 88-byte frame (voices, the
// attribute mask, both volumes, pitch, sample address), and what it
// refuses: a bank load in progress, a sound number at the bank's count;
// bank 1 plays any number.
TEST_F(GameSound, EachPlayKeysOnWithTheWholeRecord) {
  rf_wr16(V23_VOL, 64);
  rf_wr16(B1_VOL, 100);
  struct Case {
    const char *fn;
    std::vector<u32> args;
    u16 loading;
    bool played;
    Rec want;
  } cases[] = {
      {"sfx_play", {9, 4}, 0, true, {1u << 5, 0x93, 1486, 191, 191, 0x1010 + 0x900}},
      {"sfx_play", {10, 4}, 0, false, {}},
      {"sfx_play", {2, 4}, 1, false, {}},
      {"sfx_play_on", {0x0400, 0x30, 9, 8}, 0, true, {0x30, 0x93, 0x0400, 383, 383, 0x1010 + 0x900}},
      {"sfx_play_on", {0, 0x800000, 1, 8}, 0, true, {0x800000, 0x93, 0x0800, 127, 127, 0x1010 + 0x100}},
      {"sfx_play_on", {0x0400, 0x30, 10, 8}, 0, false, {}},
      {"sfx_play_on", {0x0400, 0x30, 1, 8}, 0xFFFF, false, {}},
      {"bank1_play", {0x40000, 3}, 0, true, {0x40000, 0x93, 0x0800, 3199, 3199, 0x8000 + 0xC0}},
      {"bank1_play", {0x40000, 3}, 2, false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.fn << " " << c.args[0] << ", " << c.args[1] << " loading " << c.loading);
    recs.clear();
    rf_calls.clear();
    rf_wr32(NEXT_VOICE, 5);
    rf_wr16(LOADING, c.loading);
    for (u32 a = RF_SP - 88; a < RF_SP; a += 4) rf_wr32(a, 0xA5A5A5A5);
    if (c.args.size() == 4) rf_args({c.args[0], c.args[1], c.args[2], c.args[3]});
    else rf_args({c.args[0], c.args[1]});
    u32 v0 = rf_call(c.fn);
    if (strcmp(c.fn, "sfx_play") == 0) {
      EXPECT_EQ(v0, c.played ? 6u : 5u) << "the next voice";
    }
    EXPECT_EQ(rf_rd32(NEXT_VOICE), strcmp(c.fn, "sfx_play") == 0 && c.played ? 6u : 5u);
    ASSERT_EQ(recs.size(), c.played ? 1u : 0u);
    if (!c.played) continue;
    EXPECT_EQ(recs[0].voices, c.want.voices);
    EXPECT_EQ(recs[0].mask, c.want.mask);
    EXPECT_EQ(recs[0].pitch, c.want.pitch);
    EXPECT_EQ(recs[0].vol_l, c.want.vol_l);
    EXPECT_EQ(recs[0].vol_r, c.want.vol_r);
    EXPECT_EQ(recs[0].addr, c.want.addr);
    ASSERT_EQ(rf_calls.size(), 1u);
    EXPECT_EQ(rf_calls[0].addr, KEY_ON_ATTR);
    EXPECT_EQ(rf_calls[0].sp, RF_SP - 88);
    EXPECT_EQ(rf_calls[0].a[0], RF_SP - 88 + 16);
  }
}

// Bank 1's scale is its volume x 32 - 1 taken as a signed halfword, then
// clamped: each side of 0x3FFF, the halfword's sign, and a product past 16
// bits whose low half is small again.
TEST_F(GameSound, Bank1VolumeScaleKeepsTheLowHalfword) {
  struct {
    u16 volume, want;
  } cases[] = {{0, 0}, {1, 31}, {512, 0x3FFF}, {513, 0x3FFF}, {1024, 0x3FFF}, {1025, 0}, {2048, 0}, {2049, 31}};
  for (auto &c : cases) {
    recs.clear();
    rf_wr16(B1_VOL, c.volume);
    rf_args({0x40000, 1});
    rf_call("bank1_play");
    ASSERT_EQ(recs.size(), 1u) << c.volume;
    EXPECT_EQ(recs[0].vol_l, c.want) << c.volume;
    EXPECT_EQ(recs[0].vol_r, c.want) << c.volume;
  }
}

// The bank-0 scale of the voice mask (voice 23 alone has its own), clamped
// on both sides; a bank load in progress does not hold it back.
TEST_F(GameSound, VoiceVolumeSetsBothSidesOfPlayingVoices) {
  rf_wr16(V23_VOL, 64);
  rf_wr16(LOADING, 2);
  struct {
    u32 voices, volume, want;
  } cases[] = {
      {0x10, 100, 100 * 192 / 4 - 1}, {0x800000, 100, 100 * 64 / 4 - 1}, {0x800010, 100, 100 * 192 / 4 - 1},
      {0x10, 0, 0},                   {0x10, 341, 341 * 48 - 1},          {0x10, 342, 0x3FFF},
      {0x10, 1000, 0},  // 47999 is negative as a halfword
  };
  for (auto &c : cases) {
    recs.clear();
    RfMock &attr = rf_mock_at(SET_ATTR);
    attr.calls.clear();
    rf_args({c.voices, c.volume});
    rf_call("voice_set_volume");
    ASSERT_EQ(recs.size(), 1u) << c.voices << " at " << c.volume;
    EXPECT_EQ(recs[0].voices, c.voices);
    EXPECT_EQ(recs[0].mask, 3u) << "both volumes, nothing else";
    EXPECT_EQ(recs[0].vol_l, c.want) << c.voices << " at " << c.volume;
    EXPECT_EQ(recs[0].vol_r, c.want) << c.voices << " at " << c.volume;
    EXPECT_EQ(attr.calls[0].sp, RF_SP - 88);
    EXPECT_EQ(attr.calls[0].a[0], RF_SP - 88 + 16);
  }
  // The floor's other side: a scaled value of 1 (8 >> 2, less 1) is kept.
  rf_wr16(SFX_VOL, 8);
  recs.clear();
  rf_args({0x10, 1});
  rf_call("voice_set_volume");
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].vol_l, 1u);
  EXPECT_EQ(recs[0].vol_r, 1u);
  EXPECT_TRUE(rf_mock_at(KEY_ON_ATTR).calls.empty());
}

TEST_F(GameSound, VolumesMuteAndPoll) {
  RfMock &mix = rf_mock(CD_MIX, {}, [](RfMock &m) {
    u32 a = m.calls.back().a[0];
    EXPECT_EQ(rf_rd32(a), 0x007F007Fu);
  });
  rf_wr16(SFX_VOL, 7);
  for (u32 a = RF_SP - 32; a < RF_SP; a += 4) rf_wr32(a, 0xA5A5A5A5);  // the zero bytes are written
  rf_args({0x100, 50, 255});
  rf_call("sound_set_volumes");
  EXPECT_EQ(rf_rd16(SFX_VOL), 7u);
  EXPECT_EQ(rf_rd16(B1_VOL), 50u);
  EXPECT_EQ(rf_rd16(V23_VOL), 255u);
  EXPECT_EQ(rf_rd16(CD_VOL), 255u);
  EXPECT_EQ(mix.calls.size(), 1u);

  std::vector<std::pair<const char *, u32>> seq = {
      {"sound_mute", 0}, {"sound_mute", 0xFFFFFFFF}, {"sound_unmute", 0}, {"sound_unmute", 0xFFFFFFFF}};
  for (auto &s : seq) EXPECT_EQ(rf_call(s.first), s.second) << s.first;

  RfMock &fr = rf_mock(0x8001F448);
  rf_wr32(0x8004802C, 0x80100010);
  rf_wr16(LOADING, 2);
  EXPECT_EQ(rf_call("stream_poll"), 2u);
  EXPECT_TRUE(fr.calls.empty());
  rf_wr16(LOADING, 0);
  EXPECT_EQ(rf_call("stream_poll"), 0u);
  EXPECT_EQ(rf_call("stream_poll"), 0u);
  ASSERT_EQ(fr.calls.size(), 1u) << "the job is freed once";
  EXPECT_EQ(fr.calls[0].a[0], 0x80100010u);
  EXPECT_EQ(fr.calls[0].sp, RF_SP - 24);
}

// The mute flag is any nonzero halfword, negative or high byte only: muting
// refuses and unmuting clears it; only 0 is unmuted.
TEST_F(GameSound, MuteFlagIsAnyNonzeroHalfword) {
  constexpr u32 MUTED = 0x80047C08;
  for (u16 flag : {(u16)0, (u16)1, (u16)0xFFFF, (u16)0x8000, (u16)0x0100}) {
    SCOPED_TRACE(flag);
    rf_wr32(MUTED, 0xAAAA0000u | flag);
    EXPECT_EQ(rf_call("sound_mute"), flag ? 0xFFFFFFFFu : 0u);
    EXPECT_EQ(rf_rd32(MUTED), 0xAAAA0000u | (flag ? flag : 1u));
    rf_wr32(MUTED, 0xAAAA0000u | flag);
    EXPECT_EQ(rf_call("sound_unmute"), flag ? 0u : 0xFFFFFFFFu);
    EXPECT_EQ(rf_rd32(MUTED), 0xAAAA0000u);
  }
}

// Each argument on each side of its refusal (any of bits 8..15; bits above
// 15 do not refuse and are cut to the halfword), and the CD mix from the
// stored CD volume halved toward zero, kept or new.
TEST_F(GameSound, SoundSetVolumesTakesEachArgumentByItsMiddleByte) {
  struct Case {
    u32 sfx, b1, cd;
    u16 cd_before;
    u16 want_sfx, want_b1, want_v23, want_cd;
    u8 half;
  } cases[] = {
      {0xFF, 0, 0x10032, 13, 0xFF, 0, 0x32, 0x32, 25},
      {0x8000, 0x100, 0x200, 13, 7, 9, 11, 13, 6},
      {0x10000, 0xFF00, 0x80, 13, 0, 9, 0x80, 0x80, 64},
      {0x100, 0xFF, 0x100, 0xFFFD, 7, 0xFF, 11, 0xFFFD, 0xFF},  // -3 / 2 = -1
      {0x100, 0x1FF, 0xFF, 13, 7, 9, 0xFF, 0xFF, 127},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sfx << " " << c.b1 << " " << c.cd);
    rf_wr16(SFX_VOL, 7);
    rf_wr16(B1_VOL, 9);
    rf_wr16(V23_VOL, 11);
    rf_wr16(CD_VOL, c.cd_before);
    std::vector<u32> mixed;
    rf_mocks().clear();
    RfMock &mix = rf_mock(CD_MIX, {}, [&mixed](RfMock &m) { mixed.push_back(rf_rd32(m.calls.back().a[0])); });
    for (u32 a = RF_SP - 32; a < RF_SP; a += 4) rf_wr32(a, 0xA5A5A5A5);
    rf_args({c.sfx, c.b1, c.cd});
    rf_call("sound_set_volumes");
    EXPECT_EQ(rf_rd16(SFX_VOL), c.want_sfx);
    EXPECT_EQ(rf_rd16(B1_VOL), c.want_b1);
    EXPECT_EQ(rf_rd16(V23_VOL), c.want_v23);
    EXPECT_EQ(rf_rd16(CD_VOL), c.want_cd);
    ASSERT_EQ(mix.calls.size(), 1u);
    EXPECT_EQ(mix.calls[0].sp, RF_SP - 32);
    EXPECT_EQ(mix.calls[0].a[0], RF_SP - 32 + 16);
    EXPECT_EQ(mixed, (std::vector<u32>{c.half | ((u32)c.half << 16)}));
  }
}

// A bank-1 command on each side of each refusal: loading (its halfword),
// the bank's count (signed) and an entry still taken; an accepted one fills
// the entry and the write index wraps at 16.
TEST_F(GameSound, Bank1CommandRefusalsAtTheirFigures) {
  constexpr u32 SLOTS = 0x80058F88;
  struct Case {
    u16 loading;
    u32 sound, slot_word, write;
    bool accepted;
  } cases[] = {
      {0, 3, 255, 15, true},  {0, 4, 255, 2, false},  {0, 0xFFFFFFFF, 255, 2, true}, {1, 0, 255, 2, false},
      {0x8000, 0, 255, 2, false}, {0, 0, 254, 2, false}, {0, 0, 0x1FF, 2, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.loading << " " << (s32)c.sound << " " << c.slot_word << " " << c.write);
    rf_wr16(LOADING, c.loading);
    rf_wr16(LOADING + 2, 0x5A5A);  // the halfword beside it
    rf_wr32(CMDQ_WRITE, c.write);
    const u32 e = SLOTS + 8 * c.write;
    rf_wr32(e, c.slot_word);
    rf_wr32(e + 4, 0xEEEEEEEE);
    rf_args({0x20000, c.sound});
    EXPECT_EQ(rf_call("cmdq_add_bank1"), c.accepted ? 0u : 0xFFFFFFFFu);
    EXPECT_EQ(rf_rd32(CMDQ_WRITE), c.accepted ? (c.write + 1) % 16 : c.write);
    EXPECT_EQ(rf_rd32(e), c.accepted ? 0x20000u : c.slot_word);
    EXPECT_EQ(rf_rd32(e + 4), c.accepted ? (0xEEEE0000u | 0x8000u | (c.sound & 0xFF)) : 0xEEEEEEEEu);
  }
  rf_wr16(LOADING, 0);
}

TEST_F(GameSound, CommandQueueKeysAFrameTogether) {
  RfMock &key = rf_mock(SET_KEY);
  rf_call("cmdq_clear");
  rf_wr32(NEXT_VOICE, 6);
  for (u32 k = 0; k < 3; k++) {
    rf_args({5, 200});
    EXPECT_EQ(rf_call("cmdq_add"), 0u);
  }
  rf_args({0x20000, 2});
  EXPECT_EQ(rf_call("cmdq_add_bank1"), 0u);
  rf_args({0x20000, 4});
  EXPECT_EQ(rf_call("cmdq_add_bank1"), 0xFFFFFFFFu) << "past bank 1's count";
  rf_call("cmdq_process");
  ASSERT_EQ(key.calls.size(), 2u);
  EXPECT_EQ(key.calls[0].a[0], 0u);
  EXPECT_EQ(key.calls[0].a[1], 0x20083u) << "keyed off first";
  EXPECT_EQ(key.calls[1].a[0], 1u);
  EXPECT_EQ(key.calls[1].a[1], 0x20083u);
  EXPECT_EQ(rf_rd32(NEXT_VOICE), 1u);
  EXPECT_EQ(rf_rd32(KEYOFF), 0u);
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[0].voices, 0x80u);
  EXPECT_EQ(recs[0].vol_l, 9599u);
  EXPECT_EQ(recs[3].voices, 0x20000u);
  EXPECT_EQ(recs[3].pitch, 0x0800u);
  EXPECT_EQ(recs[3].addr, 0x8000u + 0x80);

  // Sixteen fit, the seventeenth is refused; an empty frame still keys.
  for (u32 k = 0; k < 16; k++) {
    rf_args({1, 1});
    EXPECT_EQ(rf_call("cmdq_add"), 0u) << k;
  }
  rf_args({1, 1});
  EXPECT_EQ(rf_call("cmdq_add"), 0xFFFFFFFFu);
  rf_call("cmdq_process");
  key.calls.clear();
  rf_call("cmdq_process");
  ASSERT_EQ(key.calls.size(), 2u);
  EXPECT_EQ(key.calls[1].a[1], 0u);
  rf_wr16(LOADING, 2);
  rf_args({1, 1});
  EXPECT_EQ(rf_call("cmdq_add"), 0xFFFFFFFFu) << "banks loading";
}

// Bank 0 holds ten sounds: the last one queues into the slot, the count itself
// is refused and leaves the slot and the write index as they were.
TEST_F(GameSound, CommandQueueTakesBankZerosLastSoundOnly) {
  constexpr u32 SLOT3 = 0x80058F88 + 8 * 3;
  struct Case {
    u32 sound;
    u32 answer, word, code, volume, next;
  } cases[] = {
      {9, 0, 0, 9, 77, 4},
      {10, 0xFFFFFFFFu, 255, 0xFF, 0, 3},
      {11, 0xFFFFFFFFu, 255, 0xFF, 0, 3},
  };
  for (const Case &c : cases) {
    rf_call("cmdq_clear");
    rf_wr32(CMDQ_WRITE, 3);
    rf_args({c.sound, 77});
    EXPECT_EQ(rf_call("cmdq_add"), c.answer) << c.sound;
    EXPECT_EQ(rf_rd32(SLOT3), c.word) << c.sound;
    EXPECT_EQ(rf_rd8(SLOT3 + 4), c.code) << c.sound;
    EXPECT_EQ(rf_rd8(SLOT3 + 5), c.volume) << c.sound;
    EXPECT_EQ(rf_rd32(CMDQ_WRITE), c.next) << c.sound;
  }
}

// One queued command of each kind, taken at the queue's wrap (entry 15): the
// voices keyed off first (added to those already pending), the record handed
// to the library, and the voices keyed on, with the volume on each side of
// its floor and ceiling. Kinds 2..15 key on whatever the record held.
TEST_F(GameSound, CommandQueueEachKindByItsVoices) {
  constexpr u32 SLOTS = 0x80058F88, E15 = SLOTS + 8 * 15, STALE = 0x00500000, REC = RF_SP - 96 + 16;
  RfMock &key = rf_mock(SET_KEY);
  rf_mock_at(SET_ATTR).calls.clear();
  struct Case {
    const char *what;
    u32 kind;
    u8 volume;
    s16 b1_volume;
    bool record;
    u32 voices, pitch, vol, addr, next, on;
  } cases[] = {
      {"bank 0, round robin, f = 1", 0, 1, 0, true, 0x10, 1486, 0, 0x1010 + 0x200, 4, 0x10},
      {"bank 0, round robin, f = 2", 0, 2, 0, true, 0x10, 1486, 1, 0x1010 + 0x200, 4, 0x10},
      {"bank 0 on voice 15, the entry's pitch", 1, 2, 0, true, 0x8000, 0x1234, 1, 0x1010 + 0x200, 3, 0x8000},
      {"kind 2: no sound", 2, 2, 0, false, 0, 0, 0, 0, 3, STALE},
      {"kind 15: no sound", 15, 2, 0, false, 0, 0, 0, 0, 3, STALE},
      {"bank 1, g = 0", 16, 2, 0, true, 16, 0x0800, 0, 0x8000 + 0x80, 3, 16},
      {"bank 1, g = 32", 0x40000, 2, 1, true, 0x40000, 0x0800, 31, 0x8000 + 0x80, 3, 0x40000},
      {"bank 1, past the ceiling", 0x40000, 2, 600, true, 0x40000, 0x0800, 0x3FFF, 0x8000 + 0x80, 3, 0x40000},
      {"free entry", 255, 2, 0, false, 0, 0, 0, 0, 3, 0},
  };
  rf_wr16(SFX_VOL, 4);
  for (const Case &c : cases) {
    key.calls.clear();
    recs.clear();
    rf_wr32(NEXT_VOICE, 3);
    rf_wr16(B1_VOL, (u16)c.b1_volume);
    rf_wr32(KEYOFF, 1);
    rf_wr32(CMDQ_READ, 15);
    rf_wr32(CMDQ_WRITE, 0);
    rf_wr32(E15, c.kind);
    rf_wr8(E15 + 4, 2);
    rf_wr8(E15 + 5, c.volume);
    rf_wr16(E15 + 6, 0x1234);
    // The frame poisoned: a record field left unwritten shows, not the
    // previous case's value at the same sp.
    for (u32 a = RF_SP - 96; a < RF_SP; a += 4) rf_wr32(a, 0xA5A5A5A5);
    rf_wr32(REC, STALE);
    rf_call("cmdq_process");
    const u32 off = c.kind == 255 || (c.kind >= 2 && c.kind < 16) ? 0 : c.voices;
    ASSERT_EQ(key.calls.size(), 2u) << c.what;
    EXPECT_EQ(key.calls[0].a[0], 0u) << c.what;
    EXPECT_EQ(key.calls[0].a[1], 1u | off) << c.what << ": pending voices kept";
    EXPECT_EQ(key.calls[1].a[0], 1u) << c.what;
    EXPECT_EQ(key.calls[1].a[1], c.on) << c.what;
    for (const RfCall &k : key.calls) EXPECT_EQ(k.sp, RF_SP - 96) << c.what << ": keys from the routine's frame";
    EXPECT_EQ(rf_rd32(KEYOFF), 0u) << c.what;
    EXPECT_EQ(rf_rd32(NEXT_VOICE), c.next) << c.what;
    EXPECT_EQ(rf_rd32(CMDQ_READ), 0u) << c.what;
    EXPECT_EQ(rf_rd32(E15), 255u) << c.what;
    ASSERT_EQ(recs.size(), c.record ? 1u : 0u) << c.what;
    if (c.record) {
      EXPECT_EQ(recs[0].voices, c.voices) << c.what;
      EXPECT_EQ(recs[0].mask, 0x93u) << c.what;
      EXPECT_EQ(recs[0].pitch, c.pitch) << c.what;
      EXPECT_EQ(recs[0].vol_l, c.vol) << c.what;
      EXPECT_EQ(recs[0].vol_r, c.vol) << c.what;
      EXPECT_EQ(recs[0].addr, c.addr) << c.what;
      const RfCall &a = rf_mock_at(SET_ATTR).calls.back();
      EXPECT_EQ(a.a[0], REC) << c.what;
      EXPECT_EQ(a.sp, RF_SP - 96) << c.what;
    }
  }
}

// Both clears over poisoned queues: every slot's fields, the indexes and the
// key-off mask, and the bytes they do not own (a slot's last two, the byte
// past the sound queue) kept.
TEST_F(GameSound, QueueClearsResetEverySlotAndNothingElse) {
  constexpr u32 SNDQ = 0x80059008, SNDQ_READ = 0x80058E50, SNDQ_WRITE = 0x8005AAF8, CMDQ = 0x80058F88;
  for (u32 a : {SNDQ_READ, SNDQ_WRITE, CMDQ_READ, CMDQ_WRITE, KEYOFF}) rf_wr32(a, 0x5A5A5A5A);
  for (u32 k = 0; k < 66; k++) rf_wr8(SNDQ - 1 + k, 0x5A);
  for (u32 k = 0; k < 8 * 16 + 8; k++) rf_wr8(CMDQ - 8 + k, 0x5A);
  rf_call("sndq_clear");
  rf_call("cmdq_clear");
  EXPECT_EQ(rf_rd8(SNDQ - 1), 0x5Au);
  for (u32 k = 0; k < 64; k++) EXPECT_EQ(rf_rd8(SNDQ + k), 0xFFu) << "sound slot " << k;
  EXPECT_EQ(rf_rd8(SNDQ + 64), 0x5Au);
  for (u32 k = 0; k < 16; k++) {
    const u32 e = CMDQ + 8 * k;
    EXPECT_EQ((std::vector<u32>{rf_rd32(e), rf_rd8(e + 4), rf_rd8(e + 5), rf_rd16(e + 6)}),
              (std::vector<u32>{255, 0xFF, 0, 0x5A5A}))
        << "command slot " << k;
  }
  EXPECT_EQ(rf_rd32(CMDQ - 8), 0x5A5A5A5Au);  // the sound queue follows the last command slot
  for (u32 a : {SNDQ_READ, SNDQ_WRITE, CMDQ_READ, CMDQ_WRITE, KEYOFF}) EXPECT_EQ(rf_rd32(a), 0u) << std::hex << a;
}

TEST_F(GameSound, SoundQueueFeedsVoice17WhenSilent) {
  rf_call("sndq_clear");
  rf_call("cmdq_clear");
  for (u32 s : {2u, 3u}) {
    rf_args({s});
    EXPECT_EQ(rf_call("sndq_add"), 0u);
  }
  RfMock &st = rf_mock(KEY_STATUS, {1, 3});
  RfMock &add = rf_mock(0x80016AB0);
  rf_call("sndq_update");
  EXPECT_TRUE(add.calls.empty()) << "voice 17 still sounding";
  rf_call("sndq_update");
  ASSERT_EQ(add.calls.size(), 1u) << "status 3: keyed on, envelope 0";
  EXPECT_EQ(add.calls[0].a[0], 0x20000u);
  EXPECT_EQ(add.calls[0].a[1], 2u);
  EXPECT_EQ(st.calls[0].a[0], 0x20000u);
  for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 32) << std::hex << k.addr;
  EXPECT_EQ(rf_calls.size(), 3u);
  EXPECT_EQ(rf_rd8(0x80059008), 0xFFu);
  EXPECT_EQ(rf_rd32(0x80058E50), 1u);
  // The 63 free slots take a sound each, the write index wrapping from 63 to
  // 0; then the full queue refuses.
  for (u32 k = 0; k < 63; k++) {
    rf_args({1});
    EXPECT_EQ(rf_call("sndq_add"), 0u) << k;
  }
  EXPECT_EQ(rf_rd32(0x8005AAF8), 1u);
  EXPECT_EQ(rf_rd8(0x80059008 + 63), 1u);
  EXPECT_EQ(rf_rd8(0x80059008), 1u);
  rf_args({1});
  EXPECT_EQ(rf_call("sndq_add"), 0xFFFFFFFFu);
}

// The read index at each end of the 64-slot ring: only its own slot freed,
// the slots beside it kept, the index one on (63 wraps to 0).
TEST_F(GameSound, SoundQueueReadStepsRoundSixtyFourSlots) {
  constexpr u32 SNDQ = 0x80059008, SNDQ_READ = 0x80058E50;
  struct Case {
    u32 read, next;
  } cases[] = {{0, 1}, {62, 63}, {63, 0}};
  for (const Case &c : cases) {
    SetUp();
    SCOPED_TRACE(c.read);
    for (u32 k = 0; k < 66; k++) rf_wr8(SNDQ - 1 + k, (u8)(0x40 + k));
    rf_wr32(SNDQ_READ, c.read);
    rf_mock(KEY_STATUS, {0});
    RfMock &add = rf_mock(0x80016AB0);
    rf_call("sndq_update");
    ASSERT_EQ(add.calls.size(), 1u);
    EXPECT_EQ((std::vector<u32>{add.calls[0].a[0], add.calls[0].a[1], add.calls[0].sp}),
              (std::vector<u32>{0x20000u, 0x41u + c.read, RF_SP - 32}));
    EXPECT_EQ(rf_rd32(SNDQ_READ), c.next);
    for (u32 k = 0; k < 66; k++)
      EXPECT_EQ(rf_rd8(SNDQ - 1 + k), k == c.read + 1 ? 0xFFu : (u8)(0x40 + k)) << "byte " << k;
    TearDown();
  }
}

// A fade starts only from the two playing states, and then takes its step,
// state 3 and the CD volume sign-extended; any other state changes nothing.
TEST_F(GameSound, CdAudioFadeOutStartsOnlyWhilePlaying) {
  const u32 STATE = 0x800509BC, STEP = 0x800509C4, VOLUME = 0x800509C8;
  for (s32 st : {-1, 0, 1, 2, 3, 4, 0x101}) {
    SCOPED_TRACE(st);
    const bool playing = st == 1 || st == 2;
    rf_wr32(STATE, (u32)st);
    rf_wr32(STEP, 0x5555);
    rf_wr32(VOLUME, 0x6666);
    rf_wr16(CD_VOL, 0xFF9C);  // -100
    rf_args({12});
    rf_call("cdda_fade_out");
    EXPECT_EQ(rf_rd32(STATE), playing ? 3u : (u32)st);
    EXPECT_EQ(rf_rd32(STEP), playing ? 12u : 0x5555u);
    EXPECT_EQ(rf_rd32(VOLUME), playing ? 0xFFFFFF9Cu : 0x6666u);
  }
}

// The free-slot byte is 0xFF alone: it asks nothing and moves nothing,
// while sound 0xFE is a sound like any other.
TEST_F(GameSound, SoundQueueSkipsOnlyTheFreeSlot) {
  constexpr u32 SNDQ = 0x80059008, SNDQ_READ = 0x80058E50;
  for (u8 sound : {(u8)0xFF, (u8)0xFE}) {
    SetUp();
    SCOPED_TRACE(sound);
    rf_wr8(SNDQ + 5, sound);
    rf_wr32(SNDQ_READ, 5);
    RfMock &st = rf_mock(KEY_STATUS, {0});
    RfMock &add = rf_mock(0x80016AB0);
    rf_call("sndq_update");
    EXPECT_EQ(st.calls.size(), sound == 0xFF ? 0u : 1u);
    EXPECT_EQ(add.calls.size(), sound == 0xFF ? 0u : 1u);
    if (!add.calls.empty()) {
      EXPECT_EQ(add.calls[0].a[1], 0xFEu);
    }
    EXPECT_EQ(rf_rd32(SNDQ_READ), sound == 0xFF ? 5u : 6u);
    EXPECT_EQ(rf_rd8(SNDQ + 5), 0xFFu);
    TearDown();
  }
}

TEST_F(GameSound, CdAudioFadeAndTrackEnds) {
  const u32 STATE = 0x800509BC, REP = 0x80054FD8;
  std::vector<u32> mixes;
  rf_mock(CD_MIX, {}, [&](RfMock &m) { mixes.push_back(rf_rd8(m.calls.back().a[0])); });
  RfMock &cf = rf_mock(CONTROL_F);
  RfMock &pos = rf_mock(POS_TO_INT, {100});
  for (u32 st : {0u, 3u, 5u, 6u}) {
    rf_wr32(STATE, st);
    rf_args({10});
    rf_call("cdda_fade_out");
    EXPECT_EQ(rf_rd32(STATE), st);
  }
  rf_wr32(STATE, 1);
  rf_wr16(CD_VOL, 100);
  rf_args({10});
  rf_call("cdda_fade_out");
  EXPECT_EQ(rf_rd32(STATE), 3u);
  rf_wr32(0x800509B8, 1000);  // the end is far
  for (int k = 0; k < 20 && rf_rd32(STATE) == 3; k++) {
    rf_args({1, REP});
    rf_call("cdda_report");
  }
  std::vector<u32> want = {50, 45, 40, 35, 30, 25, 20, 15, 12, 10, 7, 5, 2};  // step 5 from 32 down
  EXPECT_EQ(mixes, want);
  EXPECT_EQ(rf_rd32(STATE), 0u);

  // State 5 walks the playlist 1..8, 0.
  pos.calls.clear();
  rf_wr32(0x800509B8, 50);
  rf_wr32(STATE, 5);
  rf_wr32(0x800509C0, 7);
  for (u32 i = 0; i < 9; i++) rf_wr32(0x80050980 + 4 * i, 10 + i);
  std::vector<u32> idx;
  for (int k = 0; k < 3; k++) {
    rf_wr32(0x800509B8, 50);
    rf_args({1, REP});
    rf_call("cdda_report");
    idx.push_back(rf_rd32(0x800509C0));
  }
  EXPECT_EQ(idx, (std::vector<u32>{8, 0, 1}));
  EXPECT_EQ(rf_rd8(0x800509B7), 11u) << "the current track";
  EXPECT_EQ(cf.calls.back().a[0], 3u);
  EXPECT_EQ(cf.calls.back().a[1], 0x800508B0u + 4 * 11);
  EXPECT_EQ(pos.calls.size(), 6u);
  rf_wr32(STATE, 0);
  size_t n = cf.calls.size();
  rf_args({1, REP});
  rf_call("cdda_report");
  EXPECT_EQ(cf.calls.size(), n + 1) << "stopped: pause again";

  // The stop pauses from its 24-byte frame.
  rf_wr32(STATE, 6);
  rf_call("cdda_stop");
  EXPECT_EQ(rf_rd32(STATE), 0u);
  ASSERT_EQ(cf.calls.size(), n + 2);
  EXPECT_EQ((std::vector<u32>{cf.calls.back().a[0], cf.calls.back().a[1], cf.calls.back().sp}),
            (std::vector<u32>{9, 0, RF_SP - 24}));
}

// A position report in each playing state: the report kept, a marked one
// apart, nothing until the position passes the end sector (equal is not
// past), then each state's action; state 5's next end less 75 when early.
TEST_F(GameSound, CdAudioReportActsOnceThePositionPassesTheEnd) {
  constexpr u32 STATE = 0x800509BC, REP = 0x80054FD8, LAST = 0x800509A4, POS = 0x800509AC, MARKED = 0x800509B0;
  constexpr u32 END_POS = 0x800509B4, END = 0x800509B8, COUNT = 0x800509C0, EARLY = 0x80048044, TRACK = 0x800509B7;
  constexpr u32 STARTS = 0x800508B0;
  struct Case {
    const char *what;
    u32 state;
    u8 byte4;
    u32 pos, early;
    u32 state_after;
    std::vector<std::vector<u32>> control_f;
    u32 end_after, count_after;
    u8 track_after;
  } cases[] = {
      {"marked", 1, 0x80, 500, 0, 1, {}, 100, 2, 3},
      {"state 1 at the end sector", 1, 0x14, 100, 0, 1, {}, 100, 2, 3},
      {"state 1 past it", 1, 0x14, 101, 0, 0, {{9, 0}}, 100, 2, 3},
      {"state 2 past it: the track again", 2, 0x14, 101, 0, 2, {{3, STARTS + 12}}, 100, 3, 3},
      {"state 3 past it", 3, 0x14, 101, 0, 0, {{9, 0}}, 100, 2, 3},
      {"state 5 past it", 5, 0x14, 101, 0, 5, {{3, STARTS + 24}}, 5000, 3, 6},
      {"state 5 past it, ending early", 5, 0x14, 101, 1, 5, {{3, STARTS + 24}}, 4925, 3, 6},
      {"state 4 past it: nothing", 4, 0x14, 101, 0, 4, {}, 100, 2, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rf_mocks().clear();
    RfMock &cf = rf_mock(CONTROL_F);
    RfMock &pos = rf_mock(POS_TO_INT, {c.pos, 5000});
    rf_mock(CD_MIX);
    rf_wr32(STATE, c.state);
    rf_wr32(0x800509C8, 1000);  // a fade far from its end
    rf_wr32(0x800509C4, 1);
    rf_wr32(END, 100);
    rf_wr32(COUNT, 2);
    rf_wr32(EARLY, c.early);
    for (u32 a : {POS, MARKED, END_POS}) rf_wr32(a, 0xCCCCCCCC);
    rf_wr8(TRACK, 3);  // the end position's last byte
    rf_wr32(0x80050980 + 4 * 3, 6);
    rf_wr32(0x80050918 + 4 * 6, 0x44332211);
    for (u32 k = 0; k < 8; k++) rf_wr8(REP + k, (u8)(0x10 + k));
    rf_wr8(REP + 4, c.byte4);
    rf_args({1, REP});
    rf_call("cdda_report");
    for (u32 k = 0; k < 8; k++) EXPECT_EQ(rf_rd8(LAST + k), k == 4 ? c.byte4 : 0x10 + k) << "report byte " << k;
    const u32 word = 0x11000000u | 0x150000u | (u32)c.byte4 << 8 | 0x13u;
    EXPECT_EQ(rf_rd32(MARKED), c.byte4 & 0x80 ? word : 0xCCCCCCCCu);
    EXPECT_EQ(rf_rd32(POS), c.byte4 & 0x80 ? 0xCCCCCCCCu : word);
    ASSERT_EQ(pos.calls.size(), c.byte4 & 0x80 ? 0u : c.state == 5 ? 2u : 1u);
    if (!pos.calls.empty()) {
      EXPECT_EQ(pos.calls[0].a[0], POS);
    }
    if (pos.calls.size() > 1) {
      EXPECT_EQ(pos.calls[1].a[0], END_POS);
    }
    ASSERT_EQ(cf.calls.size(), c.control_f.size());
    for (size_t k = 0; k < cf.calls.size(); k++)
      for (size_t j = 0; j < c.control_f[k].size(); j++) EXPECT_EQ(cf.calls[k].a[j], c.control_f[k][j]) << j;
    EXPECT_EQ(rf_rd32(STATE), c.state_after);
    EXPECT_EQ(rf_rd32(END), c.end_after);
    EXPECT_EQ(rf_rd32(COUNT), c.count_after);
    EXPECT_EQ(rf_rd8(TRACK), c.track_after);
    EXPECT_EQ(rf_rd32(END_POS), c.state == 5 && c.pos > 100 ? 0x06332211u : 0x03CCCCCCu);
  }
}

// The pause state asks the drive's status, and on a playing drive its
// position, for the resume point; the state is put back to 6 when a call
// changed it, keeping what it was. Every call from the 40-byte frame.
TEST_F(GameSound, CdAudioPauseKeepsTheResumePointAndTheState) {
  constexpr u32 STATE = 0x800509BC, SAVED = 0x800509D0, RESUME = 0x800509CC, CONTROL = 0x80040B7C;
  constexpr u32 SP = RF_SP - 40, BUF = SP + 24;
  struct Case {
    const char *what;
    std::vector<u32> answers;  // cd_control's, in turn
    u8 status;                 // the status byte the first call leaves
    u32 changed_to;            // a state written during the first call (6: none)
    std::vector<std::vector<u32>> control_f;  // CdControlF's arguments (a2 only when three)
    u32 resume, saved;
  } cases[] = {
      {"status refused", {0}, 0x80, 6, {}, 0xCCCCCCCC, 0xCCCCCCCC},
      {"drive not playing", {1}, 0x7F, 6, {}, 0xCCCCCCCC, 0xCCCCCCCC},
      {"playing, position read", {1, 1}, 0x80, 6, {{9, 0}}, 0x80151413, 0xCCCCCCCC},
      {"playing, position refused: the track's start", {1, 0}, 0x82, 6, {{9, 0, RESUME}}, 0x04030201,
       0xCCCCCCCC},
      {"state changed meanwhile", {0}, 0, 2, {}, 0xCCCCCCCC, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rf_mocks().clear();
    rf_calls.clear();
    rf_wr32(STATE, 6);
    rf_wr32(SAVED, 0xCCCCCCCC);
    rf_wr32(RESUME, 0xCCCCCCCC);
    rf_wr8(0x800509B7, 3);
    rf_wr32(0x800508B0 + 4 * 3, 0x04030201);
    RfMock &ctl = rf_mock(CONTROL, c.answers, [&c](RfMock &m) {
      u32 buf = m.calls.back().a[2];
      if (m.calls.size() == 1) {
        rf_wr8(buf, c.status);
        if (c.changed_to != 6) rf_wr32(STATE, c.changed_to);
      } else {
        const u8 res[8] = {0x80, 0x11, 0x12, 0x01, 0x02, 0x13, 0x14, 0x15};
        for (u32 k = 0; k < 8; k++) rf_wr8(buf + k, res[k]);
      }
    });
    RfMock &cf = rf_mock(CONTROL_F);
    rf_mock(CD_MIX);
    rf_mock(POS_TO_INT);
    rf_args({1, 0x80054FD8});
    rf_call("cdda_report");
    ASSERT_EQ(ctl.calls.size(), c.answers.size());
    for (size_t k = 0; k < ctl.calls.size(); k++) {
      EXPECT_EQ(ctl.calls[k].a[0], k ? 0x11u : 1u) << k;
      EXPECT_EQ(ctl.calls[k].a[1], 0u) << k;
      EXPECT_EQ(ctl.calls[k].a[2], BUF) << k;
      EXPECT_EQ(ctl.calls[k].sp, SP) << k;
    }
    ASSERT_EQ(cf.calls.size(), c.control_f.size());
    for (size_t k = 0; k < cf.calls.size(); k++) {
      for (size_t j = 0; j < c.control_f[k].size(); j++) EXPECT_EQ(cf.calls[k].a[j], c.control_f[k][j]) << j;
      EXPECT_EQ(cf.calls[k].sp, SP);
    }
    EXPECT_EQ(rf_calls.size(), ctl.calls.size() + cf.calls.size()) << "nothing else: no report handling";
    EXPECT_EQ(rf_rd32(RESUME), c.resume);
    EXPECT_EQ(rf_rd32(STATE), 6u);
    EXPECT_EQ(rf_rd32(SAVED), c.saved);
  }
}

// The fade's step is halved once the volume is 32 or less: a volume that
// lands on 32 itself falls by half a step next, one at 33 by a whole step;
// each report's mix carries half the volume into both channels' first bytes.
TEST_F(GameSound, CdAudioFadeHalvesItsStepAtThirtyTwo) {
  const u32 STATE = 0x800509BC, REP = 0x80054FD8, VOLUME = 0x800509C8;
  struct Case {
    s16 start;
    std::vector<u32> volumes;  // after each report, until the fade ends
  } cases[] = {
      {42, {32, 27, 22, 17, 12, 7, 2, (u32)-3}},
      {43, {33, 23, 18, 13, 8, 3, (u32)-2}},
      {33, {23, 18, 13, 8, 3, (u32)-2}},
      {11, {6, 1, (u32)-4}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.start);
    std::vector<std::array<u8, 4>> mixes;
    rf_mocks().clear();
    rf_mock(CD_MIX, {}, [&](RfMock &m) {
      const u32 a = m.calls.back().a[0];
      mixes.push_back({rf_rd8(a), rf_rd8(a + 1), rf_rd8(a + 2), rf_rd8(a + 3)});
    });
    RfMock &cf = rf_mock(CONTROL_F);
    rf_mock(POS_TO_INT, {100});
    rf_wr32(0x800509B8, 1000);
    rf_wr32(STATE, 2);
    rf_wr16(CD_VOL, (u16)c.start);
    rf_args({10});
    rf_call("cdda_fade_out");
    std::vector<u32> got;
    for (size_t k = 0; k < c.volumes.size() + 2 && rf_rd32(STATE) == 3; k++) {
      rf_args({1, REP});
      rf_call("cdda_report");
      got.push_back(rf_rd32(VOLUME));
    }
    EXPECT_EQ(got, c.volumes);
    EXPECT_EQ(rf_rd32(STATE), 0u) << "ended below 1";
    ASSERT_EQ(mixes.size(), c.volumes.size());
    s32 v = c.start;
    for (size_t k = 0; k < mixes.size(); k++) {
      const u8 h = (u8)(v / 2);
      EXPECT_EQ(mixes[k], (std::array<u8, 4>{h, 0, h, 0})) << k;
      v = (s32)c.volumes[k];
    }
    ASSERT_FALSE(cf.calls.empty());
    EXPECT_EQ(cf.calls.back().a[0], 9u) << "paused at the end";
  }
}

}  // namespace

// The sound start-up: every library call in order with its arguments, each
// from the routine's own 112-byte frame; the common settings and the voice
// record as the library reads them at its call, and the two flags cleared.
TEST_F(GameSound, StartUpCallsFromItsFrameWithItsSettings) {
  constexpr u32 DMA_CLOSE = 0x8003F184, INIT = 0x8003F164, MUTE = 0x8003F210, XFER = 0x8003F860;
  constexpr u32 COMMON = 0x8003F9C8, NOISE = 0x8003F268, VOLUMES = 0x80015F54, SC = 0x800583A8;
  struct Seen {
    u32 w0, v4, v16, v20, v24, w36;
  } common = {};
  std::vector<u32> voice;  // the record's fields, in the order below
  rf_mock(DMA_CLOSE);
  rf_mock(INIT);
  rf_mock(MUTE);
  rf_mock(XFER);
  rf_mock(COMMON, {}, [&](RfMock &m) {
    const u32 a = m.calls.back().a[0];
    common = {rf_rd32(a), rf_rd32(a + 4) | (u32)rf_rd16(a + 8) << 16, rf_rd32(a + 16), rf_rd32(a + 20),
              rf_rd32(a + 24), rf_rd32(a + 36)};
  });
  rf_mock_at(SET_ATTR).action = [&](RfMock &m) {
    const u32 r = m.calls.back().a[0];
    voice = {rf_rd32(r + 0), rf_rd32(r + 4), rf_rd16(r + 8), rf_rd16(r + 10), rf_rd16(r + 12), rf_rd16(r + 14),
             rf_rd16(r + 20), rf_rd32(r + 36), rf_rd32(r + 40), rf_rd32(r + 44), rf_rd16(r + 48), rf_rd16(r + 50),
             rf_rd16(r + 52), rf_rd16(r + 54), rf_rd16(r + 56)};
  };
  rf_mock(NOISE);
  rf_mock(VOLUMES);
  // What the stack and the settings held before: every listed field is
  // written over, whatever was there.
  for (u32 a = RF_SP - 112; a < RF_SP; a += 4) rf_wr32(a, 0xA5A5A5A5);
  for (u32 a = SC; a < SC + 40; a += 4) rf_wr32(a, 0x5A5A5A5A);
  rf_wr32(KEYOFF, 0x00FF00FF);
  rf_wr16(LOADING, 1);
  rf_call("sound_init");
  struct Want {
    u32 addr, n, a0, a1, a2;
  } want[] = {{DMA_CLOSE, 0, 0, 0, 0}, {INIT, 0, 0, 0, 0},           {MUTE, 1, 0, 0, 0},
              {XFER, 1, 0, 0, 0},      {COMMON, 1, SC, 0, 0},        {SET_ATTR, 1, RF_SP - 112 + 16, 0, 0},
              {NOISE, 2, 0, 0xFFFFFF, 0}, {VOLUMES, 3, 192, 192, 192}};
  ASSERT_EQ(rf_calls.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); i++) {
    const RfCall &k = rf_calls[i];
    EXPECT_EQ(k.addr, want[i].addr) << "call " << i;
    EXPECT_EQ(k.sp, RF_SP - 112) << "call " << i << ": from the routine's frame";
    const u32 a[3] = {want[i].a0, want[i].a1, want[i].a2};
    for (u32 j = 0; j < want[i].n; j++) EXPECT_EQ(k.a[j], a[j]) << "call " << i << " argument " << j;
  }
  EXPECT_EQ(common.w0, 0x23CFu) << "mask";
  EXPECT_EQ(common.v4, 0x3FFF3FFFu) << "main volume left and right";
  EXPECT_EQ(rf_rd32(SC + 8), 0u) << "main volume modes";
  EXPECT_EQ(common.v16, 0x7FFF7FFFu) << "CD volume left and right";
  EXPECT_EQ(common.v20, 0u) << "CD reverb";
  EXPECT_EQ(common.v24, 1u) << "CD mix";
  EXPECT_EQ(common.w36, 0u) << "external mix";
  const std::vector<u32> want_voice = {0xFFFFFF, 0xFF1F, 0x2FFF, 0x2FFF, 0, 0, 0x1000, 1, 1, 3, 0, 0, 0, 0, 15};
  EXPECT_EQ(voice, want_voice);
  EXPECT_EQ(rf_rd32(KEYOFF), 0u);
  EXPECT_EQ(rf_rd16(LOADING), 0u);
  EXPECT_EQ(zel_mach->cpu.r[29], RF_SP) << "sp given back";
}
