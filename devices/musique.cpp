// Music from the other edition's disc: which of its CD audio tracks plays in
// place of the game's track, from where, and how loud, so that the swap is
// heard at the game's own loudness and at the same point of the piece.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/machine.h"
#include "devices/cdrom.h"
#include "devices/disc.h"

// Chooses a replacement for the game's audio track and publishes its track, start sector and gain
// in the cd_music_sub variables. cd_music_open accepts a disc, cd_music_map says which track
// replaces which, and cd_music_sub_begin works out the swap from the current play position.
// Loudness is measured on a track's first use and cached; cd_music_sub_t stays 0 whenever no swap
// applies.
int cd_music_sub_t, cd_music_sub_m;
u32 cd_music_sub_lba;
// Fixed point: 4096 is a gain of 1.
int cd_music_sub_gain = 4096;

static u8 mus_map[100];
static int mus_on;
// Zero means not measured yet; a measurement is never below 1.
static float rms0[100], rms1[100];

static int track_in_raw_stream(const DiscImage *d, int t) {
  for (int i = 0; i < d->nstreams; i++) {
    const DiscStream &s = d->streams[i];
    s64 l = d->track_start[t];
    if (s.sector_size == 2352 && l >= s.first && l < (s64)s.first + s.length) return 1;
  }
  return 0;
}

void cd_music_close(void) {
  img_close(&disc_other);
  memset(rms1, 0, sizeof rms1);
  cd_music_sub_t = 0;
}

int cd_music_open(const char *path) {
  // The previous disc is closed first, so a failed open leaves none.
  cd_music_close();
  if (!path || !img_open(&disc_other, path)) {
    cd_music_close();
    return 0;
  }
  int audio = 0, ok = 1;
  for (int t = 1; t <= disc_other.ntracks; t++) {
    if (!disc_other.track_audio[t]) continue;
    audio = 1;
    if (disc_other.kind != DISC_CHD && !track_in_raw_stream(&disc_other, t)) ok = 0;
  }
  if (!audio || !ok) {
    cd_music_close();
    return 0;
  }
  return 1;
}

void cd_music_map(const u8 *map) { memcpy(mus_map, map, sizeof mus_map); }
int cd_music_ready(void) { return disc_other.kind != DISC_CLOSED; }

void cd_music_enable(int on) {
  mus_on = on;
  if (cd_playing()) {
    cd_music_sub_t = 0;
    cd_music_sub_begin();
  }
}

// Square root by Newton steps kept in single precision, so the measure is
// the same wherever it is computed.
static float newton_sqrt(double mean) {
  if (mean <= 0) return 1.0f;
  float x = 1.0f;
  while ((double)x * x < mean) x *= 2.0f;
  // Starts from a power of two at or above the root: for 10000, x begins at 128, then goes to
  // 103.06 and 100.05.
  for (int i = 0; i < 30; i++) x = (float)((mean / x + x) / 2);
  return x < 1.0f ? 1.0f : x;
}

float cd_music_track_rms(DiscImage *d, int t) {
  u32 s = cd_track_start(d, t), e = cd_track_end(d, t);
  u32 len = e > s ? e - s : 0;
  if (len < 512) return 1.0f;
  u32 w = len / 128;
  // The fixed seed makes every measurement of a track read the same sectors.
  u32 x = 12345;
  double sum = 0;
  u64 count = 0;
  u8 buf[2352];
  for (u32 i = 0; i < 128; i++) {
    x = x * 1103515245u + 12345u;
    // Picks 4 sectors in each of 128 windows. At least 512 sectors make w at least 4, so the
    // modulus is never zero and the four stay inside the window.
    u32 first = s + i * w + (x >> 8) % (w - 3);
    for (u32 k = 0; k < 4 && first + k < e; k++) {
      if (!img_read_raw(d, first + k, buf)) continue;
      for (int j = 0; j < 1176; j++) {
        double v = (s16)(u16)(buf[2 * j] | buf[2 * j + 1] << 8);
        sum += v * v;
      }
      count += 1176;
    }
  }
  return newton_sqrt(count ? sum / (double)count : 0);
}

void cd_music_sub_begin(void) {
  cd_music_sub_t = 0;
  if (!mus_on || disc_other.kind == DISC_CLOSED) return;
  u32 p = cd_play_lba();
  int b = cd_track_of(&disc_game, p);
  // A position in the next track's pregap already belongs to that track.
  if (b < disc_game.ntracks && p >= disc_game.track_pregap[b + 1]) b++;
  if (b < 2 || b > 99) return;
  int c = mus_map[b];
  if (!c || c > disc_other.ntracks) return;
  u32 s = cd_track_start(&disc_game, b), e = cd_track_end(&disc_game, b);
  u32 s1 = cd_track_start(&disc_other, c), e1 = cd_track_end(&disc_other, c);
  if (e <= s || e1 <= s1) return;
  u32 at;
  // In the pregap the distance to the start is kept; should the subtraction wrap, the huge result
  // fails the check against e1. Inside the track the position is scaled: halfway through one is
  // halfway through the other.
  if (p < s)
    at = s1 - (s - p);
  else
    at = (u32)(s1 + (u64)(p - s) * (u64)(e1 - s1) / (u64)(e - s));
  if (at >= e1) return;
  clock_t c0 = clock();
  if (rms0[b] == 0) rms0[b] = cd_music_track_rms(&disc_game, b);
  if (rms1[c] == 0) rms1[c] = cd_music_track_rms(&disc_other, c);
  // Below 64 a track is too quiet, or was too short to measure, for a useful ratio.
  float ratio = (rms0[b] < 64 || rms1[c] < 64) ? 1.0f : rms0[b] / rms1[c];
  if (ratio < 0.25f) ratio = 0.25f;
  if (ratio > 2.0f) ratio = 2.0f;
  cd_music_sub_lba = at;
  cd_music_sub_gain = (int)(ratio * 4096);
  cd_music_sub_t = b;
  cd_music_sub_m = c;
  if (zel_mach->trace_level >= 1)
    fprintf(stderr, "[cd] musique : piste %d du jeu -> piste %d de l'autre disque, gain %.2f (%.0f / %.0f, %ld ms)\n", b,
            c, ratio, rms0[b], rms1[c], (long)((clock() - c0) * 1000 / CLOCKS_PER_SEC));
}
