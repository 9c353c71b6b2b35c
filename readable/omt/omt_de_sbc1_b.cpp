// OMT's table game_omt_de_sbc1_b: instances of the race engine for OMT's map.
#define GAME_FILE omt_de_sbc1_b
#include "readable/kit.h"
#include "readable/waiting.h"
#include "readable/rows/omt_de_sbc1_b.h"
#include "readable/race/engine.h"
#include "readable/race/map_omt.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/ground.h"
#include "readable/race/record.h"
#include "readable/race/setup.h"
#include "readable/race/flow.h"
#include "readable/race/tricks.h"

using namespace race;

// Supplies the Omt instances of 28 engine routines for set-up, track segments, rider state,
// shadows and ground queries. A wrapper fixes the template argument and nothing else, so the work
// and its preconditions are those of the eng_ body. Two wrappers have rows in the first table and
// 26 in the waiting table. Most engine names here are in camel case, and the wrappers copy that
// spelling, so a search in the underscore style used by the neighbouring files will miss them.
static void omt_resetRecord_(void) { eng_resetRecord<Omt>(); }
// Distinct from eng_set_lights, which omt_de_sbc1_d.cpp wraps as omt_set_lights_.
static void omt_setupLights_(void) { eng_setupLights<Omt>(); }
static void omt_ringInit_(void) { eng_ringInit<Omt>(); }
// The one wrapper here whose name does not echo its engine routine: it runs eng_view_reset. The
// row in the waiting table uses the same number, so the two must be renamed together.
static void omt_80063780_(void) { eng_view_reset<Omt>(); }
static void omt_buildTrackModel_(void) { eng_buildTrackModel<Omt>(); }
static void omt_resetRider_(void) { eng_resetRider<Omt>(); }
// eng_init_objects in omt_de_sbc1_d.cpp and eng_reset_objects in omt_de_sbc1_a.cpp are separate
// templates despite the close names.
static void omt_initTrackObjects_(void) { eng_initTrackObjects<Omt>(); }
static void omt_spawnSegment_(void) { eng_spawnSegment<Omt>(); }
static void omt_poolAlloc_(void) { eng_poolAlloc<Omt>(); }
static void omt_mirrorTextures_(void) { eng_mirrorTextures<Omt>(); }
static void omt_anim_set_(void) { eng_anim_set<Omt>(); }
static void omt_riderStats_(void) { eng_riderStats<Omt>(); }
static void omt_riderMatrices_(void) { eng_riderMatrices<Omt>(); }
static void omt_placeInSegment_(void) { eng_placeInSegment<Omt>(); }
static void omt_readTrickCombos_(void) { eng_readTrickCombos<Omt>(); }
static void omt_riderAxes_(void) { eng_riderAxes<Omt>(); }
static void omt_axisLatch_(void) { eng_axisLatch<Omt>(); }
static void omt_initShadowPrim_(void) { eng_initShadowPrim<Omt>(); }
static void omt_riderSpeed_(void) { eng_riderSpeed<Omt>(); }
// Instantiates the singular eng_drawShadow; eng_draw_shadows belongs to omt_draw_shadows_ in
// omt_de_sbc1_a.cpp.
static void omt_drawShadow_(void) { eng_drawShadow<Omt>(); }
static void omt_drawRaceHud_(void) { eng_drawRaceHud<Omt>(); }
static void omt_setupCourseSpecials_(void) { eng_setupCourseSpecials<Omt>(); }
// From here down come the ground routines. They are instantiated with the same Omt argument, so a
// change to those traits can shift several of them at once.
static void omt_groundHeight_(void) { eng_groundHeight<Omt>(); }
static void omt_findSegment_(void) { eng_findSegment<Omt>(); }
static void omt_groundProbe_(void) { eng_groundProbe<Omt>(); }
static void omt_projectOnGround_(void) { eng_projectOnGround<Omt>(); }
static void omt_slopeAngle_(void) { eng_slopeAngle<Omt>(); }
static void omt_groundContact_(void) { eng_groundContact<Omt>(); }

// Row names drop the wrapper's trailing underscore, so omt_ringInit here goes with omt_ringInit_
// above.
const GameEntry game_omt_de_sbc1_b[] = {
    GAME_ENTRY(omt_ringInit),
    GAME_ENTRY(omt_axisLatch),
    GAME_TABLE_END,
};

const GameEntry game_omt_de_sbc1_b_waiting[] = {
    GAME_WAITING(omt_resetRecord),
    GAME_WAITING(omt_setupLights),
    GAME_WAITING(omt_80063780),
    GAME_WAITING(omt_buildTrackModel),
    GAME_WAITING(omt_resetRider),
    GAME_WAITING(omt_initTrackObjects),
    GAME_WAITING(omt_spawnSegment),
    GAME_WAITING(omt_poolAlloc),
    GAME_WAITING(omt_mirrorTextures),
    GAME_WAITING(omt_anim_set),
    GAME_WAITING(omt_riderStats),
    GAME_WAITING(omt_riderMatrices),
    GAME_WAITING(omt_placeInSegment),
    GAME_WAITING(omt_readTrickCombos),
    GAME_WAITING(omt_riderAxes),
    GAME_WAITING(omt_initShadowPrim),
    GAME_WAITING(omt_riderSpeed),
    GAME_WAITING(omt_drawShadow),
    GAME_WAITING(omt_drawRaceHud),
    GAME_WAITING(omt_setupCourseSpecials),
    GAME_WAITING(omt_groundHeight),
    GAME_WAITING(omt_findSegment),
    GAME_WAITING(omt_groundProbe),
    GAME_WAITING(omt_projectOnGround),
    GAME_WAITING(omt_slopeAngle),
    GAME_WAITING(omt_groundContact),
    GAME_TABLE_END,
};
