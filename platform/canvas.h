// Drawing surface of the window and of the menu pictures: 32-bit 0x00RRGGBB
// pixels, rows top to bottom. Rectangles are [x0, x1) x [y0, y1), clipped to
// the canvas, so callers may pass any coordinates.
#pragma once
#include <cstddef>

#include "core/types.h"

struct Canvas {
  u32 *px;    // first pixel of the top row
  int w, h;   // size in pixels
  int pitch;  // pixels from one row to the next
};

// Allocates a w x h canvas (pixels black); 0 when the size is not positive,
// too large or memory is short, with the canvas left empty.
int cv_alloc(Canvas *c, int w, int h);
void cv_free(Canvas *c);
// A canvas over someone else's pixels.
Canvas cv_wrap(u32 *px, int w, int h, int pitch);

u32 cv_rgb(int r, int g, int b);

void cv_fill(Canvas *c, int x0, int y0, int x1, int y1, u32 rgb);
// One-pixel outline just inside the rectangle.
void cv_frame(Canvas *c, int x0, int y0, int x1, int y1, u32 rgb);
// Line from (x0, y0) to (x1, y1), both ends drawn.
void cv_line(Canvas *c, int x0, int y0, int x1, int y1, u32 rgb);

// Scales the sw x sh source (row pitch spitch pixels) onto the rectangle
// (dx, dy, dw, dh) of the canvas. smooth 0: nearest pixel; 1: each target
// pixel averages the source area it covers (bilinear when enlarging), like a
// half-tone stretch.
void cv_stretch(Canvas *c, int dx, int dy, int dw, int dh, const u32 *src, int sw, int sh, int spitch, int smooth);
// Test hook: the stretch's quickest ways allowed, each giving the same
// pixels (0 the plain sums, 1 four lanes, 2 two pixels a vector, 3 also the
// same-size copy; the processor's own support still decides). Not an option.
extern int cv_stretch_level;

// Every pixel of the rectangle becomes (pixel >> 2) & 0x3F3F3F.
void cv_dim(Canvas *c, int x0, int y0, int x1, int y1);

// d x a / 255 rounded to the nearest, either sign: the step a channel takes
// toward a colour d away under coverage a (0-255), so that full coverage
// gives the colour itself over darker and brighter pixels alike.
inline int cv_cover(int d, int a) { return (d * a + (d < 0 ? -127 : 127)) / 255; }
