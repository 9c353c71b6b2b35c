// HP's table game_hp_de_sbc1_b: instances of the race engine's routines for HP's map.
#define GAME_FILE hp_de_sbc1_b
#include "readable/kit.h"
#include "readable/rows/hp_de_sbc1_b.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/ground.h"
#include "readable/race/record.h"
#include "readable/race/setup.h"
#include "readable/race/flow.h"
#include "readable/race/tricks.h"

using namespace race;

// Instantiates a second group of engine templates for HP's map and lists them as registry rows.
// The wrappers are file-static, so other source files can reach them only through the function
// pointers in the table. They hold no state and no logic of their own: behaviour is changed in the
// eng_ template or in the Hp parameter, and either change can affect more than one routine.
static void hp_resetRecord_(void) { eng_resetRecord<Hp>(); }
static void hp_setupLights_(void) { eng_setupLights<Hp>(); }
static void hp_ringInit_(void) { eng_ringInit<Hp>(); }
// The registered name keeps a bare number while the body is eng_view_reset, so search for the
// template's name to find the code. The number must stay as it is, because GAME_ENTRY pastes it
// into the row macro's name.
static void hp_80063780_(void) { eng_view_reset<Hp>(); }
static void hp_buildTrackModel_(void) { eng_buildTrackModel<Hp>(); }
static void hp_initTrackObjects_(void) { eng_initTrackObjects<Hp>(); }
static void hp_spawnSegment_(void) { eng_spawnSegment<Hp>(); }
static void hp_poolAlloc_(void) { eng_poolAlloc<Hp>(); }
static void hp_mirrorTextures_(void) { eng_mirrorTextures<Hp>(); }
static void hp_anim_set_(void) { eng_anim_set<Hp>(); }
static void hp_riderStats_(void) { eng_riderStats<Hp>(); }
static void hp_placeInSegment_(void) { eng_placeInSegment<Hp>(); }
// Named by number like hp_80063780_; the code that runs is eng_crash_penalty.
static void hp_8006A1EC_(void) { eng_crash_penalty<Hp>(); }
static void hp_riderAxes_(void) { eng_riderAxes<Hp>(); }
static void hp_axisLatch_(void) { eng_axisLatch<Hp>(); }
static void hp_initShadowPrim_(void) { eng_initShadowPrim<Hp>(); }
static void hp_riderSpeed_(void) { eng_riderSpeed<Hp>(); }
static void hp_drawShadow_(void) { eng_drawShadow<Hp>(); }
static void hp_setupCourseSpecials_(void) { eng_setupCourseSpecials<Hp>(); }
static void hp_groundHeight_(void) { eng_groundHeight<Hp>(); }
static void hp_findSegment_(void) { eng_findSegment<Hp>(); }
static void hp_groundProbe_(void) { eng_groundProbe<Hp>(); }
static void hp_projectOnGround_(void) { eng_projectOnGround<Hp>(); }
static void hp_slopeAngle_(void) { eng_slopeAngle<Hp>(); }

// Entries follow the order of the generated rows, and each wrapper must be defined above this
// point because its row takes the function's address. An entry with no generated row leaves an
// unknown GAME_ROW_ macro and stops the build.
const GameEntry game_hp_de_sbc1_b[] = {
    GAME_ENTRY(hp_resetRecord),
    GAME_ENTRY(hp_setupLights),
    GAME_ENTRY(hp_ringInit),
    GAME_ENTRY(hp_80063780),
    GAME_ENTRY(hp_buildTrackModel),
    GAME_ENTRY(hp_initTrackObjects),
    GAME_ENTRY(hp_spawnSegment),
    GAME_ENTRY(hp_poolAlloc),
    GAME_ENTRY(hp_mirrorTextures),
    GAME_ENTRY(hp_anim_set),
    GAME_ENTRY(hp_riderStats),
    GAME_ENTRY(hp_placeInSegment),
    GAME_ENTRY(hp_8006A1EC),
    GAME_ENTRY(hp_riderAxes),
    GAME_ENTRY(hp_axisLatch),
    GAME_ENTRY(hp_initShadowPrim),
    GAME_ENTRY(hp_riderSpeed),
    GAME_ENTRY(hp_drawShadow),
    GAME_ENTRY(hp_setupCourseSpecials),
    GAME_ENTRY(hp_groundHeight),
    GAME_ENTRY(hp_findSegment),
    GAME_ENTRY(hp_groundProbe),
    GAME_ENTRY(hp_projectOnGround),
    GAME_ENTRY(hp_slopeAngle),
    GAME_TABLE_END,
};
