// Names cross into the system as UTF-16: the program keeps them as UTF-8,
// which the system's narrow calls would read in the user's code page.
#pragma once
#include <string>

// UTF-8 into UTF-16 and back (n units, or up to the terminator when n < 0);
// a byte that is no UTF-8 becomes U+FFFD.
std::wstring wide_str(const char *s);
std::string wide_utf8(const wchar_t *s, int n = -1);
// A name for the wide file calls: past the old limit of 260 characters,
// the full name in the long form ("\\?\C:\...", "\\?\UNC\server\share\..."),
// which the system takes without a length limit of its own.
std::wstring wide_path(const char *path);
