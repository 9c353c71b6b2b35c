// The race's heap blocks and relocations, whole: every store, every call
// with its arguments and the frame it is made from, on each side of the
// states and limits the routines test.
#include <gtest/gtest.h>

#include <string>

#include "race_copies.h"

namespace {

using namespace racetest;

constexpr u32 HEAP_ALLOC = 0x8001F270u, HEAP_FREE = 0x8001F448u;

RaceRun sbc1(const char *name, const RaceState &st, const RaceMocks &mk, std::vector<u32> args = {}) {
  return race_run_named<Sbc1Map>(name, st, mk, std::move(args));
}

// ---- The HUD's blocks: each only after the one before it ---------------------------

struct ChainCase {
  const char *name;
  std::vector<u32> answers;  // the heap's, in turn
  std::vector<std::array<u32, 3>> want;  // size asked, where stored, what
  u32 v0;
};

TEST(TmplAllocChain, EachBlockOnlyAfterTheOneBefore) {
  constexpr u32 A = 0x80120000u, B = 0x80121000u, C = 0x80122000u;
  const ChainCase cases[] = {
      {"sbc1_alloc_bufs_a", {A, B}, {{360, 0x80090020, A}, {216, 0x80090024, B}}, 0xFFFFFFFFu},
      {"sbc1_alloc_bufs_a", {0}, {{360, 0x80090020, 0}}, 0},
      {"sbc1_alloc_bufs_a", {A, 0}, {{360, 0x80090020, A}, {216, 0x80090024, 0}}, 0},
      {"sbc1_alloc_bufs_b", {A, B, C}, {{180, 0x80090028, A}, {108, 0x8009002C, B}, {36, 0x80090030, C}}, 0xFFFFFFFFu},
      {"sbc1_alloc_bufs_b", {0}, {{180, 0x80090028, 0}}, 0},
      {"sbc1_alloc_bufs_b", {A, 0}, {{180, 0x80090028, A}, {108, 0x8009002C, 0}}, 0},
      {"sbc1_alloc_bufs_b", {A, B, 0}, {{180, 0x80090028, A}, {108, 0x8009002C, B}, {36, 0x80090030, 0}}, 0},
  };
  for (const ChainCase &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " answered " + std::to_string(c.answers.size()) + " times");
    RaceState st;
    // Words left from a race before: a refused block is stored as 0 all
    // the same, the blocks never asked for keep theirs.
    for (u32 a = 0x80090020u; a <= 0x80090030u; a += 4) st.w32(a, 0x5A5A0000u | (a & 0xFF));
    RaceRun r = sbc1(c.name, st, {{HEAP_ALLOC, c.answers}});
    EXPECT_EQ(r.v0, c.v0);
    std::vector<std::array<u32, 3>> calls;
    for (const auto &w : c.want) calls.push_back({HEAP_ALLOC, 1, w[0]});
    race_expect_calls(r, calls, RF_SP);
    std::vector<RfIo> writes;
    for (const auto &w : c.want) writes.push_back(W(w[1], w[2]));
    EXPECT_EQ(writes_of(r), writes);
  }
}

// ---- Freeing the list's blocks: below its limit, while the race mode is 0 or 1 --------

TEST(TmplAllocFreeBlocks, FourteenWordsBelowTheLimitInModesZeroAndOne) {
  constexpr u32 LIST = 0x80130000u, LIMIT = 0x80150000u;
  RaceState base;
  base.w32(LIST + 0, 0x80140000u);  // before the fourteen words: never freed
  base.w32(LIST + 4, LIMIT);
  base.w32(LIST + 8, 0x80140000u);
  base.w32(LIST + 12, LIMIT);       // at the limit: kept
  base.w32(LIST + 16, LIMIT - 4);   // just below: freed
  base.w32(LIST + 20, 0);           // none
  base.w32(LIST + 24, 0x80160000u); // above: kept
  base.w32(LIST + 28, 0x80000004u); // low but not 0: freed
  base.w32(LIST + 56, 0x80141000u);
  base.w32(LIST + 60, 0x80142000u); // the last of the fourteen
  base.w32(LIST + 64, 0x80143000u); // past them: never freed
  const std::vector<std::array<u32, 3>> freed = {{HEAP_FREE, 1, 0x80140000u}, {HEAP_FREE, 1, LIMIT - 4},
                                                 {HEAP_FREE, 1, 0x80000004u}, {HEAP_FREE, 1, 0x80141000u},
                                                 {HEAP_FREE, 1, 0x80142000u}};
  struct Mode {
    u32 mode;
    bool frees;
  };
  for (const Mode &m : {Mode{0, true}, Mode{1, true}, Mode{2, false}, Mode{0xFFFFFFFFu, false}}) {
    SCOPED_TRACE(m.mode);
    RaceState st = base;
    st.w32(0x80057420, m.mode);
    RaceRun r = sbc1("sbc1_free_blocks", st, {{HEAP_FREE}}, {LIST});
    race_expect_calls(r, m.frees ? freed : std::vector<std::array<u32, 3>>{}, RF_SP);
    EXPECT_TRUE(writes_of(r).empty());
  }
}

