// Race flow of the race engine: set-up and teardown, race start and the race
// frame, on hand-built guest state with the callees mocked; every routine
// also runs through the differential rig against the test map, extended
// with rows for the globals and routines the race flow reaches.
#include "race_flow.h"

namespace {

// ---- Set-up and teardown ---------------------------------------------------------

TEST(RaceFlowSetup, RelocationHappensOnceAndCountsAlways) {
  // The header packs a state byte at +2 and an entry count at +3, so 0x02010000 reads as state 1
  // with 2 entries. An entry is a word index from the start of the file: 3 becomes F + 3*4 = F +
  // 12 and 5 becomes F + 20. Clearing the state byte marks the work as done.
  constexpr u32 F = 0x80160000u;
  RaceState st;
  st.w32(F, 0x02010000u);  // state 1, 2 entries
  st.w32(F + 4, 3);
  st.w32(F + 8, 5);
  RaceRun a = DIFF(reloc_table, st, RaceMocks{}, {F});
  EXPECT_EQ(a.v0, 2u);
  EXPECT_EQ(rd(F + 4), F + 12);
  EXPECT_EQ(rd(F + 8), F + 20);
  EXPECT_EQ(rf_rd8(F + 2), 0);
  // Again on the relocated file: unchanged, still the count.
  rf_args({F});
  // Called directly instead of through the rig, because the check needs the guest memory that the
  // previous run left behind. A second relocation would treat F + 12 as an index and scale it
  // again, so the cleared state byte is what protects the pointers.
  race::eng_reloc_table<Sbc1>();
  EXPECT_EQ(zel_mach->cpu.r[2], 2u);
  EXPECT_EQ(rd(F + 4), F + 12);
  // State 1 alone asks for relocation. With 0 or 255 in that byte the index 7 has to stay 7; a
  // test for "not zero" would turn it into F + 28 for state 255.
  for (u8 state : {0, 255}) {
    RaceState s2;
    s2.w32(F, 0x01000000u | (u32)state << 16);
    s2.w32(F + 4, 7);
    race_run<Sbc1Map>(race::eng_reloc_table<Sbc1>, s2, {}, {F});
    EXPECT_EQ(rd(F + 4), 7u) << (int)state;
  }
  // Offset records: pending only while byte +1 is 2, then -2.
  RaceState s3;
  // This header has a different shape: the pending mark is byte +1, the count is a whole word at
  // +4 and the records start at +8. The offsets are in bytes, so 16 becomes F + 16 with no
  // scaling. The routine returns all ones when it did the work and 0 when nothing was pending.
  s3.w32(F, 0x00000200u);
  s3.w32(F + 4, 2);
  s3.w32(F + 8, 16);
  s3.w32(F + 12, 32);
  RaceRun b = DIFF(reloc_offsets, s3, RaceMocks{}, {F});
  EXPECT_EQ(b.v0, 0xFFFFFFFFu);
  EXPECT_EQ(rd(F + 8), F + 16);
  EXPECT_EQ(rf_rd8(F + 1), 0xFE);
  rf_args({F});
  race::eng_reloc_offsets<Sbc1>();
  EXPECT_EQ(zel_mach->cpu.r[2], 0u);
  EXPECT_EQ(rd(F + 8), F + 16);
}

// The heap mock hands out the listed blocks in order and a 0 stands for a failed allocation. The
// length of the list is also the number of requests expected, which is how the test proves that
// the routine gives up after a failure and makes no further request.
TEST(RaceFlowSetup, AllocRaceStopsAtTheFirstMissingBlock) {
  struct Case {
    const char *what;
    std::vector<u32> heap;
    u32 v0;
    bool emitter, dome;
  };
  // The order shown by the rows is rider, block a, emitter, two table blocks, block b, dome. A
  // missing rider does not stop the request for block a, but it does stop the emitter. The emitter
  // therefore exists already when a table block or block b fails, while the dome needs the
  // complete set.
  const Case cases[] = {
      {"all blocks", {R, VIEW, HEAP, HEAP + 0x3000, HEAP + 0x6000}, 0xFFFFFFFFu, true, true},
      {"no rider: block a still asked for", {0, VIEW}, 0, false, false},
      {"no block a", {R, 0}, 0, false, false},
      {"second table block missing", {R, VIEW, HEAP, 0}, 0, true, false},
      {"block b missing", {R, VIEW, HEAP, HEAP + 0x3000, 0}, 0, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.ptr(0x80091034, ST);
    st.w16(ST + 20, 6);
    st.w32(0x8008AAAC, 0x11223344u);
    st.w32(0x80057458, 0x00010002u);  // course 2
    // Course 2 selects the row at 2*8 = 16 in this table and the word at 2*4 = 8 in the next one.
    // The colour bytes 0x10, 0x20 and 0x30 arrive as three separate arguments. The second word
    // splits into 7 and 0xFFF6, and the latter is sign-extended to 0xFFFFFFF6 on the stack.
    st.w32(0x8008C6E0 + 16 + 4, 0x00302010u);
    st.w32(0x8008C760 + 8, 0xFFF60007u);
    RaceMocks mk = mocks_of({race::mainx::heap_alloc, 0x80079B14, 0x8007A5D8, 0x8006491C, 0x80078790});
    set_results(mk, race::mainx::heap_alloc, c.heap);
    set_results(mk, 0x80079B14, {0x80170000u});
    // The rig compares a routine's calls once mapped; the rider record's
    // size is no address, so the diff runs on a map of SBC1's record size
    // and the moved instance is checked to ask for its own.
    race_diff<SameSizeRows>(race::eng_alloc_race<Sbc1>, race::eng_alloc_race<SameSizeOv>, st, mk, {});
    EXPECT_EQ(race_run<FlowMapRows>(race::eng_alloc_race<FlowOv>, st, mk, {}).calls[0].a[0], FlowMapRows::rider_size);
    // The run is repeated with the plain map because the expectations below read guest memory, and
    // that memory holds the result of whichever run came last.
    RaceRun r = race_run<Sbc1Map>(race::eng_alloc_race<Sbc1>, st, mk, {});
    EXPECT_EQ(r.v0, c.v0);
    size_t n_heap = 0;
    bool em = false, dome = false;
    for (const RfCall &k : r.calls) {
      if (k.addr == race::mainx::heap_alloc) n_heap++;
      if (k.addr == 0x80079B14) {
        em = true;
        EXPECT_EQ(k.a[0], 8u);
        EXPECT_EQ(k.a[1], r.sp - 64 + 24);  // kind 6: the colour copied to the frame
      }
      if (k.addr == 0x80078790) {
        dome = true;
        EXPECT_EQ(k.a[0], 0x10u);
        EXPECT_EQ(k.a[1], 0x20u);
        EXPECT_EQ(k.a[2], 0x30u);
        EXPECT_EQ(k.a[3], 7u);
        EXPECT_EQ(k.stack[0], 0xFFFFFFF6u);
      }
    }
    EXPECT_EQ(n_heap, c.heap.size());
    EXPECT_EQ(em, c.emitter);
    EXPECT_EQ(dome, c.dome);
    if (c.emitter) {
      // The emitter's address is stored in the rider block, where teardown later looks for it. The
      // colour word is still readable below the restored stack pointer, at +24 of the 64-byte
      // frame, since nothing has run since to overwrite it.
      EXPECT_EQ(rd(R + 18700), 0x80170000u);
      EXPECT_EQ(rd(R + 484 + 16), 0x8008EAE8u);
      EXPECT_EQ(rd(SP - 64 + 24), 0x11223344u);
    }
  }
}

// Each case feeds an archive list and a settings block to the loader, then identifies what was
// loaded by the addresses given to the mocked library calls. The images come first in a fixed
// order, and the call at 0x80063418 has to be the last one made.
TEST(RaceFlowSetup, LoadRaceDataUploadsRelocatesAndLinks) {
  struct Case {
    s16 tex, code_b, code_a, kind;
    std::vector<u32> board_entries;  // archive entries loaded as boards
    bool from_memory;
    u32 kind_model, kind_setup;
  };
  constexpr u32 ARC = 0x80160000u, COURSE = 0x80161000u, ANIM = 0x80162000u, MODELS = 0x80163000u;
  const Case cases[] = {
      {4, 3, 9, 9, {1}, false, 0x80168003u, 0},
      {23, 8, 0, 3, {2, 0}, true, 0, 0x80168003u},
      {1, -1, 2, 13, {0, 0}, false, 0x8016801Au, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tex);
    RaceState st;
    st.w16(ST + 8, (u16)c.tex);
    st.w16(ST + 18, 2);
    st.w16(ST + 2, (u16)c.code_b);
    st.w16(ST + 12, (u16)c.code_a);
    st.w16(ST + 20, (u16)c.kind);
    st.w16(ST + 0, 1);
    st.w16(0x80010CE4 + 2, 1);  // rider 1's textures are mirrored
    st.w32(LIST + 36, 0x80164000u);
    st.w32(LIST + 32, ARC);
    st.w32(LIST + 16, MODELS);
    st.w32(LIST + 20, ANIM);
    st.w32(LIST + 12, COURSE);
    for (u32 i = 0; i < 30; i++) {
      // Entry i of each archive points at a base plus i, so an address seen in a call or a global
      // names its entry. An image at 0x80165007 is entry 7, which is texture 4 plus 3 in the first
      // case, and 0x8016801A in the third is course entry 26.
      st.w32(ARC + 4 + 4 * i, 0x80165000u + i);
      st.w32(COURSE + 4 + 4 * i, 0x80168000u + i);
    }
    st.w32(ANIM, 0x02000000u);  // two offset records
    st.w32(ANIM + 4, 0x80169000u);
    st.w32(ANIM + 8, 0x8016A000u);
    RaceMocks mk = mocks_of({race::mainx::upload_image, race::mainx::DrawSync, race::mainx::heap_free, 0x80083DC0,
                             race::mainx::tim_load, race::mainx::LoadImage, 0x80064CA8, 0x8008A4E0, 0x800706D0,
                             race::mainx::GsMapModelingData, race::mainx::GsLinkObject4, 0x80063418});
    set_results(mk, 0x80063418, {0xFFFFFFFFu});
    RaceRun r = DIFF(loadRaceData, st, mk, {LIST, ST});
    std::vector<u32> tims;
    int loads = 0;
    for (const RfCall &k : r.calls) {
      if (k.addr == race::mainx::tim_load) tims.push_back(k.a[0] - 0x80165000u);
      if (k.addr == race::mainx::LoadImage) loads++;
      if (k.addr == 0x80064CA8) {
        EXPECT_EQ(k.a[0], 0xFFFFFFFFu);
        EXPECT_EQ(k.a[1], 0u);
      }
    }
    std::vector<u32> want = {(u32)(c.tex + 3), 5};
    for (u32 e : c.board_entries) want.push_back(e);
    EXPECT_EQ(tims, want);
    // The two direct image loads occur just in the case marked from_memory, and they come on top
    // of the archive images there: that case still expects its board entries 2 and 0 in the list
    // of archive loads.
    EXPECT_EQ(loads, c.from_memory ? 2 : 0);
    EXPECT_EQ(r.calls.back().addr, 0x80063418u);
    EXPECT_EQ(r.v0, 0xFFFFFFFFu);
    // The list slots of the two image archives must read 0 afterwards. A pointer left in them
    // would still look like a live block to code that walks the list, such as the block release
    // tested further down.
    EXPECT_EQ(rd(LIST + 32), 0u);
    EXPECT_EQ(rd(LIST + 36), 0u);
    EXPECT_EQ(rd(0x8008FDC4), 0x80168005u);
    EXPECT_EQ(rd(0x8008FDCC), 0x8008FDD8u);
    // The race kind decides where a course entry goes. Kind 9 stores entry 3 as the kind model and
    // kind 13 stores entry 26 there, while kind 3 stores entry 3 in the set-up word instead. The
    // other word is expected to be 0 in each case.
    EXPECT_EQ(rd(0x80091004), c.kind_model);
    EXPECT_EQ(rd(0x8008FE28), c.kind_setup);
  }
}

// The buffer sizes are derived from counts in the loaded data: 12 objects of 16 bytes give 192,
// and 7 coordinates of 80 bytes give 560. The second request is made after the first succeeds, and
// a failure of either makes the routine return 0.
TEST(RaceFlowSetup, BlocksAllocateInTurnAndFreeOnlyBelowTheLimit) {
  RaceState st;
  st.w32(0x8008FDAC, 0x80160000u);
  st.w32(0x80160008u, 12);
  st.w32(0x8008FDB0, 0x80161000u);
  st.w16(0x80161004u, 7);
  RaceMocks mk = mocks_of({race::mainx::heap_alloc});
  set_results(mk, race::mainx::heap_alloc, {HEAP, 0});
  RaceRun r = DIFF(allocTrackBuffers, st, mk, {});
  EXPECT_EQ(r.v0, 0u);
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[0].a[0], 192u);
  EXPECT_EQ(r.calls[1].a[0], 560u);
  // Register 1 is the assembler's scratch register. Its final value is checked too, because a
  // routine that matches the guest code has to leave the same upper address half behind, not just
  // the same memory.
  EXPECT_EQ(zel_mach->cpu.r[1], 0x80090000u);
  set_results(mk, race::mainx::heap_alloc, {0});
  EXPECT_EQ(DIFF(allocTrackBuffers, st, mk, {}).calls.size(), 1u);
  set_results(mk, race::mainx::heap_alloc, {HEAP, HEAP, 0});
  RaceRun b = DIFF(alloc_bufs_b, RaceState{}, mk, {});
  EXPECT_EQ(b.v0, 0u);
  EXPECT_EQ(b.calls.size(), 3u);
  set_results(mk, race::mainx::heap_alloc, {HEAP});
  EXPECT_EQ(DIFF(alloc_bufs_a, RaceState{}, mk, {}).v0, 0xFFFFFFFFu);

  // Modes 0 and 1 release blocks and mode 2 releases none. Of the four slots filled here, +8 and
  // +60 lie below 0x80150000 and are freed, while the two holding exactly that address stay, so
  // the limit is exclusive and two calls are expected.
  for (u32 mode : {0u, 1u, 2u}) {
    RaceState f;
    f.w32(0x80057420, mode);
    f.w32(LIST + 4, 0x80150000u);
    f.w32(LIST + 8, 0x80140000u);
    f.w32(LIST + 12, 0x80150000u);  // at the limit: kept
    f.w32(LIST + 60, 0x80120000u);
    RaceRun k = DIFF(free_blocks, f, mocks_of({race::mainx::heap_free}), {LIST});
    EXPECT_EQ(k.calls.size(), mode <= 1 ? 2u : 0u) << mode;
  }
}

// The order matters because the emitter's pointer lives inside the rider block at +18700: it has
// to be read and released before the rider block goes back to the heap. Block a is freed between
// the two, the table blocks and block b follow, and the call at 0x800795A0 closes the sequence.
TEST(RaceFlowSetup, TeardownFreesEveryBlockInOrder) {
  RaceState st;
  st.rider(R);
  st.ptr(0x80090DF0, R);
  st.w32(R + 18700, 0x80170000u);
  st.w32(0x8008EA60, VIEW);
  st.w32(0x8008FD18, HEAP);
  st.w32(0x8008FD1C, HEAP + 0x3000);
  st.w32(0x8008FD38, HEAP + 0x6000);
  RaceRun r = DIFF(free_race, st, mocks_of({0x8007A660, race::mainx::heap_free, 0x800795A0}), {});
  ASSERT_EQ(r.calls.size(), 7u);
  const u32 want[] = {0x80170000u, VIEW, R, HEAP, HEAP + 0x3000, HEAP + 0x6000};
  for (int i = 0; i < 6; i++) EXPECT_EQ(r.calls[i].a[0], want[i]) << i;
  EXPECT_EQ(r.calls[0].addr, 0x8007A660u);
  EXPECT_EQ(r.calls[6].addr, 0x800795A0u);
  // These three have no expectations of their own; the comparison made inside the rig is the whole
  // check.
  DIFF(free_track_bufs, RaceState{}, mocks_of({race::mainx::heap_free}), {});
  DIFF(free_bufs_b, RaceState{}, mocks_of({race::mainx::heap_free}), {});
  DIFF(free_ptr, RaceState{}, mocks_of({race::mainx::heap_free}), {HEAP});
}

// ---- Race start ---------------------------------------------------------------------

TEST(RaceFlowStart, CounterSaturatesAndFrameIntervalIgnoresOne) {
  struct Case {
    u32 before, value, mode, after;
  };
  // Mode 1 adds, mode 0 sets and mode 2 just reads. The largest value an addition may reach is
  // 0xFFFFFFFE: 0xFFFFFFF9 + 5 is accepted, but 0xFFFFFFFA + 5 would give 0xFFFFFFFF, so the
  // counter keeps its old value. It does not clamp to the maximum.
  const Case cases[] = {
      {0xFFFFFFFAu, 5, 1, 0xFFFFFFFAu}, {0xFFFFFFF9u, 5, 1, 0xFFFFFFFEu}, {7, 3, 0, 3}, {7, 3, 2, 7}, {0, 0, 1, 0},
  };
  for (const Case &c : cases) {
    RaceState st;
    st.w32(0x8008C7A0, c.before);
    RaceRun r = DIFF(counter, st, RaceMocks{}, {c.value, c.mode});
    EXPECT_EQ(r.v0, c.after) << std::hex << c.before;
  }
  // The interval starts at 2 so that an ignored value can be told from a stored one. 0 and 3
  // replace it, while 1 and negative numbers leave it alone. The end of the frame passes this word
  // to the vertical sync wait.
  for (s32 n : {0, 1, 3, -1}) {
    RaceState st;
    st.w32(0x8008EA5C, 2);
    DIFF(set_setting, st, RaceMocks{}, {(u32)n});
    EXPECT_EQ(rd(0x8008EA5C), n == 1 || n < 0 ? 2u : (u32)n) << n;
  }
  DIFF(nop, RaceState{}, RaceMocks{}, {1});
  RaceState st;
  // The third argument is a power of two, not a number of entries: 11 stands for 2048 words, or
  // 8192 bytes, which puts the last word at HEAP + 8188. The header keeps the exponent itself in
  // its first word.
  DIFF(ringInit, st, RaceMocks{}, {0x8008FCF0, HEAP, 11});
  EXPECT_EQ(rd(0x8008FCF0 + 16), HEAP + 8188);
  EXPECT_EQ(rd(0x8008FCF0), 11u);
}

// A pool holds a pointer to 24-byte entries and their count; an entry's word +4 leads to an
// 80-byte coordinate whose parent pointer is at +72. A coordinate without a parent is a root, and
// the routine succeeds when it finds exactly one.
TEST(RaceFlowStart, PoolAllocFindsTheOneRoot) {
  constexpr u32 POOL = 0x80160000u, ENT = 0x80161000u, CO = 0x80162000u, PARENT = 0x80163000u;
  struct Case {
    std::vector<u32> parents;
    u32 status, root_index;  // root_index 9 = none
  };
  // With one root the result is its coordinate, and the height at +28 becomes 10 + 100 + 36 = 146.
  // Several roots report their number in the upper half with 0x10 below it, so three give
  // 0x00030010. No root, or no entries, reports 0x2.
  const Case cases[] = {
      {{PARENT, 0, PARENT}, 0, 1},
      {{0, 0, PARENT, 0}, 0x00030010u, 9},
      {{PARENT, PARENT}, 0x2, 9},
      {{}, 0x2, 9},
  };
  for (const Case &c : cases) {
    RaceState st;
    st.w32(POOL, ENT);
    st.w32(POOL + 4, (u32)c.parents.size());
    for (u32 i = 0; i < c.parents.size(); i++) {
      st.w32(ENT + 24 * i + 4, CO + 80 * i);
      st.w32(CO + 80 * i + 72, c.parents[i]);
      st.w32(CO + 80 * i + 28, 10);
    }
    RaceRun r = DIFF(poolAlloc, st, RaceMocks{}, {POOL, PARENT, 100, 36});
    EXPECT_EQ(rd(0x80090DCC), c.status);
    EXPECT_EQ(r.v0, c.root_index == 9 ? 0u : CO + 80 * c.root_index);
    if (c.root_index != 9) {
      EXPECT_EQ(rd(CO + 80 * c.root_index + 28), 146u);
    }
  }
}

TEST(RaceFlowStart, CourseSpecialsByKindAndMirror) {
  struct Case {
    s32 kind;
    u32 limit, tables, n0, n1;
  };
  const Case cases[] = {{0, 0x7FFF, 0, 0, 0}, {3, 512, 1, 2, 0}, {5, 512, 2, 5, 6}, {9, 0x7FFF, 1, 3, 0},
                        {15, 0x7FFF, 2, 4, 2}, {7, 512, 0, 0, 0}};
  for (const Case &c : cases) {
    RaceState st;
    // The value at +4 of each 20-byte entry is set to 100 beforehand, so a mirrored entry reads
    // -100 and an untouched one still reads 100. An entry negated twice would also read 100 and
    // fail the check.
    for (u32 a = 0x8008CAE0; a < 0x8008CC98; a += 20) st.w32(a + 4, 100);
    RaceRun r = DIFF(setupCourseSpecials, st, RaceMocks{}, {(u32)c.kind, 0xFFFFFFFFu});
    (void)r;
    EXPECT_EQ(rd(0x8008FE80), c.limit);
    EXPECT_EQ(rd(0x8008FE84), c.tables);
    EXPECT_EQ(rd(0x8008FE90), c.n0);
    EXPECT_EQ(rd(0x8008FE94), c.n1);
    if (c.tables) {
      const u32 t = rd(0x8008FE88);
      for (u32 e = 0; e < c.n0; e++) EXPECT_EQ((s32)rd(t + 20 * e + 4), -100) << c.kind;
      // The entry just past the table is inspected for single-table kinds only. With two tables it
      // is the first entry of the second one: for kind 5, five entries of 20 bytes from 0x8008CB08
      // end at 0x8008CB6C, where the second table starts, and that entry is rightly negated as
      // well.
      if (c.tables == 1) {
        EXPECT_EQ(rd(t + 20 * c.n0 + 4), 100u);  // once, and only the entries in use
      }
    }
  }
}

// A negative rider number is the one's complement of the real one, so -3 means rider 2. The
// entrant stores 2 at +3, and its word at +100 is -1. The later run passes a plain 2 and reaches
// the same byte at +3.
TEST(RaceFlowStart, EntrantFromANegativeRiderNumber) {
  constexpr u32 ENT = 0x8008EA68u, MODEL = 0x80160000u;
  RaceState st;
  st.ptr(0x80091034, ST);
  st.w16(ST + 20, 2);
  st.w32(0x8008C908, 1);
  // T2[12][2] = 3000, T4[2] = 50, T3[12][2] = 9, T1[2] = 4
  st.w32(0x8008AED0 + 32 * 12 + 8, 3000);
  st.w16(0x8008B290 + 4, 50);
  st.w16(0x8008B150 + 16 * 12 + 4, 9);
  st.w16(0x8008AEB0 + 4, 4);
  // Under the MIPS calling convention the first four arguments travel in registers and the fifth
  // starts at sp + 16. These words are the fifth to eighth arguments and have to be in guest
  // memory before the routine runs.
  st.w32(RF_SP + 16, 0);
  st.ptr(RF_SP + 20, 0x8008EAE8);
  st.ptr(RF_SP + 24, 0x8008EDE8);
  st.ptr(RF_SP + 28, 0x8008F7E8);
  RaceMocks mk = mocks_of({race::mainx::heap_alloc, race::mainx::heap_free, 0x8006524C, 0x8006491C});
  set_results(mk, race::mainx::heap_alloc, {MODEL});
  RaceRun r = DIFF(initRacers, st, mk, {ENT, 0, (u32)-3, 5});
  EXPECT_EQ(rf_rd8(ENT + 3), 2);
  EXPECT_EQ(rf_rd16(ENT + 88), 4);
  EXPECT_EQ(rf_rd8(ENT + 90), 3);
  EXPECT_EQ(rd(ENT + 84), 0x8008C818u + 32);
  // The figure is a percentage of a table value: 3000 from the row for this course at 50 per cent
  // gives 3000 * 50 / 100 = 1500. The columns of these tables are indexed by the rider number 2,
  // hence +8 in the word table and +4 in the halfword tables.
  EXPECT_EQ(rd(ENT + 104), 1500u);
  EXPECT_EQ(rf_rd16(ENT + 94), 9);
  EXPECT_EQ(rf_rd16(ENT + 92), 4);
  EXPECT_EQ((s16)rf_rd16(ENT + 100), -1);
  bool kind1 = false;
  for (const RfCall &k : r.calls)
    if (k.addr == 0x8006491C) kind1 = k.a[2] == 1 && k.a[0] == MODEL;
  EXPECT_TRUE(kind1);
  // No heap for the temporary model: the entrant is written, nothing is read through 0.
  set_results(mk, race::mainx::heap_alloc, {0});
  RaceRun z = race_run<Sbc1Map>(race::eng_initRacers<Sbc1>, st, mk, {ENT, 0, 2, 5});
  EXPECT_EQ(z.calls.size(), 2u);
  EXPECT_EQ(rf_rd8(ENT + 3), 2);
}

// The start orchestrator: the run record by start mode, then the fixed order.
TEST(RaceFlowStart, InitRaceSequenceAndRunRecordByMode) {
  const u32 seq[] = {0x800634C8, 0x80063510, 0x80089A10, 0x8007071C, 0x8005B280, 0x80065244, 0x8006A8F4,
                     0x80073D60, 0x80074848, 0x80075584, 0x80080348, 0x8007F4C8, race::mainx::sndq_clear,
                     race::mainx::cmdq_clear};
  for (u32 mode : {0u, 1u, 2u, 5u, 6u, 7u, 9u, 10u}) {
    SCOPED_TRACE(mode);
    RaceState st;
    st.rider(R);
    st.ptr(0x80090DF0, R);
    st.w16(ST + 20, 1);
    st.ptr(0x80091028, 0x80091100);
    st.w16(0x80091102, 1);
    RaceMocks mk = mocks_of({0x800748F0});
    for (u32 a : seq) mk.push_back({a, {0}, {}});
    RaceRun r = DIFF(initRace, st, mk, {ST, mode, 0, 0xFFFFFFFFu});
    // The run record belongs to modes 2 to 9 except 6. Its call goes into the sequence at position
    // 3, directly after 0x80089A10; the rest of the order is the same in every mode tried.
    const bool rec = mode >= 2 && mode <= 9 && mode != 6;
    std::vector<u32> want(std::begin(seq), std::end(seq));
    if (rec) want.insert(want.begin() + 3, 0x800748F0);
    EXPECT_EQ(addrs(r), want);
    // Read as a little-endian word, 0x52455355 is the bytes U, S, E, R in memory order. In the
    // modes without a run record the tag must stay 0.
    EXPECT_EQ(rd(R + 3260), rec ? 0x52455355u : 0u);
    for (const RfCall &k : r.calls) {
      if (k.addr == 0x8005B280) {
        // The record flag is the fifth argument, so it shows up as the first stack word of the
        // call. Mode 6 is the one mode here that clears it, although modes 0, 1 and 10 have no run
        // record either: the two decisions are separate.
        EXPECT_EQ(k.stack[0], mode == 6 ? 0u : 0xFFFFFFFFu);
      }
      if (k.addr == 0x8005B280) {
        EXPECT_EQ(k.a[2], 0u);  // no start option given, none on a first start
      }
      if (k.addr == 0x8006A8F4) {
        EXPECT_EQ(k.a[0], 0xFFFFFFFFu);
      }
    }
  }
}

TEST(RaceFlowStart, InitRaceBuildsTablesFadesAndScale) {
  for (auto [w, h] : {std::pair<u32, u32>{320, 240}, {512, 256}}) {
    RaceState st;
    st.rider(R);
    st.ptr(0x80090DF0, R);
    st.ptr(0x80091034, ST);
    st.w16(ST + 0, 1);
    st.w16(ST + 2, 6);
    st.ptr(0x80090FEC, 0x80160000);
    st.w32(0x80059150, w);
    st.w32(0x80059158, h);
    st.w32(0x8008C2D8, 2);
    // A kind's row is 60 bytes of ten 6-byte entries, so kind 2 starts at +120 and entry 1 at
    // +126. The sign of byte +1 decides the halfword at +4: entry 0 has a zero byte and gets
    // 0xFFFF, while entry 1 has 0xFF and gets 0.
    st.w16(0x8008C2E0 + 120 + 6, 0xFF00);  // kind 2: entry 1's byte +1 negative
    st.w32(RF_SP + 16, 0xFFFFFFFFu);
    RaceMocks mk = mocks_of({0x8005BB54, 0x8005BBF4, 0x80063758, 0x8005BDC4, 0x80063C68, 0x8006418C, 0x8005F3A4,
                             race::mainx::GetTPage, race::mainx::SetDrawMode});
    RaceRun r = DIFF(init_race, st, mk, {2, 0, 0xFFFFFFFFu, 0});
    (void)r;
    EXPECT_EQ((s16)rf_rd16(0x8008FD4C + 8), -(s32)w / 2);
    EXPECT_EQ((s16)rf_rd16(0x8008FD5C + 10), -(s32)h / 2);
    EXPECT_EQ(rf_rd16(0x8008FD4C + 12), w);
    EXPECT_EQ(rf_rd8(0x8008FD4C + 7), 0x62);
    EXPECT_EQ(rd(0x8009103C), 6u);
    EXPECT_EQ(rf_rd16(0x80160000 + 168 + 12), 6);
    // The far scale is 4096 shifted right by the byte at 0x8008C2D8, here 4096 >> 2 = 1024.
    EXPECT_EQ(rf_rd16(0x8008EA08), 1024);
    EXPECT_EQ(rf_rd16(0x8008C2E0 + 120 + 4), 0xFFFF);
    EXPECT_EQ(rf_rd16(0x8008C2E0 + 120 + 10), 0);
    EXPECT_EQ(rd(0x800911C0), 0x8008AA98u);
    EXPECT_EQ(zel_mach->cpu.r[1], 0x80090000u);
  }
}

// The initialisation's inputs: the player's rider and settings (rider
// number g, statistics code 0x66), the score entries' default codes, race
// block a, both ordering-table blocks, the screen, the far scale's shift and
// the sign bytes of the kind's row.
constexpr u32 INIT_SCORES = 0x80160000u, INIT_BLOCK = 0x80161000u, INIT_OTA = 0x80162000u, INIT_OTB = 0x80163000u;
// The bytes sit on both sides of the sign boundary, with 0x80 and 0x7F next to each other. A test
// for zero, or for one particular negative value, would give a wrong flag for at least one entry.
constexpr u8 INIT_SIGNS[10] = {0x80, 0x7F, 0, 0xFF, 1, 0xFE, 0x40, 0xC0, 0, 0x81};
RaceState init_race_inputs(u32 kind, s16 g, s32 w, s32 h, u8 shift) {
  RaceState st;
  st.rider(R);
  st.ptr(0x80090DF0, R);
  st.ptr(0x80091034, ST);
  st.w16(ST + 0, (u16)g);
  st.w16(ST + 2, 0x66);
  st.ptr(0x80090FEC, INIT_SCORES);
  // Each of the eight score entries has its own default code, 0x40 to 0x47, and none equals the
  // player's 0x66. A code written to the wrong entry is therefore visible, as is a default taken
  // from the wrong column.
  for (u32 i = 0; i < 8; i++) st.w16(0x8008AA70 + 2 * i, (u16)(0x40 + i));
  st.ptr(0x8008EA60, INIT_BLOCK);
  st.ptr(0x8008FD18, INIT_OTA);
  st.ptr(0x8008FD1C, INIT_OTB);
  st.w32(0x80059150, (u32)w);
  st.w32(0x80059158, (u32)h);
  st.w8(0x8008C2D8, shift);
  for (u32 i = 0; i < 10; i++) st.w8(0x8008C2E0 + 60 * kind + 6 * i + 1, INIT_SIGNS[i]);
  return st;
}

// The initialisation's figures on each side: the scenery depth by race
// kind, the fades' halves truncated toward zero, each kind-row entry's sign
// byte, the player's score entry, the far scale's shift; every call with its
// arguments from the 80-byte frame.
TEST(RaceFlowStart, InitRaceFiguresAndEveryCall) {
  // Depth is 6 for kind 2, 10 for kind 8 and 12 for the others tried. Shifts 12 and 13 show the
  // far scale running down to 1 and then 0. The odd screen sizes show how the halves round: 321
  // gives -160, where an arithmetic shift of -321 would give -161.
  struct Case {
    u32 kind;
    s32 w, h;
    s16 g;
    u8 shift;
    u32 depth;
    u16 far;
  } cases[] = {{2, 321, 241, 7, 0, 6, 4096}, {8, 320, 240, 0, 12, 10, 1}, {1, 512, 256, 3, 13, 12, 0},
               {3, 1, 3, 7, 2, 12, 1024},     {7, 320, 240, 0, 0, 12, 4096}, {9, 320, 240, 0, 0, 12, 4096}};
  constexpr u32 SCORES = INIT_SCORES, RIDER = R, BLOCK = INIT_BLOCK, OTA = INIT_OTA, OTB = INIT_OTB;
  const u8 *signs = INIT_SIGNS;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    RaceState st = init_race_inputs(c.kind, c.g, c.w, c.h, c.shift);
    RaceMocks mk = mocks_of({0x8005BB54, 0x8005BBF4, 0x80063758, 0x8005BDC4, 0x80063C68, 0x8006418C, 0x8005F3A4,
                             race::mainx::SetDrawMode});
    // The page values are deliberately wider than 16 bits. The draw mode calls must receive 0x2345
    // and 0x789A, so passing the raw return register on would fail.
    mk.push_back({race::mainx::GetTPage, {0x12345, 0x6789A}});
    RaceRun r = race_run<Sbc1Map>(race::eng_init_race<Sbc1>, st, mk, {c.kind, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0xFFFFFFFFu});
    const u32 f = SP - 80;
    const std::vector<std::array<u32, 6>> want = {{0x8005BB54, 2, 0, 0},
                                                  {0x8005BBF4, 1, 2},
                                                  {0x80063758, 3, 0x8008FCF0, OTA, 11},
                                                  {0x80063758, 3, 0x8008FD04, OTB, 11},
                                                  {0x8005BDC4, 1, 0},
                                                  {0x80063C68, 4, 0x8008EA68, 0, (u32)(s32)c.g, 0x66},
                                                  {0x8006418C, 4, RIDER, BLOCK, 0xFFFFFFFFu, 6},
                                                  {0x8005F3A4, 4, RIDER, 0x8008EA68, 0, 0},
                                                  {race::mainx::GetTPage, 4, 0, 1, 0, 0},
                                                  {race::mainx::SetDrawMode, 4, 0x8008FD6C, 0, 0, 0x2345},
                                                  {race::mainx::GetTPage, 4, 0, 2, 0, 0},
                                                  {race::mainx::SetDrawMode, 4, 0x8008FD78, 0, 0, 0x789A}};
    race_expect_calls(r, want, f);
    // The stack checks index fixed positions in the call list, so they run only if the list has
    // the expected length. A wrong length has already been reported by the comparison above and
    // must not lead to a read past the end.
    if (r.calls.size() == want.size()) {
      const std::vector<u32> racers = {0xFFFFFFFFu, 0x8008EAE8, 0x8008EDE8, 0x8008F7E8};
      for (u32 k = 0; k < 4; k++) EXPECT_EQ(r.calls[5].stack[k], racers[k]) << k;
      EXPECT_EQ(r.calls[6].stack[0], 0u);
      EXPECT_EQ(r.calls[6].stack[1], 0xFFFFFFFFu) << "the record flag";
      EXPECT_EQ(r.calls[9].stack[0], 0u);
      EXPECT_EQ(r.calls[11].stack[0], 0u);
    }
    EXPECT_EQ(rd(0x8009103C), c.depth);
    for (u32 p = 0; p < 2; p++) {
      const u32 t = 0x8008FD4C + 16 * p;
      EXPECT_EQ((s16)rf_rd16(t + 8), -(c.w / 2)) << p;
      EXPECT_EQ((s16)rf_rd16(t + 10), -(c.h / 2)) << p;
      EXPECT_EQ(rf_rd16(t + 12), (u16)c.w);
      EXPECT_EQ(rf_rd16(t + 14), (u16)c.h);
    }
    // The player's code replaces the default in the entry whose index equals the rider number.
    // Entries are 168 bytes apart with the code at +12, so rider 7 is found at +1188.
    for (u32 i = 0; i < 8; i++) EXPECT_EQ(rf_rd16(SCORES + 168 * i + 12), (s32)i == c.g ? 0x66u : 0x40u + i) << i;
    for (u32 i = 0; i < 10; i++)
      EXPECT_EQ(rf_rd16(0x8008C2E0 + 60 * c.kind + 6 * i + 4), signs[i] & 0x80 ? 0u : 0xFFFFu) << i;
    EXPECT_EQ(rd(0x8008FD40), 0x8008C2E0 + 60 * c.kind);
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(rf_rd16(0x8008EA08 + 2 * i), c.far) << i;
  }
}

