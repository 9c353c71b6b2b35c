/*
 * Formats numbered temporary names, and probes a folder by creating, closing and deleting a file
 * there.
 */
#include "platform/common/files.h"

#include <cstdio>

#include "platform/plat.h"

int plat_temp_name(const char *target, int i, char *tmp, size_t cap) {
  int n = i ? snprintf(tmp, cap, "%s.tmp%d", target, i) : snprintf(tmp, cap, "%s.tmp", target);
  // snprintf returns the untruncated length, terminator excluded: "a.tmp1" gives 6, so cap must be
  // at least 7.
  return n >= 0 && (size_t)n < cap;
}

int plat_dir_writable(const char *dir) {
  char target[4200], tmp[4300];
  if (snprintf(target, sizeof target, "%s/.zelnative_essai", dir) >= (int)sizeof target) return 0;
  FILE *f = plat_temp_beside(target, tmp, sizeof tmp, nullptr);
  if (!f) return 0;
  fclose(f);
  plat_remove(tmp);
  return 1;
}
