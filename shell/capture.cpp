// Frame capture: converts the displayed VRAM area into the frame picture, and
// writes pictures as PNG (stored deflate blocks, no compression library).
#include "shell/capture.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <immintrin.h>

#include "core/machine.h"
#include "enhance/apercu.h"
#include "enhance/fx.h"
#include "enhance/line.h"
#include "enhance/vit.h"
#include "graphics/hires.h"
#include "graphics/interp.h"
#include "platform/canvas.h"
#include "platform/plat.h"
#include "shell/aq.h"
#include "shell/overlay.h"
#include "shell/headless.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/render.h"
#include "shell/wloop.h"

u32 grab_fb_bufs[2][FB_MAX_W * FB_MAX_H];
u32 *grab_fb = grab_fb_bufs[0];
int grab_fb_w, grab_fb_h;

static u32 c15[32768];

// A 15-bit colour as the picture's 32-bit pixel: on one value, or on each
// lane of a vector of them (a macro: a function passing a vector wider than
// the baseline's registers would change its calling convention).
#define C15_OF(v) (((v) & 31) << 19 | (((v) >> 5) & 31) << 11 | (((v) >> 10) & 31) << 3)
static void c15_build(void) {
  if (c15[32767]) return;
  for (u32 v = 0; v < 32768; v++) c15[v] = C15_OF(v);
}

// One conversion from a higher-resolution copy, shared with the workers;
// every field already multiplied by the scale.
static struct {
  const u16 *src;
  int pitch, scale, x, y, w, h;
} cv;

// Eight pixels at once: the table's own formula on each lane, so every
// pixel is the one c15 gives (built for AVX2 too: one instruction a step,
// chosen at run time).
static inline __attribute__((always_inline)) void conv_run_n(const u16 *in, u32 *out, int n) {
  typedef u16 P8 __attribute__((vector_size(16)));
  typedef u32 W8 __attribute__((vector_size(32)));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    P8 p;
    memcpy(&p, in + i, sizeof p);
    const W8 v = __builtin_convertvector(p, W8);
    const W8 o = C15_OF(v);
    memcpy(out + i, &o, sizeof o);
  }
  for (; i < n; i++) out[i] = C15_OF((u32)in[i]);
}
// Sixteen pixels a step: the three fields moved into place as 16-bit
// halves of the word (green and blue in the low half, red in the high one),
// then the halves interleaved.
__attribute__((target("avx2"))) static void conv_run8(const u16 *in, u32 *out, int n) {
  const __m256i gmask = _mm256_set1_epi16((short)0xF800), fmask = _mm256_set1_epi16(0xF8);
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    // Pixels 0-3 and 4-7 in the low quarters of the two halves, 8-11 and
    // 12-15 in the high ones, as the interleaves take them.
    const __m256i v = _mm256_permute4x64_epi64(_mm256_loadu_si256((const __m256i *)(in + i)), _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i lo = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(v, 6), gmask),
                                       _mm256_and_si256(_mm256_srli_epi16(v, 7), fmask));
    const __m256i hi = _mm256_and_si256(_mm256_slli_epi16(v, 3), fmask);
    _mm256_storeu_si256((__m256i *)(out + i), _mm256_unpacklo_epi16(lo, hi));
    _mm256_storeu_si256((__m256i *)(out + i + 8), _mm256_unpackhi_epi16(lo, hi));
  }
  conv_run_n(in + i, out + i, n - i);
}
void grab_conv_run(const u16 *in, u32 *out, int n) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) conv_run8(in, out, n);
  else conv_run_n(in, out, n);
}

static void conv_row(const u16 *src, int r) {
  int rows = 512 * cv.scale;
  const u16 *row = src + (size_t)((cv.y + r) % rows) * cv.pitch;
  u32 *out = grab_fb + (size_t)r * cv.w;
  if (cv.pitch < cv.x + cv.w)
    for (int i = 0; i < cv.w; i++) out[i] = c15[row[(cv.x + i) % cv.pitch] & 0x7FFF];
  else
    grab_conv_run(row + cv.x, out, cv.w);
}

void grab_conv_part(int part, int n) {
  for (int r = part; r < cv.h; r += n) conv_row(cv.src, r);
}

// Runs of rows go to whichever participant asks first, so one that loses
// its processor holds up no fixed share of the picture.
enum { CONV_RUN = 16 };
static LineAlone<std::atomic<int>> conv_next_line;
static std::atomic<int> &conv_next = conv_next_line.v;

