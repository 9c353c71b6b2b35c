// The first game controller, read as one record. Controllers may come and go
// while the program runs (served by win_next_event).
#pragma once
#include "core/types.h"

enum {
  PADB_DPAD_UP = 0x0001, PADB_DPAD_DOWN = 0x0002, PADB_DPAD_LEFT = 0x0004, PADB_DPAD_RIGHT = 0x0008,
  PADB_START = 0x0010, PADB_BACK = 0x0020, PADB_LEFT_THUMB = 0x0040, PADB_RIGHT_THUMB = 0x0080,
  PADB_LEFT_SHOULDER = 0x0100, PADB_RIGHT_SHOULDER = 0x0200,
  PADB_A = 0x1000, PADB_B = 0x2000, PADB_X = 0x4000, PADB_Y = 0x8000,
};

struct PadState {
  u16 buttons;          // PADB_* bits, set = pressed
  u8 lt, rt;            // triggers 0..255
  s16 lx, ly, rx, ry;   // sticks -32,768..32,767, Y up positive
};

// Fills *p and gives 1 when a controller is connected; else 0 with *p zero.
int pad_read(PadState *p);

// For the window's event pump: a controller was plugged in (added 1, id = its
// device index) or removed (added 0, id = its instance id).
void pad_device_event(int added, int id);
