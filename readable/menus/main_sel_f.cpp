// Readable functions of the table game_main_sel_f: the command interpreter
// of the menu's scripted objects.
#define GAME_FILE main_sel_f
#include "readable/kit.h"
#include "readable/rows/main_sel_f.h"
#include "readable/menus/main_sel.h"
#include "readable/menus/objects.h"

using namespace msel;

static void main_sel_anim_command_(void) { race::eng_anim_command<MainSel>(); }

const GameEntry game_main_sel_f[] = {
    GAME_ENTRY(main_sel_anim_command),
    GAME_TABLE_END,
};
