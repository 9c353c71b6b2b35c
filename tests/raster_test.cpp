#include <gtest/gtest.h>

#include "gpu_replay.h"

#include <cstring>
#include <vector>

#include "enhance/fx.h"
#include "graphics/gpu.h"
#include "graphics/hdtex.h"
#include "graphics/interp.h"
#include "seeded.h"

namespace {

// Textures at (640..1023, 0..255) and a CLUT row at 480 (some entries
// transparent), then 400 primitives queued through the GPU: fills
// (sometimes wrapping past the right or bottom edge), rectangles and
// triangles of every kind; kinds[] counts fills, rectangles, triangles.
std::vector<GpuPrim> mixed_prims(Rng &r, int kinds[3]) {
  for (int y = 0; y < 256; y++)
    for (int x = 640; x < 1024; x++) gpu_vram[y * VRAM_W + x] = (u16)r.next();
  for (int i = 0; i < 256; i++) gpu_vram[480 * VRAM_W + i] = (i % 5 == 0) ? 0 : (u16)r.next();
  std::vector<GpuPrim> prims;
  for (int i = 0; i < 400; i++) {
    int n0 = hv_nbatch, what = r.range(0, 9);
    gpu_regs.semi_mode = r.range(0, 3);
    gpu_regs.pg_x = 768;
    gpu_regs.pg_y = 0;
    gpu_regs.pg_depth = r.range(0, 1) ? 2 : 0;
    gpu_regs.clut_x = 0;
    gpu_regs.clut_y = 480;
    if (what == 0) {
      // A fill, sometimes past the right or bottom edge (it wraps).
      int x = 16 * r.range(0, 63), y = r.range(0, 511), w = 16 * r.range(1, 40), h = r.range(1, 200);
      gp0({0x02000000u | (r.next() & 0xFFFFFF), vword(x, y), (u32)h << 16 | (u32)w});
    } else if (what == 1) {
      // A rectangle, untextured or textured (transparent texels), opaque or blended.
      int tex = r.range(0, 1), semi = r.range(0, 1);
      gp0({0xE1000000u | 768 / 64 | (u32)gpu_regs.semi_mode << 5 | (u32)(gpu_regs.pg_depth == 2 ? 2 : 0) << 7});
      u32 cmd = 0x60000000u | (tex ? 0x04000000u : 0) | (semi ? 0x02000000u : 0) | (r.next() & 0xFFFFFF);
      int x = r.range(0, 600), y = r.range(0, 450), w = r.range(1, 150), h = r.range(1, 60);
      if (tex) gp0({cmd, vword(x, y), 480u << 22 | (u32)r.range(0, 255) << 8 | (u32)r.range(0, 255), (u32)h << 16 | (u32)w});
      else gp0({cmd, vword(x, y), (u32)h << 16 | (u32)w});
    } else {
      int cx = r.range(20, 600) * 256, cy = r.range(20, 480) * 256, sz = r.range(3, 200) * 256;
      float depth = r.range(0, 3) == 0 ? 0.0f : (float)r.range(100, 4000);
      GpuVertex v[3];
      for (auto &q : v)
        q = test_vert(cx + r.range(-sz, sz), cy + r.range(-sz, sz), r.range(0, 255), r.range(0, 255),
                      r.range(0, 255), r.range(0, 255), r.range(0, 255), depth);
      prim_triangle(&v[0], &v[1], &v[2], r.range(0, 1), r.range(0, 2) == 0, 0, r.range(0, 4) == 0);
    }
    for (int k = n0; k < hv_nbatch; k++) {
      prims.push_back(hv_batch[k]);
      prims.back().cls = 0;
      kinds[prims.back().kind == PRIM_FILL ? 0 : prims.back().kind == PRIM_RECT ? 1 : 2]++;
    }
  }
  gpu_regs.semi_mode = 0;
  hv_nbatch = 0;
  return prims;
}

}  // namespace

