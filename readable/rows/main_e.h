// Registry rows of game_main_e (93), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_e(X) \
  X(main_e, poly_g4_set) \
  X(main_e, render_ft3) \
  X(main_e, render_ft3_lit) \
  X(main_e, render_gt3_lit) \
  X(main_e, _SpuInit) \
  X(main_e, spu_dma_open) \
  X(main_e, _spu_init) \
  X(main_e, _spu_writeByIO) \
  X(main_e, spu_dma_done) \
  X(main_e, _spu_t) \
  X(main_e, _spu_write) \
  X(main_e, spu_write_reg) \
  X(main_e, spu_set_addr_reg) \
  X(main_e, spu_set_delay_write) \
  X(main_e, spu_set_dma_callback) \
  X(main_e, SpuInit) \
  X(main_e, spu_dma_close) \
  X(main_e, SpuSetMute) \
  X(main_e, SpuSetNoiseClock) \
  X(main_e, SpuWrite) \
  X(main_e, SpuSetTransferStartAddr) \
  X(main_e, SpuSetTransferMode) \
  X(main_e, SpuWritePartly) \
  X(main_e, SpuIsTransferCompleted) \
  X(main_e, SpuSetNoiseVoice) \
  X(main_e, _SpuSetAnyVoice) \
  X(main_e, SpuSetKey) \
  X(main_e, SpuSetKeyOnWithAttr) \
  X(main_e, SpuSetCommonAttr) \
  X(main_e, SpuSetVoiceAttr) \
  X(main_e, CdStatus) \
  X(main_e, CdMode) \
  X(main_e, CdLastPos) \
  X(main_e, CdFlush) \
  X(main_e, CdSync) \
  X(main_e, CdSyncCallback) \
  X(main_e, CdReadyCallback) \
  X(main_e, cd_def_sync) \
  X(main_e, cd_def_data) \
  X(main_e, StSetRing) \
  X(main_e, InitHeap) \
  X(main_e, FlushCache) \
  X(main_e, GPU_cw) \
  X(main_e, CdRemove) \
  X(main_e, OpenEvent) \
  X(main_e, CloseEvent) \
  X(main_e, TestEvent) \
  X(main_e, EnableEvent) \
  X(main_e, DisableEvent) \
  X(main_e, DeliverEvent) \
  X(main_e, SetCustomExitFromException) \
  X(main_e, open) \
  X(main_e, AddDrv) \
  X(main_e, InitPAD_bios) \
  X(main_e, StartPAD_bios) \
  X(main_e, ChangeClearPad) \
  X(main_e, ChangeClearRCnt) \
  X(main_e, SysEnqIntRP) \
  X(main_e, SysDeqIntRP) \
  X(main_e, EnterCriticalSection) \
  X(main_e, ExitCriticalSection) \
  X(main_e, ResetCallback) \
  X(main_e, ResetCallback_impl) \
  X(main_e, InterruptCallback) \
  X(main_e, DMACallback) \
  X(main_e, CheckCallback) \
  X(main_e, SetIntrMask) \
  X(main_e, setIntr) \
  X(main_e, memclr) \
  X(main_e, memclr2) \
  X(main_e, memclr3) \
  X(main_e, startIntrVSync) \
  X(main_e, trapVSync) \
  X(main_e, startIntrDMA) \
  X(main_e, trapDMA) \
  X(main_e, setDMA) \
  X(main_e, SetVideoMode) \
  X(main_e, GetVideoMode) \
  X(main_e, return_zero) \
  X(main_e, pad_hook) \
  X(main_e, card_hook) \
  X(main_e, pad_vblank_handler) \
  X(main_e, pad_vblank_test) \
  X(main_e, StartPAD) \
  X(main_e, InitPAD) \
  X(main_e, patch_pad) \
  X(main_e, patch_card) \
  X(main_e, card_start) \
  X(main_e, add_driver) \
  X(main_e, pad_intr_install) \
  X(main_e, _sio_control) \
  X(main_e, sio_intr_test) \
  X(main_e, _sio_init)

