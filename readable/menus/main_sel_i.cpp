// Readable functions of the table game_main_sel_i: the search and the group
// runner of the menu's scripted objects.
#define GAME_FILE main_sel_i
#include "readable/kit.h"
#include "readable/rows/main_sel_i.h"
#include "readable/menus/main_sel.h"
#include "readable/menus/objects.h"

using namespace msel;

static void main_sel_obj_find_(void) { obj_find_entry(); }
static void main_sel_anim_group_(void) { race::eng_anim_group<MainSel>(); }

const GameEntry game_main_sel_i[] = {
    GAME_ENTRY(main_sel_obj_find),
    GAME_ENTRY(main_sel_anim_group),
    GAME_TABLE_END,
};
