// Redrawn trees: the game's five tree textures, recognised by their texel
// signature, are painted again at four texels a pixel (foliage fill,
// needles, snow lumps, bark) and reduced to x2 and x1.
#pragma once
#include "core/types.h"
#include "graphics/recog.h"

// Picture of recipe 0..4 at level 4, 2 or 1 (w * level x h * level pixels,
// 0 = transparent), from the cache or drawn from texels (CLUT-resolved,
// w x h); null when it cannot be made. The cache keeps it for good.
u16 *arbres_image(int recipe, int level, const u16 *texels);
int arbres_cached(int recipe, int level);
// A new picture (caller frees): drawn at x4, reduced to the level asked.
u16 *arbres_render(const u16 *texels, int w, int h, int level, const ArbreRecette *recipe);
// A new (w / 2) x (h / 2) picture, each pixel the mean of its 2 x 2 block.
u16 *arbres_reduire(const u16 *src, int w, int h);

// Tools for checking recipes against textures.
int arbres_find(u32 signature, int w, int h);
u32 arbres_sum(const u16 *texels, int w, int h);
void arbres_score(const u16 *texels, int w, int h, const u16 *picture, int n, u32 *coverage, u32 *error);
