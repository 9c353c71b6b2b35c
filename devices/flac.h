// FLAC frames (no stream marker, no metadata blocks), as the audio hunks of
// CD images hold them.
#pragma once
#include "core/types.h"

// Decodes frames one after another until s stereo samples exist and writes
// them to out as 16-bit big-endian words, left then right (4 × s bytes).
// Returns 1 when exactly s samples were produced without a fault, else 0.
// Not reentrant: the channel buffers are static.
int flac_decode(const u8 *in, u32 in_len, u8 *out, u32 s);