TEST(RaceFlowStart, RiderInitialiserAndModelSetUpRunThroughTheRig) {
  constexpr u32 ENT = 0x8008EA68u, MODEL = 0x80160000u, SEGS = 0x80161000u;
  RaceState st;
  st.rider(R);
  st.ptr(R + 1752, VIEW);
  st.ptr(0x80090DD0, SEGS);
  st.w16(ENT + 0, 1);
  // The entrant's first halfword names segment 1, and segments are 56 bytes long, so the origin
  // and the neighbours are read from SEGS + 56. The neighbour halfwords start at +12: 0x0003FFFF
  // holds -1 and then 3.
  st.w32(SEGS + 56 + 0, 1000);
  st.w32(SEGS + 56 + 8, 2000);
  st.w32(SEGS + 56 + 12, 0x0003FFFFu);
  st.w32(R + 1788, 6400);
  st.w16(ENT + 100, 0xFFFF);
  // The four 88-byte snapshots are filled with a recognisable pattern first. A word that the reset
  // fails to clear would otherwise be zero already and pass unnoticed.
  for (u32 snap : {40u, 128u, 216u, 304u})
    for (u32 off = 0; off < 88; off += 4) st.w32(R + snap + off, 0xDEAD0000u + off);
  RaceMocks mk = mocks_of({0x8006524C, 0x80063780, 0x80060054, 0x8005F7BC, 0x8007EB44, race::mainx::rsin,
                           race::mainx::rcos, 0x8007A5D8, 0x80069010, 0x80064050, 0x80063B04});
  set_results(mk, 0x8007EB44, {1024});
  set_results(mk, race::mainx::rsin, {4096});
  RaceRun r = DIFF(init_rider, st, mk, {R, ENT, 0xFFFFFFFFu, 0xFFFFFFFFu});
  (void)r;
  EXPECT_EQ(rf_rd16(R + 474), 1024);
  // The speed of 6400 is divided by 64 to give 100, multiplied by the mocked sine of 4096, which
  // stands for 1.0, and scaled down by 64 again. The sign is flipped, so the result is -6400.
  EXPECT_EQ((s32)rd(R + 18656), 64 * -100);
  EXPECT_EQ(rd(R + 18672), 6400u);
  EXPECT_EQ(rd(VIEW + 420), 1u);
  // The four snapshots as a reset leaves them (the placement, mocked, changes none).
  for (u32 snap : {40u, 128u, 216u, 304u}) {
    SCOPED_TRACE(snap);
    const u32 want[][2] = {{0, 0}, {4, 0}, {8, 2048}, {12, 0}, {20, 0x0002FFFFu}, {24, 0}, {76, 0}, {80, 0}, {84, 0}};
    for (auto [off, v] : want) EXPECT_EQ(rd(R + snap + off), v) << off;
  }
  // Model set-up and a segment's groups.
  RaceState m;
  m.w32(0x8008FDA0, 0x80162000u);
  // The model's tables are addressed from animation 1: its list pointer is at +32, its group count
  // at +440 and its first group at +844. The bases 28, 436 and 840 used for the segment below are
  // the same tables, one word earlier.
  for (u32 i = 0; i < 100; i++) m.w32(0x80162004u + 4 * i, 0x80163000u);
  m.w32(0x80163004u, 2);
  m.w32(0x80163008u, 0x80164000u);
  m.w32(0x80164004u, 5);
  RaceRun t = DIFF(initTrackObjects, m, mocks_of({0x80089944, 0x80064ACC}), {MODEL, 0, 0, 0});
  EXPECT_EQ(rd(MODEL + 440), 2u);
  EXPECT_EQ(rd(MODEL + 844), 5u);
  EXPECT_EQ(rd(MODEL + 32), 0x80163008u);
  EXPECT_EQ(t.calls[1].a[3], 136u);
  RaceState s;
  s.w32(MODEL + 28 + 4, 0x80165000u);
  s.w32(0x80165000u, 0x80166000u);
  s.w32(MODEL + 436 + 4, 2);
  s.w32(MODEL + 840 + 4, 7);
  RaceMocks sm = mocks_of({0x80089AB8, 0x80064B94});
  set_results(sm, 0x80089AB8, {0x80166010u, 0x80166020u});
  RaceRun g = DIFF(spawnSegment, s, sm, {MODEL, 0, 1, 136});
  // Two groups and one pool request make three calls. The second group number is 7 + 1 = 8, and
  // its command pointer is what the first group returned, so the groups have to run in order. With
  // no root returned, the stored pointer and height are both 0.
  ASSERT_EQ(g.calls.size(), 3u);
  EXPECT_EQ(g.calls[1].a[0], 8u);
  EXPECT_EQ(g.calls[1].a[1], 0x80166010u);
  EXPECT_EQ(rd(MODEL + 1264), 0u);
  EXPECT_EQ(rf_rd16(MODEL + 1260), 0);
}

