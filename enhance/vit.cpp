// Speed effects (the picture's hook; the effects join here).
#include "enhance/vit.h"

float vit_alpha = 1;
int vit_course;
int vit_gte_on;

void vit_post(u32 *, const u16 *, int, int, int, int, int) {}
