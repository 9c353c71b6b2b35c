// BP's table game_bp_de_sbc1_b: instances of the race engine for BP's map.
#define GAME_FILE bp_de_sbc1_b
#include "readable/kit.h"
#include "readable/rows/bp_de_sbc1_b.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/ground.h"
#include "readable/race/record.h"
#include "readable/race/setup.h"
#include "readable/race/flow.h"
#include "readable/race/tricks.h"

using namespace race;

// Not registered: it clears the run record's fifth counter, whose BP address
// the overlay's address rows do not give (they are looked up, never computed
// from a neighbour); the map places it beside its neighbours, which stands for
// the tests until the game's own value is known.
// 0x800630E0 bp_resetRecord
void bp_resetRecord_(void) { eng_resetRecord<Bp>(); }
// A separate template from eng_set_lights, which bp_de_sbc1_d.cpp binds as bp_set_lights_; check
// which of the two a caller uses before changing either.
static void bp_setupLights_(void) { eng_setupLights<Bp>(); }
static void bp_ringInit_(void) { eng_ringInit<Bp>(); }
// BP's name here is only a number; the engine calls the routine eng_view_reset, and that is the
// name to search for when its body is needed.
static void bp_80063780_(void) { eng_view_reset<Bp>(); }
static void bp_buildTrackModel_(void) { eng_buildTrackModel<Bp>(); }
static void bp_resetRider_(void) { eng_resetRider<Bp>(); }
// Three templates have close names: this one, eng_init_objects in bp_de_sbc1_d.cpp and
// eng_reset_objects in bp_de_sbc1_a.cpp. They are registered in three different tables.
static void bp_initTrackObjects_(void) { eng_initTrackObjects<Bp>(); }
static void bp_spawnSegment_(void) { eng_spawnSegment<Bp>(); }
static void bp_poolAlloc_(void) { eng_poolAlloc<Bp>(); }
static void bp_mirrorTextures_(void) { eng_mirrorTextures<Bp>(); }
static void bp_anim_set_(void) { eng_anim_set<Bp>(); }
static void bp_riderStats_(void) { eng_riderStats<Bp>(); }
static void bp_placeInSegment_(void) { eng_placeInSegment<Bp>(); }
// Another entry known by number: its body is eng_crash_penalty. The table below must use the same
// number, as nothing else in this file links the two names.
static void bp_8006A1EC_(void) { eng_crash_penalty<Bp>(); }
static void bp_checksum_(void) { eng_checksum<Bp>(); }
static void bp_readTrickCombos_(void) { eng_readTrickCombos<Bp>(); }
static void bp_riderAxes_(void) { eng_riderAxes<Bp>(); }
static void bp_axisLatch_(void) { eng_axisLatch<Bp>(); }
static void bp_initShadowPrim_(void) { eng_initShadowPrim<Bp>(); }
static void bp_riderSpeed_(void) { eng_riderSpeed<Bp>(); }
// Singular, and not the same template as eng_draw_shadows, which bp_de_sbc1_a.cpp binds.
static void bp_drawShadow_(void) { eng_drawShadow<Bp>(); }
static void bp_setupCourseSpecials_(void) { eng_setupCourseSpecials<Bp>(); }
// The ground wrappers from here down return void, so a height or an angle cannot come back as a
// C++ value. The routines written out in bp_a.cpp show the convention: arguments are read from
// gr(A0) onwards and a result is left in gr(V0).
static void bp_groundHeight_(void) { eng_groundHeight<Bp>(); }
static void bp_groundProbe_(void) { eng_groundProbe<Bp>(); }
static void bp_projectOnGround_(void) { eng_projectOnGround<Bp>(); }
static void bp_slopeAngle_(void) { eng_slopeAngle<Bp>(); }
static void bp_groundContact_(void) { eng_groundContact<Bp>(); }

// The entries keep the order of the static wrappers above, so reading both lists side by side
// shows one that was left out.
const GameEntry game_bp_de_sbc1_b[] = {
    GAME_ENTRY(bp_setupLights),
    GAME_ENTRY(bp_ringInit),
    GAME_ENTRY(bp_80063780),
    GAME_ENTRY(bp_buildTrackModel),
    GAME_ENTRY(bp_resetRider),
    GAME_ENTRY(bp_initTrackObjects),
    GAME_ENTRY(bp_spawnSegment),
    GAME_ENTRY(bp_poolAlloc),
    GAME_ENTRY(bp_mirrorTextures),
    GAME_ENTRY(bp_anim_set),
    GAME_ENTRY(bp_riderStats),
    GAME_ENTRY(bp_placeInSegment),
    GAME_ENTRY(bp_8006A1EC),
    GAME_ENTRY(bp_checksum),
    GAME_ENTRY(bp_readTrickCombos),
    GAME_ENTRY(bp_riderAxes),
    GAME_ENTRY(bp_axisLatch),
    GAME_ENTRY(bp_initShadowPrim),
    GAME_ENTRY(bp_riderSpeed),
    GAME_ENTRY(bp_drawShadow),
    GAME_ENTRY(bp_setupCourseSpecials),
    GAME_ENTRY(bp_groundHeight),
    GAME_ENTRY(bp_groundProbe),
    GAME_ENTRY(bp_projectOnGround),
    GAME_ENTRY(bp_slopeAngle),
    GAME_ENTRY(bp_groundContact),
    GAME_TABLE_END,
};
