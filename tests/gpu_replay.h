// Replays a text list of GPU port words, so drawing cases can be written as
// data. One directive a line; '#' starts a comment; numbers are hexadecimal
// unless said otherwise.
//   reset                      power-on GPU (VRAM cleared)
//   gp0 W W ...                words to GP0
//   gp1 W                      word to GP1
//   load X Y W H P P ...       VRAM load (GP0 A0h) of W x H pixels (decimal X Y W H)
//   expect X Y P               native VRAM pixel (decimal X Y) equals P
//   expect_rect X Y W H P      every pixel of the rectangle equals P
//   expect_count P N           exactly N pixels of VRAM equal P (decimal N)
//   png vram|display FILE      picture of VRAM or of the display (relative to the build dir)
#pragma once
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/machine.h"
#include "graphics/gpu.h"
#include "graphics/hires.h"

// Words straight to GP0, for drawing cases written in code.
inline void gp0(std::initializer_list<u32> words) {
  for (u32 w : words) gpu_gp0(w);
}

// A GP0 vertex or position word.
inline u32 vword(int x, int y) { return (u32)(y & 0x7FF) << 16 | (u32)(x & 0x7FF); }

// A clean GPU at the given scale with no enhancement on, drawing area the
// whole VRAM.
inline void gpu_fresh(int scale) {
  gpu_set_scale(1);
  gpu_reset();
  gpu_subpixel = gpu_perspective = gpu_interp = gpu_record = gpu_interp_display = 0;
  hv_stale = 0;
  zel_mach->scanline = 0;
  gpu_set_scale(scale);
  gp0({0xE3000000, 0xE407FFFF, 0xE5000000});
}

// Runs the file; returns "" when every expectation held, else the failures
// ("file:line: ..."), one a line.
std::string gpu_replay_file(const std::string &path);
std::string gpu_replay_text(const std::string &text, const std::string &name);

// A vertex at sub-pixel position (xs, ys) in 1/256 pixel, drawn and precise
// alike, with colour, texture coordinates and depth.
inline GpuVertex test_vert(int xs, int ys, int r = 0, int g = 0, int b = 0, int u = 0, int v = 0, float depth = 0) {
  GpuVertex q;
  memset(&q, 0, sizeof q);
  q.x = xs >> 8;
  q.y = ys >> 8;
  q.xs = q.xp = xs;
  q.ys = q.yp = ys;
  q.r = r;
  q.g = g;
  q.b = b;
  q.u = u;
  q.v = v;
  q.depth = depth;
  return q;
}
