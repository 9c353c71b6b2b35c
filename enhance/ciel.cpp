// Race backgrounds: recognising the panorama in VRAM, the two-slot cache of
// repainted pictures, the background repaint, the per-pixel sampling with the
// drifting mist, and the shared noise, blur and resampling routines. The
// repaint stages live in ciel_genere.cpp.
#include "enhance/ciel.h"

#include <atomic>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/machine.h"
#include "platform/plat.h"

int ciel_cfg = 1;
int ciel_sync;

int ciel_par_n;
// Blocks from here are released with plain free(), so a replacement must return memory that free()
// accepts.
void *(*ciel_calloc)(size_t n, size_t size) = calloc;
PlatThread *(*ciel_thread_start)(void (*fn)(void *), void *arg) = plat_thread_start;
void (*ciel_repaint)(const u32 *src, int w, int h, int k, u32 *out, float *mist) = ciel_paint;

namespace {

constexpr int PW = CIEL_W * CIEL_K, PH = CIEL_H * CIEL_K;

// One cached panorama. While state is -1 the repaint thread writes picture and mist, so the
// calling thread must leave them alone until an acquire load shows 1.
struct CielSlot {
  u64 hash;
  u32 tick;
  u32 *picture;
  // Indexed by source column: centre row of the band at 0..767, its height scale at 768..1535,
  // then the colour at 1536..1538 and an int flag in the bits of 1539.
  float mist[CIEL_MIST];
  std::atomic<int> state;
  u32 source[CIEL_W * CIEL_H];
};

CielSlot *cache[2];
CielSlot *cur;
u32 tick;
// The background repaint's thread, joined once its slot is seen ready.
PlatThread *pano_th;
CielSlot *pano_slot;

float MN[256][256];
std::once_flag mn_once;

const int BAY[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
const float GX[16] = {1.0f,  0.9239f,  0.7071f,  0.3827f,  0.0f,  -0.3827f, -0.7071f, -0.9239f,
                      -1.0f, -0.9239f, -0.7071f, -0.3827f, 0.0f, 0.3827f,  0.7071f,  0.9239f};
const float GY[16] = {0.0f,  0.3827f,  0.7071f,  0.9239f,  1.0f,  0.9239f,  0.7071f,  0.3827f,
                      0.0f, -0.3827f, -0.7071f, -0.9239f, -1.0f, -0.9239f, -0.7071f, -0.3827f};

inline int wrapi(int x, int n) {
  x %= n;
  return x < 0 ? x + n : x;
}

// Folds the 384 halfwords of each of the 256 picture rows (768 eight-bit texels), then the 256
// palette entries on row 511. A palette change alone therefore gives another hash and another
// repaint.
u64 pano_hash(const u16 *vram) {
  u64 h = 0x14650FB0739D0383ull;
  for (int y = 0; y < 256; y++)
    for (int x = 640; x < 1024; x++) h = (h ^ vram[y * 1024 + x]) * 0x100000001B3ull;
  for (int x = 768; x < 1024; x++) h = (h ^ vram[511 * 1024 + x]) * 0x100000001B3ull;
  return h;
}

void build_source(CielSlot *s, const u16 *vram) {
  const u16 *clut = vram + 511 * 1024 + 768;
  for (int y = 0; y < CIEL_H; y++)
    for (int x = 0; x < CIEL_W; x++) {
      u16 hw = vram[y * 1024 + 640 + x / 2];
      // Each halfword holds two palette indices, the low byte being the left (even) texel.
      int t = x & 1 ? hw >> 8 : hw & 0xFF;
      u16 c = clut[t];
      u32 r = c & 31, g = (c >> 5) & 31, b = (c >> 10) & 31;
      // Five bits widen to eight by repeating the top bits, so 31 gives 248 | 7 = 255 and 16 gives
      // 128 | 4 = 132. Bit 15 is dropped.
      r = (r << 3) | (r >> 2);
      g = (g << 3) | (g >> 2);
      b = (b << 3) | (b >> 2);
      s->source[y * CIEL_W + x] = r | g << 8 | b << 16;
    }
}

void dump_source(const CielSlot *s) {
  const char *dir = getenv("ZEL_CIEL_DUMP");
  if (!dir || !*dir) return;
  // A developer's folder, used as given; a name cut to fit would be some
  // other file, so a folder too long writes nothing, said once.
  char path[4200];
  if (snprintf(path, sizeof path, "%s/ciel_%016llx.ppm", dir, (unsigned long long)s->hash) >= (int)sizeof path) {
    static int said;
    if (!said++) fprintf(stderr, "ZEL_CIEL_DUMP : chemin du dossier trop long, pas de copie des fonds\n");
    return;
  }
  FILE *f = plat_fopen(path, "wb");
  if (!f) return;
  fprintf(f, "P6\n%d %d\n255\n", CIEL_W, CIEL_H);
  static u8 row[CIEL_W * 3];
  for (int y = 0; y < CIEL_H; y++) {
    for (int x = 0; x < CIEL_W; x++) {
      u32 p = s->source[y * CIEL_W + x];
      row[x * 3] = p & 255;
      row[x * 3 + 1] = (p >> 8) & 255;
      row[x * 3 + 2] = (p >> 16) & 255;
    }
    fwrite(row, 1, sizeof row, f);
  }
  fclose(f);
}

void repaint_slot(CielSlot *s) {
  // A reused slot still holds the previous panorama's record and its flag, and ciel_paint expects
  // a zeroed one.
  memset(s->mist, 0, sizeof s->mist);
  ciel_repaint(s->source, CIEL_W, CIEL_H, CIEL_K, s->picture, s->mist);
  // Everything written above must be visible to whoever sees the state at 1.
  s->state.exchange(1, std::memory_order_acq_rel);
}

void pano_thread(void *arg) {
  // Beside the game, never in its way: the repaint's own threads inherit this.
  plat_thread_background();
  repaint_slot((CielSlot *)arg);
}

// Joins the finished background repaint (its slot is at 1).
void reap(bool wait) {
  if (!pano_th) return;
  // Without wait, a repaint still running is left alone, so a frame is not held up by the join.
  if (!wait && pano_slot->state.load(std::memory_order_acquire) != 1) return;
  plat_thread_join(pano_th);
  pano_th = nullptr;
  pano_slot = nullptr;
}

}  // namespace

// Looks the panorama up by hash and otherwise starts a repaint, returning 0 until a later call
// finds the slot ready. Meanwhile cur stays null and ciel_tex declines every texel.
int ciel_prepare(const u16 *vram) {
  cur = nullptr;
  // ciel_tex reads the noise table through ciel_mist_dens, which does not build it, so it has to
  // exist before a slot becomes current.
  ciel_mist_init();
  if (!ciel_on) return 0;
  reap(false);
  u64 H = pano_hash(vram);
  u32 t = ++tick;
  for (int i = 0; i < 2; i++) {
    CielSlot *s = cache[i];
    // A matching slot still at -1 also counts as found: it returns 0 below instead of starting the
    // same repaint twice.
    if (s && s->hash == H && s->state.load(std::memory_order_acquire) != 0) {
      s->tick = t;
      if (s->state.load(std::memory_order_acquire) != 1) return 0;
      cur = s;
      return 1;
    }
  }
  int st[2];
  for (int i = 0; i < 2; i++) st[i] = cache[i] ? cache[i]->state.load(std::memory_order_acquire) : 0;
  // One repaint at a time. Another panorama seen meanwhile is turned away and gets its chance at a
  // later call.
  if ((cache[0] && st[0] == -1) || (cache[1] && st[1] == -1)) return 0;
  int pick;
  // Slots without a picture are filled first, then the one used longest ago is replaced: with
  // ticks 7 and 5, slot 1 goes.
  if (!cache[0] || !cache[0]->picture)
    pick = 0;
  else if (!cache[1] || !cache[1]->picture)
    pick = 1;
  else if (st[0] == 1 && st[1] == 1)
    pick = cache[1]->tick < cache[0]->tick ? 1 : 0;
  else if (st[0] == 1)
    pick = 0;
  else if (st[1] == 1)
    pick = 1;
  else
    return 0;
  if (!cache[pick]) {
    cache[pick] = (CielSlot *)calloc(1, sizeof(CielSlot));
    if (!cache[pick]) return 0;
  }
  CielSlot *s = cache[pick];
  if (!s->picture) {
    s->picture = (u32 *)malloc(sizeof(u32) * (size_t)PW * PH);
    // The slot stays at state 0 with no picture, so no lookup matches it and the next call picks
    // it again.
    if (!s->picture) return 0;
  }
  s->hash = H;
  s->tick = t;
  s->state.store(-1, std::memory_order_relaxed);
  build_source(s, vram);
  dump_source(s);
  // If no thread can be started, control falls through to the repaint on the calling thread, which
  // then blocks until the picture is done.
  if (!ciel_sync) {
    PlatThread *th = ciel_thread_start(pano_thread, s);
    if (th) {
      pano_th = th;
      pano_slot = s;
      return 0;
    }
  }
  repaint_slot(s);
  cur = s;
  return 1;
}

// Samples the repainted picture bilinearly, lays the mist over it and dithers to 15 bits. Columns
// wrap around the panorama, rows clamp.
int ciel_tex(int page_x, double u, double v, int px, int py, u16 *out) {
  const CielSlot *s = cur;
  if (!s) return 0;
  // page_x counts halfwords and each holds two texels, so the panorama's left edge at 640 is texel
  // 1280. Page 768 with u = 1 gives (1 + 1536 - 1280) * 8 - 0.5 = 2055.5.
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
  const u32 *p = s->picture;
  u32 a = p[(size_t)r0 * PW + c0], b = p[(size_t)r0 * PW + c1], c = p[(size_t)r1 * PW + c0],
      d = p[(size_t)r1 * PW + c1];
  // The four weights sum to 65536, so S runs to 255 * 65536 = 16711680, the scale used for the
  // mist colour below.
  u32 wa = (256 - fx) * (256 - fy), wb = fx * (256 - fy), wc = (256 - fx) * fy, wd = fx * fy;
  u32 S[3];
  for (int ch = 0; ch < 3; ch++) {
    int sh = ch * 8;
    S[ch] = ((a >> sh) & 255) * wa + ((b >> sh) & 255) * wb + ((c >> sh) & 255) * wc + ((d >> sh) & 255) * wd;
  }
  int flag;
  // The flag is an int stored in a float's place; read as a float, 1 would be a tiny denormal, so
  // its bits are copied.
  memcpy(&flag, &s->mist[1539], sizeof flag);
  if (flag) {
    float drift = P ? 0.02f * (float)P->vblank_count : 0.0f;
    // The record is in source pixels, hence the division by 8 after undoing the half-pixel shift.
    float m = ciel_mist_dens(s->mist, (float)((X + 0.5) / 8), (float)((Y + 0.5) / 8), drift);
    if (m > 0)
      for (int ch = 0; ch < 3; ch++)
        S[ch] = (u32)((long long)S[ch] + (long long)((s->mist[1536 + ch] * 16711680.0 - (double)S[ch]) * m));
  }
  // A 5-bit step is 2^19 in S, and the 16 thresholds spread evenly below it. A component of 100 is
  // 12.5 steps, so half the pixels get 13 and half 12.
  u32 dd = (u32)BAY[py & 3][px & 3] * 32768u + 16384u;
  // A result of 0 is replaced by 0x0421, one step in each component, so the value 0 is not
  // returned as a colour.
  u32 o = 0;
  for (int ch = 0; ch < 3; ch++) {
    u32 q = (S[ch] + dd) >> 19;
    o |= (q > 31 ? 31 : q) << (5 * ch);
  }
  *out = o ? (u16)o : 0x0421;
  return 1;
}

// Gradient noise, zero at every lattice point. Only columns repeat, after P_ cells; rows go on
// without a period.
float ciel_gnoise(float x, float y, int P_, u32 seed) {
  float fix = floorf(x), fiy = floorf(y);
  int ix = (int)fix, iy = (int)fiy;
  float fx = x - fix, fy = y - fiy;
  int cx0 = wrapi(ix, P_), cx1 = (cx0 + 1) % P_;
  // Mixes cell and seed into a number whose low four bits choose one of 16 directions, 22.5
  // degrees apart.
  auto hsh = [seed](int cx, int cy) {
    u32 h = (seed * 0xCB1AB31Fu) ^ ((u32)cy * 0xD8163841u) ^ ((u32)cx * 0x8DA6B343u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h & 15;
  };
  u32 ha = hsh(cx0, iy), hb = hsh(cx1, iy), hc = hsh(cx0, iy + 1), hd = hsh(cx1, iy + 1);
  float a = GX[ha] * fx + GY[ha] * fy, b = GX[hb] * (fx - 1) + GY[hb] * fy;
  float c = GX[hc] * fx + GY[hc] * (fy - 1), d = GX[hd] * (fx - 1) + GY[hd] * (fy - 1);
  auto fade = [](float t) { return t * t * t * (t * (6 * t - 15) + 10); };
  float sx = fade(fx), sy = fade(fy);
  float ab = a + (b - a) * sx, cd = c + (d - c) * sx;
  return ab + (cd - ab) * sy;
}

void ciel_mist_init(void) {
  // Four octaves, each half the size and strength of the last, with cells twice as wide as tall.
  // Each period equals 256 divided by the cell width (256 / 32 = 8), so column 255 joins column 0.
  std::call_once(mn_once, [] {
    for (int i = 0; i < 256; i++)
      for (int j = 0; j < 256; j++)
        MN[i][j] = 0.5f + 0.5f * (0.55f * ciel_gnoise(j / 32.0f, i / 16.0f, 8, 300) +
                                  0.275f * ciel_gnoise(j / 16.0f, i / 8.0f, 16, 301) +
                                  0.1375f * ciel_gnoise(j / 8.0f, i / 4.0f, 32, 302) +
                                  0.06875f * ciel_gnoise(j / 4.0f, i / 2.0f, 64, 303));
  });
}

static float mn_read(float x, float y) {
  float fx0 = floorf(x), fy0 = floorf(y);
  float fx = x - fx0, fy = y - fy0;
  int j0 = wrapi((int)fx0, 256), i0 = wrapi((int)fy0, 256);
  int j1 = (j0 + 1) & 255, i1 = (i0 + 1) & 255;
  float top = MN[i0][j0] + (MN[i0][j1] - MN[i0][j0]) * fx;
  float bot = MN[i1][j0] + (MN[i1][j1] - MN[i1][j0]) * fx;
  return top + (bot - top) * fy;
}

float ciel_mist_dens(const float *mist, float x, float y, float drift) {
  int col = wrapi((int)floorf(x), 768);
  float scale = mist[768 + col];
  // A column the repaint never wrote (a source narrower than 768) has no band.
  if (!(scale > 0)) return 0;
  float e = (y - mist[col]) / scale;
  // At this distance the Gaussian is below exp(-6), about 0.0025, so the noise reads are skipped.
  if (e * e > 6) return 0;
  // The two layers drift in opposite directions, so the pattern changes shape as it moves. Factors
  // 1/3 and 2/3 turn 768 columns into 256 and 512, whole turns of the table, so no seam shows.
  float A = mn_read(x / 3 + 0.35f * drift, y * 0.5f);
  float B = mn_read(x * 2 / 3 - 0.25f * drift + 91, y * 0.8f + 13);
  // Noise from 0.38 to 0.72 maps to 0..1. With A = B = 0.55, v is 0.5 and the density on the
  // band's centre is 0.25; the ceiling is 0.5.
  float v = (0.6f * A + 0.4f * B - 0.38f) / 0.34f;
  v = v < 0 ? 0 : v > 1 ? 1 : v;
  return v * v * (3 - 2 * v) * 0.5f * expf(-e * e);
}

float *ciel_box_blur(const float *src, int w, int h, int r) {
  size_t N = (size_t)w * h;
  float *a = (float *)ciel_calloc(N, sizeof(float));
  float *b = (float *)ciel_calloc(N, sizeof(float));
  if (!a || !b) {
    free(a);
    free(b);
    return nullptr;
  }
  float inv = 1.0f / (2 * r + 1);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      float s = 0;
      for (int d = -r; d <= r; d++) s += src[(size_t)y * w + wrapi(x + d, w)];
      a[(size_t)y * w + x] = s * inv;
    }
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      float s = 0;
      for (int d = -r; d <= r; d++) {
        // Rows past an edge repeat the edge row, so every sum has 2r+1 terms and inv stays right.
        int yy = y + d < 0 ? 0 : y + d > h - 1 ? h - 1 : y + d;
        s += a[(size_t)yy * w + x];
      }
      b[(size_t)y * w + x] = s * inv;
    }
  free(a);
  return b;
}

