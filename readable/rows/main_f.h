// Registry rows of game_main_f (45), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_f(X) \
  X(main_f, CdReadCallback) \
  X(main_f, CdMix) \
  X(main_f, CdGetSector) \
  X(main_f, CdDataCallback) \
  X(main_f, CdPosToInt) \
  X(main_f, CD_getintr) \
  X(main_f, CD_ready) \
  X(main_f, CD_vol) \
  X(main_f, CD_flush) \
  X(main_f, CD_initvol) \
  X(main_f, CD_getsector) \
  X(main_f, CD_intr_handler) \
  X(main_f, dma_start) \
  X(main_f, cd_namecmp) \
  X(main_f, CD_searchdir) \
  X(main_f, cd_memcpy) \
  X(main_f, StClearRing) \
  X(main_f, StUnSetRing) \
  X(main_f, StSetStream) \
  X(main_f, StSetMask) \
  X(main_f, StGetNext) \
  X(main_f, StFreeRing) \
  X(main_f, st_clear_status) \
  X(main_f, st_ready_callback) \
  X(main_f, st_data_callback) \
  X(main_f, _card_info) \
  X(main_f, InitCARD) \
  X(main_f, StartCARD) \
  X(main_f, InitCARD2) \
  X(main_f, StartCARD2) \
  X(main_f, _patch_card) \
  X(main_f, _patch_card2) \
  X(main_f, puts) \
  X(main_f, setjmp) \
  X(main_f, strcat) \
  X(main_f, strcmp) \
  X(main_f, strncmp) \
  X(main_f, strcpy) \
  X(main_f, strlen) \
  X(main_f, bzero) \
  X(main_f, memcpy) \
  X(main_f, memset) \
  X(main_f, rand) \
  X(main_f, srand) \
  X(main_f, memmove)

