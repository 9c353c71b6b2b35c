#include "core/crc32.h"

static u32 crc_table[256];

static void crc_init(void) {
  for (u32 i = 0; i < 256; i++) {
    u32 c = i;
    for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crc_table[i] = c;
  }
}

u32 crc32(const void *data, size_t n, u32 prev) {
  if (!crc_table[1]) crc_init();
  const u8 *p = (const u8 *)data;
  u32 c = ~prev;
  for (size_t i = 0; i < n; i++) c = crc_table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}
