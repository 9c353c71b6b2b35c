// Raw deflate streams (no zlib or gzip framing), decoded in one call.
#pragma once
#include "core/types.h"

// Decodes in[0..in_len) into out, which has room for limit bytes. Returns the
// number of bytes produced once the final block ends, or 0 on any fault
// (bad block, code or distance, truncated stored block, output past limit).
// Allocates nothing; the caller checks the count it needs.
u32 inflate_raw(const u8 *in, u32 in_len, u8 *out, u32 limit);
