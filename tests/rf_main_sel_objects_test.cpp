// The menu's scripted objects: pool set-up, search, allocation, the
// model-part lookup, and commands run through the group runner and the
// interpreter, the readable routines answering each other's guest calls.
#include "main_sel_fixture.h"

namespace {

using namespace mseltest;

constexpr u32 POOL = 0x80110000u, ARR = 0x80111000u, COORDS = 0x80112000u, PARAMS = 0x80114000u;
constexpr u32 KEYS = 0x80115000u, MODEL = 0x80116000u, CMD = 0x80117000u;
constexpr u32 OBJ_FIND = 0x80074E80, OBJ_ALLOC = 0x80074ED8, OBJ_RELEASE = 0x80074FC8, FIND_PART = 0x80075068;
constexpr u32 ANIM_COMMAND = 0x80075264, INIT_COORD = 0x8002E628, LINK4 = 0x8003285C, FLAT_LIGHT = 0x8002EF40;
constexpr u32 ROT = 0x8002077C, SCALE = 0x8002007C, TRANS = 0x8002004C;

class MselObjects : public MselFixture {
 protected:
  // Four entries with ids (-1 free), parts, and the count in use.
  void pool(std::vector<s32> ids, std::vector<u32> parts, s32 count, s32 capacity = 4) {
    rf_wr32(POOL, ARR);
    rf_wr32(POOL + 4, (u32)count);
    rf_wr32(POOL + 8, (u32)capacity);
    for (u32 i = 0; i < 4; i++) {
      rf_wr32(ARR + 16 * i, 0x80000000u);
      rf_wr32(ARR + 16 * i + 4, COORDS + 80 * i);
      rf_wr32(ARR + 16 * i + 8, i < parts.size() ? parts[i] : 0);
      rf_wr32(ARR + 16 * i + 12, (u32)(i < ids.size() ? ids[i] : -1));
      rf_wr32(COORDS + 80 * i, 0x77);
      rf_wr32(COORDS + 80 * i + 68, PARAMS + 40 * i);
    }
  }
  void engine() {
    rf_mock_readable(OBJ_FIND, "main_sel_obj_find");
    rf_mock_readable(OBJ_ALLOC, "main_sel_obj_alloc");
    rf_mock_readable(FIND_PART, "main_sel_find_object");
    rf_mock_readable(ANIM_COMMAND, "main_sel_anim_command");
    rf_mock(INIT_COORD);
    rf_mock(LINK4, {}, [](RfMock &) { rf_wr32(zel_mach->cpu.r[5] + 8, zel_mach->cpu.r[4]); });
    rf_mock(FLAT_LIGHT);
    rf_mock(OBJ_RELEASE);
    rf_mock(ROT);
    rf_mock(SCALE);
    rf_mock(TRANS);
  }
  // A model of three parts keyed 0x10, 0x20, 0x30.
  void model() {
    rf_wr32(MODEL + 4, 3);
    for (u32 j = 0; j < 3; j++) rf_wr32(KEYS + 4 * j, 0x10 * (j + 1));
  }
  // One command: header (id, opcode, flags, length in words) and operands.
  u32 command(u32 at, u32 id, u32 op, u32 flags, std::vector<u32> ops) {
    rf_wr32(at, id | op << 16 | flags << 20 | (u32)(ops.size() + 1) << 24);
    for (u32 i = 0; i < ops.size(); i++) rf_wr32(at + 4 + 4 * i, ops[i]);
    return at + 4 * (u32)(ops.size() + 1);
  }
  u32 run(u32 at, u32 ctx = 0) {
    rf_args({at, POOL, KEYS, MODEL, ctx});
    return rf_call("main_sel_anim_command");
  }
};

TEST_F(MselObjects, PoolSetUpWritesOnlyEntriesAndParameterLinks) {
  rf_args({POOL, ARR, COORDS, PARAMS, 30});
  rf_trace_begin();
  rf_call("main_sel_obj_pool_init");
  rf_trace_end();
  std::set<u32> want = span({{POOL, 12}, {ARR, 16 * 30}});
  for (u32 i = 0; i < 30; i++) {
    EXPECT_EQ(rf_rd32(ARR + 16 * i), 0x80000000u);
    EXPECT_EQ(rf_rd32(ARR + 16 * i + 4), COORDS + 80 * i);
    EXPECT_EQ(rf_rd32(ARR + 16 * i + 8), 0u);
    EXPECT_EQ(rf_rd32(ARR + 16 * i + 12), 0xFFFFFFFFu);
    EXPECT_EQ(rf_rd32(COORDS + 80 * i + 68), PARAMS + 40 * i);
    for (u32 b = 0; b < 4; b++) want.insert(((COORDS + 80 * i + 68) & 0x1FFFFF) + b);
  }
  EXPECT_EQ(diff(written(), want), "");
  EXPECT_EQ(rf_rd32(POOL), ARR);
  EXPECT_EQ(rf_rd32(POOL + 4), 0u);
  EXPECT_EQ(rf_rd32(POOL + 8), 30u);
  EXPECT_TRUE(rf_calls.empty());
}

TEST_F(MselObjects, SearchAndAllocation) {
  struct Case {
    const char *what;
    std::vector<s32> ids;
    s32 count, capacity;
    u32 id;
    s32 find, alloc;  // entry index, -1 none
    s32 count_after;
  } cases[] = {
      {"free entry among those in use", {5, -1, 7}, 3, 4, 9, -1, 1, 3},
      {"an entry holding the id does not stop the walk", {9, -1}, 2, 4, 9, 0, 1, 2},
      {"a new entry", {5, 6}, 2, 4, 9, -1, 2, 3},
      {"full", {5, 6, 7, 8}, 4, 4, 9, -1, -1, 4},
      {"found beyond the count is not found", {5, 6, 9}, 2, 4, 9, -1, 2, 3},
      {"empty pool", {}, 0, 4, 3, -1, 0, 1},
  };
  for (const Case &k : cases) {
    SetUp();
    pool(k.ids, {0x111, 0x222, 0x333, 0x444}, k.count, k.capacity);
    RfMock &init = rf_mock(INIT_COORD);
    rf_args({POOL, k.id});
    EXPECT_EQ(rf_call("main_sel_obj_find"), k.find < 0 ? 0 : ARR + 16 * (u32)k.find) << k.what;
    rf_args({POOL, k.id});
    rf_trace_begin();
    EXPECT_EQ(rf_call("main_sel_obj_alloc"), k.alloc < 0 ? 0 : ARR + 16 * (u32)k.alloc) << k.what;
    rf_trace_end();
    EXPECT_EQ((s32)rf_rd32(POOL + 4), k.count_after) << k.what;
    if (k.alloc < 0) {
      EXPECT_TRUE(written().empty()) << k.what;
      EXPECT_TRUE(init.calls.empty()) << k.what;
    } else {
      const u32 e = ARR + 16 * (u32)k.alloc;
      EXPECT_EQ(rf_rd32(e), 0u) << k.what;
      EXPECT_EQ(rf_rd32(e + 8), 0u) << k.what << ": the part link is cleared";
      EXPECT_EQ(rf_rd32(e + 12), k.id) << k.what;
      std::set<u32> want = span({{e, 16}});
      for (u32 b = 0; b < 4; b++) want.erase(((e + 4) & 0x1FFFFF) + b);
      if (k.count_after != k.count) want.merge(span({{POOL + 4, 4}}));
      EXPECT_EQ(diff(written(), want), "") << k.what;
      ASSERT_EQ(init.calls.size(), 1u) << k.what;
      EXPECT_EQ(init.calls[0].a[0], 0u);
      EXPECT_EQ(init.calls[0].a[1], COORDS + 80 * (u32)k.alloc);
      EXPECT_EQ(init.calls[0].sp, RF_SP - 32);
    }
    TearDown();
  }
}

TEST_F(MselObjects, ModelPartLookup) {
  model();
  struct Case {
    s32 parts;
    u32 key, want;
  } cases[] = {{3, 0x30, MODEL + 8 + 56}, {3, 0x10, MODEL + 8}, {3, 0x40, 0}, {2, 0x30, 0}, {0, 0x10, 0},
               {-1, 0x99, MODEL + 8}};
  for (const Case &k : cases) {
    rf_wr32(MODEL + 4, (u32)k.parts);
    rf_args({MODEL, KEYS, k.key});
    rf_trace_begin();
    EXPECT_EQ(rf_call("main_sel_find_object"), k.want) << k.parts << " " << k.key;
    rf_trace_end();
    bool keys_read = false;
    for (const RfIo &t : rf_trace) keys_read |= (t.addr & 0x1FFFFF) >= (KEYS & 0x1FFFFF) && (t.addr & 0x1FFFFF) < (KEYS & 0x1FFFFF) + 16;
    EXPECT_EQ(keys_read, k.parts > 0) << k.parts;
  }
}

TEST_F(MselObjects, LinkCommandLinksAPartOnce) {
  engine();
  model();
  pool({4, 5}, {0, 0x80119000u}, 2);
  // Object 4 takes part 0x20; object 5 already has one; object 6 is absent
  // and a key no part bears links nothing.
  u32 c = command(CMD, 4, 2, 0, {0x20});
  EXPECT_EQ(run(CMD), c);
  EXPECT_EQ(rf_rd32(ARR + 8), MODEL + 8 + 28);
  EXPECT_EQ(rf_rd32(COORDS), 0u) << "the object's coordinate record is marked changed";
  ASSERT_EQ(rf_mock_at(LINK4).calls.size(), 1u);
  EXPECT_EQ(rf_mock_at(LINK4).calls[0].a[0], MODEL + 36);
  EXPECT_EQ(rf_mock_at(LINK4).calls[0].a[1], ARR);
  EXPECT_EQ(rf_mock_at(LINK4).calls[0].a[2], 0u);

  command(CMD, 5, 2, 0, {0x30});
  rf_trace_begin();
  run(CMD);
  rf_trace_end();
  EXPECT_EQ(rf_rd32(ARR + 16 + 8), 0x80119000u);
  EXPECT_EQ(diff(written(), span({{COORDS + 80, 4}})), "");
  EXPECT_EQ(rf_mock_at(LINK4).calls.size(), 1u);

  command(CMD, 4, 2, 0, {0x30});
  rf_wr32(ARR + 8, 0);
  rf_wr32(KEYS + 8, 0x31);
  run(CMD);
  EXPECT_EQ(rf_mock_at(LINK4).calls.size(), 1u) << "no part bears the key";
  EXPECT_EQ(rf_rd32(ARR + 8), 0u);
}

TEST_F(MselObjects, LightCreateRemoveAndScratch) {
  engine();
  pool({5, -1}, {}, 2);
  // Light 2's record and call, with no object 2.
  command(CMD, 2, 6, 0x2 | 0x4, {100, 200, 300, 0x00332211});
  run(CMD);
  const u32 rec = 0x8007D160;
  EXPECT_EQ(rf_rd32(rec), 100u);
  EXPECT_EQ(rf_rd32(rec + 8), 300u);
  EXPECT_EQ(rf_rd8(rec + 12), 0x11);
  EXPECT_EQ(rf_rd8(rec + 14), 0x33);
  ASSERT_EQ(rf_mock_at(FLAT_LIGHT).calls.size(), 1u);
  EXPECT_EQ(rf_mock_at(FLAT_LIGHT).calls[0].a[0], 2u);
  EXPECT_EQ(rf_mock_at(FLAT_LIGHT).calls[0].a[1], rec);

  // Create an absent id: entry 1 is claimed, the count stays.
  command(CMD, 9, 8, 0, {});
  run(CMD);
  EXPECT_EQ(rf_rd32(ARR + 16 + 12), 9u);
  EXPECT_EQ(rf_rd32(POOL + 4), 2u);
  EXPECT_EQ(rf_mock_at(INIT_COORD).calls.size(), 1u);
  // Creating it again does nothing; removing hands it to the release.
  run(CMD);
  EXPECT_EQ(rf_mock_at(INIT_COORD).calls.size(), 1u);
  command(CMD, 9, 8, 1, {});
  run(CMD);
  ASSERT_EQ(rf_mock_at(OBJ_RELEASE).calls.size(), 1u);
  EXPECT_EQ(rf_mock_at(OBJ_RELEASE).calls[0].a[0], POOL);
  EXPECT_EQ(rf_mock_at(OBJ_RELEASE).calls[0].a[1], 9u);

  // A translation of an absent object goes to the scratch frame.
  command(CMD, 77, 1, 0x8, {1, 2, 3});
  run(CMD);
  const RfCall &t = rf_mock_at(TRANS).calls.back();
  EXPECT_EQ(t.a[0], RF_SP - 168 + 32);
  EXPECT_EQ(t.a[1], RF_SP - 168 + 64 + 24);
  EXPECT_EQ(rf_rd32(RF_SP - 168 + 64 + 28), 2u);
}

TEST_F(MselObjects, GroupRunsItsCommandsWithTheContext) {
  engine();
  model();
  pool({4}, {}, 1);
  constexpr u32 GRP = 0x80118000u;
  rf_wr16(GRP + 2, 3);
  rf_wr32(GRP + 4, 5);
  u32 c = command(GRP + 8, 4, 0, 0, {0xFFFFFFFFu, 0x10});
  c = command(c, 4, 2, 0, {0x10});
  c = command(c, 4, 3, 0, {0});  // parent: not with context 2
  rf_wr32(COORDS + 72, 0x1234);
  rf_args({4, GRP, POOL, KEYS, MODEL, 2});
  EXPECT_EQ(rf_call("main_sel_anim_group"), GRP) << "index before the group's start";
  rf_args({5, GRP, POOL, KEYS, MODEL, 2});
  EXPECT_EQ(rf_call("main_sel_anim_group"), c);
  EXPECT_EQ(rf_rd32(ARR), 0x80000010u);
  EXPECT_EQ(rf_rd32(ARR + 8), MODEL + 8);
  EXPECT_EQ(rf_rd32(COORDS + 72), 0x1234u);
  const auto &cmds = rf_mock_at(ANIM_COMMAND).calls;
  ASSERT_EQ(cmds.size(), 3u);
  for (const RfCall &k : cmds) {
    EXPECT_EQ(k.a[1], POOL);
    EXPECT_EQ(k.a[2], KEYS);
    EXPECT_EQ(k.a[3], MODEL);
    EXPECT_EQ(k.stack[0], 2u);
    EXPECT_EQ(k.sp, RF_SP - 64);
  }
  // Context 0: the parent command clears the parent.
  rf_args({5, GRP, POOL, KEYS, MODEL, 0});
  rf_call("main_sel_anim_group");
  EXPECT_EQ(rf_rd32(COORDS + 72), 0u);
}

}  // namespace