TEST(RaceFlowStart, TrackModelConvertsObjectSlots) {
  constexpr u32 MODEL = 0x80160000u, SEGS = 0x80161000u, OBJS = 0x80162000u, COORDS = 0x80163000u;
  RaceState st;
  st.ptr(0x80090DEC, OBJS);
  st.ptr(0x80090FF0, COORDS);
  st.ptr(0x80091034, ST);
  st.w32(MODEL + 8, 3);
  st.w32(SEGS + 0, 11);
  st.w32(SEGS + 32, 2);
  st.w32(SEGS + 36, 0);
  st.w32(SEGS + 40, 3);
  st.w32(SEGS + 56 + 32, 0);  // a first slot of 0
  st.w32(0x8008C904, 0xFFFFFFFFu);
  RaceRun r = DIFF(buildTrackModel, st,
                   mocks_of({race::mainx::GsInitCoordinate2, race::mainx::GsMapModelingData, race::mainx::GsLinkObject4,
                             0x8006C35C, 0x80074894, 0x8007FA78}),
                   {MODEL, SEGS, 2});
  // Object slots count from 1, because 0 means empty. Slot 2 becomes OBJS + 16*(2 - 1) and slot 3
  // becomes OBJS + 32, while a 0 must stay 0 instead of becoming an address just below the table.
  EXPECT_EQ(rd(SEGS + 32), OBJS + 16);
  EXPECT_EQ(rd(SEGS + 36), 0u);
  EXPECT_EQ(rd(SEGS + 40), OBJS + 32);
  EXPECT_EQ(rd(OBJS + 32 + 4), COORDS);
  EXPECT_EQ(rd(SEGS + 56 + 32), 0u);
  EXPECT_EQ(rd(COORDS + 24), 11u);
  // The word at +24 starts as an offset from its own segment. Here the offset is 0, so the result
  // is the segment's address itself.
  EXPECT_EQ(rd(SEGS + 24), SEGS);
  int links = 0;
  for (const RfCall &k : r.calls) links += k.addr == race::mainx::GsLinkObject4;
  EXPECT_EQ(links, 3);
}

