// The scripted-object engine: pools, a hand-written script through the
// group runner and the forward and backward interpreters (the readable
// routines answering each other's guest calls), the model-slot exchange and
// the animation player's modes; every routine also runs through the rig.
#include "race_copies.h"
#include "race_diff.h"
#include "readable/race/objects.h"

namespace {

using namespace racetest;

// Guest addresses, each region 0x1000 bytes from the next so that four records of any kind stay
// clear of their neighbours: entries take 24 bytes each, coordinate records 80 and parameter
// records 40. KEYS serves both as the block's command table and as the list of slot keys.
constexpr u32 BLK = 0x80110000u, ARR = 0x80111000u, COORDS = 0x80112000u, PARAMS = 0x80113000u;
constexpr u32 GRP = 0x80114000u, KEYS = 0x80115000u, MODEL = 0x80116000u;

// A block whose pool has four entries, entry i with coordinate record i,
// parameter record i, ids as given (-1 free) and count in use.
void pool(RaceState &st, std::vector<s32> ids, s32 count) {
  st.ptr(BLK + ap::ENTRIES, ARR);
  st.w32(BLK + ap::COUNT, (u32)count);
  // The capacity stays 4 whatever the count is, so a case with a smaller count leaves room to
  // append. Tests that need another capacity overwrite this word after calling pool.
  st.w32(BLK + ap::CAPACITY, 4);
  st.ptr(BLK + 12, MODEL);
  st.ptr(BLK + am::CMD_TABLE, KEYS);
  for (u32 i = 0; i < 4; i++) {
    st.ptr(ARR + 24 * i + ao::COORD, COORDS + 80 * i);
    // Word 68 of a coordinate record points to its parameter record. The interpreter tests expect
    // angles, scale and translation to land there, so entry i must lead to parameter record i
    // through this chain.
    st.ptr(COORDS + 80 * i + 68, PARAMS + 40 * i);
    // A non-zero flag word makes the clearing visible: a command on a present object is expected
    // to leave 0 here, which tells the graphics library to compute the matrix again.
    st.w32(COORDS + 80 * i, 0x77);
    // Entries beyond the list get -1 and count as free. The ids are written without regard to
    // count, so a case can plant an id in an entry that is not in use.
    st.w32(ARR + 24 * i + ao::ID, (u32)(i < ids.size() ? ids[i] : -1));
    // The top bit is what pool set-up itself stores in a new entry. A claim must replace it with
    // 0, so the two states can be told apart.
    st.w32(ARR + 24 * i + ao::ATTR, 0x80000000u);
  }
}

// Set-up is checked in two steps: race_diff compares the two builds and records the calls, then
// race_run lays the state down afresh and leaves the memory that the rf_rd32 checks read.
TEST(RaceObjects, PoolSetUpSearchAndAllocation) {
  RaceState st;
  // The fifth and sixth arguments travel on the stack, at 16 and 20 bytes above the caller's stack
  // pointer: here the capacity, 4, and the model.
  st.w32(RF_SP + 16, 4);
  st.w32(RF_SP + 20, MODEL);
  RaceMocks mk = {{mainx::GsLinkObject3, {}, [](const RfCall &c) {
                     // Plays the linking library call by filling the model word, at offset 8, of
                     // entries 0 and 2. Entries 1 and 3 keep the zero from set-up, so packets
                     // should be preset for two entries.
                     rf_wr32(c.a[1] + 8, MODEL);        // part 0
                     rf_wr32(c.a[1] + 48 + 8, MODEL);   // part 2
                   }},
                  {fn::preset_packets}};
  RaceRun run = race_diff<TestMapRows>(eng_init_objects<Sbc1>, eng_init_objects<TestOv>, st, mk,
                                       {BLK, ARR, COORDS, PARAMS});
  // One link call plus one preset call for each of the two entries that received a model part.
  ASSERT_EQ(run.calls.size(), 3u);
  EXPECT_EQ(run.calls[1].a[0], ARR);
  EXPECT_EQ(run.calls[2].a[0], ARR + 48);
  race_run<Sbc1Map>(eng_init_objects<Sbc1>, st, mk, {BLK, ARR, COORDS, PARAMS});
  // Entry 3 is the last one set up, so its values prove the strides: 3 * 80 = 240 for the
  // coordinate record and 3 * 40 = 120 for the parameter record.
  EXPECT_EQ(rf_rd32(ARR + 24 * 3 + ao::ID), 0xFFFFFFFFu);
  EXPECT_EQ(rf_rd32(ARR + 24 * 3 + ao::COORD), COORDS + 240);
  EXPECT_EQ(rf_rd32(COORDS + 240 + 68), PARAMS + 120);
  EXPECT_EQ(rf_rd32(BLK + ap::CAPACITY), 4u);

  // The scan takes the first entry that is either free or already holds the id. With ids 3, -1, 5
  // and id 5 it stops at entry 1 before it sees entry 2, and claims it. The count rises only when
  // the claimed entry lies past the used range, as with 3, 4 and count 2, where entry 2 is claimed
  // and the count becomes 3.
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
    // The coordinate reset belongs to claiming. An entry returned because it already holds the id
    // keeps its coordinates, so no library call may appear.
    EXPECT_EQ(r.calls.size(), c.claimed ? 1u : 0u);
    race_run<Sbc1Map>(eng_alloc_object<Sbc1>, ps, init, {BLK, c.id});
    EXPECT_EQ((s32)rf_rd32(BLK + ap::COUNT), c.count_after);
    if (c.claimed) {
      EXPECT_EQ(rf_rd32(ARR + 24 * c.want + ao::ID), c.id);
      EXPECT_EQ(rf_rd32(ARR + 24 * c.want + ao::ATTR), 0u);
    }
    // The search sees only the entries in use.
    RaceRun f = race_diff<TestMapRows>(eng_find_object<Sbc1>, eng_find_object<TestOv>, ps, {}, {BLK, 7});
    // The last case makes this check bite: id 7 sits in entry 2 while the count is 2, so it must
    // not be found. No other case holds a 7.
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
  // The header packs length, flags, opcode and id into bits 24, 20, 16 and 0, so the second
  // command's header is 0x09E10005. The length counts the header too: 1 + 3 angles + 2 scale words
  // + 3 translations = 9. Flag bit 0 means relative, and bits 1, 2 and 3 announce rotation, scale
  // and translation operands in that order. Scale packs x in the low half and y in the high half
  // of one word, with 4096 as 1.0.
  return {
      header(1, 0, 8, 5),
      header(9, 0b1110, 1, 5), 90 * 4096, 0, (u32)(-45 * 4096), 0x10002000, 0x800, 100, (u32)-200, 300,
      header(3, 0, 0, 5), 0xFFFF0000u, 0x0000ABCDu,
      header(4, 0b1001, 1, 5), 10, 0, (u32)-10,
      header(5, 0b0110, 6, 2), 1, 2, 3, 0x00302010,
      header(2, 0, 3, 5), 7,
  };
}

// The engine routines that call one another are answered by their readable versions, so a group
// runner really drives the interpreter, search and allocation. The library calls and obj_release
// are mere stubs: they are recorded but compute nothing, and so the tests check parameters and
// call order, not matrix contents.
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
  // Object 7 takes entry 0 so that the script has a parent to find, and object 5 is then created
  // in entry 1.
  pool(st, {7}, 1);
  const std::vector<u32> s = script();
  // A group starts with its command count in the halfword at 2 and its start index in the word at
  // 4; the commands follow from offset 8.
  st.w16(GRP + 2, 6);
  st.w32(GRP + 4, 3);
  for (u32 i = 0; i < s.size(); i++) st.w32(GRP + 8 + 4 * i, s[i]);
  // The model and the context are the runner's fifth and sixth arguments. The context matters to
  // the parent command, which context 2 turns off.
  st.w32(RF_SP + 16, MODEL);
  st.w32(RF_SP + 20, ctx);
  return st;
}

