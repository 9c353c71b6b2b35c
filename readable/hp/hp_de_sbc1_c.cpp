// HP's table game_hp_de_sbc1_c: instances of the race engine's routines for HP's map.
#define GAME_FILE hp_de_sbc1_c
#include "readable/kit.h"
#include "readable/rows/hp_de_sbc1_c.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/physics.h"
#include "readable/race/record.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"

using namespace race;

// Gives HP's map its own instances of engine routines and publishes them in one table. Each call
// goes through a single step, from the table's function pointer to the wrapper and on to the
// template compiled for Hp. The order of the wrappers means nothing at run time, since none of
// them calls another directly.
static void hp_col_mesh_set_(void) { eng_col_mesh_set<Hp>(); }
static void hp_col_reset_(void) { eng_col_reset<Hp>(); }
static void hp_col_seen_clear_(void) { eng_col_seen_clear<Hp>(); }
static void hp_segment_cross_(void) { eng_segment_cross<Hp>(); }
static void hp_menu_cursor_clear_(void) { eng_menu_cursor_clear<Hp>(); }
static void hp_player_select_(void) { eng_player_select<Hp>(); }
static void hp_slot_clear_(void) { eng_slot_clear<Hp>(); }
static void hp_pads_clear_(void) { eng_pads_clear<Hp>(); }
static void hp_pads_read_(void) { eng_pads_read<Hp>(); }
static void hp_pads_hook_(void) { eng_pads_hook<Hp>(); }
// Wrappers all have the type void(void), so pairing this one with eng_screen_sprite_set would
// still compile. The 2 has to agree in the wrapper, the template and the table entry.
static void hp_screen_sprite2_set_(void) { eng_screen_sprite2_set<Hp>(); }
// A separate template from eng_alloc_bufs_b further down; the two letters must not be crossed, and
// the compiler would not notice if they were.
static void hp_alloc_bufs_a_(void) { eng_alloc_bufs_a<Hp>(); }
static void hp_hud_init_(void) { eng_hud_init<Hp>(); }
static void hp_screen_sprite_set_(void) { eng_screen_sprite_set<Hp>(); }
static void hp_quad_set_(void) { eng_quad_set<Hp>(); }
static void hp_sprite_add_(void) { eng_sprite_add<Hp>(); }
static void hp_alloc_bufs_b_(void) { eng_alloc_bufs_b<Hp>(); }
static void hp_dome_init_(void) { eng_dome_init<Hp>(); }
static void hp_rpoints_init_(void) { eng_rpoints_init<Hp>(); }
static void hp_particles_new_(void) { eng_particles_new<Hp>(); }
static void hp_particles_reset_(void) { eng_particles_reset<Hp>(); }
static void hp_banner_draw_(void) { eng_banner_draw<Hp>(); }
static void hp_gauge_level_(void) { eng_gauge_level<Hp>(); }
static void hp_wind_start_(void) { eng_wind_start<Hp>(); }
static void hp_slide_sound_(void) { eng_slide_sound<Hp>(); }
static void hp_fx_quads_init_(void) { eng_fx_quads_init<Hp>(); }
static void hp_texture_scroll_(void) { eng_texture_scroll<Hp>(); }
static void hp_clut_save_(void) { eng_clut_save<Hp>(); }

// Every row here must have a known CRC: game_kit_crc asserts it at compile time, so a row
// generated with has_crc 0 stops the build and belongs in a waiting table instead. The 28 entries
// and the closing row make an array of 29 elements.
const GameEntry game_hp_de_sbc1_c[] = {
    GAME_ENTRY(hp_col_mesh_set),
    GAME_ENTRY(hp_col_reset),
    GAME_ENTRY(hp_col_seen_clear),
    GAME_ENTRY(hp_segment_cross),
    GAME_ENTRY(hp_menu_cursor_clear),
    GAME_ENTRY(hp_player_select),
    GAME_ENTRY(hp_slot_clear),
    GAME_ENTRY(hp_pads_clear),
    GAME_ENTRY(hp_pads_read),
    GAME_ENTRY(hp_pads_hook),
    GAME_ENTRY(hp_screen_sprite2_set),
    GAME_ENTRY(hp_alloc_bufs_a),
    GAME_ENTRY(hp_hud_init),
    GAME_ENTRY(hp_screen_sprite_set),
    GAME_ENTRY(hp_quad_set),
    GAME_ENTRY(hp_sprite_add),
    GAME_ENTRY(hp_alloc_bufs_b),
    GAME_ENTRY(hp_dome_init),
    GAME_ENTRY(hp_rpoints_init),
    GAME_ENTRY(hp_particles_new),
    GAME_ENTRY(hp_particles_reset),
    GAME_ENTRY(hp_banner_draw),
    GAME_ENTRY(hp_gauge_level),
    GAME_ENTRY(hp_wind_start),
    GAME_ENTRY(hp_slide_sound),
    GAME_ENTRY(hp_fx_quads_init),
    GAME_ENTRY(hp_texture_scroll),
    GAME_ENTRY(hp_clut_save),
    GAME_TABLE_END,
};
