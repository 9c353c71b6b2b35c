#include <gtest/gtest.h>

#include "gpu_replay.h"
#include "rom_firmware.h"
#include "state_buf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/hw.h"
#include "core/machine.h"
#include "enhance/fx.h"
#include "graphics/gpu.h"
#include "graphics/hires.h"
#include "graphics/interp.h"
#include "graphics/pool.h"
#include "guest/kit/zel_guest.h"
#include "shell/aq.h"
#include "shell/capture.h"
#include "shell/frame.h"

namespace {

// ---- hand-made frames -------------------------------------------------------

int shown_buf;  // the buffer on screen, 0 at (0, 0) or 1 at (0, 256)

// A clean GPU at the scale with in-between frames on, a 320 x 240 display at
// (0, 0) and no record yet.
void fresh(int scale) {
  gpu_set_scale(1);
  gpu_reset();
  gpu_subpixel = gpu_perspective = gpu_record = gpu_interp_display = 0;
  gpu_interp = 1;
  hv_stale = 0;
  interp_rec_forget();
  shown_buf = 0;
  zel_mach->scanline = 0;
  zel_mach->vblank_count = 100;
  gpu_set_scale(scale);
  gpu_gp1(0x03000000);
  gpu_gp1(0x08000001);
  gpu_gp1(0x07000000 | 256 << 10 | 16);
}

// One triangle of a hand-made frame: corner (x, y) in 1/256 pixel relative to
// the buffer, 20 pixels on its sides, one tag per vertex (0 = none).
struct STri {
  int x, y;
  u32 tag[3];
  float depth = 100;
  int dx2 = 0, dy2 = 0;  // moves the third corner (1/256 pixel)
};


// Draws a frame into the buffer not on screen (after an optional full-screen
// fill), then shows it `fields` vertical blanks after the last one.
void frame(const std::vector<STri> &tris, int fields = 2, bool clear = false) {
  int buf = shown_buf ^ 1, y0 = buf * 256;
  gp0({0xE3000000u | (u32)y0 << 10, 0xE4000000u | (u32)(y0 + 239) << 10 | 319, 0xE5000000u | (u32)y0 << 11});
  if (clear) gp0({0x02203040, (u32)y0 << 16, 240 << 16 | 320});
  for (const STri &t : tris) {
    GpuVertex v[3] = {test_vert(t.x, t.y + y0 * 256, 200, 100, 50, 0, 0, t.depth),
                      test_vert(t.x + 20 * 256, t.y + y0 * 256, 50, 200, 100, 0, 0, t.depth),
                      test_vert(t.x + t.dx2, t.y + 20 * 256 + t.dy2 + y0 * 256, 100, 50, 200, 0, 0, t.depth)};
    for (int k = 0; k < 3; k++) v[k].tag = t.tag[k];
    prim_triangle(&v[0], &v[1], &v[2], 1, 0, 0, 0);
  }
  zel_mach->vblank_count += fields;
  gpu_gp1(0x05000000 | (u32)y0 << 10);
  shown_buf = buf;
  // The next frame's drawing area, as a game sets it after the flip.
  int next = (buf ^ 1) * 256;
  gp0({0xE3000000u | (u32)next << 10, 0xE4000000u | (u32)(next + 239) << 10 | 319, 0xE5000000u | (u32)next << 11});
}

// n triangles in a row, tags from `first` (three a triangle), moved by
// (dx, dy) in 1/256 pixel.
std::vector<STri> row(int n, u32 first, int dx = 0, int dy = 0) {
  std::vector<STri> v;
  for (int i = 0; i < n; i++) v.push_back({(10 + 25 * i) * 256 + dx, 100 * 256 + dy, {first + 3 * i, first + 3 * i + 1, first + 3 * i + 2}});
  return v;
}

double back_weight(double t) {
  int x, y;
  EXPECT_EQ(gpu_interp_render(t, &x, &y), 1);
  return interp_back;
}

TEST(InBetweenInfo, Cases) {
  fresh(2);
  u32 field = 7, period = 7;
  EXPECT_EQ(gpu_interp_info(&field, &period), 0);  // no record
  frame(row(4, 100));
  EXPECT_EQ(gpu_interp_info(&field, &period), 2);  // one record only
  EXPECT_EQ(field, 102u);
  EXPECT_EQ(period, 1u);
  frame(row(4, 100, 256));
  ASSERT_EQ(gpu_interp_info(&field, &period), 1);
  EXPECT_EQ(field, 104u);
  EXPECT_EQ(period, 2u);

  // The distance between the two last records decides; the last record
  // itself must be valid, have primitives, its vertex table and snapshot.
  FrameRecord &L = interp_recs[interp_last], &Pv = interp_recs[interp_prev];
  struct Case {
    const char *what;
    u32 prev_vblank;
    int valid, count, interp;
    int want;
    u32 want_period;
  } cases[] = {
      {"1 field", 103, 1, -1, 1, 1, 1},   {"4 fields", 100, 1, -1, 1, 1, 4},
      {"5 fields", 99, 1, -1, 1, 2, 1},   {"same field", 104, 1, -1, 1, 2, 1},
      {"previous later", 105, 1, -1, 1, 2, 1}, {"invalid", 102, 0, -1, 1, 0, 0},
      {"empty", 102, 1, 0, 1, 0, 0},       {"switched off", 102, 1, -1, 0, 0, 0},
  };
  int count = L.count;
  for (const Case &c : cases) {
    Pv.vblank = c.prev_vblank;
    L.valid = c.valid;
    L.count = c.count < 0 ? count : c.count;
    gpu_interp = c.interp;
    period = 0;
    EXPECT_EQ(gpu_interp_info(&field, &period), c.want) << c.what;
    if (c.want) {
      EXPECT_EQ(period, c.want_period) << c.what;
    }
  }
  L.valid = 1;
  L.count = count;
  gpu_interp = 1;
  Pv.vblank = 102;
  TagEntry *vtab = Pv.vtab;
  Pv.vtab = nullptr;
  EXPECT_EQ(gpu_interp_info(&field, &period), 2) << "previous without vertex table";
  Pv.vtab = vtab;
  u16 *snap = L.vram;
  L.vram = nullptr;
  EXPECT_EQ(gpu_interp_info(&field, &period), 0) << "no snapshot";
  int x, y;
  EXPECT_EQ(gpu_interp_render(0.5, &x, &y), 0) << "drawing without the snapshot";
  L.vram = snap;
  EXPECT_EQ(gpu_interp_render(0.5, &x, &y), 1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST(InBetweenRender, SlidesOnlyWhenMostVerticesAreFoundAndFewJumped) {
  fresh(2);
  // 30 tagged vertices in the last frame: 27 found (90 %) slide, 26 do not.
  frame(row(9, 1000));
  frame(row(10, 1000, 512));
  EXPECT_DOUBLE_EQ(back_weight(0.25), 0.75);
  std::vector<STri> p = row(9, 1000);
  p[8].tag[2] = 5;
  frame(p);
  frame(row(10, 1000, 512));
  EXPECT_EQ(back_weight(0.25), 0);

  // 12 of 30 vertices (40 %) moving farther than 48 pixels stop the sliding;
  // exactly 48 pixels is not farther.
  for (int jump : {0x3000, 0x3001}) {
    frame(row(10, 2000));
    std::vector<STri> l = row(10, 2000, 256);
    for (int i = 0; i < 4; i++) l[i].y += jump;
    frame(l);
    EXPECT_EQ(back_weight(0.5), jump == 0x3000 ? 0.5 : 0) << jump;
  }

  // t is limited to 0..1; t = 1 is the last frame itself.
  frame(row(10, 3000));
  frame(row(10, 3000, 1024));
  EXPECT_EQ(back_weight(-1), 1);
  EXPECT_EQ(back_weight(2), 0);
  EXPECT_EQ(back_weight(1), 0);
}

TEST(InBetweenRender, SlidVerticesAndLeftOutPrimitives) {
  fresh(2);
  // A triangle whose third corner comes back onto its first at t = 0.5
  // loses its area; the full-screen clear is left out while sliding only.
  std::vector<STri> p = row(6, 4000), l = row(6, 4000, 256);
  p[2].dy2 = -40 * 256;
  frame(p, 2, true);
  frame(l, 2, true);
  ASSERT_EQ(interp_recs[interp_last].count, 7);
  int x, y;
  ASSERT_EQ(gpu_interp_render(0.5, &x, &y), 1);
  EXPECT_EQ(interp_list_n, 5);
  for (int i = 0; i < interp_list_n; i++) EXPECT_EQ(interp_list[i].kind, PRIM_TRI);
  // Every other vertex sits half-way between its two positions.
  const GpuVertex &a = interp_list[0].v[0];
  EXPECT_EQ(a.xs, 10 * 256 + 128);
  EXPECT_EQ(a.ys, (interp_recs[interp_last].org_y + 100) * 256);
  ASSERT_EQ(gpu_interp_render(1, &x, &y), 1);
  EXPECT_EQ(interp_list_n, 7);
  EXPECT_EQ(interp_list[0].kind, PRIM_FILL);
  EXPECT_EQ(interp_list[1].v[0].xs, 10 * 256 + 256);
}

TEST(InBetweenRender, MotionBeyondTheLimitIsNotTheVertexOwn) {
  // A corner that moved up by 0x10000 (256 pixels) takes the motion of its
  // neighbourhood instead of its own; one that moved 0xFFFF keeps its own.
  for (int far : {0x10000, 0xFFFF}) {
    fresh(2);
    std::vector<STri> p = row(10, 6000), l = row(10, 6000, 256);
    p[0].dy2 = far;
    frame(p);
    frame(l);
    int x, y;
    ASSERT_EQ(gpu_interp_render(0.5, &x, &y), 1) << far;
    ASSERT_EQ(interp_back, 0.5) << far;
    const GpuPrim &t = interp_list[0];
    i32 want_y = (interp_recs[interp_last].org_y + 120) * 256 + (far == 0xFFFF ? 0x8000 : 0);
    int k = t.v[1].ys > t.v[2].ys ? 1 : 2;  // the set-up may have exchanged the two last corners
    EXPECT_EQ(t.v[k].ys, want_y) << far;
    EXPECT_EQ(t.v[k].xs, (10 + 1) * 256 - 128) << far;
  }
}

TEST(InBetweenRender, UntaggedTrianglesBeforeTheLastTaggedFollowTheGrid) {
  fresh(2);
  // A 2-D triangle drawn before the tagged ones moves with them; one drawn
  // after them stays.
  STri back = {150 * 256, 20 * 256, {0, 0, 0}, 0}, panel = {150 * 256, 200 * 256, {0, 0, 0}, 0};
  std::vector<STri> p = row(6, 5000), l = row(6, 5000, 2048);
  p.insert(p.begin(), back);
  l.insert(l.begin(), back);
  p.push_back(panel);
  l.push_back(panel);
  frame(p);
  frame(l);
  int x, y;
  ASSERT_EQ(gpu_interp_render(0.5, &x, &y), 1);
  ASSERT_EQ(interp_list_n, 8);
  EXPECT_EQ(interp_list[0].v[0].xs, 150 * 256 - 1024);
  EXPECT_EQ(interp_list[7].v[0].xs, 150 * 256);
  EXPECT_EQ(interp_list[1].v[0].xs, 10 * 256 + 1024);
}

TEST(InBetweenRender, BackgroundIsTheSnapshotStraightOrWrapping) {
  // The background under the redrawn frame is its snapshot, each pixel an
  // s x s block: rows within VRAM (widened eight pixels at a time) and a
  // display reaching past column 1023 and row 511, wrapping like the
  // display fetch.
  struct Case {
    int s, x, y;
  };
  for (Case c : {Case{3, 900, 300}, Case{2, 8, 20}, Case{3, 6, 0}, Case{4, 600, 100}}) {
    fresh(c.s);
    for (int i = 0; i < VRAM_W * VRAM_H; i++) gpu_vram[i] = (u16)(i * 2654435761u >> 17);
    gpu_gp1(0x05000000 | (u32)c.y << 10 | (u32)c.x);
    for (int i = 0; i < VRAM_W * VRAM_H; i++) gpu_vram[i] = 0;  // the snapshot is what counts
    int x, y;
    ASSERT_EQ(gpu_interp_render(1, &x, &y), 1);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    const u16 *snap = interp_recs[interp_last].vram;
    long bad = 0;
    for (int r = 0; r < 240; r++)
      for (int col = 0; col < 320; col++) {
        int nx = (c.x + col) & 1023, ny = (c.y + r) & 511;
        for (int k = 0; k < c.s * c.s; k++) {
          int hx = nx * c.s + k % c.s, hy = ny * c.s + k / c.s;
          bad += gpu_ivram[(size_t)hy * VRAM_W * c.s + hx] != snap[ny * VRAM_W + nx];
        }
      }
    EXPECT_EQ(bad, 0) << "x" << c.s << " at " << c.x << "," << c.y;
  }
}

TEST(InBetweenRender, BackgroundShowsWhereTheFirstFillDoesNotReach) {
  // A frame whose first record is a fill: where the fill covers the whole
  // display, every pixel is the fill's; where it stops a row or 16 columns
  // short, or starts past the display's first row or column, the rest is
  // the snapshot, straight or wrapping at column 1023 and row 511, never
  // what the picture before left.
  struct Case {
    int s, ox, oy, fx, fy, fw, fh;
  };
  const u16 fill = 0x40 >> 3 | (0x30 >> 3) << 5 | (0x20 >> 3) << 10;
  for (Case c : {Case{2, 16, 0, 16, 0, 320, 240}, Case{2, 16, 0, 16, 0, 320, 239}, Case{3, 8, 20, 0, 16, 336, 244},
                 Case{3, 8, 20, 0, 16, 320, 244}, Case{4, 900, 300, 896, 300, 336, 240},
                 Case{4, 900, 300, 896, 301, 336, 240}, Case{4, 900, 300, 912, 300, 336, 240},
                 Case{2, 600, 100, 0, 0, 1023, 511}}) {
    fresh(c.s);
    for (int i = 0; i < VRAM_W * VRAM_H; i++) gpu_vram[i] = (u16)(i * 2654435761u >> 17) | 1;
    gp0({0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u});
    gp0({0x02203040u, (u32)c.fy << 16 | (u32)c.fx, (u32)c.fh << 16 | (u32)c.fw});
    gpu_gp1(0x05000000 | (u32)c.oy << 10 | (u32)c.ox);
    const u16 *snap = interp_recs[interp_last].vram;
    int x, y;
    ASSERT_EQ(gpu_interp_render(1, &x, &y), 1);
    ASSERT_EQ(interp_list_n, 1);
    // What an earlier picture left: it must not show through.
    memset(gpu_ivram, 0, (size_t)VRAM_W * c.s * VRAM_H * c.s * sizeof(u16));
    ASSERT_EQ(gpu_interp_render(1, &x, &y), 1);
    const int fw = (c.fw + 15) & ~15;  // as the command rounds it: 1023 is all 1024 columns
    long bad = 0, filled = 0;
    for (int r = 0; r < 240; r++)
      for (int col = 0; col < 320; col++) {
        const int nx = (c.ox + col) & 1023, ny = (c.oy + r) & 511;
        const bool in = ((nx - c.fx) & 1023) < fw && ((ny - c.fy) & 511) < c.fh;
        filled += in;
        const u16 want = in ? fill : snap[ny * VRAM_W + nx];
        for (int k = 0; k < c.s * c.s; k++) {
          const int hx = nx * c.s + k % c.s, hy = ny * c.s + k / c.s;
          bad += gpu_ivram[(size_t)hy * VRAM_W * c.s + hx] != want;
        }
      }
    EXPECT_EQ(bad, 0) << "x" << c.s << " display at " << c.ox << "," << c.oy << ", fill at " << c.fx << "," << c.fy
                      << " " << c.fw << "x" << c.fh;
    EXPECT_GT(filled, 0);
  }
}

TEST(FrameRecords, DrawingOrLoadingIntoTheShownPictureInvalidatesIt) {
  fresh(2);
  u32 field, period;
  frame(row(4, 100));
  frame(row(4, 100, 256));
  ASSERT_EQ(gpu_interp_info(&field, &period), 1);

  // A load beside both buffers changes nothing; one into the picture on
  // screen makes it unusable.
  gp0({0xA0000000, 0 << 16 | 700, 1 << 16 | 2, 0x12341234});
  EXPECT_EQ(gpu_interp_info(&field, &period), 1);
  gp0({0xA0000000, (u32)(shown_buf * 256 + 10) << 16 | 10, 1 << 16 | 2, 0x12341234});
  EXPECT_EQ(gpu_interp_info(&field, &period), 0);
  frame(row(4, 100));
  EXPECT_EQ(gpu_interp_info(&field, &period), 1);

  // Drawing while the drawing area overlaps the picture on screen.
  int y0 = shown_buf * 256;
  gp0({0xE3000000u | (u32)y0 << 10, 0xE4000000u | (u32)(y0 + 239) << 10 | 319});
  gp0({0x60FFFFFF, 5u << 16 | 5, 2u << 16 | 2});
  EXPECT_EQ(gpu_interp_info(&field, &period), 0);
  frame(row(4, 100, 256));
  EXPECT_EQ(gpu_interp_info(&field, &period), 1);

  // A load into the frame being drawn spoils that frame once it is shown.
  int other = (shown_buf ^ 1) * 256;
  gp0({0xE3000000u | (u32)other << 10, 0xE4000000u | (u32)(other + 239) << 10 | 319});
  gp0({0xA0000000, (u32)(other + 10) << 16 | 10, 1 << 16 | 2, 0x12341234});
  EXPECT_EQ(gpu_interp_info(&field, &period), 1);
  frame(row(4, 100));
  EXPECT_EQ(gpu_interp_info(&field, &period), 0);

  // A quick-save load forgets every record.
  frame(row(4, 100, 256));
  ASSERT_EQ(gpu_interp_info(&field, &period), 1);
  state_buf.clear();
  state_pos = 0;
  state_loading = false;
  gpu_state(state_fn, 0);
  state_pos = 0;
  state_loading = true;
  gpu_state(state_fn, 1);
  state_loading = false;
  EXPECT_EQ(gpu_interp_info(&field, &period), 0);
  EXPECT_EQ(interp_last, -1);
  EXPECT_EQ(interp_prev, -1);
}

std::vector<u32> picture() { return std::vector<u32>(grab_fb, grab_fb + (size_t)grab_fb_w * grab_fb_h); }

TEST(FrameRecords, SnapshotKeepsTheTexelsTheFrameWasDrawnWith) {
  fresh(2);
  // A 15-bit texture at (640, 0), beside both buffers.
  std::vector<u32> words = {0xA0000000, 640, 32u << 16 | 32};
  for (int i = 0; i < 32 * 32 / 2; i++) words.push_back(0x03E07C00u + (u32)i * 0x00210001u);
  for (u32 w : words) gpu_gp0(w);
  auto textured = [](int y0) {
    gp0({0xE3000000u | (u32)y0 << 10, 0xE4000000u | (u32)(y0 + 239) << 10 | 319, 0xE5000000u | (u32)y0 << 11});
    gp0({0x02000000, (u32)y0 << 16, 240 << 16 | 320});
    gp0({0x25808080, 20 << 16 | 20, 0, 20 << 16 | 200, 0x010A001F, 200 << 16 | 20, 0x1F00});
  };
  for (int i = 0; i < 2; i++) {
    int buf = shown_buf ^ 1;
    textured(buf * 256);
    zel_mach->vblank_count += 2;
    gpu_gp1(0x05000000 | (u32)(buf * 256) << 10);
    shown_buf = buf;
  }
  grab_live();
  std::vector<u32> live = picture();
  // New texels: the frame on screen keeps its own.
  for (u32 &w : words)
    if (&w - words.data() >= 3) w ^= 0x7FFF7FFF;
  for (u32 w : words) gpu_gp0(w);
  grab_at(0, 1);
  EXPECT_EQ(picture(), live);
  int buf = shown_buf ^ 1;
  textured(buf * 256);
  zel_mach->vblank_count += 2;
  gpu_gp1(0x05000000 | (u32)(buf * 256) << 10);
  grab_live();
  EXPECT_NE(picture(), live);
}

TEST(InBetweenRerender, ForcedScaleModesAndClassBox) {
  fresh(2);
  frame(row(4, 100));
  std::vector<STri> l = row(4, 100, 256);
  l.push_back({200 * 256, 150 * 256, {0, 0, 0}, 0});  // 2-D
  frame(l);
  for (int i = 0; i < interp_recs[interp_last].count; i++) interp_recs[interp_last].prims[i].persp = interp_recs[interp_last].prims[i].v[0].depth > 0;
  int x, y, box[4];
  int r = gpu_rerender(7, 4, 5, 1, &x, &y, box);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(gpu_scale, 2);
  EXPECT_EQ(interp_scale, 4);
  for (int i = 0; i < interp_list_n; i++) EXPECT_EQ(interp_list[i].persp, 0);
  // The four 3-D triangles: (11..30, 100..120) moved by one pixel and so on.
  EXPECT_EQ(box[0], 11);
  EXPECT_EQ(box[1], 100);
  EXPECT_EQ(box[2], 11 + 75 + 20);
  EXPECT_EQ(box[3], 120);
  EXPECT_EQ(gpu_rerender(1, 8, 3, 0.5, &x, &y, box), 1 | 4);
  EXPECT_EQ(interp_scale, 1);
  EXPECT_EQ(box[0], 1 << 20);
  EXPECT_EQ(box[1], 1 << 20);
  EXPECT_EQ(box[2], -1);
  EXPECT_EQ(box[3], -1);
  for (int i = 0; i < 4; i++) EXPECT_EQ(interp_list[i].persp, 0) << "untextured";
  EXPECT_EQ(interp_rr_mode, 0);
}

TEST(InBetweenRerender, SnowOnFindsSnowTrianglesWithTheSwitchOff) {
  int keep = fx_snow;
  fx_snow = 0;
  fx_forget();
  fresh(2);
  // Bluish white 3-D triangles, recorded with powder snow off.
  for (int f = 0; f < 2; f++) {
    int y0 = (shown_buf ^ 1) * 256;
    gp0({0xE3000000u | (u32)y0 << 10, 0xE4000000u | (u32)(y0 + 239) << 10 | 319, 0xE5000000u | (u32)y0 << 11});
    GpuVertex v[3] = {test_vert(40 * 256, (100 + y0) * 256, 200, 200, 210, 0, 0, 100),
                      test_vert(90 * 256, (100 + y0) * 256, 200, 200, 210, 0, 0, 100),
                      test_vert(40 * 256, (140 + y0) * 256, 200, 200, 210, 0, 0, 100)};
    for (int k = 0; k < 3; k++) v[k].precise = 1, v[k].tag = 500 + k;
    prim_triangle(&v[0], &v[1], &v[2], 1, 0, 0, 0);
    zel_mach->vblank_count += 2;
    gpu_gp1(0x05000000 | (u32)y0 << 10);
    shown_buf ^= 1;
  }
  struct Case {
    int mode, found;
    const char *what;
  } cases[] = {
      {0, 0, "as recorded"},
      {16, 0, "snow off"},
      {32, 1, "snow on"},
      {16 | 32, 1, "snow on wins"},
  };
  for (const Case &c : cases) {
    int x, y, box[4];
    ASSERT_NE(gpu_rerender(2, c.mode, 4, 1, &x, &y, box), 0) << c.what;
    EXPECT_EQ(box[2] >= box[0], c.found == 1) << c.what;
    if (c.found) {
      EXPECT_EQ((std::vector<int>{box[0], box[1], box[2], box[3]}), (std::vector<int>{40, 100, 90, 140})) << c.what;
    }
  }
  fx_snow = keep;
  fx_forget();
}

TEST(InBetweenRender, PerfTotalHoldsThePreparationTime) {
  fresh(2);
  frame(row(4, 100));
  frame(row(4, 100, 256));
  int keep = aq_perf_on;
  aq_perf_on = 1;
  aq_pf[1] = 0;
  for (int i = 0; i < 20; i++) grab_at(0, 0.5);
  EXPECT_GT(aq_pf[1], 0) << "in-between preparation";
  aq_perf_on = keep;
  aq_pf[1] = 0;
}

// ---- the moving-mesh program ------------------------------------------------

// Boots a moving-mesh ROM as the machine's firmware at the scale, with
// in-between frames on.
bool mesh_boot(const char *rom, int scale) {
  std::string path = std::string(ZEL_GUEST_DIR) + "/" + rom + ".rom";
  if (!rom_firmware(path)) return false;
  gpu_set_scale(1);
  gpu_subpixel = gpu_perspective = gpu_record = gpu_interp_display = 0;
  gpu_interp = 1;
  hv_stale = 0;
  interp_rec_forget();
  cpu_reset();
  hw_reset();
  gpu_set_scale(scale);
  return true;
}

u32 shown(void) { u32 v; memcpy(&v, zel_mach->ram + 0x1404, 4); return v; }

// Runs until the frame with that index is on screen.
bool mesh_until(u32 frame) {
  for (int i = 0; i < 400; i++) {
    frame_run();
    if (shown() == frame) return true;
  }
  return false;
}

struct Near {
  long diff;  // pixels that differ
  long far;   // of them, those whose colour the other picture has nowhere within one pixel
};

// Compares two pictures allowing pixels to trade places along edges.
Near near_equal(const std::vector<u32> &a, const std::vector<u32> &b, int w, int h) {
  auto close = [](u32 p, u32 q) {
    for (int s = 0; s < 24; s += 8) {
      int d = (int)((p >> s) & 0xFF) - (int)((q >> s) & 0xFF);
      if (d < -8 || d > 8) return false;
    }
    return true;
  };
  auto found = [&](const std::vector<u32> &img, int x, int y, u32 c) {
    for (int j = y - 1; j <= y + 1; j++)
      for (int i = x - 1; i <= x + 1; i++)
        if (i >= 0 && j >= 0 && i < w && j < h && close(img[(size_t)j * w + i], c)) return true;
    return false;
  };
  Near r{0, 0};
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      size_t i = (size_t)y * w + x;
      if (a[i] == b[i]) continue;
      r.diff++;
      if (!found(b, x, y, a[i]) || !found(a, x, y, b[i])) r.far++;
    }
  return r;
}

TEST(InBetweenMesh, HalfWayPictureIsTheProgramDrawnHalfWay) {
  for (int scale : {2, 4}) {
    SCOPED_TRACE(scale);
    // Frame 7 on screen, frame 6 before it: the picture half-way between
    // them is frame 13 of the program moving at half the step.
    ASSERT_TRUE(mesh_boot("interp_mesh", scale));
    ASSERT_TRUE(mesh_until(7));
    u32 field, period;
    ASSERT_EQ(gpu_interp_info(&field, &period), 1);
    EXPECT_EQ(period, 2u);
    grab_live();
    std::vector<u32> live = picture();
    int w = grab_fb_w, h = grab_fb_h;
    ASSERT_EQ(w, 320 * scale);
    ASSERT_EQ(h, 240 * scale);
    grab_at(0, 1);
    EXPECT_TRUE(picture() == live) << "t = 1 is the live picture";
    grab_at(0, 0.5);
    EXPECT_EQ(interp_back, 0.5);
    std::vector<u32> mid = picture();
    // The same picture whatever the number of participants.
    for (int parts : {1, 8}) {
      pool_fix_participants(parts);
      grab_at(0, 0.5);
      EXPECT_TRUE(picture() == mid) << parts << " participants";
    }
    pool_fix_participants(0);
    // The fraction from the position: the previous record's field is 0.
    grab_at(field + 1, -1);
    EXPECT_TRUE(picture() == mid);

    ASSERT_TRUE(mesh_boot("interp_mesh_half", scale));
    ASSERT_TRUE(mesh_until(13));
    grab_live();
    std::vector<u32> ref = picture();
    Near n = near_equal(mid, ref, w, h);
    EXPECT_EQ(n.far, 0);
    EXPECT_LT(n.diff, (long)w * h / 50);
    EXPECT_GT(near_equal(mid, live, w, h).diff, (long)w * h / 10) << "the picture did move";
    printf("x%d: half-way picture against the program drawn half-way: %ld of %d pixels differ, %ld off edges\n",
           scale, n.diff, w * h, n.far);
  }
  gpu_set_scale(1);
  gpu_interp = 0;
}

}  // namespace