// Opaque 3-D triangles with crack-free edges draw through the fast spans
// when no surface planes are being written, and through the per-pixel path
// when they are. Both must put the same bits in the picture, whatever the
// texture depth, shading, dither, mask bits and the pixels already there;
// shaded colours run past 0..255 near crack-free edges, where an untextured
// pixel clamps only after its dither.
TEST(Raster, CrackFreeSpansMatchThePerPixelPath) {
  int old_hdtex = gpu_hdtex;
  gpu_hdtex = 0;
  for (int s : {2, 4}) {
    gpu_fresh(s);
    gpu_interp = 1;
    Rng r{0x5EED0000u + (u32)s};
    // Textures right of the triangles: 4-bit page at 640 (CLUTs row 480),
    // 8-bit at 704 (CLUT row 481), 15-bit at 768; some texels 0, some with
    // bit 15.
    for (int y = 0; y < 256; y++)
      for (int x = 640; x < 1024; x++) gpu_vram[y * VRAM_W + x] = (u16)r.next();
    for (int i = 0; i < 256; i++) {
      u16 c = (u16)r.next();
      gpu_vram[480 * VRAM_W + i] = (i % 7 == 0) ? 0 : c;
      gpu_vram[481 * VRAM_W + i] = (i % 11 == 0) ? 0 : c ^ 0x1234;
    }
    std::vector<GpuPrim> prims;
    for (int i = 0; i < 400; i++) {
      int cx = r.range(70, 560) * 256, cy = r.range(70, 400) * 256, sz = r.range(3, 60) * 256;
      GpuVertex v[3];
      // Every other triangle small with colours at 0 and 255: steep shading.
      bool steep = i & 1;
      if (steep) sz = r.range(2, 6) * 256;
      auto col = [&] { return steep ? 255 * r.range(0, 1) : r.range(0, 255); };
      for (auto &q : v) {
        int x = cx + r.range(-sz, sz), y = cy + r.range(-sz, sz), cr = col(), cg = col(), cb = col();
        q = test_vert(x, y, cr, cg, cb, r.range(0, 255), r.range(0, 255), (float)r.range(100, 4000));
      }
      int kind = r.range(0, 5);  // untextured, textured 4/8/15-bit, raw 15-bit
      gpu_regs.dither = r.range(0, 1);
      gpu_regs.set_mask = r.range(0, 4) == 0;
      gpu_regs.check_mask = r.range(0, 4) == 0;
      gpu_regs.pg_y = 0;
      gpu_regs.clut_x = 0;
      gpu_regs.clut_y = 480;
      if (kind == 2) gpu_regs.pg_x = 640, gpu_regs.pg_depth = 0, gpu_regs.clut_x = 16 * r.range(0, 15);
      if (kind == 3) gpu_regs.pg_x = 704, gpu_regs.pg_depth = 1, gpu_regs.clut_y = 481;
      if (kind >= 4) gpu_regs.pg_x = 768, gpu_regs.pg_depth = 2;
      int n0 = hv_nbatch;
      prim_triangle(&v[0], &v[1], &v[2], r.range(0, 1), kind >= 2, kind == 5, 0);
      for (int k = n0; k < hv_nbatch; k++) prims.push_back(hv_batch[k]);
    }
    gpu_regs.set_mask = gpu_regs.check_mask = gpu_regs.dither = 0;
    hv_nbatch = 0;
    ASSERT_GT(prims.size(), 300u);

    size_t n = (size_t)VRAM_W * s * VRAM_H * s;
    std::vector<u16> fast(n), slow(n);
    for (size_t i = 0; i < n; i++) fast[i] = slow[i] = (u16)r.next();
    std::vector<float> depth(n);
    std::vector<u32> code(n);
    FxPlanes planes = {depth.data(), code.data(), s, 0, nullptr};
    FxPlanes *old_fx = fx_cur;
    for (const GpuPrim &p : prims) {
      fx_cur = nullptr;
      raster_draw_prim(fast.data(), VRAM_W * s, s, &p, 0, 1);
      fx_cur = &planes;
      raster_draw_prim(slow.data(), VRAM_W * s, s, &p, 0, 1);
    }
    fx_cur = old_fx;
    size_t bad = 0, first = 0;
    for (size_t i = 0; i < n; i++)
      if (fast[i] != slow[i] && !bad++) first = i;
    EXPECT_EQ(bad, 0u) << "x" << s << ", first at (" << first % (VRAM_W * s) << ", " << first / (VRAM_W * s) << ")";
  }
  gpu_interp = 0;
  gpu_hdtex = old_hdtex;
  gpu_fresh(1);
}

