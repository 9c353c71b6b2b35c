#include "platform/common/sys.h"

#if ZEL_HAVE_SDL2
#include <SDL.h>
#endif

void sys_msg_box(const char *title, const char *text) {
#if ZEL_HAVE_SDL2
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
#else
  (void)title;
  (void)text;
#endif
}
