// Tree and text recognition: the text step and the tree step of the
// higher-resolution pipeline attach a replacement image (img, img_u, img_v,
// img_w, img_h, img_scale) to a record whose texture they recognise.
#pragma once
#include "graphics/gpu.h"

extern int gpu_hd2d;    // textes_redessines
extern int gpu_arbres;  // arbres
// Rows of the text recipe table and of the tree recipe table.
int rec_text_recipes(void);
int rec_tree_recipes(void);
void rec_text_step(GpuPrim *p, int umin, int vmin, int umax, int vmax);
void rec_tree_step(GpuPrim *p, int umin, int vmin, int umax, int vmax);