// With surface planes written, triangles of every kind (untextured or
// textured at each depth, flat or shaded, dithered per native or per target
// pixel, opaque or each blending mode, mask bits, with and without depth)
// put the same bits in the picture and in both planes through their
// specialised spans as through the general one.
TEST(Raster, PlaneSpansMatchTheGeneralSpan) {
  int old_hdtex = gpu_hdtex, old_snow = fx_snow;
  gpu_hdtex = 0;
  fx_snow = 0;
  for (int s : {2, 3, 4}) {
    gpu_fresh(s);
    Rng r{0x91A7E000u + (u32)s};
    for (int y = 0; y < 256; y++)
      for (int x = 640; x < 1024; x++) gpu_vram[y * VRAM_W + x] = (u16)r.next();
    for (int i = 0; i < 256; i++) {
      u16 c = (u16)r.next();
      gpu_vram[480 * VRAM_W + i] = (i % 7 == 0) ? 0 : c;
      gpu_vram[481 * VRAM_W + i] = (i % 11 == 0) ? 0 : c ^ 0x1234;
    }
    std::vector<GpuPrim> prims;
    for (int i = 0; i < 300; i++) {
      int cx = r.range(70, 560) * 256, cy = r.range(70, 400) * 256, sz = r.range(3, 60) * 256;
      float depth = r.range(0, 3) == 0 ? 0.0f : (float)r.range(100, 4000);
      GpuVertex v[3];
      for (auto &q : v)
        q = test_vert(cx + r.range(-sz, sz), cy + r.range(-sz, sz), r.range(0, 255), r.range(0, 255),
                      r.range(0, 255), r.range(0, 255), r.range(0, 255), depth);
      int kind = r.range(0, 5);  // untextured, 4/8/15-bit, raw 15-bit
      gpu_regs.dither = r.range(0, 1);
      gpu_regs.set_mask = r.range(0, 4) == 0;
      gpu_regs.check_mask = r.range(0, 4) == 0;
      gpu_regs.semi_mode = r.range(0, 3);
      gpu_regs.pg_y = 0;
      gpu_regs.clut_x = 0;
      gpu_regs.clut_y = 480;
      if (kind == 2) gpu_regs.pg_x = 640, gpu_regs.pg_depth = 0, gpu_regs.clut_x = 16 * r.range(0, 15);
      if (kind == 3) gpu_regs.pg_x = 704, gpu_regs.pg_depth = 1, gpu_regs.clut_y = 481;
      if (kind >= 4) gpu_regs.pg_x = 768, gpu_regs.pg_depth = 2;
      int n0 = hv_nbatch;
      prim_triangle(&v[0], &v[1], &v[2], r.range(0, 1), kind >= 2, kind == 5, r.range(0, 2) == 0);
      for (int k = n0; k < hv_nbatch; k++) {
        prims.push_back(hv_batch[k]);
        prims.back().cls = r.range(0, 2) == 0;  // dithered per target pixel
      }
    }
    gpu_regs.set_mask = gpu_regs.check_mask = gpu_regs.dither = gpu_regs.semi_mode = 0;
    hv_nbatch = 0;
    ASSERT_GT(prims.size(), 200u);

    size_t n = (size_t)VRAM_W * s * VRAM_H * s;
    std::vector<u16> pic[2];
    std::vector<float> depth[2];
    std::vector<u32> code[2];
    FxPlanes planes[2];
    for (int k = 0; k < 2; k++) {
      pic[k].resize(n);
      depth[k].assign(n, 0.5f);
      code[k].assign(n, 7);
      planes[k] = {depth[k].data(), code[k].data(), s, 0, nullptr};
    }
    for (size_t i = 0; i < n; i++) pic[0][i] = pic[1][i] = (u16)r.next();
    FxPlanes *old_fx = fx_cur;
    for (const GpuPrim &p : prims)
      for (int k = 0; k < 2; k++) {
        raster_plain_spans = k;
        fx_cur = &planes[k];
        raster_draw_prim(pic[k].data(), VRAM_W * s, s, &p, 0, 1);
      }
    raster_plain_spans = 0;
    fx_cur = old_fx;
    EXPECT_TRUE(pic[0] == pic[1]) << "picture at x" << s;
    EXPECT_EQ(0, memcmp(depth[0].data(), depth[1].data(), n * sizeof(float))) << "depth at x" << s;
    EXPECT_TRUE(code[0] == code[1]) << "codes at x" << s;
    size_t written = 0;
    for (size_t i = 0; i < n; i++) written += code[0][i] != 7;
    EXPECT_GT(written, 10000u) << "x" << s;
  }
  gpu_hdtex = old_hdtex;
  fx_snow = old_snow;
  gpu_fresh(1);
}