// ---- Every store and call of the rings, pools, track objects and specials ----------------

using Calls = std::vector<std::array<u32, 6>>;  // callee, argument count, a0..a3

TEST(RaceFlowStart, RingInitEveryStoreInOrder) {
  constexpr u32 H = 0x8008FCF0u;
  for (u32 len : {0u, 1u, 11u}) {
    SCOPED_TRACE(len);
    RaceRun r = race_run<Sbc1Map>(race::eng_ringInit<Sbc1>, RaceState{}, {}, {H, HEAP, len});
    // The end pointer is the start plus 4 << len, minus one word. For len 0 the ring has a single
    // word and the end equals HEAP; for len 1 it is HEAP + 4. The two cleared words are written
    // after the pointers.
    const std::vector<RfIo> w = {W(H + 4, HEAP), W(H, len), W(H + 16, HEAP + (4u << len) - 4), W(H + 8, 0),
                                 W(H + 12, 0)};
    EXPECT_EQ(writes_of(r), w);
  }
}

TEST(RaceFlowStart, PoolAllocEveryStoreAndTheStatusBitsKept) {
  constexpr u32 POOL = 0x80160000u, ENT = 0x80161000u, CO = 0x80162000u, PARENT = 0x80163000u;
  constexpr u32 STATUS = 0x80090DCCu;
  struct Case {
    const char *what;
    std::vector<u32> parents;
    u32 count;
    s32 a, b;
    u32 root;    // 9: none
    u32 status;  // from 0x100; 0x100: not written
  } cases[] = {
      {"the one root, in the middle", {PARENT, 0, PARENT}, 3, 100, 36, 1, 0x100},
      {"the one root, last", {PARENT, PARENT, 0}, 3, -100, 36, 2, 0x100},
      {"a parentless entry past the count", {PARENT, 0, 0}, 2, 5, 5, 1, 0x100},
      {"two roots", {0, PARENT, 0}, 3, 1, 2, 9, 0x00020110},
      {"three roots", {0, 0, PARENT, 0}, 4, 1, 2, 9, 0x00030110},
      {"no root", {PARENT, PARENT}, 2, 1, 2, 9, 0x102},
      {"an empty pool", {0}, 0, 1, 2, 9, 0x102},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.w32(POOL, ENT);
    st.w32(POOL + 4, c.count);
    st.w32(STATUS, 0x100);
    for (u32 i = 0; i < c.parents.size(); i++) {
      st.w32(ENT + 24 * i + 4, CO + 80 * i);
      st.w32(CO + 80 * i + 72, c.parents[i]);
      st.w32(CO + 80 * i + 28, 10);
    }
    RaceRun r = race_run<Sbc1Map>(race::eng_poolAlloc<Sbc1>, st, {}, {POOL, PARENT, (u32)c.a, (u32)c.b});
    EXPECT_EQ(r.v0, c.root == 9 ? 0u : CO + 80 * c.root);
    // The first root is attached to its parent, marked for recalculation and raised as soon as it
    // is met, before the scan has finished. With two or three roots these three stores therefore
    // still happen even though the routine reports an error and returns 0; later roots are not
    // written.
    std::vector<RfIo> w;
    for (u32 i = 0; i < c.count; i++)
      if (c.parents[i] == 0) {
        const u32 co = CO + 80 * i;
        for (RfIo x : {W(co + 72, PARENT), W(co, 0), W(co + 28, (u32)(10 + c.a + c.b))}) w.push_back(x);
        break;
      }
    if (c.status != 0x100) w.push_back(W(STATUS, c.status));
    EXPECT_EQ(writes_of(r), w);
  }
}

