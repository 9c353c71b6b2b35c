// The player's window: creation, events, full screen, client size, and the
// presentation of finished pictures. Keys are given as the virtual-key
// numbers the shell's tables use (VK_* below), whatever the keyboard layout:
// letters follow the key's character on the current layout.
#pragma once
#include "core/types.h"
#include "platform/canvas.h"

enum {
  VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
  VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
  VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
  // '0'..'9' are 48..57, 'A'..'Z' are 65..90.
  VK_F1 = 112, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
  VK_LSHIFT = 160, VK_RSHIFT = 161, VK_LCONTROL = 162, VK_RCONTROL = 163, VK_LMENU = 164, VK_RMENU = 165,
};

enum { WE_NONE, WE_KEY, WE_CLOSE, WE_RESIZE };

struct WinEvent {
  int type;
  int key;     // WE_KEY: virtual-key number (left and right Shift apart)
  int down;    // WE_KEY: 1 pressed, 0 released
  int repeat;  // WE_KEY: 1 for an auto-repeat of a held key
  int shift;   // WE_KEY: a Shift key is held
  int alt;     // WE_KEY: an Alt key is held
  int w, h;    // WE_RESIZE: new client size
};

// 1 when a graphical display can be reached (a display variable is set).
int plat_has_display(void);

// Opens the window with that client size; 0 (and a line on the error stream)
// when there is no display or the window cannot be made. Main thread only,
// like every call here except win_show.
int win_open(const char *title, int client_w, int client_h);
void win_close(void);
int win_is_open(void);

// Takes the next waiting event (also serves pad hot-plug); 0 when none.
int win_next_event(WinEvent *e);

// Desktop full screen on (1) or off (0); leaving it restores the window's
// size and place from before.
void win_set_fullscreen(int on);
int win_is_fullscreen(void);
// The size is kept within the display's usable area (borders included), the
// shape kept, and the window moved so that all of it is on that area.
void win_set_client_size(int w, int h);
// w x h brought within area_w x area_h by one factor on both sides (as
// win_set_client_size does with the display's usable area).
// The smallest client size the player may shrink the window to.
void win_set_min_client_size(int w, int h);
void win_fit_size(int area_w, int area_h, int *w, int *h);
// The size drawn (the renderer's output), in pixels.
void win_client_size(int *w, int *h);

// Shows a finished picture of the client's size (or any size: it is scaled
// to the client). May be called from the presentation thread; when the
// system cannot present from there, the picture is kept and shown by the
// next win_next_event on the main thread (win_present_on_thread() says
// which). Gives 1 when shown or kept.
int win_show(const Canvas *pic);
int win_present_on_thread(void);
// Main thread: shows a finished picture that waits, if any (also done by
// win_next_event).
void win_show_pending(void);
// 1 when presentation waits for the display's refresh (a real vertical
// sync); 0 under software drawing or a virtual display.
int win_vsync(void);
// Main thread: milliseconds spent putting pictures on the display (waiting
// for its refresh included) since the last call.
double win_present_ms(void);
