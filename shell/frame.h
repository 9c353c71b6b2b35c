// One emulated video frame, the headless per-frame step, the scripted pad,
// the trick gauge's data, the race-overlay recogniser and the hang watch.
#pragma once
#include <atomic>
#include <cstdio>

#include "core/types.h"

// Frame-skip state.
extern int frame_booted;      // the BIOS start-up shell has been passed
extern int frame_skip_intro;  // skip the game's intro sequence
extern int frame_intro_ff;    // fast-forward until the intro is skipped

// Headless run.
extern int hl_f;       // frame number, from 1
extern FILE *hl_hf;    // --hash file
extern FILE *hl_wf;    // --wav file
extern u32 hl_wav_n;   // stereo frames written to it
extern double hl_t0;   // ms at the start of the run, for the status lines

// Quick-save wait: game_on kept aside while a save request waits (-1 none),
// and the per-frame steps waited so far.
extern int etat_game_on;
extern int etat_wait;
extern int frame_st_saved;  // the --savestate save has been made

// Trick gauge data, read by the window drawing.
extern int frame_jg_live;
extern u32 frame_jg_flips, frame_jg_spins;
extern u32 frame_jg_until;
extern int &frame_jauge_on;  // the gauge setting (cfg.jauge_figures)

// Race overlay signatures, read from the disc on the first race_ovl call.
extern int frame_race_init;
extern int frame_race_have[9];

// On-screen notice.
extern char frame_notice_txt[200];
extern u32 frame_notice_t;
extern int frame_notice_ms;

// Hang watch inputs (windowed).
// The watch thread reads them while the main thread writes: relaxed atomics.
extern std::atomic<double> frame_wl_last;  // ms of the last windowed step; 0 before it
extern std::atomic<int> frame_wl_menu_open; // 1 while the settings menu is open
extern FILE *frame_wlog;                // log file, or null
// The machine's words the watch names, copied by the main thread once a
// slice of the frame loop: the machine itself is written plainly. (The
// readable function's name is stored whole where it changes.)
struct WatchSeen {
  std::atomic<u32> pc, ra, vblank;
};
extern WatchSeen frame_wl_seen;
void frame_wl_publish(void);

void frame_run(void);
void hl_vblank(void);
void hl_pad(int frame);
u16 frame_script_pad(int frame);
void frame_notice(const char *text);
// Shows and logs, once, why the memory card is held in memory only.
void frame_notice_card(void);
void frame_jauge_tick(void);
int frame_race_ovl(void);
void frame_wl_watch(void *arg);

// Hash of guest RAM, the general registers, pc and the cycle counter.
u64 frame_state_hash(void);

// One look of the hang watch at time now (ms); writes at most one line.
struct WatchState {
  double reported;  // duration of the hang last reported (ms), 0 = none
};
void frame_wl_check(WatchState *w, double now, FILE *log);
