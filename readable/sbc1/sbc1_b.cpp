// SBC1's table game_sbc1_b: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_b
#include "readable/kit.h"
#include "readable/rows/sbc1_b.h"
#include "readable/race/engine.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/ground.h"
#include "readable/race/record.h"
#include "readable/race/setup.h"
#include "readable/race/flow.h"
#include "readable/race/tricks.h"

using namespace race;

// Supplies a second group of race engine instances for Sbc1, again as one-line static wrappers
// gathered into a table. Calling a wrapper runs the matching eng_ template with Sbc1 as its map
// type, and no state is kept in the wrappers themselves. The table refers to them by entry name,
// so a new routine needs its wrapper, its generated row and its GAME_ENTRY line together.
static void sbc1_resetRider_(void) { eng_resetRider<Sbc1>(); }
static void sbc1_riderStats_(void) { eng_riderStats<Sbc1>(); }
static void sbc1_riderMatrices_(void) { eng_riderMatrices<Sbc1>(); }
static void sbc1_axisLatch_(void) { eng_axisLatch<Sbc1>(); }
static void sbc1_riderAxes_(void) { eng_riderAxes<Sbc1>(); }
static void sbc1_riderSpeed_(void) { eng_riderSpeed<Sbc1>(); }
static void sbc1_groundHeight_(void) { eng_groundHeight<Sbc1>(); }
static void sbc1_groundProbe_(void) { eng_groundProbe<Sbc1>(); }
static void sbc1_findSegment_(void) { eng_findSegment<Sbc1>(); }
static void sbc1_projectOnGround_(void) { eng_projectOnGround<Sbc1>(); }
static void sbc1_slopeAngle_(void) { eng_slopeAngle<Sbc1>(); }
static void sbc1_groundContact_(void) { eng_groundContact<Sbc1>(); }
static void sbc1_placeInSegment_(void) { eng_placeInSegment<Sbc1>(); }
static void sbc1_readTrickCombos_(void) { eng_readTrickCombos<Sbc1>(); }
static void sbc1_resetRecord_(void) { eng_resetRecord<Sbc1>(); }
static void sbc1_checksum_(void) { eng_checksum<Sbc1>(); }
// The entry name here is an address-style label while the template has a descriptive name, so
// searching for crash_penalty finds the engine code but not the table entry; look that up as
// sbc1_8006A1EC.
static void sbc1_8006A1EC_(void) { eng_crash_penalty<Sbc1>(); }
static void sbc1_trickName_(void) { eng_trickName<Sbc1>(); }
static void sbc1_anim_set_(void) { eng_anim_set<Sbc1>(); }
// Another address-style label, this time in front of eng_view_reset. Renaming it means changing
// the registry row and the GAME_ENTRY line as well.
static void sbc1_80063780_(void) { eng_view_reset<Sbc1>(); }
static void sbc1_loadRaceData_(void) { eng_loadRaceData<Sbc1>(); }
static void sbc1_allocTrackBuffers_(void) { eng_allocTrackBuffers<Sbc1>(); }
static void sbc1_initRace_(void) { eng_initRace<Sbc1>(); }
static void sbc1_initRacers_(void) { eng_initRacers<Sbc1>(); }
static void sbc1_buildTrackModel_(void) { eng_buildTrackModel<Sbc1>(); }
static void sbc1_setupCourseSpecials_(void) { eng_setupCourseSpecials<Sbc1>(); }
static void sbc1_initTrackObjects_(void) { eng_initTrackObjects<Sbc1>(); }
static void sbc1_spawnSegment_(void) { eng_spawnSegment<Sbc1>(); }
static void sbc1_poolAlloc_(void) { eng_poolAlloc<Sbc1>(); }
static void sbc1_ringInit_(void) { eng_ringInit<Sbc1>(); }
static void sbc1_nop(void) { eng_nop<Sbc1>(); }
static void sbc1_initShadowPrim_(void) { eng_initShadowPrim<Sbc1>(); }
static void sbc1_drawShadow_(void) { eng_drawShadow<Sbc1>(); }
static void sbc1_mirrorTextures_(void) { eng_mirrorTextures<Sbc1>(); }
static void sbc1_setupLights_(void) { eng_setupLights<Sbc1>(); }
static void sbc1_8006BB44_(void) { eng_sort_start_banner<Sbc1>(); }
static void sbc1_drawRaceHud_(void) { eng_drawRaceHud<Sbc1>(); }

const GameEntry game_sbc1_b[] = {
    GAME_ENTRY(sbc1_resetRider),
    GAME_ENTRY(sbc1_riderStats),
    GAME_ENTRY(sbc1_riderMatrices),
    GAME_ENTRY(sbc1_axisLatch),
    GAME_ENTRY(sbc1_riderAxes),
    GAME_ENTRY(sbc1_riderSpeed),
    GAME_ENTRY(sbc1_groundHeight),
    GAME_ENTRY(sbc1_groundProbe),
    GAME_ENTRY(sbc1_findSegment),
    GAME_ENTRY(sbc1_projectOnGround),
    GAME_ENTRY(sbc1_slopeAngle),
    GAME_ENTRY(sbc1_groundContact),
    GAME_ENTRY(sbc1_placeInSegment),
    GAME_ENTRY(sbc1_readTrickCombos),
    GAME_ENTRY(sbc1_resetRecord),
    GAME_ENTRY(sbc1_checksum),
    GAME_ENTRY(sbc1_8006A1EC),
    GAME_ENTRY(sbc1_trickName),
    GAME_ENTRY(sbc1_anim_set),
    GAME_ENTRY(sbc1_80063780),
    GAME_ENTRY(sbc1_loadRaceData),
    GAME_ENTRY(sbc1_allocTrackBuffers),
    GAME_ENTRY(sbc1_initRace),
    GAME_ENTRY(sbc1_initRacers),
    GAME_ENTRY(sbc1_buildTrackModel),
    GAME_ENTRY(sbc1_setupCourseSpecials),
    GAME_ENTRY(sbc1_initTrackObjects),
    GAME_ENTRY(sbc1_spawnSegment),
    GAME_ENTRY(sbc1_poolAlloc),
    GAME_ENTRY(sbc1_ringInit),
    GAME_ENTRY(sbc1_nop),
    GAME_ENTRY(sbc1_initShadowPrim),
    GAME_ENTRY(sbc1_drawShadow),
    GAME_ENTRY(sbc1_mirrorTextures),
    GAME_ENTRY(sbc1_setupLights),
    GAME_ENTRY(sbc1_8006BB44),
    GAME_ENTRY(sbc1_drawRaceHud),
    GAME_TABLE_END,
};