TEST(RaceAnimScript, ForwardInterpreterOnAHandWrittenScript) {
  RaceState st = script_state(0);
  RaceRun run = race_diff<TestMapRows>(eng_anim_group<Sbc1>, eng_anim_group<TestOv>, st, engine_mocks(),
                                       {3, GRP, BLK, KEYS});
  // The result is the address just past the last command, where the next group would begin. The
  // script has 24 words, so it is GRP + 8 + 96.
  EXPECT_EQ(run.v0, GRP + 8 + 4 * (u32)script().size());
  std::vector<u32> seq;
  // Searches and interpreter calls come with each command and would hide the order of the effects,
  // so they are dropped from the comparison.
  for (const RfCall &k : run.calls)
    if (k.addr != fn::find_object && k.addr != fn::anim_command) seq.push_back(k.addr);
  // The relative move carries translation alone, yet rotation, scale and translation are all
  // called again: a relative command rebuilds the whole matrix from the parameters. Setting the
  // attribute and the parent adds no call to this list.
  const std::vector<u32> want = {fn::alloc_object,   mainx::GsInitCoordinate2, mainx::RotMatrix,
                                 mainx::ScaleMatrix, mainx::TransMatrix,       mainx::RotMatrix,
                                 mainx::ScaleMatrix, mainx::TransMatrix,       mainx::GsSetFlatLight};
  EXPECT_EQ(seq, want);

  race_run<Sbc1Map>(eng_anim_group<Sbc1>, st, engine_mocks(), {3, GRP, BLK, KEYS});
  // Entry 1 and its records, because entry 0 belongs to object 7 and the used range ended there.
  const u32 e = ARR + 24, q = PARAMS + 40, c = COORDS + 80;
  EXPECT_EQ(rf_rd32(e + ao::ID), 5u);
  EXPECT_EQ(rf_rd32(BLK + ap::COUNT), 2u);
  // Angles are stored as 4096 to the full turn, so the operand, degrees times 4096, is divided by
  // 360: 90 * 4096 / 360 = 1024, and -45 degrees gives -512.
  EXPECT_EQ((s16)rf_rd16(q + 16), 1024);
  EXPECT_EQ((s16)rf_rd16(q + 20), -512);
  // The word 0x10002000 splits into 0x2000 for x from its low half and 0x1000 for y from its high
  // half; z comes from the next word.
  EXPECT_EQ(rf_rd32(q + 0), 0x2000u);
  EXPECT_EQ(rf_rd32(q + 4), 0x1000u);
  EXPECT_EQ(rf_rd32(q + 8), 0x800u);
  // The absolute placement comes first and the relative move is added to it: 100 + 10 = 110 here,
  // and 300 - 10 = 290 for z. The middle operand is 0, so y stays at -200.
  EXPECT_EQ((s32)rf_rd32(q + 24), 110);
  EXPECT_EQ((s32)rf_rd32(q + 28), -200);
  EXPECT_EQ((s32)rf_rd32(q + 32), 290);
  EXPECT_EQ(rf_rd32(e + ao::ATTR), 0x0000ABCDu) << "(0 & mask) | bits";
  // Lights lie 16 bytes apart, so light 2 starts at 32: three direction words, then one byte per
  // colour from offset 12. The colour word 0x00302010 is taken from its low byte up, which puts
  // 0x30 in the third byte.
  EXPECT_EQ(rf_rd32(g::anim_lights + 32 + 8), 3u);
  EXPECT_EQ(rf_rd8(g::anim_lights + 32 + 14), 0x30u);
  EXPECT_EQ(rf_rd32(c + 72), COORDS) << "hung under object 7's record";
  EXPECT_EQ(rf_rd32(c), 0u) << "flag word cleared";
}

TEST(RaceAnimScript, ContextTwoIgnoresParentsAndBackwardsUndoesRelativeMoves) {
  RaceState st = script_state(2);
  race_run<Sbc1Map>(eng_anim_group<Sbc1>, st, engine_mocks(), {3, GRP, BLK, KEYS});
  // The word at 72 of a coordinate record is its parent. Nothing in the state sets it, and the
  // coordinate reset is a stub, so 0 shows that the parent command stored nothing.
  EXPECT_EQ(rf_rd32(COORDS + 80 + 72), 0u) << "no parent with context 2";

  // Backwards over the relative move and the light: the move is taken back,
  // the light untouched.
  RaceState b = script_state(0);
  // Script words 13 to 16 are the relative move and 17 to 21 the light. The group is cut down to
  // these two commands, so object 5 has to be put in place by hand below instead of being created
  // by the script.
  const std::vector<u32> s = script();
  b.w16(GRP + 2, 2);
  b.w32(GRP + 8, s[13]);
  for (u32 i = 0; i < 4; i++) b.w32(GRP + 12 + 4 * i, s[14 + i]);
  for (u32 i = 0; i < 5; i++) b.w32(GRP + 24 + 4 * i, s[17 + i]);
  // Stands in for what the forward run would have left: object 5 in entry 1, two entries in use,
  // and an x of 110 after the move.
  b.w32(ARR + 24 + ao::ID, 5);
  b.w32(BLK + ap::COUNT, 2);
  b.w32(PARAMS + 40 + 24, 110);
  // A marker that the light command would replace with 3 if the backward interpreter carried it
  // out.
  b.w32(g::anim_lights + 32 + 8, 99);
  RaceRun run = race_diff<TestMapRows>(eng_anim_group_undo<Sbc1>, eng_anim_group_undo<TestOv>, b, engine_mocks(),
                                       {3, GRP, BLK, KEYS});
  for (const RfCall &k : run.calls) EXPECT_NE(k.addr, mainx::GsSetFlatLight);
  race_run<Sbc1Map>(eng_anim_group_undo<Sbc1>, b, engine_mocks(), {3, GRP, BLK, KEYS});
  // The operand is subtracted: 110 - 10 = 100, the value the absolute placement gave in the
  // forward script.
  EXPECT_EQ((s32)rf_rd32(PARAMS + 40 + 24), 100) << "object 5 moved back";
  EXPECT_EQ(rf_rd32(g::anim_lights + 32 + 8), 99u);
}