#define GAME_ROW_main_e_poly_g4_set(F) F(0x800392c4u, 29u, 0x191e542au, 1, 0x10u, 29u, poly_g4_set, poly_g4_set_)
#define GAME_ROW_main_e_render_ft3(F) F(0x80039958u, 91u, 0x13f119d6u, 1, 0x4u, 724u, render_ft3, render_ft3_)
#define GAME_ROW_main_e_render_ft3_lit(F) F(0x80039c28u, 92u, 0x309f3067u, 1, 0x4u, 162u, render_ft3_lit, render_ft3_lit_)
#define GAME_ROW_main_e_render_gt3_lit(F) F(0x8003a1dcu, 109u, 0xc299bd95u, 1, 0x4u, 665u, render_gt3_lit, render_gt3_lit_)
#define GAME_ROW_main_e__SpuInit(F) F(0x8003e420u, 62u, 0x96b2c60eu, 1, 0x0u, 48332u, _SpuInit, _SpuInit_)
#define GAME_ROW_main_e_spu_dma_open(F) F(0x8003e518u, 31u, 0x127c1cc2u, 1, 0x0u, 591u, spu_dma_open, spu_dma_open_)
#define GAME_ROW_main_e__spu_init(F) F(0x8003e594u, 165u, 0x274a25cbu, 1, 0x4u, 47550u, _spu_init, _spu_init_)
#define GAME_ROW_main_e__spu_writeByIO(F) F(0x8003e828u, 115u, 0x67bb2064u, 1, 0x0u, 14581u, _spu_writeByIO, _spu_writeByIO_)
#define GAME_ROW_main_e_spu_dma_done(F) F(0x8003e9f4u, 52u, 0x6a1c67eau, 1, 0x0u, 11122u, spu_dma_done, spu_dma_done_)
#define GAME_ROW_main_e__spu_t(F) F(0x8003eb80u, 164u, 0x7480352cu, 1, 0x4u, 52u, _spu_t, _spu_t_)
#define GAME_ROW_main_e__spu_write(F) F(0x8003ee10u, 34u, 0xcc492516u, 1, 0x4u, 187u, _spu_write, _spu_write_)
#define GAME_ROW_main_e_spu_write_reg(F) F(0x8003ef00u, 18u, 0xa1829c32u, 1, 0x0u, 11u, spu_write_reg, spu_write_reg_)
#define GAME_ROW_main_e_spu_set_addr_reg(F) F(0x8003ef48u, 41u, 0xc736e98fu, 1, 0x4u, 28u, spu_set_addr_reg, spu_set_addr_reg_)
#define GAME_ROW_main_e_spu_set_delay_write(F) F(0x8003f088u, 11u, 0xe1868e2au, 1, 0x0u, 11u, spu_set_delay_write, spu_set_delay_write_)
#define GAME_ROW_main_e_spu_set_dma_callback(F) F(0x8003f140u, 9u, 0xa011d038u, 1, 0x4u, 48u, spu_set_dma_callback, spu_set_dma_callback_)
#define GAME_ROW_main_e_SpuInit(F) F(0x8003f164u, 8u, 0xb7c7f7b6u, 1, 0x4u, 48340u, SpuInit, SpuInit_)
#define GAME_ROW_main_e_spu_dma_close(F) F(0x8003f184u, 31u, 0xe2d7ad44u, 1, 0x0u, 361u, spu_dma_close, spu_dma_close_)
#define GAME_ROW_main_e_SpuSetMute(F) F(0x8003f210u, 22u, 0x1e53cf0fu, 1, 0x4u, 11u, SpuSetMute, SpuSetMute_)
#define GAME_ROW_main_e_SpuSetNoiseClock(F) F(0x8003f494u, 20u, 0xb51e6a85u, 1, 0x4u, 17u, SpuSetNoiseClock, SpuSetNoiseClock_)
#define GAME_ROW_main_e_SpuWrite(F) F(0x8003f7a8u, 24u, 0xffdf4207u, 1, 0x4u, 209u, SpuWrite, SpuWrite_)
#define GAME_ROW_main_e_SpuSetTransferStartAddr(F) F(0x8003f808u, 22u, 0xff89ab29u, 1, 0x4u, 49u, SpuSetTransferStartAddr, SpuSetTransferStartAddr_)
#define GAME_ROW_main_e_SpuSetTransferMode(F) F(0x8003f860u, 13u, 0xabd0b09fu, 1, 0x4u, 9u, SpuSetTransferMode, SpuSetTransferMode_)
#define GAME_ROW_main_e_SpuWritePartly(F) F(0x8003f894u, 35u, 0x1a254adbu, 1, 0x4u, 248u, SpuWritePartly, SpuWritePartly_)
#define GAME_ROW_main_e_SpuIsTransferCompleted(F) F(0x8003f920u, 42u, 0xaa76e2d2u, 1, 0x4u, 60u, SpuIsTransferCompleted, SpuIsTransferCompleted_)
#define GAME_ROW_main_e_SpuSetNoiseVoice(F) F(0x8003f268u, 9u, 0x107c7129u, 1, 0x4u, 59u, SpuSetNoiseVoice, SpuSetNoiseVoice_)
#define GAME_ROW_main_e__SpuSetAnyVoice(F) F(0x8003f28cu, 130u, 0xbb46ff6cu, 1, 0x4u, 50u, _SpuSetAnyVoice, _SpuSetAnyVoice_)
#define GAME_ROW_main_e_SpuSetKey(F) F(0x8003f4e4u, 127u, 0x1c4f21cfu, 1, 0x0u, 27u, SpuSetKey, SpuSetKey_)
#define GAME_ROW_main_e_SpuSetKeyOnWithAttr(F) F(0x8003f6e0u, 13u, 0x272c0d94u, 1, 0x0u, 498u, SpuSetKeyOnWithAttr, SpuSetKeyOnWithAttr_)
#define GAME_ROW_main_e_SpuSetCommonAttr(F) F(0x8003f9c8u, 229u, 0x5158e8a8u, 1, 0x0u, 134u, SpuSetCommonAttr, SpuSetCommonAttr_)
#define GAME_ROW_main_e_SpuSetVoiceAttr(F) F(0x8003fd5cu, 10u, 0xc9d319bau, 1, 0x4u, 746u, SpuSetVoiceAttr, SpuSetVoiceAttr_)
#define GAME_ROW_main_e_CdStatus(F) F(0x800409c0u, 4u, 0xd8447f66u, 1, 0x4u, 4u, CdStatus, CdStatus_)
#define GAME_ROW_main_e_CdMode(F) F(0x800409d0u, 4u, 0xcc6d4962u, 1, 0x4u, 4u, CdMode, CdMode_)
#define GAME_ROW_main_e_CdLastPos(F) F(0x800409f0u, 4u, 0xdae3e38cu, 1, 0x4u, 4u, CdLastPos, CdLastPos_)
#define GAME_ROW_main_e_CdFlush(F) F(0x80040a6cu, 8u, 0x10b95e22u, 1, 0x4u, 43u, CdFlush, CdFlush_)
#define GAME_ROW_main_e_CdSync(F) F(0x80040b2cu, 8u, 0x4cc6f5eeu, 1, 0x4u, 149u, CdSync, CdSync_)
#define GAME_ROW_main_e_CdSyncCallback(F) F(0x80040b4cu, 6u, 0xb748d8d3u, 1, 0x4u, 6u, CdSyncCallback, CdSyncCallback_)
#define GAME_ROW_main_e_CdReadyCallback(F) F(0x80040b64u, 6u, 0x6174a8b9u, 1, 0x4u, 6u, CdReadyCallback, CdReadyCallback_)
#define GAME_ROW_main_e_cd_def_sync(F) F(0x80040948u, 10u, 0x4ecfb293u, 1, 0x4u, 245u, cd_def_sync, cd_def_sync_)
#define GAME_ROW_main_e_cd_def_data(F) F(0x80040998u, 10u, 0x61cb428eu, 1, 0x4u, 245u, cd_def_data, cd_def_data_)
#define GAME_ROW_main_e_StSetRing(F) F(0x80040640u, 12u, 0x16d9fd82u, 1, 0x4u, 474u, StSetRing, StSetRing_)
#define GAME_ROW_main_e_InitHeap(F) F(0x8003cb1cu, 4u, 0x0088d363u, 1, 0x4u, 28u, InitHeap, InitHeap_)
#define GAME_ROW_main_e_FlushCache(F) F(0x8003cb2cu, 4u, 0x37dd5722u, 1, 0x4u, 1459u, FlushCache, FlushCache_)
#define GAME_ROW_main_e_GPU_cw(F) F(0x8003cb3cu, 4u, 0xacd842f3u, 1, 0x4u, 52u, GPU_cw, GPU_cw_)
#define GAME_ROW_main_e_CdRemove(F) F(0x8003cb64u, 4u, 0x747f0dd8u, 1, 0x4u, 530u, CdRemove, CdRemove_)
#define GAME_ROW_main_e_OpenEvent(F) F(0x8003cb7cu, 4u, 0xafc8be1eu, 1, 0x4u, 113u, OpenEvent, OpenEvent_)
#define GAME_ROW_main_e_CloseEvent(F) F(0x8003cb8cu, 4u, 0x6362be80u, 1, 0x4u, 25u, CloseEvent, CloseEvent_)
#define GAME_ROW_main_e_TestEvent(F) F(0x8003cb9cu, 4u, 0x2147b9fdu, 1, 0x4u, 29u, TestEvent, TestEvent_)
#define GAME_ROW_main_e_EnableEvent(F) F(0x8003cbacu, 4u, 0x2b82b0e4u, 1, 0x4u, 30u, EnableEvent, EnableEvent_)
#define GAME_ROW_main_e_DisableEvent(F) F(0x8003f200u, 4u, 0xe728b07au, 1, 0x4u, 28u, DisableEvent, DisableEvent_)
#define GAME_ROW_main_e_DeliverEvent(F) F(0x8003e3f0u, 4u, 0x76e8acb2u, 1, 0x4u, 235u, DeliverEvent, DeliverEvent_)
#define GAME_ROW_main_e_SetCustomExitFromException(F) F(0x8003cbecu, 4u, 0x1fd98fabu, 1, 0x4u, 18u, SetCustomExitFromException, SetCustomExit_)
#define GAME_ROW_main_e_open(F) F(0x8003cc1cu, 4u, 0xbbc5f1abu, 1, 0x4u, 412u, open, open_)
#define GAME_ROW_main_e_AddDrv(F) F(0x8003e400u, 4u, 0x5f756e5fu, 1, 0x4u, 2168u, AddDrv, AddDrv_)
#define GAME_ROW_main_e_InitPAD_bios(F) F(0x8003cfb4u, 4u, 0x42b393fdu, 1, 0x4u, 10044u, InitPAD_bios, InitPAD_bios_)
#define GAME_ROW_main_e_StartPAD_bios(F) F(0x8003cfc4u, 4u, 0x8e199363u, 1, 0x4u, 708u, StartPAD_bios, StartPAD_bios_)
#define GAME_ROW_main_e_ChangeClearPad(F) F(0x8003cc9cu, 4u, 0x74614a3bu, 1, 0x4u, 21u, ChangeClearPad, ChangeClearPad_)
#define GAME_ROW_main_e_ChangeClearRCnt(F) F(0x8003ccacu, 8u, 0xdacdb662u, 1, 0x4u, 23u, ChangeClearRCnt, ChangeClearRCnt_)
#define GAME_ROW_main_e_SysEnqIntRP(F) F(0x8003cff4u, 4u, 0xe16e11cfu, 1, 0x4u, 24u, SysEnqIntRP, SysEnqIntRP_)
#define GAME_ROW_main_e_SysDeqIntRP(F) F(0x8003d004u, 4u, 0x2dc41151u, 1, 0x4u, 60u, SysDeqIntRP, SysDeqIntRP_)
#define GAME_ROW_main_e_EnterCriticalSection(F) F(0x8003cbfcu, 4u, 0xafb343dau, 1, 0x4u, 208u, EnterCriticalSection, EnterCriticalSection_)
#define GAME_ROW_main_e_ExitCriticalSection(F) F(0x8003cc0cu, 4u, 0x867bf728u, 1, 0x4u, 197u, ExitCriticalSection, ExitCriticalSection_)
#define GAME_ROW_main_e_ResetCallback(F) F(0x8003c014u, 12u, 0xd9f278b8u, 1, 0x4u, 914u, ResetCallback, ResetCallback_)
#define GAME_ROW_main_e_ResetCallback_impl(F) F(0x8003c1acu, 55u, 0x6b2d350cu, 1, 0x4u, 902u, ResetCallback_impl, ResetCallback_impl_)
#define GAME_ROW_main_e_InterruptCallback(F) F(0x8003c044u, 12u, 0xa8786292u, 1, 0x4u, 70u, InterruptCallback, InterruptCallback_)
#define GAME_ROW_main_e_DMACallback(F) F(0x8003c074u, 12u, 0x3ae64cecu, 1, 0x4u, 36u, DMACallback, DMACallback_)
#define GAME_ROW_main_e_CheckCallback(F) F(0x8003c168u, 4u, 0x0e48c94cu, 1, 0x4u, 4u, CheckCallback, CheckCallback_)
#define GAME_ROW_main_e_SetIntrMask(F) F(0x8003c190u, 7u, 0xf0133502u, 1, 0x4u, 7u, SetIntrMask, SetIntrMask_)
#define GAME_ROW_main_e_setIntr(F) F(0x8003c470u, 85u, 0xeacacb7fu, 1, 0x4u, 58u, setIntr, setIntr_)
#define GAME_ROW_main_e_memclr(F) F(0x8003c6f8u, 11u, 0x2ab7e9a7u, 1, 0x0u, 4207u, memclr, memclr_)
#define GAME_ROW_main_e_memclr2(F) F(0x8003c820u, 11u, 0x2ab7e9a7u, 1, 0x0u, 39u, memclr2, memclr_)
#define GAME_ROW_main_e_memclr3(F) F(0x8003cac8u, 11u, 0x2ab7e9a7u, 1, 0x0u, 39u, memclr3, memclr_)
#define GAME_ROW_main_e_startIntrVSync(F) F(0x8003c724u, 22u, 0x1bd81391u, 1, 0x4u, 182u, startIntrVSync, startIntrVSync_)
#define GAME_ROW_main_e_trapVSync(F) F(0x8003c77cu, 30u, 0xa4459bd5u, 1, 0x0u, 84u, trapVSync, trapVSync_)
#define GAME_ROW_main_e_startIntrDMA(F) F(0x8003c84cu, 20u, 0x9cecd02bu, 1, 0x4u, 129u, startIntrDMA, startIntrDMA_)
#define GAME_ROW_main_e_trapDMA(F) F(0x8003c89cu, 97u, 0xfafe970du, 1, 0x0u, 3921u, trapDMA, trapDMA_)
#define GAME_ROW_main_e_setDMA(F) F(0x8003ca20u, 42u, 0x8bb2539au, 1, 0x4u, 24u, setDMA, setDMA_)
#define GAME_ROW_main_e_SetVideoMode(F) F(0x8003caf4u, 6u, 0x54d982ddu, 1, 0x4u, 6u, SetVideoMode, SetVideoMode_)
#define GAME_ROW_main_e_GetVideoMode(F) F(0x8003cb0cu, 4u, 0x1a1ad0e4u, 1, 0x4u, 4u, GetVideoMode, GetVideoMode_)
#define GAME_ROW_main_e_return_zero(F) F(0x8003e24cu, 2u, 0xe38bcea5u, 1, 0x4u, 2u, return_zero, return_zero_)
#define GAME_ROW_main_e_pad_hook(F) F(0x8003d014u, 5u, 0xf4e86aa7u, 1, 0x4u, 9u, pad_hook, pad_hook_)
#define GAME_ROW_main_e_card_hook(F) F(0x8003d104u, 10u, 0x82fbaa4fu, 1, 0x4u, 18u, card_hook, card_hook_)
#define GAME_ROW_main_e_pad_vblank_handler(F) F(0x8003cf0cu, 26u, 0xb33e6030u, 1, 0x4u, 98u, pad_vblank_handler, pad_vblank_handler_)
#define GAME_ROW_main_e_pad_vblank_test(F) F(0x8003cf74u, 16u, 0xe37731f4u, 1, 0x4u, 16u, pad_vblank_test, pad_vblank_test_)
#define GAME_ROW_main_e_StartPAD(F) F(0x8003cdf4u, 12u, 0xf6b88a85u, 1, 0x4u, 750u, StartPAD, StartPAD_)
#define GAME_ROW_main_e_InitPAD(F) F(0x8003cd68u, 35u, 0xfc96c580u, 1, 0x4u, 12733u, InitPAD, InitPAD_)
#define GAME_ROW_main_e_patch_pad(F) F(0x8003d03cu, 26u, 0x9d5d78f4u, 1, 0x0u, 1737u, patch_pad, patch_pad_)
#define GAME_ROW_main_e_patch_card(F) F(0x8003d12cu, 31u, 0xb31eacb3u, 1, 0x4u, 1913u, patch_card, patch_card_)
#define GAME_ROW_main_e_card_start(F) F(0x8003d0a4u, 24u, 0x8fc1d066u, 1, 0x4u, 1955u, card_start, card_start_)
#define GAME_ROW_main_e_add_driver(F) F(0x8003d1c4u, 14u, 0xabc0decau, 1, 0x0u, 2586u, add_driver, add_driver_)
#define GAME_ROW_main_e_pad_intr_install(F) F(0x8003ce54u, 32u, 0x167f379eu, 1, 0x4u, 506u, pad_intr_install, pad_intr_install_)
#define GAME_ROW_main_e__sio_control(F) F(0x8003d804u, 325u, 0xe34bb5c5u, 1, 0x4u, 53u, _sio_control, _sio_control_)
#define GAME_ROW_main_e_sio_intr_test(F) F(0x8003dd18u, 31u, 0x8a04e364u, 1, 0x4u, 12u, sio_intr_test, sio_intr_test_)
#define GAME_ROW_main_e__sio_init(F) F(0x8003e12cu, 72u, 0x50207ce1u, 1, 0x4u, 129u, _sio_init, _sio_init_)
