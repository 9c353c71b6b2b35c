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
#include <string>

#include "graphics/gpu.h"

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