int ciel_par_participants(void) {
  if (ciel_par_n > 0) return ciel_par_n > 16 ? 16 : ciel_par_n;
  int n = plat_cpu_count();
  if (n < 2) n = 2;
  // Between 1 and 16 participants, one fewer than the processors: 8 processors give 7.
  if (n > 17) n = 17;
  return n - 1;
}

namespace {
struct ParJob {
  void *ctx;
  CielRows fn;
  int i, N, n;
};
void job_thread(void *arg) {
  ParJob *j = (ParJob *)arg;
  // Neighbouring parts compute their shared bound with the same expression, so rows are neither
  // skipped nor done twice: 256 rows over 7 parts start 0..36, 36..73. The product is taken in 64
  // bits.
  j->fn(j->ctx, (int)((long long)j->i * j->n / j->N), (int)((long long)(j->i + 1) * j->n / j->N));
}
}  // namespace

void ciel_par(void *ctx, CielRows fn, int n) {
  int N = ciel_par_participants();
  // The jobs live on this stack, so all threads must be joined before returning.
  ParJob jobs[16];
  PlatThread *th[16] = {};
  for (int p = 1; p < N; p++) {
    jobs[p] = {ctx, fn, p, N, n};
    th[p] = ciel_thread_start(job_thread, &jobs[p]);
    if (!th[p]) job_thread(&jobs[p]);
  }
  jobs[0] = {ctx, fn, 0, N, n};
  job_thread(&jobs[0]);
  for (int p = 1; p < N; p++)
    if (th[p]) plat_thread_join(th[p]);
}

