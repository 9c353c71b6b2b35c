/*
 * Shows an error box from UTF-8 strings; one that will not fit or convert is shown empty.
 */
#include "platform/common/sys.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int sys_msg_box(const char *title, const char *text) {
  wchar_t wt[256], wx[1024];
  if (!MultiByteToWideChar(CP_UTF8, 0, title, -1, wt, 256)) wt[0] = 0;
  if (!MultiByteToWideChar(CP_UTF8, 0, text, -1, wx, 1024)) wx[0] = 0;
  return MessageBoxW(nullptr, wx, wt, MB_OK | MB_ICONERROR | MB_SETFOREGROUND) != 0;
}
