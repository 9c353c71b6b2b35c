#include "shell/frame.h"

#include <climits>
#include <cstring>

#include "core/cpu.h"
#include "core/game.h"
#include "core/hw.h"
#include "core/machine.h"
#include "core/rc.h"
#include "devices/disc.h"
#include "devices/sio.h"
#include "devices/spu.h"
#include "graphics/gpu.h"
#include "graphics/gte.h"
#include "platform/plat.h"
#include "shell/capture.h"
#include "shell/headless.h"
#include "shell/log.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/record.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/version.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "guest RAM is read with host loads");

int frame_booted;
int frame_skip_intro;
int frame_intro_ff;

int hl_f = 1;
FILE *hl_hf;
FILE *hl_wf;
u32 hl_wav_n;
double hl_t0;

int etat_game_on = -1;
int etat_wait;
int frame_st_saved;

int frame_jg_live;
u32 frame_jg_flips, frame_jg_spins;
u32 frame_jg_until;
int &frame_jauge_on = settings_cfg.jauge_figures;

char frame_notice_txt[200];
u32 frame_notice_t;
int frame_notice_ms;

std::atomic<double> frame_wl_last;
std::atomic<int> frame_wl_menu_open;
FILE *frame_wlog;
WatchSeen frame_wl_seen;

void frame_wl_publish(void) {
  frame_wl_seen.pc.store(P->cpu.pc, std::memory_order_relaxed);
  frame_wl_seen.ra.store(P->cpu.r[31], std::memory_order_relaxed);
  frame_wl_seen.vblank.store(P->vblank_count, std::memory_order_relaxed);
}

