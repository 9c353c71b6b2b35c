// libFuzzer harness for the ISO 9660 walk: the input becomes the image's
// sectors from the volume descriptor on (16 empty system-area sectors in
// front, "CD001" forced so the image is always taken as an ISO), written to
// a file of this process and opened; the root lookup and the --toc listing
// then run over the result.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/disc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string path = "/tmp/zelfuzz" + std::to_string(getpid()) + ".iso";
  size_t body = (size + 2047) / 2048 * 2048;
  if (body < 2 * 2048) body = 2 * 2048;
  std::vector<uint8_t> img(16 * 2048 + body, 0);
  memcpy(img.data() + 16 * 2048, data, size);
  img[16 * 2048] = 1;
  memcpy(img.data() + 16 * 2048 + 1, "CD001", 5);
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(img.data(), 1, img.size(), f);
  fclose(f);
  static DiscImage d;
  if (img_open(&d, path.c_str())) {
    int first;
    u32 bytes;
    img_iso_find(&d, "SYSTEM.CNF", &first, &bytes);
    u8 raw[2352];
    for (u32 lba = 150; lba < 150 + img.size() / 2048 && lba < 200; lba++) img_read_raw(&d, lba, raw);
  }
  img_close(&d);
  return 0;
}
