// Repaints a panorama given as a binary PPM (P6, 8-bit) and writes the result,
// so that a person can look at a repaint:
//   ciel_peindre entree.ppm sortie.(ppm|png) [facteur]
// The factor is 8 (as in races) unless given; ZEL_CIEL_BRUME, ZEL_CIEL_3D
// and the other developer variables apply as in the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "enhance/ciel.h"
#include "shell/capture.h"

static int lire_entier(FILE *f, int *v) {
  int c = fgetc(f);
  for (;;) {
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = fgetc(f);
    if (c != '#') break;
    while (c != '\n' && c != EOF) c = fgetc(f);
  }
  if (c < '0' || c > '9') return 0;
  long n = 0;
  while (c >= '0' && c <= '9') {
    n = n * 10 + (c - '0');
    if (n > 100000) return 0;
    c = fgetc(f);
  }
  *v = (int)n;
  return 1;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage : %s entree.ppm sortie.(ppm|png) [facteur 1..16]\n", argv[0]);
    return 2;
  }
  int k = argc > 3 ? atoi(argv[3]) : 8;
  if (k < 1 || k > 16) {
    fprintf(stderr, "facteur invalide : %s (1 à 16)\n", argv[3]);
    return 2;
  }
  FILE *f = fopen(argv[1], "rb");
  if (!f) {
    fprintf(stderr, "impossible d'ouvrir %s\n", argv[1]);
    return 1;
  }
  int w, h, mx;
  if (fgetc(f) != 'P' || fgetc(f) != '6' || !lire_entier(f, &w) || !lire_entier(f, &h) || !lire_entier(f, &mx) ||
      mx != 255 || w < 1 || h < 1 || (long long)w * h * k * k > (1ll << 28)) {
    fprintf(stderr, "%s : PPM binaire 8 bits attendu (taille raisonnable)\n", argv[1]);
    fclose(f);
    return 1;
  }
  std::vector<unsigned char> rgb((size_t)w * h * 3);
  if (fread(rgb.data(), 1, rgb.size(), f) != rgb.size()) {
    fprintf(stderr, "%s : fichier tronqué\n", argv[1]);
    fclose(f);
    return 1;
  }
  fclose(f);
  std::vector<u32> src((size_t)w * h), out((size_t)w * h * k * k);
  for (size_t i = 0; i < src.size(); i++) src[i] = rgb[3 * i] | rgb[3 * i + 1] << 8 | (u32)rgb[3 * i + 2] << 16;
  ciel_genere(src.data(), w, h, k, out.data());
  int W = w * k, H = h * k;
  size_t n = strlen(argv[2]);
  if (n > 4 && !strcmp(argv[2] + n - 4, ".png")) {
    // The PNG writer takes 0x00RRGGBB.
    for (u32 &p : out) p = (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
    grab_save_png_buf(argv[2], out.data(), W, H);
    return 0;
  }
  FILE *o = fopen(argv[2], "wb");
  if (!o) {
    fprintf(stderr, "impossible d'écrire %s\n", argv[2]);
    return 1;
  }
  fprintf(o, "P6\n%d %d\n255\n", W, H);
  std::vector<unsigned char> row((size_t)W * 3);
  for (int y = 0; y < H; y++) {
    for (int x = 0; x < W; x++) {
      u32 p = out[(size_t)y * W + x];
      row[3 * x] = p & 255;
      row[3 * x + 1] = p >> 8 & 255;
      row[3 * x + 2] = p >> 16 & 255;
    }
    fwrite(row.data(), 1, row.size(), o);
  }
  fclose(o);
  return 0;
}
