// Registry rows of game_bp_de_sbc1_b (27), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_bp_de_sbc1_b(X) \
  X(bp_de_sbc1_b, bp_resetRecord) \
  X(bp_de_sbc1_b, bp_setupLights) \
  X(bp_de_sbc1_b, bp_ringInit) \
  X(bp_de_sbc1_b, bp_80063780) \
  X(bp_de_sbc1_b, bp_buildTrackModel) \
  X(bp_de_sbc1_b, bp_resetRider) \
  X(bp_de_sbc1_b, bp_initTrackObjects) \
  X(bp_de_sbc1_b, bp_spawnSegment) \
  X(bp_de_sbc1_b, bp_poolAlloc) \
  X(bp_de_sbc1_b, bp_mirrorTextures) \
  X(bp_de_sbc1_b, bp_anim_set) \
  X(bp_de_sbc1_b, bp_riderStats) \
  X(bp_de_sbc1_b, bp_placeInSegment) \
  X(bp_de_sbc1_b, bp_8006A1EC) \
  X(bp_de_sbc1_b, bp_checksum) \
  X(bp_de_sbc1_b, bp_readTrickCombos) \
  X(bp_de_sbc1_b, bp_riderAxes) \
  X(bp_de_sbc1_b, bp_axisLatch) \
  X(bp_de_sbc1_b, bp_initShadowPrim) \
  X(bp_de_sbc1_b, bp_riderSpeed) \
  X(bp_de_sbc1_b, bp_drawShadow) \
  X(bp_de_sbc1_b, bp_setupCourseSpecials) \
  X(bp_de_sbc1_b, bp_groundHeight) \
  X(bp_de_sbc1_b, bp_groundProbe) \
  X(bp_de_sbc1_b, bp_projectOnGround) \
  X(bp_de_sbc1_b, bp_slopeAngle) \
  X(bp_de_sbc1_b, bp_groundContact)

