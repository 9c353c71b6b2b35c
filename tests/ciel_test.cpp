// Race backgrounds: the repaint on small synthetic panoramas, the sampling
// hook, the two-slot cache with its background repaint, and the shared pieces.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "enhance/ciel.h"
#include "platform/plat.h"

namespace {

u32 rgb(float r, float g, float b) {
  auto q = [](float v) { return (u32)(v < 0 ? 0 : v > 1 ? 255 : (int)(v * 255 + 0.5f)); };
  return q(r) | q(g) << 8 | q(b) << 16;
}

// A sky graded to the horizon over a wrapping ridge with snowy tops, a
// streaked rock face and a dark forest, dithered like the console's output.
std::vector<u32> panorama(int w, int h) {
  std::vector<u32> p((size_t)w * h);
  static const int BAY[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      double t = 2 * M_PI * x / w;
      double ridge = h * (0.45 + 0.12 * sin(t * 3) + 0.06 * sin(t * 7 + 1));
      double forest = h * (0.8 + 0.03 * sin(t * 11));
      float c[3];
      if (y < ridge) {
        float g = (float)y / h;
        c[0] = 0.45f + 0.3f * g, c[1] = 0.6f + 0.25f * g, c[2] = 0.9f;
      } else if (y < forest) {
        double d = (y - ridge) / (forest - ridge);
        if (d < 0.25 && sin(t * 3) > 0) {
          c[0] = 0.92f, c[1] = 0.93f, c[2] = 0.95f;
        } else {
          float s = (float)(0.55 - 0.25 * d + 0.1 * sin(t * 40 + y * 0.3));
          c[0] = s * 0.8f, c[1] = s * 0.85f, c[2] = s;
        }
      } else {
        float n = ((x * 7 + y * 13) % 5) / 5.0f;
        c[0] = 0.1f + 0.05f * n, c[1] = 0.22f + 0.08f * n, c[2] = 0.12f;
      }
      u32 o = 0;
      for (int ch = 0; ch < 3; ch++) {
        int q = (int)(c[ch] * 31 + (BAY[y & 3][x & 3] - 7.5f) / 16 + 0.5f);
        q = q < 0 ? 0 : q > 31 ? 31 : q;
        o |= (u32)((q << 3) | (q >> 2)) << (8 * ch);
      }
      p[(size_t)y * w + x] = o;
    }
  return p;
}

struct Repaint {
  std::vector<u32> out;
  std::vector<float> mist;
};
Repaint repaint(const std::vector<u32> &src, int w, int h, int k) {
  Repaint r;
  r.out.assign((size_t)w * h * k * k, 0xDEADBEEF);
  r.mist.assign(CIEL_MIST, 0);
  ciel_paint(src.data(), w, h, k, r.out.data(), r.mist.data());
  return r;
}
int mist_flag(const std::vector<float> &m) {
  int f;
  memcpy(&f, &m[1539], sizeof f);
  return f;
}

// The sky mask through the developer's dump.
std::vector<u8> sky_of(const std::vector<u32> &src, int w, int h) {
  std::string path = testing::TempDir() + "ciel_masque" + std::to_string(getpid()) + ".pgm";
  setenv("ZEL_CIEL_DUMP_CIEL", path.c_str(), 1);
  repaint(src, w, h, 1);
  unsetenv("ZEL_CIEL_DUMP_CIEL");
  std::vector<u8> m((size_t)w * h);
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return {};
  int fw = 0, fh = 0, mx = 0;
  if (fscanf(f, "P5\n%d %d\n%d", &fw, &fh, &mx) != 3 || fw != w || fh != h) m.clear();
  fgetc(f);
  if (!m.empty() && fread(m.data(), 1, m.size(), f) != m.size()) m.clear();
  fclose(f);
  remove(path.c_str());
  return m;
}

struct ParN {
  explicit ParN(int n) { ciel_par_n = n; }
  ~ParN() { ciel_par_n = 0; }
};

}  // namespace

