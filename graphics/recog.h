// Tree and text recognition: the text step and the tree step of the
// higher-resolution pipeline attach a replacement image (img, img_u, img_v,
// img_w, img_h, img_scale) to a record whose texture they recognise.
#pragma once
#include "graphics/gpu.h"

extern int gpu_hd2d;    // textes_redessines
extern int gpu_arbres;  // arbres
typedef int16_t i16;

// The redrawn trees' recipes, the table the tree step recognises (their
// pictures are made above the drawing, through gpu_fx).
struct ArbreRecette {
  u32 signature;  // FNV-1a-32 of the w x h texels read through the CLUT
  i16 width, height;
  u8 kind;           // 0 drooping branches from the trunk, 1 needles any way
  u8 seed;           // seeds the generator
  u8 needle_len;     // needle length factor
  u8 needle_count;   // needles per foliage or snow texel
  u8 snow_size;      // snow lumps, sixteenths of a texel on the x4 picture
  u8 needle_budget;  // new pixels a needle may add, halved
  u8 snow_shadow;    // shade depth under snow, pixels (0 none)
  u8 spare;
};
extern const ArbreRecette arbres_recettes[];
extern const int arbres_nrecettes;

// Rows of the text recipe table and of the tree recipe table.
int rec_text_recipes(void);
int rec_tree_recipes(void);
void rec_text_step(GpuPrim *p, int umin, int vmin, int umax, int vmax);
void rec_tree_step(GpuPrim *p, int umin, int vmin, int umax, int vmax);

// Change hash of a texel box: the VRAM words behind it, then the palette.
u64 rec_rep_raw(int page_x, int page_y, int depth, int clut_x, int clut_y, int u, int v, int w, int h);
// 1 when tree recipe `recipe` lies in the page (x, depth, y) at texel (x, y).
int arb_try(const int page[3], int clut_x, int clut_y, int recipe, int x, int y);
// FNV-1a-32 of the CLUT-resolved texels of a box, row by row.
u32 rec_signature(int page_x, int page_y, int depth, int clut_x, int clut_y, int u, int v, int w, int h);

// Where tree recipes were last found in texture pages, oldest first.
struct ArbPlace {
  u32 page_key, clut_key;
  int16_t x, y, recipe;
};
extern ArbPlace arb_pl[32];
extern int arb_npl;
// Forget every cached verdict and place (tests).
void rec_reset(void);