TEST(RaceAnimScript, GroupBeforeItsStartIndexDoesNotRun) {
  RaceState st = script_state(0);
  RaceRun run = race_diff<TestMapRows>(eng_anim_group<Sbc1>, eng_anim_group<TestOv>, st, engine_mocks(),
                                       {2, GRP, BLK, KEYS});
  // A group that is not due, index 2 against start 3, gives back its own address instead of the
  // one after it. A caller that passes the result on therefore offers the same group again at the
  // next index.
  EXPECT_EQ(run.v0, GRP);
  EXPECT_TRUE(run.calls.empty());
}

// The key 0x300 is third in the list, so it names slot 2. Object 7 moves from entry 0 to entry 2,
// and object 9, which was there, takes its place.
TEST(RaceAnimScript, ModelSlotExchange) {
  RaceState st;
  pool(st, {7, 8, 9}, 3);
  st.ptr(ARR + 8, MODEL);
  // The number of parts, read through entry 0's model word, bounds the search for the key.
  st.w32(MODEL + 12, 3);  // three parts
  st.w32(KEYS + 0, 0x100);
  st.w32(KEYS + 4, 0x200);
  st.w32(KEYS + 8, 0x300);
  race_diff<TestMapRows>(eng_swap_objects<Sbc1>, eng_swap_objects<TestOv>, st, {}, {BLK, KEYS, 7, 0x300});
  race_run<Sbc1Map>(eng_swap_objects<Sbc1>, st, {}, {BLK, KEYS, 7, 0x300});
  // The id moves together with the coordinate pointer, so the object keeps its position and
  // parameters and changes only the model part it is drawn with.
  EXPECT_EQ(rf_rd32(ARR + 48 + ao::ID), 7u);
  EXPECT_EQ(rf_rd32(ARR + 48 + ao::COORD), COORDS);
  EXPECT_EQ(rf_rd32(ARR + ao::ID), 9u);
  EXPECT_EQ(rf_rd32(ARR + ao::COORD), COORDS + 160);
  // An unknown key changes nothing.
  race_run<Sbc1Map>(eng_swap_objects<Sbc1>, st, {}, {BLK, KEYS, 7, 0x400});
  // Entry 0 holds 7 again because each run starts from st anew; the exchange above has left no
  // trace in this one.
  EXPECT_EQ(rf_rd32(ARR + ao::ID), 7u);
}

TEST(RaceAnimScript, SlotAndParentCommandsOfAMissingObjectDoNothing) {
  RaceState st = script_state(0);
  // Object 6 does not exist; object 7 has no parent yet.
  st.w16(GRP + 2, 2);
  // Both commands name object 6, which the search cannot find. They must still be stepped over by
  // their length: two commands of two words end at GRP + 24.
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
  // A marker in object 7's parent word. The parent asked for, object 9, is not in the pool, so the
  // word has to come through unchanged.
  p.w32(COORDS + 72, 0x1234);
  race_run<Sbc1Map>(eng_anim_group<Sbc1>, p, engine_mocks(), {3, GRP, BLK, KEYS});
  EXPECT_EQ(rf_rd32(COORDS + 72), 0x1234u);
}

