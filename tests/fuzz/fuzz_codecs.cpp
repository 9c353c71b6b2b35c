// libFuzzer harness for the three hunk decoders; the decoder is chosen at
// build time with -DFUZZ_INFLATE, -DFUZZ_LZMA or -DFUZZ_FLAC (see run.sh).
// The output sizes are those of an 8-frame hunk, or set by the input's
// first byte so short and odd sizes are explored too.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "devices/flac.h"
#include "devices/inflate.h"
#include "devices/lzma.h"

static u8 out[156672 + 64];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  u32 frames = data[0] % 67;  // 0..66 frames
  if (frames == 0) frames = 8;
  data++, size--;
  memset(out + frames * 2352, 0xA5, 64);
#if defined(FUZZ_INFLATE)
  u32 n = inflate_raw(data, (u32)size, out, frames * 2352);
  if (n > frames * 2352) __builtin_trap();
#elif defined(FUZZ_LZMA)
  lzma_raw(data, (u32)size, out, frames * 2352);
#elif defined(FUZZ_FLAC)
  flac_decode(data, (u32)size, out, frames * 588);
#endif
  for (int i = 0; i < 64; i++)
    if (out[frames * 2352 + i] != 0xA5) __builtin_trap();  // wrote past the hunk
  return 0;
}
