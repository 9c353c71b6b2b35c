// Speed effects: the post pass over the picture during a race.
#pragma once
#include "core/types.h"

extern float vit_alpha;  // time position of the picture being post-processed
extern int vit_course;   // a race overlay is loaded
extern int vit_gte_on;   // capture the projections for the speed effects
void vit_post(u32 *pic, const u16 *vram, int s, int x, int y, int w, int h);