static void conv_job(int, int) {
  for (int r0 = conv_next.fetch_add(CONV_RUN, std::memory_order_relaxed); r0 < cv.h;
       r0 = conv_next.fetch_add(CONV_RUN, std::memory_order_relaxed))
    for (int r = r0; r < cv.h && r < r0 + CONV_RUN; r++) conv_row(cv.src, r);
}

// An in-between picture's rows are converted by the parts of its drawing
// job, each its own bands' rows once they are drawn (still in its cache),
// from the copy the job draws into.
static void conv_bands(int part, int nparts) {
  const int s = cv.scale, rows = 512 * s, R = PART_ROWS * s;
  if (nparts == 1 || cv.h > rows) {
    for (int r = 0; r < cv.h; r++)
      if (gpu_row_part((cv.y + r) % rows, s, nparts) == part) conv_row(hv_run_buf, r);
    return;
  }
  // Only the picture's rows under the part's rows of the copy: each copy
  // row is at most one picture row.
  for (int t = 0; t < rows; t += R) {
    if (gpu_row_part(t, s, nparts) != part) continue;
    for (int k = 0; k < R; k++) {
      const int r = ((t + k - cv.y) % rows + rows) % rows;
      if (r < cv.h) conv_row(hv_run_buf, r);
    }
  }
}

static void conv_setup(const u16 *src, int scale, int x, int y, int w, int h) {
  c15_build();
  grab_fb_w = w * scale;
  grab_fb_h = h * scale;
  cv.src = src;
  cv.pitch = VRAM_W * scale;
  cv.scale = scale;
  cv.x = x * scale;
  cv.y = y * scale;
  cv.w = grab_fb_w;
  cv.h = grab_fb_h;
}

// The post passes over fb, converted from src (made by conv_setup) unless
// `converted`.
static void grab_post(const u16 *src, int scale, int converted) {
  double t0 = aq_perf_on || gpu_perf_on ? plat_ms() : 0;
  if (!converted) {
    conv_next.store(0, std::memory_order_relaxed);
    gpu_parallel_shared(conv_job, nullptr);
  }
  double t1 = aq_perf_on || gpu_perf_on ? plat_ms() : 0;
  fx_post(grab_fb, src, scale, cv.x, cv.y, cv.w, cv.h);
  double tv = gpu_perf_on ? plat_ms() : 0;
  if (scale > 1 && fx_speed) {
    vit_course = ovl_race() >= 0;
    vit_post(grab_fb, src, scale, cv.x, cv.y, cv.w, cv.h);
  }
  double t2 = aq_perf_on || gpu_perf_on ? plat_ms() : 0;
  if (aq_perf_on) {
    aq_pf[2] += t1 - t0;
    aq_pf[3] += t2 - t1;
  }
  if (gpu_perf_on) {
    gpu_stage[GS_CONV] += t1 - t0;  // the drawing job's share is added by it
    gpu_stage[GS_POST] += tv - t1;
    gpu_stage[GS_SPEED] += t2 - tv;
  }
}

void grab_from(const u16 *src, int scale, int x, int y, int w, int h) {
  PipeLock g;
  conv_setup(src, scale, x, y, w, h);
  grab_post(src, scale, 0);
}

void grab_live(void) {
  // The conversion and the post passes use the pipeline state and the pool.
  PipeLock g;
  int x, y, w, h, is24;
  gpu_display_rect(&x, &y, &w, &h, &is24);
  if (w <= 0) {
    grab_fb_w = 320;
    grab_fb_h = 240;
    memset(grab_fb, 0, sizeof(u32) * 320 * 240);
    return;
  }
  if (h > 576) h = 576;
  gpu_hv_refresh();
  gpu_flush();
  if (gpu_hvram && !is24) {
    grab_from(gpu_hvram, gpu_scale, x, y, w, h);
    return;
  }
  // The displayed area may run past the right or bottom edge of VRAM: both
  // wrap, like the console's display fetch.
  c15_build();
  grab_fb_w = w;
  grab_fb_h = h;
  for (int i = 0; i < h; i++) {
    const u16 *row = gpu_vram + ((y + i) & 511) * VRAM_W;
    u32 *out = grab_fb + (size_t)i * w;
    if (is24) {
      const u8 *bytes = (const u8 *)row;
      for (int j = 0; j < w; j++) {
        int o = 2 * x + 3 * j;
        out[j] = (u32)bytes[o & 2047] << 16 | (u32)bytes[(o + 1) & 2047] << 8 | bytes[(o + 2) & 2047];
      }
    } else {
      for (int j = 0; j < w; j++) out[j] = c15[row[(x + j) & 1023] & 0x7FFF];
    }
  }
}

