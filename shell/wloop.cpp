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
#include "shell/headless.h"
#include "shell/log.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/aq.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/window.h"

char etat_path[CHEMIN_MAX];
void (*win_step_hook)(int leaving);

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
int etat_opt_req;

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

int win_pace_behind(double elapsed_ms, u64 frame, int hz) { return elapsed_ms - frame * 1000.0 / hz > 250; }

void win_present_now(const u32 *pic, int w, int h, const View *v) {
  int cw, ch;
  win_client_size(&cw, &ch);
  if (cw <= 0 || ch <= 0 || !pic || w <= 0 || h <= 0) return;
  if (back.w != cw || back.h != ch) {
    cv_free(&back);
    if (!cv_alloc(&back, cw, ch)) return;
  }
  double t0 = aq_perf_on ? plat_ms() : 0;
  render(&back, pic, w, h, v);
  double t1 = aq_perf_on ? plat_ms() : 0;
  win_show(&back);
  if (aq_perf_on) {
    pr_stretch.fetch_add(t1 - t0, std::memory_order_relaxed);
    pr_blit.fetch_add(plat_ms() - t1, std::memory_order_relaxed);
  }
}

void win_presenter(void *) {
  for (;;) {
    plat_event_wait(pr_ready);
    win_present_now(pr_job.pic, pr_job.w, pr_job.h, &pr_job.view);
    plat_event_set(pr_idle);
  }
}

