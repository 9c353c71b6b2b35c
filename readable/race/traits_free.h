// The two routines FREE keeps twice with another table or callee: maps
// derived from FREE's that differ only there.
#pragma once
#include <iterator>

#include "readable/race/engine.h"
#include "readable/race/map_free.h"

namespace race {

// The second copy of the CLUT restore, whose two saved CLUTs are each
// other's: the same code under a map that swaps them.
inline constexpr MapPair FREE_CLUT_SWAP[] = {{0x800903A0, 0x800A3358}, {0x800903E0, 0x800A3318}};
struct FreeClutSwapMap : FreeMap {
  static constexpr MapTable gls{FREE_CLUT_SWAP, (int)std::size(FREE_CLUT_SWAP), nullptr, 0, false, 0, 0};
};
using FreeClutSwap = Overlay<FreeClutSwapMap>;

// The second banner wrapper: the same code calling FREE's own banner routine
// in place of its copy of the engine's.
inline constexpr MapPair FREE_OWN_BANNER[] = {{0x8007A680, 0x8007BE08}};
struct FreeOwnBannerMap : FreeMap {
  static constexpr MapTable fns{FREE_OWN_BANNER, (int)std::size(FREE_OWN_BANNER), nullptr, 0, false, 0, 0};
};
using FreeOwnBanner = Overlay<FreeOwnBannerMap>;

}  // namespace race