#define GAME_ROW_bp_de_sbc1_b_bp_resetRecord(F) F(0x800630e0u, 18u, 0x6251ecf5u, 1, 0x0u, 18u, bp_resetRecord, bp_resetRecord_)
#define GAME_ROW_bp_de_sbc1_b_bp_setupLights(F) F(0x80063128u, 146u, 0xfbb0aa01u, 1, 0x0u, 961u, bp_setupLights, bp_setupLights_)
#define GAME_ROW_bp_de_sbc1_b_bp_ringInit(F) F(0x80063370u, 10u, 0xe774814cu, 1, 0x0u, 10u, bp_ringInit, bp_ringInit_)
#define GAME_ROW_bp_de_sbc1_b_bp_80063780(F) F(0x80063398u, 22u, 0xfb1190b0u, 1, 0x0u, 1143u, bp_80063780, bp_80063780_)
#define GAME_ROW_bp_de_sbc1_b_bp_buildTrackModel(F) F(0x800633f0u, 203u, 0x5ea4229au, 1, 0x0u, 374117u, bp_buildTrackModel, bp_buildTrackModel_)
#define GAME_ROW_bp_de_sbc1_b_bp_resetRider(F) F(0x80063c8cu, 79u, 0x65dc2411u, 1, 0x0u, 111u, bp_resetRider, bp_resetRider_)
#define GAME_ROW_bp_de_sbc1_b_bp_initTrackObjects(F) F(0x80064558u, 108u, 0x9457c5d4u, 1, 0x0u, 39343u, bp_initTrackObjects, bp_initTrackObjects_)
#define GAME_ROW_bp_de_sbc1_b_bp_spawnSegment(F) F(0x80064708u, 50u, 0xe01f56d9u, 1, 0x0u, 33488u, bp_spawnSegment, bp_spawnSegment_)
#define GAME_ROW_bp_de_sbc1_b_bp_poolAlloc(F) F(0x800647d0u, 69u, 0x0ad51e58u, 1, 0x4u, 266u, bp_poolAlloc, bp_poolAlloc_)
#define GAME_ROW_bp_de_sbc1_b_bp_mirrorTextures(F) F(0x800648e4u, 118u, 0xd18172efu, 1, 0x0u, 91965u, bp_mirrorTextures, bp_mirrorTextures_)
#define GAME_ROW_bp_de_sbc1_b_bp_anim_set(F) F(0x80064cb4u, 142u, 0xc187e45du, 1, 0x0u, 8336u, bp_anim_set, bp_anim_set_)
#define GAME_ROW_bp_de_sbc1_b_bp_riderStats(F) F(0x80064ef4u, 255u, 0xd4df05a2u, 1, 0x4u, 171u, bp_riderStats, bp_riderStats_)
#define GAME_ROW_bp_de_sbc1_b_bp_placeInSegment(F) F(0x80068c9cu, 133u, 0xa7fc93b4u, 1, 0x4u, 1894u, bp_placeInSegment, bp_placeInSegment_)
#define GAME_ROW_bp_de_sbc1_b_bp_8006A1EC(F) F(0x80069340u, 36u, 0xbe4022b1u, 1, 0x0u, 36u, bp_8006A1EC, bp_8006A1EC_)
#define GAME_ROW_bp_de_sbc1_b_bp_checksum(F) F(0x800693d0u, 22u, 0xbb86174eu, 1, 0x4u, 22u, bp_checksum, bp_checksum_)
#define GAME_ROW_bp_de_sbc1_b_bp_readTrickCombos(F) F(0x80069428u, 156u, 0x51ca7aa4u, 1, 0x4u, 600u, bp_readTrickCombos, bp_readTrickCombos_)
#define GAME_ROW_bp_de_sbc1_b_bp_riderAxes(F) F(0x80069698u, 146u, 0xc37b23ccu, 1, 0x0u, 195u, bp_riderAxes, bp_riderAxes_)
#define GAME_ROW_bp_de_sbc1_b_bp_axisLatch(F) F(0x800698e0u, 77u, 0xe80f2e64u, 1, 0x4u, 18u, bp_axisLatch, bp_axisLatch_)
#define GAME_ROW_bp_de_sbc1_b_bp_initShadowPrim(F) F(0x80069a48u, 81u, 0x75404244u, 1, 0x0u, 136u, bp_initShadowPrim, bp_initShadowPrim_)
#define GAME_ROW_bp_de_sbc1_b_bp_riderSpeed(F) F(0x80069b8cu, 75u, 0x78c8ad07u, 1, 0x4u, 122u, bp_riderSpeed, bp_riderSpeed_)
#define GAME_ROW_bp_de_sbc1_b_bp_drawShadow(F) F(0x80069df4u, 156u, 0xaceb1c2eu, 1, 0x0u, 430u, bp_drawShadow, bp_drawShadow_)
#define GAME_ROW_bp_de_sbc1_b_bp_setupCourseSpecials(F) F(0x8006b460u, 133u, 0x63056878u, 1, 0x0u, 45u, bp_setupCourseSpecials, bp_setupCourseSpecials_)
#define GAME_ROW_bp_de_sbc1_b_bp_groundHeight(F) F(0x8006cd90u, 193u, 0xc7caab72u, 1, 0x4u, 194u, bp_groundHeight, bp_groundHeight_)
#define GAME_ROW_bp_de_sbc1_b_bp_groundProbe(F) F(0x8006e6f8u, 61u, 0x46d807e1u, 1, 0x4u, 534u, bp_groundProbe, bp_groundProbe_)
#define GAME_ROW_bp_de_sbc1_b_bp_projectOnGround(F) F(0x8006e7ecu, 151u, 0x96d72265u, 1, 0x0u, 225u, bp_projectOnGround, bp_projectOnGround_)
#define GAME_ROW_bp_de_sbc1_b_bp_slopeAngle(F) F(0x8006ee54u, 136u, 0xe965c610u, 1, 0x4u, 258u, bp_slopeAngle, bp_slopeAngle_)
#define GAME_ROW_bp_de_sbc1_b_bp_groundContact(F) F(0x8006f074u, 147u, 0x618e3086u, 1, 0x4u, 348u, bp_groundContact, bp_groundContact_)
