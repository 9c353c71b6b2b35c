// Registry rows of game_main_j (7), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_j(X) \
  X(main_j, CD_sync) \
  X(main_j, CdSearchFile) \
  X(main_j, CD_cachefile) \
  X(main_j, cd_read_retry) \
  X(main_j, CdRead) \
  X(main_j, cdq_update) \
  X(main_j, cdq_ready_callback)

#define GAME_ROW_main_j_CD_sync(F) F(0x800416b4u, 160u, 0x9aec9451u, 1, 0x4u, 155u, CD_sync, CD_sync_)
#define GAME_ROW_main_j_CdSearchFile(F) F(0x80042814u, 179u, 0xfa3cdf82u, 1, 0x4u, 1586u, CdSearchFile, CdSearchFile_)
#define GAME_ROW_main_j_CD_cachefile(F) F(0x80042e88u, 171u, 0x15bb0711u, 1, 0x4u, 25u, CD_cachefile, CD_cachefile_)
#define GAME_ROW_main_j_cd_read_retry(F) F(0x800433e8u, 115u, 0x2f776835u, 1, 0x4u, 455u, cd_read_retry, cd_read_retry_)
#define GAME_ROW_main_j_CdRead(F) F(0x80043604u, 56u, 0xf2dff8b5u, 1, 0x4u, 545u, CdRead, CdRead_)
#define GAME_ROW_main_j_cdq_update(F) F(0x80013ce0u, 210u, 0xb342dd95u, 1, 0x4u, 255u, cdq_update, cdq_update_)
#define GAME_ROW_main_j_cdq_ready_callback(F) F(0x80014110u, 148u, 0x5d3d0ea9u, 1, 0x0u, 301u, cdq_ready_callback, cdq_ready_callback_)
