// The vector forms of the post passes against the plain ones: every output
// bit must be the same, for any mix of surfaces, switches and run lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "enhance/fx.h"
#include "enhance/lanes.h"
#include "enhance/vit.h"

namespace {

u32 lcg(u32 &x) {
  x = x * 1664525u + 1013904223u;
  return x >> 8;
}
float uni(u32 &x, float lo, float hi) { return lo + (hi - lo) * (float)(lcg(x) & 0xFFFF) / 65535.0f; }

std::vector<int> lane_widths() {
  std::vector<int> v = {4};
  if (__builtin_cpu_supports("avx2")) v.push_back(8);
  return v;
}

// Pixels of every kind: no surface, plain 3-D, snow (with and without
// shade below 1, sparkle), no-occlusion bit; depths empty, negative, near,
// in the fog and past its end.
struct SpanCase {
  std::vector<float> D, ao, fogt;
  std::vector<u32> K, px;
  std::vector<u8> spk;
  FxColorSpan a{};
};
void make_span(SpanCase &c, u32 &seed, int w, int n, int j0) {
  c.D.resize(n);
  c.K.resize(n);
  c.px.resize(n);
  c.ao.resize(n);
  c.spk.resize((size_t)w * 5);
  c.fogt.resize(257);
  for (int t = 0; t <= 256; t++) c.fogt[t] = 0.35f * (1 - expf(-t / 32.0f));
  for (int q = 0; q < n; q++) {
    u32 r = lcg(seed);
    const float dep[] = {0, -0.001f, 1e-5f, 1 / 3000.0f, 1 / 20000.0f, 1 / 1e6f};
    c.D[q] = (r & 3) == 0 ? dep[lcg(seed) % 6] : uni(seed, 1 / 50000.0f, 1 / 100.0f);
    u32 k = lcg(seed) << 8 ^ lcg(seed);
    if ((r & 0x30) == 0) k &= 0x7FFFFFFFu;
    else k |= 0x80000000u;
    if ((r & 0x40) == 0) k &= ~0x10000000u;
    if ((r & 0x180) == 0) k &= 0xFFFF00FFu;  // no sparkle
    c.K[q] = k;
    c.px[q] = lcg(seed) << 8 ^ lcg(seed);
    c.ao[q] = (r & 0x600) == 0 ? 0 : uni(seed, 0, 1);
  }
  for (auto &b : c.spk) b = (lcg(seed) & 3) == 0 ? (u8)lcg(seed) : 0;
  c.a.D = c.D.data();
  c.a.K = c.K.data();
  c.a.px = c.px.data();
  c.a.ao = c.ao.data();
  c.a.spk = (lcg(seed) & 3) ? c.spk.data() + 2 * w + j0 : nullptr;
  c.a.w = w;
  c.a.j0 = j0;
  c.a.n = n;
  c.a.ex = uni(seed, 0.9f, 1.1f);
  c.a.aok = uni(seed, 0, 1);
  c.a.fz0 = uni(seed, 1000, 5000);
  c.a.fzs = (lcg(seed) & 7) == 0 ? -1000.0f : uni(seed, 100, 20000);
  c.a.fogt = c.fogt.data();
  c.a.fogc[0] = 200;
  c.a.fogc[1] = 212;
  c.a.fogc[2] = 228;
}

TEST(FxPostFast, ColourSpanEqualsThePlainOne) {
  u32 seed = 4242;
  int n_cases = 0;
  for (int light = 0; light <= 1; light++)
    for (int snow = 0; snow <= 1; snow++) {
      if (!light && !snow) continue;
      for (int n : {1, 3, 4, 7, 8, 9, 17, 64, 333}) {
        for (int rep = 0; rep < 20; rep++) {
          // The run somewhere in a picture row, reaching its edges or not.
          int w = n + 4 + (int)(lcg(seed) % 8), j0 = (int)(lcg(seed) % (w - n + 1));
          SpanCase c;
          make_span(c, seed, w, n, j0);
          c.a.light = light;
          c.a.snow = snow;
          c.a.grey = rep == 19;
          std::vector<u32> in = c.px;
          fx_color_span_ref(c.a);
          std::vector<u32> want = c.px;
          for (int lanes : lane_widths()) {
            c.px = in;
            c.a.px = c.px.data();
            fx_color_span(c.a, lanes);
            ASSERT_EQ(0, memcmp(want.data(), c.px.data(), sizeof(u32) * n))
                << "light " << light << " snow " << snow << " n " << n << " rep " << rep << " lanes " << lanes;
          }
          n_cases++;
        }
      }
    }
  EXPECT_GT(n_cases, 500);
}

// Codes with and without the sparkle bit, every byte value beside it, runs
// ending anywhere within and past the vector widths.
TEST(FxPostFast, SparkleRunEqualsThePlainOne) {
  u32 seed = 77;
  for (int n : {1, 7, 8, 31, 32, 33, 63, 64, 95, 200}) {
    std::vector<u32> k(n);
    for (auto &c : k) c = (lcg(seed) << 8 ^ lcg(seed)) & ((lcg(seed) & 1) ? ~0u : ~0x40000000u);
    std::vector<u8> want(n + 1, 0xAA);
    fx_sparkle_run(k.data(), want.data(), n, 1);
    for (int q = 0; q < n; q++) ASSERT_EQ(k[q] & 0x40000000u ? (u8)(k[q] >> 8) : 0, want[q]) << q;
    for (int lanes : lane_widths()) {
      std::vector<u8> got(n + 1, 0xAA);
      fx_sparkle_run(k.data(), got.data(), n, lanes);
      ASSERT_EQ(want, got) << "n " << n << " lanes " << lanes;
    }
  }
}

// A negative fog scale puts every pixel before the table: no fog, and no
// read outside it.
TEST(FxPostFast, NegativeFogScaleAddsNoFog) {
  u32 seed = 9;
  SpanCase c;
  make_span(c, seed, 40, 32, 4);
  for (int q = 0; q < 32; q++) {
    c.D[q] = 1 / 90000.0f;
    c.K[q] = 0x90000000u;  // 3-D, no occlusion, no snow
    c.px[q] = 0x204060u;
  }
  c.a.light = 1;
  c.a.snow = 0;
  c.a.fz0 = 100;
  c.a.fzs = -1;
  for (int lanes : {1, 4}) {
    fx_color_span(c.a, lanes);
    for (int q = 0; q < 32; q++) ASSERT_EQ(0x204060u, c.px[q]) << q;
  }
}

}  // namespace

