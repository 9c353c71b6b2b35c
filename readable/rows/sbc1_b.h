// Registry rows of game_sbc1_b (37), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc1_b(X) \
  X(sbc1_b, sbc1_resetRider) \
  X(sbc1_b, sbc1_riderStats) \
  X(sbc1_b, sbc1_riderMatrices) \
  X(sbc1_b, sbc1_axisLatch) \
  X(sbc1_b, sbc1_riderAxes) \
  X(sbc1_b, sbc1_riderSpeed) \
  X(sbc1_b, sbc1_groundHeight) \
  X(sbc1_b, sbc1_groundProbe) \
  X(sbc1_b, sbc1_findSegment) \
  X(sbc1_b, sbc1_projectOnGround) \
  X(sbc1_b, sbc1_slopeAngle) \
  X(sbc1_b, sbc1_groundContact) \
  X(sbc1_b, sbc1_placeInSegment) \
  X(sbc1_b, sbc1_readTrickCombos) \
  X(sbc1_b, sbc1_resetRecord) \
  X(sbc1_b, sbc1_checksum) \
  X(sbc1_b, sbc1_8006A1EC) \
  X(sbc1_b, sbc1_trickName) \
  X(sbc1_b, sbc1_anim_set) \
  X(sbc1_b, sbc1_80063780) \
  X(sbc1_b, sbc1_loadRaceData) \
  X(sbc1_b, sbc1_allocTrackBuffers) \
  X(sbc1_b, sbc1_initRace) \
  X(sbc1_b, sbc1_initRacers) \
  X(sbc1_b, sbc1_buildTrackModel) \
  X(sbc1_b, sbc1_setupCourseSpecials) \
  X(sbc1_b, sbc1_initTrackObjects) \
  X(sbc1_b, sbc1_spawnSegment) \
  X(sbc1_b, sbc1_poolAlloc) \
  X(sbc1_b, sbc1_ringInit) \
  X(sbc1_b, sbc1_nop) \
  X(sbc1_b, sbc1_initShadowPrim) \
  X(sbc1_b, sbc1_drawShadow) \
  X(sbc1_b, sbc1_mirrorTextures) \
  X(sbc1_b, sbc1_setupLights) \
  X(sbc1_b, sbc1_8006BB44) \
  X(sbc1_b, sbc1_drawRaceHud)