int grab_interp(double position, double fraction) {
  PipeLock g;
  int x, y, w, h, is24;
  gpu_display_rect(&x, &y, &w, &h, &is24);
  if (w <= 0 || is24) return 0;
  u32 field = 0, period = 1;
  int kind = gpu_interp_info(&field, &period);
  if (kind == 0) return 0;
  if (kind == 2)
    fraction = 1;
  else if (fraction < 0)
    fraction = (position - (double)field) / period;
  if (h > 576) h = 576;
  int ix, iy;
  // The picture is converted as the drawing job's parts finish their bands;
  // the copy is drawn at the display start of the last record.
  int s = gpu_scale, ox = interp_recs[interp_last].org_x, oy = interp_recs[interp_last].org_y, was_w = grab_fb_w, was_h = grab_fb_h;
  conv_setup(nullptr, s, ox, oy, w, h);
  hv_run_after = conv_bands;
  // The workers are woken now, while the vertices slide, rather than by the
  // drawing job, and stay up through the picture's passes.
  pool_run_begin();
  double t0 = aq_perf_on ? plat_ms() : 0;
  int drawn = gpu_interp_render(fraction, &ix, &iy);
  hv_run_after = nullptr;
  if (aq_perf_on) aq_pf[1] += plat_ms() - t0;
  if (!drawn) {
    pool_run_end();
    grab_fb_w = was_w;
    grab_fb_h = was_h;
    return 0;
  }
  int converted = interp_list_n > 0 && interp_scale == s && ix == ox && iy == oy;
  vit_alpha = (float)(fraction < 0 ? 0 : fraction > 1 ? 1 : fraction);
  conv_setup(gpu_ivram, interp_scale, ix, iy, w, h);
  grab_post(gpu_ivram, interp_scale, converted);
  pool_run_end();
  vit_alpha = 1;
  return 1;
}

void grab_at(double position, double fraction) {
  PipeLock g;
  if (!grab_interp(position, fraction)) grab_live();
}

void grab_rec(double position, int *w, int *h) {
  grab_at(position, -1);
  *w = grab_fb_w;
  *h = grab_fb_h;
}

void grab_menu_shot(const char *path, int tab) {
  // Without a tab the picture is an --ecran one.
  const char *option = tab >= 0 ? "--menu-shot" : "--ecran";
  if (tab >= 0) {
    menu_open = 1;
    menu_tab = tab;
    menu_cursor = opt_cur.ms_ligne;
  }
  View v;
  render_view_take(&v);
  // The size was bounded when read.
  Canvas c;
  if (cv_alloc(&c, opt_cur.ms_w, opt_cur.ms_h)) {
    render_draw(&c, grab_fb, grab_fb_w, grab_fb_h, &v);
    if (tab == 6 && getenv("APERCU_BENCH")) {
      // The first computation pays for first-time buffers: time a second.
      fprintf(stderr, "aperçu du menu (1er calcul) : %.1f ms\n", apercu_ms());
      apercu_oublie();
      render_draw(&c, grab_fb, grab_fb_w, grab_fb_h, &v);
    }
    if (c.pitch == c.w) {
      if (!grab_save_png_buf(path, c.px, c.w, c.h)) hl_out_failed(option, path);
    } else {
      u32 *rows = (u32 *)malloc(sizeof(u32) * (size_t)c.w * (size_t)c.h);
      if (rows) {
        for (int r = 0; r < c.h; r++) memcpy(rows + (size_t)r * c.w, c.px + (size_t)r * c.pitch, sizeof(u32) * c.w);
        if (!grab_save_png_buf(path, rows, c.w, c.h)) hl_out_failed(option, path);
        free(rows);
      }
    }
    cv_free(&c);
  }
  if (tab == 6) fprintf(stderr, "aperçu du menu : %.1f ms\n", apercu_ms());
  menu_open = 0;
}

int grab_wt_f, grab_wt_saved = -1;

[[noreturn]] static void wt_failed(const char *path) {
  hl_out_failed("--fenetre-test", path);
  wrun_end();
}

void grab_wt_dump(int smooth) {
  // The interval was checked when read; a step below 1 would divide by zero.
  int step = opt_cur.wt_step >= 1 ? opt_cur.wt_step : 25;
  if (!opt_cur.wt_dir[0] || grab_wt_f % step != 0 || grab_wt_f == grab_wt_saved) return;
  char path[OPT_PATH + 32];
  snprintf(path, sizeof path, "%s/f_%d.png", opt_cur.wt_dir, grab_wt_f);
  // A picture or a line that cannot be written fails the whole test.
  if (!grab_save_png_buf(path, grab_fb, grab_fb_w, grab_fb_h)) wt_failed(path);
  grab_wt_saved = grab_wt_f;
  snprintf(path, sizeof path, "%s/info.txt", opt_cur.wt_dir);
  FILE *f = plat_fopen(path, "ab");
  if (!f) wt_failed(path);
  int x, y, w, h, is24;
  gpu_display_rect(&x, &y, &w, &h, &is24);
  u32 last = 0, dist = 0;
  int info = gpu_interp_info(&last, &dist);
  fprintf(f, "%d emu=%u aff=%d,%d %dx%d 24=%d interp=%d vue=%u dt=%u fluide=%d large=%d\n", grab_wt_f, zel_mach->vblank_count, x,
          y, w, h, is24, info, last, dist, smooth, render_wide_now());
  int bad = ferror(f);
  if (fclose(f) != 0 || bad) wt_failed(path);
}

