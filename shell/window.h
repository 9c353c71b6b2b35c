// The windowed player's input and window form: keys and controller into the
// console's pad word and menu actions, quick-save requests, the effective
// picture switches and the window's size (the wide-picture tracking is the
// drawing's, shell/render.h).
#pragma once
#include "core/types.h"

struct WinEvent;
struct PadState;

// Main-thread state.
extern int win_running;      // 1 until the window is closed
extern int win_turbo;        // Tab held
extern int win_classic;      // the console's own graphics (F2)
extern int etat_req;     // quick-save request from keys or pad: 0, 1 save, 2 load
extern u16 win_key_buttons;  // pad bits held on the keyboard
extern u16 win_wt_pad;       // the window test's scripted pad
extern int win_is_full;      // the window is in full-screen form
extern int win_wide;     // the window was last sized for 16:9

// Pacing (owned by the per-frame step, reset here when smooth mode changes).
extern double win_t0;  // ms at the pacing reference
extern u64 win_frame;  // frames since w_t0
extern int win_smooth; // in-between pictures are presented
// In-between pictures are on in the settings but cannot be shown: the
// display has no real vertical sync (said once, and on the menu line).
extern int win_no_sync;
// The client size the window was given (0 before a window), which the
// screen may have made smaller than the one asked for.
extern int win_given_w, win_given_h;
// Smallest client size, at which the menu still fits.
enum { WIN_MIN_W = 640, WIN_MIN_H = 480 };

// The window procedure's rules for one event (keys, close).
void win_key(const WinEvent *e);
// One poll of the controller (connected 0 when none): gives its pad bits,
// serving its menu, quick-save and graphics gestures.
u16 win_pad(const PadState *p, int connected);
// Pumps events, polls the controller and rebuilds pad_buttons.
void win_poll(void);
// A menu action through the menu, re-applying the window and restarting the
// automatic quality when a display setting changed.
void menu_key(int action);
// Brings the window to the chosen full-screen state and size.
void win_apply(void);
// Client size for the settings (taille, wide) and --client.
void win_size(int wide, int *w, int *h);
// The switches again from the settings, classic and the automatic quality's
// mask, where one of them changed; the picture is taken again at a new scale.
void win_switches(void);
