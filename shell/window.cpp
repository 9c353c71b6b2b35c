/*
 * Turns keyboard and controller input into console button bits, menu actions and shortcuts, and
 * keeps the window and the smooth display in step with the settings. wnd_poll drives it: queued
 * events go through wnd_key, the controller through wnd_pad, and the two results are merged into
 * pad_buttons. Both paths share menu_open, which decides whether input goes to the menu or the
 * game, and quick_req, which is only stored here for wnd_quick_req to hand out. Changed settings
 * pass through wnd_apply for the window and wnd_switches for the graphics.
 */
#include "shell/window.h"

#include <cstring>

#include "core/game.h"
#include "core/machine.h"
#include "devices/sio.h"
#include "graphics/gpu.h"
#include "graphics/hires.h"
#include "platform/pad.h"
#include "platform/plat.h"
#include "platform/window.h"
#include "shell/capture.h"
#include "shell/frame.h"
#include "shell/notice.h"
#include "shell/log.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/aq.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/switches.h"

int wnd_running = 1;
int wnd_turbo;
int wnd_classic;
u16 wnd_key_buttons;
u16 wnd_wt_pad;
int wnd_is_full;
int wnd_wide;

double wnd_t0;
u64 wnd_frame;
int wnd_smooth;
int wnd_no_sync;
int wnd_given_w, wnd_given_h;


namespace {

// Keyboard to console pad bits, scanned in this order.
const struct {
  int key;
  u16 bits;
} KEYMAP[] = {
    {VK_UP, 0x0010},   {VK_DOWN, 0x0040}, {VK_LEFT, 0x0080}, {VK_RIGHT, 0x0020}, {'X', 0x4000},
    {'C', 0x2000},     {'S', 0x8000},     {'D', 0x1000},     {VK_BACK, 0x0001},  {VK_RSHIFT, 0x0001},
    {'Q', 0x0400},     {'E', 0x0800},     {'A', 0x0100},     {'Z', 0x0200},      {VK_RETURN, 0x0008},
};

int quick_req;  // see wnd_quick_req
u16 xprev;     // controller bits of the previous poll, stick folded in
int r3_alone;  // the right stick's button went down alone and may be a tap

void classic_toggle(void) {
  wnd_classic ^= 1;
  wnd_switches();
  notice_show(wnd_classic ? "Graphismes d'origine   (F2)" : "Nouveaux graphismes   (F2)");
}

void full_toggle(void) {
  settings_cfg.plein_ecran ^= 1;
  wnd_apply();
  menu_player_settings_save();
}

// A menu action from any source; a changed display setting re-applies the
// window and restarts the automatic quality.
void menu_do(int action) {
  int changed;
  {
    // The menu's preview reads the settings it changes, under this lock.
    PipeLock g;
    changed = menu_input(action);
  }
  // The lock has ended by here: wnd_switches reaches sw_apply, which takes a PipeLock of its own.
  if (changed) {
    wnd_apply();
    aq_reset();
    wnd_switches();
  }
}

}  // namespace

int wnd_quick_req(void) { return quick_req; }
void wnd_quick_set(int req) { quick_req = req; }

void wnd_menu_key(int action) { menu_do(action); }

