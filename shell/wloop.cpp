#include "shell/wloop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/etat.h"
#include "core/game.h"
#include "core/hw.h"
#include "core/machine.h"
#include "core/rc.h"
#include "devices/cdrom.h"
#include "devices/disc.h"
#include "devices/spu.h"
#include "graphics/gpu.h"
#include "graphics/hires.h"
#include "platform/canvas.h"
#include "platform/msgbox.h"
#include "platform/plat.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "shell/capture.h"
#include "shell/frame.h"
#include "shell/notice.h"
#include "shell/jauge.h"
#include "shell/hang.h"
#include "shell/script.h"
#include "shell/qwait.h"
#include "shell/headless.h"
#include "shell/log.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/aq.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/window.h"

char wrun_quick_path[CHEMIN_MAX];
void (*wrun_step_hook)(int leaving);

namespace {

const char TITLE[] = "Brivanta 2 Korvo - natif  (F1 : menu)";

// Hand-off to the presentation thread.
PlatEvent *pr_ready, *pr_idle;
int pr_on;
struct {
  const u32 *pic;
  int w, h;
  View view;
} pr_job;

// The request the window test made itself (1 save, 2 load), 0 for none.
int own_req;

// Back buffer of the presentation (its thread, or the main one without it).
Canvas back;
// PERF totals of the presentation thread, moved into the report's by the
// main thread.
std::atomic<double> pr_stretch, pr_blit;

// The report with the presenter's and the display's totals folded in, so
// that every report, a short run's too, holds them.
void perf_out(void) {
  if (aq_perf_on) {
    aq_pf[4] += pr_stretch.exchange(0, std::memory_order_relaxed);
    aq_pf[5] += pr_blit.exchange(0, std::memory_order_relaxed);
    aq_pf[9] += win_present_ms();
  }
  aq_perf_report();
}

void sound_step(void) {
  static s16 buf[SND_SLOT_FRAMES * 2];
  int n = spu_out_pull(buf, SND_SLOT_FRAMES);
  if (n <= 0 || !snd_is_open()) return;
  int vol = settings_cfg.volume < 0 ? 0 : settings_cfg.volume > 10 ? 10 : settings_cfg.volume;
  for (int i = 0; i < 2 * n; i++) buf[i] = (s16)(buf[i] * vol / 10);
  snd_submit(buf, n);
}

}  // namespace

int wrun_pace_behind(double elapsed_ms, u64 frame, int hz) { return elapsed_ms - frame * 1000.0 / hz > 250; }

void wrun_present_now(const u32 *pic, int w, int h, const View *v) {
  int cw, ch;
  win_client_size(&cw, &ch);
  if (cw <= 0 || ch <= 0 || !pic || w <= 0 || h <= 0) return;
  if (back.w != cw || back.h != ch) {
    cv_free(&back);
    if (!cv_alloc(&back, cw, ch)) return;
  }
  double t0 = aq_perf_on ? plat_ms() : 0;
  render_draw(&back, pic, w, h, v);
  double t1 = aq_perf_on ? plat_ms() : 0;
  win_show(&back);
  if (aq_perf_on) {
    pr_stretch.fetch_add(t1 - t0, std::memory_order_relaxed);
    pr_blit.fetch_add(plat_ms() - t1, std::memory_order_relaxed);
  }
}

void wrun_presenter(void *) {
  for (;;) {
    plat_event_wait(pr_ready);
    wrun_present_now(pr_job.pic, pr_job.w, pr_job.h, &pr_job.view);
    plat_event_set(pr_idle);
  }
}

void wrun_present(void) {
  if (!pr_on) {
    View v;
    render_view_take(&v);
    wrun_present_now(grab_fb, grab_fb_w, grab_fb_h, &v);
    return;
  }
  double t0 = plat_ms();
  plat_event_wait(pr_idle);
  double waited = plat_ms() - t0;
  aq_wait += waited;
  if (aq_perf_on) aq_pf[6] += waited;
  render_view_take(&pr_job.view);
  pr_job.pic = grab_fb;
  pr_job.w = grab_fb_w;
  pr_job.h = grab_fb_h;
  grab_fb = grab_fb == grab_fb_bufs[0] ? grab_fb_bufs[1] : grab_fb_bufs[0];
  plat_event_set(pr_ready);
}

