// The scripted-object engine: pools, a hand-written script through the
// group runner and the forward and backward interpreters (the readable
// routines answering each other's guest calls), the model-slot exchange and
// the animation player's modes; every routine also runs through the rig.
#include "race_diff.h"
#include "readable/race/objects.h"

namespace {

using namespace racetest;

constexpr u32 BLK = 0x80110000u, ARR = 0x80111000u, COORDS = 0x80112000u, PARAMS = 0x80113000u;
constexpr u32 GRP = 0x80114000u, KEYS = 0x80115000u, MODEL = 0x80116000u;

// A block whose pool has four entries, entry i with coordinate record i,
// parameter record i, ids as given (-1 free) and count in use.
void pool(RaceState &st, std::vector<s32> ids, s32 count) {
  st.ptr(BLK + ap::ENTRIES, ARR);
  st.w32(BLK + ap::COUNT, (u32)count);
  st.w32(BLK + ap::CAPACITY, 4);
  st.ptr(BLK + 12, MODEL);
  st.ptr(BLK + am::CMD_TABLE, KEYS);
  for (u32 i = 0; i < 4; i++) {
    st.ptr(ARR + 24 * i + ao::COORD, COORDS + 80 * i);
    st.ptr(COORDS + 80 * i + 68, PARAMS + 40 * i);
    st.w32(COORDS + 80 * i, 0x77);
    st.w32(ARR + 24 * i + ao::ID, (u32)(i < ids.size() ? ids[i] : -1));
    st.w32(ARR + 24 * i + ao::ATTR, 0x80000000u);
  }
}

TEST(RaceObjects, PoolSetUpSearchAndAllocation) {
  RaceState st;
  st.w32(RF_SP + 16, 4);
  st.w32(RF_SP + 20, MODEL);
  RaceMocks mk = {{mainx::GsLinkObject3, {}, [](const RfCall &c) {
                     rf_wr32(c.a[1] + 8, MODEL);        // part 0
                     rf_wr32(c.a[1] + 48 + 8, MODEL);   // part 2
                   }},
                  {fn::preset_packets}};
  RaceRun run = race_diff<TestMapRows>(eng_init_objects<Sbc1>, eng_init_objects<TestOv>, st, mk,
                                       {BLK, ARR, COORDS, PARAMS});
  ASSERT_EQ(run.calls.size(), 3u);
  EXPECT_EQ(run.calls[1].a[0], ARR);
  EXPECT_EQ(run.calls[2].a[0], ARR + 48);
  race_run<Sbc1Map>(eng_init_objects<Sbc1>, st, mk, {BLK, ARR, COORDS, PARAMS});
  EXPECT_EQ(rf_rd32(ARR + 24 * 3 + ao::ID), 0xFFFFFFFFu);
  EXPECT_EQ(rf_rd32(ARR + 24 * 3 + ao::COORD), COORDS + 240);
  EXPECT_EQ(rf_rd32(COORDS + 240 + 68), PARAMS + 120);
  EXPECT_EQ(rf_rd32(BLK + ap::CAPACITY), 4u);

  struct Case {
    const char *what;
    std::vector<s32> ids;
    s32 count;
    u32 id;
    u32 want;  // entry index, 9 = none
    s32 count_after;
    bool claimed;
  } cases[] = {
      {"the first free entry", {3, -1, 5}, 3, 5, 1, 3, true},
      {"the id already present", {3, 5}, 2, 5, 1, 2, false},
      {"appended past the used range", {3, 4}, 2, 5, 2, 3, true},
      {"full: none", {1, 2, 3, 4}, 4, 5, 9, 4, false},
      {"a stale id at the count is returned unchanged", {1, 2, 7}, 2, 5, 2, 2, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState ps;
    pool(ps, c.ids, c.count);
    RaceMocks init = {{mainx::GsInitCoordinate2}};
    RaceRun r = race_diff<TestMapRows>(eng_alloc_object<Sbc1>, eng_alloc_object<TestOv>, ps, init, {BLK, c.id});
    EXPECT_EQ(r.v0, c.want == 9 ? 0u : ARR + 24 * c.want);
    EXPECT_EQ(r.calls.size(), c.claimed ? 1u : 0u);
    race_run<Sbc1Map>(eng_alloc_object<Sbc1>, ps, init, {BLK, c.id});
    EXPECT_EQ((s32)rf_rd32(BLK + ap::COUNT), c.count_after);
    if (c.claimed) {
      EXPECT_EQ(rf_rd32(ARR + 24 * c.want + ao::ID), c.id);
      EXPECT_EQ(rf_rd32(ARR + 24 * c.want + ao::ATTR), 0u);
    }
    // The search sees only the entries in use.
    RaceRun f = race_diff<TestMapRows>(eng_find_object<Sbc1>, eng_find_object<TestOv>, ps, {}, {BLK, 7});
    EXPECT_EQ(f.v0, 0u);
  }
}

// ---- A hand-written script ------------------------------------------------------------

u32 header(u32 len, u32 flags, u32 op, u32 id) { return len << 24 | flags << 20 | op << 16 | id; }

// The script of one group: create object 5; rotate (degrees x 4096: 90,
// 0, -45), scale (2.0, 1.0, 0.5) and place it at (100, -200, 300); set its
// attribute; move it by (10, 0, -10); light 2 direction and colour; hang
// it under object 7.
std::vector<u32> script() {
  return {
      header(1, 0, 8, 5),
      header(9, 0b1110, 1, 5), 90 * 4096, 0, (u32)(-45 * 4096), 0x10002000, 0x800, 100, (u32)-200, 300,
      header(3, 0, 0, 5), 0xFFFF0000u, 0x0000ABCDu,
      header(4, 0b1001, 1, 5), 10, 0, (u32)-10,
      header(5, 0b0110, 6, 2), 1, 2, 3, 0x00302010,
      header(2, 0, 3, 5), 7,
  };
}

RaceMocks engine_mocks() {
  return {{fn::find_object, {}, RACE_ENGINE_MOCK(eng_find_object)},
          {fn::alloc_object, {}, RACE_ENGINE_MOCK(eng_alloc_object)},
          {fn::anim_command, {}, RACE_ENGINE_MOCK(eng_anim_command)},
          {fn::anim_command_undo, {}, RACE_ENGINE_MOCK(eng_anim_command_undo)},
          {fn::swap_objects, {}, RACE_ENGINE_MOCK(eng_swap_objects)},
          {mainx::GsInitCoordinate2},
          {mainx::RotMatrix},
          {mainx::ScaleMatrix},
          {mainx::TransMatrix},
          {mainx::GsSetFlatLight},
          {fn::obj_release}};
}

RaceState script_state(u32 ctx) {
  RaceState st;
  pool(st, {7}, 1);
  const std::vector<u32> s = script();
  st.w16(GRP + 2, 6);
  st.w32(GRP + 4, 3);
  for (u32 i = 0; i < s.size(); i++) st.w32(GRP + 8 + 4 * i, s[i]);
  st.w32(RF_SP + 16, MODEL);
  st.w32(RF_SP + 20, ctx);
  return st;
}

TEST(RaceAnimScript, ForwardInterpreterOnAHandWrittenScript) {
  RaceState st = script_state(0);
  RaceRun run = race_diff<TestMapRows>(eng_anim_group<Sbc1>, eng_anim_group<TestOv>, st, engine_mocks(),
                                       {3, GRP, BLK, KEYS});
  EXPECT_EQ(run.v0, GRP + 8 + 4 * (u32)script().size());
  std::vector<u32> seq;
  for (const RfCall &k : run.calls)
    if (k.addr != fn::find_object && k.addr != fn::anim_command) seq.push_back(k.addr);
  const std::vector<u32> want = {fn::alloc_object,   mainx::GsInitCoordinate2, mainx::RotMatrix,
                                 mainx::ScaleMatrix, mainx::TransMatrix,       mainx::RotMatrix,
                                 mainx::ScaleMatrix, mainx::TransMatrix,       mainx::GsSetFlatLight};
  EXPECT_EQ(seq, want);

  race_run<Sbc1Map>(eng_anim_group<Sbc1>, st, engine_mocks(), {3, GRP, BLK, KEYS});
  const u32 e = ARR + 24, q = PARAMS + 40, c = COORDS + 80;
  EXPECT_EQ(rf_rd32(e + ao::ID), 5u);
  EXPECT_EQ(rf_rd32(BLK + ap::COUNT), 2u);
  EXPECT_EQ((s16)rf_rd16(q + 16), 1024);
  EXPECT_EQ((s16)rf_rd16(q + 20), -512);
  EXPECT_EQ(rf_rd32(q + 0), 0x2000u);
  EXPECT_EQ(rf_rd32(q + 4), 0x1000u);
  EXPECT_EQ(rf_rd32(q + 8), 0x800u);
  EXPECT_EQ((s32)rf_rd32(q + 24), 110);
  EXPECT_EQ((s32)rf_rd32(q + 28), -200);
  EXPECT_EQ((s32)rf_rd32(q + 32), 290);
  EXPECT_EQ(rf_rd32(e + ao::ATTR), 0x0000ABCDu) << "(0 & mask) | bits";
  EXPECT_EQ(rf_rd32(g::anim_lights + 32 + 8), 3u);
  EXPECT_EQ(rf_rd8(g::anim_lights + 32 + 14), 0x30u);
  EXPECT_EQ(rf_rd32(c + 72), COORDS) << "hung under object 7's record";
  EXPECT_EQ(rf_rd32(c), 0u) << "flag word cleared";
}

TEST(RaceAnimScript, ContextTwoIgnoresParentsAndBackwardsUndoesRelativeMoves) {
  RaceState st = script_state(2);
  race_run<Sbc1Map>(eng_anim_group<Sbc1>, st, engine_mocks(), {3, GRP, BLK, KEYS});
  EXPECT_EQ(rf_rd32(COORDS + 80 + 72), 0u) << "no parent with context 2";

  // Backwards over the relative move and the light: the move is taken back,
  // the light untouched.
  RaceState b = script_state(0);
  const std::vector<u32> s = script();
  b.w16(GRP + 2, 2);
  b.w32(GRP + 8, s[13]);
  for (u32 i = 0; i < 4; i++) b.w32(GRP + 12 + 4 * i, s[14 + i]);
  for (u32 i = 0; i < 5; i++) b.w32(GRP + 24 + 4 * i, s[17 + i]);
  b.w32(ARR + 24 + ao::ID, 5);
  b.w32(BLK + ap::COUNT, 2);
  b.w32(PARAMS + 40 + 24, 110);
  b.w32(g::anim_lights + 32 + 8, 99);
  RaceRun run = race_diff<TestMapRows>(eng_anim_group_undo<Sbc1>, eng_anim_group_undo<TestOv>, b, engine_mocks(),
                                       {3, GRP, BLK, KEYS});
  for (const RfCall &k : run.calls) EXPECT_NE(k.addr, mainx::GsSetFlatLight);
  race_run<Sbc1Map>(eng_anim_group_undo<Sbc1>, b, engine_mocks(), {3, GRP, BLK, KEYS});
  EXPECT_EQ((s32)rf_rd32(PARAMS + 40 + 24), 100) << "object 5 moved back";
  EXPECT_EQ(rf_rd32(g::anim_lights + 32 + 8), 99u);
}

TEST(RaceAnimScript, GroupBeforeItsStartIndexDoesNotRun) {
  RaceState st = script_state(0);
  RaceRun run = race_diff<TestMapRows>(eng_anim_group<Sbc1>, eng_anim_group<TestOv>, st, engine_mocks(),
                                       {2, GRP, BLK, KEYS});
  EXPECT_EQ(run.v0, GRP);
  EXPECT_TRUE(run.calls.empty());
}

TEST(RaceAnimScript, ModelSlotExchange) {
  RaceState st;
  pool(st, {7, 8, 9}, 3);
  st.ptr(ARR + 8, MODEL);
  st.w32(MODEL + 12, 3);  // three parts
  st.w32(KEYS + 0, 0x100);
  st.w32(KEYS + 4, 0x200);
  st.w32(KEYS + 8, 0x300);
  race_diff<TestMapRows>(eng_swap_objects<Sbc1>, eng_swap_objects<TestOv>, st, {}, {BLK, KEYS, 7, 0x300});
  race_run<Sbc1Map>(eng_swap_objects<Sbc1>, st, {}, {BLK, KEYS, 7, 0x300});
  EXPECT_EQ(rf_rd32(ARR + 48 + ao::ID), 7u);
  EXPECT_EQ(rf_rd32(ARR + 48 + ao::COORD), COORDS);
  EXPECT_EQ(rf_rd32(ARR + ao::ID), 9u);
  EXPECT_EQ(rf_rd32(ARR + ao::COORD), COORDS + 160);
  // An unknown key changes nothing.
  race_run<Sbc1Map>(eng_swap_objects<Sbc1>, st, {}, {BLK, KEYS, 7, 0x400});
  EXPECT_EQ(rf_rd32(ARR + ao::ID), 7u);
}

TEST(RaceAnimScript, SlotAndParentCommandsOfAMissingObjectDoNothing) {
  RaceState st = script_state(0);
  // Object 6 does not exist; object 7 has no parent yet.
  st.w16(GRP + 2, 2);
  st.w32(GRP + 8, header(2, 0, 2, 6));
  st.w32(GRP + 12, 0x300);
  st.w32(GRP + 16, header(2, 0, 3, 6));
  st.w32(GRP + 20, 7);
  st.w32(RF_SP + 20, 0);
  RaceRun run = race_diff<TestMapRows>(eng_anim_group<Sbc1>, eng_anim_group<TestOv>, st, engine_mocks(),
                                       {3, GRP, BLK, KEYS});
  EXPECT_EQ(run.v0, GRP + 24);
  for (const RfCall &k : run.calls) EXPECT_NE(k.addr, fn::swap_objects);
  // A parent that does not exist leaves the object's parent as it was.
  RaceState p = script_state(0);
  p.w16(GRP + 2, 1);
  p.w32(GRP + 8, header(2, 0, 3, 7));
  p.w32(GRP + 12, 9);
  p.w32(COORDS + 72, 0x1234);
  race_run<Sbc1Map>(eng_anim_group<Sbc1>, p, engine_mocks(), {3, GRP, BLK, KEYS});
  EXPECT_EQ(rf_rd32(COORDS + 72), 0x1234u);
}

TEST(RaceDrawObjects, StanceOrderSkipsAndTheShadowsTable) {
  constexpr u32 R = 0x80100000u, OT = 0x80160000u;
  for (s16 stance : {0, 42}) {
    SCOPED_TRACE(stance);
    RaceState st;
    st.rider(R);
    st.ptr(R + rr::ANIM + ap::ENTRIES, ARR);
    st.w32(R + rr::ANIM + ap::COUNT, 3);
    st.w16(R + rr::REVERSE, (u16)stance);
    st.w32(g::sort_shift, 7);
    st.w32(OT + 4, 0x80170000u);
    for (u32 i = 0; i < 3; i++) {
      st.ptr(ARR + 24 * i + ao::COORD, COORDS + 80 * i);
      st.w32(ARR + 24 * i + ao::ID, i == 1 ? 0xFFFFFFFFu : i);
      st.w32(ARR + 24 * i + ao::MODEL, MODEL);
      st.w32(ARR + 24 * i + ao::ATTR, 0x55);
    }
    RaceMocks mk = {{fn::reset_objects},   {mainx::GsGetLws},     {mainx::GsSetLsMatrix},
                    {mainx::GsSortObject3}, {mainx::GsGetLs},     {fn::drawShadow, {}, [](const RfCall &k) {
                                                                     EXPECT_EQ(rf_rd32(k.a[0] + 4), 0x80170010u);
                                                                   }}};
    RaceRun run = race_diff<TestMapRows>(eng_draw_objects<Sbc1>, eng_draw_objects<TestOv>, st, mk, {OT, R});
    std::vector<u32> sorted;
    for (const RfCall &k : run.calls)
      if (k.addr == mainx::GsSortObject3) {
        sorted.push_back(k.a[0]);
        EXPECT_EQ(k.a[1], OT);
        EXPECT_EQ(k.a[2], 10u);
      }
    const std::vector<u32> want = stance ? std::vector<u32>{ARR, ARR + 48} : std::vector<u32>{ARR + 48, ARR};
    EXPECT_EQ(sorted, want);
    EXPECT_EQ(run.calls.back().addr, fn::drawShadow);
    EXPECT_EQ(run.calls.back().a[2], 10u);
    race_run<Sbc1Map>(eng_draw_objects<Sbc1>, st, mk, {OT, R});
    EXPECT_EQ(rf_rd32(OT + 4), 0x80170000u);
    EXPECT_EQ(rf_rd32(ARR + ao::ATTR), 0u);
    EXPECT_EQ(rf_rd32(ARR + 24 + ao::ATTR), 0x55u) << "a free entry is not drawn";
  }
}

TEST(RaceDrawObjects, PerFrameResetAndAttachment) {
  constexpr u32 R = 0x80100000u, SRC = 0x80170000u, PAR = 0x80180000u, ROOT = 0x80181000u;
  RaceState st;
  st.rider(R);
  st.ptr(R + rr::ANIM + ap::ENTRIES, ARR);
  st.w32(R + rr::ANIM + ap::COUNT, 2);
  st.w32(R + rr::BODY_COORD, 1);
  st.w32(R + rr::ROOT_COORD, 1);
  for (u32 i = 0; i < 3; i++) {
    st.ptr(ARR + 24 * i + ao::COORD, COORDS + 80 * i);
    st.w32(COORDS + 80 * i, 1);
  }
  race_diff<TestMapRows>(eng_reset_objects<Sbc1>, eng_reset_objects<TestOv>, st, {}, {R});
  race_run<Sbc1Map>(eng_reset_objects<Sbc1>, st, {}, {R});
  EXPECT_EQ(rf_rd32(R + rr::BODY_COORD), 0u);
  EXPECT_EQ(rf_rd32(R + rr::ROOT_COORD), 0u);
  EXPECT_EQ(rf_rd32(COORDS + 80), 0u);
  EXPECT_EQ(rf_rd32(COORDS + 160), 1u) << "past the entries in use";

  RaceState at;
  for (u32 i = 0; i < 4; i++) at.w32(SRC + 112 + 4 * i, 0x100 + i);
  at.w16(SRC + 4740, (u16)-120);
  at.ptr(SRC + 4736, ROOT);
  race_diff<TestMapRows>(eng_attach_camera<Sbc1>, eng_attach_camera<TestOv>, at, {}, {BLK, SRC, PAR});
  race_run<Sbc1Map>(eng_attach_camera<Sbc1>, at, {}, {BLK, SRC, PAR});
  EXPECT_EQ(rf_rd32(BLK + 12), 0x103u);
  EXPECT_EQ((s32)rf_rd32(ROOT + 28), -120);
  EXPECT_EQ(rf_rd32(ROOT + 72), PAR);
}

// ---- The animation player ------------------------------------------------------------------

TEST(RaceAnimSet, PlayContinueAndStepBack) {
  constexpr u32 LIST = 0x80117000u, ROOT = 0x80118000u;
  struct Case {
    const char *what;
    s32 anim, last, pos;
    u32 mode;
    s32 target;
    std::vector<u32> runs;  // global indexes handed to the group runners
    bool undo;
    s32 pos_after, playing;
  } cases[] = {
      // Animation 3: 4 groups from global index 20.
      {"a new animation from its first group", 3, 1, 0, 1, 0, {20}, false, 21, 3},
      {"continuing the same animation", 3, 3, 21, 1, 0, {21}, false, 22, 3},
      {"continuing to a target", 3, 3, 21, 1, 3, {21, 22}, false, 23, 3},
      {"the last group: no longer playing", 3, 3, 23, 1, 0, {23}, false, 24, -1},
      {"mode 2 past the end starts again", 3, 3, 24, 2, 0, {20}, false, 21, 3},
      {"mode 1 past the end plays nothing", 3, 3, 24, 1, 0, {}, false, 24, -1},
      {"step back from the end", 3, 1, 0, 3, 0, {23}, true, 23, 3},
      {"step back to the second group: no longer playing", 3, 3, 22, 3, 0, {21}, true, 21, -1},
      {"mode 0: nothing played", 3, 3, 22, 0, 0, {}, false, 22, -1},
      {"animation 0: nothing played", 0, 3, 22, 1, 0, {}, false, 22, -1},
      {"step back from the third group: still playing", 3, 3, 23, 3, 0, {22}, true, 22, 3},
      {"step back at the first group: nothing undone", 3, 3, 20, 3, 0, {}, false, 19, -1},
      {"step back from past the end: nothing undone", 3, 3, 25, 3, 0, {}, false, 24, -1},
      {"mode 2 before the start starts again", 3, 3, 19, 2, 0, {20}, false, 21, 3},
      {"mode 1 before the start plays nothing", 3, 3, 19, 1, 0, {}, false, 19, -1},
      {"mode 2 at the last group plays it", 3, 3, 23, 2, 0, {23}, false, 24, -1},
      {"mode 2 again with a negative target: on to the end", 3, 3, 24, 2, -1, {20, 21, 22, 23}, false, 24, -1},
      {"a target behind the position: one group", 3, 3, 22, 1, 1, {22}, false, 23, 3},
      {"mode 4: position kept, not playing", 3, 3, 22, 4, 0, {}, false, 22, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.w32(BLK + am::FIRST_GROUP + 12, 20);
    st.w32(BLK + am::GROUP_COUNT + 12, 4);
    st.ptr(BLK + am::ANIMS + 12, LIST);
    for (u32 i = 0; i < 4; i++) st.w32(LIST + 4 * i, 0x80119000u + 0x100 * i);
    st.w32(BLK + 1248, (u32)c.last);
    st.w32(BLK + 1252, (u32)c.pos);
    st.w16(BLK + am::ROOT_Y, (u16)-77);
    st.ptr(BLK + am::ROOT_COORD, ROOT);
    st.ptr(BLK + 12, MODEL);
    st.ptr(BLK + am::CMD_TABLE, KEYS);
    // Each group returns the next one's address.
    RaceMocks mk = {{fn::anim_group, {}, [](const RfCall &k) { P->cpu.r[2] = k.a[1] + 0x100; }},
                    {fn::anim_group_undo}};
    RaceRun run = race_diff<TestMapRows>(eng_anim_set<Sbc1>, eng_anim_set<TestOv>, st, mk,
                                         {BLK, (u32)c.anim, c.mode, (u32)c.target});
    ASSERT_EQ(run.calls.size(), c.runs.size());
    for (size_t i = 0; i < c.runs.size(); i++) {
      EXPECT_EQ(run.calls[i].addr, c.undo ? fn::anim_group_undo : fn::anim_group);
      EXPECT_EQ(run.calls[i].a[0], c.runs[i]);
      EXPECT_EQ(run.calls[i].a[1], 0x80119000u + 0x100 * (c.runs[i] - 20)) << "each group follows the last";
      EXPECT_EQ(run.calls[i].a[2], BLK);
      EXPECT_EQ(run.calls[i].a[3], KEYS);
      EXPECT_EQ(run.calls[i].stack[0], MODEL);
      EXPECT_EQ(run.calls[i].stack[1], 2u);
    }
    race_run<Sbc1Map>(eng_anim_set<Sbc1>, st, mk, {BLK, (u32)c.anim, c.mode, (u32)c.target});
    EXPECT_EQ((s32)rf_rd32(BLK + 1252), c.pos_after);
    EXPECT_EQ((s32)rf_rd32(BLK + 1244), c.playing);
    EXPECT_EQ(rf_rd32(BLK + 1256), c.mode ? c.mode : 1u);
    EXPECT_EQ((s32)rf_rd32(ROOT + 28), -77);
  }
}

}  // namespace
