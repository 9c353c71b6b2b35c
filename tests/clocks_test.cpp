// The sound and scanline clocks ticking lazily (hw_lazy) must leave exactly
// the machine of the eager clock: a guest program that keys voices on at
// uneven moments, polls the GPU's line bit, lets counter 1 count lines with
// and without an interrupt and plays CD audio runs frame by frame in each
// execution mode, eager and lazy, and every frame's quick-save image and
// sound output must be the same.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cd_drive.h"
#include "core/cpu.h"
#include "core/etat.h"
#include "core/hw.h"
#include "core/machine.h"
#include "core/rc.h"
#include "devices/cdrom.h"
#include "devices/disc.h"
#include "devices/spu.h"
#include "guest_run.h"
#include "shell/settings.h"

namespace {

// The blocks collected so far, generated, compiled and loaded as the table.
struct Table {
  void *so = nullptr;
  std::vector<RBlock> rows;
  ~Table() {
    rc_use_table(nullptr, 0);
    if (so) dlclose(so);
  }
  bool make() {
    char tmpl[] = "/tmp/zelclkXXXXXX";
    std::string dir = mkdtemp(tmpl);
    int n = rc_generate(dir.c_str());
    if (n <= 0) return false;
    std::string cmd = "cc -O1 -w -shared -fPIC -I" ZEL_SOURCE_DIR " -I" ZEL_SOURCE_DIR "/core -o " + dir + "/b.so";
    int parts = (n + 1499) / 1500;
    for (int p = 0; p < parts; p++) cmd += " " + dir + "/rc_" + (p < 10 ? "00" : p < 100 ? "0" : "") + std::to_string(p) + ".c";
    if (system(cmd.c_str()) != 0) return false;
    so = dlopen((dir + "/b.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    system(("rm -rf " + dir).c_str());
    if (!so) return false;
    for (int p = 0; p < parts; p++) {
      const RBlock *t = (const RBlock *)dlsym(so, ("rc_part" + std::string(p < 10 ? "00" : p < 100 ? "0" : "") + std::to_string(p)).c_str());
      if (!t) return false;
      int k = (p + 1) * 1500 <= n ? 1500 : n - p * 1500;
      rows.insert(rows.end(), t, t + k);
    }
    rc_use_table(rows.data(), (int)rows.size());
    return true;
  }
};

struct Trace {
  std::vector<u64> images;  // one hash of the quick-save image per frame
  std::vector<u8> last;     // the last frame's image
  std::vector<s16> sound;
  u64 runs = 0;
};

u64 fnv(const u8 *p, size_t n) {
  u64 h = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

// The program from its start, `frames` frames in execution mode `mode`
// (0 one instruction and one tick at a time, 1 and 2 runs of blocks up to
// the next event, interpreted or translated).
Trace play(int mode, int lazy, bool disc, int frames, bool collect = false) {
  Trace t;
  EXPECT_TRUE(guest_boot("hw_clocks"));
  guest_wr32(ZEL_MB_VERDICT + 4 * 128, disc ? 1 : 0);
  if (disc) {
    std::vector<u8> init(cdt::S_SIZE, 0);
    init[cdt::S_STAT] = 0x02;
    cdt::load_cd(init);
    EXPECT_TRUE(cd_open(cdt::EU.c_str()));
  }
  hw_lazy = lazy;
  rc_mode = mode;
  rc_collecting = collect;
  for (int f = 0; f < frames; f++) {
    zel_mach->vblank_flag = 0;
    // A clock that lost the blank must fail the test, not hang it.
    const u64 give_up = zel_mach->cpu.cycles + 4 * 33868800 / 50;
    while (!zel_mach->vblank_flag && zel_mach->cpu.cycles < give_up) {
      if (mode == 0) {
        cpu_step();
      } else {
        cpu_run();
        t.runs++;
      }
      hw_tick();
    }
    EXPECT_TRUE(zel_mach->vblank_flag) << "no vertical blank in frame " << f;
    if (!zel_mach->vblank_flag) break;
    etat_snapshot(0);
    t.images.push_back(fnv(etat_sb, etat_sb_len));
    if (f + 1 == frames) t.last.assign(etat_sb, etat_sb + etat_sb_len);
    s16 buf[2 * 1024];
    int n;
    while ((n = spu_out_pull(buf, 1024)) > 0) t.sound.insert(t.sound.end(), buf, buf + 2 * n);
  }
  rc_collecting = 0;
  hw_lazy = 1;
  rc_mode = 2;
  if (disc) img_close(&disc_game);
  return t;
}

TEST(LazyClocks, SameMachineAsTheEagerClockInEveryMode) {
  const int FRAMES = 40;
  // Every run starts its track from the beginning, whatever the one before did.
  cd_menu_resume = &settings_cfg.musique_menus_continue;  // as the program does at start-up
  const int resume = settings_cfg.musique_menus_continue;
  settings_cfg.musique_menus_continue = 0;
  for (bool disc : {false, true}) {
    SCOPED_TRACE(disc ? "with CD audio" : "without disc");
    rc_collect_clear();
    Trace ref = play(1, 0, disc, FRAMES, true);
    ASSERT_EQ(guest_rd32(ZEL_MB_DONE), ZEL_DONE_MAGIC) << "the program must finish within the frames";
    EXPECT_EQ(guest_rd32(ZEL_MB_VERDICT + 8), 160u);
    EXPECT_GT(guest_rd32(ZEL_MB_VERDICT + 4), 0u) << "counter 1 raised no line interrupt";
    EXPECT_GT(ref.sound.size(), 2u * 44100 * FRAMES / 60);
    Table tab;
    ASSERT_TRUE(tab.make());
    for (int mode = 0; mode < 3; mode++) {
      SCOPED_TRACE(mode);
      Trace eager = mode == 1 ? ref : play(mode, 0, disc, FRAMES);
      Trace lazy = play(mode, 1, disc, FRAMES);
      EXPECT_EQ(lazy.images, eager.images);
      EXPECT_TRUE(lazy.last == eager.last);
      EXPECT_TRUE(lazy.sound == eager.sound);
      // The point of it: most runs no longer end at every sample (while
      // the drive plays, only at the lines).
      if (mode) { EXPECT_LT(lazy.runs * (disc ? 1 : 3), eager.runs); }
    }
  }
  settings_cfg.musique_menus_continue = resume;
}

}  // namespace
