// What FREE's own routines do differently from the engine's and SBC2's, as
// maps derived from FREE's: its two riders, the frame end's two steps of its
// own, and the two routines FREE keeps twice with another table or callee.
#pragma once
#include <array>
#include <cstddef>
#include <iterator>

#include "readable/race/engine.h"
#include "readable/race/map_free.h"

namespace race {

// Two tables of rows as one, the first's rows first.
template <class T, std::size_t N, std::size_t M>
constexpr std::array<T, N + M> map_rows_join(const T (&a)[N], const T (&b)[M]) {
  std::array<T, N + M> r{};
  for (std::size_t i = 0; i < N; i++) r[i] = a[i];
  for (std::size_t i = 0; i < M; i++) r[N + i] = b[i];
  return r;
}

// Rows the routines of these tables reach beyond FREE's map: the animation
// commands the engine's group runner calls, SBC2's camera filter, and what
// SBC2's form of the teardown frees.
inline constexpr MapPair FREE_OWN_FN_ROWS[] = {{0x80089B5C, 0x80095614}, {0x8008A5D8, 0x80096090}};
inline constexpr MapPair FREE_OWN_SBC2_FN_ROWS[] = {
    {0x8006220C, 0x8006086C}, {0x8007B548, 0x8007B6B0}, {0x8007A488, 0x8007A5F0}};
inline constexpr MapRun FREE_OWN_SBC2_GL_ROWS[] = {
    {0x8009B9A8, 0x8009B9B0, 0x83F8},  // the rider table (FREE's two of SBC2's three)
    {0x8009145C, 0x80091464, 0xCDE4},  // the riders' 440-byte buffers
    {0x8009A8D4, 0x8009A8DC, 0x83C0},  // the two 8,384-byte buffers
    {0x8009A8F4, 0x8009A8F8, 0x83C0},  // the 80-byte buffer
};
inline constexpr auto FREE_OWN_FNS = map_rows_join(FREE_FN_PAIRS, FREE_OWN_FN_ROWS);
inline constexpr auto FREE_OWN_SBC2_FNS = map_rows_join(FREE_SBC2_FN_PAIRS, FREE_OWN_SBC2_FN_ROWS);
inline constexpr auto FREE_OWN_SBC2_GLS = map_rows_join(FREE_SBC2_GL_RUNS, FREE_OWN_SBC2_GL_ROWS);

// FREE races two riders and keeps the player view's result in the frame
// end's own frame, where it may also force two blanks a frame.
struct FreeOwnMap : FreeMap {
  static constexpr MapTable fns{FREE_OWN_FNS.data(), (int)FREE_OWN_FNS.size(), nullptr, 0, false, 0, 0};
  static constexpr MapTable sbc2_fns{FREE_OWN_SBC2_FNS.data(), (int)FREE_OWN_SBC2_FNS.size(), nullptr, 0, false, 0, 0};
  static constexpr MapTable sbc2_gls{nullptr, 0, FREE_OWN_SBC2_GLS.data(), (int)FREE_OWN_SBC2_GLS.size(), false, 0, 0};
  static constexpr u32 speed_riders = 2;
  static constexpr u32 freed_riders = 2;
  static constexpr bool end_frame_stores_view_result = true;
  static constexpr bool frame_interval_reset = true;
};
using FreeOwn = Overlay<FreeOwnMap>;

// The second copy of the CLUT restore, whose two saved CLUTs are each
// other's: the same code under a map that swaps them.
inline constexpr MapPair FREE_CLUT_SWAP[] = {{0x800903A0, 0x800A3358}, {0x800903E0, 0x800A3318}};
struct FreeClutSwapMap : FreeOwnMap {
  static constexpr MapTable gls{FREE_CLUT_SWAP, (int)std::size(FREE_CLUT_SWAP), nullptr, 0, false, 0, 0};
};
using FreeClutSwap = Overlay<FreeClutSwapMap>;

// The second banner wrapper: the same code calling FREE's own banner routine
// in place of its copy of the engine's.
inline constexpr MapPair FREE_OWN_BANNER[] = {{0x8007A680, 0x8007BE08}};
struct FreeOwnBannerMap : FreeOwnMap {
  static constexpr MapTable fns{FREE_OWN_BANNER, (int)std::size(FREE_OWN_BANNER), nullptr, 0, false, 0, 0};
};
using FreeOwnBanner = Overlay<FreeOwnBannerMap>;

}  // namespace race
