// Host-shell costs: the recorder's fitting and writing of one 1920 x 1080
// picture, and the other-edition loading music's sample step beside the
// sound processor's own voice.
#include <chrono>
#include <cstdio>
#include <vector>

#include "devices/spu.h"
#include "shell/record.h"
#include "shell/regions.h"

// Times two host-side jobs: fitting a picture to 1920 x 1080 and writing it out, then stepping one
// voice of the loading music. Both use synthetic data built before the clock starts.
static double secs(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int main() {
  std::vector<u32> pic(640 * 480);
  for (size_t i = 0; i < pic.size(); i++) pic[i] = (u32)(i * 2654435761u) & 0xFFFFFF;
  std::vector<u8> canvas(1920 * 1080 * 3);
  // Discards the bytes, so the figure holds the cost of the write call but no disk.
  FILE *sink = fopen("/dev/null", "wb");
  for (int scale : {1, 2, 3}) {
    int w = 320 * scale, h = 240 * scale;
    const int n = 60;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; i++) {
      record_fit(pic.data(), w, h, 0, canvas.data(), 1920, 1080);
      fwrite(canvas.data(), 1, canvas.size(), sink);
    }
    printf("enregistreur : image %dx%d -> 1920x1080 (%s), ajustement + écriture : %.2f ms\n", w, h,
           1440 >= 3 * w ? "au plus proche" : "bilinéaire", secs(t0) * 1000 / n);
  }
  fclose(sink);

  // A long looping sample of varied blocks.
  std::vector<u8> data(16 * 4096);
  // Blocks are 16 bytes, and the first byte varies from one to the next: block 13 gets 0x11, from
  // 13 & 3 and 13 % 12.
  for (size_t b = 0; b < 4096; b++) {
    data[16 * b] = (u8)((b & 3) << 4 | (b % 12));
    // Marks the loop start on the first block and the end with repeat on the last, so the voice
    // keeps playing for all n steps.
    data[16 * b + 1] = b == 0 ? 4 : b == 4095 ? 3 : 0;
    for (int i = 2; i < 16; i++) data[16 * b + i] = (u8)(b * 2654435761u >> i);
  }
  const int n = 20000000;
  regions_voice_play(3, data.data(), (u32)data.size());
  long sum = 0;
  auto t0 = std::chrono::steady_clock::now();
  // Summing and printing the samples keeps the compiler from dropping the calls.
  for (int i = 0; i < n; i++) sum += regions_spu_sample(3, 0x1234);
  double ns = secs(t0) * 1e9 / n;
  printf("musique de chargement : %.2f ns par échantillon de voix (somme %ld)\n", ns, sum);
  return 0;
}