static u32 crc_table[256];

static u32 crc32_update(u32 crc, const u8 *p, size_t n) {
  if (!crc_table[1])
    for (u32 i = 0; i < 256; i++) {
      u32 c = i;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      crc_table[i] = c;
    }
  for (size_t i = 0; i < n; i++) crc = crc_table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

static void be32(u8 *p, u32 v) {
  p[0] = (u8)(v >> 24);
  p[1] = (u8)(v >> 16);
  p[2] = (u8)(v >> 8);
  p[3] = (u8)v;
}

void grab_chunk(FILE *f, const char *type, const u8 *data, u32 len) {
  u8 head[8];
  be32(head, len);
  memcpy(head + 4, type, 4);
  fwrite(head, 1, 8, f);
  if (len) fwrite(data, 1, len, f);
  u32 crc = crc32_update(0xFFFFFFFFu, (const u8 *)type, 4);
  crc = crc32_update(crc, data, len) ^ 0xFFFFFFFFu;
  u8 tail[4];
  be32(tail, crc);
  fwrite(tail, 1, 4, f);
}

int grab_save_png_buf(const char *path, const u32 *pix, int w, int h) {
  FILE *f = plat_fopen(path, "wb");
  if (!f) return 0;
  size_t rowb = 1 + 3 * (size_t)w, raw = rowb * h;
  size_t blocks = raw / 65535 + 1;
  size_t zlen = 2 + raw + 5 * blocks + 4;
  u8 *z = (u8 *)malloc(zlen);
  if (!z) {
    fclose(f);
    return 0;
  }
  // zlib stream of stored blocks: the raw image is produced row by row
  // straight into the blocks, a block header wherever 65,535 bytes are full.
  u8 *o = z;
  *o++ = 0x78;
  *o++ = 0x01;
  size_t left = raw, room = 0;
  auto block = [&]() {
    size_t n = left < 65535 ? left : 65535;
    left -= n;
    room = n;
    *o++ = left == 0 ? 1 : 0;
    *o++ = (u8)n;
    *o++ = (u8)(n >> 8);
    *o++ = (u8)~n;
    *o++ = (u8)(~n >> 8);
  };
  if (raw == 0) block();
  auto put = [&](u8 b) {
    if (room == 0) block();
    *o++ = b;
    room--;
  };
  for (int y = 0; y < h; y++) {
    put(0);
    const u32 *row = pix + (size_t)y * w;
    for (int x = 0; x < w; x++) {
      put((u8)(row[x] >> 16));
      put((u8)(row[x] >> 8));
      put((u8)row[x]);
    }
  }
  // Adler-32 of the raw image, read back from the blocks; the sums are
  // reduced every 5,552 bytes, the most that cannot overflow 32 bits.
  u32 a1 = 1, a2 = 0;
  const u8 *q = z + 2;
  for (size_t done = 0; done < raw;) {
    size_t n = (size_t)q[1] | (size_t)q[2] << 8;
    q += 5;
    done += n;
    while (n > 0) {
      size_t k = n < 5552 ? n : 5552;
      n -= k;
      while (k--) {
        a1 += *q++;
        a2 += a1;
      }
      a1 %= 65521;
      a2 %= 65521;
    }
  }
  be32(o, a2 << 16 | a1);
  o += 4;
  static const u8 sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  fwrite(sig, 1, 8, f);
  u8 ihdr[13];
  be32(ihdr, (u32)w);
  be32(ihdr + 4, (u32)h);
  ihdr[8] = 8;
  ihdr[9] = 2;
  ihdr[10] = ihdr[11] = ihdr[12] = 0;
  grab_chunk(f, "IHDR", ihdr, 13);
  grab_chunk(f, "IDAT", z, (u32)(o - z));
  grab_chunk(f, "IEND", nullptr, 0);
  free(z);
  // The error flag keeps every failed write since the open.
  int ok = !ferror(f);
  if (fclose(f) != 0) ok = 0;
  return ok;
}
