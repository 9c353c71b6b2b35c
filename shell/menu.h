// The settings menu's model: ten tabs of lines, the actions that move
// through them and change settings, and the modified edition's game options,
// which live in guest memory (saved with the memory card, not the settings
// file).
#pragma once
#include "core/types.h"

struct MenuLine {
  char label[64];  // UTF-8
  char value[40];  // UTF-8, right-aligned when drawn
};

enum { MENU_MAX_LINES = 16 };

// Actions, the same for keyboard, pad and --menu-key.
enum { MK_UP, MK_DOWN, MK_LEFT, MK_RIGHT, MK_CHANGE, MK_CLOSE, MK_PREV_TAB, MK_NEXT_TAB };

// Menu state, changed on the main thread only.
extern int menu_open;    // 1 while shown
extern int menu_tab;     // 0..9
extern int menu_cursor;  // chosen line
extern int menu_action;  // 0, or 1 quick save / 2 quick load asked from CONFORT; the window loop clears it
extern char menu_auto_status[128];  // what the automatic quality has lowered, "" when nothing
extern int menu_korvo;        // the modified edition is present on a European disc

// Once at start-up, with (marker found and European edition).
void menu_init(int present);
int menu_ntabs(void);
// The settings file rewritten, except during a window test.
void menu_player_settings_save(void);
const char *menu_tab_name(int tab);
// The current tab's lines (at most MENU_MAX_LINES); gives their count.
int menu_lines(MenuLine *lines);
// Gives 1 when a picture setting or the automatic quality switch changed:
// the caller then re-applies the window and restarts the automatic quality.
int menu_input(int action);

// Game options of the modified edition.
int menu_korvo_widescreen(void);
int menu_korvo_bit_on(int option);
// Per-frame patch hiding the modified edition's own menu entry in the game.
void menu_korvo_hide_tick(void);
