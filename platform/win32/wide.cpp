#include "platform/win32/wide.h"

#include <windows.h>

std::wstring wide_str(const char *s) {
  if (!s || !*s) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring w((size_t)n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s, -1, w.data(), n);
  w.resize((size_t)n - 1);
  return w;
}

std::string wide_utf8(const wchar_t *s, int n) {
  if (!s || !n) return std::string();
  int m = WideCharToMultiByte(CP_UTF8, 0, s, n, nullptr, 0, nullptr, nullptr);
  if (m <= 0) return std::string();
  std::string u((size_t)m, '\0');
  WideCharToMultiByte(CP_UTF8, 0, s, n, u.data(), m, nullptr, nullptr);
  if (n < 0) u.resize((size_t)m - 1);
  return u;
}

std::wstring wide_path(const char *path) {
  std::wstring w = wide_str(path);
  // Already in the long form: the system takes it as it is, so its
  // separators must be its own.
  if (w.rfind(L"\\\\?\\", 0) == 0) {
    for (wchar_t &c : w)
      if (c == L'/') c = L'\\';
    return w;
  }
  // A device's name goes as it is.
  if (w.rfind(L"\\\\.\\", 0) == 0) return w;
  // A full name short enough for every call (folders are made up to 248
  // characters) goes as it is; a relative one is as long as the current
  // folder makes it.
  const size_t room = MAX_PATH - 12;
  int rooted = (w.size() >= 3 && w[1] == L':' && (w[2] == L'\\' || w[2] == L'/')) ||
               (w.size() >= 2 && (w[0] == L'\\' || w[0] == L'/') && (w[1] == L'\\' || w[1] == L'/'));
  if (w.empty() || (rooted && w.size() < room)) return w;
  DWORD n = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
  if (!n) return w;
  std::wstring full((size_t)n, L'\0');
  n = GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
  if (!n || n >= full.size()) return w;
  full.resize(n);
  if (full.size() < room) return w;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

