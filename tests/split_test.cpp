#include "enhance/split.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Every run handed out once, whatever the order the parts ask in.
TEST(Split, EveryRunOnceWhenPartsAskInAnyOrder) {
  struct Case {
    int runs, parts;
  } cases[] = {{0, 4}, {1, 4}, {3, 4}, {15, 4}, {60, 4}, {61, 3}, {7, 1}, {40, 16}, {40, 40}};
  for (const Case &k : cases) {
    SCOPED_TRACE(::testing::Message() << k.runs << " runs, " << k.parts << " parts");
    for (int order = 0; order < 3; order++) {
      RunSplit s;
      split_init(s, k.runs, k.parts);
      std::vector<int> seen(k.runs, 0);
      int taken = 0;
      // One part alone takes everything (0), the parts in turn (1), the
      // last part first and then the others (2).
      for (int step = 0;; step++) {
        int p = order == 0 ? 0 : order == 1 ? step % k.parts : step < k.runs / 2 ? k.parts - 1 : step % k.parts;
        int r = split_take(s, p);
        if (r < 0) {
          // Every part finds nothing once one does.
          for (int q = 0; q < k.parts; q++) EXPECT_EQ(split_take(s, q), -1);
          break;
        }
        ASSERT_GE(r, 0);
        ASSERT_LT(r, k.runs);
        seen[r]++;
        taken++;
      }
      EXPECT_EQ(taken, k.runs);
      for (int r = 0; r < k.runs; r++) EXPECT_EQ(seen[r], 1) << "run " << r;
    }
  }
}

// A part goes through its own range in order, then takes the last run of
// the range with the most left.
TEST(Split, OwnRangeFromTheFrontThenTheFullestFromTheBack) {
  RunSplit s;
  split_init(s, 10, 3);  // ranges 0-2, 3-5, 6-9
  EXPECT_EQ(split_take(s, 1), 3);
  EXPECT_EQ(split_take(s, 1), 4);
  EXPECT_EQ(split_take(s, 1), 5);
  EXPECT_EQ(split_take(s, 1), 9);  // 6-9 holds four, 0-2 three
  EXPECT_EQ(split_take(s, 1), 2);  // 0-2 and 6-8 hold three: the first one
  EXPECT_EQ(split_take(s, 1), 8);  // 6-8 three, 0-1 two
  EXPECT_EQ(split_take(s, 2), 6);
  EXPECT_EQ(split_take(s, 0), 0);
  EXPECT_EQ(split_take(s, 2), 7);
  EXPECT_EQ(split_take(s, 2), 1);
  EXPECT_EQ(split_take(s, 0), -1);
}

// Parts on threads of their own, all at once.
TEST(Split, EveryRunOnceAcrossThreads) {
  enum { RUNS = 20000, PARTS = 6 };
  RunSplit s;
  split_init(s, RUNS, PARTS);
  std::vector<std::vector<int>> got(PARTS);
  std::vector<std::thread> th;
  for (int p = 0; p < PARTS; p++)
    th.emplace_back([&, p] {
      for (int r = split_take(s, p); r >= 0; r = split_take(s, p)) got[p].push_back(r);
    });
  for (std::thread &t : th) t.join();
  std::vector<int> seen(RUNS, 0);
  for (const auto &g : got)
    for (int r : g) seen[r]++;
  for (int r = 0; r < RUNS; r++) ASSERT_EQ(seen[r], 1) << "run " << r;
}

}  // namespace