// A clear of the planes skips the 64-pixel blocks known to hold only
// zeros. Whatever is drawn (triangles of every kind through both kinds of
// plane spans, transparent texels, blending, rectangles, fills wrapping at
// the copy's edges), over two frames of the same drawing, in one share or
// in three, the planes are those of clears that clear everything; with the
// triangles set up once for the three shares, the pictures and planes are
// those of the triangles set up by each share.
TEST(Raster, ClearsSkippingZeroBlocksLeaveThePlanesOfFullOnes) {
  int old_hdtex = gpu_hdtex, old_snow = fx_snow;
  gpu_hdtex = 0;
  fx_snow = 0;
  for (int s : {2, 3, 4}) {
    gpu_fresh(s);
    Rng r{0x2A17C000u + (u32)s};
    int kinds[3] = {0, 0, 0};
    std::vector<GpuPrim> prims = mixed_prims(r, kinds);
    ASSERT_GT(kinds[0], 20);
    ASSERT_GT(kinds[1], 20);
    ASSERT_GT(kinds[2], 200);

    // 0: every clear done; 1 and 2: blocks known to be zero skipped, drawn
    // in one share or in three; 3: as 2, each triangle set up once (in two
    // runs of the list) for the three shares. Garbage everywhere at first.
    size_t n = (size_t)VRAM_W * s * VRAM_H * s;
    enum { CASES = 4 };
    std::vector<float> depth[CASES];
    std::vector<u32> code[CASES];
    std::vector<u64> dirty[CASES];
    std::vector<u16> pic[CASES];
    FxPlanes planes[CASES];
    for (int k = 0; k < CASES; k++) {
      depth[k].assign(n, 0.5f);
      code[k].assign(n, 7);
      dirty[k].assign((size_t)VRAM_H * s, ~0ull);
      pic[k].assign(n, 0x0421);
      planes[k] = {depth[k].data(), code[k].data(), s, 0, k ? dirty[k].data() : nullptr};
    }
    FxPlanes *old_fx = fx_cur;
    for (int frame = 0; frame < 2; frame++) {
      for (int k = 0; k < CASES; k++) {
        int parts = k >= 2 ? 3 : 1;
        fx_cur = &planes[k];
        bool once = k == 3;
        if (once) {
          ASSERT_TRUE(raster_prepare(prims.data(), (int)prims.size(), VRAM_W * s, s, parts));
          for (int run = 0; run < 2; run++) raster_prepare_part(run, 2);
        }
        for (int part = 0; part < parts; part++)
          for (size_t i = 0; i < prims.size(); i++) {
            raster_plain_spans = (int)(i & 1);  // both kinds of plane spans
            if (once) raster_draw_prepared(pic[k].data(), (int)i, part, parts);
            else raster_draw_prim(pic[k].data(), VRAM_W * s, s, &prims[i], part, parts);
          }
        if (once) raster_unprepare();
      }
      for (int k = 1; k < CASES; k++) {
        EXPECT_EQ(0, memcmp(depth[0].data(), depth[k].data(), n * sizeof(float)))
            << "depth at x" << s << " frame " << frame << " case " << k;
        EXPECT_TRUE(code[0] == code[k]) << "codes at x" << s << " frame " << frame << " case " << k;
        EXPECT_TRUE(pic[0] == pic[k]) << "picture at x" << s << " frame " << frame << " case " << k;
      }
    }
    raster_plain_spans = 0;
    fx_cur = old_fx;
    size_t cleared = 0, written = 0;
    for (size_t i = 0; i < n; i++) {
      cleared += code[0][i] == 0 && depth[0][i] == 0;
      written += code[0][i] != 7 && code[0][i] != 0;
    }
    EXPECT_GT(cleared, n / 20) << "x" << s;
    EXPECT_GT(written, n / 20) << "x" << s;
  }
  gpu_hdtex = old_hdtex;
  fx_snow = old_snow;
  gpu_fresh(1);
}