TEST(RaceDrawObjects, StanceOrderSkipsAndTheShadowsTable) {
  constexpr u32 R = 0x80100000u, OT = 0x80160000u;
  // The halfword at REVERSE decides the drawing order. 0 draws from the last entry to the first,
  // and a non-zero value, here 42, from the first to the last.
  for (s16 stance : {0, 42}) {
    SCOPED_TRACE(stance);
    RaceState st;
    st.rider(R);
    st.ptr(R + rr::ANIM + ap::ENTRIES, ARR);
    st.w32(R + rr::ANIM + ap::COUNT, 3);
    st.w16(R + rr::REVERSE, (u16)stance);
    // The library's sort call gets this value plus 3: 7 becomes the 10 expected below.
    st.w32(g::sort_shift, 7);
    st.w32(OT + 4, 0x80170000u);
    for (u32 i = 0; i < 3; i++) {
      st.ptr(ARR + 24 * i + ao::COORD, COORDS + 80 * i);
      // Entry 1 is free but has a model and coordinates, so its id alone must keep it from being
      // drawn.
      st.w32(ARR + 24 * i + ao::ID, i == 1 ? 0xFFFFFFFFu : i);
      st.w32(ARR + 24 * i + ao::MODEL, MODEL);
      // Drawing an entry clears its attribute, so 0x55 survives just where an entry was skipped.
      st.w32(ARR + 24 * i + ao::ATTR, 0x55);
    }
    RaceMocks mk = {{fn::reset_objects},   {mainx::GsGetLws},     {mainx::GsSetLsMatrix},
                    {mainx::GsSortObject3}, {mainx::GsGetLs},     {fn::drawShadow, {}, [](const RfCall &k) {
                                                                     // This has to be checked during the call: the word
                                                                     // at 4 of the ordering table is moved on by 16 bytes
                                                                     // for the shadow and put back before the routine
                                                                     // returns, so the final memory shows no difference.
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
    // The shadow comes after the objects, in either order of drawing, and with the same shift.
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
  // Three entries get a set flag while the count is 2, so the third shows whether the reset stops
  // at the entries in use.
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
  // Attachment copies four words from offset 112 of the source to the start of the block; the last
  // of them, 0x103, ends at offset 12.
  for (u32 i = 0; i < 4; i++) at.w32(SRC + 112 + 4 * i, 0x100 + i);
  // The height is a signed halfword that must be widened with its sign before it goes into the
  // root coordinate as a word, or -120 would become 65416.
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
  // Positions are global group indexes, not offsets within the animation. With four groups from
  // 20, the valid positions are 20 to 23, and 24 means past the end. An animation other than the
  // last one ignores the stored position and starts at 20, or at 24 when stepping back.
  struct Case {
    const char *what;
    s32 anim, last, pos;
    u32 mode;
    // Counted from the animation's first group: target 3 at position 21 plays groups 21 and 22 and
    // stops at 20 + 3 = 23. With 0, or a target already passed, one group is played. A negative
    // target plays on to the end.
    s32 target;
    std::vector<u32> runs;  // global indexes handed to the group runners
    bool undo;
    // The position is the next group to play, so stepping back undoes the group just before it.
    // Forward, the animation counts as playing until the position reaches 24. Backward, it does so
    // at 22 and 23 but no longer at 21, although group 20 can still be undone from there.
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
      {"step back from the second group: the first undone", 3, 3, 21, 3, 0, {20}, true, 20, -1},
      {"animation -1: nothing played", -1, 3, 22, 1, 0, {}, false, 22, -1},
      {"animation 1 is played", 1, 3, 22, 1, 0, {20}, false, 21, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    // Animations 1 and 3 share their groups.
    for (u32 a : {4u, 12u}) {
      // The block holds parallel tables with one word per animation, so offsets 4 and 12 are
      // animations 1 and 3.
      st.w32(BLK + am::FIRST_GROUP + a, 20);
      st.w32(BLK + am::GROUP_COUNT + a, 4);
      st.ptr(BLK + am::ANIMS + a, LIST);
    }
    // Group addresses lie 0x100 apart to match the runner's mock, which returns its argument plus
    // 0x100. When several groups are played, the address from the list and the one returned by the
    // previous group agree.
    for (u32 i = 0; i < 4; i++) st.w32(LIST + 4 * i, 0x80119000u + 0x100 * i);
    st.w32(BLK + 1248, (u32)c.last);
    st.w32(BLK + 1252, (u32)c.pos);
    st.w16(BLK + am::ROOT_Y, (u16)-77);
    st.ptr(BLK + am::ROOT_COORD, ROOT);
    st.ptr(BLK + 12, MODEL);
    st.ptr(BLK + am::CMD_TABLE, KEYS);
    // Each group returns the next one's address.
    RaceMocks mk = {{fn::anim_group, {}, [](const RfCall &k) { zel_mach->cpu.r[2] = k.a[1] + 0x100; }},
                    {fn::anim_group_undo}};
    RaceRun run = race_diff<TestMapRows>(eng_anim_set<Sbc1>, eng_anim_set<TestOv>, st, mk,
                                         {BLK, (u32)c.anim, c.mode, (u32)c.target});
    // An ASSERT, because the loop below indexes run.calls by the expected runs and would read past
    // its end if there were fewer calls.
    ASSERT_EQ(run.calls.size(), c.runs.size());
    for (size_t i = 0; i < c.runs.size(); i++) {
      EXPECT_EQ(run.calls[i].addr, c.undo ? fn::anim_group_undo : fn::anim_group);
      EXPECT_EQ(run.calls[i].a[0], c.runs[i]);
      EXPECT_EQ(run.calls[i].a[1], 0x80119000u + 0x100 * (c.runs[i] - 20)) << "each group follows the last";
      EXPECT_EQ(run.calls[i].a[2], BLK);
      EXPECT_EQ(run.calls[i].a[3], KEYS);
      EXPECT_EQ(run.calls[i].stack[0], MODEL);
      // The player hands on context 2, with which the parent commands of a script are ignored.
      EXPECT_EQ(run.calls[i].stack[1], 2u);
      // Four argument words and two stack words must sit in the player's own 64-byte frame; the
      // offset is checked since the runner reads its last two arguments relative to it.
      EXPECT_EQ(run.calls[i].sp, RF_SP - 64) << "from the player's frame";
    }
    // Every store in order: the runners' stack words, then the position
    // (only when something was asked), the saved height, the mode, the report.
    std::vector<RfIo> w;
    for (size_t i = 0; i < c.runs.size(); i++) {
      w.push_back(W(RF_SP - 64 + 16, MODEL));
      w.push_back(W(RF_SP - 64 + 20, 2));
    }
    // Animation 0 or below and mode 0 leave the position unwritten, while mode 4 writes it back
    // unchanged.
    if (c.anim > 0 && c.mode) w.push_back(W(BLK + 1252, (u32)c.pos_after));
    // These three stores come in every case, even when nothing was played. Mode 0 is recorded as
    // 1. The word at 1248, the last animation, is not in the list, so the player leaves it as it
    // found it.
    for (RfIo x : {W(ROOT + 28, (u32)-77), W(BLK + 1256, c.mode ? c.mode : 1u), W(BLK + 1244, (u32)c.playing)})
      w.push_back(x);
    EXPECT_EQ(writes_of(run), w);
    race_run<Sbc1Map>(eng_anim_set<Sbc1>, st, mk, {BLK, (u32)c.anim, c.mode, (u32)c.target});
    EXPECT_EQ((s32)rf_rd32(BLK + 1252), c.pos_after);
    EXPECT_EQ((s32)rf_rd32(BLK + 1244), c.playing);
    EXPECT_EQ(rf_rd32(BLK + 1256), c.mode ? c.mode : 1u);
    EXPECT_EQ((s32)rf_rd32(ROOT + 28), -77);
  }
}

// ---- Every store and call of the pool routines ------------------------------------------

using Calls = std::vector<std::array<u32, 6>>;  // callee, argument count, a0..a3

TEST(RaceObjects, PoolSetUpEveryStoreInOrder) {
  // The capacity is signed: with -1 or 0 no entry is touched, but the block's header words are
  // still stored and the link call is still made.
  for (s32 n : {-1, 0, 1, 2}) {
    SCOPED_TRACE(n);
    RaceState st;
    // The model has a part for entry 1 only.
    RaceMocks mk = {{mainx::GsLinkObject3, {}, [](const RfCall &c) { rf_wr32(c.a[1] + 24 + 8, MODEL); }},
                    {fn::preset_packets}};
    RaceRun run = race_run<Sbc1Map>(eng_init_objects<Sbc1>, st, mk, {BLK, ARR, COORDS, PARAMS, (u32)n, MODEL});
    // The count is zeroed first, then come the entry array and the capacity.
    std::vector<RfIo> w = {W(BLK + 4, 0), W(BLK + 0, ARR), W(BLK + 8, (u32)n)};
    for (s32 i = 0; i < n; i++) {
      const u32 e = ARR + 24 * (u32)i, c = COORDS + 80 * (u32)i;
      // An entry starts hidden by its attribute, with no model part and the id -1, which marks it
      // free. The model word must be zeroed before the link call, because entries still holding 0
      // afterwards get no packets preset.
      for (RfIo x : {W(e, 0x80000000u), W(e + 4, c), W(c + 68, PARAMS + 40 * (u32)i), W(e + 8, 0), W(e + 12, 0),
                     W(e + 16, 0), W(e + 20, 0xFFFFFFFFu)})
        w.push_back(x);
    }
    EXPECT_EQ(writes_of(run), w);
    Calls want = {{mainx::GsLinkObject3, 2, MODEL, ARR}};
    // The mock gives a part to entry 1 alone, and with a capacity of 1 that entry lies outside the
    // pool, so the preset is expected from 2 upwards.
    if (n >= 2) want.push_back({fn::preset_packets, 1, ARR + 24});
    race_expect_calls(run, want, RF_SP);
  }
}

TEST(RaceObjects, SearchTakesTheFirstEntryInUse) {
  struct Case {
    const char *what;
    std::vector<s32> ids;
    s32 count;
    // The marker 9 cannot clash with a real index, since pool builds four entries.
    u32 id, want;  // entry index, 9 = none
  } cases[] = {
      {"at index 0", {5, 6, 7}, 3, 5, 0},
      {"the last entry in use", {5, 6, 7}, 3, 7, 2},
      {"just past the entries in use", {5, 6, 7}, 2, 7, 9},
      {"held twice: the first", {6, 5, 5}, 3, 5, 1},
      {"no entry in use", {5}, 0, 5, 9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    pool(st, c.ids, c.count);
    RaceRun run = race_run<Sbc1Map>(eng_find_object<Sbc1>, st, {}, {BLK, c.id});
    EXPECT_EQ(run.v0, c.want == 9 ? 0u : ARR + 24 * c.want);
    // A search must leave memory alone: the interpreters run it at the start of each command,
    // whatever the opcode.
    EXPECT_TRUE(writes_of(run).empty());
  }
}

TEST(RaceObjects, AllocationEveryStoreAndTheCoordinateReset) {
  struct Case {
    const char *what;
    std::vector<s32> ids;
    s32 count, capacity;
    u32 id, want;  // entry index, 9 = none
    bool appended, claimed;
  } cases[] = {
      {"a free entry before the id: claimed", {-1, 5}, 2, 4, 5, 0, false, true},
      {"the id present: unchanged", {3, 5}, 2, 4, 5, 1, false, false},
      {"the last entry of the capacity", {1, 2, 3}, 3, 4, 9, 3, true, true},
      {"the capacity reached", {1, 2, 3}, 3, 3, 9, 9, false, false},
      {"an empty pool", {}, 0, 4, 9, 0, true, true},
      {"no capacity", {}, 0, 0, 9, 9, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    pool(st, c.ids, c.count);
    // Replaces the capacity of 4 set by pool. With three ids in use, 4 still leaves entry 3 to
    // claim while 3 makes the allocation fail with 0.
    st.w32(BLK + ap::CAPACITY, (u32)c.capacity);
    RaceRun run = race_run<Sbc1Map>(eng_alloc_object<Sbc1>, st, {{mainx::GsInitCoordinate2}}, {BLK, c.id});
    EXPECT_EQ(run.v0, c.want == 9 ? 0u : ARR + 24 * c.want);
    std::vector<RfIo> w;
    // The raised count is stored before the entry is filled in, and only when the entry was
    // appended; reusing a free one inside the used range keeps the count.
    if (c.appended) w.push_back(W(BLK + ap::COUNT, (u32)c.count + 1));
    if (c.claimed) {
      w.push_back(W(ARR + 24 * c.want + 20, c.id));
      w.push_back(W(ARR + 24 * c.want, 0));
    }
    EXPECT_EQ(writes_of(run), w);
    Calls want;
    // The null first argument gives the new object no parent, so its coordinates hang directly
    // from the world until a parent command changes that.
    if (c.claimed) want.push_back({mainx::GsInitCoordinate2, 2, 0, COORDS + 80 * c.want});
    race_expect_calls(run, want, RF_SP);
  }
}

TEST(RaceAnimScript, ModelSlotExchangeEveryStore) {
  struct Case {
    const char *what;
    u32 parts;          // the model's part count
    u32 keys[3];
    // The target slot comes from the key and the source from the id. With keys 0x100, 0x300, 0x300
    // object 9 moves from entry 2 to slot 1, because the first matching key wins. With two parts a
    // key in third place is not reached.
    u32 id, slot, from;  // slot 9: nothing changes
  } cases[] = {
      {"object 7 to the last part", 3, {0x100, 0x200, 0x300}, 7, 2, 0},
      {"a key past the model's parts", 2, {0x100, 0x200, 0x300}, 7, 9, 0},
      {"a key borne twice: the first slot", 3, {0x100, 0x300, 0x300}, 9, 1, 2},
      {"its own slot", 3, {0x100, 0x300, 0x200}, 8, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    pool(st, {7, 8, 9}, 3);
    for (u32 i = 0; i < 3; i++) {
      // Distinct attributes make it possible to see which entry each stored word came from.
      st.w32(ARR + 24 * i + ao::ATTR, 0xA0 + i);
      st.w32(KEYS + 4 * i, c.keys[i]);
    }
    st.ptr(ARR + 8, MODEL);
    st.w32(MODEL + 12, c.parts);
    RaceRun run = race_run<Sbc1Map>(eng_swap_objects<Sbc1>, st, {}, {BLK, KEYS, c.id, 0x300});
    std::vector<RfIo> w;
    if (c.slot != 9) {
      const u32 s = ARR + 24 * c.slot, x = ARR + 24 * c.from;
      // The attribute, coordinate pointer and id change places; the model word at 8 stays with its
      // slot. The target is written first, then the source. For object 7 going to slot 2, entry 2
      // receives 0xA0, COORDS and 7, and entry 0 receives 0xA2, COORDS + 160 and 9. An object
      // already in its slot gets the same six stores.
      for (u32 o : {0u, 4u, 20u}) w.push_back(W(s + o, o == 0 ? 0xA0 + c.from : o == 4 ? COORDS + 80 * c.from : 7 + c.from));
      for (u32 o : {0u, 4u, 20u}) w.push_back(W(x + o, o == 0 ? 0xA0 + c.slot : o == 4 ? COORDS + 80 * c.slot : 7 + c.slot));
    }
    EXPECT_EQ(writes_of(run), w);
    EXPECT_TRUE(run.calls.empty());
  }
}

TEST(RaceAnimScript, GroupRunnersEveryCallFromTheirFrame) {
  struct Case {
    const char *what;
    // The index is compared unsigned, so 0xFFFFFFFF is far past start 3 and the group runs. An
    // index equal to the start runs as well.
    u32 index, start, count;
    bool runs;
  } cases[] = {
      {"the start index itself", 3, 3, 2, true},
      {"one below it", 2, 3, 2, false},
      {"an index compared unsigned", 0xFFFFFFFFu, 3, 2, true},
      {"no commands", 5, 3, 0, true},
  };
  for (bool undo : {false, true})
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.what) + (undo ? " backwards" : ""));
      RaceState st;
      st.w16(GRP + 2, (u16)c.count);
      st.w32(GRP + 4, c.start);
      const u32 cmd = undo ? fn::anim_command_undo : fn::anim_command;
      // Each command is three words long.
      RaceMocks mk = {{cmd, {}, [](const RfCall &k) { zel_mach->cpu.r[2] = k.a[0] + 12; }}};
      RaceRun run = race_run<Sbc1Map>(undo ? eng_anim_group_undo<Sbc1> : eng_anim_group<Sbc1>, st, mk,
                                      {c.index, GRP, BLK, KEYS, MODEL, 6});
      // Two commands of 12 bytes end at GRP + 32. A due group without commands returns GRP + 8,
      // past its header, which differs from the GRP of a group that is not due.
      EXPECT_EQ(run.v0, c.runs ? GRP + 8 + 12 * c.count : GRP);
      Calls want;
      if (c.runs)
        for (u32 k = 0; k < c.count; k++) want.push_back({cmd, 4, GRP + 8 + 12 * k, BLK, KEYS, MODEL});
      // The expected addresses rise in both directions: the backward runner also walks the
      // commands from first to last and differs only in the interpreter it calls.
      race_expect_calls(run, want, RF_SP - 64);
      for (const RfCall &k : run.calls) EXPECT_EQ(k.stack[0], 6u) << "the context";
      // The context is stored to the outgoing stack slot anew before each command, so a group of
      // two commands makes two such stores.
      std::vector<RfIo> w(c.runs ? c.count : 0, W(RF_SP - 64 + 16, 6));
      EXPECT_EQ(writes_of(run), w);
    }
}

// ---- One command at a time ---------------------------------------------------------------

// The interpreters' frame and its scratch entry, matrix and parameters.
constexpr u32 CSP = RF_SP - 168, SCR_E = CSP + 16, SCR_M = CSP + 40, SCR_Q = CSP + 72;
// Short names for the records of entry 0: its parameters, its coordinate record, the matrix that
// follows the flag word, and light 2.
constexpr u32 Q = PARAMS, C = COORDS, M = COORDS + 4, L2 = g::anim_lights + 32;

struct CmdCase {
  const char *what;
  std::vector<u32> words;  // the command
  // Consumed in call order: the first answers the search for the command's own object, the second,
  // where given, the search for its parent.
  std::vector<u32> finds;  // the search's answers (0: absent)
  u32 ctx;
  std::vector<RfIo> writes;
  Calls calls;  // after the object's search
};

// Object 5 in entry 0 (its records at COORDS and PARAMS), object 7 in entry
// 1; the parameters and light 2 hold values that sums carry past 16 bits,
// 8 bits and 32 bits.
RaceState command_state(const std::vector<u32> &words) {
  RaceState st;
  pool(st, {5, 7}, 2);
  // Chosen so that a mask shows: with 0xFFFF0000 and the bits 0xAB the result is 0x123400AB.
  st.w32(ARR + ao::ATTR, 0x12345678u);
  st.w32(C + 72, 0x1234);
  const s16 ang[3] = {100, -5, 32767};
  const s32 scale[3] = {4096, -3, 8192}, tr[3] = {10, -10, 0x7FFFFFFF};
  for (u32 i = 0; i < 3; i++) {
    st.w16(Q + 16 + 2 * i, (u16)ang[i]);
    st.w32(Q + 4 * i, (u32)scale[i]);
    st.w32(Q + 24 + 4 * i, (u32)tr[i]);
    st.w32(L2 + 4 * i, (u32)(i == 0 ? 1000 : i == 1 ? -1000 : 0x7FFFFFFF));
  }
  st.w8(L2 + 12, 0xF0);
  st.w8(L2 + 13, 0x10);
  st.w8(L2 + 14, 0x80);
  for (u32 i = 0; i < words.size(); i++) st.w32(GRP + 4 * i, words[i]);
  return st;
}

void run_command(const CmdCase &c, bool undo) {
  RaceState st = command_state(c.words);
  RaceMocks mk = {{fn::find_object, c.finds}, {fn::alloc_object},       {fn::obj_release},
                  {fn::swap_objects},         {mainx::RotMatrix},       {mainx::ScaleMatrix},
                  {mainx::TransMatrix},       {mainx::GsSetFlatLight}};
  RaceRun run = race_run<Sbc1Map>(undo ? eng_anim_command_undo<Sbc1> : eng_anim_command<Sbc1>, st, mk,
                                  {GRP, BLK, KEYS, MODEL, c.ctx});
  // The result depends on the length byte alone, whatever the opcode did. A command of opcode 7
  // without an effect and with length 7 returns GRP + 28.
  EXPECT_EQ(run.v0, GRP + 4 * (c.words[0] >> 24));
  EXPECT_EQ(writes_of(run), c.writes);
  // The search comes before the opcode is looked at, so it is expected even for lights, whose id
  // is a light number. If an object with that number exists, its flag word is cleared too.
  Calls want = {{fn::find_object, 2, BLK, c.words[0] & 0xFFFF}};
  for (const auto &k : c.calls) want.push_back(k);
  race_expect_calls(run, want, CSP);
}

std::vector<CmdCase> both_ways() {
  // Absolute commands call just what their operands need, except that a scale is preceded by a
  // fresh rotation: ScaleMatrix multiplies the matrix in place, so scaling the old one would
  // compound.
  const u32 S = mainx::RotMatrix, SC = mainx::ScaleMatrix, T = mainx::TransMatrix;
  // Division by 360 drops the fraction: -4096 gives -11, 4096 gives 11 and -359 gives 0. Scale
  // halves are signed, so 0x1000FFFE means x = -2 and y = 4096. For a missing object, attribute
  // and transform commands write to a scratch entry, matrix and parameters in the interpreter's
  // own frame, while slot and parent commands do nothing.
  std::vector<CmdCase> v = {
      {"attribute", {header(3, 0, 0, 5), 0xFFFF0000u, 0xAB}, {ARR}, 0, {W(C, 0), W(ARR, 0x123400ABu)}, {}},
      {"attribute of a missing object: the scratch entry", {header(3, 0, 0, 5), 0xFFFF0000u, 0xAB}, {0}, 0,
       {W(SCR_E, 0xAB)}, {}},
      {"rotation, truncated toward zero", {header(4, 0b0010, 1, 5), (u32)-4096, 4096, (u32)-359}, {ARR}, 0,
       {W(C, 0), W(Q + 16, 0xFFF5, 2), W(Q + 18, 11, 2), W(Q + 20, 0, 2)}, {{S, 2, Q + 16, M}}},
      {"scale alone rebuilds the rotation first", {header(3, 0b0100, 1, 5), 0x1000FFFEu, 0x8000}, {ARR}, 0,
       {W(C, 0), W(Q, 0xFFFFFFFEu), W(Q + 4, 4096), W(Q + 8, 0xFFFF8000u)}, {{S, 2, Q + 16, M}, {SC, 2, M, Q}}},
      {"translation alone", {header(4, 0b1000, 1, 5), 7, (u32)-8, 9}, {ARR}, 0,
       {W(C, 0), W(Q + 24, 7), W(Q + 28, (u32)-8), W(Q + 32, 9)}, {{T, 2, M, Q + 24}}},
      {"rotation, scale and translation",
       {header(9, 0b1110, 1, 5), 3600, 0, 0, 0x20001000u, 0x0800, 1, 2, 3},
       {ARR},
       0,
       {W(C, 0), W(Q + 16, 10, 2), W(Q + 18, 0, 2), W(Q + 20, 0, 2), W(Q, 4096), W(Q + 4, 8192), W(Q + 8, 2048),
        W(Q + 24, 1), W(Q + 28, 2), W(Q + 32, 3)},
       {{S, 2, Q + 16, M}, {SC, 2, M, Q}, {T, 2, M, Q + 24}}},
      {"rotation of a missing object: the scratch frame", {header(4, 0b0010, 1, 5), 3600, 7200, 360}, {0}, 0,
       {W(SCR_Q + 16, 10, 2), W(SCR_Q + 18, 20, 2), W(SCR_Q + 20, 1, 2)}, {{S, 2, SCR_Q + 16, SCR_M}}},
      {"relative with no operands rebuilds the matrix", {header(1, 0b0001, 1, 5)}, {ARR}, 0, {W(C, 0)},
       {{S, 2, Q + 16, M}, {SC, 2, M, Q}, {T, 2, M, Q + 24}}},
      {"slot: the low half of the key", {header(2, 0, 2, 5), 0xABCD1234u}, {ARR}, 0, {W(C, 0)},
       {{fn::swap_objects, 4, BLK, KEYS, 5, 0x1234}}},
      {"slot of a missing object", {header(2, 0, 2, 5), 0x1234}, {0}, 0, {}, {}},
      {"parent", {header(2, 0, 3, 5), 7}, {ARR, ARR + 24}, 0, {W(C, 0), W(C + 72, C + 80)},
       {{fn::find_object, 2, BLK, 7}}},
      {"parent with context 1", {header(2, 0, 3, 5), 7}, {ARR, ARR + 24}, 1, {W(C, 0), W(C + 72, C + 80)},
       {{fn::find_object, 2, BLK, 7}}},
      {"parent with context 2: nothing", {header(2, 0, 3, 5), 7}, {ARR, ARR + 24}, 2, {W(C, 0)}, {}},
      {"parent 0: none", {header(2, 0, 3, 5), 0}, {ARR}, 0, {W(C, 0), W(C + 72, 0)}, {}},
      {"parent 0xFFFF: none", {header(2, 0, 3, 5), 0xFFFF}, {ARR}, 0, {W(C, 0), W(C + 72, 0)}, {}},
      {"parent 0x1FFFF is looked up", {header(2, 0, 3, 5), 0x1FFFF}, {ARR, 0}, 0, {W(C, 0)},
       {{fn::find_object, 2, BLK, 0x1FFFF}}},
      {"parent of a missing object", {header(2, 0, 3, 5), 7}, {0}, 0, {}, {}},
      {"create an absent object", {header(1, 0, 8, 5)}, {0}, 0, {}, {{fn::alloc_object, 2, BLK, 5}}},
      {"create a present object: nothing", {header(1, 0, 8, 5)}, {ARR}, 0, {W(C, 0)}, {}},
      {"remove a present object", {header(1, 1, 8, 5)}, {ARR}, 0, {W(C, 0)}, {{fn::obj_release, 2, BLK, 5}}},
      {"remove an absent object: nothing", {header(1, 1, 8, 5)}, {0}, 0, {}, {}},
      {"sub-code 2: nothing", {header(1, 2, 8, 5)}, {ARR}, 0, {W(C, 0)}, {}},
      {"sub-code 2 of an absent object: nothing", {header(1, 2, 8, 5)}, {0}, 0, {}, {}},
      {"opcode 4 of a missing object", {header(3, 0, 4, 5)}, {0}, 0, {}, {}},
  };
  // Opcodes without an effect still clear the flag word, whatever their length.
  for (u32 op : {4u, 5u, 7u, 9u, 10u, 11u, 12u, 13u, 14u, 15u}) v.push_back({"no effect", {header(op, 0, op, 5)}, {ARR}, 0, {W(C, 0)}, {}});
  return v;
}

// None of these commands is reversed when played backwards: setting a value, changing a slot or
// parent, creating and removing do the same in both directions.
TEST(RaceAnimCommand, EachOpcodeEveryStoreAndCallBothWays) {
  for (bool undo : {false, true})
    for (const CmdCase &c : both_ways()) {
      SCOPED_TRACE(std::string(c.what) + (undo ? " (backwards)" : "") + " opcode " +
                   std::to_string(c.words[0] >> 16 & 15));
      run_command(c, undo);
    }
}

TEST(RaceAnimCommand, RelativeTransformAndLightsByDirection) {
  const u32 S = mainx::RotMatrix, SC = mainx::ScaleMatrix, T = mainx::TransMatrix, FL = mainx::GsSetFlatLight;
  // The angle operands become 10, -10 and 1 after division by 360, and the scale halves 2048, 2048
  // and -4096. The third angle and the third translation start at their type's largest value, so
  // adding 1 wraps them to 0x8000 and 0x80000000.
  const std::vector<u32> rel = {header(9, 0b1111, 1, 5), 3600, (u32)-3601, 360, 0x08000800u, 0xF000, 5, 5, 1};
  const Calls matrix = {{S, 2, Q + 16, M}, {SC, 2, M, Q}, {T, 2, M, Q + 24}};
  // Scale words 4096, -3, 8192 times 2048, 2048, -4096, over 4096 rounded down.
  const std::vector<RfIo> scale = {W(Q, 2048), W(Q + 4, 0xFFFFFFFEu), W(Q + 8, 0xFFFFE000u)};
  // Puts the scale stores between those of rotation and translation, the order in which the
  // interpreter handles the operands. The scale results are the same in both directions, so they
  // are shared.
  auto with = [&](std::vector<RfIo> a, std::vector<RfIo> tr) {
    for (RfIo x : scale) a.push_back(x);
    for (RfIo x : tr) a.push_back(x);
    return a;
  };
  // Direction matters here. From 100, -5 and 32767 the angles become 110, -15 and -32768 forward,
  // but 90, 5 and 32766 backward. Relative light colours are summed per byte without carry into
  // the next: 0xF0 + 0x20 leaves 0x10, and 0x80 + 0xF0 leaves 0x70. Backward, a light command
  // stores nothing in the light and makes no light call.
  struct Dir {
    CmdCase c;
    bool undo;
  } cases[] = {
      {{"relative: angles kept to 16 bits, translation to 32",
        rel,
        {ARR},
        0,
        with({W(C, 0), W(Q + 16, 110, 2), W(Q + 18, 0xFFF1, 2), W(Q + 20, 0x8000, 2)},
             {W(Q + 24, 15), W(Q + 28, (u32)-5), W(Q + 32, 0x80000000u)}),
        matrix},
       false},
      {{"backwards: angles and translation taken off, the scale applied again",
        rel,
        {ARR},
        0,
        with({W(C, 0), W(Q + 16, 90, 2), W(Q + 18, 5, 2), W(Q + 20, 32766, 2)},
             {W(Q + 24, 5), W(Q + 28, (u32)-15), W(Q + 32, 0x7FFFFFFEu)}),
        matrix},
       true},
      {{"light: direction and colour",
        {header(5, 0b0110, 6, 2), 1, 2, 3, 0x00302010},
        {0},
        0,
        {W(L2, 1), W(L2 + 4, 2), W(L2 + 8, 3), W(L2 + 12, 0x10, 1), W(L2 + 13, 0x20, 1), W(L2 + 14, 0x30, 1)},
        {{FL, 2, 2, L2}}},
       false},
      {{"light: colour alone, from the first operand",
        {header(2, 0b0100, 6, 2), 0x00302010},
        {0},
        0,
        {W(L2 + 12, 0x10, 1), W(L2 + 13, 0x20, 1), W(L2 + 14, 0x30, 1)},
        {{FL, 2, 2, L2}}},
       false},
      {{"light: relative, bytes kept to 8 bits",
        {header(5, 0b0111, 6, 2), 5, 5, 1, 0x00F02020},
        {0},
        0,
        {W(L2, 1005), W(L2 + 4, (u32)-995), W(L2 + 8, 0x80000000u), W(L2 + 12, 0x10, 1), W(L2 + 13, 0x30, 1),
         W(L2 + 14, 0x70, 1)},
        {{FL, 2, 2, L2}}},
       false},
      {{"light: no operands", {header(1, 0, 6, 2)}, {0}, 0, {}, {{FL, 2, 2, L2}}}, false},
      {{"light of a present object", {header(1, 0, 6, 5)}, {ARR}, 0, {W(C, 0)}, {{FL, 2, 5, g::anim_lights + 80}}},
       false},
      {{"backwards: no light", {header(5, 0b0110, 6, 2), 1, 2, 3, 0x00302010}, {0}, 0, {}, {}}, true},
      {{"backwards: no light, the flag word still cleared", {header(5, 0b0111, 6, 5), 1, 2, 3, 0x00302010}, {ARR}, 0,
        {W(C, 0)}, {}},
       true},
  };
  for (const Dir &d : cases) {
    SCOPED_TRACE(d.c.what);
    run_command(d.c, d.undo);
  }
}

TEST(RaceDrawObjects, EveryCallFromTheFrameAndAnEmptyBlock) {
  constexpr u32 R = 0x80100000u, OT = 0x80160000u;
  for (u32 count : {0u, 3u}) {
    SCOPED_TRACE(count);
    RaceState st;
    st.rider(R);
    st.ptr(R + rr::ANIM + ap::ENTRIES, ARR);
    st.w32(R + rr::ANIM + ap::COUNT, count);
    st.w16(R + rr::REVERSE, 1);
    // As a signed value this is -1, and adding 3 gives the shift of 2 expected in the sort and
    // shadow calls.
    st.w32(g::sort_shift, 0xFFFFFFFFu);
    st.w32(OT + 4, 0x80170000u);
    for (u32 i = 0; i < 3; i++) {
      st.ptr(ARR + 24 * i + ao::COORD, COORDS + 80 * i);
      st.w32(ARR + 24 * i + ao::ID, i);
      // Entry 1 has a valid id here, so it is the missing model part that keeps it from being
      // drawn.
      st.w32(ARR + 24 * i + ao::MODEL, i == 1 ? 0 : MODEL);  // entry 1 has no model part
      st.w32(ARR + 24 * i + ao::ATTR, 0x55);
    }
    RaceMocks mk = {{fn::reset_objects}, {mainx::GsGetLws}, {mainx::GsSetLsMatrix}, {mainx::GsSortObject3},
                    {mainx::GsGetLs},    {fn::drawShadow}};
    RaceRun run = race_run<Sbc1Map>(eng_draw_objects<Sbc1>, st, mk, {OT, R});
    // The routine's frame is 128 bytes and holds two matrices, the local-to-world one at 48 and
    // the local-to-screen one at 16.
    const u32 f = RF_SP - 128;
    // The reset runs first, so that the matrices fetched afterwards are computed from this frame's
    // positions and not taken from the last one.
    Calls want = {{fn::reset_objects, 1, R}};
    std::vector<RfIo> w;
    if (count)
      for (u32 i : {0u, 2u}) {
        w.push_back(W(ARR + 24 * i, 0));
        want.push_back({mainx::GsGetLws, 3, COORDS + 80 * i, f + 48, f + 16});
        want.push_back({mainx::GsSetLsMatrix, 1, f + 16});
        want.push_back({mainx::GsSortObject3, 3, ARR + 24 * i, OT, 2});
      }
    // After the objects the matrix is set up again for the rider's body, since the last one loaded
    // belongs to an object. This and the shadow happen even with no entry in use.
    want.push_back({mainx::GsGetLs, 2, R + rr::BODY_COORD, f + 16});
    want.push_back({mainx::GsSetLsMatrix, 1, f + 16});
    want.push_back({fn::drawShadow, 3, OT, R, 2});
    race_expect_calls(run, want, f);
    // The pointer moves on by 16 bytes before the shadow and is then restored, so later drawing
    // finds the table as it was.
    w.push_back(W(OT + 4, 0x80170010u));
    w.push_back(W(OT + 4, 0x80170000u));
    EXPECT_EQ(writes_of(run), w);
    EXPECT_EQ(rf_rd32(ARR + 24 + ao::ATTR), 0x55u) << "an entry without a model part is not drawn";
  }
}

TEST(RaceDrawObjects, ResetAndAttachmentEveryStore) {
  constexpr u32 R = 0x80100000u, SRC = 0x80170000u, PAR = 0x80180000u, ROOT = 0x80181000u;
  for (u32 count : {0u, 1u, 3u}) {
    SCOPED_TRACE(count);
    RaceState st;
    st.rider(R);
    st.ptr(R + rr::ANIM + ap::ENTRIES, ARR);
    st.w32(R + rr::ANIM + ap::COUNT, count);
    for (u32 i = 0; i < 4; i++) st.ptr(ARR + 24 * i + ao::COORD, COORDS + 80 * i);
    RaceRun run = race_run<Sbc1Map>(eng_reset_objects<Sbc1>, st, {}, {R});
    // The rider's own two flag words are cleared before those of the objects, and they are cleared
    // with an empty block as well.
    std::vector<RfIo> w = {W(R + 392, 0), W(R + 3160, 0)};
    for (u32 i = 0; i < count; i++) w.push_back(W(COORDS + 80 * i, 0));
    EXPECT_EQ(writes_of(run), w);
  }
  RaceState at;
  for (u32 i = 0; i < 4; i++) at.w32(SRC + 112 + 4 * i, 0x100 + i);
  // With the sign bit set, the two stores of the height differ: the block keeps the halfword
  // 0x8001, while the root coordinate gets the widened 0xFFFF8001.
  at.w16(SRC + 4740, 0x8001);
  at.ptr(SRC + 4736, ROOT);
  RaceRun run = race_run<Sbc1Map>(eng_attach_camera<Sbc1>, at, {}, {BLK, SRC, PAR});
  // After the four copied words, the height and the root's address are kept in the block; then the
  // root itself gets its height at 28 and its parent at 72.
  const std::vector<RfIo> w = {W(BLK, 0x100),          W(BLK + 4, 0x101),    W(BLK + 8, 0x102),
                               W(BLK + 12, 0x103),     W(BLK + 1260, 0x8001, 2), W(BLK + 1264, ROOT),
                               W(ROOT + 28, 0xFFFF8001u), W(ROOT + 72, PAR)};
  EXPECT_EQ(writes_of(run), w);
  EXPECT_TRUE(run.calls.empty());
}

}  // namespace
