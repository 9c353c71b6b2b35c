#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hw.h"
#include "shell/aq.h"
#include "shell/menu.h"
#include "shell/settings.h"

namespace {

// A simulated windowed run: one step per 50 Hz frame, the main thread
// working `work` ms of each 20 ms frame and waiting the rest.
struct Sim {
  double now = 1000;
  struct Change {
    double at;
    u32 mask;
  };
  std::vector<Change> changes;

  void run(double seconds, double work, int smooth = 0, int classic = 0, double step = 20) {
    double end = now + seconds * 1000;
    while (now < end) {
      u32 before = aq_mask;
      aq_tick_at(now, smooth, classic);
      if (aq_mask != before) changes.push_back({now, aq_mask});
      aq_wait += step - work;
      now += step;
    }
  }
  // Comfortable frames until everything is restored.
  void until_restored() {
    while (aq_mask) run(1, 5);
  }
};

void fresh(int res = 3) {
  hw_hz = 50;
  settings_cfg = Settings();
  settings_cfg.interpolation = settings_cfg.eclairage_realiste = settings_cfg.neige_poudreuse = 1;
  settings_cfg.resolution = res;
  settings_cfg.qualite_auto = 1;
  aq_reset();
}

TEST(AutoQuality, LowersEveryTwoSecondsInOrderThenStops) {
  fresh();
  Sim s;
  s.run(20, 19);  // 19 ms of work against 18 ms at 50 Hz
  ASSERT_EQ(s.changes.size(), 4u);
  const u32 masks[4] = {1, 3, 7, 15};
  for (int i = 0; i < 4; i++) EXPECT_EQ(s.changes[i].mask, masks[i]);
  // The third one-second window over budget at the earliest, then every
  // two windows of continued overload.
  EXPECT_NEAR(s.changes[0].at - 1000, 3000, 40);
  EXPECT_NEAR(s.changes[1].at - s.changes[0].at, 3000, 40);
  EXPECT_STREQ(menu_auto_status, "images intermédiaires coupées, éclairage coupé, neige coupée, rendu x3");

  // Below x4 there is no x3 step; with nothing on, nothing happens.
  fresh(2);
  Sim t;
  t.run(20, 19);
  EXPECT_EQ(aq_mask, 7u);
  fresh();
  settings_cfg.interpolation = settings_cfg.eclairage_realiste = settings_cfg.neige_poudreuse = 0;
  settings_cfg.resolution = 1;
  Sim u;
  u.run(20, 30);
  EXPECT_TRUE(u.changes.empty());
  EXPECT_STREQ(menu_auto_status, "");
}

TEST(AutoQuality, RestoresInReverseOrderAfterFiveComfortableSeconds) {
  fresh();
  Sim s;
  s.run(14, 19);
  ASSERT_EQ(aq_mask, 15u);
  s.changes.clear();
  s.run(60, 5);  // under half the budget
  ASSERT_GE(s.changes.size(), 4u);
  const u32 masks[4] = {7, 3, 1, 0};  // x4 first, in-between pictures last
  for (int i = 0; i < 4; i++) EXPECT_EQ(s.changes[i].mask, masks[i]);
  // Each restoration needs five comfortable seconds; the first also waits
  // for the 10 s hold-off of the last drop.
  for (int i = 1; i < 4; i++) EXPECT_GE(s.changes[i].at - s.changes[i - 1].at, 5000);
  EXPECT_STREQ(menu_auto_status, "");
}

TEST(AutoQuality, HoldOffDoublesOnQuickDropsAndComesBack) {
  fresh();
  settings_cfg.eclairage_realiste = settings_cfg.neige_poudreuse = 0;
  settings_cfg.resolution = 1;  // only the in-between pictures can go
  Sim s;
  std::vector<double> holds;
  s.run(4, 19);  // dropped
  EXPECT_EQ(aq_hold, 10000);
  for (int round = 0; round < 7; round++) {
    s.until_restored();  // once the hold-off is over
    s.run(4, 19);        // overloaded again soon after the restoration
    ASSERT_EQ(aq_mask, 1u);
    holds.push_back(aq_hold);
  }
  // Each drop comes within 10 s of the restoration before it.
  EXPECT_EQ(holds[0], 20000);
  EXPECT_EQ(holds[1], 40000);
  // Doubling stops once it reaches 300 s: 160 s doubles to 320 s, which
  // then falls back to 300 s and stays there.
  EXPECT_EQ(holds[4], 320000);
  EXPECT_EQ(holds[5], 300000);
  EXPECT_EQ(holds[6], 300000);
  // 30 s after a restoration without a drop, back to 10 s.
  s.until_restored();
  s.run(31, 5);
  s.run(4, 19);
  EXPECT_EQ(aq_mask, 1u);
  EXPECT_EQ(aq_hold, 10000);
}

TEST(AutoQuality, BudgetEdgesAndSwitches) {
  struct Case {
    double work;
    int smooth, classic, auto_on;
    u32 after10s;  // mask after 10 s of that load, starting from in-between pictures off
  } cases[] = {
      {18.0, 0, 0, 1, 1},   // at the budget: neither over nor comfortable
      {18.1, 0, 0, 1, 15},  // over: the rest goes down too
      {8.9, 0, 0, 1, 0},    // comfortable: restored (hold-off over)
      {9.0, 0, 0, 1, 1},    // not comfortable
      {16.8, 1, 0, 1, 15},  // in-between pictures: 16.7 ms budget
      {30, 0, 1, 1, 1},     // the console's own graphics: nothing measured
      {30, 0, 0, 0, 1},     // automatic quality off
  };
  for (const Case &c : cases) {
    fresh();
    aq_mask = AQ_INTERP;
    settings_cfg.qualite_auto = c.auto_on;
    Sim s;
    s.run(10, c.work, c.smooth, c.classic);
    EXPECT_EQ(aq_mask, c.after10s) << c.work << " " << c.smooth << c.classic << c.auto_on;
  }
}

}  // namespace

TEST(Perf, OnOnlyWhenSetNotEmptyAndNotStartingWithZero) {
  struct Case {
    const char *value;
    int on;
  } cases[] = {{nullptr, 0}, {"", 0}, {"0", 0}, {"00", 0}, {"0x1", 0}, {"1", 1}, {"oui", 1}, {" 0", 1}};
  for (const Case &c : cases) EXPECT_EQ(aq_perf_env_on(c.value), c.on) << (c.value ? c.value : "(absente)");
}

// The presentation thread as the slow side: the main thread works 10 ms a
// picture and waits the rest for the presenter, and the pictures fall
// behind the game's 50 a second. The quality drops although the main
// thread's work fits; keeping pace with the same waits, it does not.
TEST(AutoQuality, DropsWhenPicturesFallBehindTheGame) {
  struct Case {
    double step;  // ms between two pictures
    int smooth;
    size_t drops;
  } cases[] = {{22, 0, 3}, {21.5, 1, 3}, {20, 0, 0}, {20.5, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    fresh();
    Sim s;
    s.run(10, 10, c.smooth, 0, c.step);
    EXPECT_EQ(s.changes.size(), c.drops);
    // Caught up again, nothing comes back while still behind...
    if (c.drops) {
      u32 low = aq_mask;
      s.run(20, 2, c.smooth, 0, c.step);
      EXPECT_EQ(aq_mask & low, low);
    }
  }
}
