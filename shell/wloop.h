// The windowed run: set-up, the frame loop with its quick-save service, the
// windowed per-frame step (pacing, sound, menu pause, window test) and the
// hand-off of each picture to the presentation thread.
#pragma once
#include "core/types.h"
#include "shell/chemin.h"

// Quick-save file of the windowed run; empty when its path was too long.
extern char wrun_quick_path[CHEMIN_MAX];

// The quick save's file in own_dir (ending with "/"), said when too long.
void wrun_paths(const char *own_dir);

// Sets up the window and its services and runs until the window closes;
// never returns when the window opened (the process ends), else gives 1.
// exe_dir: the program's folder (its block list); own_dir: the folder of the
// player's files (quick save, log), both ending with "/".
int wrun_main(const char *exe_dir, const char *own_dir, const char *disc);

// The windowed per-frame step (game_vblank_hook of windowed runs).
void wrun_vblank(void);
// Called as each windowed step starts (0) and returns (1), when set
// (benchmarks).
extern void (*wrun_step_hook)(int leaving);

struct View;
// Hands the picture fb with the view of this moment to the presentation
// thread (or draws it at once when there is none); fb then points at the
// other picture buffer.
void wrun_present(void);
// The presentation thread's body and one drawing of a picture to the window.
void wrun_presenter(void *arg);
void wrun_present_now(const u32 *pic, int w, int h, const View *v);

// Serves a waiting quick save or load between frames (notice and log line).
void wrun_quick_service(void);

// Ends the windowed run: settings saved, sound closed, log flushed, exit 0.
[[noreturn]] void wrun_end(void);

// Pacing of a normal frame: given the reference and frame count, how long to
// wait (ms) is (frame / hz) - elapsed; gives 1 when the reference must
// restart because emulation fell more than 0.25 s behind.
int wrun_pace_behind(double elapsed_ms, u64 frame, int hz);