void wnd_key(const WinEvent *e) {
  if (e->type == WE_CLOSE) {
    wnd_running = 0;
    return;
  }
  if (e->type != WE_KEY) return;
  int key = e->key, down = e->down;
  // Keys pressed with Alt belong to the system, except Alt+Enter; a release
  // always counts, so a key let go after Alt never stays held.
  if (down && e->alt) {
    if (key == VK_RETURN && !e->repeat) full_toggle();
    return;
  }
  // Held, not toggled: the release clears it, whether or not the menu is open.
  if (key == VK_TAB) {
    wnd_turbo = down;
    return;
  }
  if (key == VK_F2 && down) {
    classic_toggle();
    return;
  }
  if ((key == VK_F5 || key == VK_F9) && down) {
    // F5 gives 1; F9 or Shift+F5 gives 2. Key repeat is ignored, so holding the key makes one
    // request.
    if (!e->repeat) quick_req = key == VK_F9 || e->shift ? 2 : 1;
    return;
  }
  if (key == VK_F11 && down) {
    full_toggle();
    return;
  }
  if ((key == VK_F1 || key == VK_ESCAPE) && down) {
    if (menu_open) {
      wnd_menu_key(MK_CLOSE);
    } else {
      menu_open = 1;
      // Releases are not matched against KEYMAP while the menu is open, so a key held now would
      // otherwise still count as pressed after closing.
      wnd_key_buttons = 0;
    }
    return;
  }
  if (!menu_open) {
    for (const auto &m : KEYMAP)
      if (m.key == key) {
        if (down) wnd_key_buttons |= m.bits;
        else wnd_key_buttons &= (u16)~m.bits;
      }
    return;
  }
  if (!down) return;
  int action = -1;
  switch (key) {
    case VK_UP: action = MK_UP; break;
    case VK_DOWN: action = MK_DOWN; break;
    case VK_LEFT: action = MK_LEFT; break;
    case VK_RIGHT: action = MK_RIGHT; break;
    case VK_RETURN: case VK_SPACE: case 'X': action = MK_CHANGE; break;
    case VK_BACK: case 'C': action = MK_CLOSE; break;
    case VK_PRIOR: case 'Q': action = MK_PREV_TAB; break;
    case VK_NEXT: case 'E': action = MK_NEXT_TAB; break;
    default: break;
  }
  if (action >= 0) wnd_menu_key(action);
}

// Gives the console bits for one poll, or 0 when the controller is absent or the menu is open.
// Menu actions and shortcuts work on newly pressed bits, so a held button acts once.
u16 wnd_pad(const PadState *p, int connected) {
  if (!connected) {
    xprev = 0;
    return 0;
  }
  u16 b = p->buttons;
  // The left stick is folded in before the comparison with xprev, so one push moves the menu one
  // step, like the D-pad.
  if (p->lx < -16000) b |= PADB_DPAD_LEFT;
  if (p->lx > 16000) b |= PADB_DPAD_RIGHT;
  if (p->ly > 16000) b |= PADB_DPAD_UP;
  if (p->ly < -16000) b |= PADB_DPAD_DOWN;
  u16 pressed = b & (u16)~xprev;
  xprev = b;
  const u16 L3 = PADB_LEFT_THUMB, R3 = PADB_RIGHT_THUMB, LB = PADB_LEFT_SHOULDER, RB = PADB_RIGHT_SHOULDER;
  // Pressing R3 without L3 arms the tap; L3 held at any moment disarms it, since the two together
  // work the menu.
  if ((pressed & R3) || (b & L3)) r3_alone = !(b & L3);
  // While R3 is held, the shoulder buttons make quick requests, LB 1 and RB 2. They are then
  // removed from both masks so that neither the game nor the menu sees them.
  if ((b & R3) && !(b & L3)) {
    if ((pressed & LB) && !menu_open) {
      quick_req = 1;
      r3_alone = 0;
    }
    if ((pressed & RB) && !menu_open) {
      quick_req = 2;
      r3_alone = 0;
    }
    if (b & (LB | RB)) r3_alone = 0;
    b &= (u16)~(LB | RB | L3);
    pressed &= (u16)~(LB | RB | L3);
  }
  // The tap counts on release, when it is known that no shoulder button or L3 joined in.
  if (!(b & R3) && r3_alone) {
    r3_alone = 0;
    if (!menu_open) classic_toggle();
  }
  // Either stick button may complete the pair; requiring a new press keeps the menu from flipping
  // on every poll while both are held.
  if ((b & L3) && (b & R3) && (pressed & (L3 | R3))) {
    if (menu_open) menu_do(MK_CLOSE);
    else menu_open = 1;
  } else if (menu_open) {
    static const struct {
      u16 bit;
      int action;
    } acts[] = {{PADB_DPAD_UP, MK_UP},     {PADB_DPAD_DOWN, MK_DOWN}, {PADB_DPAD_LEFT, MK_LEFT},
                {PADB_DPAD_RIGHT, MK_RIGHT}, {PADB_A, MK_CHANGE},    {PADB_B, MK_CLOSE},
                {PADB_START, MK_CLOSE},    {LB, MK_PREV_TAB},         {RB, MK_NEXT_TAB}};
    for (const auto &a : acts)
      if (pressed & a.bit) {
        // B and START both close: one action for the pair.
        if (a.bit == PADB_START && (pressed & PADB_B)) continue;
        menu_do(a.action);
      }
  }
  if (menu_open) return 0;
  static const struct {
    u16 from, to;
  } bits[] = {{PADB_DPAD_UP, 0x0010}, {PADB_DPAD_DOWN, 0x0040}, {PADB_DPAD_LEFT, 0x0080}, {PADB_DPAD_RIGHT, 0x0020},
              {PADB_START, 0x0008},   {PADB_BACK, 0x0001},      {LB, 0x0400},              {RB, 0x0800},
              {PADB_A, 0x4000},       {PADB_B, 0x2000},         {PADB_X, 0x8000},          {PADB_Y, 0x1000}};
  u16 out = 0;
  for (const auto &m : bits)
    if (b & m.from) out |= m.to;
  if (p->lt > 100) out |= 0x0100;
  if (p->rt > 100) out |= 0x0200;
  return out;
}

