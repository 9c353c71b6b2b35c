// Registry rows of game_main_b (64), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_b(X) \
  X(main_b, ApplyMatrixLV) \
  X(main_b, TransMatrix) \
  X(main_b, ScaleMatrix) \
  X(main_b, SetRotMatrix) \
  X(main_b, SetTransMatrix) \
  X(main_b, ReadGeomOffset) \
  X(main_b, ReadGeomScreen) \
  X(main_b, RotMatrix) \
  X(main_b, RotMatrixX) \
  X(main_b, RotMatrixY) \
  X(main_b, RotMatrixZ) \
  X(main_b, rsin) \
  X(main_b, sin_1) \
  X(main_b, rcos) \
  X(main_b, SquareRoot0) \
  X(main_b, normalize_t012) \
  X(main_b, SquareRoot12) \
  X(main_b, InitGeom) \
  X(main_b, NormalColorCol) \
  X(main_b, NormalColorCol3) \
  X(main_b, RotTransSV) \
  X(main_b, RotTransPers) \
  X(main_b, RotTransPers4) \
  X(main_b, RotAverageNclip3) \
  X(main_b, RotAverageNclip4) \
  X(main_b, RotTrans) \
  X(main_b, ReadSZfifo3) \
  X(main_b, RotAverageNclipColorCol3) \
  X(main_b, clip_setup) \
  X(main_b, blend_svector) \
  X(main_b, blend_uv) \
  X(main_b, blend_rgb) \
  X(main_b, clip_tri_ft_project) \
  X(main_b, clip_tri_ft) \
  X(main_b, clip_lerp_ft) \
  X(main_b, clip_tri_gt_project) \
  X(main_b, clip_tri_gt) \
  X(main_b, clip_lerp_gt) \
  X(main_b, draw_mesh_ft3) \
  X(main_b, draw_mesh_gt3) \
  X(main_b, subdiv_ft3_top) \
  X(main_b, subdiv_ft3) \
  X(main_b, loadjob_reset) \
  X(main_b, loadjob_menu) \
  X(main_b, loadjob_event) \
  X(main_b, tim_load) \
  X(main_b, image_load) \
  X(main_b, UploadImage) \
  X(main_b, heap_init) \
  X(main_b, heap_alloc) \
  X(main_b, heap_alloc_high) \
  X(main_b, heap_free) \
  X(main_b, heap_resize) \
  X(main_b, font_init) \
  X(main_b, text_set_param) \
  X(main_b, draw_window) \
  X(main_b, pads_init) \
  X(main_b, ReadPads) \
  X(main_b, pad_misc_clear) \
  X(main_b, pads_aux_reset) \
  X(main_b, link_open) \
  X(main_b, link_exchange) \
  X(main_b, link_connect) \
  X(main_b, link_reset)

