// Registry rows of game_hp_de_sbc1_b (24), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_hp_de_sbc1_b(X) \
  X(hp_de_sbc1_b, hp_resetRecord) \
  X(hp_de_sbc1_b, hp_setupLights) \
  X(hp_de_sbc1_b, hp_ringInit) \
  X(hp_de_sbc1_b, hp_80063780) \
  X(hp_de_sbc1_b, hp_buildTrackModel) \
  X(hp_de_sbc1_b, hp_initTrackObjects) \
  X(hp_de_sbc1_b, hp_spawnSegment) \
  X(hp_de_sbc1_b, hp_poolAlloc) \
  X(hp_de_sbc1_b, hp_mirrorTextures) \
  X(hp_de_sbc1_b, hp_anim_set) \
  X(hp_de_sbc1_b, hp_riderStats) \
  X(hp_de_sbc1_b, hp_placeInSegment) \
  X(hp_de_sbc1_b, hp_8006A1EC) \
  X(hp_de_sbc1_b, hp_riderAxes) \
  X(hp_de_sbc1_b, hp_axisLatch) \
  X(hp_de_sbc1_b, hp_initShadowPrim) \
  X(hp_de_sbc1_b, hp_riderSpeed) \
  X(hp_de_sbc1_b, hp_drawShadow) \
  X(hp_de_sbc1_b, hp_setupCourseSpecials) \
  X(hp_de_sbc1_b, hp_groundHeight) \
  X(hp_de_sbc1_b, hp_findSegment) \
  X(hp_de_sbc1_b, hp_groundProbe) \
  X(hp_de_sbc1_b, hp_projectOnGround) \
  X(hp_de_sbc1_b, hp_slopeAngle)

#define GAME_ROW_hp_de_sbc1_b_hp_resetRecord(F) F(0x800632d0u, 18u, 0xa24e6272u, 1, 0x0u, 18u, hp_resetRecord, hp_resetRecord_)
#define GAME_ROW_hp_de_sbc1_b_hp_setupLights(F) F(0x80063318u, 146u, 0x90910d4du, 1, 0x0u, 961u, hp_setupLights, hp_setupLights_)
#define GAME_ROW_hp_de_sbc1_b_hp_ringInit(F) F(0x80063560u, 10u, 0xe774814cu, 1, 0x0u, 10u, hp_ringInit, hp_ringInit_)
#define GAME_ROW_hp_de_sbc1_b_hp_80063780(F) F(0x80063588u, 22u, 0x5a1d4349u, 1, 0x0u, 1143u, hp_80063780, hp_80063780_)
#define GAME_ROW_hp_de_sbc1_b_hp_buildTrackModel(F) F(0x800635e0u, 203u, 0xcd9f988cu, 1, 0x0u, 131602u, hp_buildTrackModel, hp_buildTrackModel_)
#define GAME_ROW_hp_de_sbc1_b_hp_initTrackObjects(F) F(0x80064748u, 108u, 0x215998ecu, 1, 0x0u, 39319u, hp_initTrackObjects, hp_initTrackObjects_)
#define GAME_ROW_hp_de_sbc1_b_hp_spawnSegment(F) F(0x800648f8u, 50u, 0x8ef9cb34u, 1, 0x0u, 33488u, hp_spawnSegment, hp_spawnSegment_)
#define GAME_ROW_hp_de_sbc1_b_hp_poolAlloc(F) F(0x800649c0u, 69u, 0x9d83c190u, 1, 0x4u, 266u, hp_poolAlloc, hp_poolAlloc_)
#define GAME_ROW_hp_de_sbc1_b_hp_mirrorTextures(F) F(0x80064ad4u, 118u, 0x7b8d2f48u, 1, 0x0u, 69u, hp_mirrorTextures, hp_mirrorTextures_)
#define GAME_ROW_hp_de_sbc1_b_hp_anim_set(F) F(0x80064e38u, 142u, 0xf08e462du, 1, 0x0u, 4625u, hp_anim_set, hp_anim_set_)
#define GAME_ROW_hp_de_sbc1_b_hp_riderStats(F) F(0x800650c0u, 255u, 0xe45cdca6u, 1, 0x4u, 171u, hp_riderStats, hp_riderStats_)
#define GAME_ROW_hp_de_sbc1_b_hp_placeInSegment(F) F(0x80068fecu, 133u, 0x08e1d78eu, 1, 0x4u, 1225u, hp_placeInSegment, hp_placeInSegment_)
#define GAME_ROW_hp_de_sbc1_b_hp_8006A1EC(F) F(0x80069738u, 36u, 0xbe4022b1u, 1, 0x0u, 36u, hp_8006A1EC, hp_8006A1EC_)
#define GAME_ROW_hp_de_sbc1_b_hp_riderAxes(F) F(0x80069a9cu, 146u, 0xed96b57au, 1, 0x0u, 197u, hp_riderAxes, hp_riderAxes_)
#define GAME_ROW_hp_de_sbc1_b_hp_axisLatch(F) F(0x80069ce4u, 77u, 0xe80f2e64u, 1, 0x4u, 18u, hp_axisLatch, hp_axisLatch_)
#define GAME_ROW_hp_de_sbc1_b_hp_initShadowPrim(F) F(0x8006a9dcu, 81u, 0x2016ac82u, 1, 0x0u, 136u, hp_initShadowPrim, hp_initShadowPrim_)
#define GAME_ROW_hp_de_sbc1_b_hp_riderSpeed(F) F(0x8006ab20u, 75u, 0x386e5d07u, 1, 0x4u, 122u, hp_riderSpeed, hp_riderSpeed_)
#define GAME_ROW_hp_de_sbc1_b_hp_drawShadow(F) F(0x8006ad8cu, 156u, 0x6c2afc92u, 1, 0x0u, 429u, hp_drawShadow, hp_drawShadow_)
#define GAME_ROW_hp_de_sbc1_b_hp_setupCourseSpecials(F) F(0x8006c578u, 133u, 0x2d86454au, 1, 0x0u, 35u, hp_setupCourseSpecials, hp_setupCourseSpecials_)
#define GAME_ROW_hp_de_sbc1_b_hp_groundHeight(F) F(0x8006deacu, 193u, 0xafb9153du, 1, 0x4u, 412u, hp_groundHeight, hp_groundHeight_)
#define GAME_ROW_hp_de_sbc1_b_hp_findSegment(F) F(0x8006f728u, 59u, 0x10a5c682u, 1, 0x4u, 1019u, hp_findSegment, hp_findSegment_)
#define GAME_ROW_hp_de_sbc1_b_hp_groundProbe(F) F(0x8006f814u, 61u, 0xe5e55a60u, 1, 0x4u, 894u, hp_groundProbe, hp_groundProbe_)
#define GAME_ROW_hp_de_sbc1_b_hp_projectOnGround(F) F(0x8006f908u, 151u, 0x7d0868d7u, 1, 0x0u, 225u, hp_projectOnGround, hp_projectOnGround_)
#define GAME_ROW_hp_de_sbc1_b_hp_slopeAngle(F) F(0x8006ff70u, 136u, 0xc79ba5cfu, 1, 0x4u, 259u, hp_slopeAngle, hp_slopeAngle_)