#define GAME_ROW_sbc1_b_sbc1_resetRider(F) F(0x80064050u, 79u, 0x4d28f530u, 1, 0x0u, 109u, sbc1_resetRider, sbc1_resetRider_)
#define GAME_ROW_sbc1_b_sbc1_riderStats(F) F(0x8006524cu, 255u, 0x2a7ff7dcu, 1, 0x4u, 171u, sbc1_riderStats, sbc1_riderStats_)
#define GAME_ROW_sbc1_b_sbc1_riderMatrices(F) F(0x80068e78u, 102u, 0xd91ba724u, 1, 0x0u, 618u, sbc1_riderMatrices, sbc1_riderMatrices_)
#define GAME_ROW_sbc1_b_sbc1_axisLatch(F) F(0x8006a78cu, 77u, 0xe80f2e64u, 1, 0x4u, 34u, sbc1_axisLatch, sbc1_axisLatch_)
#define GAME_ROW_sbc1_b_sbc1_riderAxes(F) F(0x8006a544u, 146u, 0xf227c463u, 1, 0x0u, 271u, sbc1_riderAxes, sbc1_riderAxes_)
#define GAME_ROW_sbc1_b_sbc1_riderSpeed(F) F(0x8006aa38u, 75u, 0xfeecdb86u, 1, 0x4u, 122u, sbc1_riderSpeed, sbc1_riderSpeed_)
#define GAME_ROW_sbc1_b_sbc1_groundHeight(F) F(0x8006dc8cu, 193u, 0xdfc448bfu, 1, 0x4u, 660u, sbc1_groundHeight, sbc1_groundHeight_)
#define GAME_ROW_sbc1_b_sbc1_groundProbe(F) F(0x8006f5f4u, 61u, 0xac5fddf4u, 1, 0x4u, 1283u, sbc1_groundProbe, sbc1_groundProbe_)
#define GAME_ROW_sbc1_b_sbc1_findSegment(F) F(0x8006f508u, 59u, 0x06f0184bu, 1, 0x4u, 1341u, sbc1_findSegment, sbc1_findSegment_)
#define GAME_ROW_sbc1_b_sbc1_projectOnGround(F) F(0x8006f6e8u, 151u, 0xfd29e348u, 1, 0x0u, 224u, sbc1_projectOnGround, sbc1_projectOnGround_)
#define GAME_ROW_sbc1_b_sbc1_slopeAngle(F) F(0x8006fd50u, 136u, 0xfff060e2u, 1, 0x4u, 256u, sbc1_slopeAngle, sbc1_slopeAngle_)
#define GAME_ROW_sbc1_b_sbc1_groundContact(F) F(0x8006ff70u, 147u, 0x1d8bd1dcu, 1, 0x4u, 348u, sbc1_groundContact, sbc1_groundContact_)
#define GAME_ROW_sbc1_b_sbc1_placeInSegment(F) F(0x80069010u, 133u, 0x2a06a6e9u, 1, 0x4u, 1547u, sbc1_placeInSegment, sbc1_placeInSegment_)
#define GAME_ROW_sbc1_b_sbc1_readTrickCombos(F) F(0x8006a2d4u, 156u, 0xc9a41c97u, 1, 0x4u, 632u, sbc1_readTrickCombos, sbc1_readTrickCombos_)
#define GAME_ROW_sbc1_b_sbc1_resetRecord(F) F(0x800634c8u, 18u, 0x63ba26b3u, 1, 0x0u, 18u, sbc1_resetRecord, sbc1_resetRecord_)
#define GAME_ROW_sbc1_b_sbc1_checksum(F) F(0x8006a27cu, 22u, 0xbb86174eu, 1, 0x4u, 22u, sbc1_checksum, sbc1_checksum_)
#define GAME_ROW_sbc1_b_sbc1_8006A1EC(F) F(0x8006a1ecu, 36u, 0xbe4022b1u, 1, 0x0u, 36u, sbc1_8006A1EC, sbc1_8006A1EC_)
#define GAME_ROW_sbc1_b_sbc1_trickName(F) F(0x8006b944u, 128u, 0xac72638cu, 1, 0x4u, 286u, sbc1_trickName, sbc1_trickName_)
#define GAME_ROW_sbc1_b_sbc1_anim_set(F) F(0x8006500cu, 142u, 0x19df61dcu, 1, 0x0u, 4187u, sbc1_anim_set, sbc1_anim_set_)
#define GAME_ROW_sbc1_b_sbc1_80063780(F) F(0x80063780u, 22u, 0xbf89751au, 1, 0x0u, 1143u, sbc1_80063780, sbc1_80063780_)
#define GAME_ROW_sbc1_b_sbc1_loadRaceData(F) F(0x80062ed8u, 336u, 0x0f5d8da4u, 1, 0x0u, 18635u, sbc1_loadRaceData, sbc1_loadRaceData_)
#define GAME_ROW_sbc1_b_sbc1_allocTrackBuffers(F) F(0x80063418u, 30u, 0xd5331899u, 1, 0x6u, 174u, sbc1_allocTrackBuffers, sbc1_allocTrackBuffers_)
#define GAME_ROW_sbc1_b_sbc1_initRace(F) F(0x80062c28u, 172u, 0xb8bc9651u, 1, 0x0u, 112870u, sbc1_initRace, sbc1_initRace_)
#define GAME_ROW_sbc1_b_sbc1_initRacers(F) F(0x80063c68u, 250u, 0x45d1687eu, 1, 0x0u, 40601u, sbc1_initRacers, sbc1_initRacers_)
#define GAME_ROW_sbc1_b_sbc1_buildTrackModel(F) F(0x800637d8u, 203u, 0xd3234104u, 1, 0x0u, 47074u, sbc1_buildTrackModel, sbc1_buildTrackModel_)
#define GAME_ROW_sbc1_b_sbc1_setupCourseSpecials(F) F(0x8006c35cu, 133u, 0x05c318f4u, 1, 0x0u, 35u, sbc1_setupCourseSpecials, sbc1_setupCourseSpecials_)
#define GAME_ROW_sbc1_b_sbc1_initTrackObjects(F) F(0x8006491cu, 108u, 0xdac45644u, 1, 0x0u, 39330u, sbc1_initTrackObjects, sbc1_initTrackObjects_)
#define GAME_ROW_sbc1_b_sbc1_spawnSegment(F) F(0x80064accu, 50u, 0xaf290923u, 1, 0x0u, 33488u, sbc1_spawnSegment, sbc1_spawnSegment_)
#define GAME_ROW_sbc1_b_sbc1_poolAlloc(F) F(0x80064b94u, 69u, 0x4abc5ffcu, 1, 0x4u, 266u, sbc1_poolAlloc, sbc1_poolAlloc_)
#define GAME_ROW_sbc1_b_sbc1_ringInit(F) F(0x80063758u, 10u, 0xe774814cu, 1, 0x0u, 10u, sbc1_ringInit, sbc1_ringInit_)
#define GAME_ROW_sbc1_b_sbc1_nop(F) F(0x80065244u, 2u, 0xe723a58eu, 1, 0x0u, 2u, sbc1_nop, sbc1_nop)
#define GAME_ROW_sbc1_b_sbc1_initShadowPrim(F) F(0x8006a8f4u, 81u, 0x551eb6deu, 1, 0x0u, 136u, sbc1_initShadowPrim, sbc1_initShadowPrim_)
#define GAME_ROW_sbc1_b_sbc1_drawShadow(F) F(0x8006aca0u, 156u, 0x61136976u, 1, 0x0u, 429u, sbc1_drawShadow, sbc1_drawShadow_)
#define GAME_ROW_sbc1_b_sbc1_mirrorTextures(F) F(0x80064ca8u, 118u, 0x2a88580au, 1, 0x0u, 69u, sbc1_mirrorTextures, sbc1_mirrorTextures_)
#define GAME_ROW_sbc1_b_sbc1_setupLights(F) F(0x80063510u, 146u, 0xe1eaabfeu, 1, 0x0u, 961u, sbc1_setupLights, sbc1_setupLights_)
#define GAME_ROW_sbc1_b_sbc1_8006BB44(F) F(0x8006bb44u, 15u, 0x4a29cf17u, 1, 0x0u, 50u, sbc1_8006BB44, sbc1_8006BB44_)
#define GAME_ROW_sbc1_b_sbc1_drawRaceHud(F) F(0x8006be38u, 208u, 0x243db8f3u, 1, 0x0u, 50u, sbc1_drawRaceHud, sbc1_drawRaceHud_)
