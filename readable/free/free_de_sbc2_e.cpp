// FREE's table game_free_de_sbc2_e: instances of SBC2's routines for FREE's map.
#define GAME_FILE free_de_sbc2_e
#include "readable/kit.h"
#include "readable/rows/free_de_sbc2_e.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/banners.h"

using namespace race;

// Registers three banner routines and a print routine for Free, each by one forwarding call.
static void free_banner_frame_(void) { eng_banner_frame<Free>(); }
static void free_banner_shatter_(void) { eng_banner_shatter<Free>(); }
static void free_strip_banner_draw_(void) { eng_strip_banner_draw<Free>(); }
// free_de_sbc1_f.cpp has a free_print_ too, but that one runs eng_print. Both are static, so the
// names do not clash while they stay in separate files.
static void free_print_(void) { eng_sbc2_print<Free>(); }

const GameEntry game_free_de_sbc2_e[] = {
    GAME_ENTRY(free_banner_frame),
    GAME_ENTRY(free_banner_shatter),
    GAME_ENTRY(free_strip_banner_draw),
    GAME_ENTRY(free_print),
    GAME_TABLE_END,
};