#define GAME_ROW_main_f_CdReadCallback(F) F(0x800437b0u, 6u, 0xc277cf98u, 1, 0x4u, 6u, CdReadCallback, CdReadCallback_)
#define GAME_ROW_main_f_CdMix(F) F(0x80040f24u, 8u, 0x3a52ef44u, 1, 0x4u, 42u, CdMix, CdMix_)
#define GAME_ROW_main_f_CdGetSector(F) F(0x80040f44u, 8u, 0x2aef5e8bu, 1, 0x4u, 66u, CdGetSector, CdGetSector_)
#define GAME_ROW_main_f_CdDataCallback(F) F(0x80040f64u, 9u, 0x415576abu, 1, 0x4u, 40u, CdDataCallback, CdDataCallback_)
#define GAME_ROW_main_f_CdPosToInt(F) F(0x800410acu, 32u, 0xd053da84u, 1, 0x4u, 32u, CdPosToInt, CdPosToInt_)
#define GAME_ROW_main_f_CD_getintr(F) F(0x8004112cu, 354u, 0x79ec0742u, 1, 0x4u, 66u, CD_getintr, CD_getintr_)
#define GAME_ROW_main_f_CD_ready(F) F(0x80041934u, 179u, 0x0c35b517u, 1, 0x4u, 141u, CD_ready, CD_ready_)
#define GAME_ROW_main_f_CD_vol(F) F(0x8004201cu, 34u, 0x5a566fefu, 1, 0x4u, 34u, CD_vol, CD_vol_)
#define GAME_ROW_main_f_CD_flush(F) F(0x800420a4u, 56u, 0xf1cf63b7u, 1, 0x0u, 35u, CD_flush, CD_flush_)
#define GAME_ROW_main_f_CD_initvol(F) F(0x80042184u, 61u, 0x803bc1e2u, 1, 0x4u, 61u, CD_initvol, CD_initvol_)
#define GAME_ROW_main_f_CD_getsector(F) F(0x80042620u, 64u, 0x4f79ceffu, 1, 0x4u, 58u, CD_getsector, CD_getsector_)
#define GAME_ROW_main_f_CD_intr_handler(F) F(0x80042730u, 57u, 0x232cb043u, 1, 0x0u, 334u, CD_intr_handler, CD_intr_handler_)
#define GAME_ROW_main_f_dma_start(F) F(0x80044628u, 111u, 0xce4f8badu, 1, 0x4u, 79u, dma_start, dma_start_)
#define GAME_ROW_main_f_cd_namecmp(F) F(0x80042ae0u, 8u, 0x315c0a9fu, 1, 0x4u, 70u, cd_namecmp, cd_namecmp_)
#define GAME_ROW_main_f_CD_searchdir(F) F(0x80042de0u, 42u, 0x7db1c008u, 1, 0x4u, 100u, CD_searchdir, CD_searchdir_)
#define GAME_ROW_main_f_cd_memcpy(F) F(0x800431a0u, 13u, 0xa3fa1ffcu, 1, 0x0u, 32u, cd_memcpy, cd_memcpy_)
#define GAME_ROW_main_f_StClearRing(F) F(0x8004387cu, 24u, 0x22b20e3fu, 1, 0x0u, 462u, StClearRing, StClearRing_)
#define GAME_ROW_main_f_StUnSetRing(F) F(0x800438dcu, 22u, 0x15971ec7u, 1, 0x0u, 480u, StUnSetRing, StUnSetRing_)
#define GAME_ROW_main_f_StSetStream(F) F(0x80043a24u, 34u, 0xfe2e197du, 1, 0x0u, 42u, StSetStream, StSetStream_)
#define GAME_ROW_main_f_StSetMask(F) F(0x80043c64u, 8u, 0x17769f5bu, 1, 0x0u, 8u, StSetMask, StSetMask_)
#define GAME_ROW_main_f_StGetNext(F) F(0x80043ba0u, 49u, 0xe6fb5943u, 1, 0x4u, 19u, StGetNext, StGetNext_)
#define GAME_ROW_main_f_StFreeRing(F) F(0x80043aacu, 46u, 0x9337155cu, 1, 0x4u, 82u, StFreeRing, StFreeRing_)
#define GAME_ROW_main_f_st_clear_status(F) F(0x80043b64u, 15u, 0x5bc3f2e1u, 1, 0x0u, 438u, st_clear_status, st_clear_status_)
#define GAME_ROW_main_f_st_ready_callback(F) F(0x8004385cu, 8u, 0xb40dfa32u, 1, 0x0u, 737u, st_ready_callback, st_ready_callback_)
#define GAME_ROW_main_f_st_data_callback(F) F(0x80043934u, 36u, 0xdd040ad9u, 1, 0x0u, 34u, st_data_callback, st_data_callback_)
#define GAME_ROW_main_f__card_info(F) F(0x800447e4u, 4u, 0x6d2d60efu, 1, 0x4u, 87u, _card_info, _card_info_)
#define GAME_ROW_main_f_InitCARD(F) F(0x8004485cu, 21u, 0x37db2ae9u, 1, 0x0u, 5461u, InitCARD, InitCARD_)
#define GAME_ROW_main_f_StartCARD(F) F(0x800448b0u, 14u, 0x4c145224u, 1, 0x0u, 1164u, StartCARD, StartCARD_)
#define GAME_ROW_main_f_InitCARD2(F) F(0x80044918u, 4u, 0xc4707b8eu, 1, 0x4u, 1557u, InitCARD2, InitCARD2_)
#define GAME_ROW_main_f_StartCARD2(F) F(0x80044928u, 4u, 0x08da7b10u, 1, 0x4u, 725u, StartCARD2, StartCARD2_)
#define GAME_ROW_main_f__patch_card(F) F(0x800449a0u, 34u, 0x7928bc7cu, 1, 0x0u, 1732u, _patch_card, _patch_card_)
#define GAME_ROW_main_f__patch_card2(F) F(0x80044a58u, 27u, 0xfafe2039u, 1, 0x0u, 1733u, _patch_card2, _patch_card2_)
#define GAME_ROW_main_f_puts(F) F(0x80044c88u, 4u, 0x20c0e47au, 1, 0x4u, 2062u, puts, puts_)
#define GAME_ROW_main_f_setjmp(F) F(0x80044ca0u, 4u, 0x683eadfdu, 1, 0x4u, 29u, setjmp, setjmp_)
#define GAME_ROW_main_f_strcat(F) F(0x80044cb0u, 4u, 0xae51a47au, 1, 0x4u, 106u, strcat, strcat_)
#define GAME_ROW_main_f_strcmp(F) F(0x80044cc0u, 4u, 0xec74a307u, 1, 0x4u, 30u, strcmp, strcmp_)
#define GAME_ROW_main_f_strncmp(F) F(0x80044cd0u, 4u, 0x3554b1abu, 1, 0x4u, 65u, strncmp, strncmp_)
#define GAME_ROW_main_f_strcpy(F) F(0x80044ce0u, 4u, 0xf9feb135u, 1, 0x4u, 74u, strcpy, strcpy_)
#define GAME_ROW_main_f_strlen(F) F(0x80044cf0u, 4u, 0xbbdbb648u, 1, 0x4u, 143u, strlen, strlen_)
#define GAME_ROW_main_f_bzero(F) F(0x80044d00u, 4u, 0xb099e2d6u, 1, 0x4u, 61415u, bzero, bzero_)
#define GAME_ROW_main_f_memcpy(F) F(0x80044d10u, 4u, 0xf2bce5abu, 1, 0x4u, 141u, memcpy, memcpy_)
#define GAME_ROW_main_f_memset(F) F(0x80044d20u, 4u, 0x3e16e535u, 1, 0x4u, 503u, memset, memset_)
#define GAME_ROW_main_f_rand(F) F(0x80044d30u, 4u, 0xba5cebcfu, 1, 0x4u, 26u, rand, rand_)
#define GAME_ROW_main_f_srand(F) F(0x80044d40u, 4u, 0x1fc7c848u, 1, 0x4u, 17u, srand, srand_)
#define GAME_ROW_main_f_memmove(F) F(0x800455ccu, 27u, 0x6c2e932eu, 1, 0x4u, 95u, memmove, memmove__)