TEST(RaceFlowStart, SpawnSegmentEveryCallFromItsFrame) {
  constexpr u32 MODEL = 0x80160000u, LP = 0x80165000u, CMDS = 0x80166000u, PARENT = 0x80167000u;
  constexpr u32 ROOT = 0x80168000u, KEYS = 0x80169000u, PMD = 0x8016A000u;
  struct Case {
    const char *what;
    u32 count, root, y, height;
  } cases[] = {
      {"two groups and a root", 2, ROOT, 0xFFFF8001u, 0x8001},
      {"no groups", 0, ROOT, 0x00012345u, 0x2345},
      {"no root: height 0", 1, 0, 0x1111, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState s;
    s.w32(MODEL + 28 + 8, LP);  // animation 2
    s.w32(LP, CMDS);
    s.w32(MODEL + 436 + 8, c.count);
    s.w32(MODEL + 840 + 8, 7);
    s.w32(MODEL + 432, KEYS);
    s.w32(MODEL + 12, PMD);
    s.w32(ROOT + 28, c.y);
    RaceMocks sm = {{race::fn::anim_group, {CMDS + 0x10, CMDS + 0x20}}, {race::fn::poolAlloc, {c.root}}};
    RaceRun g = race_run<Sbc1Map>(race::eng_spawnSegment<Sbc1>, s, sm, {MODEL, PARENT, 2, 136, 0xFFFFFF00u});
    Calls want;
    // Each group continues from the command pointer that the previous one returned: group 7 gets
    // CMDS, and group 8 gets CMDS + 0x10. With a count of 0 the pool request is the only call.
    for (u32 k = 0; k < c.count; k++) want.push_back({race::fn::anim_group, 4, 7 + k, CMDS + 0x10 * k, MODEL, KEYS});
    want.push_back({race::fn::poolAlloc, 4, MODEL, PARENT, 136, 0xFFFFFF00u});
    race_expect_calls(g, want, SP - 64);
    for (u32 k = 0; k < c.count; k++) {
      EXPECT_EQ(g.calls[k].stack[0], PMD) << k;
      EXPECT_EQ(g.calls[k].stack[1], 0u) << k;
    }
    const std::vector<RfIo> w = {W(MODEL + 1264, c.root), W(MODEL + 1260, c.height, 2)};
    EXPECT_EQ(writes_outside_stack(g.trace), w);
  }
}

TEST(RaceFlowStart, TrackObjectsEveryStoreByKindAndCourse) {
  constexpr u32 MODEL = 0x80160000u, SRC = 0x80162000u, REC = 0x80170000u, BLK = 0x80178000u, PARENT = 0x80167000u;
  constexpr u32 OBJ = 0x80180000u, COORD = 0x80181000u, PARAM = 0x80182000u;
  for (u32 kind : {0u, 1u, 2u})
    for (u32 pc : {0u, 1u}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + (pc ? " per course" : ""));
      RaceState m;
      m.w32(0x8008FDB8, 0x8017F000u);
      m.w32(0x8008FDC0, 0x8017F100u);
      m.w32(0x8008FDA0, SRC);
      m.w32(0x8008FDA4, SRC + 0x400);
      // Animation record k at REC + 16k: group count 1000 + k, first group 2000 + k.
      for (u32 k = 0; k < 100; k++) {
        // The per-course index is a permutation of 0 to 99, since 7 and 100 share no factor. Slot
        // 15 takes record 105 % 100 = 5, so a slot that used its own number would store a
        // different record's figures.
        m.w8(0x8008C89D + k, (u8)(k * 7 % 100));
        m.w32(SRC + 4 + 4 * k, REC + 16 * k);
        m.w32(SRC + 0x400 + 4 * k, REC + 16 * k);
        m.w32(REC + 16 * k + 4, 1000 + k);
        m.w32(REC + 16 * k + 8, BLK + 8 * k);
        m.w32(BLK + 8 * k + 4, 2000 + k);
      }
      m.w32(MODEL + 16, OBJ);
      m.w32(MODEL + 20, COORD);
      m.w32(MODEL + 24, PARAM);
      RaceRun t = race_run<Sbc1Map>(race::eng_initTrackObjects<Sbc1>, m, mocks_of({0x80089944, 0x80064ACC}),
                                    {MODEL, PARENT, kind, pc});
      const u32 d = kind == 0 ? 0x8017F000u : kind == 1 ? 0x8017F100u : 0;
      auto rec = [&](u32 i) { return pc ? i * 7 % 100 : i; };
      std::vector<RfIo> w;
      // The pointers are expected in two passes. The first stores the address of the record itself
      // for each of the 100 slots, and the second reads the count and first group through it
      // before moving the pointer on to +8. Merging the passes would change the order of the
      // stores.
      for (u32 i = 0; i < 100; i++) w.push_back(W(MODEL + 32 + 4 * i, REC + 16 * rec(i)));
      for (RfIo x : {W(MODEL + 1244, 0xFFFFFFFFu), W(MODEL + 1248, 0xFFFFFFFFu), W(MODEL + 1256, 1), W(MODEL + 12, d),
                     W(MODEL + 432, pc ? 0x8008C7FCu : 0x8008C7CCu), W(MODEL + 1252, 0)})
        w.push_back(x);
      for (u32 i = 0; i < 100; i++)
        for (RfIo x : {W(MODEL + 440 + 4 * i, 1000 + rec(i)), W(MODEL + 844 + 4 * i, 2000 + rec(i)),
                       W(MODEL + 32 + 4 * i, REC + 16 * rec(i) + 8)})
          w.push_back(x);
      EXPECT_EQ(writes_outside_stack(t.trace), w);
      // Per-course objects use 0 and 100 as the last two pool figures, and the shared ones use 136
      // and 120. The first of the pair is in a register and the second is on the stack.
      const Calls want = {{0x80089944, 4, MODEL, OBJ, COORD, PARAM}, {0x80064ACC, 4, MODEL, PARENT, 1, pc ? 0u : 136u}};
      race_expect_calls(t, want, SP - 48);
      if (t.calls.size() == 2) {
        EXPECT_EQ(t.calls[0].stack[0], 32u);
        EXPECT_EQ(t.calls[0].stack[1], d);
        EXPECT_EQ(t.calls[1].stack[0], pc ? 100u : 120u);
      }
    }
}

TEST(RaceFlowStart, CourseSpecialsEveryStoreByKindAndMirror) {
  constexpr u32 CS = 0x8008FE80u, FIRST = 0x8008CAE0u, END = 0x8008CC98u;
  const u32 L[6] = {0x8008CAE0, 0x8008CB08, 0x8008CB6C, 0x8008CBE4, 0x8008CC20, 0x8008CC70};
  struct Case {
    s32 kind;
    u32 limit, tables, t0, n0, t1, n1;
  } cases[] = {{0, 0x7FFF, 0, 0, 0, 0, 0},     {3, 512, 1, L[0], 2, 0, 0}, {5, 512, 2, L[1], 5, L[2], 6},
               {9, 0x7FFF, 1, L[3], 3, 0, 0},  {15, 0x7FFF, 2, L[4], 4, L[5], 2},
               {2, 512, 0, 0, 0, 0, 0},        {4, 512, 0, 0, 0, 0, 0},    {14, 512, 0, 0, 0, 0, 0},
               {16, 512, 0, 0, 0, 0, 0},       {-1, 512, 0, 0, 0, 0, 0}};
  for (const Case &c : cases)
    for (u32 mirror : {0xFFFFFFFFu, 0u, 1u}) {
      SCOPED_TRACE("kind " + std::to_string(c.kind) + " mirror " + std::to_string(mirror));
      RaceState st;
      st.w32(CS + 8, 0x11);
      st.w32(CS + 12, 0x22);
      // Each row carries its own number, 1000 plus its index from the first table. A negation in
      // the wrong row is thus told apart from one in the right row: the second table entry for
      // kind 3 must read -1001.
      for (u32 a = FIRST; a < END; a += 20) st.w32(a + 4, 1000 + (a - FIRST) / 20);
      RaceRun r = race_run<Sbc1Map>(race::eng_setupCourseSpecials<Sbc1>, st, {}, {(u32)c.kind, mirror});
      std::vector<RfIo> w = {W(CS, c.limit), W(CS + 4, c.tables)};
      // A table pointer is stored only when that table is in use, but both counts are stored for
      // every kind, as 0 if need be. Code that walks the tables can rely on the counts and must
      // not take a pointer as proof of a table.
      if (c.tables >= 1) w.push_back(W(CS + 8, c.t0));
      if (c.tables >= 2) w.push_back(W(CS + 12, c.t1));
      w.push_back(W(CS + 16, c.n0));
      w.push_back(W(CS + 20, c.n1));
      // Mirroring is requested by all ones and by nothing else. A value of 1 leaves the tables as
      // they are, so a plain truth test would negate them wrongly.
      if (mirror == 0xFFFFFFFFu)
        for (auto [t, n] : {std::pair<u32, u32>{c.t0, c.n0}, {c.t1, c.n1}})
          for (u32 e = 0; e < n; e++) w.push_back(W(t + 20 * e + 4, (u32) - (s32)(1000 + (t - FIRST) / 20 + e)));
      EXPECT_EQ(writes_of(r), w);
    }
}

