// Redrawn texts: known 2-D textures drawn again from vector outlines, with a
// colour per texel row, an outline ring and an optional drop shadow.
#pragma once
#include "core/types.h"

typedef int8_t i8;
typedef int16_t i16;

// One text recipe. Points are (x, y) pairs: y in 1/32 texel, x stored as
// (x in 1/32 texel) * 2 + on-curve flag; origin at the texture's top-left.
// Colours are 15-bit with bit 15 the semi-transparency bit, 0 = none.
struct TexteRecette {
  u32 signature;
  i16 width, height;
  const i16 *points;
  const u16 *contours;  // points in each contour
  i16 ncontours;
  const u16 *row_colours;  // one per texel row
  u16 edge;                // outline ring and shadow colour
  i8 shadow_dx, shadow_dy;  // texels
  u8 outline;               // radius, 1/16 texel
  i8 embolden;              // 1/16 texel, > 0 thickens
};

// Rows of the recipe table in use. The game's recipes are made from its own
// text textures, which we do not carry: the program's own table is empty.
int hd2d_rows(void);

// First row with that signature and size, or -1.
int hd2d_find(u32 signature, int width, int height);
// Image of a row at scale ((width * scale) x (height * scale) pixels, 0 =
// transparent), owned by the cache; null when it cannot be made.
u16 *hd2d_image(int row, int scale);
// Draw one recipe into a new image the caller frees; null when memory runs
// out.
u16 *hd2d_render(const TexteRecette *recipe, int scale);
// -1, 0 or 1 as *a is below, equal to or above *b: the crossing sort.
int hd2d_fcmp(const float *a, const float *b);

// Use another recipe table (tests); the image cache starts again.
void hd2d_use_table(const TexteRecette *table, int n);