void wrun_end(void) {
  menu_player_settings_save();
  snd_close();
  log_flush();
  fflush(stdout);
  plat_exit(hl_failed ? 1 : 0);
}

void wrun_paths(const char *own_dir) {
  path_make(wrun_quick_path, sizeof wrun_quick_path, "de la sauvegarde rapide", "pas de sauvegarde rapide",
            "%szelnative_rapide.etat", own_dir);
}

void wrun_quick_service(void) {
  int req = menu_action ? menu_action : wnd_quick_req();
  menu_action = 0;
  if (!req) return;
  // The window test's own --savestate or --loadstate: its failure fails the
  // test, as a headless run's does.
  const char *asked = req == own_req ? (req == 1 ? "--savestate" : "--loadstate") : nullptr;
  own_req = 0;
  wnd_quick_set(0);
  qw_end();
  char text[220];
  int ok;
  if (!wrun_quick_path[0]) {
    ok = 0;
    etat_erreur = "chemin du fichier trop long";
  } else {
    ok = req == 1 ? etat_sauver(wrun_quick_path, (int)zel_mach->vblank_count) : etat_charger(wrun_quick_path, nullptr);
  }
  if (req == 1 && ok) {
    snprintf(text, sizeof text, "Sauvegarde rapide faite   (F5)");
  } else if (req == 1) {
    snprintf(text, sizeof text, "Sauvegarde rapide impossible : %s", etat_erreur);
  } else if (ok) {
    frame_booted = 1;
    jauge_until = 0;
    wnd_t0 = plat_ms();
    wnd_frame = 0;
    snprintf(text, sizeof text, "Sauvegarde rapide rechargée   (Maj+F5, F9)");
  } else {
    snprintf(text, sizeof text, "Pas de chargement : %s", etat_erreur);
  }
  notice_show(text);
  log_line(text);
  if (asked && !ok) {
    fprintf(stderr, "%s %s : %s\n", asked, wrun_quick_path, etat_erreur);
    hl_failed = 1;
  }
}

// Leaves the step: with PERF on its end time starts the next emulation total.
static void step_out(void) {
  if (aq_perf_on) aq_pf_out = plat_ms();
  if (wrun_step_hook) wrun_step_hook(1);
}

// A picture taken and shown; the grab's time goes to the PERF totals.
static void show(double t0, void (*take)(double), double pos) {
  double g0 = plat_ms();
  take(pos);
  if (aq_perf_on) {
    aq_pf[7] += plat_ms() - g0;
    aq_pf_shown++;
  }
  grab_wt_dump(wnd_smooth);
  wrun_present();
  log_wl_show += plat_ms() - t0;
  log_wl_shown++;
}

static void take_live(double) { grab_live(); }
static void take_between(double pos) { grab_at(pos, -1); }

