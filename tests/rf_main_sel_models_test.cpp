// The rider model: the next rider by game mode, textures brought into place,
// the lights, the model's set-up, its animation and drawing.
#include "main_sel_fixture.h"

namespace {

using namespace mseltest;

constexpr u32 MODE = 0x80057420, UNLOCK = 0x80057440;
constexpr u32 LOAD_TIM = 0x8005DB60, STORE = 0x80029BE0, MOVE = 0x80029C44, LOAD = 0x80029B7C;
constexpr u32 POOL_INIT = 0x800750B0, GROUP = 0x800751C0, START = 0x80064B60, FLAT = 0x8002EF40, AMB = 0x8002F710;
constexpr u32 GET_LS = 0x80030268, SET_LS = 0x8002E6D0, SET_LIGHT = 0x8002E700, SORT = 0x800329D8, ROT = 0x8002077C;
constexpr u32 ANIM_POS = 0x8007C53C, ANIM_FRAME = 0x8007C540, ROOT = 0x8007B3B4, ENTRIES = 0x8007B410;

class MselModels : public MselFixture {};

TEST_F(MselModels, NextRiderByMode) {
  struct Case {
    const char *what;
    u16 bits;
    s32 mode, current;
    u32 dir;
    s32 want;
  } cases[] = {
      {"0,1,2,4 in mode 2: next from 4", 0x17, 2, 4, 0x8000, 0},
      {"0,1,2,4 in mode 2: previous from 4", 0x17, 2, 4, 0, 2},
      {"0,1,2,4 in mode 2: previous from 0", 0x17, 2, 0, 0, 4},
      {"mode 0: previous from 0", 0x7F, 0, 0, 0, 3},
      {"mode 0: next from 3", 0x7F, 0, 3, 0xFFFF8000u, 0},
      {"mode 0: next from 2", 0x7F, 0, 2, 0x8000, 3},
      {"mode 7: next from 5", 0x7F, 7, 5, 0x8000, 0},
      {"mode 7: previous from 0", 0x7F, 7, 0, 0, 5},
      {"mode 8: next from 6", 0x7F, 8, 6, 0x8000, 0},
      {"mode 8: previous from 0", 0x7F, 8, 0, 0, 6},
      {"only rider 0, previous", 0x01, 2, 0, 0, 0},
      {"riders 0 and 1 in mode 2: previous from 0", 0x03, 2, 0, 0, 1},
      {"0,1,2,4 in mode 2: next from 1", 0x17, 2, 1, 0x8000, 2},
      {"mode 4: previous from 2", 0x7F, 4, 2, 0, 1},
      {"mode 7: next from 2", 0x7F, 7, 2, 0x8000, 3},
      {"mode 7: next from 3", 0x7F, 7, 3, 0x8000, 4},
      {"mode 7: next from 4", 0x7F, 7, 4, 0x8000, 5},
      {"mode 5: next from 3", 0x7F, 5, 3, 0x8000, 4},
      {"mode 3: next from 5", 0x7F, 3, 5, 0x8000, 6},
      // Each full mode against the others' rule: 2, 3, 4, 5 and 8 list every
      // rider; 1 and 6 turn over after rider 3.
      {"mode 4: next from 3", 0x7F, 4, 3, 0x8000, 4},
      {"mode 4: previous from 0", 0x7F, 4, 0, 0, 6},
      {"mode 3: previous from 0", 0x7F, 3, 0, 0, 6},
      {"mode 5: previous from 0", 0x7F, 5, 0, 0, 6},
      {"mode 1: next from 3", 0x7F, 1, 3, 0x8000, 0},
      {"mode 6: previous from 0", 0x7F, 6, 0, 0, 3},
      {"mode 7 without rider 6: next from 5", 0x3F, 7, 5, 0x8000, 0},
      {"mode 7 without rider 6: previous from 0", 0x3F, 7, 0, 0, 5},
      {"a rider not listed counts as the first", 0x17, 2, 3, 0x8000, 1},
  };
  for (const Case &k : cases) {
    SetUp();
    rf_wr16(UNLOCK, k.bits);
    rf_wr32(MODE, (u32)k.mode);
    // A stale frame: every slot the list does not fill must read -1.
    for (u32 i = 0; i < 7; i++) rf_wr16(RF_SP - 16 + 2 * i, 5);
    for (u32 i = 0; i < 16; i += 4) rf_wr32(RF_SP - 32 + i, 0xA5A5A5A5u);
    rf_wr16(RF_SP - 16 + 14, 0x1234);
    rf_args({(u32)k.current, k.dir});
    EXPECT_EQ((s32)rf_call("main_sel_next_rider"), k.want) << k.what;
    EXPECT_EQ(rf_rd16(RF_SP - 2), 0x1234u) << "slot 7 is never written";
    for (u32 i = 0; i < 16; i += 4) EXPECT_EQ(rf_rd32(RF_SP - 32 + i), 0xA5A5A5A5u) << "below the frame";
    TearDown();
  }
}

TEST_F(MselModels, TexturesTurnTheirVariantsIntoPlace) {
  constexpr u32 Q = 0x80100800u;
  struct Case {
    s16 look_a;
    u32 slot;
    s16 code;
    s32 mode;
    u32 rounds;
  } cases[] = {{0, 1, 0, 0, 0}, {2, 1, 0, 0, 2}, {2, 2, 1, 3, 0}, {2, 2, 1, 0, 2}, {1, 0, 1, 3, 1}};
  for (const Case &k : cases) {
    SetUp();
    std::vector<std::array<s16, 4>> rects;
    for (u32 a : {STORE, MOVE, LOAD})
      rf_mock(a, {}, [&](RfMock &) {
        std::array<s16, 4> r;
        for (u32 i = 0; i < 4; i++) r[i] = (s16)rf_rd16(zel_mach->cpu.r[4] + 2 * i);
        rects.push_back(r);
      });
    rf_mock(LOAD_TIM);
    rf_wr16(Q, (u16)k.look_a);
    rf_wr16(Q + 2, 1);
    rf_wr16(0x8005742A, (u16)k.code);
    rf_wr32(MODE, (u32)k.mode);
    rf_wr32(0x8007C488 + 12 * k.slot + 4 * (u32)k.look_a, 0x80190000u);
    rf_wr32(0x8007C4B8 + 12 * k.slot + 4, 0x80191000u);
    rf_args({Q, k.slot});
    rf_call("main_sel_rider_textures");
    ASSERT_EQ(rf_mock_at(LOAD_TIM).calls.size(), 2u);
    EXPECT_EQ(rf_mock_at(LOAD_TIM).calls[0].a[0], 0x80190000u);
    EXPECT_EQ(rf_mock_at(LOAD_TIM).calls[1].a[0], 0x80191000u);
    ASSERT_EQ(rects.size(), 4 * k.rounds) << k.look_a << " " << k.slot;
    const s16 x = (s16)(512 + 64 * k.slot);
    for (u32 i = 0; i < rects.size(); i++) {
      const s16 y = (s16[]){160, 192, 224, 224}[i % 4];
      EXPECT_EQ(rects[i], (std::array<s16, 4>{x, y, 48, 32})) << i;
    }
    for (const RfCall &c : rf_mock_at(MOVE).calls) EXPECT_EQ(c.a[1], (u32)x);
    if (k.rounds) {
      EXPECT_EQ(rf_mock_at(MOVE).calls[0].a[2], 160u);
      EXPECT_EQ(rf_mock_at(MOVE).calls[1].a[2], 192u);
      EXPECT_EQ(rf_mock_at(STORE).calls[0].a[1], RF_SP - 6192 + 16);
      EXPECT_EQ(rf_mock_at(LOAD).calls[0].a[1], RF_SP - 6192 + 16);
    }
    TearDown();
  }
}

TEST_F(MselModels, ThreeGreyLights) {
  std::vector<std::array<u32, 4>> recs;
  rf_mock(FLAT, {}, [&](RfMock &) {
    const u32 a = zel_mach->cpu.r[5];
    recs.push_back({rf_rd32(a), rf_rd32(a + 4), rf_rd32(a + 8), rf_rd32(a + 12) & 0xFFFFFF});
  });
  rf_mock(AMB);
  rf_call("main_sel_set_lights");
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0], (std::array<u32, 4>{0, 1, 1, 0x606060}));
  EXPECT_EQ(recs[1], (std::array<u32, 4>{0, 0, 1, 0x404040}));
  EXPECT_EQ(recs[2], (std::array<u32, 4>{0, 0xFFFFFFFFu, 1, 0x202020}));
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(rf_mock_at(FLAT).calls[k].a[0], k);
  EXPECT_EQ(rf_mock_at(AMB).calls[0].a[1], 2048u);
  // The records lie in the 80-byte frame; the ambient light is grey.
  for (u32 k = 0; k < 3; k++) {
    EXPECT_EQ(rf_mock_at(FLAT).calls[k].a[1], RF_SP - 80 + 16 + 16 * k);
    EXPECT_EQ(rf_mock_at(FLAT).calls[k].sp, RF_SP - 80);
  }
  const RfCall &amb = rf_mock_at(AMB).calls.at(0);
  EXPECT_EQ((std::array<u32, 4>{amb.a[0], amb.a[1], amb.a[2], amb.sp}), (std::array<u32, 4>{2048, 2048, 2048, RF_SP - 80}));
}

