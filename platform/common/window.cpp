#include "platform/window.h"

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
