/* Another program setting the game window's size, as a tool or the system
   may: winsize W H sets the outer size of the window of the program's class
   to W x H, then prints the client size the window took ("WxH"). */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  HWND w = FindWindowW(L"ZELNative", NULL);
  if (!w) {
    fprintf(stderr, "pas de fenêtre\n");
    return 1;
  }
  if (!SetWindowPos(w, NULL, 0, 0, atoi(argv[1]), atoi(argv[2]), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)) {
    fprintf(stderr, "SetWindowPos refusé (erreur %lu)\n", GetLastError());
    return 1;
  }
  RECT r;
  if (!GetClientRect(w, &r)) return 1;
  printf("%ldx%ld\n", (long)(r.right - r.left), (long)(r.bottom - r.top));
  return 0;
}
