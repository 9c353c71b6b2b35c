// SBC2's table game_sbc2_d: its HUD kit, race HUD and edge collisions, as
// instances of the race engine for SBC2's map.
#define GAME_FILE sbc2_d
#include "readable/kit.h"
#include "readable/rows/sbc2_d.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/hud_kit.h"
#include "readable/race/hud_race.h"
#include "readable/race/edges.h"
#include "readable/race/bump.h"

using namespace race;

// Binds 20 engine templates to the Sbc2 map in two groups, first the HUD drawing helpers and then
// the edge and bump collisions, and lists them in one table. The wrappers neither share state here
// nor call each other. A value to draw or a segment to test cannot be passed as an argument,
// because the signatures are empty.
static void sbc2_hud_draw_offset_(void) { eng_hud_draw_offset<Sbc2>(); }
static void sbc2_hud_draw_at_(void) { eng_hud_draw_at<Sbc2>(); }
static void sbc2_hud_draw_centered_(void) { eng_hud_draw_centered<Sbc2>(); }
static void sbc2_hud_draw_panel_(void) { eng_hud_draw_panel<Sbc2>(); }
static void sbc2_hud_draw_kind_(void) { eng_hud_draw_kind<Sbc2>(); }
static void sbc2_draw_number_(void) { eng_draw_number<Sbc2>(); }
static void sbc2_draw_number3_red_(void) { eng_draw_number3_red<Sbc2>(); }
static void sbc2_draw_time_(void) { eng_draw_time<Sbc2>(); }
static void sbc2_draw_time_text_(void) { eng_draw_time_text<Sbc2>(); }
static void sbc2_draw_two_times_(void) { eng_draw_two_times<Sbc2>(); }
static void sbc2_draw_value_pair_(void) { eng_draw_value_pair<Sbc2>(); }
static void sbc2_draw_progress_bar_(void) { eng_draw_progress_bar<Sbc2>(); }
static void sbc2_start_countdown_(void) { eng_start_countdown<Sbc2>(); }
static void sbc2_draw_gauge_(void) { eng_draw_gauge<Sbc2>(); }
// A different template from eng_segment_cross, which SBC2 also binds, in game_sbc2_de_sbc1_c. Both
// are in use for this map, so a change to the crossing test may have to be made twice.
static void sbc2_segment_cross16_(void) { eng_segment_cross16<Sbc2>(); }
// The wrapper's name mirrors SBC1's sbc1_zone_edges_, but the template does not: SBC1 runs
// eng_zone_edges and this runs eng_sbc2_zone_edges. An edit to one leaves the other game alone.
static void sbc2_zone_edges_(void) { eng_sbc2_zone_edges<Sbc2>(); }
static void sbc2_model_edge_hit_(void) { eng_model_edge_hit<Sbc2>(); }
static void sbc2_object_collide_(void) { eng_object_collide<Sbc2>(); }
static void sbc2_short_edge_hit_(void) { eng_short_edge_hit<Sbc2>(); }
// The wrapper for eng_racerCollisions is in game_sbc2_a, so the racer contact code is reached
// through two tables.
static void sbc2_racerBumpResponse_(void) { eng_racerBumpResponse<Sbc2>(); }

// Entries follow the order of the wrappers above, which lets the two lists be compared line by
// line after an addition.
const GameEntry game_sbc2_d[] = {
    GAME_ENTRY(sbc2_hud_draw_offset),
    GAME_ENTRY(sbc2_hud_draw_at),
    GAME_ENTRY(sbc2_hud_draw_centered),
    GAME_ENTRY(sbc2_hud_draw_panel),
    GAME_ENTRY(sbc2_hud_draw_kind),
    GAME_ENTRY(sbc2_draw_number),
    GAME_ENTRY(sbc2_draw_number3_red),
    GAME_ENTRY(sbc2_draw_time),
    GAME_ENTRY(sbc2_draw_time_text),
    GAME_ENTRY(sbc2_draw_two_times),
    GAME_ENTRY(sbc2_draw_value_pair),
    GAME_ENTRY(sbc2_draw_progress_bar),
    GAME_ENTRY(sbc2_start_countdown),
    GAME_ENTRY(sbc2_draw_gauge),
    GAME_ENTRY(sbc2_segment_cross16),
    GAME_ENTRY(sbc2_zone_edges),
    GAME_ENTRY(sbc2_model_edge_hit),
    GAME_ENTRY(sbc2_object_collide),
    GAME_ENTRY(sbc2_short_edge_hit),
    GAME_ENTRY(sbc2_racerBumpResponse),
    GAME_TABLE_END,
};
