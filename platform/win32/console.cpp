// The program is a Windows program (a double-click opens no console beside
// its window), so the system gives it no standard streams of its own. Started
// from a console, it borrows that console for its lines; a stream already
// sent to a file or a pipe stays where it was sent.
#include "platform/plat.h"
#include "platform/win32/console.h"

#include <cstdio>
#include <cstdlib>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

static UINT con_old_cp;  // 0: the code page was never changed

static int con_redirected(DWORD which) {
  HANDLE h = GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return 0;
  DWORD type = GetFileType(h);
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

static void con_reopen(FILE *f, DWORD which) {
  if (!freopen("CONOUT$", "w", f)) return;
  setvbuf(f, nullptr, _IONBF, 0);
  HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) SetStdHandle(which, h);
}

void con_restore(void) {
  if (!con_old_cp) return;
  fflush(stdout);
  fflush(stderr);
  SetConsoleOutputCP(con_old_cp);
  con_old_cp = 0;
}

void plat_console_open(void) {
  int out = con_redirected(STD_OUTPUT_HANDLE), err = con_redirected(STD_ERROR_HANDLE);
  if (out && err) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!out) con_reopen(stdout, STD_OUTPUT_HANDLE);
  if (!err) con_reopen(stderr, STD_ERROR_HANDLE);
  // The texts are UTF-8 bytes: the console must read them as such, not in
  // its ANSI or OEM code page ("Ã©crire" for "écrire").
  UINT cp = GetConsoleOutputCP();
  if (cp != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    con_old_cp = cp;
    atexit(con_restore);
  }
}