TEST_F(MselModels, ModelSetUpFindsItsRoot) {
  // Root 3 before entry 5; only the last entry (29); none, so entry 0; an
  // unused entry (1) whose parent is 0 before root 3 is no root (-3).
  for (s32 root : {3, -1, 29, -2, -3}) {
    SetUp();
    rf_mock(POOL_INIT);
    rf_mock(START);
    rf_mock(GROUP, {}, [root](RfMock &) {
      for (u32 i = 0; i < 30; i++) {
        rf_wr32(ENTRIES + 16 * i + 4, 0x80180000u + 80 * i);
        rf_wr32(ENTRIES + 16 * i + 12, i == 2 || i == 3 || i == 5 || i == 29 ? i : 0xFFFFFFFFu);
        const bool parentless = (s32)i == root || (i == 5 && root > -2 && root < 29) || (root == -3 && (i == 1 || i == 3));
        rf_wr32(0x80180000u + 80 * i + 72, parentless ? 0 : 0x80170000u);
      }
    });
    rf_wr32(0x8007C450 + 16, 0x80160000u);
    rf_wr32(0x8007C4E8 + 8, 0x80161000u);
    rf_args({2});
    rf_call("main_sel_model_init");
    const RfCall p = rf_mock_at(POOL_INIT).calls.at(0);
    EXPECT_EQ(p.a[0], 0x8007B404u);
    EXPECT_EQ(p.a[1], ENTRIES);
    EXPECT_EQ(p.a[2], 0x8007B5F0u);
    EXPECT_EQ(p.a[3], 0x8007BF50u);
    EXPECT_EQ(p.stack[0], 30u);
    const RfCall g = rf_mock_at(GROUP).calls.at(0);
    EXPECT_EQ(g.a[0], 0u);
    EXPECT_EQ(g.a[1], 0x80160008u);
    EXPECT_EQ(g.a[3], 0x8007AFF4u);
    EXPECT_EQ(g.stack[0], 0x80161004u);
    EXPECT_EQ(g.stack[1], 0u);
    const u32 want = root == 3 || root == -3 ? 3 : root == 29 ? 29 : root == -2 ? 0 : 5;
    EXPECT_EQ(rf_rd32(0x80180000u + 80 * want + 72), ROOT) << root;
    EXPECT_EQ(rf_mock_at(START).calls.at(0).a[0], 2u);
    EXPECT_EQ(rf_mock_at(START).calls.at(0).a[1], 0u);
    TearDown();
  }
}

