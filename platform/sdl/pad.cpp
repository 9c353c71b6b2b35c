/*
 * Reads one game controller through SDL into a PadState. The first usable controller is kept open
 * in a shared handle; device events replace it when it is unplugged, and each read also looks for
 * one if none is open, so a pad is found even without an event.
 */
#include "platform/pad.h"

#include <cstring>

#include <SDL.h>

namespace {

SDL_GameController *gc;  // main thread only

void open_first(void) {
  if (gc || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (int i = 0, n = SDL_NumJoysticks(); i < n && !gc; i++)
    if (SDL_IsGameController(i)) gc = SDL_GameControllerOpen(i);
}

// SDL's vertical axes grow downwards, PadState's the other way. -32768 has no positive s16
// counterpart, so it is held at 32767.
s16 flip(int v) { return (s16)(v <= -32767 ? 32767 : -v); }

}  // namespace

// The meaning of id depends on added: SDL sends a device index for an arrival but an instance id
// for a removal.
void pad_device_event(int added, int id) {
  if (added) {
    if (!gc && SDL_IsGameController(id)) gc = SDL_GameControllerOpen(id);
    return;
  }
  if (gc && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)) == id) {
    SDL_GameControllerClose(gc);
    gc = nullptr;
    open_first();
  }
}

int pad_read(PadState *p) {
  memset(p, 0, sizeof *p);
  open_first();
  // The state was cleared first, so without a pad the caller sees everything released and centred.
  if (!gc || !SDL_GameControllerGetAttached(gc)) return 0;
  static const struct {
    SDL_GameControllerButton b;
    u16 bit;
  } map[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, PADB_DPAD_UP},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PADB_DPAD_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PADB_DPAD_LEFT},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PADB_DPAD_RIGHT},
      {SDL_CONTROLLER_BUTTON_START, PADB_START},           {SDL_CONTROLLER_BUTTON_BACK, PADB_BACK},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, PADB_LEFT_THUMB},  {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PADB_RIGHT_THUMB},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PADB_LEFT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PADB_RIGHT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_A, PADB_A}, {SDL_CONTROLLER_BUTTON_B, PADB_B},
      {SDL_CONTROLLER_BUTTON_X, PADB_X}, {SDL_CONTROLLER_BUTTON_Y, PADB_Y},
  };
  for (const auto &m : map)
    if (SDL_GameControllerGetButton(gc, m.b)) p->buttons |= m.bit;
  int lt = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  int rt = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  // Scales 0..32767 to 0..255: 16384 gives 127.
  p->lt = (u8)(lt <= 0 ? 0 : lt * 255 / 32767);
  p->rt = (u8)(rt <= 0 ? 0 : rt * 255 / 32767);
  p->lx = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX);
  p->ly = flip(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY));
  p->rx = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTX);
  p->ry = flip(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTY));
  return 1;
}
