// libFuzzer harness for the other-edition substitutions: the input becomes
// two disc images (the game disc and the other edition's, each from its
// volume descriptor on, "CD001" forced), served sector by sector; every
// substitution is then prepared from them, every sector of the game disc is
// read through the substitution hook, and a voice is keyed on over sound
// memory holding the start of the game disc.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "devices/cdrom.h"
#include "devices/disc.h"
#include "shell/regions.h"
#include "shell/version.h"

// What the substitutions take from the rest of the program.
DiscImage disc_game, disc_other;
void (*cd_sector_hook)(u32 lba, u8 *sector);
int version_edition;
static std::vector<uint8_t> img[2];
static int read_user(int disc, int n, void *dst) {
  size_t at = (size_t)n * 2048;
  if (n < 0 || at + 2048 > img[disc].size()) return 0;
  memcpy(dst, img[disc].data() + at, 2048);
  return 1;
}
int cd_read_sector_user(int n, void *dst) { return read_user(0, n, dst); }
int cd_other_read_user(int n, void *dst) { return read_user(1, n, dst); }
int version_other_open(void) { return version_edition ^ 1; }
void spu_adpcm(const u8 *b, s16 out[28], s16 *h1, s16 *h2) {
  for (int i = 0; i < 28; i++) out[i] = (s16)(b[2 + i / 2] << 8);
  *h2 = out[26];
  *h1 = out[27];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  version_edition = data[0] & 1;
  size_t half = (size - 1) / 2;
  const uint8_t *part[2] = {data + 1, data + 1 + half};
  size_t len[2] = {half, size - 1 - half};
  for (int d = 0; d < 2; d++) {
    img[d].assign(16 * 2048 + (len[d] + 2047) / 2048 * 2048 + 2048, 0);
    memcpy(img[d].data() + 16 * 2048, part[d], len[d]);
    memcpy(img[d].data() + 16 * 2048 + 1, "CD001", 5);
    (d ? disc_other : disc_game).leadout = (u32)(150 + img[d].size() / 2048);
  }
  regions_title = regions_panels = regions_loadmus = 1;
  regions_apply();
  u8 raw[2352];
  for (u32 lba = 150; lba < 150 + img[0].size() / 2048; lba++) regions_sector(lba, raw);
  static u8 ram[524288];
  memcpy(ram, img[0].data(), img[0].size() < sizeof ram ? img[0].size() : sizeof ram);
  for (u32 start = 0; start < 4 * 2048; start += 16) {
    regions_spu_key_on(3, ram, start);
    for (int i = 0; i < 64 && (regions_spu_alt >> 3 & 1); i++) regions_spu_sample(3, 0x3000);
  }
  regions_title = regions_panels = regions_loadmus = 0;
  regions_apply();
  return 0;
}
