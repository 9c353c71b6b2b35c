// Registry rows of game_main_c (67), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_c(X) \
  X(main_c, GetClut) \
  X(main_c, GetTPage) \
  X(main_c, AddPrim) \
  X(main_c, SetPolyFT4) \
  X(main_c, SetPolyGT4) \
  X(main_c, SetSprt) \
  X(main_c, SetDrawTPage) \
  X(main_c, SetDrawMode) \
  X(main_c, GetGraphDebug) \
  X(main_c, DrawPrim) \
  X(main_c, DrawSync) \
  X(main_c, SetDispMask) \
  X(main_c, gpu_memset) \
  X(main_c, gpu_ctl) \
  X(main_c, gpu_dma_list) \
  X(main_c, gpu_clear_otag) \
  X(main_c, gpu_lib_reset) \
  X(main_c, ResetGraph) \
  X(main_c, gpu_addque2) \
  X(main_c, gpu_sync) \
  X(main_c, gpu_cwb) \
  X(main_c, gpu_version) \
  X(main_c, get_mode) \
  X(main_c, get_cs) \
  X(main_c, get_ce) \
  X(main_c, get_ofs) \
  X(main_c, get_tw) \
  X(main_c, SetDefDispEnv) \
  X(main_c, SetDefDrawEnv) \
  X(main_c, SetDrawEnv) \
  X(main_c, PutDrawEnv) \
  X(main_c, PutDispEnv) \
  X(main_c, StoreImage) \
  X(main_c, MoveImage) \
  X(main_c, ClearImage) \
  X(main_c, gpu_clear) \
  X(main_c, gpu_load_image) \
  X(main_c, gpu_store_image) \
  X(main_c, tmd_open_object) \
  X(main_c, tmd_get_object) \
  X(main_c, tmd_next_prim) \
  X(main_c, SetGeomOffset) \
  X(main_c, MulMatrix) \
  X(main_c, MulMatrix2) \
  X(main_c, ratan2) \
  X(main_c, install_exception_hook) \
  X(main_c, GsInitGraph) \
  X(main_c, GsInitGraph2) \
  X(main_c, gs_init_params) \
  X(main_c, GsSortClear) \
  X(main_c, GsGetActiveBuff) \
  X(main_c, GsSetDrawBuffOffset) \
  X(main_c, GsSetDrawBuffClip) \
  X(main_c, GsSetOffset) \
  X(main_c, GsSetClip) \
  X(main_c, GsSwapDispBuff) \
  X(main_c, GsInitCoordinate2) \
  X(main_c, GsSetLsMatrix) \
  X(main_c, GsSetLightMatrix) \
  X(main_c, GsMulCoord2) \
  X(main_c, GsMulCoord3) \
  X(main_c, subdiv_gt3_top) \
  X(main_c, subdiv_gt3) \
  X(main_c, tmd_sort_g3) \
  X(main_c, tmd_sort_g4) \
  X(main_c, tmd_sort_ft4) \
  X(main_c, tmd_sort_gt4)

