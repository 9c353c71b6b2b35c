// FREE's table game_free_de_sbc1_b: instances of the race engine for FREE's map.
#define GAME_FILE free_de_sbc1_b
#include "readable/kit.h"
#include "readable/rows/free_de_sbc1_b.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/ground.h"
#include "readable/race/record.h"
#include "readable/race/setup.h"
#include "readable/race/flow.h"
#include "readable/race/tricks.h"

using namespace race;

// Not registered: it clears the run record's fifth counter, whose FREE address
// the overlay's address rows do not give (they list four of its five
// counters); the map places it beside its neighbours, which stands for the
// tests until the game's own value is known.
// 0x80063C18 free_resetRecord
void free_resetRecord_(void) { eng_resetRecord<Free>(); }
static void free_setupLights_(void) { eng_setupLights<Free>(); }
static void free_ringInit_(void) { eng_ringInit<Free>(); }
// This wrapper is named by a number while the engine calls the routine eng_view_reset, so a search
// for one name does not find the other. The table entry must keep the numbered form that the
// wrapper has.
static void free_80063780_(void) { eng_view_reset<Free>(); }
static void free_buildTrackModel_(void) { eng_buildTrackModel<Free>(); }
static void free_spawnSegment_(void) { eng_spawnSegment<Free>(); }
static void free_poolAlloc_(void) { eng_poolAlloc<Free>(); }
static void free_mirrorTextures_(void) { eng_mirrorTextures<Free>(); }
static void free_anim_set_(void) { eng_anim_set<Free>(); }
static void free_riderStats_(void) { eng_riderStats<Free>(); }
static void free_placeInSegment_(void) { eng_placeInSegment<Free>(); }
// Runs eng_crash_penalty under a numbered name. HP's hp_score_jump_ shows the order such a routine
// needs: it is called on the jump record when the rider fell, and before the checksum, so that the
// total is taken from the record after the marking down.
static void free_8006A1EC_(void) { eng_crash_penalty<Free>(); }
// In hp_score_jump_ the v0 of the routine mapped as fn::checksum becomes the jump's total, so it
// is a score and not an integrity check. HP instantiates this same template, and a changed result
// there would change its scores.
static void free_checksum_(void) { eng_checksum<Free>(); }
static void free_riderAxes_(void) { eng_riderAxes<Free>(); }
static void free_axisLatch_(void) { eng_axisLatch<Free>(); }
static void free_initShadowPrim_(void) { eng_initShadowPrim<Free>(); }
static void free_riderSpeed_(void) { eng_riderSpeed<Free>(); }
static void free_drawShadow_(void) { eng_drawShadow<Free>(); }
// hp_b.cpp instantiates this template with Hp, so an edit to its body reaches both programs; a
// difference meant for FREE alone belongs in the Free map.
static void free_drawRaceHud_(void) { eng_drawRaceHud<Free>(); }
static void free_setupCourseSpecials_(void) { eng_setupCourseSpecials<Free>(); }
static void free_groundHeight_(void) { eng_groundHeight<Free>(); }
static void free_findSegment_(void) { eng_findSegment<Free>(); }
static void free_groundProbe_(void) { eng_groundProbe<Free>(); }
static void free_projectOnGround_(void) { eng_projectOnGround<Free>(); }
static void free_slopeAngle_(void) { eng_slopeAngle<Free>(); }

// Holds the 24 static wrappers above. free_resetRecord_ has no entry and is the one without
// static: its external linkage lets another file call it, and also means that its name must be
// unique in the whole program.
const GameEntry game_free_de_sbc1_b[] = {
    GAME_ENTRY(free_setupLights),
    GAME_ENTRY(free_ringInit),
    GAME_ENTRY(free_80063780),
    GAME_ENTRY(free_buildTrackModel),
    GAME_ENTRY(free_spawnSegment),
    GAME_ENTRY(free_poolAlloc),
    GAME_ENTRY(free_mirrorTextures),
    GAME_ENTRY(free_anim_set),
    GAME_ENTRY(free_riderStats),
    GAME_ENTRY(free_placeInSegment),
    GAME_ENTRY(free_8006A1EC),
    GAME_ENTRY(free_checksum),
    GAME_ENTRY(free_riderAxes),
    GAME_ENTRY(free_axisLatch),
    GAME_ENTRY(free_initShadowPrim),
    GAME_ENTRY(free_riderSpeed),
    GAME_ENTRY(free_drawShadow),
    GAME_ENTRY(free_drawRaceHud),
    GAME_ENTRY(free_setupCourseSpecials),
    GAME_ENTRY(free_groundHeight),
    GAME_ENTRY(free_findSegment),
    GAME_ENTRY(free_groundProbe),
    GAME_ENTRY(free_projectOnGround),
    GAME_ENTRY(free_slopeAngle),
    GAME_TABLE_END,
};
