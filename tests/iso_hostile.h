// A 2,048-byte image whose ISO 9660 tree is built to make a careless walk
// slow: directories that all claim 1 MiB and point at one another over and
// over, and files claiming 4 GiB that cover the whole image, in a sparse
// file far larger than the tree. Shared by the disc tests and the walk
// benchmark.
#pragma once
#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace iso_hostile {

inline void le_be32(unsigned char *p, unsigned v) {
  for (int i = 0; i < 4; i++) p[i] = (unsigned char)(v >> (8 * i)), p[7 - i] = (unsigned char)(v >> (8 * i));
}

// One directory record; returns its length.
inline int record(unsigned char *r, unsigned extent, unsigned size, int dir, const char *name) {
  int nl = (int)strlen(name), len = 33 + nl + ((33 + nl) & 1);
  memset(r, 0, (size_t)len);
  r[0] = (unsigned char)len;
  le_be32(r + 2, extent);
  le_be32(r + 10, size);
  r[25] = dir ? 2 : 0;
  r[32] = (unsigned char)nl;
  memcpy(r + 33, name, (size_t)nl);
  return len;
}

// Writes the image to path: dirs directory sectors from sector 20, a file
// of total_sectors sectors (sparse past the tree). A movie file FILM.STR at
// sector movie_at is named in the last directory sector, so a walk that
// stops early misses it. Returns false when the file cannot be written.
inline bool make(const std::string &path, unsigned dirs, unsigned total_sectors, unsigned movie_at) {
  const unsigned first = 20;
  std::vector<unsigned char> head((size_t)(first + dirs) * 2048, 0);
  unsigned char *pvd = head.data() + 16 * 2048;
  pvd[0] = 1;
  memcpy(pvd + 1, "CD001", 5);
  record(pvd + 156, first, 1048576, 1, "");
  pvd[156 + 32] = 1;  // the root record's name is one zero byte
  head[17 * 2048] = 255;
  memcpy(head.data() + 17 * 2048 + 1, "CD001", 5);
  unsigned x = 12345;
  for (unsigned d = 0; d < dirs; d++) {
    unsigned char *s = head.data() + (size_t)(first + d) * 2048;
    int off = 0, k = 0;
    char name[16];
    while (off + 40 < 2048) {
      x = x * 1103515245u + 12345u;
      if (d == dirs - 1 && k == 0) {
        off += record(s + off, movie_at, 8 * 2048, 0, "FILM.STR;1");
      } else if (k % 2) {
        snprintf(name, sizeof name, "F%05u.DAT", k);
        off += record(s + off, first, 0xFFFFFFFFu, 0, name);
      } else {
        snprintf(name, sizeof name, "D%05u", k);
        off += record(s + off, first + (x >> 8) % dirs, 1048576, 1, name);
      }
      k++;
    }
  }
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(head.data(), 1, head.size(), f) == head.size();
  ok = ok && fseeko(f, (off_t)total_sectors * 2048 - 1, SEEK_SET) == 0 && fputc(0, f) == 0;
  return fclose(f) == 0 && ok;
}

}  // namespace iso_hostile