void ciel_genere(const u32 *src, int w, int h, int k, u32 *out) {
  // Static storage: two calls must not overlap.
  static float at[CIEL_MIST];
  memset(at, 0, sizeof at);
  ciel_paint(src, w, h, k, out, at);
  const char *br = getenv("ZEL_CIEL_BRUME");
  int flag;
  memcpy(&flag, &at[1539], sizeof flag);
  if (!br || flag != 1) return;
  // The variable's value is the drift at which the mist is frozen.
  float drift = (float)atof(br);
  ciel_mist_init();
  int W = w * k, H = h * k;
  for (int i = 0; i < H; i++)
    for (int j = 0; j < W; j++) {
      float m = ciel_mist_dens(at, (j + 0.5f) / k, (i + 0.5f) / k, drift);
      if (m <= 0) continue;
      u32 p = out[(size_t)i * W + j], o = 0;
      for (int ch = 0; ch < 3; ch++) {
        float c = (float)((p >> (8 * ch)) & 255);
        int v = (int)((at[1536 + ch] * 255 - c) * m + c + 0.5f);
        v = v < 0 ? 0 : v > 255 ? 255 : v;
        o |= (u32)v << (8 * ch);
      }
      out[(size_t)i * W + j] = o;
    }
}

void ciel_reset(void) {
  // The running repaint writes into a slot, so it has to finish before the slots are freed.
  reap(true);
  cur = nullptr;
  tick = 0;
  for (CielSlot *&s : cache)
    if (s) {
      free(s->picture);
      free(s);
      s = nullptr;
    }
}

int ciel_slot_state(int i) {
  if (i < 0 || i > 1 || !cache[i]) return 0;
  return cache[i]->state.load(std::memory_order_acquire);
}

int ciel_current(void) { return cur == nullptr ? -1 : cur == cache[0] ? 0 : 1; }