void win_present(void) {
  if (!pr_on) {
    View v;
    render_view_take(&v);
    win_present_now(grab_fb, grab_fb_w, grab_fb_h, &v);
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

void win_end(void) {
  menu_player_settings_save();
  snd_close();
  log_flush();
  fflush(stdout);
  plat_exit(hl_failed ? 1 : 0);
}

void win_paths(const char *own_dir) {
  path_make(etat_path, sizeof etat_path, "de la sauvegarde rapide", "pas de sauvegarde rapide",
            "%szelnative_rapide.etat", own_dir);
}

void etat_service(void) {
  int req = menu_action ? menu_action : etat_req;
  menu_action = 0;
  if (!req) return;
  // The window test's own --savestate or --loadstate: its failure fails the
  // test, as a headless run's does.
  const char *asked = req == etat_opt_req ? (req == 1 ? "--savestate" : "--loadstate") : nullptr;
  etat_opt_req = 0;
  etat_req = 0;
  if (etat_game_on >= 0) game_on = etat_game_on;
  etat_game_on = -1;
  etat_wait = 0;
  char text[220];
  int ok;
  if (!etat_path[0]) {
    ok = 0;
    etat_erreur = "chemin du fichier trop long";
  } else {
    ok = req == 1 ? etat_sauver(etat_path, (int)P->vblank_count) : etat_charger(etat_path, nullptr);
  }
  if (req == 1 && ok) {
    snprintf(text, sizeof text, "Sauvegarde rapide faite   (F5)");
  } else if (req == 1) {
    snprintf(text, sizeof text, "Sauvegarde rapide impossible : %s", etat_erreur);
  } else if (ok) {
    frame_booted = 1;
    frame_jg_until = 0;
    win_t0 = plat_ms();
    win_frame = 0;
    snprintf(text, sizeof text, "Sauvegarde rapide rechargée   (Maj+F5, F9)");
  } else {
    snprintf(text, sizeof text, "Pas de chargement : %s", etat_erreur);
  }
  frame_notice(text);
  log_line(text);
  if (asked && !ok) {
    fprintf(stderr, "%s %s : %s\n", asked, etat_path, etat_erreur);
    hl_failed = 1;
  }
}

// Leaves the step: with PERF on its end time starts the next emulation total.
void step_out(void) {
  if (aq_perf_on) aq_pf_out = plat_ms();
  if (win_step_hook) win_step_hook(1);
}

// A picture taken and shown; the grab's time goes to the PERF totals.
void show(double t0, void (*take)(double), double pos) {
  double g0 = plat_ms();
  take(pos);
  if (aq_perf_on) {
    aq_pf[7] += plat_ms() - g0;
    aq_pf_shown++;
  }
  grab_wt_dump(win_smooth);
  win_present();
  log_wl_show += plat_ms() - t0;
  log_wl_shown++;
}

void take_live(double) { grab(); }
void take_between(double pos) { grab_at(pos, -1); }

void win_vblank(void) {
  if (win_step_hook) win_step_hook(0);
  menu_korvo_hide_tick();
  if (aq_perf_on) {
    if (aq_pf_out > 0) aq_pf[0] += plat_ms() - aq_pf_out;
    if (++aq_pf_n % 250 == 0) perf_out();
  }
  int cw, ch;
  win_client_size(&cw, &ch);
  log_step(plat_ms(), cw, ch);
  render_wide_track();
  frame_jauge_tick();
  if (etat_req || menu_action) {
    if (etat_wait++ >= 2 && etat_game_on < 0) {
      etat_game_on = game_on;
      game_on = 0;
    }
  }
  sound_step();
  frame_notice_card();
  win_frame++;
  if (opt.wt_n > 0) {
    grab_wt_f++;
    win_wt_pad = frame_script_pad(grab_wt_f);
    if (grab_wt_f > opt.wt_n) {
      perf_out();
      win_end();
    }
    if (grab_wt_f == opt.st_save_f) {
      path_make(etat_path, sizeof etat_path, "de --savestate", "pas de sauvegarde", "%s", opt.st_save_path);
      etat_req = etat_opt_req = 1;
    }
    if (grab_wt_f == 2 && opt.st_load_path) {
      path_make(etat_path, sizeof etat_path, "de --loadstate", "pas de chargement", "%s", opt.st_load_path);
      etat_req = etat_opt_req = 2;
    }
  }
  for (;;) {
    win_poll();
    frame_wl_menu_open.store(menu_open, std::memory_order_relaxed);
    if (!win_running) win_end();
    if (menu_open) {
      grab();
      win_present();
      plat_sleep_ms(20);
      win_show_pending();
      // A menu pause is no stall: the next step must not report it.
      frame_wl_last.store(frame_wlog ? plat_ms() : 0, std::memory_order_relaxed);
      win_t0 = plat_ms();
      win_frame = 0;
      aq_t0 = 0;
      continue;
    }
    if (win_smooth) {
      // Pictures between emulated frames until the next frame is due.
      double now = plat_ms(), due = hw_hz * (now - win_t0) / 1000.0, phase = 0;
      if (due - win_frame > 12) {
        win_t0 = now;
        win_frame = 0;
      } else if (due > win_frame) {
        step_out();
        return;
      } else {
        phase = due - win_frame;
      }
      show(now, take_between, P->vblank_count + phase);
      gpu_interp_display = 1;
      aq_tick();
      continue;
    }
    show(plat_ms(), take_live, 0);
    if (frame_intro_ff || win_turbo) {
      win_t0 = plat_ms();
      win_frame = 0;
      aq_t0 = 0;
      step_out();
      return;
    }
    double wait0 = plat_ms(), now = wait0;
    for (;;) {
      double e = now - win_t0, t = win_frame * 1000.0 / hw_hz;
      if (e >= t) break;
      if (t - e > 2) {
        win_show_pending();
        plat_sleep_ms(1);
      }
      now = plat_ms();
    }
    if (win_pace_behind(now - win_t0, win_frame, (int)hw_hz)) {
      win_t0 = plat_ms();
      win_frame = 0;
    }
    aq_wait += now - wait0;
    if (aq_perf_on) aq_pf[6] += now - wait0;
    aq_tick();
    step_out();
    return;
  }
}

int win_run(const char *exe_dir, const char *own_dir, const char *disc) {
  if (opt.wt_n > 0) plat_msg_box_off();
  // The log first: it then says which of the player's paths are too long.
  log_open(own_dir, disc);
  char path[CHEMIN_MAX];
  if (!opt.collect && path_make(path, sizeof path, "de la liste de blocs", "liste non lue", "%szelnative_blocs.bin",
                                exe_dir))
    rc_collect_load(path);
  win_paths(own_dir);
  // Read before the presentation thread starts, which times its work with it.
  aq_perf_on = gpu_perf_on = aq_perf_env_on(getenv("PERF"));
  aq_pf_t0 = plat_ms();
  const char *info = cd_disc_info();
  if (info && *info) {
    char text[200];
    snprintf(text, sizeof text, "%s%s", info, cd_music_ready() ? " (musiques de l'autre version)" : "");
    frame_notice(text);
    frame_notice_ms = 1;
  }
  if (!win_open(TITLE, 640 + 320 * settings_cfg.taille, 480 + 240 * settings_cfg.taille)) {
    fprintf(stderr, "zelnative : impossible d'ouvrir la fenêtre ; lancer avec --headless N pour jouer sans écran\n");
    return 1;
  }
  // Smaller, the menu's texts would run into one another; a size asked on
  // the command line for a test stands.
  int min_w = opt.cli_w > 0 && opt.cli_w < WIN_MIN_W ? opt.cli_w : WIN_MIN_W;
  int min_h = opt.cli_h > 0 && opt.cli_h < WIN_MIN_H ? opt.cli_h : WIN_MIN_H;
  win_set_min_client_size(min_w, min_h);
  win_apply();
  // Without sound the game runs on; the player is told why, once.
  if (!snd_open()) {
    char text[260];
    snprintf(text, sizeof text, "pas de son : %s", snd_error());
    fprintf(stderr, "%s\n", text);
    frame_notice(text);
    log_line(text);
  }
  win_t0 = plat_ms();
  win_frame = 0;
  pr_ready = plat_event_new();
  pr_idle = plat_event_new();
  if (pr_ready && pr_idle) {
    plat_event_set(pr_idle);
    pr_on = plat_thread_start(win_presenter, nullptr) != nullptr;
  }
  aq_status();
  win_poll();
  game_vblank_hook = win_vblank;
  while (win_running) {
    frame_run();
    win_vblank();
    etat_service();
  }
  win_end();
}
