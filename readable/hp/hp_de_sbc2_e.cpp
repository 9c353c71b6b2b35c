// HP's table game_hp_de_sbc2_e: instances of SBC2's routines for HP's map.
#define GAME_FILE hp_de_sbc2_e
#include "readable/kit.h"
#include "readable/rows/hp_de_sbc2_e.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/banners.h"

using namespace race;

// Makes HP's instances of three banner templates that originate in SBC2 and registers them for
// dispatch.
static void hp_banner_frame_(void) { eng_banner_frame<Hp>(); }
static void hp_banner_shatter_(void) { eng_banner_shatter<Hp>(); }
// Not the same template as eng_banner_draw, which hp_de_sbc1_c instantiates.
static void hp_strip_banner_draw_(void) { eng_strip_banner_draw<Hp>(); }

const GameEntry game_hp_de_sbc2_e[] = {
    GAME_ENTRY(hp_banner_frame),
    GAME_ENTRY(hp_banner_shatter),
    GAME_ENTRY(hp_strip_banner_draw),
    GAME_TABLE_END,
};
