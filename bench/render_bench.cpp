// Cost of drawing one window picture: the frame picture (640 x 480, and
// 2560 x 1920 as at x4) stretched into the client area with its boxes, plus
// the menu when it is open. The copy to the screen is the window layer's and
// not counted.
//
// The smooth stretch with a pixel's three channels in the lanes of one
// vector (where the processor has SSE4.1; the same picture bit for bit),
// main and this build alternated three times on one processor (load 7-9),
// ms per picture, menu closed:
//   640 x 480 into 1280 x 960     9.67-11.77 ->  3.56-4.51
//   640 x 480 into 1920 x 1080   12.20-15.68 ->  4.66-5.86
//   2560 x 1920 into 1280 x 960  25.05-31.07 -> 11.04-14.26
//   2560 x 1920 into 1920 x 1080 30.67-35.19 -> 11.90-13.09
// Instructions of one stretch alone (callgrind, the program around it
// included), 2560 x 1920 into 1280 x 960: 437M -> 261M; into 1920 x 1080:
// 581M -> 319M; 640 x 480 into 1280 x 960: 137M -> 72M.
// The program in a window of 1280 x 960 (virtual display) at x4, every
// effect, in-between pictures, smoothing on, PERF: the presentation
// thread's stretch 15.3-17.5 -> 6.3-8.6 ms a picture (blit 0.5-0.9), main
// and this build alternated twice at load 24-27.
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/canvas.h"
#include "shell/menu.h"
#include "shell/render.h"
#include "shell/settings.h"

static double ms_per_picture(int W, int H, int open, int smooth, int pw, int ph) {
  std::vector<u32> pic((size_t)pw * ph);
  for (size_t i = 0; i < pic.size(); i++) pic[i] = (u32)(i * 2654435761u) & 0xFFFFFF;
  Canvas c;
  if (!cv_alloc(&c, W, H)) return -1;
  menu_open = open;
  menu_tab = 8;
  settings_cfg.lissage = smooth;
  View v;
  render_view_take(&v);
  render_draw(&c, pic.data(), pw, ph, &v);  // fonts made outside the timing
  const int n = 200;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; i++) render_draw(&c, pic.data(), pw, ph, &v);
  auto t1 = std::chrono::steady_clock::now();
  cv_free(&c);
  menu_open = 0;
  return std::chrono::duration<double, std::milli>(t1 - t0).count() / n;
}

int main() {
  menu_init(0);
  const int sizes[2][2] = {{1280, 960}, {1920, 1080}};
  for (int x4 = 0; x4 < 2; x4++)
    for (const auto &s : sizes)
      for (int smooth = 0; smooth < 2; smooth++) {
        const int pw = x4 ? 2560 : 640, ph = x4 ? 1920 : 480;
        printf("render %dx%d de %dx%d %s : menu fermé %.2f ms, menu ouvert %.2f ms\n", s[0], s[1], pw, ph,
               smooth ? "lissé" : "net", ms_per_picture(s[0], s[1], 0, smooth, pw, ph),
               ms_per_picture(s[0], s[1], 1, smooth, pw, ph));
      }
}