// A part draws only the records that reach its bands, each triangle from
// the set-up made by whichever part needed it first (or ahead, for some runs
// of the list): every part count and every order of the parts must give the
// bits of one share. Records sit on and across band edges, fills wrap past
// the bottom, rectangles are cut by the drawing area, some blend (a part
// drawn twice, or a record drawn in a part that does not own the rows,
// shows there).
TEST(Raster, PartsDrawingTheirOwnRecordsEqualOneShare) {
  int old_hdtex = gpu_hdtex, old_snow = fx_snow;
  gpu_hdtex = 0;
  fx_snow = 0;
  for (int s : {2, 3, 4}) {
    gpu_fresh(s);
    Rng r{0xB1A50000u + (u32)s};
    for (int y = 0; y < 256; y++)
      for (int x = 768; x < 1024; x++) gpu_vram[y * VRAM_W + x] = (u16)r.next();
    // Drawing area rows 3..500: rectangles and triangles past it are cut.
    gp0({0xE3000000u | 3u << 10, 0xE4000000u | 500u << 10 | 1023u});
    std::vector<GpuPrim> prims;
    for (int i = 0; i < 500; i++) {
      int n0 = hv_nbatch, what = r.range(0, 5);
      gpu_regs.semi_mode = r.range(0, 3);
      gpu_regs.pg_x = 768;
      gpu_regs.pg_y = 0;
      gpu_regs.pg_depth = 2;
      // Rows a band edge away at this scale, give or take one.
      int y = (8 * r.range(0, 4 * 512 / 8 - 1)) / s + r.range(-1, 1);
      if (what == 0) {
        int h = r.range(0, 3) == 0 ? r.range(1, 40) : r.range(1, 4);
        if (r.range(0, 5) == 0) y = 512 - r.range(1, 8);  // wraps to the top
        gp0({0x02000000u | (r.next() & 0xFFFFFF), vword(16 * r.range(0, 63), y & 511),
             (u32)h << 16 | (u32)(16 * r.range(1, 8))});
      } else if (what == 1) {
        u32 cmd = 0x60000000u | (r.range(0, 1) ? 0x02000000u : 0) | (r.next() & 0xFFFFFF);
        gp0({cmd, vword(r.range(0, 900), y), (u32)r.range(1, 12) << 16 | (u32)r.range(1, 100)});
      } else {
        // Mostly a few rows high; some reach over many bands, or past the area.
        int h = r.range(0, 4) == 0 ? r.range(20, 300) : r.range(1, 6), x = r.range(0, 1000);
        float depth = r.range(0, 2) == 0 ? 0.0f : (float)r.range(100, 4000);
        GpuVertex v[3] = {test_vert(x * 256, y * 256, r.range(0, 255), r.range(0, 255), r.range(0, 255), 0, 0, depth),
                          test_vert((x + r.range(1, 60)) * 256, (y + r.range(0, h)) * 256, r.range(0, 255),
                                    r.range(0, 255), r.range(0, 255), 40, 0, depth),
                          test_vert((x + r.range(-30, 30)) * 256, (y + h) * 256, r.range(0, 255), r.range(0, 255),
                                    r.range(0, 255), 0, 40, depth)};
        if (r.range(0, 1)) std::swap(v[1], v[2]);
        prim_triangle(&v[0], &v[1], &v[2], r.range(0, 1), r.range(0, 2) == 0, 0, r.range(0, 2) == 0);
      }
      for (int k = n0; k < hv_nbatch; k++) prims.push_back(hv_batch[k]);
    }
    hv_nbatch = 0;
    gpu_regs.semi_mode = 0;
    ASSERT_GT(prims.size(), 400u);

    const size_t n = (size_t)VRAM_W * s * VRAM_H * s;
    const int stride = VRAM_W * s;
    struct Pic {
      std::vector<u16> pic;
      std::vector<float> depth;
      std::vector<u32> code;
      FxPlanes planes;
    };
    auto fresh = [&](Pic &p) {
      p.pic.assign(n, 0x0421);
      p.depth.assign(n, 0.5f);
      p.code.assign(n, 7);
      p.planes = {p.depth.data(), p.code.data(), s, 0, nullptr};
    };
    FxPlanes *old_fx = fx_cur;
    Pic ref, got;
    fresh(ref);
    fx_cur = &ref.planes;
    for (const GpuPrim &p : prims) raster_draw_prim(ref.pic.data(), stride, s, &p, 0, 1);
    // Part counts, parts taken in reverse or interleaved, set-ups made ahead
    // for none, one or all runs of the list.
    const struct {
      int parts, order, ahead;
    } cases[] = {{2, 0, 0}, {3, 1, 1}, {8, 2, 0}, {8, 0, 2}, {13, 1, 0}, {32, 2, 1}, {32, 1, 0}};
    for (const auto &c : cases) {
      fresh(got);
      fx_cur = &got.planes;
      ASSERT_TRUE(raster_prepare(prims.data(), (int)prims.size(), stride, s, c.parts));
      for (int run = 0; run < c.ahead; run++) raster_prepare_part(run, 2);
      for (int k = 0; k < c.parts; k++) {
        int part = c.order == 0 ? k : c.order == 1 ? c.parts - 1 - k : (k * 5) % c.parts;
        if (c.order == 2 && c.parts % 5 == 0) part = k;
        raster_draw_part(got.pic.data(), part, c.parts);
      }
      raster_unprepare();
      size_t bad = 0, first = 0;
      for (size_t i = 0; i < n; i++)
        if ((got.pic[i] != ref.pic[i] || got.code[i] != ref.code[i] ||
             memcmp(&got.depth[i], &ref.depth[i], sizeof(float)) != 0) &&
            !bad++)
          first = i;
      EXPECT_EQ(bad, 0u) << "x" << s << ", " << c.parts << " parts, order " << c.order << ", ahead " << c.ahead
                         << ": first at (" << first % stride << ", " << first / stride << ")";
    }
    fx_cur = old_fx;
    gpu_fresh(s);
  }
  gpu_hdtex = old_hdtex;
  fx_snow = old_snow;
  gpu_fresh(1);
}