TEST(RaceFlowStart, TrackModelEveryCallAndStoreByMirror) {
  constexpr u32 MODEL = 0x80160000u, SEGS = 0x80161000u, OBJS = 0x80162000u, COORDS = 0x80163000u;
  constexpr u32 DATA = 0x80190000u;
  const u32 slots[2][6] = {{2, 0, 3, 0, 0, 1}, {0, 1, 0, 0, 0, 0}};
  for (u32 mirror : {0xFFFFFFFFu, 0u, 1u}) {
    SCOPED_TRACE(mirror);
    RaceState st;
    st.ptr(0x80090DEC, OBJS);
    st.ptr(0x80090FF0, COORDS);
    st.ptr(0x80091034, ST);
    st.w16(ST + 20, 5);
    st.w32(0x8008FDA8, DATA);
    st.w32(0x8008C904, mirror);
    st.w32(MODEL + 8, 2);
    for (u32 j = 0; j < 2; j++) {
      const u32 s = SEGS + 56 * j;
      st.w32(s + 0, 10 + j);
      st.w32(s + 4, 20 + j);
      st.w32(s + 8, 30 + j);
      st.w32(s + 24, 0x100);
      st.w32(s + 28, 0x200);
      for (u32 k = 0; k < 6; k++) st.w32(s + 32 + 4 * k, slots[j][k]);
    }
    RaceMocks mk = mocks_of({race::mainx::GsInitCoordinate2, race::mainx::GsMapModelingData,
                             race::mainx::GsLinkObject4, 0x8006C35C, 0x80074894, 0x8007FA78});
    RaceRun r = race_run<Sbc1Map>(race::eng_buildTrackModel<Sbc1>, st, mk, {MODEL, SEGS, 2});
    const bool mir = mirror == 0xFFFFFFFFu;
    Calls want = {{race::mainx::GsInitCoordinate2, 2, 0, COORDS},
                  {race::mainx::GsInitCoordinate2, 2, 0, COORDS + 80},
                  {race::mainx::GsMapModelingData, 1, MODEL + 4},
                  {race::mainx::GsLinkObject4, 3, MODEL + 12, OBJS, 0},
                  {race::mainx::GsLinkObject4, 3, MODEL + 40, OBJS + 16, 0},
                  {0x8006C35C, 2, 5, mir ? 0xFFFFFFFFu : 0u}};
    // The mirrored course makes two extra calls at the end, and the coordinate origins are stored
    // a second time afterwards. The first origins come from the segments before the mirroring, so
    // they have to be read again once it has run.
    if (mir) {
      want.push_back({0x80074894, 0});
      want.push_back({0x8007FA78, 1, DATA});
    }
    race_expect_calls(r, want, SP - 88);
    std::vector<RfIo> w;
    // The origin fills the translation of the 80-byte coordinate at +24 to +32. The first word is
    // then set to 0, which tells the graphics library that the cached matrix is out of date and
    // has to be computed again.
    auto origin = [&](u32 j) {
      const u32 c = COORDS + 80 * j;
      for (RfIo x : {W(c + 24, 10 + j), W(c + 28, 20 + j), W(c + 32, 30 + j), W(c, 0)}) w.push_back(x);
    };
    for (u32 j = 0; j < 2; j++) {
      origin(j);
      w.push_back(W(SEGS + 56 * j + 24, 0x100 + SEGS + 56 * j));
      w.push_back(W(SEGS + 56 * j + 28, 0x200 + SEGS + 56 * j));
    }
    for (u32 j = 0; j < 2; j++)
      for (u32 k = 0; k < 6; k++) {
        const u32 m = slots[j][k], obj = OBJS + 16 * m - 16;
        if (!m) continue;
        for (RfIo x : {W(SEGS + 56 * j + 32 + 4 * k, obj), W(obj + 4, COORDS + 80 * j), W(obj, 0)}) w.push_back(x);
      }
    if (mir)
      for (u32 j = 0; j < 2; j++) origin(j);
    EXPECT_EQ(writes_outside_stack(r.trace), w);
  }
}

TEST(RaceFlowStart, RiderInitialiserEveryCallAndStoreByFlags) {
  constexpr u32 ENT = 0x8008EA68u, SEGS = 0x80161000u, PE = 0x80164000u, F = SP - 96, PP = F + 24;
  // The field m is the largest of the three neighbours, with a floor of -1: {3, 5, 4} gives 5, {0,
  // -2, -3} gives 0 and a row of negatives gives -1. A heading is 4096 to the turn, and being
  // turned round adds half of that, wrapped to the signed range: 5000 becomes 904, then 2952, then
  // -1144.
  struct Case {
    const char *what;
    u32 reset, place;
    s16 stance, neighbours[3], place_no, e100, r62;
    u32 a, m;
    s32 heading;
  } cases[] = {
      {"race start", 0, 0, 0, {3, 5, 4}, 3, -1, 0, 0, 0, 0},
      {"race start, turned round", 0, 0, 42, {3, 5, 4}, 3, -1, 0, 0, 0, 2048},
      {"placed: the largest neighbour", 0, 0xFFFFFFFFu, 0, {3, 5, 4}, 3, -1, 0, 1024, 5, 1024},
      {"placed: the last neighbour largest", 0, 0xFFFFFFFFu, 0, {3, 4, 5}, 3, -1, 0, 1024, 5, 1024},
      {"placed: neighbours 0 and below", 0, 0xFFFFFFFFu, 0, {0, -2, -3}, 3, -1, 0, 1024, 0, 1024},
      {"placed: every neighbour negative", 0, 0xFFFFFFFFu, 0, {-3, -2, -5}, 3, -1, 0, 1024, 0xFFFFFFFFu, 1024},
      {"placed, turned round", 0, 0xFFFFFFFFu, 1, {3, 5, 4}, 3, -1, 0, 5000, 5, 5000 % 4096 - 2048},
      {"placed on the ground: no vertical speed", 0, 0xFFFFFFFFu, 0, {3, 5, 4}, 3, -1, 1, 1024, 5, 1024},
      {"reset and placed on the segment", 0xFFFFFFFFu, 0xFFFFFFFFu, 0, {3, 5, 4}, 3, -1, 0, 1024, 5, 1024},
      {"reset at the origin", 0xFFFFFFFFu, 0, 0, {3, 5, 4}, 3, -1, 0, 0, 0, 0},
      {"reset by kind, odd start place", 0xFFFFFFFFu, 0, 0, {3, 5, 4}, 3, 0, 0, 0, 0, 0},
      {"reset by kind, even start place", 0xFFFFFFFFu, 0, 0, {3, 5, 4}, 4, 0, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.ptr(R + 1752, VIEW);
    st.ptr(R + 18700, PE);
    st.w16(R + 3148, (u16)c.stance);
    st.w16(R + 62, (u16)c.r62);
    st.w32(R + 1788, 6400);
    st.w32(R + 18660, 0x777);
    st.ptr(0x80090DD0, SEGS);
    st.ptr(0x80091034, ST);
    st.w16(ST + 20, 3);
    st.w32(0x8008C904, 0xFFFFFFFFu);
    st.w16(ENT + 0, 1);
    st.w8(ENT + 3, 2);
    st.w32(ENT + 4, 0x1234);
    st.w32(ENT + 84, 0x8008C838u);
    st.w16(ENT + 88, (u16)c.place_no);
    st.w8(ENT + 90, 2);
    st.w8(ENT + 91, 128);
    st.w16(ENT + 100, (u16)c.e100);
    st.w32(SEGS + 56, 1000);
    st.w32(SEGS + 56 + 8, 2000);
    for (u32 i = 0; i < 3; i++) st.w16(SEGS + 56 + 12 + 2 * i, (u16)c.neighbours[i]);
    RaceMocks mk = mocks_of({0x80063780, 0x80060054, 0x8005F7BC, race::mainx::rsin, race::mainx::rcos, 0x8007A5D8,
                             0x80069010, 0x80064050, 0x80063B04});
    mk.push_back({0x8006524C, {7}});
    mk.push_back({0x8007EB44, {c.a}, [](const RfCall &k) {
                    rf_wr32(k.a[3] + 0, 1500);
                    rf_wr32(k.a[3] + 4, 77);
                    rf_wr32(k.a[3] + 8, (u32)-2500);
                  }});
    set_results(mk, race::mainx::rsin, {4096});
    set_results(mk, race::mainx::rcos, {(u32)-4096});
    RaceRun r = race_run<Sbc1Map>(race::eng_init_rider<Sbc1>, st, mk, {R, ENT, c.reset, c.place});
    const bool placed = c.place == 0xFFFFFFFFu, reset = c.reset == 0xFFFFFFFFu;
    Calls want = {{0x8006524C, 2, R + 1756, 0},
                  {0x80063780, 1, R},
                  {0x80060054, 4, VIEW, 0, 0, 0},
                  {0x8005F7BC, 3, R + 484, ENT, R + 3160}};
    if (placed) {
      want.push_back({0x8007EB44, 4, 2, 1, c.m, PP});
      want.push_back({race::mainx::rsin, 1, c.a});
      want.push_back({race::mainx::rcos, 1, c.a});
    }
    if (reset) {
      want.push_back({0x8007A5D8, 1, PE});
      // The entrant's halfword at +100 chooses the kind of reset. A negative value places the
      // rider by coordinates. Otherwise the start place picks a side, all ones for an odd place
      // such as 3 and 1 for an even one such as 4.
      if (c.e100 < 0) want.push_back({0x80069010, 4, R, 1, placed ? 500u : 0u, 0});
      else want.push_back({0x80063B04, 3, R, 3, c.place_no & 1 ? 0xFFFFFFFFu : 1u});
    }
    want.push_back({0x80064050, 2, R, (u32)(s32)c.stance});
    race_expect_calls(r, want, F);
    for (const RfCall &k : r.calls) {
      if (k.addr == 0x80060054) {
        EXPECT_EQ(k.stack[0], 0u);
        EXPECT_EQ(k.stack[1], 0u);
      }
      if (k.addr == 0x8007EB44) {
        EXPECT_EQ(k.stack[0], 0xFFFFu) << "the mirror's low half";
      }
      if (k.addr == 0x80069010) {
        EXPECT_EQ(k.stack[0], placed ? (u32)(s32)(s16)-4500 : 0u);
      }
    }
    std::vector<RfIo> w = {W(R + 18712, ENT),     W(R + 3120, 0x8008C838u), W(R + 18708, (u32)c.place_no, 2),
                           W(R + 18710, 2, 1),    W(R + 18711, 128, 1),     W(R + 1824, 0),
                           W(R + 1828, 0),        W(R + 1836, 0, 2),        W(R + 1756, 0x1234),
                           W(R + 1838, 7, 2),     W(VIEW + 6, 0, 2),        W(VIEW + 8, 0xFFFF, 2),
                           W(VIEW + 2, 0, 2),     W(VIEW + 4, 0, 2),        W(VIEW + 420, 1),
                           W(VIEW + 424, 0),      W(VIEW + 428, 0),         W(VIEW + 432, 0),
                           W(R + 1732, 1)};
    if (reset) {
      for (u32 sn : {304u, 40u, 128u, 216u})
        for (RfIo x : {W(R + sn, 0), W(R + sn + 4, 0), W(R + sn + 8, 2048), W(R + sn + 12, 0), W(R + sn + 20, 0xFFFF, 2),
                       W(R + sn + 22, 2, 2), W(R + sn + 24, 0), W(R + sn + 76, 0), W(R + sn + 80, 0), W(R + sn + 84, 0)})
          w.push_back(x);
      // After a placement by coordinates the snapshot at +128 is written once more, as 22 whole
      // words. The placement is mocked and changes nothing, so the copy repeats the reset values:
      // 2048 at word 2, and at word 5 the two halfwords 0xFFFF and 2 read as one word.
      if (c.e100 < 0)
        for (u32 i = 0; i < 22; i++) w.push_back(W(R + 128 + 4 * i, i == 2 ? 2048 : i == 5 ? 0x0002FFFFu : 0));
    }
    const s32 speed = placed ? 6400 : 0;
    // Speed 6400 / 64 = 100 against sine 1.0 and cosine -1.0.
    const u32 vx = placed ? (u32)-6400 : 0, vz = placed ? 6400u : 0, vy = placed && c.r62 == 0 ? 0x777u : 0;
    for (RfIo x : {W(R + 474, (u32)(u16)c.heading, 2), W(R + 18672, (u32)speed), W(R + 18656, vx), W(R + 18660, vy),
                   W(R + 18664, vz), W(R + 18668, 0)})
      w.push_back(x);
    EXPECT_EQ(writes_outside_stack(r.trace), w);
  }
}

// The race initialisation's every store in order, with its widths, and every
// call with its arguments and stack words from the 80-byte frame: the race
// words, the score entries' boards, the entrant and rider, the kind row, both
// fade pairs, the text records, the per-race globals and the clears.
TEST(RaceFlowStart, InitRaceEveryStoreAndCallInOrder) {
  struct Case {
    const char *what;
    u32 kind;
    s32 w, h;
    s16 g;
    u8 shift;
    u32 riderflag, option, effect, recflag;
    u32 depth;
    u16 far;
  } cases[] = {
      {"kind 2, odd screen, last rider", 2, 321, 241, 7, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0xFFFFFFFFu, 6, 4096},
      {"kind 8, first rider", 8, 320, 240, 0, 12, 0, 0, 0, 0, 10, 1},
      {"kind 9, a wide option kept to 16 bits", 9, 1, 3, 3, 13, 0, 0x12345u, 0xFFFFFFFFu, 0xFFFFFFFFu, 12, 0},
      {"kind 7, a negative rider number", 7, 512, 256, -2, 11, 0xFFFFFFFFu, 0, 7, 0, 12, 2},
      {"kind 1", 1, 2, 2, 4, 31, 0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 12, 0},
  };
  constexpr u32 SCORES = INIT_SCORES, BLOCK = INIT_BLOCK, OTA = INIT_OTA, OTB = INIT_OTB;
  constexpr u32 ENT = 0x8008EA68u, F = SP - 80;
  const u8 *signs = INIT_SIGNS;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = init_race_inputs(c.kind, c.g, c.w, c.h, c.shift);
    const u32 row = 0x8008C2E0 + 60 * c.kind;
    RaceMocks mk = mocks_of({0x8005BB54, 0x8005BBF4, 0x80063758, 0x8005BDC4, 0x80063C68, 0x8006418C, 0x8005F3A4,
                             race::mainx::SetDrawMode});
    mk.push_back({race::mainx::GetTPage, {0x1234, 0x5678}});
    RaceRun r = race_run<Sbc1Map>(race::eng_init_race<Sbc1>, st, mk, {c.kind, c.riderflag, c.option, c.effect, c.recflag});
    // An option wider than 16 bits and a rider number of -2 are included on purpose. The rider
    // number is sign-extended for the entrant call and matches no score entry, so all eight
    // entries keep their defaults in that case.
    const std::vector<Want> calls = {
        {0x8005BB54, {0, 0}},
        {0x8005BBF4, {2}},
        {0x80063758, {0x8008FCF0, OTA, 11}},
        {0x80063758, {0x8008FD04, OTB, 11}},
        {0x8005BDC4, {0}},
        {0x80063C68, {ENT, 0, (u32)(s32)c.g, 0x66, 0xFFFFFFFFu, 0x8008EAE8, 0x8008EDE8, 0x8008F7E8}},
        {0x8006418C, {R, BLOCK, c.riderflag, 6, 0, c.recflag}},
        {0x8005F3A4, {R, ENT, 0, 0}},
        {race::mainx::GetTPage, {0, 1, 0, 0}},
        {race::mainx::SetDrawMode, {0x8008FD6C, 0, 0, 0x1234, 0}},
        {race::mainx::GetTPage, {0, 2, 0, 0}},
        {race::mainx::SetDrawMode, {0x8008FD78, 0, 0, 0x5678, 0}},
    };
    expect_calls(r.calls, calls);
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, F) << std::hex << k.addr;
    // Unlike the rider tests, this list includes the stores to the stack frame. Outgoing arguments
    // from the fifth on are written at F + 16 and upwards, which is why those addresses appear
    // between the globals.
    std::vector<RfIo> w = {W(0x8008EA54, 0), W(0x8008EA58, 0xFFFFFFFFu), W(0x8008C2DC, 0)};
    for (u32 i = 0; i < 8; i++) w.push_back(W(SCORES + 168 * i + 12, (s32)i == c.g ? 0x66u : 0x40u + i, 2));
    for (RfIo x : {W(F + 16, 0xFFFFFFFFu), W(F + 20, 0x8008EAE8), W(F + 24, 0x8008EDE8), W(F + 28, 0x8008F7E8),
                   W(ENT + 91, 128, 1), W(0x8008EA64, BLOCK), W(F + 16, 0), W(F + 20, c.recflag), W(0x8008FD40, row)})
      w.push_back(x);
    for (u32 i = 0; i < 10; i++) w.push_back(W(row + 6 * i + 4, signs[i] & 0x80 ? 0u : 0xFFFFu, 2));
    w.push_back(W(0x8008FD44, 0xFFFFFFFFu));
    const u32 flags[2] = {0x80091068, 0x80091030};
    for (u32 p = 0; p < 2; p++) {
      const u32 t = 0x8008FD4C + 16 * p;
      // Each fade is a 16-byte flat rectangle for the graphics chip: length 3 at +3, a black
      // colour, the code 0x62 for a semi-transparent tile, then position and size. The position is
      // minus half the screen, so the tile covers it from a centred origin.
      for (RfIo x : {W(flags[p], 0, 1), W(t + 3, 3, 1), W(t + 4, 0, 1), W(t + 5, 0, 1), W(t + 6, 0, 1),
                     W(t + 7, 0x62, 1), W(t + 8, (u16)-(c.w / 2), 2), W(t + 10, (u16)-(c.h / 2), 2),
                     W(t + 12, (u16)c.w, 2), W(t + 14, (u16)c.h, 2), W(F + 16, 0)})
        w.push_back(x);
    }
    for (RfIo x : {W(0x800911B8, 0), W(0x800911BC, 0), W(0x800911C0, 0x8008AA98), W(0x800911C4, 0),
                   W(0x800911C8, 0), W(0x800911CC, 0x8008AAA4), W(0x8008FD3C, c.option & 0xFFFF, 2),
                   W(0x8008FD84, c.effect), W(0x8009103C, c.depth), W(0x8008EA00, 0x10001000u),
                   W(0x8008EA04, 4096, 2)})
      w.push_back(x);
    for (u32 i = 0; i < 3; i++) w.push_back(W(0x8008EA08 + 2 * i, c.far, 2));
    for (u32 i = 0; i < 20; i += 4) w.push_back(W(0x8008FD88 + i, 0));
    EXPECT_EQ(writes_of(r), w);
    EXPECT_EQ(r.r[1], 0x80090000u);
    EXPECT_EQ(r.sp, SP);
  }
}

