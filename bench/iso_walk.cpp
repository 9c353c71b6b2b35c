// Opening a 2,048-byte image whose ISO 9660 tree is built to make the walk
// slow (tests/iso_hostile.h): the open must cost about as much as reading the
// image's sectors once, whatever the tree says. Prints the open time, the
// time to read every sector once, and their ratio.
//
//   bench_iso_walk BUILD_DIR
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_clock.h"
#include "devices/disc.h"
#include "tests/iso_hostile.h"

int main(int argc, char **argv) {
  std::string dir = argc > 1 ? std::string(argv[1]) + "/" : std::string("/tmp/");
  struct Size {
    unsigned dirs, sectors;
  } sizes[] = {{1024, 50000}, {4096, 200000}, {16384, 445500}};
  for (const Size &z : sizes) {
    std::string path = dir + "iso_walk_bench.iso";
    if (!iso_hostile::make(path, z.dirs, z.sectors, z.sectors - 100)) {
      printf("iso_walk : image impossible à écrire dans %s\n", dir.c_str());
      return 1;
    }
    static DiscImage d;
    double t0 = wall_ms();
    int ok = img_open(&d, path.c_str());
    double open_ms = wall_ms() - t0;
    int movies = d.nmovies;
    t0 = wall_ms();
    char sec[2048];
    for (unsigned n = 0; n < z.sectors; n++) img_user(&d, (int)n, sec);
    double read_ms = wall_ms() - t0;
    img_close(&d);
    remove(path.c_str());
    printf("iso_walk : %5u dossiers hostiles, %6u secteurs : ouverture %8.1f ms (%s, %d film), lecture de chaque "
           "secteur une fois %8.1f ms, rapport %.2f\n",
           z.dirs, z.sectors, open_ms, ok ? "ouverte" : "refusée", movies, read_ms, read_ms > 0 ? open_ms / read_ms : 0);
  }
  return 0;
}
