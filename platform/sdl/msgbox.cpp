/*
 * Shows an SDL error box, returning 1 on success.
 */
#include "platform/common/sys.h"

#include <SDL.h>

int sys_msg_box(const char *title, const char *text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr) == 0;
}
