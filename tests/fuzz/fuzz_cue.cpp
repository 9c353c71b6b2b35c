// libFuzzer harness for the cue-sheet parser: the input is the sheet's text,
// written into a folder of this process beside two small track files it may
// name ("a.bin", 20 raw sectors, and "b.wav", a short WAVE file), plus a
// sub-folder "d" a FILE line may wrongly name. The sheet is opened and its
// first sectors read.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/disc.h"

static std::string dir;

static void put(const std::string &name, const std::vector<uint8_t> &bytes) {
  FILE *f = fopen((dir + name).c_str(), "wb");
  if (!f) return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

static void setup() {
  dir = "/tmp/zelfuzzcue" + std::to_string(getpid()) + "/";
  mkdir(dir.c_str(), 0755);
  mkdir((dir + "d").c_str(), 0755);
  std::vector<uint8_t> bin(20 * 2352, 0);
  for (int i = 0; i < 20; i++) {
    uint8_t *s = bin.data() + i * 2352;
    memset(s + 1, 0xFF, 10);
    s[15] = 2;
  }
  put("a.bin", bin);
  std::vector<uint8_t> wav(44 + 4 * 2352, 0);
  memcpy(wav.data(), "RIFF", 4);
  memcpy(wav.data() + 8, "WAVEfmt ", 8);
  wav[16] = 16;
  memcpy(wav.data() + 36, "data", 4);
  wav[41] = (4 * 2352) >> 8;
  put("b.wav", wav);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (dir.empty()) setup();
  std::string cue = dir + "s.cue";
  FILE *f = fopen(cue.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  static DiscImage d;
  if (img_open(&d, cue.c_str())) {
    u8 raw[2352];
    for (u32 lba = 140; lba < 200; lba++) img_read_raw(&d, lba, raw);
    img_read_raw(&d, d.leadout, raw);
  }
  img_close(&d);
  return 0;
}