TEST_F(MselModels, AnimationStepsThenHoldsItsLastFrame) {
  rf_wr32(0x8007C450 + 8 * 1 + 4, 0x80160000u);
  rf_wr16(0x8007C434 + 4 + 2, 7);  // rider 1, animation 1: first frame 7
  rf_wr16(0x8007C418 + 4 + 2, 2);  // two frames
  rf_args({1, 1});
  rf_call("main_sel_anim_start");
  EXPECT_EQ(rf_rd32(ANIM_POS), 0x80160008u);
  EXPECT_EQ(rf_rd16(ANIM_FRAME), 7u);
  zel_mach->cpu.cop0[12] |= 0x10000;
  rf_wr16(ANIM_FRAME, 1);
  rf_call("main_sel_anim_start");
  zel_mach->cpu.cop0[12] &= ~0x10000u;
  EXPECT_EQ(rf_rd16(ANIM_FRAME), 1u) << "nothing while isolated";
  rf_wr16(ANIM_FRAME, 7);

  constexpr u32 POS = 0x80100900u, ROTV = 0x80100910u;
  for (u32 i = 0; i < 3; i++) rf_wr32(POS + 4 * i, 100 * (i + 1));
  rf_mock(GROUP, {0x80160100u});
  for (u32 a : {GET_LS, SET_LS, SET_LIGHT, SORT}) rf_mock(a);
  // The identity copied to the work matrix, each word its own; the rotation
  // turns every word of it, so the matrix the root gets shows both copies.
  constexpr u32 IDENTITY = 0x80059160u;
  for (u32 i = 0; i < 8; i++) rf_wr32(IDENTITY + 4 * i, 0x1000u * (i + 1) + i);
  for (u32 i = 0; i < 10; i++) rf_wr32(ROOT + 4 * i, 0xA5A5A5A5u);
  std::vector<u32> seen;
  rf_mock(ROT, {}, [&](RfMock &) {
    const u32 m = zel_mach->cpu.r[5];
    for (u32 i = 0; i < 8; i++) {
      seen.push_back(rf_rd32(m + 4 * i));
      rf_wr32(m + 4 * i, rf_rd32(m + 4 * i) ^ (0x30003u << i));
    }
  });
  for (u32 i = 0; i < 30; i++) {
    rf_wr32(ENTRIES + 16 * i + 4, 0x80180000u + 80 * i);
    rf_wr32(0x80180000u + 80 * i, 0x77);
    rf_wr32(ENTRIES + 16 * i + 12, i == 4 || i == 9 ? i : 0xFFFFFFFFu);
    rf_wr32(ENTRIES + 16 * i + 8, i == 4 || i == 20 ? 0x80170000u : 0);
  }
  rf_wr32(0x8007C4E8 + 4, 0x80161000u);
  auto draw = [&](u32 hold) {
    rf_args({OT, 1, 1, hold, POS, ROTV});
    return rf_call("main_sel_draw_rider_model");
  };
  EXPECT_EQ(draw(0xFFFF0000u), 1u) << "high bits do not hold";
  EXPECT_EQ(rf_rd16(ANIM_FRAME), 8u);
  EXPECT_EQ(rf_rd32(ANIM_POS), 0x80160100u);
  const RfCall g = rf_mock_at(GROUP).calls.at(0);
  EXPECT_EQ(g.a[0], 7u);
  EXPECT_EQ(g.a[1], 0x80160008u);
  EXPECT_EQ(g.a[2], 0x8007B404u);
  EXPECT_EQ(g.stack[0], 0x80161004u);
  EXPECT_EQ(g.stack[1], 2u);
  EXPECT_EQ(draw(0), 0u) << "the last frame";
  EXPECT_EQ(rf_rd16(ANIM_FRAME), 8u);
  EXPECT_EQ(draw(1), 0u);
  EXPECT_EQ(rf_mock_at(GROUP).calls.size(), 2u);
  // Only entry 4 is drawn; every flag word is cleared.
  EXPECT_EQ(rf_mock_at(SORT).calls.size(), 3u);
  const RfCall s = rf_mock_at(SORT).calls.at(0);
  EXPECT_EQ(s.a[0], ENTRIES + 64);
  EXPECT_EQ(s.a[1], OT + 20);
  EXPECT_EQ(s.a[2], 1u);
  EXPECT_EQ(s.a[3], 0x1F800000u);
  EXPECT_EQ(rf_mock_at(GET_LS).calls.at(0).a[0], 0x80180000u + 320);
  for (u32 i = 0; i < 30; i++) EXPECT_EQ(rf_rd32(0x80180000u + 80 * i), 0u) << i;
  EXPECT_EQ(rf_mock_at(ROT).calls.at(0).a[0], ROTV);
  for (u32 i = 0; i < 3; i++) EXPECT_EQ(rf_rd32(ROOT + 24 + 4 * i), 100 * (i + 1));
  EXPECT_EQ(rf_rd32(ROOT), 0u);
  // Every call works on the frame's matrix at sp+24.
  const u32 work = RF_SP - 96 + 24;
  ASSERT_EQ(seen.size(), 24u);
  for (u32 i = 0; i < 8; i++) EXPECT_EQ(seen[i], 0x1000u * (i + 1) + i) << "identity word " << i;
  for (u32 i = 0; i < 5; i++)
    EXPECT_EQ(rf_rd32(ROOT + 4 + 4 * i), (0x1000u * (i + 1) + i) ^ (0x30003u << i)) << "root matrix word " << i;
  EXPECT_EQ(rf_rd32(ROOT + 36), 0xA5A5A5A5u) << "the word after the root's matrix";
  for (const RfCall &c : rf_mock_at(ROT).calls) EXPECT_EQ((std::vector<u32>{c.a[1], c.sp}), (std::vector<u32>{work, RF_SP - 96}));
  for (const RfCall &c : rf_mock_at(GET_LS).calls) EXPECT_EQ((std::vector<u32>{c.a[1], c.sp}), (std::vector<u32>{work, RF_SP - 96}));
  for (u32 a : {SET_LS, SET_LIGHT})
    for (const RfCall &c : rf_mock_at(a).calls) EXPECT_EQ((std::vector<u32>{c.a[0], c.sp}), (std::vector<u32>{work, RF_SP - 96}));
  EXPECT_EQ(rf_mock_at(SORT).calls.at(0).sp, RF_SP - 96);
}

