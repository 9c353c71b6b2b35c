// Raw LZMA streams (no properties header, no size field; lc 3, lp 0, pb 2),
// as the compressed hunks of CD images hold them.
#pragma once
#include "core/types.h"

// Decodes exactly n bytes into out; the output is also the dictionary.
// Returns 1 when n bytes were produced, 0 on a fault (input shorter than the
// range coder's 5 starting bytes, a distance before the first output byte,
// an end marker before n bytes). Input left over after n bytes is ignored.
int lzma_raw(const u8 *in, u32 in_len, u8 *out, u32 n);
