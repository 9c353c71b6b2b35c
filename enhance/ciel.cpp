// Race backgrounds (the pipeline's hooks; the repaint joins here).
#include "enhance/ciel.h"

int ciel_on;
int ciel_cfg = 1;
int ciel_sync;

int ciel_prepare(const u16 *) { return 0; }
int ciel_tex(int, double, double, int, int, u16 *) { return 0; }
