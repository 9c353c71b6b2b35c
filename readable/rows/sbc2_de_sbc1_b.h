// Registry rows of game_sbc2_de_sbc1_b (23), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc2_de_sbc1_b(X) \
  X(sbc2_de_sbc1_b, sbc2_resetRecord) \
  X(sbc2_de_sbc1_b, sbc2_setupLights) \
  X(sbc2_de_sbc1_b, sbc2_ringInit) \
  X(sbc2_de_sbc1_b, sbc2_80063780) \
  X(sbc2_de_sbc1_b, sbc2_buildTrackModel) \
  X(sbc2_de_sbc1_b, sbc2_spawnSegment) \
  X(sbc2_de_sbc1_b, sbc2_poolAlloc) \
  X(sbc2_de_sbc1_b, sbc2_anim_set) \
  X(sbc2_de_sbc1_b, sbc2_riderStats) \
  X(sbc2_de_sbc1_b, sbc2_placeInSegment) \
  X(sbc2_de_sbc1_b, sbc2_8006A1EC) \
  X(sbc2_de_sbc1_b, sbc2_checksum) \
  X(sbc2_de_sbc1_b, sbc2_riderAxes) \
  X(sbc2_de_sbc1_b, sbc2_axisLatch) \
  X(sbc2_de_sbc1_b, sbc2_initShadowPrim) \
  X(sbc2_de_sbc1_b, sbc2_riderSpeed) \
  X(sbc2_de_sbc1_b, sbc2_drawShadow) \
  X(sbc2_de_sbc1_b, sbc2_setupCourseSpecials) \
  X(sbc2_de_sbc1_b, sbc2_groundHeight) \
  X(sbc2_de_sbc1_b, sbc2_findSegment) \
  X(sbc2_de_sbc1_b, sbc2_groundProbe) \
  X(sbc2_de_sbc1_b, sbc2_projectOnGround) \
  X(sbc2_de_sbc1_b, sbc2_slopeAngle)

#define GAME_ROW_sbc2_de_sbc1_b_sbc2_resetRecord(F) F(0x800651a4u, 18u, 0x25fccb22u, 1, 0x0u, 18u, sbc2_resetRecord, sbc2_resetRecord_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_setupLights(F) F(0x800651ecu, 146u, 0xd690bab9u, 1, 0x0u, 961u, sbc2_setupLights, sbc2_setupLights_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_ringInit(F) F(0x80065434u, 10u, 0xe774814cu, 1, 0x0u, 10u, sbc2_ringInit, sbc2_ringInit_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_80063780(F) F(0x8006545cu, 22u, 0xbcd6710cu, 1, 0x0u, 1129u, sbc2_80063780, sbc2_80063780_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_buildTrackModel(F) F(0x800654b4u, 203u, 0xd4beea5cu, 1, 0x0u, 226015u, sbc2_buildTrackModel, sbc2_buildTrackModel_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_spawnSegment(F) F(0x800667ccu, 50u, 0xa7c4fe4eu, 1, 0x0u, 33488u, sbc2_spawnSegment, sbc2_spawnSegment_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_poolAlloc(F) F(0x80066894u, 69u, 0x314cfa56u, 1, 0x4u, 266u, sbc2_poolAlloc, sbc2_poolAlloc_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_anim_set(F) F(0x80066d50u, 142u, 0xd3673bf3u, 1, 0x0u, 11432u, sbc2_anim_set, sbc2_anim_set_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_riderStats(F) F(0x80066f90u, 255u, 0x598e9418u, 1, 0x4u, 175u, sbc2_riderStats, sbc2_riderStats_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_placeInSegment(F) F(0x8006ad00u, 133u, 0xb845a371u, 1, 0x4u, 1761u, sbc2_placeInSegment, sbc2_placeInSegment_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_8006A1EC(F) F(0x8006b380u, 36u, 0xbe4022b1u, 1, 0x0u, 36u, sbc2_8006A1EC, sbc2_8006A1EC_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_checksum(F) F(0x8006b410u, 22u, 0xbb86174eu, 1, 0x4u, 22u, sbc2_checksum, sbc2_checksum_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_riderAxes(F) F(0x8006b6d8u, 146u, 0xf4f1c449u, 1, 0x0u, 217u, sbc2_riderAxes, sbc2_riderAxes_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_axisLatch(F) F(0x8006b920u, 77u, 0xe80f2e64u, 1, 0x4u, 19u, sbc2_axisLatch, sbc2_axisLatch_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_initShadowPrim(F) F(0x8006ba88u, 81u, 0xa5e7dc2cu, 1, 0x0u, 136u, sbc2_initShadowPrim, sbc2_initShadowPrim_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_riderSpeed(F) F(0x8006bbccu, 75u, 0xedd34835u, 1, 0x4u, 224u, sbc2_riderSpeed, sbc2_riderSpeed_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_drawShadow(F) F(0x8006be34u, 156u, 0xa563a469u, 1, 0x0u, 429u, sbc2_drawShadow, sbc2_drawShadow_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_setupCourseSpecials(F) F(0x8006d720u, 133u, 0xc05d10a8u, 1, 0x0u, 31u, sbc2_setupCourseSpecials, sbc2_setupCourseSpecials_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_groundHeight(F) F(0x8006f050u, 193u, 0x4d7aa213u, 1, 0x4u, 406u, sbc2_groundHeight, sbc2_groundHeight_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_findSegment(F) F(0x800708ccu, 59u, 0x7d0090fdu, 1, 0x4u, 1060u, sbc2_findSegment, sbc2_findSegment_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_groundProbe(F) F(0x800709b8u, 61u, 0x3ea103f7u, 1, 0x4u, 933u, sbc2_groundProbe, sbc2_groundProbe_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_projectOnGround(F) F(0x80070aacu, 151u, 0xd8d2b13au, 1, 0x0u, 225u, sbc2_projectOnGround, sbc2_projectOnGround_)
#define GAME_ROW_sbc2_de_sbc1_b_sbc2_slopeAngle(F) F(0x80071114u, 136u, 0x8af09853u, 1, 0x4u, 259u, sbc2_slopeAngle, sbc2_slopeAngle_)
