// The windowed run on a virtual X server (started here when no display is
// set): pacing of a 20 s run (mean and 99th percentile interval between
// frames, "saccade" lines), the main thread's work per frame against a
// headless run of the same ROM, and the cost of one window picture
// (drawing, stretch and presentation) at two client sizes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/canvas.h"
#include "platform/plat.h"
#include "platform/window.h"
#include "shell/capture.h"
#include "shell/menu.h"
#include "shell/aq.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/wloop.h"

namespace {

// Measures the windowed program by running a copy of this executable as child processes: one mode
// plays the ROM in a window and times its frames through step_hook, the other times drawing and
// presentation alone. main prepares a display, a temporary directory and a headless reference run,
// then reads the children's output through pipes. The timing globals live in the child, so its
// figures reach main only as the RESULT line.
const int FRAMES = 1000;  // 20 s at 50 Hz
std::vector<double> stamps;
// wait0 is aq_wait at the first stamp, enter the time the current step began, and in_step the time
// spent inside steps since that stamp.
double wait0, enter, in_step;

void step_hook(int leaving) {
  if (!leaving) {
    enter = plat_ms();
    return;
  }
  // The first step is left out because the measured span starts at its end; in_step and total then
  // cover the same frames.
  if (!stamps.empty()) in_step += plat_ms() - enter;
  stamps.push_back(plat_ms());
  if (stamps.size() == 1) wait0 = aq_wait;
  if (grab_wt_f < FRAMES) return;
  std::vector<double> d;
  for (size_t i = 1; i < stamps.size(); i++) d.push_back(stamps[i] - stamps[i - 1]);
  double total = stamps.back() - stamps.front();
  std::vector<double> s = d;
  std::sort(s.begin(), s.end());
  double waited = aq_wait - wait0;
  // The order must match the sscanf in main: mean, 99th percentile and worst interval, then work
  // per frame and step time per frame, both less the waits. With 1000 intervals the percentile is
  // the sorted element 990.
  printf("RESULT %.3f %.3f %.3f %.3f %.3f\n", total / d.size(), s[s.size() * 99 / 100], s.back(),
         (total - waited) / d.size(), (in_step - waited) / d.size());
  fflush(stdout);
}

int child_window(const char *disc, const char *rom, const char *dir) {
  // Has to be installed before zel_main, which runs the whole session.
  wrun_step_hook = step_hook;
  std::string wt = std::to_string(FRAMES) + ":" + dir + "/wt:100000";
  // At x1, like the headless run it is compared with.
  const char *argv[] = {"zelnative", disc, "--bios", rom, "--fenetre-test", wt.c_str(), "--scale", "1", nullptr};
  return zel_main(8, (char **)argv);
}

int child_present(void) {
  const int sizes[2][2] = {{1280, 960}, {1920, 1080}};
  // The game's picture at x2 and at x4 (640 x 480 and 1280 x 960).
  const int pics[2][2] = {{640, 480}, {1280, 960}};
  menu_init(0);
  for (const auto &sz : sizes) {
    if (!win_open("banc", sz[0], sz[1])) return 1;
    Canvas c;
    cv_alloc(&c, sz[0], sz[1]);
    for (const auto &ps : pics) {
      std::vector<u32> pic((size_t)ps[0] * ps[1]);
      for (size_t i = 0; i < pic.size(); i++) pic[i] = (u32)(i * 2654435761u) & 0xFFFFFF;
      for (int k = 0; k < 3; k++) {
        // Sharp and smooth with the menu shut, then smooth with it open.
        const int open = k == 2;
        settings_cfg.lissage = k > 0;
        menu_open = open;
        menu_tab = 6;
        View v;
        // Taken after the settings and menu state are changed, so that the view can reflect them.
        render_view_take(&v);
        // One untimed draw keeps first-use work out of the averages.
        render_draw(&c, pic.data(), ps[0], ps[1], &v);
        const int n = 100;
        double r = 0, p = 0;
        for (int i = 0; i < n; i++) {
          double t0 = plat_ms();
          render_draw(&c, pic.data(), ps[0], ps[1], &v);
          double t1 = plat_ms();
          win_show(&c);
          win_show_pending();
          p += plat_ms() - t1;
          r += t1 - t0;
        }
        printf("image %dx%d dans la fenêtre %dx%d, menu %s, lissage %s : dessin %.2f ms + présentation %.2f ms = %.2f ms\n",
               ps[0], ps[1], sz[0], sz[1], open ? "ouvert" : "fermé", v.lissage ? "doux" : "net", r / n, p / n,
               (r + p) / n);
      }
    }
    menu_open = 0;
    cv_free(&c);
    win_close();
  }
  return 0;
}

// Blocks until the command closes its output. A failed popen gives an empty string, and the exit
// status is not returned, so callers judge by the text.
std::string run(const std::string &cmd) {
  std::string out;
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  // The child modes come first: main starts them with these switches, and they need none of the
  // setup below.
  if (argc >= 5 && !strcmp(argv[1], "--fenetre")) return child_window(argv[2], argv[3], argv[4]);
  if (argc >= 2 && !strcmp(argv[1], "--presenter")) return child_present();
  std::string build = argc > 1 ? argv[1] : "build-bench";
  if (access((build + "/zelnative").c_str(), X_OK) != 0) {
    fprintf(stderr, "banc fenêtre : %s/zelnative absent\n", build.c_str());
    return 1;
  }
  std::string disc = build + "/tests/discs/shell_boot/shell_boot.iso";
  std::string rom = build + "/tests/guest/shell_win.rom";
  // mkdtemp writes the final name into this array, so it cannot be a string literal.
  char tmpl[] = "/tmp/zelbancXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  std::string dir = tmpl;

  pid_t xv = 0;
  if (!plat_has_display()) {
    std::string fd = dir + "/display";
    xv = fork();
    if (xv == 0) {
      // The exec makes Xvfb replace the shell, so xv is the server's own process id and the final
      // kill reaches it. Xvfb writes its display number to descriptor 3, redirected here to a
      // file.
      execlp("sh", "sh", "-c", ("exec Xvfb -displayfd 3 -screen 0 2048x1536x24 -nolisten tcp 3>" + fd + " 2>/dev/null").c_str(),
             (char *)nullptr);
      // Leaves without flushing stdio buffers inherited from the parent.
      _exit(127);
    }
    std::string num;
    // Waits up to about 10 s for the number to appear in the file.
    for (int i = 0; i < 100 && num.empty(); i++) {
      plat_sleep_ms(100);
      num = run("cat " + fd + " 2>/dev/null");
      while (!num.empty() && (num.back() == '\n')) num.pop_back();
    }
    if (num.empty()) {
      fprintf(stderr, "banc fenêtre : Xvfb absent\n");
      return 0;
    }
    // Set before any child starts, since they inherit the environment.
    setenv("DISPLAY", (":" + num).c_str(), 1);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  std::string self = dir + "/zelnative";
  // The process id is spelled out because /proc/self/exe would name cp itself.
  run("cp /proc/" + std::to_string(getpid()) + "/exe " + self);
  std::string hl = run(build + "/zelnative " + disc + " --bios " + rom + " --headless " + std::to_string(FRAMES) + " --vbench 1 2>&1");
  double hl_ms = 0;
  const char *v = strstr(hl.c_str(), "vbench : ");
  // %*d skips the frame count. If the line is absent, hl_ms stays 0 and the percentage below
  // prints as 0 instead of dividing by it.
  if (v) sscanf(v, "vbench : %*d VBlank, %lf", &hl_ms);

  std::string out = run(self + " --fenetre " + disc + " " + rom + " " + dir + " 2>/dev/null");
  double mean = 0, p99 = 0, worst = 0, work = 0, step = 0;
  const char *r = strstr(out.c_str(), "RESULT ");
  if (r) sscanf(r, "RESULT %lf %lf %lf %lf %lf", &mean, &p99, &worst, &work, &step);
  std::string log = run("cat " + dir + "/zelnative.log");
  int saccades = 0;
  for (size_t at = log.find("saccade"); at != std::string::npos; at = log.find("saccade", at + 1)) saccades++;
  // The percentage is the drift from the 20 ms period: a mean of 20.1 ms prints +0.50 %.
  printf("rythme fenêtré (%d images, 50 Hz) : écart moyen %.3f ms (période 20 ms, %+.2f %%), 99e centile %.2f ms, pire %.2f ms, "
         "%d lignes « saccade »\n",
         FRAMES, mean, (mean - 20) / 20 * 100, p99, worst, saccades);
  printf("travail du fil principal par image : fenêtré %.2f ms (dont pas fenêtré hors attentes %.2f ms), sans fenêtre "
         "%.2f ms (%+.0f %%)\n",
         work, step, hl_ms, hl_ms > 0 ? (work - hl_ms) / hl_ms * 100 : 0.0);
  fflush(stdout);
  printf("%s", run(self + " --presenter 2>/dev/null").c_str());

  // xv is still 0 when a display already existed, so only a server started here is stopped and
  // reaped.
  if (xv > 0) {
    kill(xv, SIGTERM);
    waitpid(xv, nullptr, 0);
  }
  run("rm -rf " + dir);
  return 0;
}
