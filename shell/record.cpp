/*
 * Turns a range of emulated frames into raw video, a WAV file and a text line giving size, rate
 * and picture count. record_parse sets the range, folder and size; record_vblank then opens the
 * files at the first wanted frame, appends sound, and writes the pictures that have come due
 * through record_fit. record_close finishes the files and empties record_dir, which makes
 * record_wants refuse later frames.
 */
#include "shell/record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/hw.h"
#include "core/machine.h"
#include "shell/capture.h"
#include "shell/headless.h"
#include "platform/plat.h"

char record_dir[260];
int record_from = -1, record_to = -1;
int record_W = 1920, record_H = 1080;
// rec_k is the index of the next output picture, rec_wav_n the count of 4-byte stereo sample pairs
// written.
static u32 rec_k, rec_frames, rec_wav_n;

namespace {

FILE *rec_v, *rec_a;
u8 *rec_canvas;

// Stops recording after a failed write; what was written stays readable.
void write_failed(const char *what) {
  // record_close frees the canvas and closes both files, so a caller must return straight after
  // this.
  fprintf(stderr, "--record : écriture impossible dans %s/%s : l'enregistrement s'arrête\n", record_dir, what);
  hl_failed = 1;
  record_close();
}

// Bilinear weights of one output coordinate on pixel centres.
struct Tap {
  int a, b;
  double t;
};
Tap tap(int i, int src, int dst) {
  // From 4 to 8 pixels, i = 1 gives 1.5 * 4 / 8 - 0.5 = 0.25: pixels 0 and 1, a quarter of the
  // way. At i = 7 the position is 3.25 and b stays at 3, so the edge pixel repeats.
  double y = (i + 0.5) * src / dst - 0.5;
  if (y < 0) y = 0;
  int a = (int)y;
  if (a > src - 1) a = src - 1;
  int b = a + 1 < src ? a + 1 : a;
  return {a, b, y - a};
}

u8 mix(u32 p00, u32 p01, u32 p10, u32 p11, double tx, double ty, int shift) {
  double c00 = (p00 >> shift) & 255, c01 = (p01 >> shift) & 255;
  double c10 = (p10 >> shift) & 255, c11 = (p11 >> shift) & 255;
  double top = c00 + (c01 - c00) * tx, bot = c10 + (c11 - c10) * tx;
  return (u8)(top + (bot - top) * ty + 0.5);
}

}  // namespace

int record_parse(const char *text) {
  const char *dash = strchr(text, '-'), *colon = strchr(text, ':');
  if (!dash || !colon || dash > colon) return 0;
  int f = atoi(text), g = atoi(dash + 1);
  char dir[sizeof record_dir];
  size_t len = strlen(colon + 1);
  if (len >= sizeof dir) {
    fprintf(stderr, "--record : nom de dossier trop long\n");
    return 0;
  }
  memcpy(dir, colon + 1, len + 1);
  int w = 1920, h = 1080;
  // A colon at most two characters in is a drive letter's, not the size's.
  char *last = strrchr(dir, ':');
  // "10-70:out:640x480" is cut to folder "out" here. A size that does not parse or is under
  // 320x240 is still cut off, and 1920x1080 stays.
  if (last && last - dir > 2 && strchr(last + 1, 'x')) {
    *last = 0;
    int sw, sh;
    if (sscanf(last + 1, "%dx%d", &sw, &sh) == 2 && sw >= 320 && sh >= 240) {
      if (sw > RECORD_MAX_W || sh > RECORD_MAX_H) {
        fprintf(stderr, "--record : taille %dx%d trop grande (au plus %dx%d), pas d'enregistrement\n", sw, sh,
                RECORD_MAX_W, RECORD_MAX_H);
        return 0;
      }
      w = sw;
      h = sh;
    }
  }
  if (f >= g) return 0;
  // The globals change only once every check has passed, so refused text leaves the earlier
  // settings whole.
  memcpy(record_dir, dir, sizeof dir);
  record_from = f;
  record_to = g;
  record_W = w;
  record_H = h;
  return 1;
}

// The first bound is exclusive: 10-70 records frames 11 to 70, sixty in all.
int record_wants(int frame) { return record_dir[0] && frame > record_from && frame <= record_to; }