#define GAME_ROW_main_b_ApplyMatrixLV(F) F(0x8001fd4cu, 88u, 0xf3a914c6u, 1, 0x4u, 59u, ApplyMatrixLV, ApplyMatrixLV_)
#define GAME_ROW_main_b_TransMatrix(F) F(0x8002004cu, 9u, 0x3495bcceu, 1, 0x4u, 9u, TransMatrix, TransMatrix_)
#define GAME_ROW_main_b_ScaleMatrix(F) F(0x8002007cu, 74u, 0x35c2c1edu, 1, 0x4u, 73u, ScaleMatrix, ScaleMatrix_)
#define GAME_ROW_main_b_SetRotMatrix(F) F(0x800201acu, 12u, 0x5cd3bcc1u, 1, 0x0u, 12u, SetRotMatrix, SetRotMatrix_)
#define GAME_ROW_main_b_SetTransMatrix(F) F(0x800201dcu, 8u, 0x3749eaadu, 1, 0x0u, 8u, SetTransMatrix, SetTransMatrix_)
#define GAME_ROW_main_b_ReadGeomOffset(F) F(0x800201fcu, 8u, 0x1ddf544eu, 1, 0x0u, 8u, ReadGeomOffset, ReadGeomOffset_)
#define GAME_ROW_main_b_ReadGeomScreen(F) F(0x8002021cu, 3u, 0x098e22b1u, 1, 0x4u, 3u, ReadGeomScreen, ReadGeomScreen_)
#define GAME_ROW_main_b_RotMatrix(F) F(0x8002077cu, 163u, 0xa0e7757au, 1, 0x4u, 126u, RotMatrix, RotMatrix_)
#define GAME_ROW_main_b_RotMatrixX(F) F(0x80020a0cu, 102u, 0xa0ee356fu, 1, 0x4u, 89u, RotMatrixX, RotMatrixX_)
#define GAME_ROW_main_b_RotMatrixY(F) F(0x80020bacu, 102u, 0xd55f973cu, 1, 0x4u, 90u, RotMatrixY, RotMatrixY_)
#define GAME_ROW_main_b_RotMatrixZ(F) F(0x80020d4cu, 102u, 0xef5615cbu, 1, 0x4u, 89u, RotMatrixZ, RotMatrixZ_)
#define GAME_ROW_main_b_rsin(F) F(0x8001f6acu, 15u, 0xe1fd1756u, 1, 0x4u, 27u, rsin, rsin_)
#define GAME_ROW_main_b_sin_1(F) F(0x8001f6e8u, 36u, 0x2e951c75u, 1, 0x4u, 16u, sin_1, sin_1_)
#define GAME_ROW_main_b_rcos(F) F(0x8001f778u, 40u, 0xc986744cu, 1, 0x4u, 17u, rcos, rcos_)
#define GAME_ROW_main_b_SquareRoot0(F) F(0x8001f97cu, 34u, 0xdb420596u, 1, 0x4u, 26u, SquareRoot0, SquareRoot0_)
#define GAME_ROW_main_b_normalize_t012(F) F(0x8001fb08u, 47u, 0xeae9f64cu, 1, 0x70cu, 45u, normalize_t012, normalize_t012)
#define GAME_ROW_main_b_SquareRoot12(F) F(0x8001fcacu, 38u, 0xa417b701u, 1, 0x4u, 9u, SquareRoot12, SquareRoot12_)
#define GAME_ROW_main_b_InitGeom(F) F(0x8001f8f4u, 32u, 0xf62a1a37u, 1, 0x0u, 1994u, InitGeom, InitGeom_)
#define GAME_ROW_main_b_NormalColorCol(F) F(0x80020330u, 8u, 0xccdb2a31u, 1, 0x0u, 8u, NormalColorCol, NormalColorCol_)
#define GAME_ROW_main_b_NormalColorCol3(F) F(0x80020350u, 17u, 0x64b190f3u, 1, 0x0u, 17u, NormalColorCol3, NormalColorCol3_)
#define GAME_ROW_main_b_RotTransSV(F) F(0x8002040cu, 12u, 0x57dd4b76u, 1, 0x4u, 12u, RotTransSV, RotTransSV_)
#define GAME_ROW_main_b_RotTransPers(F) F(0x8002050cu, 12u, 0xba044b32u, 1, 0x4u, 11u, RotTransPers, RotTransPers_)
#define GAME_ROW_main_b_RotTransPers4(F) F(0x8002053cu, 31u, 0xcd6de54bu, 1, 0x4u, 30u, RotTransPers4, RotTransPers4_)
#define GAME_ROW_main_b_RotAverageNclip3(F) F(0x8002063cu, 34u, 0x70bdc9e1u, 1, 0x4u, 31u, RotAverageNclip3, RotAverageNclip3_)
#define GAME_ROW_main_b_RotAverageNclip4(F) F(0x800206ccu, 44u, 0x0013a66eu, 1, 0x4u, 33u, RotAverageNclip4, RotAverageNclip4_)
#define GAME_ROW_main_b_RotTrans(F) F(0x800211acu, 11u, 0xe62efb37u, 1, 0x4u, 10u, RotTrans, RotTrans_)
#define GAME_ROW_main_b_ReadSZfifo3(F) F(0x800249c8u, 5u, 0xc5ae6a0cu, 1, 0x0u, 5u, ReadSZfifo3, ReadSZfifo3_)
#define GAME_ROW_main_b_RotAverageNclipColorCol3(F) F(0x80024a48u, 50u, 0xb9b60802u, 1, 0x4u, 36u, RotAverageNclipColorCol3, RotAverageNclipColorCol3_)
#define GAME_ROW_main_b_clip_setup(F) F(0x80020eecu, 66u, 0x7aeb45fcu, 1, 0x4u, 50u, clip_setup, clip_setup_)
#define GAME_ROW_main_b_blend_svector(F) F(0x80021b28u, 34u, 0xb4396ad3u, 1, 0x4u, 34u, blend_svector, blend_svector_)
#define GAME_ROW_main_b_blend_uv(F) F(0x80021c38u, 24u, 0x5acaf548u, 1, 0x4u, 24u, blend_uv, blend_uv_)
#define GAME_ROW_main_b_blend_rgb(F) F(0x80021c98u, 31u, 0xb029e8fbu, 1, 0x4u, 31u, blend_rgb, blend_rgb_)
#define GAME_ROW_main_b_clip_tri_ft_project(F) F(0x80022ae8u, 34u, 0x44c475ffu, 1, 0x4u, 1515u, clip_tri_ft_project, clip_tri_ft_project_)
#define GAME_ROW_main_b_clip_tri_ft(F) F(0x80022c08u, 92u, 0x6fdf8019u, 1, 0x4u, 1605u, clip_tri_ft, clip_tri_ft_)
#define GAME_ROW_main_b_clip_lerp_ft(F) F(0x80023724u, 71u, 0xb0e1c828u, 1, 0x4u, 133u, clip_lerp_ft, clip_lerp_ft_)
#define GAME_ROW_main_b_clip_tri_gt_project(F) F(0x80023840u, 40u, 0x0b984647u, 1, 0x4u, 1796u, clip_tri_gt_project, clip_tri_gt_project_)
#define GAME_ROW_main_b_clip_tri_gt(F) F(0x80023998u, 116u, 0x58b2840du, 1, 0x4u, 1726u, clip_tri_gt, clip_tri_gt_)
#define GAME_ROW_main_b_clip_lerp_gt(F) F(0x80024598u, 78u, 0xe65c1e52u, 1, 0x4u, 171u, clip_lerp_gt, clip_lerp_gt_)
#define GAME_ROW_main_b_draw_mesh_ft3(F) F(0x800246d0u, 190u, 0x50e32c89u, 1, 0x104u, 1338u, draw_mesh_ft3, draw_mesh_ft3_)
#define GAME_ROW_main_b_draw_mesh_gt3(F) F(0x80024b18u, 158u, 0xcfd00b04u, 1, 0x104u, 800u, draw_mesh_gt3, draw_mesh_gt3_)
#define GAME_ROW_main_b_subdiv_ft3_top(F) F(0x80024d90u, 2u, 0x1a4832d7u, 1, 0x14u, 269u, subdiv_ft3_top, subdiv_ft3_top_)
#define GAME_ROW_main_b_subdiv_ft3(F) F(0x80024d98u, 221u, 0x5183ae7cu, 1, 0x14u, 267u, subdiv_ft3, subdiv_ft3_)
#define GAME_ROW_main_b_loadjob_reset(F) F(0x8001c1c0u, 15u, 0x86d15f23u, 1, 0x4u, 74u, loadjob_reset, loadjob_reset_)
#define GAME_ROW_main_b_loadjob_menu(F) F(0x8001c1fcu, 54u, 0xd62d71c6u, 1, 0x4u, 408u, loadjob_menu, loadjob_menu_)
#define GAME_ROW_main_b_loadjob_event(F) F(0x8001c2d4u, 111u, 0xe6a2b7c1u, 1, 0x4u, 304u, loadjob_event, loadjob_event_)
#define GAME_ROW_main_b_tim_load(F) F(0x8001ee44u, 91u, 0x5098b697u, 1, 0x4u, 690u, tim_load, tim_load_)
#define GAME_ROW_main_b_image_load(F) F(0x8001efb0u, 65u, 0xbec75c36u, 1, 0x4u, 537u, image_load, image_load_)
#define GAME_ROW_main_b_UploadImage(F) F(0x8001f0b4u, 91u, 0x96d42286u, 1, 0x4u, 742u, UploadImage, UploadImage_)
#define GAME_ROW_main_b_heap_init(F) F(0x8001f220u, 20u, 0x5c5661d4u, 1, 0x0u, 20u, heap_init, heap_init_)
#define GAME_ROW_main_b_heap_alloc(F) F(0x8001f270u, 59u, 0xde19b024u, 1, 0x4u, 77u, heap_alloc, heap_alloc_)
#define GAME_ROW_main_b_heap_alloc_high(F) F(0x8001f35cu, 59u, 0xb7ed2989u, 1, 0x4u, 48u, heap_alloc_high, heap_alloc_high_)
#define GAME_ROW_main_b_heap_free(F) F(0x8001f448u, 76u, 0x3461da44u, 1, 0x4u, 34u, heap_free, heap_free_)
#define GAME_ROW_main_b_heap_resize(F) F(0x8001f578u, 77u, 0xb88f2c1au, 1, 0x4u, 51u, heap_resize, heap_resize_)
#define GAME_ROW_main_b_font_init(F) F(0x8001ec64u, 47u, 0xfcc1e43du, 1, 0x0u, 45u, font_init, font_init_)
#define GAME_ROW_main_b_text_set_param(F) F(0x8001ed38u, 4u, 0xf41dbd0au, 1, 0x0u, 4u, text_set_param, text_set_param_)
#define GAME_ROW_main_b_draw_window(F) F(0x8001e09cu, 274u, 0xf85719e7u, 1, 0x4u, 278u, draw_window, draw_window_)
#define GAME_ROW_main_b_pads_init(F) F(0x8001b424u, 62u, 0xf658dc6bu, 1, 0x0u, 15830u, pads_init, pads_init_)
#define GAME_ROW_main_b_ReadPads(F) F(0x8001b51cu, 83u, 0xe9af8d0eu, 1, 0x4u, 40u, ReadPads, ReadPads_)
#define GAME_ROW_main_b_pad_misc_clear(F) F(0x8001b668u, 6u, 0x87b2c371u, 1, 0x0u, 6u, pad_misc_clear, pad_misc_clear_)
#define GAME_ROW_main_b_pads_aux_reset(F) F(0x8001b718u, 23u, 0x7b51ccefu, 1, 0x0u, 38u, pads_aux_reset, pads_aux_reset_)
#define GAME_ROW_main_b_link_open(F) F(0x8001ba70u, 53u, 0xe161c9bbu, 1, 0x0u, 4530u, link_open, link_open_)
#define GAME_ROW_main_b_link_exchange(F) F(0x8001bd80u, 73u, 0xe4c18954u, 1, 0x4u, 63u, link_exchange, link_exchange_)
#define GAME_ROW_main_b_link_connect(F) F(0x8001bea4u, 76u, 0x4fd7046fu, 1, 0x4u, 166u, link_connect, link_connect_)
#define GAME_ROW_main_b_link_reset(F) F(0x8001bfd4u, 16u, 0xfa9d6805u, 1, 0x0u, 531u, link_reset, link_reset_)