void wrun_vblank(void) {
  if (wrun_step_hook) wrun_step_hook(0);
  menu_korvo_hide_tick();
  if (aq_perf_on) {
    if (aq_pf_out > 0) aq_pf[0] += plat_ms() - aq_pf_out;
    if (++aq_pf_n % 250 == 0) perf_out();
  }
  int cw, ch;
  win_client_size(&cw, &ch);
  log_step(plat_ms(), cw, ch);
  render_wide_track();
  jauge_tick();
  if (wnd_quick_req() || menu_action) qw_step();
  sound_step();
  notice_card();
  wnd_frame++;
  if (opt_cur.wt_n > 0) {
    grab_wt_f++;
    wnd_wt_pad = script_pad(grab_wt_f);
    if (grab_wt_f > opt_cur.wt_n) {
      perf_out();
      wrun_end();
    }
    if (grab_wt_f == opt_cur.st_save_f) {
      path_make(wrun_quick_path, sizeof wrun_quick_path, "de --savestate", "pas de sauvegarde", "%s", opt_cur.st_save_path);
      wnd_quick_set(own_req = 1);
    }
    if (grab_wt_f == 2 && opt_cur.st_load_path) {
      path_make(wrun_quick_path, sizeof wrun_quick_path, "de --loadstate", "pas de chargement", "%s", opt_cur.st_load_path);
      wnd_quick_set(own_req = 2);
    }
  }
  for (;;) {
    wnd_poll();
    hang_menu_open.store(menu_open, std::memory_order_relaxed);
    if (!wnd_running) wrun_end();
    if (menu_open) {
      grab_live();
      wrun_present();
      plat_sleep_ms(20);
      win_show_pending();
      // A menu pause is no stall: the next step must not report it.
      hang_last.store(hang_log ? plat_ms() : 0, std::memory_order_relaxed);
      wnd_t0 = plat_ms();
      wnd_frame = 0;
      aq_t0 = 0;
      continue;
    }
    if (wnd_smooth) {
      // Pictures between emulated frames until the next frame is due.
      double now = plat_ms(), due = hw_hz * (now - wnd_t0) / 1000.0, phase = 0;
      if (due - wnd_frame > 12) {
        wnd_t0 = now;
        wnd_frame = 0;
      } else if (due > wnd_frame) {
        step_out();
        return;
      } else {
        phase = due - wnd_frame;
      }
      show(now, take_between, zel_mach->vblank_count + phase);
      gpu_interp_display = 1;
      aq_tick();
      continue;
    }
    show(plat_ms(), take_live, 0);
    if (frame_intro_ff || wnd_turbo) {
      wnd_t0 = plat_ms();
      wnd_frame = 0;
      aq_t0 = 0;
      step_out();
      return;
    }
    double wait0 = plat_ms(), now = wait0;
    for (;;) {
      double e = now - wnd_t0, t = wnd_frame * 1000.0 / hw_hz;
      if (e >= t) break;
      if (t - e > 2) {
        win_show_pending();
        plat_sleep_ms(1);
      }
      now = plat_ms();
    }
    if (wrun_pace_behind(now - wnd_t0, wnd_frame, (int)hw_hz)) {
      wnd_t0 = plat_ms();
      wnd_frame = 0;
    }
    aq_wait += now - wait0;
    if (aq_perf_on) aq_pf[6] += now - wait0;
    aq_tick();
    step_out();
    return;
  }
}

int wrun_main(const char *exe_dir, const char *own_dir, const char *disc) {
  if (opt_cur.wt_n > 0) plat_msg_box_off();
  // The log first: it then says which of the player's paths are too long.
  log_open(own_dir, disc);
  char path[CHEMIN_MAX];
  if (!opt_cur.collect && path_make(path, sizeof path, "de la liste de blocs", "liste non lue", "%szelnative_blocs.bin",
                                exe_dir))
    rc_collect_load(path);
  wrun_paths(own_dir);
  // Read before the presentation thread starts, which times its work with it.
  aq_perf_on = gpu_perf_on = aq_perf_env_on(getenv("PERF"));
  aq_pf_t0 = plat_ms();
  const char *info = cd_disc_info();
  if (info && *info) {
    char text[200];
    snprintf(text, sizeof text, "%s%s", info, cd_music_ready() ? " (musiques de l'autre version)" : "");
    notice_show(text);
    notice_ms = 1;
  }
  if (!win_open(TITLE, 640 + 320 * settings_cfg.taille, 480 + 240 * settings_cfg.taille)) {
    fprintf(stderr, "zelnative : impossible d'ouvrir la fenêtre ; lancer avec --headless N pour jouer sans écran\n");
    return 1;
  }
  // Smaller, the menu's texts would run into one another; a size asked on
  // the command line for a test stands.
  int min_w = opt_cur.cli_w > 0 && opt_cur.cli_w < WND_MIN_W ? opt_cur.cli_w : WND_MIN_W;
  int min_h = opt_cur.cli_h > 0 && opt_cur.cli_h < WND_MIN_H ? opt_cur.cli_h : WND_MIN_H;
  win_set_min_client_size(min_w, min_h);
  wnd_apply();
  // Without sound the game runs on; the player is told why, once.
  if (!snd_open()) {
    char text[260];
    snprintf(text, sizeof text, "pas de son : %s", snd_error());
    fprintf(stderr, "%s\n", text);
    notice_show(text);
    log_line(text);
  }
  wnd_t0 = plat_ms();
  wnd_frame = 0;
  pr_ready = plat_event_new();
  pr_idle = plat_event_new();
  if (pr_ready && pr_idle) {
    plat_event_set(pr_idle);
    pr_on = plat_thread_start(wrun_presenter, nullptr) != nullptr;
  }
  aq_status();
  wnd_poll();
  game_vblank_hook = wrun_vblank;
  while (wnd_running) {
    frame_run();
    wrun_vblank();
    wrun_quick_service();
  }
  wrun_end();
}
