// HD texture tiles (the pipeline's hooks; the tiles themselves join here).
#include "graphics/hdtex.h"

int gpu_hdtex;
int hd_np, hd_nb;

void hd_tables_load(void) {}
void hd_tile_step(GpuPrim *, int, int, int, int) {}
void hd_build_part(int, int) {}
int hd_tex(const GpuPrim *, double, double, u16 *) { return 0; }
