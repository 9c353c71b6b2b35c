// Window drawing: the frame picture scaled into the client area with letter
// or pillar boxes, and over it the settings menu (with the picture dimmed),
// or the trick gauge and the short notices. The same drawing makes the
// headless menu pictures, so they equal what the window shows.
#pragma once
#include "core/types.h"
#include "platform/canvas.h"
#include "shell/menu.h"

// Everything the drawing reads, taken on the main thread (view_take) and
// handed over with the picture: the drawing thread never reads the menu,
// the settings or guest memory while the main thread changes them.
struct View {
  int menu_open;
  int tab, cursor;
  int korvo;  // the modified edition is present: its tabs and title
  int ntabs;
  int nlines;
  MenuLine lines[MENU_MAX_LINES];
  char auto_status[128];  // what the automatic quality lowered, "" when nothing
  int lissage;            // smooth stretching
  int interpolation;      // in-between frames chosen
  int wide;               // picture shown 16:9
  int preview_wide;       // for the settings preview: the wide form of the picture
  int race;               // a race overlay is loaded
  int gauge;              // trick gauge shown
  int jg_live;
  int jg_flips, jg_spins;
  int notice;  // notice shown
  char notice_txt[200];
};

// Takes the view of this moment (main thread).
void render_view_take(View *v);

// Draws picture pic (pw x ph, rows of pw pixels) with the view into the
// whole canvas c (the client area). Fonts are made once per canvas height.
// One thread at a time.
void render_draw(Canvas *c, const u32 *pic, int pw, int ph, const View *v);
// Width of the AFFICHAGE tab's preview in a window W pixels wide, given the
// room the widest line leaves: the preview is the tab's point, so it keeps
// a share of the width at every size (the line texts are set smaller or cut
// instead), and takes no more than half the panel.
int render_preview_width(int W, int left);

// Wide-picture tracking (frames counted by the per-frame steps).
extern u32 render_w3_n, render_w3_seen, render_w3_last;
extern int render_w3_race;
// A wide format is chosen: format 2, or format 0 with the modified
// edition's 16:9 option.
int render_wide_chosen(void);
// One per-frame step of the tracking (windowed and headless alike).
void render_wide_track(void);
// The picture is shown 16:9: a wide format is chosen, a race is on and the
// game projected vertices within the last 12 frames.
int render_wide_now(void);

// Colours of the menu, gauge and notices.
enum : u32 {
  RGB_PANEL = 0x10121E,
  RGB_GOLD = 0xF0C828,
  RGB_TAB = 0x96A0BE,
  RGB_LINE = 0xC8CDDC,
  RGB_CHOSEN = 0x32385A,
  RGB_ON = 0x5AE678,
  RGB_OFF = 0xF05A50,
  RGB_HELP = 0x828CAA,
  RGB_BAR = 0x24283C,
  RGB_HOT = 0xFF6E32,
  RGB_TICK = 0x5A6082,
  RGB_WHITE = 0xFFFFFF,
};
