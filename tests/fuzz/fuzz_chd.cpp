// libFuzzer harness for the CHD container: the input is written to a file of
// this process, opened, and every frame of its first 64 hunks is read twice
// (cache hits and misses).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "devices/chd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string path = "/tmp/zelfuzz" + std::to_string(getpid()) + ".chd";
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  ChdTrack t[CHD_MAX_TRACKS];
  int n;
  ChdFile *c = chd_open(path.c_str(), t, &n);
  if (!c) return 0;
  u8 buf[2352];
  for (int pass = 0; pass < 2; pass++)
    for (u32 frame = 0; frame < 64 * 8; frame++) chd_read_frame(c, frame, buf);
  chd_read_frame(c, 0xFFFFFFFFu, buf);
  chd_close(c);
  return 0;
}