TEST(Ciel, RepaintIsTheSameForAnyParticipantsAndRuns) {
  for (int s : {1, 2}) {
    int w = 96 * s, h = 64 * s;
    auto src = panorama(w, h);
    Repaint one, many, again;
    {
      ParN p(1);
      one = repaint(src, w, h, 4);
    }
    {
      ParN p(8);
      many = repaint(src, w, h, 4);
      again = repaint(src, w, h, 4);
    }
    EXPECT_TRUE(one.out == many.out) << w << "x" << h;
    EXPECT_TRUE(many.out == again.out) << w << "x" << h;
    EXPECT_TRUE(one.mist == many.mist);
    EXPECT_EQ(mist_flag(one.mist), 1);
    // Every pixel written, bits 24-31 clear; the sky stays blue, the forest dark.
    size_t bad = 0;
    for (u32 p : one.out) bad += (p >> 24) != 0;
    EXPECT_EQ(bad, 0u);
    int W = w * 4;
    u32 sky = one.out[(size_t)2 * W + W / 2], forest = one.out[(size_t)(h * 4 - 3) * W + W / 2];
    EXPECT_GT((sky >> 16) & 255, sky & 255);
    EXPECT_LT((forest & 255) + ((forest >> 8) & 255) + ((forest >> 16) & 255), 3u * 110);
  }
}

TEST(Ciel, ReliefOnlyBehindItsVariableAndTheSameForAnyParticipants) {
  auto src = panorama(96, 64);
  Repaint plain = repaint(src, 96, 64, 2);
  setenv("ZEL_CIEL_3D", "1", 1);
  Repaint one, many;
  {
    ParN p(1);
    one = repaint(src, 96, 64, 2);
  }
  {
    ParN p(8);
    many = repaint(src, 96, 64, 2);
  }
  unsetenv("ZEL_CIEL_3D");
  EXPECT_TRUE(one.out == many.out);
  size_t changed = 0;
  for (size_t i = 0; i < plain.out.size(); i++) changed += plain.out[i] != one.out[i];
  EXPECT_GT(changed, 0u);
  EXPECT_TRUE(repaint(src, 96, 64, 2).out == plain.out) << "nothing left behind";
}

TEST(Ciel, ThreadsThatCannotStartRunTheirPartInline) {
  auto src = panorama(96, 64);
  ParN p(8);
  Repaint ref = repaint(src, 96, 64, 2);
  auto keep = ciel_thread_start;
  ciel_thread_start = [](void (*)(void *), void *) -> PlatThread * { return nullptr; };
  Repaint inl = repaint(src, 96, 64, 2);
  ciel_thread_start = keep;
  EXPECT_TRUE(ref.out == inl.out);
  // Every row exactly once, whatever the split.
  static std::atomic<int> rows[37];
  for (int n : {1, 3, 16}) {
    ParN q(n);
    for (auto &r : rows) r = 0;
    ciel_par(nullptr, [](void *, int b, int e) {
      for (int i = b; i < e; i++) rows[i]++;
    }, 37);
    for (int i = 0; i < 37; i++) EXPECT_EQ(rows[i].load(), 1) << n << " row " << i;
  }
}

TEST(Ciel, MemoryShortGivesAnAllZeroPictureAndNoMist) {
  auto src = panorama(96, 64);
  static int left;
  auto keep = ciel_calloc;
  for (int after : {0, 3, 6}) {
    left = after;
    ciel_calloc = [](size_t n, size_t s) -> void * { return left-- > 0 ? calloc(n, s) : nullptr; };
    Repaint r = repaint(src, 96, 64, 2);
    ciel_calloc = keep;
    size_t nz = 0;
    for (u32 p : r.out) nz += p != 0;
    EXPECT_EQ(nz, 0u) << "failing after " << after;
    EXPECT_EQ(mist_flag(r.mist), 0);
  }
}

TEST(Ciel, SkyMaskRules) {
  const int w = 48, h = 24;
  // A pale sky close in luma to a bright grey cloud, so that both are flat.
  u32 blue = rgb(0.75f, 0.82f, 0.95f), grey = rgb(0.86f, 0.86f, 0.86f);
  auto rock = [](int x, int y) {
    float v = 0.2f + 0.5f * ((x * 7 + y * 13) % 5) / 4;
    return rgb(v, v, v * 1.05f);
  };
  struct Case {
    const char *what;
    std::vector<u32> pic;
    int x, y, want;
  };
  std::vector<Case> cases;
  // Cloud across the whole top: no seed, so nothing below it is sky.
  std::vector<u32> a((size_t)w * h, blue);
  for (int x = 0; x < w; x++)
    for (int y = 0; y < 3; y++) a[(size_t)y * w + x] = grey;
  cases.push_back({"cloud top", a, 20, 1, 0});
  cases.push_back({"blue under a cloud top", a, 20, 12, 0});
  // The same cloud under one row of sky joins it.
  std::vector<u32> b = a;
  for (int x = 0; x < w; x++) b[x] = blue;
  cases.push_back({"cloud under sky", b, 20, 1, 1});
  // A flat pocket enclosed by rock stays out of the sky.
  std::vector<u32> c((size_t)w * h, blue);
  for (int y = 8; y < h; y++)
    for (int x = 0; x < w; x++) c[(size_t)y * w + x] = rock(x, y);
  for (int y = 13; y < 19; y++)
    for (int x = 18; x < 30; x++) c[(size_t)y * w + x] = blue;
  cases.push_back({"sky above rock", c, 24, 2, 1});
  cases.push_back({"rock", c, 5, 10, 0});
  cases.push_back({"enclosed pocket", c, 24, 16, 0});
  for (const Case &k : cases) {
    auto m = sky_of(k.pic, w, h);
    ASSERT_EQ(m.size(), (size_t)w * h) << k.what;
    EXPECT_EQ(m[(size_t)k.y * w + k.x] > 0, k.want == 1) << k.what;
  }
}