namespace {

// Planes for a w x h picture: a copy W wide whose rows come out of order
// and whose columns may wrap past its right edge; depths in front, behind,
// none (HUD), and the far backdrop.
struct Planes {
  std::vector<float> D;
  std::vector<u32> K;
  std::vector<size_t> rows;
  VitDepth dep{};
  bool hud(int i, int j) const {
    int c = (dep.x + j) % dep.W;
    size_t o = rows[i] + c;
    return !(D[o] > 0) && !(K[o] & 0x08000000u);
  }
};
void make_planes(Planes &p, u32 &seed, int w, int h) {
  int W = w + (int)(lcg(seed) % 40);
  p.D.resize((size_t)W * h);
  p.K.resize(p.D.size());
  for (size_t o = 0; o < p.D.size(); o++) {
    u32 r = lcg(seed) % 8;
    p.D[o] = r == 0 ? 0 : r == 1 ? -1e-3f : uni(seed, 1 / 300.0f, 1 / 5.0f);
    p.K[o] = (lcg(seed) & 3) == 0 ? 0x08000000u : 0;
  }
  p.rows.resize(h);
  for (int i = 0; i < h; i++) p.rows[i] = (size_t)((i * 5 + 1) % h) * W;
  p.dep = {p.D.data(), p.K.data(), p.rows.data(), (int)(lcg(seed) % W), W};
}

// The half copy over planes whose surfaces come in stretches (whole
// vectors of 3-D surface, of none, and mixed), with depths of 0, -0, below
// 0 and NaN, far-backdrop codes with and without a depth, rows that wrap
// or not, with and without drops: every word as the plain copy's.
TEST(FxPostFast, HalfCopyEqualsThePlainOne) {
  u32 seed = 5150;
  const float none[4] = {0.0f, -0.0f, -1e-3f, NAN};
  for (int rep = 0; rep < 150; rep++) {
    const int w = 2 + (int)(lcg(seed) % 100), h = 2 + (int)(lcg(seed) % 12), hw = w / 2, hh = h / 2;
    Planes pl;
    make_planes(pl, seed, w, h);
    if (rep % 3 == 0) pl.dep.x = 0;  // no wrap unless the copy is narrower
    for (size_t o = 0; o < pl.D.size();) {
      const size_t n = std::min(pl.D.size() - o, (size_t)(1 + lcg(seed) % 24));
      const u32 kind = lcg(seed) % 4;  // 3-D, none, far backdrop, mixed
      for (size_t q = 0; q < n; q++, o++) {
        const u32 k = kind == 3 ? lcg(seed) % 3 : kind;
        pl.D[o] = k == 0 ? uni(seed, 1 / 300.0f, 1 / 5.0f) : none[lcg(seed) % 4];
        pl.K[o] = (lcg(seed) & 0xF7FFFFFFu) | (k == 2 ? 0x08000000u : 0);
        if (k == 0 && (lcg(seed) & 1)) pl.K[o] |= 0x08000000u;
      }
    }
    std::vector<u32> pic((size_t)w * h);
    for (auto &p : pic) p = lcg(seed) << 8 ^ lcg(seed);
    for (int with_dep = 0; with_dep <= 1; with_dep++)
      for (int drops = 0; drops <= 1; drops++) {
        const VitHalf a = {pic.data(), with_dep ? &pl.dep : nullptr, w, h, drops};
        std::vector<u32> want((size_t)hw * hh, 0xDEADBEEFu);
        vit_half(a, want.data(), 1);
        for (int lanes : lane_widths()) {
          std::vector<u32> got(want.size(), 0xDEADBEEFu);
          vit_half(a, got.data(), lanes);
          // Without drops nothing reads a flagged block's colour, which runs
          // of such blocks leave out.
          if (!drops)
            for (size_t b = 0; b < want.size(); b++)
              if (want[b] & 1u << 24) {
                want[b] &= 0xFF000000u;
                got[b] &= 0xFF000000u;
              }
          ASSERT_EQ(0, memcmp(want.data(), got.data(), sizeof(u32) * want.size()))
              << rep << " " << w << "x" << h << " x " << pl.dep.x << " of " << pl.dep.W << " dep " << with_dep
              << " drops " << drops << " lanes " << lanes;
        }
      }
  }
}

// The blur on a picture with HUD pixels, blocks flagged as touching them,
// heading points anywhere, blur lengths from none to far past the picture.
TEST(FxPostFast, RadialBlurEqualsThePlainOne) {
  u32 seed = 31337;
  int n_cases = 0;
  for (int s : {2, 3, 4})
    for (int rep = 0; rep < 60; rep++) {
      int w = 2 + (int)(lcg(seed) % 90), h = 2 + (int)(lcg(seed) % 40);
      int hw = w / 2, hh = h / 2;
      std::vector<u32> pic((size_t)w * h), half((size_t)hw * hh);
      Planes pl;
      make_planes(pl, seed, w, h);
      const bool dep = lcg(seed) & 1;
      for (auto &p : pic) p = lcg(seed) << 8 ^ lcg(seed);
      // The flags as the copy sets them: which pixels of a block have no 3-D
      // surface, and bit 24 where any has none.
      for (int i = 0; i < hh; i++)
        for (int j = 0; j < hw; j++) {
          u32 hud = 0;
          for (int n = 0; n < 4; n++)
            if (pl.hud(2 * i + n / 2, 2 * j + n % 2)) hud |= VIT_HUD_PX << n;
          half[(size_t)i * hw + j] = (lcg(seed) & 0xFFFFFF) | (dep && hud ? hud | 1u << 24 : 0);
        }
      const float Bs[] = {0, 0.05f, 0.3f, 2, 40, 1e6f};
      VitBlur a = {nullptr, half.data(), dep ? &pl.dep : nullptr, w, h, s,
                   uni(seed, -0.5f * w, 1.5f * w), uni(seed, -0.5f * h, 1.5f * h), Bs[lcg(seed) % 6],
                   (lcg(seed) & 3) ? uni(seed, 0, 1) : 0};
      std::vector<u32> want = pic;
      a.pic = want.data();
      vit_blur_rows(a, 0, hh, 1);
      for (int lanes : lane_widths()) {
        std::vector<u32> got = pic;
        a.pic = got.data();
        vit_blur_rows(a, 0, hh, lanes);
        ASSERT_EQ(want, got) << "s " << s << " rep " << rep << " lanes " << lanes;
      }
      n_cases++;
    }
  EXPECT_EQ(180, n_cases);
}

// A run of block rows blurred with only the half rows its reach names
// copied, every other row holding colours it must not read, comes out as
// with the whole copy: heading points inside and outside the picture, above,
// below and within the run, blur lengths from none to past the picture.
TEST(FxPostFast, BlurReadsNoRowPastItsReach) {
  u32 seed = 4242;
  int narrow = 0;
  for (int s : {2, 3, 4})
    for (int rep = 0; rep < 60; rep++) {
      int w = 2 + (int)(lcg(seed) % 120), h = 2 + (int)(lcg(seed) % 160);
      int hw = w / 2, hh = h / 2;
      std::vector<u32> pic((size_t)w * h), half((size_t)hw * hh);
      for (auto &p : pic) p = lcg(seed) << 8 ^ lcg(seed);
      for (auto &b : half) b = (lcg(seed) & 0xFFFFFF) | ((lcg(seed) & 7) == 0 ? 1u << 24 : 0);
      const float Bs[] = {0, 0.02f, 0.05f, 0.1f, 0.3f, 2, 1e6f};
      VitBlur a = {nullptr, half.data(), nullptr, w, h, s, uni(seed, -0.5f * w, 1.5f * w),
                   uni(seed, -0.5f * h, 1.5f * h), Bs[lcg(seed) % 7], (lcg(seed) & 3) ? uni(seed, 0, 1) : 0};
      const int i0 = (int)(lcg(seed) % hh), i1 = i0 + 1 + (int)(lcg(seed) % std::min(8, hh - i0));
      int t0 = -1, t1 = -1;
      vit_blur_reach(a, i0, i1, &t0, &t1);
      ASSERT_TRUE(t0 >= 0 && t0 <= i0 && t1 >= i1 - 1 && t1 < hh) << t0 << " " << t1;
      narrow += t0 > 0 || t1 < hh - 1;
      std::vector<u32> want = pic;
      a.pic = want.data();
      vit_blur_rows(a, i0, i1, 1);
      std::vector<u32> cut = half;
      for (int i = 0; i < hh; i++)
        if (i < t0 || i > t1)
          for (int j = 0; j < hw; j++) cut[(size_t)i * hw + j] = ~half[(size_t)i * hw + j] & 0xFFFFFF;
      a.half = cut.data();
      for (int lanes : {1, 0}) {
        std::vector<u32> got = pic;
        a.pic = got.data();
        vit_blur_rows(a, i0, i1, lanes);
        ASSERT_EQ(want, got) << "s " << s << " rep " << rep << " rows " << i0 << "-" << i1 << " reach " << t0
                             << "-" << t1 << " lanes " << lanes;
      }
    }
  // Most cases leave rows out: the reach is not the whole picture.
  EXPECT_GT(narrow, 90);
}

}  // namespace

