#include "platform/common/sys.h"

#if ZEL_HAVE_SDL2
#include <SDL.h>
#endif

int sys_msg_box(const char *title, const char *text) {
#if ZEL_HAVE_SDL2
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr) == 0;
#else
  (void)title;
  (void)text;
  return 0;
#endif
}
