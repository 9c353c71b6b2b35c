// How FREE, BP and HP run the engine's race set-up (allocation, race
// initialisation, race start): maps derived from each overlay's, with the
// set-up's traits and the few rows only the set-up reaches.
#pragma once
#include <iterator>

#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/map_free.h"
#include "readable/race/map_hp.h"
#include "readable/race/traits_free.h"

namespace race {

// FREE sets up two riders on four entrants with its own entrant and rider
// routines, reads its own character flags, seeds no score entries, and ends
// the race start with the ghost.
struct FreeStartMap : FreeMap {
  static constexpr u32 race_riders = 2;
  static constexpr u32 rider_flag_table = 0x80010AB4u;
  static constexpr u32 init_frame = 88, alloc_frame = 72;
  static constexpr u32 race_start_word = 0;
  static constexpr bool score_defaults = false, colour_by_kind = true, r1_data_base = false;
  static constexpr u32 text_extra[2] = {0x80096554u, 0x8009655Cu};
  static constexpr s32 small_rider = 5, second_model_rider = 6;
  static constexpr u32 rider_scales = 0x8009E228u;
  static constexpr bool sets_ghost = true;
};
using FreeStart = Overlay<FreeStartMap>;

// BP's rows of the race initialisation that its map reaches only through a
// record's first row: the two text pointers, the screen scale's third s16,
// the two fade tiles (the first one's fields are rows from +3 on) and the
// second fade draw mode, 12 bytes after the first.
inline constexpr MapPair BP_START_ROWS[] = {
    {0x8008AA98, 0x80095CB8}, {0x8008AAA4, 0x80095CC4}, {0x8008EA04, 0x8009DA24},
    {0x8008FD4C, 0x8009ED34}, {0x8008FD5C, 0x8009ED44}, {0x8008FD78, 0x8009ED60},
};
inline constexpr auto BP_START_GLS = map_rows_join(BP_GL_PAIRS, BP_START_ROWS);

// BP seeds no score entries, takes an 88-byte frame and switches the gauge
// number off after the rider's scale.
struct BpStartMap : BpMap {
  static constexpr MapTable gls{BP_START_GLS.data(), (int)BP_START_GLS.size(), BP_GL_RUNS, (int)std::size(BP_GL_RUNS),
                                false, 0, 0};
  static constexpr u32 init_frame = 88;
  static constexpr bool score_defaults = false;
  static constexpr u32 text_extra[2] = {0x80095CCCu, 0x80095CD4u};
  static constexpr u32 start_clear_word = 0x8009DA34u;
};

// HP: the race start's two text pointers lie in the run of the effect
// pairs before them; the ghost set-up is HP's copy of FREE's.
inline constexpr MapRun HP_START_RUNS[] = {{0x8008AA98u, 0x8008AAACu, 0x71BC}};
inline constexpr auto HP_START_DATA = map_rows_join(HP_DATA_RUNS, HP_START_RUNS);
inline constexpr MapPair HP_START_FREE_ROWS[] = {{0x80081CD0u, 0x80080E14u}};
inline constexpr auto HP_START_FREE_FNS = map_rows_join(HP_FREE_FN_PAIRS, HP_START_FREE_ROWS);

// HP's one rider is 21,124 bytes with 49 jump slots (HP's map), its emitter
// holds one particle, characters 5 and 6 are the small and the second-model
// rider, the scenery is drawn 18 segments deep, and r1 is left alone.
struct HpStartMap : HpMap {
  static constexpr MapTable gls{nullptr, 0, HP_START_DATA.data(), (int)HP_START_DATA.size(), false, 0, 0};
  static constexpr MapTable free_fns{HP_START_FREE_FNS.data(), (int)HP_START_FREE_FNS.size(), nullptr, 0, false, 0, 0};
  static constexpr u32 alloc_frame = 72, rider_particles = 1, race_start_word = 0;
  static constexpr bool colour_by_kind = true, score_defaults = false, r1_data_base = false, sets_ghost = true;
  static constexpr s32 small_rider = 5, small_board = 12, second_model_rider = 6, second_board = 13;
  static constexpr u32 rider_scales = 0x80099860u;
  static constexpr u32 text_extra[2] = {0x80091C68u, 0x80091C70u};
  static constexpr s32 scenery_depth = 18;
};
using HpStart = Overlay<HpStartMap>;

}  // namespace race
