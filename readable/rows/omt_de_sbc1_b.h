// Registry rows of game_omt_de_sbc1_b (28), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_omt_de_sbc1_b(X) \
  X(omt_de_sbc1_b, omt_resetRecord) \
  X(omt_de_sbc1_b, omt_setupLights) \
  X(omt_de_sbc1_b, omt_ringInit) \
  X(omt_de_sbc1_b, omt_80063780) \
  X(omt_de_sbc1_b, omt_buildTrackModel) \
  X(omt_de_sbc1_b, omt_resetRider) \
  X(omt_de_sbc1_b, omt_initTrackObjects) \
  X(omt_de_sbc1_b, omt_spawnSegment) \
  X(omt_de_sbc1_b, omt_poolAlloc) \
  X(omt_de_sbc1_b, omt_mirrorTextures) \
  X(omt_de_sbc1_b, omt_anim_set) \
  X(omt_de_sbc1_b, omt_riderStats) \
  X(omt_de_sbc1_b, omt_riderMatrices) \
  X(omt_de_sbc1_b, omt_placeInSegment) \
  X(omt_de_sbc1_b, omt_readTrickCombos) \
  X(omt_de_sbc1_b, omt_riderAxes) \
  X(omt_de_sbc1_b, omt_axisLatch) \
  X(omt_de_sbc1_b, omt_initShadowPrim) \
  X(omt_de_sbc1_b, omt_riderSpeed) \
  X(omt_de_sbc1_b, omt_drawShadow) \
  X(omt_de_sbc1_b, omt_drawRaceHud) \
  X(omt_de_sbc1_b, omt_setupCourseSpecials) \
  X(omt_de_sbc1_b, omt_groundHeight) \
  X(omt_de_sbc1_b, omt_findSegment) \
  X(omt_de_sbc1_b, omt_groundProbe) \
  X(omt_de_sbc1_b, omt_projectOnGround) \
  X(omt_de_sbc1_b, omt_slopeAngle) \
  X(omt_de_sbc1_b, omt_groundContact)