// ---- The teardown's frees: each block named, the pointers left as they are -----------

TEST(TmplAllocTeardown, EachBlockFreedFromATwentyFourByteFrame) {
  RaceState st;
  const u32 words[] = {0x80090DEC, 0x80090FF0, 0x80090028, 0x8009002C, 0x80090030, 0x80090020, 0x80090024};
  for (u32 a : words) st.w32(a, 0x80120000u + (a & 0xFFF) * 16);
  auto blk = [](u32 a) { return 0x80120000u + (a & 0xFFF) * 16; };
  struct Case {
    const char *name;
    std::vector<u32> blocks;
    u32 frame;
  };
  const Case cases[] = {
      {"sbc1_free_track_bufs", {0x80090DEC, 0x80090FF0}, 24},
      {"sbc1_free_bufs_b", {0x80090028, 0x8009002C, 0x80090030}, 24},
      {"sbc1_free_hud_bufs", {0x80090020, 0x80090024}, 24},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RaceRun r = sbc1(c.name, st, {{HEAP_FREE}});
    std::vector<std::array<u32, 3>> want;
    for (u32 a : c.blocks) want.push_back({HEAP_FREE, 1, blk(a)});
    race_expect_calls(r, want, RF_SP - c.frame);
    EXPECT_TRUE(writes_of(r).empty());
    EXPECT_EQ(r.sp, RF_SP);
  }
  // One block, the heap's own result passed back.
  RaceRun r = sbc1("sbc1_free_ptr", RaceState{}, {{HEAP_FREE, {77}}}, {0x80123450u});
  race_expect_calls(r, std::vector<std::array<u32, 3>>{{HEAP_FREE, 1, 0x80123450u}}, RF_SP - 24);
  EXPECT_EQ(r.v0, 77u);
  EXPECT_TRUE(writes_of(r).empty());
}

// ---- Relocations: pending states only, counts unsigned ---------------------------------

TEST(TmplAllocReloc, TableRelocatedOnlyWhileItsStateIsOneTo254) {
  constexpr u32 F = 0x80140000u;
  struct Case {
    u8 state;
    bool relocates;
  };
  for (const Case &c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{254, true}, Case{255, false}}) {
    SCOPED_TRACE(c.state);
    RaceState st;
    st.w8(F + 2, c.state);
    st.w8(F + 3, 130);  // above 127: a count read signed would relocate nothing
    for (u32 i = 0; i < 131; i++) st.w32(F + 4 + 4 * i, 3 * i + 1);
    RaceRun r = sbc1("sbc1_reloc_table", st, {}, {F});
    EXPECT_EQ(r.v0, 130u);
    std::vector<RfIo> want;
    if (c.relocates) {
      for (u32 i = 0; i < 130; i++) want.push_back(W(F + 4 + 4 * i, F + 4 * (3 * i + 1)));
      want.push_back(W(F + 2, 0, 1));
    }
    EXPECT_EQ(writes_of(r), want);
    EXPECT_TRUE(r.calls.empty());
  }
}

TEST(TmplAllocReloc, OffsetRecordRelocatedOnlyWhenPending) {
  constexpr u32 REC = 0x80140000u;
  for (u8 state : {1, 2, 3, 0xFE}) {
    SCOPED_TRACE(state);
    RaceState st;
    st.w8(REC + 1, state);
    st.w32(REC + 4, 3);
    for (u32 i = 0; i < 4; i++) st.w32(REC + 8 + 4 * i, 0x100 * (i + 1));
    RaceRun r = sbc1("sbc1_reloc_offsets", st, {}, {REC});
    std::vector<RfIo> want;
    if (state == 2) {
      for (u32 i = 0; i < 3; i++) want.push_back(W(REC + 8 + 4 * i, REC + 0x100 * (i + 1)));
      want.push_back(W(REC + 1, 0xFE, 1));
    }
    EXPECT_EQ(r.v0, state == 2 ? 0xFFFFFFFFu : 0u);
    EXPECT_EQ(writes_of(r), want);
  }
}

}  // namespace
