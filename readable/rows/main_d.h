// Registry rows of game_main_d (45), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_d(X) \
  X(main_d, SetLightMatrix) \
  X(main_d, SetGeomScreen) \
  X(main_d, SetColorMatrix) \
  X(main_d, SetBackColor) \
  X(main_d, TransposeMatrix) \
  X(main_d, bit_length) \
  X(main_d, Lzc) \
  X(main_d, ReadSZfifo4) \
  X(main_d, GsDefDispBuff) \
  X(main_d, gs_init_screen) \
  X(main_d, GsDrawOt) \
  X(main_d, GsClearOt) \
  X(main_d, GsInit3D) \
  X(main_d, GsSetWorkBase) \
  X(main_d, GsMapModelingData) \
  X(main_d, GsSetProjection) \
  X(main_d, GsSetFlatLight) \
  X(main_d, gs_set_color_matrix) \
  X(main_d, gs_get_color_matrix) \
  X(main_d, GsSetLightMode) \
  X(main_d, GsSetAmbient) \
  X(main_d, GsSetRefView2) \
  X(main_d, gs_view_fit) \
  X(main_d, gs_max_abs6) \
  X(main_d, gs_rot_z) \
  X(main_d, rot_matrix_axis) \
  X(main_d, GsGetLw) \
  X(main_d, GsGetLs) \
  X(main_d, GsGetLws) \
  X(main_d, GsScaleScreen) \
  X(main_d, GsSetRefView2L) \
  X(main_d, GsLinkObject4) \
  X(main_d, GsLinkObject3) \
  X(main_d, GsSortObject3) \
  X(main_d, pmd_sort_gt3) \
  X(main_d, pmd_sort_gt4) \
  X(main_d, gs_div_nf3) \
  X(main_d, gs_div_nft3) \
  X(main_d, gs_div_g3) \
  X(main_d, div_emit_g3) \
  X(main_d, gs_div_ft4) \
  X(main_d, gs_div_nft4) \
  X(main_d, gs_div_g4) \
  X(main_d, gs_div_gt4) \
  X(main_d, div_emit_ft4)

