// FREE's table game_free_de_sbc2_d: instances of SBC2's routines for FREE's map.
#define GAME_FILE free_de_sbc2_d
#include "readable/kit.h"
#include "readable/rows/free_de_sbc2_d.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/hud_kit.h"
#include "readable/race/hud_race.h"
#include "readable/race/edges.h"
#include "readable/race/bump.h"

using namespace race;

// Binds two groups of templates to Free: the object, model edge and segment tests, and the drawing
// of numbers, times and value pairs. The wrappers only forward, so positions and values reach the
// templates through shared state and not as C++ arguments.
static void free_object_collide_(void) { eng_object_collide<Free>(); }
static void free_model_edge_hit_(void) { eng_model_edge_hit<Free>(); }
// A template apart from the eng_segment_cross that free_de_sbc1_c.cpp registers; a change to one
// does not carry over to the other.
static void free_segment_cross16_(void) { eng_segment_cross16<Free>(); }
static void free_hud_draw_at_(void) { eng_hud_draw_at<Free>(); }
static void free_draw_number_(void) { eng_draw_number<Free>(); }
static void free_draw_number3_red_(void) { eng_draw_number3_red<Free>(); }
static void free_draw_time_(void) { eng_draw_time<Free>(); }
static void free_draw_time_text_(void) { eng_draw_time_text<Free>(); }
static void free_draw_value_pair_(void) { eng_draw_value_pair<Free>(); }

const GameEntry game_free_de_sbc2_d[] = {
    GAME_ENTRY(free_object_collide),
    GAME_ENTRY(free_model_edge_hit),
    GAME_ENTRY(free_segment_cross16),
    GAME_ENTRY(free_hud_draw_at),
    GAME_ENTRY(free_draw_number),
    GAME_ENTRY(free_draw_number3_red),
    GAME_ENTRY(free_draw_time),
    GAME_ENTRY(free_draw_time_text),
    GAME_ENTRY(free_draw_value_pair),
    GAME_TABLE_END,
};