void record_fit(const u32 *pic, int w, int h, int wide, u8 *canvas, int W, int H) {
  memset(canvas, 0, (size_t)W * (size_t)H * 3);
  if (w <= 0 || h <= 0) return;
  int tw = W, th = H;
  // A picture that is not wide is held to 4:3 and centred on black: a 1920x1080 canvas gets
  // 1440x1080 with 240 black columns on each side.
  if (!wide) {
    tw = W < 4 * H / 3 ? W : 4 * H / 3;
    th = W < 4 * H / 3 ? 3 * W / 4 : H;
  }
  int ox = (W - tw) / 2, oy = (H - th) / 2;
  for (int i = 0; i < th; i++) {
    u8 *row = canvas + ((size_t)(oy + i) * (size_t)W + (size_t)ox) * 3;
    // From three times the source width upwards pixels are repeated, not blended; a 320-pixel
    // picture shown 1440 wide takes this path.
    if (tw >= 3 * w) {
      const u32 *src = pic + (size_t)((s64)h * i / th) * (size_t)w;
      for (int x = 0; x < tw; x++) {
        u32 p = src[(s64)w * x / tw];
        row[3 * x] = (u8)(p >> 16);
        row[3 * x + 1] = (u8)(p >> 8);
        row[3 * x + 2] = (u8)p;
      }
      continue;
    }
    Tap ty = tap(i, h, th);
    const u32 *r0 = pic + (size_t)ty.a * (size_t)w, *r1 = pic + (size_t)ty.b * (size_t)w;
    for (int x = 0; x < tw; x++) {
      Tap tx = tap(x, w, tw);
      for (int c = 0; c < 3; c++)
        row[3 * x + c] = mix(r0[tx.a], r0[tx.b], r1[tx.a], r1[tx.b], tx.t, ty.t, 16 - 8 * c);
    }
  }
}

void record_vblank(int n, int wide, RecGrabFn grab, const s16 *sound, int count) {
  if (!record_wants(n)) return;
  if (!rec_v) {
    char path[300];
    snprintf(path, sizeof path, "%s/video.rgb", record_dir);
    rec_v = plat_fopen(path, "wb");
    snprintf(path, sizeof path, "%s/audio.wav", record_dir);
    // Each step runs only if the one before succeeded, so testing rec_canvas alone covers all
    // three.
    rec_a = rec_v ? plat_fopen(path, "wb") : nullptr;
    rec_canvas = rec_a ? (u8 *)malloc((size_t)record_W * (size_t)record_H * 3) : nullptr;
    if (!rec_canvas) {
      fprintf(stderr, "--record : fichiers impossibles à créer dans le dossier %s\n", record_dir);
      hl_failed = 1;  // the run goes on, but does not end as a success
      if (rec_v) fclose(rec_v);
      if (rec_a) fclose(rec_a);
      rec_v = rec_a = nullptr;
      // Without this the next frame would try to create the files again.
      record_dir[0] = 0;
      return;
    }
    rec_k = rec_frames = rec_wav_n = 0;
    // The length is not known yet; record_close writes the header again with the real count.
    hl_wav_header(rec_a, 0);
  }
  if (count > 0) {
    if (fwrite(sound, 4, (size_t)count, rec_a) != (size_t)count) return write_failed("audio.wav");
    rec_wav_n += (u32)count;
  }
  // Emulated frames per output picture: 5/6 at 50 Hz, so pictures fall
  // between emulated frames and take in-between pictures there.
  double s = hw_hz / 60.0;
  int d = n - record_from;
  size_t bytes = (size_t)record_W * (size_t)record_H * 3;
  // Picture k is due at k * s frames. With s = 5/6, frame 1 yields pictures 0 and 1, and frames 2
  // to 5 one each: six pictures for five frames.
  while (rec_k * s < d) {
    int w = 0, h = 0;
    // k * s - (d - 1) lies between 0 and 1, the fraction of the way from the previous vertical
    // blank to this one.
    grab(zel_mach->vblank_count - 1 + rec_k * s - (d - 1), &w, &h);
    record_fit(grab_fb, w, h, wide, rec_canvas, record_W, record_H);
    if (fwrite(rec_canvas, 1, bytes, rec_v) != bytes) return write_failed("video.rgb");
    rec_frames++;
    rec_k++;
  }
  if (n == record_to) record_close();
}

void record_close(void) {
  // rec_v doubles as the open flag, so closing twice, or closing when nothing was recorded, does
  // nothing.
  if (!rec_v) return;
  int ok = fclose(rec_v) == 0;
  rec_v = nullptr;
  hl_wav_header(rec_a, rec_wav_n);
  // ferror also catches a failed header write, which returns nothing to test here.
  ok &= !ferror(rec_a);
  ok &= fclose(rec_a) == 0;
  rec_a = nullptr;
  char path[300];
  snprintf(path, sizeof path, "%s/info.txt", record_dir);
  FILE *f = plat_fopen(path, "wb");
  if (f) {
    fprintf(f, "%d %d 60 %u\n", record_W, record_H, rec_frames);
    ok &= fclose(f) == 0;
  } else {
    ok = 0;
  }
  if (!ok) {
    fprintf(stderr, "--record : écriture impossible dans %s : fichiers incomplets\n", record_dir);
    hl_failed = 1;
  }
  fprintf(stderr, "--record : %u images (%d x %d, 60 i/s), %.2f s de son dans %s\n", rec_frames, record_W, record_H,
          rec_wav_n / 44100.0, record_dir);
  free(rec_canvas);
  rec_canvas = nullptr;
  record_dir[0] = 0;
}
