// CRC-32 (reflected polynomial 0xEDB88320, initial all ones, final inversion)
// used for guest code, disc identity and PNG chunks.
#pragma once
#include "core/types.h"

// Continues a running CRC: pass the previous result (0 to start).
u32 crc32(const void *data, size_t n, u32 prev = 0);