void wnd_switches(void) {
  // A changed scale is the only case that calls grab_live.
  if (sw_apply(wnd_classic)) grab_live();
}

// Sizes 0 to 3 give heights 480, 720, 960 and 1200; anything else counts as 0. Size 2 gives
// 1280x960, or 1706x960 when wide. A size from the command line wins if both its numbers are
// positive.
void wnd_size(int wide, int *w, int *h) {
  int t = settings_cfg.taille < 0 || settings_cfg.taille > 3 ? 0 : settings_cfg.taille;
  *h = 240 * t + 480;
  *w = wide ? *h * 16 / 9 : *h * 4 / 3;
  if (opt_cur.cli_w > 0 && opt_cur.cli_h > 0) {
    *w = opt_cur.cli_w;
    *h = opt_cur.cli_h;
  }
}

void wnd_apply(void) {
  if (settings_cfg.plein_ecran && !wnd_is_full) {
    win_set_fullscreen(1);
    wnd_is_full = 1;
  } else if (!settings_cfg.plein_ecran && wnd_is_full) {
    win_set_fullscreen(0);
    wnd_is_full = 0;
  }
  // Updated even in full screen, otherwise wnd_poll would see a difference and call this again on
  // every poll.
  wnd_wide = render_wide_chosen();
  if (wnd_is_full) return;
  int w, h, cw, ch;
  wnd_size(wnd_wide, &w, &h);
  win_client_size(&cw, &ch);
  if (w != cw || h != ch) win_set_client_size(w, h);
}

// Events and controller are handled before pad_buttons is written, so a menu opened in this poll
// already blanks the game's input.
void wnd_poll(void) {
  WinEvent e;
  while (win_next_event(&e)) wnd_key(&e);
  // Keeps the last windowed size; full screen does not overwrite it.
  if (!wnd_is_full) win_client_size(&wnd_given_w, &wnd_given_h);
  PadState p;
  int connected = pad_read(&p);
  u16 pad = wnd_pad(&p, connected);
  pad_buttons = menu_open ? 0 : (u16)(pad | wnd_key_buttons | wnd_wt_pad);
  if (render_wide_chosen() != wnd_wide) wnd_apply();
  int ff = 0;
  // Once vblank_count reaches 3001 the flag is cleared for good here, so a later lower count does
  // not restart the fast-forward.
  if (frame_intro_ff) {
    if (zel_mach->vblank_count < 3001) ff = 1;
    else frame_intro_ff = 0;
  }
  int sync = win_vsync();
  wnd_no_sync = settings_cfg.interpolation && !sync;
  static int said;
  if (wnd_no_sync && !said) {
    said = 1;
    const char text[] = "Images fluides sans effet : l'affichage n'a pas de vraie synchronisation verticale";
    notice_show(text);
    log_line(text);
  }
  int smooth = gpu_interp && !wnd_turbo && !ff && !menu_open && sync;
  // Each switch into or out of smooth display restarts the time base and frame count together, so
  // frames are not timed from an old origin.
  if (smooth != wnd_smooth) {
    wnd_t0 = plat_ms();
    wnd_frame = 0;
    wnd_smooth = smooth;
  }
  if (!smooth) gpu_interp_display = 0;
}