TEST_F(MselModels, SetUpFromTheModelFile) {
  constexpr u32 FILE_ = 0x80140000u, MAP = 0x8002EE98, INIT = 0x8002E628;
  rf_mock(MAP);
  rf_mock(INIT);
  // Entry k holds 0x100 + 16k words; each animation record its length and
  // first frame.
  for (u32 k = 0; k < 48; k++) rf_wr32(FILE_ + 4 * k, 0x100 + 16 * k);
  auto at = [](u32 k) { return FILE_ + 4 * (0x100 + 16 * k); };
  const u32 models[7] = {9, 18, 27, 36, 39, 42, 45};
  for (u32 r = 0; r < 7; r++)
    for (u32 a = 0; a < 2; a++) {
      rf_wr32(at(models[r] - 2 + a) + 4, 0xABCD0000u + 10 * r + a);
      rf_wr32(at(models[r] - 2 + a) + 12, 100 + 10 * r + a);
    }
  for (u32 i = 0; i < 108; i += 4) rf_wr32(0x8007A2C0 + i, 0x01010101u * i);
  // The defaults end at 108 bytes; the word after them and the colour rows'
  // fourth bytes are no part of the set-up.
  rf_wr32(0x8007A2C0 + 108, 0xEEEEEEEEu);
  for (u32 n = 0; n < 6; n++) rf_wr32(0x8007B394 + 4 * n, 0x5A5A5A5Au);
  rf_args({FILE_});
  rf_trace_begin();
  rf_call("main_sel_setup_models");
  rf_trace_end();
  // Everything written: the statistics, label ids and six colour rows (three
  // bytes each), the texture, model and animation tables.
  std::set<u32> want = span({{0x8007B328, 108}, {0x8007B31C, 12}, {0x8007C488, 48}, {0x8007C4B8, 48}, {0x8007C4E8, 28},
                             {0x8007C504, 28}, {0x8007C520, 28}, {0x8007C450, 56}, {0x8007C418, 28}, {0x8007C434, 28}});
  for (u32 n = 0; n < 6; n++) want.merge(span({{0x8007B394 + 4 * n, 3}}));
  EXPECT_EQ(diff(written(), want), "");
  for (u32 n = 0; n < 6; n++) EXPECT_EQ(rf_rd8(0x8007B394 + 4 * n + 3), 0x5Au) << "colour row " << n;
  for (u32 i = 0; i < 108; i += 4) EXPECT_EQ(rf_rd32(0x8007B328 + i), 0x01010101u * i) << i;
  const u16 ids[6] = {3, 4, 5, 6, 7, 0};
  for (u32 i = 0; i < 6; i++) EXPECT_EQ(rf_rd16(0x8007B31C + 2 * i), ids[i]);
  const u32 colours[6] = {0x7F7F40, 0x7F0000, 0x607F60, 0x007F00, 0x4040C0, 0x00007F};
  for (u32 n = 0; n < 6; n++) EXPECT_EQ(rf_rd32(0x8007B394 + 4 * n) & 0xFFFFFF, colours[n]) << n;
  for (u32 t = 0; t < 4; t++)
    for (u32 v = 0; v < 3; v++) {
      EXPECT_EQ(rf_rd32(0x8007C488 + 12 * t + 4 * v), at(1 + 9 * t + 2 * v));
      EXPECT_EQ(rf_rd32(0x8007C4B8 + 12 * t + 4 * v), at(2 + 9 * t + 2 * v));
    }
  ASSERT_EQ(rf_mock_at(MAP).calls.size(), 7u);
  for (u32 r = 0; r < 7; r++) {
    EXPECT_EQ(rf_rd32(0x8007C4E8 + 4 * r), at(models[r])) << r;
    EXPECT_EQ(rf_mock_at(MAP).calls[r].a[0], at(models[r]) + 4);
    EXPECT_EQ(rf_rd32(0x8007C504 + 4 * r), at(models[r] - 2));
    EXPECT_EQ(rf_rd32(0x8007C520 + 4 * r), at(models[r] - 1));
    for (u32 a = 0; a < 2; a++) {
      EXPECT_EQ(rf_rd32(0x8007C450 + 8 * r + 4 * a), at(models[r] - 2 + a));
      EXPECT_EQ(rf_rd16(0x8007C418 + 4 * r + 2 * a), 10 * r + a);
      EXPECT_EQ(rf_rd16(0x8007C434 + 4 * r + 2 * a), 100 + 10 * r + a);
    }
  }
  EXPECT_EQ(rf_mock_at(INIT).calls.at(0).a[1], 0x8007B3B4u);
  EXPECT_EQ(order().back(), INIT);
}

}  // namespace
