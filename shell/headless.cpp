#include "shell/headless.h"

#include <climits>
#include <csetjmp>
#include <cstdio>

#include "core/rc.h"
#include "core/etat.h"
#include "core/game.h"
#include "core/machine.h"
#include "core/cpu.h"
#include "devices/sio.h"
#include "devices/spu.h"
#include "graphics/gpu.h"
#include "graphics/gte.h"
#include "platform/plat.h"
#include "shell/capture.h"
#include "shell/frame.h"
#include "shell/jauge.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/qwait.h"
#include "shell/record.h"
#include "shell/render.h"
#include "shell/script.h"
#include "shell/startup.h"

namespace {

// The last frame's step jumps here. Every C++ frame between hl_run's setjmp
// and that longjmp (the frame function, the dispatcher, readable functions
// and their guest calls, the per-frame step) must hold no object with a
// destructor: longjmp skips destructors, so such an object would leak or
// leave its state half-done.
jmp_buf hl_jb;
volatile int hl_jb_on;

int hl_f = 1;     // frame number, from 1
FILE *hl_hf;      // --hash file
FILE *hl_wf;      // --wav file
u32 hl_wav_n;     // stereo frames written to it
double hl_t0;     // ms at the start of the run, for the status lines

void put32(u8 *p, u32 v) {
  for (int i = 0; i < 4; i++) p[i] = (u8)(v >> (8 * i));
}

// The --savestate save, between frames, with the readable functions given
// back first if the wait had stopped them.
void save_now(void) {
  hl_st_saved = 1;
  qw_end();
  if (etat_sauver(opt_cur.st_save_path, hl_f)) {
    printf("état sauvé : %s, reprise à l'image %d\n", opt_cur.st_save_path, hl_f);
  } else {
    fprintf(stderr, "--savestate %s : %s\n", opt_cur.st_save_path, etat_erreur);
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

void wav_append(const s16 *frames, int n) {
  u8 buf[4096 * 4];
  for (int i = 0; i < 2 * n; i++) {
    buf[2 * i] = (u8)frames[i];
    buf[2 * i + 1] = (u8)((u16)frames[i] >> 8);
  }
  fwrite(buf, 4, (size_t)n, hl_wf);
  hl_wav_n += (u32)n;
}

}  // namespace

int hl_failed;
int hl_st_saved;

int hl_frame(void) { return hl_f; }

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
  if (opt_cur.st_load_path) {
    int value = 0;
    if (!etat_charger(opt_cur.st_load_path, &value)) {
      fprintf(stderr, "--loadstate %s : %s\n", opt_cur.st_load_path, etat_erreur);
      return 1;
    }
    frame_booted = 1;
    hl_f = value < 1 ? 1 : value;  // a damaged header must not start before frame 1
    hl_pad(hl_f);
    printf("état chargé : %s, reprise à l'image %d\n", opt_cur.st_load_path, hl_f);
    // Frame numbers stay those of the saved run: what lies before the resume
    // can never come, and the outputs are not opened for it.
    if (hl_f > opt_cur.headless) {
      fprintf(stderr, "--headless %d : la sauvegarde reprend à l'image %d, aucune image à jouer, refusé\n",
              opt_cur.headless, hl_f);
      return 1;
    }
    if (!startup_frames_ok(hl_f, opt_cur.headless)) return 1;
  }
  hl_hf = opt_cur.hashf ? plat_fopen(opt_cur.hashf, "wb") : nullptr;
  if (opt_cur.hashf && !hl_hf) hl_out_failed("--hash", opt_cur.hashf);
  hl_wf = opt_cur.wav ? plat_fopen(opt_cur.wav, "wb") : nullptr;
  if (opt_cur.wav && !hl_wf) hl_out_failed("--wav", opt_cur.wav);
  hl_wav_n = 0;
  if (hl_wf) {
    u8 room[44] = {};
    fwrite(room, 1, sizeof room, hl_wf);
  }
  hl_t0 = plat_ms();
  game_vblank_hook = hl_vblank;

  if (setjmp(hl_jb) == 0) {
    hl_jb_on = 1;
    while (hl_f <= opt_cur.headless) {
      frame();
      hl_vblank();
      if (opt_cur.st_save_f >= 0 && !hl_st_saved && hl_f > opt_cur.st_save_f) save_now();
    }
  }

  hl_jb_on = 0;
  record_close();
  if (opt_cur.menu_shot_file) {
    grab_live();
    grab_menu_shot(opt_cur.menu_shot_file, opt_cur.menu_shot_tab);
  }
  if (hl_hf) close_checked(hl_hf, "--hash", opt_cur.hashf);
  hl_hf = nullptr;
  game_report();
  if (opt_cur.cover_out && !game_cover_save(opt_cur.cover_out)) hl_out_failed("--couverture", opt_cur.cover_out);
  if (opt_cur.profile && !rc_profile_save(opt_cur.profile)) hl_out_failed("--profile", opt_cur.profile);
  if (opt_cur.collect) {
    long n = rc_collect_save(opt_cur.collect);
    if (n >= 0) {
      fprintf(stderr, "%ld blocs notés dans %s\n", n, opt_cur.collect);
    } else {
      fprintf(stderr, "--collect %s : %s\n", opt_cur.collect, rc_collect_error);
      hl_failed = 1;
    }
  }
  if (opt_cur.gen_c) {
    int n = rc_generate(opt_cur.gen_c);
    if (n >= 0) {
      fprintf(stderr, "%d blocs traduits en C dans %s\n", n, opt_cur.gen_c);
    } else {
      fprintf(stderr, "--gen-c %s : dossier absent ou écriture impossible\n", opt_cur.gen_c);
      hl_failed = 1;
    }
  }
  if (hl_wf) {
    hl_wav_header(hl_wf, hl_wav_n);
    close_checked(hl_wf, "--wav", opt_cur.wav);
    hl_wf = nullptr;
  }
  game_vblank_hook = nullptr;
  fflush(stdout);
  return hl_failed ? 1 : 0;
}

void hl_vblank(void) {
  int f = hl_f;
  menu_korvo_hide_tick();
  if (f > opt_cur.headless) return;

  s16 snd[4096 * 2];
  int nsnd = spu_out_pull(snd, 4096);
  if (hl_wf && nsnd > 0) wav_append(snd, nsnd);

  // The recorder fits 16:9 pictures as 16:9: the tracking is brought up to
  // this frame first.
  render_wide_track();
  if (record_wants(f)) record_vblank(f, render_wide_now(), grab_rec, snd, nsnd > 0 ? nsnd : 0);
  for (int i = 0; i < opt_cur.npoke; i++) {
    const OptPoke &p = opt_cur.pokes[i];
    if (p.frame != f) continue;
    u32 a = p.addr & 0x1FFFFE;
    zel_mach->ram[a] = (u8)p.value;
    zel_mach->ram[a + 1] = (u8)(p.value >> 8);
  }

  for (int i = 0; i < opt_cur.nshots; i++) {
    if (opt_cur.shots[i].frame != f) continue;
    grab_live();
    if (!grab_save_png_buf(opt_cur.shots[i].file, grab_fb, grab_fb_w, grab_fb_h)) hl_out_failed("--shot", opt_cur.shots[i].file);
  }

  // A quick save waits for the frame to end; from the third step on, the
  // readable functions stop so that a guest call spanning frames can finish.
  if (opt_cur.st_save_f >= 0 && f >= opt_cur.st_save_f && !hl_st_saved) qw_step();

  jauge_tick();

  for (int i = 0; i < opt_cur.neshots; i++) {
    if (opt_cur.eshots[i].frame != f) continue;
    grab_live();
    grab_menu_shot(opt_cur.eshots[i].file, -1);
  }

  for (int i = 0; i < opt_cur.nd2; i++)
    if (opt_cur.d2f[i].frame == f && !gpu_dump2d(opt_cur.d2f[i].file))
      hl_out_failed(opt_cur.d2f[i].depth > 1 ? "--dump-3d" : "--dump-2d", opt_cur.d2f[i].file);

  // --vbench: time whole frames, picture taking included, from its frame to
  // the last.
  static double vb_t0;
  if (opt_cur.vbench && f >= opt_cur.vbench) {
    grab_live();
    if (f == opt_cur.vbench) vb_t0 = plat_ms();
    // Wide: a frame number from the command line may be INT_MIN.
    long long n = (long long)f - opt_cur.vbench;
    if (f == opt_cur.headless && n > 0) {
      double ms = (plat_ms() - vb_t0) / n;
      printf("vbench : %lld VBlank, %.2f ms par VBlank (%.0f VBlank/s)\n", n, ms, ms > 0 ? 1000.0 / ms : 0.0);
    }
  }

  // --ibench: the two in-between pictures of a field, half a field apart.
  static double ib_total, ib_worst;
  static int ib_n;
  if (opt_cur.ibench && f >= opt_cur.ibench) {
    double t0 = plat_ms();
    grab_at(zel_mach->vblank_count - 0.5, -1);
    grab_at(zel_mach->vblank_count, -1);
    double ms = (plat_ms() - t0) / 2;
    ib_total += ms;
    if (ms > ib_worst) ib_worst = ms;
    ib_n++;
    if (f == opt_cur.headless) {
      double avg = ib_total / ib_n;
      printf("ibench : %d images, %.2f ms par image interpolée (%.0f images/s), pire %.2f ms\n", ib_n, avg,
             avg > 0 ? 1000.0 / avg : 0.0, ib_worst);
    }
  }

  for (int i = 0; i < opt_cur.nishots; i++) {
    const OptIshot &e = opt_cur.ishots[i];
    if (e.frame != f) continue;
    if (e.timed)
      grab_at(zel_mach->vblank_count - e.time, -1);
    else
      grab_at(0, e.time);
    if (!grab_save_png_buf(e.file, grab_fb, grab_fb_w, grab_fb_h)) hl_out_failed(e.timed ? "--tshot" : "--ishot", e.file);
  }

  if (f % 100 == 0 || (f <= 29 && zel_mach->trace_level)) {
    Cpu *c = &zel_mach->cpu;
    printf("image %d pc=%08x istat=%03x imask=%03x sr=%08x irqs=%u vs=%u t=%ld msflips %u rtp %u/%u\n", f, c->pc,
           zel_mach->i_stat, zel_mach->i_mask, c->cop0[COP0_SR], cpu_n_irq, frame_ram32(0x8004F6C4), (long)(plat_ms() - hl_t0), gpu_flips,
           gte_rtp_known, gte_rtp_total);
    if (f % 100 == 0) {
      if (rc_mode)
        printf("  blocs : %llu traduits, %llu interprétés\n", (unsigned long long)rc_hits,
               (unsigned long long)rc_misses);
      cpu_n_irq = 0;
    }
  }

  if (hl_hf)
    fprintf(hl_hf, "%d %016llx %08x %llu\n", f, (unsigned long long)frame_state_hash(), zel_mach->cpu.pc,
            (unsigned long long)zel_mach->cpu.cycles);

  if (f % 500 == 0 && zel_mach->trace_level) spu_debug();

  hl_f = f < INT_MAX ? f + 1 : f;  // the last frame ends the run below
  if (f >= opt_cur.headless) {
    hl_end_jump();
    return;
  }
  hl_pad(f + 1);
}

void hl_pad(int frame) {
  pad_buttons = script_pad(frame);
  for (int i = 0; i < opt_cur.nmk; i++) {
    if (opt_cur.mk_f[i] != frame) continue;
    menu_tab = opt_cur.mk_t[i];
    menu_cursor = opt_cur.mk_c[i];
    menu_input(MK_CHANGE);
  }
}