namespace {

// The occlusion grid over depth planes with holes (0), far and near
// patches, at the three cell sizes, pictures narrower than a vector.
TEST(FxPostFast, OcclusionRowEqualsThePlainOne) {
  u32 seed = 2718;
  for (int s : {2, 3, 4})
    for (int rep = 0; rep < 25; rep++) {
      const int f = s == 2 ? 1 : s == 3 ? 2 : 4;
      int w = 1 + (int)(lcg(seed) % 120), h = 1 + (int)(lcg(seed) % 50), W = 256, x = (int)(lcg(seed) % 100);
      std::vector<float> D((size_t)W * (h + 1));
      float base = uni(seed, 1e-4f, 1e-2f);
      for (auto &d : D) {
        u32 r = lcg(seed) % 16;
        d = r == 0 ? 0 : r == 1 ? -base : r < 4 ? base * uni(seed, 2, 4) : base * uni(seed, 0.9f, 1.1f);
      }
      std::vector<size_t> rows(h);
      std::vector<int> rows32(h);
      // Rows out of order, as a wrapped copy; every third case in order
      // from the second, rows W apart and said so.
      const bool even = rep % 3 == 2;
      for (int i = 0; i < h; i++) {
        rows[i] = (size_t)(even ? i + 1 : (i * 7 + 3) % h) * W;
        rows32[i] = (int)rows[i];
      }
      int aw = (w + f - 1) / f, ah = (h + f - 1) / f;
      std::vector<float> o1((size_t)aw * ah), c1(o1.size()), o2(o1.size()), c2(o1.size());
      FxAoGrid g = {D.data(), rows.data(), (rep & 1) ? rows32.data() : nullptr, x, W, 0, f, w, h, s, aw, ah,
                    uni(seed, 20, 300), uni(seed, 100, 600), o1.data(), c1.data(), even ? W : 0};
      for (int ay = 0; ay < ah; ay++) fx_ao_row(g, ay, 1);
      for (int lanes : lane_widths()) {
        g.occ = o2.data();
        g.cdep = c2.data();
        for (int ay = 0; ay < ah; ay++) fx_ao_row(g, ay, lanes);
        ASSERT_EQ(0, memcmp(o1.data(), o2.data(), sizeof(float) * o1.size())) << s << " " << rep << " " << lanes;
        ASSERT_EQ(0, memcmp(c1.data(), c2.data(), sizeof(float) * c1.size())) << s << " " << rep << " " << lanes;
      }
    }
}

}  // namespace

