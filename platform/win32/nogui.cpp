// The Windows program without its window, sound, pad and message boxes: a
// headless-only build ("no window", no device). Pictures and texts come
// from the portable canvas and text code.
#include <cstdio>
#include <cstring>

#include "platform/msgbox.h"
#include "platform/pad.h"
#include "platform/sound.h"
#include "platform/window.h"

int plat_has_display(void) { return 0; }

void win_fit_size(int area_w, int area_h, int *w, int *h) {
  if (area_w <= 0 || area_h <= 0 || *w <= 0 || *h <= 0) return;
  if (*w <= area_w && *h <= area_h) return;
  // Both sides by the same factor: the picture keeps its shape.
  if ((long long)area_w * *h <= (long long)area_h * *w) {
    *h = (int)((long long)*h * area_w / *w);
    *w = area_w;
  } else {
    *w = (int)((long long)*w * area_h / *h);
    *h = area_h;
  }
  if (*w < 1) *w = 1;
  if (*h < 1) *h = 1;
}

int win_open(const char *, int, int) {
  fprintf(stderr, "fenêtre : programme construit sans fenêtre\n");
  return 0;
}
void win_close(void) {}
int win_is_open(void) { return 0; }
int win_next_event(WinEvent *e) {
  memset(e, 0, sizeof *e);
  return 0;
}
void win_set_fullscreen(int) {}
int win_is_fullscreen(void) { return 0; }
void win_set_client_size(int, int) {}
void win_client_size(int *w, int *h) { *w = *h = 0; }
int win_show(const Canvas *) { return 0; }
int win_present_on_thread(void) { return 0; }
int win_vsync(void) { return 0; }
double win_present_ms(void) { return 0; }
void win_show_pending(void) {}

int snd_open(void) { return 0; }
void snd_close(void) {}
int snd_is_open(void) { return 0; }
int snd_queued(void) { return 0; }
void snd_pause(int) {}
int snd_submit(const s16 *, int) { return 0; }

void pad_device_event(int, int) {}
int pad_read(PadState *p) {
  memset(p, 0, sizeof *p);
  return 0;
}

void plat_msg_box(const char *, const char *) {}
void plat_msg_box_off(void) {}
