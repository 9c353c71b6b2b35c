#include "platform/pad.h"

#include <cstring>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// The controller library's record of one pad, laid out as it gives it.
struct XPad {
  WORD buttons;  // the same bits as PADB_*
  BYTE lt, rt;
  SHORT lx, ly, rx, ry;  // Y up positive
};
struct XState {
  DWORD packet;
  XPad pad;
};
typedef DWORD(WINAPI *GetStateFn)(DWORD, XState *);

GetStateFn xget;
int looked_up;
// Asking for a pad that is not there is slow: after a failed read the next
// try waits a second (a pad plugged in is then found within that time).
ULONGLONG retry_at;

void look_up(void) {
  looked_up = 1;
  HMODULE lib = LoadLibraryA("xinput1_4.dll");
  if (!lib) lib = LoadLibraryA("xinput9_1_0.dll");
  if (lib) xget = (GetStateFn)(void *)GetProcAddress(lib, "XInputGetState");
}

}  // namespace

void pad_device_event(int, int) { retry_at = 0; }

int pad_read(PadState *p) {
  memset(p, 0, sizeof *p);
  if (!looked_up) look_up();
  if (!xget) return 0;
  ULONGLONG now = GetTickCount64();
  if (retry_at && now < retry_at) return 0;
  XState s{};
  if (xget(0, &s) != ERROR_SUCCESS) {
    retry_at = now + 1000;
    return 0;
  }
  retry_at = 0;
  p->buttons = s.pad.buttons;
  p->lt = s.pad.lt;
  p->rt = s.pad.rt;
  p->lx = s.pad.lx;
  p->ly = s.pad.ly;
  p->rx = s.pad.rx;
  p->ry = s.pad.ry;
  return 1;
}