namespace {

u32 ram32(u32 addr) {
  u32 v;
  memcpy(&v, P->ram + (addr & 0x1FFFFC), 4);
  return v;
}

// Intro routines the game calls from its start sequence: each row is the
// routine's address, the return address of that call, and the call
// instruction eight bytes before the return address that proves it.
struct IntroSkip {
  u32 pc, ra, at, word;
  int ends_ff;
};
const IntroSkip INTRO[] = {
    {0x8005AF54, 0x8005AF14, 0x8005AF0C, 0x0C016BD5, 0},
    {0x8005BA0C, 0x8005AF2C, 0x8005AF24, 0x0C016E83, 0},
    {0x800687B0, 0x8005AF14, 0x8005AF0C, 0x0C01A1EC, 1},
};

void intro_skip(Cpu *c) {
  for (const IntroSkip &s : INTRO) {
    if (c->pc != s.pc || c->r[31] != s.ra || ram32(s.at) != s.word) continue;
    c->pc = s.ra;
    c->next_pc = s.ra + 4;
    if (s.ends_ff) frame_intro_ff = 0;
    return;
  }
}

// --hasard: each random combination is held 3 frames, then released 5.
const char *const HZ_COMBOS[16] = {"UP",     "DOWN", "LEFT", "RIGHT",    "CROSS",  "CROSS",      "CROSS",       "START",
                                   "CIRCLE", "TRIANGLE", "SQUARE", "L1", "R1", "LEFT+CROSS", "RIGHT+CROSS", "UP+CROSS"};
u32 hz_x;
u16 hz_cur;

const char *const RACE_FILES[9] = {"SBC1.BIN", "SBC2.BIN", "FREE.BIN", "BP.BIN", "HP.BIN",
                                   "OMT.BIN",  "TM.BIN",   "VS.BIN",   "COMB.BIN"};
const u32 RIDERS_OF[9] = {0x80090DF0, 0x8009B9A8, 0x800A3DA0, 0x8009FE24, 0, 0x8009C128, 0, 0, 0};
u8 race_sig[9][32];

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

int frame_race_init;
int frame_race_have[9];

void frame_run(void) {
  Cpu *c = &P->cpu;
  P->vblank_flag = 0;
  // Within the frame RAM is written by the processor, the devices and the
  // readable functions, each of which keeps the blocks' trust right; the
  // host writes between frames.
  for (int follows = 0; !P->vblank_flag; follows = 1) {
    // The BIOS's start-up shell: return from it at once.
    if (!frame_booted && !opt.fastboot && c->pc == 0x80030000) {
      frame_booted = 1;
      c->pc = c->r[31];
      c->next_pc = c->r[31] + 4;
    }
    if (frame_skip_intro && c->pc >= 0x8005AF54 && c->pc <= 0x800687B0) intro_skip(c);
    // Blocks run on up to the next hardware event, stopping where the checks
    // above must look.
    rc_follow = follows;
    if (!rc_mode) cpu_step();
    else if (!frame_booted && !opt.fastboot) frame_skip_intro ? cpu_block() : cpu_run(0x80030000, 0x80030000);
    else if (frame_skip_intro) cpu_run(0x8005AF54, 0x800687B0);
    else cpu_run();
    // A block run alone leaves it to no later caller.
    rc_follow = 0;
    hw_tick();
    frame_wl_publish();
  }
}

u64 frame_state_hash(void) {
  u64 h = 0x14650FB0739D0383ull;
  auto step = [&h](u64 w) { h = (h ^ w) * 0x100000001B3ull; };
  for (u32 i = 0; i < sizeof P->ram; i += 8) {
    u64 w;
    memcpy(&w, P->ram + i, 8);
    step(w);
  }
  for (u32 r : P->cpu.r) step(r);
  step(P->cpu.pc);
  step(P->cpu.cycles);
  return h;
}

void hl_vblank(void) {
  int f = hl_f;
  menu_korvo_hide_tick();
  if (f > opt.headless) return;

  s16 snd[4096 * 2];
  int nsnd = spu_out_pull(snd, 4096);
  if (hl_wf && nsnd > 0) wav_append(snd, nsnd);

  // The recorder fits 16:9 pictures as 16:9: the tracking is brought up to
  // this frame first.
  render_wide_track();
  if (record_wants(f)) record_vblank(f, render_wide_now(), rec_grab, snd, nsnd > 0 ? nsnd : 0);
  for (int i = 0; i < opt.npoke; i++) {
    const OptPoke &p = opt.pokes[i];
    if (p.frame != f) continue;
    u32 a = p.addr & 0x1FFFFE;
    P->ram[a] = (u8)p.value;
    P->ram[a + 1] = (u8)(p.value >> 8);
  }

  for (int i = 0; i < opt.nshots; i++) {
    if (opt.shots[i].frame != f) continue;
    grab();
    if (!grab_save_png_buf(opt.shots[i].file, grab_fb, grab_fb_w, grab_fb_h)) hl_out_failed("--shot", opt.shots[i].file);
  }

  // A quick save waits for the frame to end; from the third step on, the
  // readable functions stop so that a guest call spanning frames can finish.
  if (opt.st_save_f >= 0 && f >= opt.st_save_f && !frame_st_saved) {
    if (etat_wait++ >= 2 && etat_game_on < 0) {
      etat_game_on = game_on;
      game_on = 0;
    }
  }

  frame_jauge_tick();

  for (int i = 0; i < opt.neshots; i++) {
    if (opt.eshots[i].frame != f) continue;
    grab();
    menu_shot(opt.eshots[i].file, -1);
  }

  for (int i = 0; i < opt.nd2; i++)
    if (opt.d2f[i].frame == f && !gpu_dump2d(opt.d2f[i].file))
      hl_out_failed(opt.d2f[i].depth > 1 ? "--dump-3d" : "--dump-2d", opt.d2f[i].file);

  // --vbench: time whole frames, picture taking included, from its frame to
  // the last.
  static double vb_t0;
  if (opt.vbench && f >= opt.vbench) {
    grab();
    if (f == opt.vbench) vb_t0 = plat_ms();
    // Wide: a frame number from the command line may be INT_MIN.
    long long n = (long long)f - opt.vbench;
    if (f == opt.headless && n > 0) {
      double ms = (plat_ms() - vb_t0) / n;
      printf("vbench : %lld VBlank, %.2f ms par VBlank (%.0f VBlank/s)\n", n, ms, ms > 0 ? 1000.0 / ms : 0.0);
    }
  }

  // --ibench: the two in-between pictures of a field, half a field apart.
  static double ib_total, ib_worst;
  static int ib_n;
  if (opt.ibench && f >= opt.ibench) {
    double t0 = plat_ms();
    grab_at(P->vblank_count - 0.5, -1);
    grab_at(P->vblank_count, -1);
    double ms = (plat_ms() - t0) / 2;
    ib_total += ms;
    if (ms > ib_worst) ib_worst = ms;
    ib_n++;
    if (f == opt.headless) {
      double avg = ib_total / ib_n;
      printf("ibench : %d images, %.2f ms par image interpolée (%.0f images/s), pire %.2f ms\n", ib_n, avg,
             avg > 0 ? 1000.0 / avg : 0.0, ib_worst);
    }
  }

  for (int i = 0; i < opt.nishots; i++) {
    const OptIshot &e = opt.ishots[i];
    if (e.frame != f) continue;
    if (e.timed)
      grab_at(P->vblank_count - e.time, -1);
    else
      grab_at(0, e.time);
    if (!grab_save_png_buf(e.file, grab_fb, grab_fb_w, grab_fb_h)) hl_out_failed(e.timed ? "--tshot" : "--ishot", e.file);
  }

  if (f % 100 == 0 || (f <= 29 && P->trace_level)) {
    Cpu *c = &P->cpu;
    printf("image %d pc=%08x istat=%03x imask=%03x sr=%08x irqs=%u vs=%u t=%ld msflips %u rtp %u/%u\n", f, c->pc,
           P->i_stat, P->i_mask, c->cop0[COP0_SR], cpu_n_irq, ram32(0x8004F6C4), (long)(plat_ms() - hl_t0), gpu_flips,
           gte_rtp_known, gte_rtp_total);
    if (f % 100 == 0) {
      if (rc_mode)
        printf("  blocs : %llu traduits, %llu interprétés\n", (unsigned long long)rc_hits,
               (unsigned long long)rc_misses);
      cpu_n_irq = 0;
    }
  }

  if (hl_hf)
    fprintf(hl_hf, "%d %016llx %08x %llu\n", f, (unsigned long long)frame_state_hash(), P->cpu.pc,
            (unsigned long long)P->cpu.cycles);

  if (f % 500 == 0 && P->trace_level) spu_debug();

  hl_f = f < INT_MAX ? f + 1 : f;  // the last frame ends the run below
  if (f >= opt.headless) {
    hl_end_jump();
    return;
  }
  hl_pad(f + 1);
}

void hl_pad(int frame) {
  pad_buttons = frame_script_pad(frame);
  for (int i = 0; i < opt.nmk; i++) {
    if (opt.mk_f[i] != frame) continue;
    menu_tab = opt.mk_t[i];
    menu_cursor = opt.mk_c[i];
    menu_input(MK_CHANGE);
  }
}

u16 frame_script_pad(int f) {
  u16 b = 0;
  for (int i = 0; i < opt.npress; i++)
    if (opt.press[i].from <= f && f <= opt.press[i].to) b |= opt.press[i].buttons;
  if (opt.hz_from <= f && f <= opt.hz_to) {
    long long d = (long long)f - opt.hz_from;
    if (d % 8 == 0) {
      u32 x = hz_x ? hz_x : (u32)opt.hz_seed * 0x9E3779B1u + 12345u;
      x ^= x << 13;
      x ^= x >> 17;
      int combo = (int)(x & 15);
      x ^= x << 5;
      hz_x = x;
      hz_cur = opt_parse_buttons(HZ_COMBOS[combo]);
    }
    if (d % 8 <= 2) b |= hz_cur;
  }
  return b;
}

void frame_notice(const char *text) {
  snprintf(frame_notice_txt, sizeof frame_notice_txt, "%s", text);
  frame_notice_t = plat_ticks();
  frame_notice_ms = 0;
}

void frame_notice_card(void) {
  const char *why = card_news();
  if (!why) return;
  // The player must know the game's saves are not being kept.
  frame_notice("Carte mémoire non enregistrée : elle n'est gardée qu'en mémoire");
  log_line(why);
}

int frame_race_ovl(void) {
  if (!frame_race_init) {
    frame_race_init = 1;
    for (int i = 0; i < 9; i++) {
      int first = 0;
      u32 size = 0;
      u8 sec[2048];
      if (cd_iso_find(RACE_FILES[i], &first, &size) && size >= 32 && cd_read_sector_user(first, sec)) {
        memcpy(race_sig[i], sec, 32);
        frame_race_have[i] = 1;
      }
    }
  }
  u32 at = zel_ovl & 0x1FFFFF;
  if (at > sizeof P->ram - 32) return -1;
  for (int i = 0; i < 9; i++)
    if (frame_race_have[i] && !memcmp(P->ram + at, race_sig[i], 32)) return i;
  return -1;
}

void frame_jauge_tick(void) {
  if (!frame_jauge_on && !opt.jg_trace) return;
  int ov = zel_version == 0 ? frame_race_ovl() : -1;
  // HP, TM, VS and COMB keep no rider record the gauge can follow.
  u32 ptr = ov >= 0 && !(0x1D0 >> ov & 1) ? ram32(RIDERS_OF[ov]) : 0;
  if (ptr < 0x80010000 || ptr >= 0x801F0000) {
    frame_jg_live = 0;
    frame_jg_until = 0;
    return;
  }
  u16 st;
  memcpy(&st, P->ram + ((ptr + 0x1A) & 0x1FFFFE), 2);
  int state = (s16)st;
  u32 flips = ram32(ptr + 0x744), spins = ram32(ptr + 0x748), held = ram32(ptr + 0x754);
  if (opt.jg_trace)
    fprintf(stderr, "jauge %u état %d salto %d vrille %d tenu %u\n", P->vblank_count, state, (int)flips, (int)spins,
            held);
  if (state == 2) {
    frame_jg_live = held != 0;
    if (held) {
      frame_jg_flips = flips;
      frame_jg_spins = spins;
      frame_jg_until = P->vblank_count + 20;
    }
  } else {
    frame_jg_live = 0;
  }
}

void frame_wl_check(WatchState *w, double now, FILE *log) {
  double last = frame_wl_last.load(std::memory_order_relaxed);
  if (last == 0 || frame_wl_menu_open.load(std::memory_order_relaxed)) {
    w->reported = 0;
    return;
  }
  double d = now - last;
  if (d < 2000) {
    if (w->reported > 0) {
      fprintf(log, "reprise après %.1f s\n", w->reported / 1000);
      fflush(log);
      w->reported = 0;
    }
    return;
  }
  if (w->reported == 0 || d >= w->reported + 5000) {
    // The main thread's copy, as of its last slice (possibly stale).
    const char *fn = __atomic_load_n(&game_cur, __ATOMIC_RELAXED);
    fprintf(log, "BLOQUÉ depuis %.1f s : image %u, pc %08x, ra %08x, fonction lisible : %s\n", d / 1000,
            frame_wl_seen.vblank.load(std::memory_order_relaxed), frame_wl_seen.pc.load(std::memory_order_relaxed),
            frame_wl_seen.ra.load(std::memory_order_relaxed), fn ? fn : "aucune");
    fflush(log);
    w->reported = d;
  }
}

void frame_wl_watch(void *) {
  WatchState w = {};
  for (;;) {
    plat_sleep_ms(500);
    frame_wl_check(&w, plat_ms(), frame_wlog);
  }
}