TEST(Ciel, FlatPictureIsItsOwnEnlargementAndHazeNeedsMist) {
  // Wider than 768 columns: no mist band, so no haze pass; a flat picture
  // comes out as its own colour everywhere.
  u32 c = rgb(0.35f, 0.55f, 0.8f);
  std::vector<u32> wide((size_t)800 * 12, c);
  Repaint r = repaint(wide, 800, 12, 2);
  EXPECT_EQ(mist_flag(r.mist), 0);
  size_t off = 0;
  for (u32 p : r.out) off += p != c;
  EXPECT_EQ(off, 0u);
  // The same flat sky at race width gets a mist record and its haze pass.
  std::vector<u32> narrow((size_t)96 * 64, c);
  Repaint n = repaint(narrow, 96, 64, 2);
  EXPECT_EQ(mist_flag(n.mist), 1);
  off = 0;
  for (u32 p : n.out) off += p != c;
  EXPECT_GT(off, 0u);
  // Haze colour a quarter of the way from the sky to white, the mist 0.4 of
  // the way further.
  for (int ch = 0; ch < 3; ch++) {
    float sky = ((c >> (8 * ch)) & 255) / 255.0f, haze = sky + 0.25f * (1 - sky);
    EXPECT_NEAR(n.mist[1536 + ch], haze + 0.4f * (1 - haze), 1e-4) << ch;
  }
}

TEST(Ciel, SunColumnWrapsAcrossTheSeam) {
  // All sky, a slightly brighter patch near the bottom straddling column 0:
  // the picture is mirror-symmetric about column 0, so the sun glow must be.
  const int w = 160, h = 48;
  std::vector<u32> p((size_t)w * h, rgb(0.4f, 0.55f, 0.85f));
  for (int y = h - 14; y < h; y++)
    for (int d = -10; d <= 10; d++) p[(size_t)y * w + (d + w) % w] = rgb(0.42f, 0.565f, 0.86f);
  Repaint r = repaint(p, w, h, 1);
  // Sums taken in mirrored order may round one level apart.
  int asym = 0;
  for (int y = 0; y < h; y++)
    for (int x = 1; x < w; x++)
      for (int ch = 0; ch < 3; ch++) {
        int a = (r.out[(size_t)y * w + x] >> (8 * ch)) & 255, b = (r.out[(size_t)y * w + (w - x)] >> (8 * ch)) & 255;
        asym += abs(a - b) > 1;
      }
  EXPECT_EQ(asym, 0);
  EXPECT_GT(r.out[0] & 255, (r.out[w / 2] & 255) + 4) << "glow at the seam, not opposite";
}

TEST(Ciel, SharedPieces) {
  // Box blur: columns wrap, rows clamp.
  float plane[12] = {};
  plane[0] = 9;
  float *b = ciel_box_blur(plane, 4, 3, 1);
  ASSERT_NE(b, nullptr);
  const float want[12] = {2, 2, 0, 2, 1, 1, 0, 1, 0, 0, 0, 0};
  for (int i = 0; i < 12; i++) EXPECT_NEAR(b[i], want[i], 1e-5) << i;
  free(b);
  // Gradient noise repeats after its period in x, not in y, and is 0 on the lattice.
  for (float x : {0.3f, 2.7f, 5.1f}) {
    EXPECT_NEAR(ciel_gnoise(x, 1.4f, 8, 7), ciel_gnoise(x + 8, 1.4f, 8, 7), 1e-5);
    EXPECT_NEAR(ciel_gnoise(x - 8, 1.4f, 8, 7), ciel_gnoise(x, 1.4f, 8, 7), 1e-5);
  }
  EXPECT_EQ(ciel_gnoise(3, 2, 8, 7), 0.0f);
  // Mist density: 0 outside the band, at most 0.5 inside, moving with drift.
  ciel_mist_init();
  std::vector<float> m(CIEL_MIST, 0);
  for (int x = 0; x < 768; x++) m[x] = 100, m[768 + x] = 10;
  float mx = 0;
  int moved = 0;
  for (float x = 0; x < 200; x += 1.3f) {
    float d = ciel_mist_dens(m.data(), x, 100, 0);
    mx = fmaxf(mx, d);
    moved += d != ciel_mist_dens(m.data(), x, 100, 5);
    EXPECT_EQ(ciel_mist_dens(m.data(), x, 200, 0), 0.0f);
  }
  EXPECT_GT(mx, 0.0f);
  EXPECT_LE(mx, 0.5f);
  EXPECT_GT(moved, 0);
}

