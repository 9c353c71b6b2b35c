#include "shell/chemin.h"

#include <cstdarg>
#include <cstdio>

#include "shell/log.h"

int path_make(char *out, size_t cap, const char *what, const char *off, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(out, cap, fmt, ap);
  va_end(ap);
  if (n >= 0 && (size_t)n < cap) return 1;
  if (cap) out[0] = 0;
  char text[300];
  snprintf(text, sizeof text, "chemin %s trop long (%d caractères, %d au plus) : %s", what, n,
           cap ? (int)cap - 1 : 0, off);
  fprintf(stderr, "%s\n", text);
  log_line(text);
  return 0;
}
