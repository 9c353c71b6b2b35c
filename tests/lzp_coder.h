// Test data in the game's LzP packed format, for the unpacker's tests and
// benchmark: a file from its size and coded items, and a plain greedy coder
// (literal runs of up to 128 bytes, matches of 2 to 65 bytes up to 512 back).
#pragma once
#include <algorithm>
#include <iterator>
#include <vector>

#include "core/types.h"

inline std::vector<u8> lzp(u32 size, std::vector<u8> items, char version = '1') {
  const u8 head[] = {'L', 'z', 'P', (u8)version, (u8)size, (u8)(size >> 8), (u8)(size >> 16), (u8)(size >> 24)};
  items.insert(items.begin(), std::begin(head), std::end(head));
  return items;
}

inline std::vector<u8> lzp_encode(const std::vector<u8> &in) {
  std::vector<u8> items, lit;
  auto flush = [&] {
    for (size_t i = 0; i < lit.size(); i += 128) {
      size_t n = std::min<size_t>(128, lit.size() - i);
      items.push_back((u8)(n - 1));
      items.insert(items.end(), lit.begin() + (long)i, lit.begin() + (long)(i + n));
    }
    lit.clear();
  };
  for (size_t p = 0; p < in.size();) {
    size_t best = 0, dist = 0;
    for (size_t d = 1; d <= 512 && d <= p; d++) {
      size_t l = 0;
      while (l < 65 && p + l < in.size() && in[p + l - d] == in[p + l]) l++;
      if (l > best) best = l, dist = d;
    }
    if (best >= 2) {
      flush();
      items.push_back((u8)(0x80 | ((best - 2) << 1) | ((dist - 1) >> 8)));
      items.push_back((u8)(dist - 1));
      p += best;
    } else {
      lit.push_back(in[p++]);
    }
  }
  flush();
  return lzp((u32)in.size(), items);
}