// The race start's every store and call on each side of its start modes,
// race kinds 3 and 4, the restart and the three switches: the name tag, the
// record flag on the initialisation's stack, the view flag and the kind
// set-up's done flag; all calls from the 88-byte frame.
TEST(RaceFlowStart, InitRaceStartEveryStoreAndCallByMode) {
  constexpr u32 OPTS = 0x80091100u, KS = 0x80170000u, F = SP - 88;
  constexpr s16 G = 5;
  struct Case {
    const char *what;
    u32 mode, restart;
    u16 kind, flag, opt0, shadows;
    u32 word, done, mirror, effect;
  } cases[] = {
      {"mode 1, kind 3 set up", 1, 0, 3, 0, 0, 0, KS, 0x0001FFFEu, 0xFFFFFFFFu, 0},
      {"mode 2, kind 4 set up, restart", 2, 0xFFFFFFFFu, 4, 0x8000, 0, 1, KS, 0, 0, 1},
      {"mode 5, kind 3 without a word", 5, 0, 3, 1, 0x8000, 0xFFFF, 0, 7, 0x0000ABCDu, 0xFFFFFFFFu},
      {"mode 6, kind 2", 6, 0xFFFFFFFFu, 2, 0, 1, 0, KS, 0, 0xFFFFFFFFu, 0},
      {"mode 7, kind 5", 7, 0, 5, 0, 0, 0, KS, 0, 0x12340001u, 0},
      {"mode 9, kind 4 set up", 9, 0, 4, 2, 1, 0, KS, 0x7FFF, 0, 3},
      {"mode 10, kind 0", 10, 0, 0, 0, 0, 2, KS, 0, 0, 0},
      {"mode 3, kind 0, restart 1", 3, 1, 0, 0, 0, 0, KS, 0, 0, 0},
      {"mode 8, kind 1, restart 0x80000000", 8, 0x80000000u, 1, 0, 0, 0, KS, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.ptr(0x80090DF0, R);
    st.w16(ST + 0, (u16)G);
    st.w16(ST + 20, c.kind);
    // The neighbours' flags set, so that only the player's entry decides.
    st.w16(0x80010CE4 + 2 * (G - 1), 1);
    st.w16(0x80010CE4 + 2 * G, c.flag);
    st.w16(0x80010CE4 + 2 * (G + 1), 1);
    st.ptr(0x80091028, OPTS);
    st.w16(OPTS + 0, c.opt0);
    st.w16(OPTS + 2, c.shadows);
    st.w32(0x8008FE28, c.word);
    st.w32(0x8008C898, c.done);
    st.w32(0x8008C904, c.mirror);
    st.w16(0x80090DF4, 0x5555);
    const u32 seq[] = {0x800634C8, 0x80063510, 0x80089A10, 0x800748F0, 0x8007071C, 0x8005B280, 0x80065244,
                       0x8006A8F4, 0x80073D60, 0x80074848, 0x80075584, 0x80080348, 0x800804C0, 0x8007F4C8,
                       race::mainx::sndq_clear, race::mainx::cmdq_clear};
    RaceMocks mk;
    for (u32 a : seq) mk.push_back({a, {0}, {}});
    RaceRun r = race_run<Sbc1Map>(race::eng_initRace<Sbc1>, st, mk, {ST, c.mode, c.restart, c.effect});
    const bool rec = c.mode >= 2 && c.mode <= 9 && c.mode != 6;
    // The kind set-up needs kind 3 or 4 and a non-zero word at 0x8008FE28; a kind 3 race without
    // that word skips it. The done flag is passed as a signed halfword, so 0x0001FFFE arrives as
    // -2, and the flag is stored as 1 after the call.
    const bool setup = (c.kind == 3 || c.kind == 4) && c.word != 0;
    const u32 recflag = c.mode == 6 ? 0 : 0xFFFFFFFFu;
    // A restart or a start option turns the option argument on. The value is normalised: 1,
    // 0x80000000 and 0xFFFFFFFF as the restart word all become all ones here, while the call at
    // 0x80065244 still receives the restart word unchanged.
    const u32 option = c.restart != 0 || c.opt0 != 0 ? 0xFFFFFFFFu : 0;
    const u32 low = c.mirror & 0xFFFF;
    std::vector<Want> calls = {{0x800634C8, {c.kind}}, {0x80063510, {c.kind}},
                               {0x80089A10, {0x80090FB0, 0x80090FC0, 0x80090FD0}}};
    if (rec) calls.push_back({0x800748F0, {R, ST}});
    for (const Want &x : std::vector<Want>{{0x8007071C, {}},
                                           {0x8005B280, {c.kind, c.flag ? 0xFFFFFFFFu : 0, option, c.effect, recflag}},
                                           {0x80065244, {c.restart}},
                                           {0x8006A8F4, {c.shadows ? 0xFFFFFFFFu : 0}},
                                           {0x80073D60, {}},
                                           {0x80074848, {c.kind}},
                                           {0x80075584, {}},
                                           {0x80080348, {0}}})
      calls.push_back(x);
    if (setup) calls.push_back({0x800804C0, {c.word, c.kind, (u32)(s32)(s16)(c.done & 0xFFFF), low}});
    for (const Want &x : std::vector<Want>{{0x8007F4C8, {low}}, {race::mainx::sndq_clear, {}},
                                           {race::mainx::cmdq_clear, {}}})
      calls.push_back(x);
    expect_calls(r.calls, calls);
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, F) << std::hex << k.addr;
    std::vector<RfIo> w;
    // The tag is stored as four single bytes in reading order, not as one word. The comparison
    // covers store widths, so a word store with the same final memory would fail.
    if (rec)
      for (u32 i = 0; i < 4; i++) w.push_back(W(R + 3260 + i, (u8)"USER"[i], 1));
    w.push_back(W(F + 16, recflag));
    w.push_back(W(0x80090DF4, 0, 2));
    if (setup) w.push_back(W(0x8008C898, 1));
    EXPECT_EQ(writes_of(r), w);
    EXPECT_EQ(r.sp, SP);
  }
}

