/* A controller library holding one pad with known values, built under the
   system library's name beside the Windows unit tests so that the program's
   look-up by name finds it. Its record is laid out as the system's own. */
#include <windows.h>

typedef struct {
  WORD buttons;
  BYTE left_trigger, right_trigger;
  SHORT thumb_lx, thumb_ly, thumb_rx, thumb_ry;
} StubGamepad;

typedef struct {
  DWORD packet;
  StubGamepad pad;
} StubState;

__declspec(dllexport) DWORD WINAPI XInputGetState(DWORD user, StubState *s) {
  if (user != 0) return ERROR_DEVICE_NOT_CONNECTED;
  s->packet = 7;
  s->pad.buttons = 0x9031; /* Y, A, Back, Start, D-pad up */
  s->pad.left_trigger = 12;
  s->pad.right_trigger = 250;
  s->pad.thumb_lx = -32768;
  s->pad.thumb_ly = 32767;
  s->pad.thumb_rx = 1234;
  s->pad.thumb_ry = -4321;
  return ERROR_SUCCESS;
}