// The in-between copy's planes are cleared over the shown rectangle only
// once each part has drawn its rows, and only where nothing was written.
// Over three pictures of different drawings (fills, some wrapping, over
// blocks written earlier in the same picture; rectangles; triangles of every
// kind), in one share or in three, with the rectangle off the 64-pixel
// blocks or wrapping past both edges of the copy, the planes are those of a
// clear of the whole rectangle made before the drawing.
TEST(Raster, ClearsAfterTheDrawingLeaveThePlanesOfClearsBefore) {
  int old_hdtex = gpu_hdtex, old_snow = fx_snow, old_light = fx_light;
  u16 *old_ivram = gpu_ivram;
  gpu_hdtex = 0;
  fx_snow = 0;
  fx_light = 1;
  struct Shown {
    u32 start, mode;  // display start and mode words
  } const shown[] = {{0x000C04, 0x01}, {0x064386, 0x41}};  // (4, 3) 320 wide; (902, 400) 368 wide, wrapping
  for (int s : {2, 3, 4})
    for (const Shown &d : shown) {
        gpu_fresh(s);
        gpu_gp1(0x05000000 | d.start);
        gpu_gp1(0x08000000 | d.mode);
        gpu_gp1(0x07000000 | 16 | (16 + 240) << 10);
        gpu_gp1(0x03000000);
        const size_t n = (size_t)VRAM_W * s * VRAM_H * s;
        std::vector<u16> pic(n, 0x0421);
        std::vector<float> depth(n);
        std::vector<u32> code(n);
        gpu_ivram = pic.data();
        int dx, dy, dw, dh, is24, W = VRAM_W * s, H = VRAM_H * s;
        gpu_display_rect(&dx, &dy, &dw, &dh, &is24);
        ASSERT_EQ(dh, 240);
        ASSERT_EQ(dw, d.mode == 1 ? 320 : 368);
        for (int frame = 0; frame < 3; frame++) {
          const int parts = frame == 1 ? 3 : 1;
          Rng r{0x5C1EA400u + (u32)(s * 16 + frame)};
          int kinds[3] = {0, 0, 0};
          std::vector<GpuPrim> prims = mixed_prims(r, kinds);
          if (frame == 0) {
            // Planes of this scale, holding something everywhere at first.
            fx_begin(gpu_ivram, s);
            ASSERT_EQ(fx_cur, &fx_gi);
            fx_clear_part(0, 1);
            fx_end();
            for (size_t i = 0; i < n; i++) fx_gi.depth[i] = 0.25f, fx_gi.code[i] = 5;
            memset(fx_gi.dirty, 0xFF, sizeof(u64) * H);
          }
          fx_begin(gpu_ivram, s);
          // The same drawing after a clear of the whole rectangle.
          memcpy(depth.data(), fx_gi.depth, n * sizeof(float));
          memcpy(code.data(), fx_gi.code, n * sizeof(u32));
          FxPlanes ref = {depth.data(), code.data(), s, 0, nullptr};
          for (int i = 0; i < dh * s; i++) {
            const int y = (dy * s + i) % H, first = std::min(dw * s, W - dx * s);
            fx_zero_row(&ref, y, dx * s, first);
            fx_zero_row(&ref, y, 0, dw * s - first);
          }
          for (int part = 0; part < parts; part++) {
            for (const GpuPrim &p : prims) raster_draw_prim(pic.data(), W, s, &p, part, parts);
            fx_clear_part(part, parts);
          }
          fx_end();
          fx_cur = &ref;
          for (const GpuPrim &p : prims) raster_draw_prim(pic.data(), W, s, &p, 0, 1);
          fx_cur = nullptr;
          size_t bad = 0, first = 0;
          for (size_t i = 0; i < n; i++)
            if ((depth[i] != fx_gi.depth[i] || code[i] != fx_gi.code[i]) && !bad++) first = i;
          EXPECT_EQ(bad, 0u) << "x" << s << " start " << std::hex << d.start << std::dec << " parts " << parts
                             << " picture " << frame << ", first at (" << first % W << ", " << first / W << ")";
        }
      }
  gpu_ivram = old_ivram;
  gpu_hdtex = old_hdtex;
  fx_snow = old_snow;
  fx_light = old_light;
  gpu_fresh(1);
}