namespace {

// Streaks of every shape (points, flat, steep, long, powder, partly or
// wholly outside the picture) over a scene with HUD pixels and depths in
// front of and behind them, drawn in order by one part of several.
TEST(FxPostFast, StreaksEqualThePlainOnes) {
  u32 seed = 1618;
  for (int rep = 0; rep < 120; rep++) {
    int w = 8 + (int)(lcg(seed) % 150), h = 8 + (int)(lcg(seed) % 60);
    std::vector<u32> pic((size_t)w * h);
    Planes pl;
    make_planes(pl, seed, w, h);
    for (auto &p : pic) p = lcg(seed) << 8 ^ lcg(seed);
    std::vector<VitSeg> segs(1 + lcg(seed) % 12);
    for (auto &g : segs) {
      g.x0 = uni(seed, -20, w + 20.0f);
      g.y0 = uni(seed, -20, h + 20.0f);
      u32 kind = lcg(seed) % 4;
      g.x1 = kind == 0 ? g.x0 : g.x0 + uni(seed, -40, 40);
      g.y1 = kind == 0 ? g.y0 : kind == 1 ? g.y0 + uni(seed, -1e-7f, 1e-7f) : g.y0 + uni(seed, -40, 40);
      g.zt = uni(seed, 10, 150);
      g.zh = uni(seed, 10, 150);
      g.radius = uni(seed, 0.8f, 12);
      g.alpha = uni(seed, 0.004f, 0.95f);
      g.R = 246;
      g.G = 249;
      g.B = 255;
      g.powder = (float)(lcg(seed) & 1);
      g.lng = (float)(lcg(seed) & 1);
      g.bx0 = std::max(0, (int)floorf(std::min(g.x0, g.x1) - g.radius));
      g.by0 = std::max(0, (int)floorf(std::min(g.y0, g.y1) - g.radius));
      g.bx1 = std::min(w - 1, (int)ceilf(std::max(g.x0, g.x1) + g.radius));
      g.by1 = std::min(h - 1, (int)ceilf(std::max(g.y0, g.y1) + g.radius));
    }
    int nparts = 1 + (int)(lcg(seed) % 4), part = (int)(lcg(seed) % nparts);
    VitStreaks a = {nullptr, (lcg(seed) & 3) ? &pl.dep : nullptr, w, segs.data(), (int)segs.size()};
    std::vector<u32> want = pic;
    a.pic = want.data();
    vit_streaks(a, part, nparts, 1);
    for (int lanes : lane_widths()) {
      std::vector<u32> got = pic;
      a.pic = got.data();
      vit_streaks(a, part, nparts, lanes);
      ASSERT_EQ(want, got) << "rep " << rep << " lanes " << lanes;
    }
  }
}

}  // namespace

namespace {

// Bytes to four lanes and back, as the sparkle plane and the glow use them
// on processors without AVX2 (the eight-lane forms run in the tests above).
TEST(FxPostFast, BytesToFourLanesAndBack) {
  typedef Lanes<4>::I I;
  const u8 in[4][4] = {{0, 1, 2, 3}, {255, 0, 128, 127}, {7, 200, 255, 255}, {0, 0, 0, 0}};
  for (const auto &b : in) {
    const I v = widen_u8<I>(b);
    for (int l = 0; l < 4; l++) EXPECT_EQ(v[l], b[l]) << l;
    u8 out[5] = {1, 1, 1, 1, 99};
    narrow_u8<I>(v, out);
    EXPECT_EQ(0, memcmp(out, b, 4));
    EXPECT_EQ(out[4], 99) << "nothing past the lanes";
  }
}

}  // namespace
