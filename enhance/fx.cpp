// Surface effects (the pipeline's and the picture's hooks; the planes and the
// post passes join here). No planes exist yet, so fx_cur stays null.
#include "enhance/fx.h"

FxPlanes *fx_cur;
int fx_speed;
int fx_snow;
int fx_light;

void fx_begin(const u16 *, int) { fx_cur = nullptr; }
void fx_end(void) { fx_cur = nullptr; }
void fx_resolve(int, int) {}
void fx_clear_rect(const u16 *, int, int, int, int, int) {}
void fx_tri_begin(FxTri *t, const f32 *, const GpuVertex *const *, int, const i64 *, const i64 *, const i64 *,
                  double, int) {
  t->kind = 0;
  t->code = 0;
  t->d0 = t->dx = t->dy = 0;
}
void fx_defer(FxTri *, int, int, int, int, int) {}
u32 fx_snow_px(FxTri *t, double, int, int) { return t->code; }
void fx_post(u32 *, const u16 *, int, int, int, int, int) {}