#define GAME_ROW_omt_de_sbc1_b_omt_resetRecord(F) F(0x8006321cu, 18u, 0x00000000u, 0, 0x0u, 18u, omt_resetRecord, omt_resetRecord_)
#define GAME_ROW_omt_de_sbc1_b_omt_setupLights(F) F(0x80063264u, 146u, 0x00000000u, 0, 0x0u, 961u, omt_setupLights, omt_setupLights_)
#define GAME_ROW_omt_de_sbc1_b_omt_ringInit(F) F(0x800634acu, 10u, 0xe774814cu, 1, 0x0u, 10u, omt_ringInit, omt_ringInit_)
#define GAME_ROW_omt_de_sbc1_b_omt_80063780(F) F(0x800634d4u, 22u, 0x00000000u, 0, 0x0u, 1143u, omt_80063780, omt_80063780_)
#define GAME_ROW_omt_de_sbc1_b_omt_buildTrackModel(F) F(0x8006352cu, 203u, 0x00000000u, 0, 0x0u, 47074u, omt_buildTrackModel, omt_buildTrackModel_)
#define GAME_ROW_omt_de_sbc1_b_omt_resetRider(F) F(0x80063dc8u, 79u, 0x00000000u, 0, 0x0u, 111u, omt_resetRider, omt_resetRider_)
#define GAME_ROW_omt_de_sbc1_b_omt_initTrackObjects(F) F(0x80064694u, 108u, 0x00000000u, 0, 0x0u, 39343u, omt_initTrackObjects, omt_initTrackObjects_)
#define GAME_ROW_omt_de_sbc1_b_omt_spawnSegment(F) F(0x80064844u, 50u, 0x00000000u, 0, 0x0u, 33488u, omt_spawnSegment, omt_spawnSegment_)
#define GAME_ROW_omt_de_sbc1_b_omt_poolAlloc(F) F(0x8006490cu, 69u, 0x00000000u, 0, 0x4u, 266u, omt_poolAlloc, omt_poolAlloc_)
#define GAME_ROW_omt_de_sbc1_b_omt_mirrorTextures(F) F(0x80064a20u, 118u, 0x00000000u, 0, 0x0u, 91965u, omt_mirrorTextures, omt_mirrorTextures_)
#define GAME_ROW_omt_de_sbc1_b_omt_anim_set(F) F(0x80064d74u, 142u, 0x00000000u, 0, 0x0u, 6765u, omt_anim_set, omt_anim_set_)
#define GAME_ROW_omt_de_sbc1_b_omt_riderStats(F) F(0x80064fb4u, 255u, 0x00000000u, 0, 0x4u, 171u, omt_riderStats, omt_riderStats_)
#define GAME_ROW_omt_de_sbc1_b_omt_riderMatrices(F) F(0x80068c14u, 102u, 0x00000000u, 0, 0x0u, 629u, omt_riderMatrices, omt_riderMatrices_)
#define GAME_ROW_omt_de_sbc1_b_omt_placeInSegment(F) F(0x80068dacu, 133u, 0x00000000u, 0, 0x4u, 1547u, omt_placeInSegment, omt_placeInSegment_)
#define GAME_ROW_omt_de_sbc1_b_omt_readTrickCombos(F) F(0x80069568u, 156u, 0x00000000u, 0, 0x4u, 627u, omt_readTrickCombos, omt_readTrickCombos_)
#define GAME_ROW_omt_de_sbc1_b_omt_riderAxes(F) F(0x800697d8u, 146u, 0x00000000u, 0, 0x0u, 199u, omt_riderAxes, omt_riderAxes_)
#define GAME_ROW_omt_de_sbc1_b_omt_axisLatch(F) F(0x80069a20u, 77u, 0xe80f2e64u, 1, 0x4u, 18u, omt_axisLatch, omt_axisLatch_)
#define GAME_ROW_omt_de_sbc1_b_omt_initShadowPrim(F) F(0x80069b88u, 81u, 0x00000000u, 0, 0x0u, 136u, omt_initShadowPrim, omt_initShadowPrim_)
#define GAME_ROW_omt_de_sbc1_b_omt_riderSpeed(F) F(0x80069cccu, 75u, 0x00000000u, 0, 0x4u, 122u, omt_riderSpeed, omt_riderSpeed_)
#define GAME_ROW_omt_de_sbc1_b_omt_drawShadow(F) F(0x80069f34u, 156u, 0x00000000u, 0, 0x0u, 429u, omt_drawShadow, omt_drawShadow_)
#define GAME_ROW_omt_de_sbc1_b_omt_drawRaceHud(F) F(0x8006b0ccu, 208u, 0x00000000u, 0, 0x0u, 50u, omt_drawRaceHud, omt_drawRaceHud_)
#define GAME_ROW_omt_de_sbc1_b_omt_setupCourseSpecials(F) F(0x8006b5f0u, 133u, 0x00000000u, 0, 0x0u, 35u, omt_setupCourseSpecials, omt_setupCourseSpecials_)
#define GAME_ROW_omt_de_sbc1_b_omt_groundHeight(F) F(0x8006cf20u, 193u, 0x00000000u, 0, 0x4u, 823u, omt_groundHeight, omt_groundHeight_)
#define GAME_ROW_omt_de_sbc1_b_omt_findSegment(F) F(0x8006e79cu, 59u, 0x00000000u, 0, 0x4u, 1333u, omt_findSegment, omt_findSegment_)
#define GAME_ROW_omt_de_sbc1_b_omt_groundProbe(F) F(0x8006e888u, 61u, 0x00000000u, 0, 0x4u, 1162u, omt_groundProbe, omt_groundProbe_)
#define GAME_ROW_omt_de_sbc1_b_omt_projectOnGround(F) F(0x8006e97cu, 151u, 0x00000000u, 0, 0x0u, 225u, omt_projectOnGround, omt_projectOnGround_)
#define GAME_ROW_omt_de_sbc1_b_omt_slopeAngle(F) F(0x8006efe4u, 136u, 0x00000000u, 0, 0x4u, 258u, omt_slopeAngle, omt_slopeAngle_)
#define GAME_ROW_omt_de_sbc1_b_omt_groundContact(F) F(0x8006f204u, 147u, 0x00000000u, 0, 0x4u, 348u, omt_groundContact, omt_groundContact_)
