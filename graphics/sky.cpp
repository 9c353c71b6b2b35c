// The repainted background as the sky triangles sample it: the picture and
// mist the enhancement made current, blended per pixel with the drifting mist
// and dithered to 15 bits. The repaint itself is the enhancement's.
#include <cmath>
#include <cstring>

#include "core/machine.h"
#include "graphics/effects.h"

float gpu_sky_noise[256][256];

namespace {

struct {
  const u32 *picture;  // null: no repainted picture current
  const float *mist;
  int w, h;
} sky;

const int BAY[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

inline int wrapi(int x, int n) {
  x %= n;
  return x < 0 ? x + n : x;
}

float mn_read(float x, float y) {
  float fx0 = floorf(x), fy0 = floorf(y);
  float fx = x - fx0, fy = y - fy0;
  int j0 = wrapi((int)fx0, 256), i0 = wrapi((int)fy0, 256);
  int j1 = (j0 + 1) & 255, i1 = (i0 + 1) & 255;
  const float(*MN)[256] = gpu_sky_noise;
  float top = MN[i0][j0] + (MN[i0][j1] - MN[i0][j0]) * fx;
  float bot = MN[i1][j0] + (MN[i1][j1] - MN[i1][j0]) * fx;
  return top + (bot - top) * fy;
}

}  // namespace

void gpu_sky_set(const u32 *picture, const float *mist, int w, int h) {
  sky.picture = picture;
  sky.mist = mist;
  sky.w = w;
  sky.h = h;
}

float gpu_sky_mist(const float *mist, float x, float y, float drift) {
  int col = wrapi((int)floorf(x), 768);
  float scale = mist[768 + col];
  // A column the repaint never wrote (a source narrower than 768) has no band.
  if (!(scale > 0)) return 0;
  float e = (y - mist[col]) / scale;
  if (e * e > 6) return 0;
  float A = mn_read(x / 3 + 0.35f * drift, y * 0.5f);
  float B = mn_read(x * 2 / 3 - 0.25f * drift + 91, y * 0.8f + 13);
  float v = (0.6f * A + 0.4f * B - 0.38f) / 0.34f;
  v = v < 0 ? 0 : v > 1 ? 1 : v;
  return v * v * (3 - 2 * v) * 0.5f * expf(-e * e);
}

int gpu_sky_tex(int page_x, double u, double v, int px, int py, u16 *out) {
  if (!sky.picture) return 0;
  const int PW = sky.w, PH = sky.h;
  double X = (u + 2.0 * page_x - 1280.0) * 8.0 - 0.5, Y = v * 8.0 - 0.5;
  double fx0 = floor(X), fy0 = floor(Y);
  int fx = (int)((X - fx0) * 256), fy = (int)((Y - fy0) * 256);
  long long x0 = (long long)fx0, y0 = (long long)fy0;
  // Texels stay within a page or two of the panorama: a division only when
  // far outside it.
  int c0 = x0 >= 0 && x0 < PW ? (int)x0 : x0 >= -PW && x0 < 0 ? (int)(x0 + PW) : (int)(((x0 % PW) + PW) % PW);
  int c1 = c0 + 1 == PW ? 0 : c0 + 1;
  int r0 = y0 < 0 ? 0 : y0 > PH - 1 ? PH - 1 : (int)y0;
  int r1 = y0 + 1 < 0 ? 0 : y0 + 1 > PH - 1 ? PH - 1 : (int)(y0 + 1);
  const u32 *p = sky.picture;
  u32 a = p[(size_t)r0 * PW + c0], b = p[(size_t)r0 * PW + c1], c = p[(size_t)r1 * PW + c0],
      d = p[(size_t)r1 * PW + c1];
  u32 wa = (256 - fx) * (256 - fy), wb = fx * (256 - fy), wc = (256 - fx) * fy, wd = fx * fy;
  u32 S[3];
  for (int ch = 0; ch < 3; ch++) {
    int sh = ch * 8;
    S[ch] = ((a >> sh) & 255) * wa + ((b >> sh) & 255) * wb + ((c >> sh) & 255) * wc + ((d >> sh) & 255) * wd;
  }
  const float *mist = sky.mist;
  int flag;
  memcpy(&flag, &mist[1539], sizeof flag);
  if (flag) {
    float drift = zel_mach ? 0.02f * (float)zel_mach->vblank_count : 0.0f;
    float m = gpu_sky_mist(mist, (float)((X + 0.5) / 8), (float)((Y + 0.5) / 8), drift);
    if (m > 0)
      for (int ch = 0; ch < 3; ch++)
        S[ch] = (u32)((long long)S[ch] + (long long)((mist[1536 + ch] * 16711680.0 - (double)S[ch]) * m));
  }
  u32 dd = (u32)BAY[py & 3][px & 3] * 32768u + 16384u;
  u32 o = 0;
  for (int ch = 0; ch < 3; ch++) {
    u32 q = (S[ch] + dd) >> 19;
    o |= (q > 31 ? 31 : q) << (5 * ch);
  }
  *out = o ? (u16)o : 0x0421;
  return 1;
}
