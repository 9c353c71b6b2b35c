// The game heap against a plain model of its block list over long random
// runs of allocations, frees and resizes, and its edge cases one by one.
#include <random>

#include "rf_harness.h"

namespace {

constexpr u32 FIRST = 0x800592BC, LAST = 0x8005AE5C, END = 0x8005AB00, COUNT = 0x80058F54;

u32 call1(const char *name, u32 a0, u32 a1 = 0) {
  rf_args({a0, a1});
  return rf_call(name);
}

// The model: blocks in address order, each a header of 16 bytes and its data.
struct Block {
  u32 addr, size;
  bool used;
};
struct Model {
  std::vector<Block> b;
  s32 count = 0;
  static u32 need(u32 s) { return (s + 15) & ~15u; }
  u32 alloc(u32 size) {
    u32 n = need(size);
    for (size_t i = 0; i < b.size(); i++) {
      if (b[i].used || b[i].size < n) continue;
      if (n + 16 < b[i].size) {
        b.insert(b.begin() + (long)i + 1, Block{b[i].addr + 16 + n, b[i].size - n - 16, false});
        b[i].size = n;
      }
      b[i].used = true;
      count++;
      return b[i].addr + 16;
    }
    return 0;
  }
  u32 alloc_high(u32 size) {
    u32 n = need(size);
    for (size_t i = b.size(); i-- > 0;) {
      if (b[i].used || b[i].size < n) continue;
      if (n + 16 < b[i].size) {
        Block top{b[i].addr + b[i].size - n, n, true};
        b[i].size -= n + 16;
        b.insert(b.begin() + (long)i + 1, top);
        i++;
      }
      b[i].used = true;
      count++;
      return b[i].addr + 16;
    }
    return 0;
  }
  size_t find(u32 ptr) {
    for (size_t i = 0; i < b.size(); i++)
      if (b[i].addr + 16 == ptr) return i;
    return SIZE_MAX;
  }
  void free_(u32 ptr) {
    size_t i = find(ptr);
    b[i].used = false;
    if (i + 1 < b.size() && !b[i + 1].used) {
      b[i].size += b[i + 1].size + 16;
      b.erase(b.begin() + (long)i + 1);
    }
    if (i > 0 && !b[i - 1].used) {
      b[i - 1].size += b[i].size + 16;
      b.erase(b.begin() + (long)i);
    }
    count--;
  }
  u32 resize(u32 ptr, u32 want) {
    size_t i = find(ptr);
    if (want == b[i].size) return ptr;
    u32 n = need(want);
    if (i + 1 < b.size() && !b[i + 1].used) {
      u32 total = b[i].size + b[i + 1].size + 16;
      if (total < n) return 0;
      if (total - n < 16) {
        b[i].size = total;
        b.erase(b.begin() + (long)i + 1);
      } else {
        b[i + 1] = Block{b[i].addr + 16 + n, total - n - 16, false};
        b[i].size = n;
      }
      return ptr;
    }
    if (b[i].size < want) return 0;
    if (b[i].size - n >= 16) {
      b.insert(b.begin() + (long)i + 1, Block{b[i].addr + 16 + n, b[i].size - n - 16, false});
      b[i].size = n;
    }
    return ptr;
  }
};

// The guest heap walked from heap_first must be the model, with true back
// links, heap_last on the last block and the counter.
void expect_heap(const Model &m, const char *what) {
  ASSERT_EQ(rf_rd32(FIRST), m.b[0].addr) << what;
  u32 h = rf_rd32(FIRST), prev = 0;
  for (size_t i = 0; i < m.b.size(); i++) {
    ASSERT_EQ(h, m.b[i].addr) << what << " block " << i;
    ASSERT_EQ(rf_rd32(h), prev) << what << " prev of block " << i;
    ASSERT_EQ(rf_rd32(h + 8), m.b[i].size) << what << " size of block " << i;
    ASSERT_EQ(rf_rd32(h + 12), m.b[i].used ? 1u : 0u) << what << " used of block " << i;
    prev = h;
    h = rf_rd32(h + 4);
    if (i + 1 < m.b.size()) {
      ASSERT_EQ(h, m.b[i].addr + 16 + m.b[i].size) << what << ": the blocks tile the heap";
    }
  }
  ASSERT_EQ(h, 0u) << what;
  ASSERT_EQ(rf_rd32(LAST), m.b.back().addr) << what;
  ASSERT_EQ((s32)rf_rd32(COUNT), m.count) << what;
  ASSERT_EQ(m.b.back().addr + 16 + m.b.back().size, rf_rd32(END)) << what;
}

using Heap = RfFixture;

TEST_F(Heap, InitRoundsAndAllocatesFromEitherEnd) {
  rf_wr32(COUNT, 9);
  // The first header over words that were not zero, and the words around it.
  for (u32 a = 0x80100000; a < 0x80100030; a += 4) rf_wr32(a, 0xA5A5A5A5);
  call1("heap_init", 0x80100005, 0x801FFFFF);
  EXPECT_EQ(rf_rd32(FIRST), 0x80100010u);
  EXPECT_EQ(rf_rd32(LAST), 0x80100010u);
  EXPECT_EQ(rf_rd32(END), 0x801FFFF0u);
  std::vector<u32> around;
  for (u32 a = 0x80100000; a < 0x80100030; a += 4) around.push_back(rf_rd32(a));
  EXPECT_EQ(around, (std::vector<u32>{0xA5A5A5A5, 0xA5A5A5A5, 0xA5A5A5A5, 0xA5A5A5A5, 0, 0, 0xFFFD0u, 0, 0xA5A5A5A5,
                                      0xA5A5A5A5, 0xA5A5A5A5, 0xA5A5A5A5}))
      << "prev, next, size, used";
  EXPECT_EQ(rf_rd32(COUNT), 0u);

  // One byte takes a 16-byte block; the rest follows as the last block.
  EXPECT_EQ(call1("heap_alloc", 1), 0x80100020u);
  EXPECT_EQ(rf_rd32(0x80100018), 16u);
  EXPECT_EQ(rf_rd32(LAST), 0x80100030u);
  EXPECT_EQ(rf_rd32(0x80100030 + 8), 0xFFFD0u - 32);
  // From the top the data ends at the heap's end.
  EXPECT_EQ(call1("heap_alloc_high", 0x100), 0x801FFFF0u - 0x100);
  EXPECT_EQ(rf_rd32(COUNT), 2u);
  EXPECT_EQ(call1("heap_free", 0), 0xFFFFFFFFu);
  EXPECT_EQ(rf_rd32(COUNT), 2u) << "a null free changes nothing";
}

TEST_F(Heap, SplitOnlyWhenTheRestHoldsMoreThanAHeader) {
  struct Case {
    u32 block, request, got_size;
  } cases[] = {
      {64, 64, 64},   // exact: no split
      {64, 48, 64},   // 16 left: the slack stays in the block
      {64, 32, 32},   // 32 left: split
      {64, 0, 0},     // size 0 still splits
      {64, 0xFFFFFFF8u, 0},  // the need wraps to 0
  };
  for (const Case &c : cases) {
    call1("heap_init", 0x80100000, 0x80100000 + 16 + c.block);
    u32 p = call1("heap_alloc", c.request);
    EXPECT_EQ(p, 0x80100010u) << c.request;
    EXPECT_EQ(rf_rd32(0x80100008), c.got_size) << c.request;
  }
  call1("heap_init", 0x80100000, 0x80100000 + 16 + 64);
  EXPECT_EQ(call1("heap_alloc", 65), 0u);
  EXPECT_EQ(rf_rd32(COUNT), 0u) << "a failed allocation counts nothing";
  EXPECT_EQ(call1("heap_alloc_high", 65), 0u);
}

TEST_F(Heap, FreeMergesBothNeighbours) {
  call1("heap_init", 0x80100000, 0x80101000);
  u32 a = call1("heap_alloc", 64), b = call1("heap_alloc", 64), c = call1("heap_alloc", 64);
  call1("heap_alloc", 64);  // keeps c's free space apart from the rest
  call1("heap_free", a);
  call1("heap_free", c);
  EXPECT_EQ(call1("heap_free", b), 0u);
  EXPECT_EQ(rf_rd32(0x80100008), 64u * 3 + 32);
  EXPECT_EQ(rf_rd32(0x8010000C), 0u);
  EXPECT_EQ(rf_rd32(b - 16 + 12), 1u) << "a header merged into its lower neighbour is left as it was";
  EXPECT_EQ(rf_rd32(COUNT), 1u);
}

TEST_F(Heap, ResizeInPlace) {
  call1("heap_init", 0x80100000, 0x80101000);
  u32 a = call1("heap_alloc", 64), b = call1("heap_alloc", 64);
  EXPECT_EQ(call1("heap_resize", a, 64), a) << "same size";
  EXPECT_EQ(call1("heap_resize", a, 65), 0u) << "the next block is allocated";
  EXPECT_EQ(call1("heap_resize", a, 32), a);
  EXPECT_EQ(rf_rd32(a - 16 + 8), 32u);
  EXPECT_EQ(rf_rd32(b - 16), a + 32) << "the next block's prev follows the split";
  EXPECT_EQ(call1("heap_resize", a, 20), a) << "a rest of 0 is not split off";
  EXPECT_EQ(rf_rd32(a - 16 + 8), 32u);
  // Growing into the freed tail and beyond into a free last block.
  EXPECT_EQ(call1("heap_resize", b, 200), b);
  EXPECT_EQ(rf_rd32(LAST), b + 208) << "heap_last follows the block split off the end";
  call1("heap_free", a);
  EXPECT_EQ(call1("heap_resize", a, 16), 0u) << "a free block";
}

// Shrinking before an allocated block: were that block's prev left on the
// shrunk header, taking the split-off rest whole, then freeing the shrunk
// block and that next block would merge the two over the live rest (the
// next allocation then overlaps it). Its prev follows the split instead.
TEST_F(Heap, ShrinkBeforeAnAllocatedBlockNeverMergesOverALiveOne) {
  call1("heap_init", 0x80100000, 0x80101000);
  Model m;
  m.b.push_back(Block{0x80100000, 0x1000 - 16, false});
  u32 a = call1("heap_alloc", 64), b = call1("heap_alloc", 64);
  ASSERT_EQ(a, m.alloc(64));
  ASSERT_EQ(b, m.alloc(64));
  ASSERT_EQ(call1("heap_resize", a, 16), m.resize(a, 16));
  u32 rest = call1("heap_alloc", 32);
  ASSERT_EQ(rest, m.alloc(32));
  ASSERT_EQ(rest, a + 32) << "the split-off rest, taken whole";
  call1("heap_free", a);
  m.free_(a);
  call1("heap_free", b);
  m.free_(b);
  expect_heap(m, "after the frees");
  EXPECT_EQ(call1("heap_alloc", 100), b) << "not over the live rest";
}

// Thousands of random operations on a small heap, exhausting it often: the
// guest heap must stay the model, blocks never overlap and the allocator
// fails exactly when the model finds no room.
TEST_F(Heap, RandomRunsFollowTheModel) {
  std::mt19937 rng(1234);
  int failures = 0;
  for (int run = 0; run < 4; run++) {
    const u32 start = 0x80100000u + 16u * (rng() % 8), end = start + 0x8000u + 16u * (rng() % 64);
    call1("heap_init", start, end);
    Model m;
    m.b.push_back(Block{(start + 15) & ~15u, (end & ~15u) - ((start + 15) & ~15u) - 16, false});
    std::vector<u32> live;
    for (int op = 0; op < 3000; op++) {
      u32 kind = rng() % 10;
      if (kind < 4 || live.empty()) {
        u32 size = rng() % 3 == 0 ? rng() % 64 : rng() % 4096;
        bool high = rng() % 3 == 0;
        u32 want = high ? m.alloc_high(size) : m.alloc(size);
        u32 got = call1(high ? "heap_alloc_high" : "heap_alloc", size);
        ASSERT_EQ(got, want) << "run " << run << " op " << op;
        if (got) live.push_back(got);
        else failures++;
      } else if (kind < 8) {
        size_t k = rng() % live.size();
        m.free_(live[k]);
        ASSERT_EQ(call1("heap_free", live[k]), 0u);
        live.erase(live.begin() + (long)k);
      } else {
        u32 p = live[rng() % live.size()];
        u32 size = rng() % 2 ? rng() % 64 : rng() % 4096;
        ASSERT_EQ(call1("heap_resize", p, size), m.resize(p, size)) << "run " << run << " op " << op;
      }
      expect_heap(m, "random run");
      if (HasFatalFailure()) return;
      // No two live blocks overlap: the data of each ends before the next header.
      std::vector<std::pair<u32, u32>> spans;
      for (const Block &b : m.b)
        if (b.used) spans.push_back({b.addr, b.addr + 16 + b.size});
      for (size_t i = 1; i < spans.size(); i++) ASSERT_LE(spans[i - 1].second, spans[i].first);
    }
    for (u32 p : live) {
      m.free_(p);
      call1("heap_free", p);
    }
    expect_heap(m, "all freed");
    EXPECT_EQ(m.b.size(), 1u) << "everything freed coalesces into one block";
  }
  EXPECT_GT(failures, 50) << "the runs reach exhaustion";
}

}  // namespace