#define GAME_ROW_main_c_GetClut(F) F(0x80028bdcu, 6u, 0x37fcfdb4u, 1, 0x4u, 6u, GetClut, GetClut_)
#define GAME_ROW_main_c_GetTPage(F) F(0x80028b0cu, 52u, 0x873aa6f7u, 1, 0x4u, 49u, GetTPage, GetTPage_)
#define GAME_ROW_main_c_AddPrim(F) F(0x80028d3cu, 15u, 0x0f341e11u, 1, 0x0u, 15u, AddPrim, AddPrim_)
#define GAME_ROW_main_c_SetPolyFT4(F) F(0x80028ea4u, 5u, 0xf1b17704u, 1, 0x0u, 5u, SetPolyFT4, SetPolyFT4_)
#define GAME_ROW_main_c_SetPolyGT4(F) F(0x80028eccu, 5u, 0xd6234ae7u, 1, 0x0u, 5u, SetPolyGT4, SetPolyGT4_)
#define GAME_ROW_main_c_SetSprt(F) F(0x80028f08u, 5u, 0x718fb0a7u, 1, 0x0u, 5u, SetSprt, SetSprt_)
#define GAME_ROW_main_c_SetDrawTPage(F) F(0x80029014u, 45u, 0xc033be28u, 1, 0x0u, 43u, SetDrawTPage, SetDrawTPage_)
#define GAME_ROW_main_c_SetDrawMode(F) F(0x8002a7c4u, 22u, 0x32561e65u, 1, 0x0u, 42u, SetDrawMode, SetDrawMode_)
#define GAME_ROW_main_c_GetGraphDebug(F) F(0x800297b0u, 4u, 0x4820c0e0u, 1, 0x4u, 4u, GetGraphDebug, GetGraphDebug_)
#define GAME_ROW_main_c_DrawPrim(F) F(0x80029e58u, 24u, 0x8f7bc4ebu, 1, 0x0u, 133u, DrawPrim, DrawPrim_)
#define GAME_ROW_main_c_DrawSync(F) F(0x800298b8u, 27u, 0xcaef5c98u, 1, 0x4u, 97u, DrawSync, DrawSync_)
#define GAME_ROW_main_c_SetDispMask(F) F(0x8002981cu, 39u, 0x3d07d3f6u, 1, 0x0u, 46u, SetDispMask, SetDispMask_)
#define GAME_ROW_main_c_gpu_memset(F) F(0x8002c460u, 11u, 0x9c29af92u, 1, 0x0u, 87u, gpu_memset, gpu_memset_)
#define GAME_ROW_main_c_gpu_ctl(F) F(0x8002b848u, 10u, 0x95b07063u, 1, 0x0u, 10u, gpu_ctl, gpu_ctl_)
#define GAME_ROW_main_c_gpu_dma_list(F) F(0x8002b8d4u, 19u, 0xbd2098c2u, 1, 0x0u, 19u, gpu_dma_list, gpu_dma_list_)
#define GAME_ROW_main_c_gpu_clear_otag(F) F(0x8002b044u, 58u, 0x66589c5bu, 1, 0x4u, 84u, gpu_clear_otag, gpu_clear_otag_)
#define GAME_ROW_main_c_gpu_lib_reset(F) F(0x8002bf40u, 87u, 0x13a87633u, 1, 0x4u, 63u, gpu_lib_reset, gpu_reset_)
#define GAME_ROW_main_c_ResetGraph(F) F(0x800293f8u, 97u, 0x936b83e2u, 1, 0x4u, 1045u, ResetGraph, ResetGraph_)
#define GAME_ROW_main_c_gpu_addque2(F) F(0x8002b974u, 184u, 0x9410054fu, 1, 0x4u, 192u, gpu_addque2, gpu_addque2_)
#define GAME_ROW_main_c_gpu_sync(F) F(0x8002c09cu, 82u, 0x4152c82eu, 1, 0x4u, 77u, gpu_sync, gpu_sync_)
#define GAME_ROW_main_c_gpu_cwb(F) F(0x8002b884u, 20u, 0xa796382au, 1, 0x4u, 32u, gpu_cwb, gpu_cwb_)
#define GAME_ROW_main_c_gpu_version(F) F(0x8002c384u, 55u, 0xd967f765u, 1, 0x4u, 20u, gpu_version, gpu_version_)
#define GAME_ROW_main_c_get_mode(F) F(0x8002acc4u, 22u, 0xaf5ac865u, 1, 0x4u, 14u, get_mode, get_mode_)
#define GAME_ROW_main_c_get_cs(F) F(0x8002ad1cu, 51u, 0x55feb6a4u, 1, 0x4u, 45u, get_cs, get_cs_)
#define GAME_ROW_main_c_get_ce(F) F(0x8002ade8u, 51u, 0xe456c32bu, 1, 0x4u, 45u, get_ce, get_ce_)
#define GAME_ROW_main_c_get_ofs(F) F(0x8002aeb4u, 17u, 0xa9a3c0abu, 1, 0x4u, 15u, get_ofs, get_ofs_)
#define GAME_ROW_main_c_get_tw(F) F(0x8002aef8u, 33u, 0x1d056090u, 1, 0x4u, 31u, get_tw, get_tw_)
#define GAME_ROW_main_c_SetDefDispEnv(F) F(0x8002803cu, 15u, 0x24d1491fu, 1, 0x4u, 15u, SetDefDispEnv, SetDefDispEnv_)
#define GAME_ROW_main_c_SetDefDrawEnv(F) F(0x80027f6cu, 52u, 0xe15e3addu, 1, 0x4u, 63u, SetDefDrawEnv, SetDefDrawEnv_)
#define GAME_ROW_main_c_SetDrawEnv(F) F(0x8002aa34u, 164u, 0xc5dcc2f5u, 1, 0x0u, 272u, SetDrawEnv, SetDrawEnv_)
#define GAME_ROW_main_c_PutDrawEnv(F) F(0x80029f2cu, 65u, 0x12c9e768u, 1, 0x3cu, 530u, PutDrawEnv, PutDrawEnv_)
#define GAME_ROW_main_c_PutDispEnv(F) F(0x8002a184u, 298u, 0xe51b9d17u, 1, 0x4u, 300u, PutDispEnv, PutDispEnv_)
#define GAME_ROW_main_c_StoreImage(F) F(0x80029be0u, 25u, 0xfed91e8fu, 1, 0x4u, 405u, StoreImage, StoreImage_)
#define GAME_ROW_main_c_MoveImage(F) F(0x80029c44u, 49u, 0xae7f087au, 1, 0x4u, 222u, MoveImage, MoveImage_)
#define GAME_ROW_main_c_ClearImage(F) F(0x80029a4cu, 37u, 0xc909db8fu, 1, 0x4u, 344u, ClearImage, ClearImage_)
#define GAME_ROW_main_c_gpu_clear(F) F(0x8002b12cu, 151u, 0xbb8aea4eu, 1, 0x4u, 150u, gpu_clear, gpu_clear_)
#define GAME_ROW_main_c_gpu_load_image(F) F(0x8002b388u, 143u, 0x93d73c10u, 1, 0x4u, 150u, gpu_load_image, gpu_load_image_)
#define GAME_ROW_main_c_gpu_store_image(F) F(0x8002b5c4u, 161u, 0xa1c28ab7u, 1, 0x4u, 229u, gpu_store_image, gpu_store_image_)
#define GAME_ROW_main_c_tmd_open_object(F) F(0x8002c504u, 16u, 0x836c4755u, 1, 0x4u, 97u, tmd_open_object, tmd_open_object_)
#define GAME_ROW_main_c_tmd_get_object(F) F(0x8002c910u, 102u, 0x2e4c8e11u, 1, 0x4u, 81u, tmd_get_object, tmd_get_object_)
#define GAME_ROW_main_c_tmd_next_prim(F) F(0x8002c544u, 171u, 0x553fd3cau, 1, 0x4u, 778u, tmd_next_prim, tmd_next_prim_)
#define GAME_ROW_main_c_SetGeomOffset(F) F(0x8002e34cu, 6u, 0x054d7e9fu, 1, 0x0u, 6u, SetGeomOffset, SetGeomOffset_)
#define GAME_ROW_main_c_MulMatrix(F) F(0x8002eb20u, 67u, 0x8e90bcc8u, 1, 0x4u, 67u, MulMatrix, MulMatrix_)
#define GAME_ROW_main_c_MulMatrix2(F) F(0x8002ec30u, 67u, 0x71b3dcebu, 1, 0x4u, 67u, MulMatrix2, MulMatrix2_)
#define GAME_ROW_main_c_ratan2(F) F(0x80025630u, 96u, 0xf1d71accu, 1, 0x4u, 16u, ratan2, ratan2_)
#define GAME_ROW_main_c_install_exception_hook(F) F(0x800257b0u, 26u, 0x49dff30bu, 1, 0x0u, 1955u, install_exception_hook, install_exception_hook_)
#define GAME_ROW_main_c_GsInitGraph(F) F(0x8002dc28u, 30u, 0xff9cbf4du, 1, 0x0u, 30u, GsInitGraph, GsInitGraph_)
#define GAME_ROW_main_c_GsInitGraph2(F) F(0x8002dca0u, 92u, 0x6e846929u, 1, 0x0u, 38942u, GsInitGraph2, GsInitGraph2_)
#define GAME_ROW_main_c_gs_init_params(F) F(0x8002de88u, 153u, 0xc2e92b0bu, 1, 0x0u, 149u, gs_init_params, gs_init_params_)
#define GAME_ROW_main_c_GsSortClear(F) F(0x8002e0ecu, 79u, 0xb5d6e531u, 1, 0x0u, 81u, GsSortClear, GsSortClear_)
#define GAME_ROW_main_c_GsGetActiveBuff(F) F(0x8002e228u, 4u, 0x2cbce371u, 1, 0x4u, 4u, GsGetActiveBuff, GsGetActiveBuff_)
#define GAME_ROW_main_c_GsSetDrawBuffOffset(F) F(0x8002e238u, 69u, 0x23258297u, 1, 0x0u, 503u, GsSetDrawBuffOffset, GsSetDrawBuffOffset_)
#define GAME_ROW_main_c_GsSetDrawBuffClip(F) F(0x8002e36cu, 36u, 0x533620cdu, 1, 0x0u, 497u, GsSetDrawBuffClip, GsSetDrawBuffClip_)
#define GAME_ROW_main_c_GsSetOffset(F) F(0x8002e3fcu, 62u, 0x2acd102du, 1, 0x0u, 501u, GsSetOffset, GsSetOffset_)
#define GAME_ROW_main_c_GsSetClip(F) F(0x8002e4f4u, 32u, 0xce5892bfu, 1, 0x0u, 493u, GsSetClip, GsSetClip_)
#define GAME_ROW_main_c_GsSwapDispBuff(F) F(0x8002e574u, 45u, 0xa978fe5au, 1, 0x0u, 1390u, GsSwapDispBuff, GsSwapDispBuff_)
#define GAME_ROW_main_c_GsInitCoordinate2(F) F(0x8002e628u, 31u, 0xac56f303u, 1, 0x0u, 25u, GsInitCoordinate2, GsInitCoordinate2_)
#define GAME_ROW_main_c_GsSetLsMatrix(F) F(0x8002e6d0u, 12u, 0x7ed1031eu, 1, 0x0u, 32u, GsSetLsMatrix, GsSetLsMatrix_)
#define GAME_ROW_main_c_GsSetLightMatrix(F) F(0x8002e700u, 39u, 0x4dcdaf2bu, 1, 0x0u, 180u, GsSetLightMatrix, GsSetLightMatrix_)
#define GAME_ROW_main_c_GsMulCoord2(F) F(0x8002e864u, 33u, 0x1ffa6aacu, 1, 0x0u, 160u, GsMulCoord2, GsMulCoord2_)
#define GAME_ROW_main_c_GsMulCoord3(F) F(0x8002e8e8u, 33u, 0xdf2f9f8du, 1, 0x0u, 161u, GsMulCoord3, GsMulCoord3_)
#define GAME_ROW_main_c_subdiv_gt3_top(F) F(0x80025190u, 2u, 0x1a4832d7u, 1, 0xd4u, 1504u, subdiv_gt3_top, subdiv_gt3_top_)
#define GAME_ROW_main_c_subdiv_gt3(F) F(0x80025198u, 257u, 0x77186934u, 1, 0x14u, 578u, subdiv_gt3, subdiv_gt3_)
#define GAME_ROW_main_c_tmd_sort_g3(F) F(0x800265b8u, 100u, 0x1b5acb68u, 1, 0x4u, 1334u, tmd_sort_g3, tmd_sort_g3_)
#define GAME_ROW_main_c_tmd_sort_g4(F) F(0x80026bd4u, 120u, 0xfb7cff65u, 1, 0x4u, 298u, tmd_sort_g4, tmd_sort_g4_)
#define GAME_ROW_main_c_tmd_sort_ft4(F) F(0x80026fa0u, 104u, 0xd50028f2u, 1, 0x4u, 1506u, tmd_sort_ft4, tmd_sort_ft4_)
#define GAME_ROW_main_c_tmd_sort_gt4(F) F(0x80027994u, 131u, 0x3d856497u, 1, 0x4u, 432u, tmd_sort_gt4, tmd_sort_gt4_)
