#include "core/crc32.h"

namespace {
struct CrcTable {
  u32 t[256];
  CrcTable() {
    for (u32 i = 0; i < 256; i++) {
      u32 c = i;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
  }
};
}  // namespace

u32 crc32(const void *data, size_t n, u32 prev) {
  static const CrcTable table;  // built once, safely, on first use from any thread
  const u8 *p = (const u8 *)data;
  u32 c = ~prev;
  for (size_t i = 0; i < n; i++) c = table.t[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}
