#include "shell/log.h"

#include <cstdio>
#include <ctime>

#include "core/game.h"
#include "core/hw.h"
#include "core/machine.h"
#include "core/rc.h"
#include "devices/cdrom.h"
#include "devices/chd.h"
#include "devices/disc.h"
#include "graphics/gpu.h"
#include "platform/plat.h"
#include "shell/chemin.h"
#include "shell/hang.h"
#include "shell/menu.h"
#include "shell/settings.h"
#include "shell/window.h"

double log_wl_show;
u32 log_wl_shown;

namespace {

u32 wl_n;
double wl_worst;
u32 wl_worst_f;
double wl_t5;
u64 note_misses;
u32 note_hunks;
double note_show;

}  // namespace

const char *log_rc_line(void) {
  static char text[120];
  if (rc_nblocks > 0)
    snprintf(text, sizeof text, "blocs traduits : %d dans ce programme", rc_nblocks);
  else
    snprintf(text, sizeof text, "blocs traduits : aucun dans ce programme (tout le code du jeu est interprété)");
  return text;
}

void log_open(const char *dir, const char *disc) {
  char path[CHEMIN_MAX];
  if (!path_make(path, sizeof path, "du journal", "pas de journal", "%szelnative.log", dir)) return;
  // A pipe nobody reads would stop the start, a device would swallow the
  // log: plain files only.
  int kind;
  hang_log = plat_open_plain(path, 'w', &kind);
  if (!hang_log) {
    if (kind == PLAT_FOLDER || kind == PLAT_OTHER)
      fprintf(stderr, "%s n'est pas un fichier ordinaire : pas de journal\n", path);
    return;
  }
  char when[64];
  time_t t = time(nullptr);
  struct tm lt;
  plat_local_time(t, &lt);
  strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &lt);
  fprintf(hang_log,
          "zelnative (compilé le %s %s), lancé le %s, %u cœurs\ndisque : %s\nréglages : résolution x%d, fluide %d, "
          "sous-pixel %d, perspective %d, format %d, plein écran %d, neige %d, éclairage %d\n",
          __DATE__, __TIME__, when, (unsigned)plat_cpu_count(), disc, settings_cfg.resolution + 1, settings_cfg.interpolation,
          settings_cfg.sous_pixel, settings_cfg.perspective, settings_cfg.format, settings_cfg.plein_ecran, settings_cfg.neige_poudreuse, settings_cfg.eclairage_realiste);
  fprintf(hang_log, "format du disque : %s\n%s\n", cd_disc_kind(), log_rc_line());
  const char *info = cd_disc_info();
  if (info && *info)
    fprintf(hang_log, "attention : %s%s\n", info,
            cd_music_ready() ? " ; musiques de l'autre version jouées"
                             : " ; pour avoir de la musique, mettre l'autre version du jeu (.chd ou .bin/.cue) à côté "
                               "(onglet SON)");
  fflush(hang_log);
  plat_thread_start(hang_thread, nullptr);
}

void log_failure(const char *dir, const char *title, const char *text) {
  char path[CHEMIN_MAX];
  if (!path_make(path, sizeof path, "du journal", "pas de journal", "%szelnative.log", dir)) return;
  FILE *f = plat_open_plain(path, 'w', nullptr);
  if (!f) return;
  fprintf(f, "zelnative (compilé le %s %s) : démarrage impossible\n%s : %s\n", __DATE__, __TIME__, title, text);
  fclose(f);
}

void log_step(double now, int cw, int ch) {
  if (!hang_log) return;
  double last = hang_last.load(std::memory_order_relaxed);
  if (last == 0) {
    wl_t5 = now;
  } else {
    double dt = now - last;
    wl_n++;
    if (dt > wl_worst) {
      wl_worst = dt;
      wl_worst_f = zel_mach->vblank_count;
    }
    if (dt > 100 && !menu_open)
      fprintf(hang_log,
              "saccade : image %u, %.0f ms depuis la précédente (fonction lisible : %s, pc %08x ; pendant ce temps : "
              "%llu blocs interprétés, %u blocs du disque décodés, %.0f ms d'affichage)\n",
              zel_mach->vblank_count, dt, game_cur ? game_cur : "aucune", zel_mach->cpu.pc,
              (unsigned long long)(rc_misses - note_misses), chd_hunks - note_hunks, log_wl_show - note_show);
    note_misses = rc_misses;
    note_hunks = chd_hunks;
    note_show = log_wl_show;
    double period = now - wl_t5;
    if (period >= 5000) {
      int x, y, w, h, is24;
      gpu_display_rect(&x, &y, &w, &h, &is24);
      fprintf(hang_log,
              "image %u : %.1f images du jeu/s (%d voulues), %.1f affichées/s, pire écart %.0f ms (image %u), "
              "affichage %.1f ms/image, écran %dx%d%s, %s, fenêtre %ldx%ld%s\n",
              zel_mach->vblank_count, wl_n * 1000.0 / period, (int)hw_hz, log_wl_shown * 1000.0 / period, wl_worst, wl_worst_f,
              log_wl_shown ? log_wl_show / log_wl_shown : 0.0, w, h, is24 ? " 24 bits" : "", wnd_smooth ? "fluide" : "normal",
              (long)cw, (long)ch, wnd_wide ? " (16:9)" : "");
      fflush(hang_log);
      wl_t5 = now;
      log_wl_shown = wl_n = 0;
      wl_worst = 0;
      log_wl_show = note_show = 0;
    }
  }
  hang_last.store(now, std::memory_order_relaxed);
}

void log_line(const char *text) {
  if (!hang_log) return;
  fprintf(hang_log, "image %u : %s\n", zel_mach->vblank_count, text);
  fflush(hang_log);
}

void log_flush(void) {
  if (hang_log) fflush(hang_log);
}