#define GAME_ROW_main_d_SetLightMatrix(F) F(0x8002ed40u, 12u, 0xaa01805eu, 1, 0x0u, 12u, SetLightMatrix, SetLightMatrix_)
#define GAME_ROW_main_d_SetGeomScreen(F) F(0x8002ef30u, 3u, 0xe2955bf7u, 1, 0x0u, 3u, SetGeomScreen, SetGeomScreen_)
#define GAME_ROW_main_d_SetColorMatrix(F) F(0x8002f4d4u, 12u, 0x6a06c3beu, 1, 0x0u, 12u, SetColorMatrix, SetColorMatrix_)
#define GAME_ROW_main_d_SetBackColor(F) F(0x8002f738u, 8u, 0x611ca81du, 1, 0x0u, 8u, SetBackColor, SetBackColor_)
#define GAME_ROW_main_d_TransposeMatrix(F) F(0x8002fdd8u, 20u, 0xf1dbb58au, 1, 0x4u, 20u, TransposeMatrix, TransposeMatrix_)
#define GAME_ROW_main_d_bit_length(F) F(0x8002fdbcu, 7u, 0x27f02d29u, 1, 0x4u, 34u, bit_length, bit_length_)
#define GAME_ROW_main_d_Lzc(F) F(0x80031374u, 6u, 0xbce97000u, 1, 0x4u, 6u, Lzc, Lzc_)
#define GAME_ROW_main_d_ReadSZfifo4(F) F(0x80035654u, 6u, 0x650ef81au, 1, 0x0u, 6u, ReadSZfifo4, ReadSZfifo4_)
#define GAME_ROW_main_d_GsDefDispBuff(F) F(0x8002ed80u, 40u, 0xf563f936u, 1, 0x0u, 1032u, GsDefDispBuff, GsDefDispBuff_)
#define GAME_ROW_main_d_gs_init_screen(F) F(0x8002ee20u, 30u, 0x5acf54b5u, 1, 0x0u, 533u, gs_init_screen, gs_init_screen_)
#define GAME_ROW_main_d_GsDrawOt(F) F(0x8002f758u, 9u, 0x5cd252e9u, 1, 0x4u, 187u, GsDrawOt, GsDrawOt_)
#define GAME_ROW_main_d_GsClearOt(F) F(0x8002f77cu, 22u, 0xbcfdf5a8u, 1, 0x4u, 136u, GsClearOt, GsClearOt_)
#define GAME_ROW_main_d_GsInit3D(F) F(0x8002f7d4u, 19u, 0x2890575du, 1, 0x2u, 2034u, GsInit3D, GsInit3D_)
#define GAME_ROW_main_d_GsSetWorkBase(F) F(0x8002f820u, 4u, 0x17db9c05u, 1, 0x0u, 4u, GsSetWorkBase, GsSetWorkBase_)
#define GAME_ROW_main_d_GsMapModelingData(F) F(0x8002ee98u, 30u, 0x0dc4dd80u, 1, 0x0u, 173u, GsMapModelingData, GsMapModelingData_)
#define GAME_ROW_main_d_GsSetProjection(F) F(0x8002ef10u, 8u, 0x04e7b1b6u, 1, 0x0u, 11u, GsSetProjection, GsSetProjection_)
#define GAME_ROW_main_d_GsSetFlatLight(F) F(0x8002ef40u, 311u, 0x65b853f4u, 1, 0x4u, 232u, GsSetFlatLight, GsSetFlatLight_)
#define GAME_ROW_main_d_gs_set_color_matrix(F) F(0x8002f41cu, 26u, 0x7c0ddce6u, 1, 0x0u, 38u, gs_set_color_matrix, gs_set_color_matrix_)
#define GAME_ROW_main_d_gs_get_color_matrix(F) F(0x8002f484u, 20u, 0x786771c1u, 1, 0x0u, 20u, gs_get_color_matrix, gs_get_color_matrix_)
#define GAME_ROW_main_d_GsSetLightMode(F) F(0x8002f504u, 35u, 0xf347163bu, 1, 0x0u, 18u, GsSetLightMode, GsSetLightMode_)
#define GAME_ROW_main_d_GsSetAmbient(F) F(0x8002f710u, 10u, 0x4f7f71c1u, 1, 0x0u, 18u, GsSetAmbient, GsSetAmbient_)
#define GAME_ROW_main_d_GsSetRefView2(F) F(0x8002f830u, 245u, 0x98345a78u, 1, 0x4u, 867u, GsSetRefView2, GsSetRefView2_)
#define GAME_ROW_main_d_gs_view_fit(F) F(0x8002fc04u, 60u, 0xc4ecd25bu, 1, 0x4u, 112u, gs_view_fit, gs_view_fit_)
#define GAME_ROW_main_d_gs_max_abs6(F) F(0x8002fcf4u, 50u, 0xb12f0cc0u, 1, 0x4u, 40u, gs_max_abs6, gs_max_abs6_)
#define GAME_ROW_main_d_gs_rot_z(F) F(0x8002fe28u, 46u, 0x11968146u, 1, 0x0u, 69u, gs_rot_z, gs_rot_z_)
#define GAME_ROW_main_d_rot_matrix_axis(F) F(0x8002fee0u, 49u, 0x6dc6d652u, 1, 0x0u, 38u, rot_matrix_axis, rot_matrix_axis_)
#define GAME_ROW_main_d_GsGetLw(F) F(0x8002ffa4u, 177u, 0xcbf79c1du, 1, 0x0u, 72u, GsGetLw, GsGetLw_)
#define GAME_ROW_main_d_GsGetLs(F) F(0x80030268u, 181u, 0x7d933b37u, 1, 0x0u, 237u, GsGetLs, GsGetLs_)
#define GAME_ROW_main_d_GsGetLws(F) F(0x8003053cu, 200u, 0x70ca5163u, 1, 0x0u, 706u, GsGetLws, GsGetLws_)
#define GAME_ROW_main_d_GsScaleScreen(F) F(0x8003085cu, 74u, 0x509d63f6u, 1, 0x0u, 144u, GsScaleScreen, GsScaleScreen_)
#define GAME_ROW_main_d_GsSetRefView2L(F) F(0x80030984u, 387u, 0x63a3185du, 1, 0x4u, 1094u, GsSetRefView2L, GsSetRefView2L_)
#define GAME_ROW_main_d_GsLinkObject4(F) F(0x8003285cu, 95u, 0x6aa67dffu, 1, 0x0u, 1649u, GsLinkObject4, GsLinkObject4_)
#define GAME_ROW_main_d_GsLinkObject3(F) F(0x80031390u, 33u, 0x59256833u, 1, 0x4u, 210u, GsLinkObject3, GsLinkObject3_)
#define GAME_ROW_main_d_GsSortObject3(F) F(0x80031414u, 206u, 0x818e3266u, 1, 0x0u, 622u, GsSortObject3, GsSortObject3_)
#define GAME_ROW_main_d_pmd_sort_gt3(F) F(0x80031a34u, 66u, 0x58d67441u, 1, 0x0u, 629u, pmd_sort_gt3, pmd_sort_gt3_)
#define GAME_ROW_main_d_pmd_sort_gt4(F) F(0x80031e18u, 65u, 0xb1b41b19u, 1, 0x0u, 303u, pmd_sort_gt4, pmd_sort_gt4_)
#define GAME_ROW_main_d_gs_div_nf3(F) F(0x80033994u, 122u, 0x82f09810u, 1, 0x4u, 196u, gs_div_nf3, gs_div_nf3_)
#define GAME_ROW_main_d_gs_div_nft3(F) F(0x80034104u, 162u, 0x416edd9cu, 1, 0x104u, 3801u, gs_div_nft3, gs_div_nft3_)
#define GAME_ROW_main_d_gs_div_g3(F) F(0x8003438cu, 145u, 0x07841fefu, 1, 0x104u, 18439u, gs_div_g3, gs_div_g3_)
#define GAME_ROW_main_d_div_emit_g3(F) F(0x80038040u, 233u, 0x8047bd20u, 1, 0x14u, 255u, div_emit_g3, div_emit_g3_)
#define GAME_ROW_main_d_gs_div_ft4(F) F(0x80035d54u, 167u, 0xa065743eu, 1, 0x104u, 1073u, gs_div_ft4, gs_div_ft4_)
#define GAME_ROW_main_d_gs_div_nft4(F) F(0x80036510u, 161u, 0xaad4626au, 1, 0x104u, 4876u, gs_div_nft4, gs_div_nft4_)
#define GAME_ROW_main_d_gs_div_g4(F) F(0x80036794u, 170u, 0xecacc7c1u, 1, 0x304u, 722u, gs_div_g4, gs_div_g4_)
#define GAME_ROW_main_d_gs_div_gt4(F) F(0x800371b0u, 186u, 0xa4d48b4cu, 1, 0x104u, 1642u, gs_div_gt4, gs_div_gt4_)
#define GAME_ROW_main_d_div_emit_ft4(F) F(0x800388d0u, 290u, 0xe0cf54efu, 1, 0x14u, 299u, div_emit_ft4, div_emit_ft4_)