// ---- the cache and the sampling hook ----

namespace {

std::vector<u16> vram_with(u8 texel_base, u16 clut0) {
  std::vector<u16> v(1024 * 512, 0);
  for (int y = 0; y < 256; y++)
    for (int x = 640; x < 1024; x++) v[y * 1024 + x] = (u16)(((x + y + texel_base) & 255) | ((x * 3 + y) & 255) << 8);
  for (int i = 0; i < 256; i++) v[511 * 1024 + 768 + i] = (u16)((i & 31) | ((i >> 3) & 31) << 5 | 16 << 10);
  v[511 * 1024 + 768] = clut0;
  return v;
}

std::atomic<int> repaints, hold;
u32 fill = 0x00808080;
// A quick stand-in for the repaint: one colour, or a pattern for sampling.
void fake_repaint(const u32 *, int w, int h, int k, u32 *out, float *) {
  repaints++;
  while (hold.load()) plat_sleep_ms(1);
  size_t n = (size_t)w * h * k * k;
  for (size_t i = 0; i < n; i++) out[i] = fill;
}

struct CielCache : testing::Test {
  void SetUp() override {
    ciel_reset();
    ciel_repaint = fake_repaint;
    ciel_on = 1;
    ciel_sync = 1;
    repaints = 0;
    hold = 0;
  }
  void TearDown() override {
    hold = 0;
    ciel_reset();
    ciel_repaint = ciel_paint;
    ciel_on = 0;
    ciel_sync = 0;
  }
};

}  // namespace

TEST_F(CielCache, SameSlotForTheSamePanoramaNewRepaintForAnyChange) {
  auto a = vram_with(0, 0x1234), b = vram_with(1, 0x1234), c = vram_with(0, 0x1235);
  EXPECT_EQ(ciel_prepare(a.data()), 1);  // headless: ready on first sight
  EXPECT_EQ(ciel_current(), 0);
  EXPECT_EQ(ciel_prepare(a.data()), 1);
  EXPECT_EQ(repaints.load(), 1);
  EXPECT_EQ(ciel_prepare(b.data()), 1);  // one texel pattern changed
  EXPECT_EQ(ciel_current(), 1);
  EXPECT_EQ(repaints.load(), 2);
  EXPECT_EQ(ciel_prepare(a.data()), 1);  // a is used again: b is now the oldest
  EXPECT_EQ(ciel_current(), 0);
  EXPECT_EQ(ciel_prepare(c.data()), 1);  // one CLUT entry changed: replaces b
  EXPECT_EQ(ciel_current(), 1);
  EXPECT_EQ(repaints.load(), 3);
  EXPECT_EQ(ciel_prepare(a.data()), 1);
  EXPECT_EQ(repaints.load(), 3);
  ciel_on = 0;
  EXPECT_EQ(ciel_prepare(a.data()), 0);
  EXPECT_EQ(ciel_current(), -1);
}

TEST_F(CielCache, BackgroundRepaintOneAtATimeThenUsed) {
  ciel_sync = 0;
  hold = 1;
  auto a = vram_with(0, 1), b = vram_with(5, 1);
  EXPECT_EQ(ciel_prepare(a.data()), 0);
  EXPECT_EQ(ciel_slot_state(0), -1);
  EXPECT_EQ(ciel_prepare(b.data()), 0);  // one repaint at a time
  EXPECT_EQ(ciel_slot_state(1), 0);
  EXPECT_EQ(ciel_prepare(a.data()), 0);
  hold = 0;
  // However long the repaint takes on a busy machine (the test's time limit
  // bounds it), its panorama comes.
  while (!ciel_prepare(a.data())) plat_sleep_ms(1);
  EXPECT_EQ(ciel_current(), 0);
  EXPECT_EQ(ciel_prepare(b.data()), 0);  // now b starts
  EXPECT_EQ(ciel_slot_state(1), -1);
  while (!ciel_prepare(b.data())) plat_sleep_ms(1);
  EXPECT_EQ(repaints.load(), 2);
  // A repaint thread that cannot start runs at once.
  auto keep = ciel_thread_start;
  ciel_thread_start = [](void (*)(void *), void *) -> PlatThread * { return nullptr; };
  auto c = vram_with(9, 1);
  EXPECT_EQ(ciel_prepare(c.data()), 1);
  ciel_thread_start = keep;
}

