// The orthonormal DCT basis in 1/65536, as movie players upload it to the
// movie decoder's IDCT matrix.
#pragma once
#include <cmath>
#include <vector>

#include "core/types.h"

inline std::vector<s16> dct_matrix() {
  std::vector<s16> m(64);
  for (int r = 0; r < 8; r++)
    for (int j = 0; j < 8; j++) {
      double a = r == 0 ? std::sqrt(1.0 / 8) : 0.5;
      m[8 * r + j] = (s16)std::lround(a * std::cos((2 * j + 1) * r * M_PI / 16) * 65536);
    }
  return m;
}
