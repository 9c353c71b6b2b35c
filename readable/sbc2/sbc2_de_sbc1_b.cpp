// SBC2's table game_sbc2_de_sbc1_b: instances of the race engine for SBC2's map.
#define GAME_FILE sbc2_de_sbc1_b
#include "readable/kit.h"
#include "readable/rows/sbc2_de_sbc1_b.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/flow.h"
#include "readable/race/ground.h"
#include "readable/race/record.h"
#include "readable/race/setup.h"

using namespace race;

// Binds 23 engine templates to the Sbc2 map, for track building, rider state, shadows and ground
// queries, and lists them in one table. Each wrapper is a single forwarding call, so the ground
// routines may well depend on one another inside the engine, but nothing at this level ties them
// together.
static void sbc2_resetRecord_(void) { eng_resetRecord<Sbc2>(); }
static void sbc2_setupLights_(void) { eng_setupLights<Sbc2>(); }
static void sbc2_ringInit_(void) { eng_ringInit<Sbc2>(); }
// The wrapper and its table entry go by a number, while the engine calls the routine
// eng_view_reset; use the engine name to find the body and the number to find the entry.
static void sbc2_80063780_(void) { eng_view_reset<Sbc2>(); }
static void sbc2_buildTrackModel_(void) { eng_buildTrackModel<Sbc2>(); }
static void sbc2_spawnSegment_(void) { eng_spawnSegment<Sbc2>(); }
static void sbc2_poolAlloc_(void) { eng_poolAlloc<Sbc2>(); }
static void sbc2_anim_set_(void) { eng_anim_set<Sbc2>(); }
static void sbc2_riderStats_(void) { eng_riderStats<Sbc2>(); }
static void sbc2_placeInSegment_(void) { eng_placeInSegment<Sbc2>(); }
// Another numbered name: the work is done by eng_crash_penalty. Renaming the wrapper alone would
// break its match with the GAME_ENTRY below.
static void sbc2_8006A1EC_(void) { eng_crash_penalty<Sbc2>(); }
static void sbc2_checksum_(void) { eng_checksum<Sbc2>(); }
static void sbc2_riderAxes_(void) { eng_riderAxes<Sbc2>(); }
static void sbc2_axisLatch_(void) { eng_axisLatch<Sbc2>(); }
static void sbc2_initShadowPrim_(void) { eng_initShadowPrim<Sbc2>(); }
static void sbc2_riderSpeed_(void) { eng_riderSpeed<Sbc2>(); }
// Runs eng_drawShadow, whereas sbc2_draw_shadows_ in game_sbc2_a runs eng_draw_shadows; the two
// are separate templates.
static void sbc2_drawShadow_(void) { eng_drawShadow<Sbc2>(); }
static void sbc2_setupCourseSpecials_(void) { eng_setupCourseSpecials<Sbc2>(); }
static void sbc2_groundHeight_(void) { eng_groundHeight<Sbc2>(); }
static void sbc2_findSegment_(void) { eng_findSegment<Sbc2>(); }
static void sbc2_groundProbe_(void) { eng_groundProbe<Sbc2>(); }
static void sbc2_projectOnGround_(void) { eng_projectOnGround<Sbc2>(); }
static void sbc2_slopeAngle_(void) { eng_slopeAngle<Sbc2>(); }

// Both numbered entries keep the digits of their wrappers, so a search for 80063780 or 8006A1EC
// finds the definition and the entry together.
const GameEntry game_sbc2_de_sbc1_b[] = {
    GAME_ENTRY(sbc2_resetRecord),
    GAME_ENTRY(sbc2_setupLights),
    GAME_ENTRY(sbc2_ringInit),
    GAME_ENTRY(sbc2_80063780),
    GAME_ENTRY(sbc2_buildTrackModel),
    GAME_ENTRY(sbc2_spawnSegment),
    GAME_ENTRY(sbc2_poolAlloc),
    GAME_ENTRY(sbc2_anim_set),
    GAME_ENTRY(sbc2_riderStats),
    GAME_ENTRY(sbc2_placeInSegment),
    GAME_ENTRY(sbc2_8006A1EC),
    GAME_ENTRY(sbc2_checksum),
    GAME_ENTRY(sbc2_riderAxes),
    GAME_ENTRY(sbc2_axisLatch),
    GAME_ENTRY(sbc2_initShadowPrim),
    GAME_ENTRY(sbc2_riderSpeed),
    GAME_ENTRY(sbc2_drawShadow),
    GAME_ENTRY(sbc2_setupCourseSpecials),
    GAME_ENTRY(sbc2_groundHeight),
    GAME_ENTRY(sbc2_findSegment),
    GAME_ENTRY(sbc2_groundProbe),
    GAME_ENTRY(sbc2_projectOnGround),
    GAME_ENTRY(sbc2_slopeAngle),
    GAME_TABLE_END,
};