// ---- The race frame -------------------------------------------------------------------

TEST(RaceFlowFrame, PadsFadeAndViews) {
  RaceMocks mk = mocks_of({race::mlib::ReadPads});
  // The two pads share one word, the first in the low half and the second in the high half. The
  // first value is wider than 16 bits on purpose: 0x00010040 must be cut to 0x0040 before 0x1000
  // is shifted up, or the result would be 0x10010040.
  set_results(mk, race::mlib::ReadPads, {0x00010040u, 0x1000u});
  RaceRun r = DIFF(pads_read, RaceState{}, mk, {});
  EXPECT_EQ(r.v0, 0x10000040u);
  EXPECT_EQ(rd(0x8008FFD0), 0x10000040u);
  EXPECT_EQ(rd(0x80091184), 0xFFFFFFFFu);
  EXPECT_EQ(rd(0x80091188), 0u);
  DIFF(pads_clear, RaceState{}, RaceMocks{}, {});
  EXPECT_EQ(DIFF(pads_hook, RaceState{}, RaceMocks{}, {5}).v0, 0u);

  constexpr u32 OT = 0x80160000u, ENTRIES = 0x80161000u, PK = 0x80170000u;
  // Level 0x100 means no fade, so no packet is taken. At 255 the level fills the three colour
  // bytes under the code 0x62. The packet takes over the old link 0xABCDEF, the table entry points
  // to the packet by its low 24 bits, and the free pointer moves on by 16 bytes.
  for (u32 level : {0x100u, 255u}) {
    RaceState st;
    st.ptr(OT + 4, ENTRIES);
    st.w32(ENTRIES + 12, 0x00ABCDEFu);
    st.w32(0x80058E0C, PK);
    st.w32(0x8008FD4C, 0x03000000u);
    st.w32(0x8008FD4C + 4, 0x62000000u);
    RaceRun f = DIFF(draw_fade, st, mocks_of({0x80089714}), {OT, level});
    if (level == 0x100) {
      EXPECT_TRUE(f.calls.empty());
      EXPECT_EQ(rd(0x80058E0C), PK);
    } else {
      EXPECT_EQ(rd(PK + 4), 0x62FFFFFFu);
      EXPECT_EQ(rd(PK), 0x03ABCDEFu);
      EXPECT_EQ(rd(ENTRIES + 12), PK & 0xFFFFFFu);
      EXPECT_EQ(rd(0x80058E0C), PK + 16);
      ASSERT_EQ(f.calls.size(), 1u);
      EXPECT_EQ(f.calls[0].a[0], ENTRIES + 12);
    }
  }
  struct V {
    u32 layout;
    u16 ox, oy, w0, h0, v1[4];
  };
  // Layout 2 splits the screen into top and bottom halves and layout 1 into left and right. The
  // offset is the centre of the first view, for instance 320/2 and 120/2. Layout 0 is one full
  // view and leaves the second rectangle as it was, shown by the 9s.
  const V views[] = {{2, 160, 60, 320, 120, {0, 120, 320, 120}},
                     {1, 80, 120, 160, 240, {160, 0, 160, 240}},
                     {0, 160, 120, 320, 240, {9, 9, 9, 9}}};
  for (const V &v : views) {
    RaceState st;
    st.w32(0x80059150, 320);
    st.w32(0x80059158, 240);
    st.w32(0x8008FD20 + 4, 0x00050005u);
    for (u32 i = 0; i < 4; i++) st.w16(0x8008FD20 + 12 + 2 * i, 9);
    DIFF(set_views, st, RaceMocks{}, {v.layout});
    EXPECT_EQ(rf_rd16(0x8008FD20), v.ox);
    EXPECT_EQ(rf_rd16(0x8008FD22), v.oy);
    EXPECT_EQ(rd(0x8008FD24), 0u);
    EXPECT_EQ(rf_rd16(0x8008FD28), v.w0);
    EXPECT_EQ(rf_rd16(0x8008FD2A), v.h0);
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(rf_rd16(0x8008FD2C + 2 * i), v.v1[i]) << v.layout;
  }
  RaceState sv;
  sv.w32(0x80059150, 320);
  sv.w32(0x80059158, 240);
  RaceMocks vm = mocks_of({race::mainx::ReadGeomOffset, race::mlib::ReadGeomScreen, race::mlib::clip_setup});
  vm[0].action = [](const RfCall &c) {
    rf_wr32(c.a[0], 200);
    rf_wr32(c.a[1], 130);
  };
  set_results(vm, race::mlib::ReadGeomScreen, {512});
  RaceRun sr = DIFF(set_view, sv, vm, {100, 400});
  // The edges are the projection centre plus or minus half the screen: 200 - 160 = 40 on the left
  // and 130 + 120 = 250 at the bottom. The projection distance of 512 is read back from the
  // library and passed to the clip set-up.
  EXPECT_EQ(rd(0x80090DFC), 40u);
  EXPECT_EQ(rd(0x80090E08), 250u);
  EXPECT_EQ(sr.calls[2].a[3], 512u);
  EXPECT_EQ(sr.calls[2].stack[1], 32767u);
}

// The frame loop: open, then close with or without the sky.
TEST(RaceFlowFrame, BeginAndEndFrameSequence) {
  RaceState st;
  st.rider(R);
  st.ptr(0x80090DF0, R);
  st.w32(0x8008FD2C + 4, 0x80180000u);
  st.w32(0x8008FD04 + 4, 0x80181000u);
  RaceMocks bm = mocks_of({race::mlib::GsGetActiveBuff, race::mlib::GsSetWorkBase, race::mlib::ClearOTagR});
  set_results(bm, race::mlib::GsGetActiveBuff, {1});
  RaceRun b = DIFF(begin_frame, st, bm, {});
  // The active buffer number 1 selects the second ring header, 20 bytes after the first, and the
  // global at 0x80090FE4 remembers it for the end of the frame. The table is cleared through the
  // pointer in that header, with 2048 entries to match the ring's exponent of 11.
  EXPECT_EQ(rd(0x80090FE4), 0x8008FD04u);
  EXPECT_EQ(b.calls[1].a[0], 0x80180000u);
  EXPECT_EQ(b.calls[2].a[0], 0x80181000u);
  EXPECT_EQ(b.calls[2].a[1], 2048u);

  for (u32 sky : {0xFFFFFFFFu, 0u}) {
    for (u32 p : {0u, 1u}) {
      RaceState e = st;
      e.ptr(0x80090FE4, 0x8008FD04);
      e.w16(0x8008FD48, 1);
      e.w32(0x8008C6E0 + 8, 0x00332211u);
      e.w32(0x8008EA5C, 2);
      RaceMocks em = mocks_of({0x8005EBEC, 0x8005D6A4, 0x80080218, race::mainx::vsync_wait, race::mlib::ResetGraph,
                               race::mlib::GsSwapDispBuff, race::mlib::GsSetOffset, race::mlib::GsSetClip,
                               race::mlib::GsSortClear, 0x8005DAC8, race::mlib::DrawOTag, race::mlib::sndq_update,
                               race::mlib::cmdq_process});
      set_results(em, 0x8005D6A4, {sky});
      RaceRun r = DIFF(end_frame, e, em, {0, p, 0});
      std::vector<u32> want = {0x8005EBEC, 0x8005D6A4};
      // The call at 0x80080218 is made only when the second argument is 0, and the sky result
      // chooses between a plain clear and 0x8005DAC8. The two choices are independent, so the four
      // combinations are run.
      if (p == 0) want.push_back(0x80080218);
      for (u32 a : {race::mainx::vsync_wait, race::mlib::ResetGraph, race::mlib::GsSwapDispBuff,
                    race::mlib::GsSetOffset, race::mlib::GsSetClip})
        want.push_back(a);
      want.push_back(sky ? race::mlib::GsSortClear : 0x8005DAC8u);
      for (u32 a : {race::mlib::DrawOTag, race::mlib::sndq_update, race::mlib::cmdq_process}) want.push_back(a);
      EXPECT_EQ(addrs(r), want);
      for (const RfCall &k : r.calls) {
        if (k.addr == race::mlib::GsSortClear) {
          EXPECT_EQ(k.a[2], 0x33u);
        }
        if (k.addr == race::mlib::DrawOTag) {
          // The table was cleared in reverse, so its chain begins at the last entry. Drawing
          // therefore starts at 2048*4 - 4 = 8188 bytes in and works back towards the first entry.
          EXPECT_EQ(k.a[0], 0x80181000u + 8188);
        }
        if (k.addr == race::mainx::vsync_wait) {
          EXPECT_EQ(k.a[0], 2u);
        }
      }
    }
  }
}

TEST(RaceFlowFrame, PlayerViewCameraChoiceAndObjects) {
  struct Case {
    const char *what;
    u32 p, q;
    s16 mode, view8;
    s32 k;
    s16 r18686;
    bool next_camera, objects;
    u32 update_arg;
  };
  // The camera is chosen only when the two phases are equal, and the update argument tells the
  // cases apart: all ones when they differ, 0 when they match. A negative view word at +8 hides
  // the rider, but a value of 3 at +18686 overrides that.
  const Case cases[] = {
      {"phases differ: no choice", 0, 1, 1, 0, 0, 1, false, true, 0xFFFFFFFFu},
      {"forced camera in mode 1", 0, 0, 1, 0, 0, 1, true, true, 0},
      {"mode 1, view +8 negative: rider hidden", 2, 2, 1, -1, 0, 0, false, false, 0},
      {"unless +18686 is 3", 2, 2, 2, -1, 0, 3, false, true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    constexpr u32 ENT = 0x80160000u;
    RaceState st;
    st.rider(R);
    st.ptr(0x80090DF0, R);
    st.ptr(R + 1752, VIEW);
    st.ptr(R + 18712, ENT);
    st.ptr(0x80091034, ST);
    st.w16(ENT + 100, 0xFFFF);
    st.w16(VIEW + 0, (u16)c.mode);
    st.w16(VIEW + 8, (u16)c.view8);
    st.w32(R + 1848, (u32)c.k);
    st.w16(R + 18686, (u16)c.r18686);
    st.w32(R + 3260, 0x52455355u);
    // These are the heights in two of the rider's snapshots, at +128 and +216 with the height in
    // the second word. The call at 0x80079694 receives the difference, 50 - 20 = 30.
    st.w32(R + 132, 50);
    st.w32(R + 220, 20);
    st.w32(0x8008FD84, 1);
    st.w32(RF_SP + 16, 0);
    RaceMocks mk = mocks_of({0x8005EA98, 0x80060174, 0x800601E0, 0x80061694, 0x8005DC2C,
                             race::mlib::GsScaleScreen, 0x8005DB88, 0x800789BC, 0x80079694, 0x8007A058, 0x8005E448,
                             0x8005E6D0});
    set_results(mk, 0x8005DB88, {0xFFFFFFFFu});
    RaceRun r = DIFF(draw_player_view, st, mk, {0, 0, c.p, c.q});
    bool next = false, objs = false;
    for (const RfCall &k : r.calls) {
      next |= k.addr == 0x80060174;
      objs |= k.addr == 0x8005E448;
      if (k.addr == 0x80061694) {
        EXPECT_EQ(k.a[1], c.update_arg);
      }
      if (k.addr == 0x80079694) {
        EXPECT_EQ(k.a[1], 30u);
      }
    }
    EXPECT_EQ(next, c.next_camera);
    EXPECT_EQ(objs, c.objects);
    EXPECT_EQ(r.v0, 0xFFFFFFFFu);
    EXPECT_EQ(r.calls.back().addr, 0x8005E6D0u);
  }
}

}  // namespace
