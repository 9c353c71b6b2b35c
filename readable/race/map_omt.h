// OMT's map: OMT's code is SBC1's engine relinked, every run of SBC1's code
// and data moved by one offset, the rider record unchanged; its ghost set-up
// is FREE's routine with OMT's data. What OMT's own routines do differently
// is in the traits below.
#pragma once
#include <iterator>

#include "readable/race/engine.h"

namespace race {

// SBC1's code and data runs as OMT places them: [lo, hi) moved by `by`.
// The first runs are code (routines and return addresses), the rest data.
inline constexpr MapRun OMT_CODE_RUNS[] = {
    {0x8005B280u, 0x8005B281u, 0x4},     {0x8005BB54u, 0x8005BDC5u, 0x3C},    {0x8005D6A4u, 0x8005E449u, 0x34},
    {0x8005E598u, 0x8005F7BDu, 0x120},   {0x80060054u, 0x80061695u, -0x384},  {0x80061B04u, 0x80062661u, -0x370},
    {0x80063418u, 0x80063C69u, -0x2AC},  {0x80064050u, 0x80064CA9u, -0x288},  {0x8006500Cu, 0x8006524Du, -0x298},
    {0x80068E78u, 0x800692C9u, -0x264},  {0x80069E4Cu, 0x80072CA1u, -0xD6C},  {0x80073D60u, 0x80080B95u, -0xDE4},
    {0x80083DC0u, 0x8008A5D9u, 0x75D4},
};
inline constexpr MapRun OMT_DATA_RUNS[] = {
    {0x8008AA88u, 0x8008AAA5u, 0x75C4},  {0x8008AAACu, 0x8008AAB0u, 0x75D4},  {0x8008ABB4u, 0x8008B2F9u, 0x75C4},
    {0x8008B4E0u, 0x8008BF3Du, 0x743C},  {0x8008C2D8u, 0x8008E9C1u, 0x79D8},  {0x8008E9DCu, 0x8008EA09u, 0xB350},
    {0x8008EA50u, 0x8008FD9Du, 0xB314},  {0x8008FDA0u, 0x8008FE29u, 0xB318},  {0x8008FE40u, 0x800903E1u, 0xB308},
    {0x80090AC8u, 0x800911D9u, 0xB338},
};

// FREE's ghost set-up with OMT's data: the settings pointer, the ghost
// record and the per-race-kind table with the counter behind it; OMT's own
// routine of camera mode 5.
inline constexpr MapPair OMT_FREE_FN_PAIRS[] = {{0x80081CD0u, 0x8007FE9Cu}, {frk::camera_mode5, 0x8007FF10u}};
inline constexpr MapPair OMT_FREE_GL_PAIRS[] = {
    {0x800A3FECu, 0x8009C36Cu},
    // the race set-up's: the riders' scale words, the text-pointer block's two extra words
    {frk::rider_scales, 0x80099D60u}, {frk::text_extra, 0x80092070u}, {frk::text_extra2, 0x80092078u},
};
inline constexpr MapRun OMT_FREE_GL_RUNS[] = {
    {0x800A3A58u, 0x800A3A6Au, (s32)(0x8009BDE8u - 0x800A3A58u)},
    {0x8009E170u, 0x8009E1F2u, (s32)(0x80099C94u - 0x8009E170u)},
};

struct OmtMap : OverlayBase {
  static constexpr const char *name = "omt";
  static constexpr MapTable fns{nullptr, 0, OMT_CODE_RUNS, (int)std::size(OMT_CODE_RUNS), false, 0, 0};
  static constexpr MapTable gls{nullptr, 0, OMT_DATA_RUNS, (int)std::size(OMT_DATA_RUNS), false, 0, 0};
  static constexpr MapTable rfs{nullptr, 0, nullptr, 0, true, 0, rr::SIZE};
  static constexpr MapTable free_fns{OMT_FREE_FN_PAIRS, (int)std::size(OMT_FREE_FN_PAIRS), nullptr, 0, false, 0, 0};
  static constexpr MapTable free_gls{OMT_FREE_GL_PAIRS, (int)std::size(OMT_FREE_GL_PAIRS), OMT_FREE_GL_RUNS,
                                     (int)std::size(OMT_FREE_GL_RUNS), false, 0, 0};
  static constexpr MapTable free_rfs{};

  // Rider 5 rides board 12 at three quarters of full size, with no texture
  // of its own; rider 6 rides board 13 with parts from the second model file.
  static constexpr s32 small_rider = 5, small_board = 12;
  static constexpr s32 second_model_rider = 6, second_board = 13;
  static constexpr bool race_files_low = true, second_offsets = true;
  static constexpr u32 load_frame = 184, load_rect = 104, alloc_frame = 72;
  static constexpr bool score_defaults = false, colour_by_kind = true, racers_board_slot = false;
  static constexpr s32 scenery_depth = 18;
  static constexpr bool hud2_own_label16 = true;
  static constexpr u16 hud2_label16[3] = {320, 216, 992};
  static constexpr bool end_frame_stores_view_result = true, frame_interval_reset = true;
  static constexpr bool sets_ghost = true;
  // A landing that scored nothing: the velocity z read at the heading is
  // played as a sample of the second bank, for the player with sound only.
  template <class C>
  static void ctl_zone_landing(const C &c, s32 outcome) {
    if (outcome == 0 && c.vel_z >= 0 && c.rider_no == 0 && c.sound != 0)
      gcall(Overlay<OmtMap>::fn(fn::play_voice), (u32)c.vel_z);
  }
};
using Omt = Overlay<OmtMap>;

}  // namespace race
