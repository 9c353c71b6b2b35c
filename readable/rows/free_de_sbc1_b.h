// Registry rows of game_free_de_sbc1_b (25), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_de_sbc1_b(X) \
  X(free_de_sbc1_b, free_resetRecord) \
  X(free_de_sbc1_b, free_setupLights) \
  X(free_de_sbc1_b, free_ringInit) \
  X(free_de_sbc1_b, free_80063780) \
  X(free_de_sbc1_b, free_buildTrackModel) \
  X(free_de_sbc1_b, free_spawnSegment) \
  X(free_de_sbc1_b, free_poolAlloc) \
  X(free_de_sbc1_b, free_mirrorTextures) \
  X(free_de_sbc1_b, free_anim_set) \
  X(free_de_sbc1_b, free_riderStats) \
  X(free_de_sbc1_b, free_placeInSegment) \
  X(free_de_sbc1_b, free_8006A1EC) \
  X(free_de_sbc1_b, free_checksum) \
  X(free_de_sbc1_b, free_riderAxes) \
  X(free_de_sbc1_b, free_axisLatch) \
  X(free_de_sbc1_b, free_initShadowPrim) \
  X(free_de_sbc1_b, free_riderSpeed) \
  X(free_de_sbc1_b, free_drawShadow) \
  X(free_de_sbc1_b, free_drawRaceHud) \
  X(free_de_sbc1_b, free_setupCourseSpecials) \
  X(free_de_sbc1_b, free_groundHeight) \
  X(free_de_sbc1_b, free_findSegment) \
  X(free_de_sbc1_b, free_groundProbe) \
  X(free_de_sbc1_b, free_projectOnGround) \
  X(free_de_sbc1_b, free_slopeAngle)

#define GAME_ROW_free_de_sbc1_b_free_resetRecord(F) F(0x80063c18u, 18u, 0xa94f9d43u, 1, 0x0u, 18u, free_resetRecord, free_resetRecord_)
#define GAME_ROW_free_de_sbc1_b_free_setupLights(F) F(0x80063c60u, 146u, 0x650f28d3u, 1, 0x0u, 961u, free_setupLights, free_setupLights_)
#define GAME_ROW_free_de_sbc1_b_free_ringInit(F) F(0x80063ea8u, 10u, 0xe774814cu, 1, 0x0u, 10u, free_ringInit, free_ringInit_)
#define GAME_ROW_free_de_sbc1_b_free_80063780(F) F(0x80063ed0u, 22u, 0x3818d06eu, 1, 0x0u, 1132u, free_80063780, free_80063780_)
#define GAME_ROW_free_de_sbc1_b_free_buildTrackModel(F) F(0x80063f28u, 203u, 0x43d0f1e1u, 1, 0x0u, 226015u, free_buildTrackModel, free_buildTrackModel_)
#define GAME_ROW_free_de_sbc1_b_free_spawnSegment(F) F(0x800652e0u, 50u, 0x8dc14043u, 1, 0x0u, 33488u, free_spawnSegment, free_spawnSegment_)
#define GAME_ROW_free_de_sbc1_b_free_poolAlloc(F) F(0x800653a8u, 69u, 0x571698fbu, 1, 0x4u, 266u, free_poolAlloc, free_poolAlloc_)
#define GAME_ROW_free_de_sbc1_b_free_mirrorTextures(F) F(0x8006679cu, 118u, 0x61463794u, 1, 0x0u, 69u, free_mirrorTextures, free_mirrorTextures_)
#define GAME_ROW_free_de_sbc1_b_free_anim_set(F) F(0x80066b6cu, 142u, 0x4f01f503u, 1, 0x0u, 7273u, free_anim_set, free_anim_set_)
#define GAME_ROW_free_de_sbc1_b_free_riderStats(F) F(0x80066dacu, 255u, 0xd5de63cau, 1, 0x4u, 175u, free_riderStats, free_riderStats_)
#define GAME_ROW_free_de_sbc1_b_free_placeInSegment(F) F(0x8006ab88u, 133u, 0x287754e4u, 1, 0x4u, 1428u, free_placeInSegment, free_placeInSegment_)
#define GAME_ROW_free_de_sbc1_b_free_8006A1EC(F) F(0x8006b25cu, 36u, 0xbe4022b1u, 1, 0x0u, 36u, free_8006A1EC, free_8006A1EC_)
#define GAME_ROW_free_de_sbc1_b_free_checksum(F) F(0x8006b2ecu, 22u, 0xbb86174eu, 1, 0x4u, 22u, free_checksum, free_checksum_)
#define GAME_ROW_free_de_sbc1_b_free_riderAxes(F) F(0x8006b5b4u, 146u, 0x3c4820d7u, 1, 0x0u, 197u, free_riderAxes, free_riderAxes_)
#define GAME_ROW_free_de_sbc1_b_free_axisLatch(F) F(0x8006b7fcu, 77u, 0xe80f2e64u, 1, 0x4u, 21u, free_axisLatch, free_axisLatch_)
#define GAME_ROW_free_de_sbc1_b_free_initShadowPrim(F) F(0x8006b964u, 81u, 0x73dcb7e2u, 1, 0x0u, 136u, free_initShadowPrim, free_initShadowPrim_)
#define GAME_ROW_free_de_sbc1_b_free_riderSpeed(F) F(0x8006baa8u, 75u, 0x9f9c3714u, 1, 0x4u, 291u, free_riderSpeed, free_riderSpeed_)
#define GAME_ROW_free_de_sbc1_b_free_drawShadow(F) F(0x8006bd10u, 156u, 0x9ebfe73au, 1, 0x0u, 430u, free_drawShadow, free_drawShadow_)
#define GAME_ROW_free_de_sbc1_b_free_drawRaceHud(F) F(0x8006cf34u, 208u, 0x164da46fu, 1, 0x0u, 6407u, free_drawRaceHud, free_drawRaceHud_)
#define GAME_ROW_free_de_sbc1_b_free_setupCourseSpecials(F) F(0x8006d458u, 133u, 0x3fa953f7u, 1, 0x0u, 31u, free_setupCourseSpecials, free_setupCourseSpecials_)
#define GAME_ROW_free_de_sbc1_b_free_groundHeight(F) F(0x8006ed88u, 193u, 0x41afcb2eu, 1, 0x4u, 518u, free_groundHeight, free_groundHeight_)
#define GAME_ROW_free_de_sbc1_b_free_findSegment(F) F(0x80070604u, 59u, 0x12337428u, 1, 0x4u, 1228u, free_findSegment, free_findSegment_)
#define GAME_ROW_free_de_sbc1_b_free_groundProbe(F) F(0x800706f0u, 61u, 0x9be03e81u, 1, 0x4u, 487u, free_groundProbe, free_groundProbe_)
#define GAME_ROW_free_de_sbc1_b_free_projectOnGround(F) F(0x800707e4u, 151u, 0xdaaf2641u, 1, 0x0u, 225u, free_projectOnGround, free_projectOnGround_)
#define GAME_ROW_free_de_sbc1_b_free_slopeAngle(F) F(0x80070e4cu, 136u, 0x0386ebf6u, 1, 0x4u, 259u, free_slopeAngle, free_slopeAngle_)
