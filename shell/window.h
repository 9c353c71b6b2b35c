// The windowed player's input and window form: keys and controller into the
// console's pad word and menu actions, quick-save requests, the effective
// picture switches and the window's size (the wide-picture tracking is the
// drawing's, shell/render.h).
#pragma once
#include "core/types.h"

struct WinEvent;
struct PadState;

// Main-thread state.
extern int wnd_running;      // 1 until the window is closed
extern int wnd_turbo;        // Tab held
extern int wnd_classic;      // the console's own graphics (F2)
extern u16 wnd_key_buttons;  // pad bits held on the keyboard
extern u16 wnd_wt_pad;       // the window test's scripted pad
extern int wnd_is_full;      // the window is in full-screen form
extern int wnd_wide;     // the window was last sized for 16:9

// Pacing (owned by the per-frame step, reset here when smooth mode changes).
extern double wnd_t0;  // ms at the pacing reference
extern u64 wnd_frame;  // frames since wnd_t0
extern int wnd_smooth; // in-between pictures are presented
// In-between pictures are on in the settings but cannot be shown: the
// display has no real vertical sync (said once, and on the menu line).
extern int wnd_no_sync;
// The client size the window was given (0 before a window), which the
// screen may have made smaller than the one asked for.
extern int wnd_given_w, wnd_given_h;
// Smallest client size, at which the menu still fits.
enum { WND_MIN_W = 640, WND_MIN_H = 480 };

// The quick-save request the keys and the pad made (0 none, 1 save, 2 load),
// which the loop serves between frames.
int wnd_quick_req(void);
// Sets the request: 0 once it is served; the window test asks its own.
void wnd_quick_set(int req);

// The window procedure's rules for one event (keys, close).
void wnd_key(const WinEvent *e);
// One poll of the controller (connected 0 when none): gives its pad bits,
// serving its menu, quick-save and graphics gestures.
u16 wnd_pad(const PadState *p, int connected);
// Pumps events, polls the controller and rebuilds pad_buttons.
void wnd_poll(void);
// A menu action through the menu, re-applying the window and restarting the
// automatic quality when a display setting changed.
void wnd_menu_key(int action);
// Brings the window to the chosen full-screen state and size.
void wnd_apply(void);
// Client size for the settings (taille, wide) and --client.
void wnd_size(int wide, int *w, int *h);
// The switches again from the settings, classic and the automatic quality's
// mask, where one of them changed; the picture is taken again at a new scale.
void wnd_switches(void);
