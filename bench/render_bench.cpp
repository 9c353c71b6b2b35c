// Cost of drawing one window picture: the frame picture (640 x 480, as at
// x2) stretched into the client area with its boxes, plus the menu when it
// is open. The copy to the screen is the window layer's and not counted.
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/canvas.h"
#include "shell/menu.h"
#include "shell/render.h"
#include "shell/settings.h"

static double ms_per_picture(int W, int H, int open, int smooth) {
  std::vector<u32> pic(640 * 480);
  for (size_t i = 0; i < pic.size(); i++) pic[i] = (u32)(i * 2654435761u) & 0xFFFFFF;
  Canvas c;
  if (!cv_alloc(&c, W, H)) return -1;
  menu_open = open;
  menu_tab = 8;
  cfg.lissage = smooth;
  View v;
  view_take(&v);
  render(&c, pic.data(), 640, 480, &v);  // fonts made outside the timing
  const int n = 200;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; i++) render(&c, pic.data(), 640, 480, &v);
  auto t1 = std::chrono::steady_clock::now();
  cv_free(&c);
  menu_open = 0;
  return std::chrono::duration<double, std::milli>(t1 - t0).count() / n;
}

int main() {
  menu_init(0);
  const int sizes[2][2] = {{1280, 960}, {1920, 1080}};
  for (const auto &s : sizes)
    for (int smooth = 0; smooth < 2; smooth++)
      printf("render %dx%d %s : menu fermé %.2f ms, menu ouvert %.2f ms\n", s[0], s[1], smooth ? "lissé" : "net",
             ms_per_picture(s[0], s[1], 0, smooth), ms_per_picture(s[0], s[1], 1, smooth));
}
