// Tree and text recognition (the pipeline's hooks; the recipe tables and the
// recognition caches join here).
#include "graphics/recog.h"

int gpu_hd2d, gpu_arbres;

int rec_text_recipes(void) { return 0; }
int rec_tree_recipes(void) { return 0; }
void rec_text_step(GpuPrim *, int, int, int, int) {}
void rec_tree_step(GpuPrim *, int, int, int, int) {}
