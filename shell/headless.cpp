#include "shell/headless.h"

#include <csetjmp>
#include <cstdio>

#include "core/rc.h"
#include "core/etat.h"
#include "core/game.h"
#include "core/machine.h"
#include "devices/sio.h"
#include "platform/plat.h"
#include "shell/capture.h"
#include "shell/frame.h"
#include "shell/options.h"
#include "shell/record.h"
#include "shell/startup.h"

namespace {

// The last frame's step jumps here. Every C++ frame between hl_run's setjmp
// and that longjmp (the frame function, the dispatcher, readable functions
// and their guest calls, the per-frame step) must hold no object with a
// destructor: longjmp skips destructors, so such an object would leak or
// leave its state half-done.
jmp_buf hl_jb;
volatile int hl_jb_on;

void put32(u8 *p, u32 v) {
  for (int i = 0; i < 4; i++) p[i] = (u8)(v >> (8 * i));
}

// The --savestate save, between frames, with the readable functions given
// back first if the wait had stopped them.
void save_now(void) {
  frame_st_saved = 1;
  if (etat_game_on >= 0) game_on = etat_game_on;
  etat_game_on = -1;
  etat_wait = 0;
  if (etat_sauver(opt.st_save_path, hl_f)) {
    printf("état sauvé : %s, reprise à l'image %d\n", opt.st_save_path, hl_f);
  } else {
    fprintf(stderr, "--savestate %s : %s\n", opt.st_save_path, etat_erreur);
    hl_failed = 1;
  }
}

// Closes an output file; 0 when something written to it was lost (a full
// disc, a file-size limit), with the French line naming it.
int close_checked(FILE *f, const char *option, const char *path) {
  int ok = !ferror(f);
  if (fclose(f) != 0) ok = 0;
  if (!ok) hl_out_failed(option, path);
  return ok;
}

}  // namespace

int hl_failed;

void hl_end_jump(void) {
  if (!hl_jb_on) return;
  hl_jb_on = 0;
  longjmp(hl_jb, 1);
}

void hl_wav_header(FILE *f, unsigned n) {
  u8 h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0,
              0,   0,   0,   0,   0, 0, 0, 0, 4,   0,   16,  0,   'd', 'a', 't', 'a'};
  put32(h + 4, 36 + 4 * n);
  put32(h + 24, 44100);
  put32(h + 28, 176400);
  put32(h + 40, 4 * n);
  fseek(f, 0, SEEK_SET);
  fwrite(h, 1, sizeof h, f);
}

void hl_out_failed(const char *option, const char *path) {
  fprintf(stderr, "%s %s : écriture impossible ou incomplète (disque plein ? dossier absent ?)\n", option, path);
  hl_failed = 1;
}

int hl_run(void (*frame)(void)) {
  hl_failed = 0;
  hl_f = 1;
  hl_pad(1);
  // The outputs are opened only once the state is in: a refused load must
  // leave the files of an earlier run as they were.
  if (opt.st_load_path) {
    int value = 0;
    if (!etat_charger(opt.st_load_path, &value)) {
      fprintf(stderr, "--loadstate %s : %s\n", opt.st_load_path, etat_erreur);
      return 1;
    }
    frame_booted = 1;
    hl_f = value < 1 ? 1 : value;  // a damaged header must not start before frame 1
    hl_pad(hl_f);
    printf("état chargé : %s, reprise à l'image %d\n", opt.st_load_path, hl_f);
    // Frame numbers stay those of the saved run: what lies before the resume
    // can never come, and the outputs are not opened for it.
    if (hl_f > opt.headless) {
      fprintf(stderr, "--headless %d : la sauvegarde reprend à l'image %d, aucune image à jouer, refusé\n",
              opt.headless, hl_f);
      return 1;
    }
    if (!startup_frames_ok(hl_f, opt.headless)) return 1;
  }
  hl_hf = opt.hashf ? plat_fopen(opt.hashf, "wb") : nullptr;
  if (opt.hashf && !hl_hf) hl_out_failed("--hash", opt.hashf);
  hl_wf = opt.wav ? plat_fopen(opt.wav, "wb") : nullptr;
  if (opt.wav && !hl_wf) hl_out_failed("--wav", opt.wav);
  hl_wav_n = 0;
  if (hl_wf) {
    u8 room[44] = {};
    fwrite(room, 1, sizeof room, hl_wf);
  }
  hl_t0 = plat_ms();
  game_vblank_hook = hl_vblank;

  if (setjmp(hl_jb) == 0) {
    hl_jb_on = 1;
    while (hl_f <= opt.headless) {
      frame();
      hl_vblank();
      if (opt.st_save_f >= 0 && !frame_st_saved && hl_f > opt.st_save_f) save_now();
    }
  }

  hl_jb_on = 0;
  record_close();
  if (opt.menu_shot_file) {
    grab();
    menu_shot(opt.menu_shot_file, opt.menu_shot_tab);
  }
  if (hl_hf) close_checked(hl_hf, "--hash", opt.hashf);
  hl_hf = nullptr;
  game_report();
  if (opt.cover_out && !game_cover_save(opt.cover_out)) hl_out_failed("--couverture", opt.cover_out);
  if (opt.profile && !rc_profile_save(opt.profile)) hl_out_failed("--profile", opt.profile);
  if (opt.collect) {
    long n = rc_collect_save(opt.collect);
    if (n >= 0) {
      fprintf(stderr, "%ld blocs notés dans %s\n", n, opt.collect);
    } else {
      fprintf(stderr, "--collect %s : %s\n", opt.collect, rc_collect_error);
      hl_failed = 1;
    }
  }
  if (opt.gen_c) {
    int n = rc_generate(opt.gen_c);
    if (n >= 0) {
      fprintf(stderr, "%d blocs traduits en C dans %s\n", n, opt.gen_c);
    } else {
      fprintf(stderr, "--gen-c %s : dossier absent ou écriture impossible\n", opt.gen_c);
      hl_failed = 1;
    }
  }
  if (hl_wf) {
    hl_wav_header(hl_wf, hl_wav_n);
    close_checked(hl_wf, "--wav", opt.wav);
    hl_wf = nullptr;
  }
  game_vblank_hook = nullptr;
  fflush(stdout);
  return hl_failed ? 1 : 0;
}