TEST_F(CielCache, SamplingWrapsAtTheSeamClampsRowsAndIsNeverZero) {
  static const auto pattern = [](const u32 *, int w, int h, int k, u32 *out, float *) {
    int W = w * k, H = h * k;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) {
        u32 g = x == 0 ? 200 : x == W - 1 ? 40 : 100;
        if (y == 0) g = 248;
        if (y == H - 1) g = 8;
        out[(size_t)y * W + x] = g | g << 8 | g << 16;
      }
  };
  ciel_repaint = pattern;
  auto a = vram_with(0, 1);
  ASSERT_EQ(ciel_prepare(a.data()), 1);
  u16 t;
  auto grey = [](u16 v) { return (int)(v & 31); };
  struct Case {
    const char *what;
    int page;
    double u, v;
    int want;
  } cases[] = {
      {"half way across the seam from the last page", 1023, 2.0, 10, (120 * 65536 + 16384) >> 19},
      {"half way across the seam before the first column", 640, 0.0, 10, (120 * 65536 + 16384) >> 19},
      {"inside", 700, 20.5, 10, (100 * 65536 + 16384) >> 19},
      {"above the top row", 700, 20.5, -3, (248 * 65536 + 16384) >> 19},
      {"below the last row", 700, 20.5, 300, (8 * 65536 + 16384) >> 19},
      // u past the page's right edge reads the next page's texels.
      {"next page", 700, 20.5 + 64, 10, (100 * 65536 + 16384) >> 19},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(ciel_tex(c.page, c.u, c.v, 0, 0, &t), 1) << c.what;
    EXPECT_EQ(grey(t), c.want) << c.what;
    EXPECT_EQ(t & 0x8000, 0) << c.what;
  }
  // Black comes out as the darkest non-transparent colour.
  ciel_reset();
  ciel_repaint = fake_repaint;
  fill = 0;
  ASSERT_EQ(ciel_prepare(a.data()), 1);
  ASSERT_EQ(ciel_tex(700, 3, 3, 1, 2, &t), 1);
  EXPECT_EQ(t, 0x0421);
  fill = 0x00808080;
  // Without a ready slot the game's own texels are used.
  ciel_on = 0;
  ciel_prepare(a.data());
  EXPECT_EQ(ciel_tex(700, 3, 3, 1, 2, &t), 0);
}

TEST_F(CielCache, SourceDumpAndLongDumpPaths) {
  std::string dir = testing::TempDir() + "ciel_dump" + std::to_string(getpid());
  mkdir(dir.c_str(), 0755);
  setenv("ZEL_CIEL_DUMP", dir.c_str(), 1);
  auto a = vram_with(0, 0x7FFF);
  ASSERT_EQ(ciel_prepare(a.data()), 1);
  std::vector<PlatFound> found(4);
  int n = plat_find(dir.c_str(), "ciel_*.ppm", found.data(), 4);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(found[0].size, 15u + 768 * 256 * 3);
  std::string f = dir + "/" + found[0].name;
  FILE *fp = fopen(f.c_str(), "rb");
  ASSERT_NE(fp, nullptr);
  char head[16] = {};
  ASSERT_EQ(fread(head, 1, 15, fp), 15u);
  EXPECT_STREQ(head, "P6\n768 256\n255\n");
  // Texel 0 of row 0 is the low byte of (640, 0), read through the CLUT:
  // entry 0 is 0x7FFF, white.
  u8 px[3];
  ASSERT_EQ(fread(px, 1, 3, fp), 3u);
  fclose(fp);
  u8 t0 = a[640] & 255;
  u16 c = a[511 * 1024 + 768 + t0];
  EXPECT_EQ(px[0], ((c & 31) << 3) | ((c & 31) >> 2));
  remove(f.c_str());
  // A folder name far longer than any path: cut, nothing written, no harm.
  std::string longdir(5000, 'd');
  setenv("ZEL_CIEL_DUMP", longdir.c_str(), 1);
  auto b = vram_with(3, 0x7FFF);
  EXPECT_EQ(ciel_prepare(b.data()), 1);
  unsetenv("ZEL_CIEL_DUMP");
  rmdir(dir.c_str());
}
