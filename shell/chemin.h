// Paths the program builds from a folder and a file name. A path cut to fit
// a buffer names some other file (the program itself, a file of the
// player's), so a path is either built whole or refused, and a refusal is
// said: the feature it serves is then off.
#pragma once
#include <cstddef>

// Room for any path the host can open, terminator included; longer paths
// are refused by the host anyway.
enum { CHEMIN_MAX = 4096 };

// out = the text of fmt (cap bytes of room); 1 when it fits. Otherwise out
// is emptied and "chemin WHAT trop long (N caractères, M au plus) : OFF" is
// said on the error stream and in the log when one is open; 0.
int path_make(char *out, size_t cap, const char *what, const char *off, const char *fmt, ...)
    __attribute__((format(printf, 5, 6)));
