#include "platform/msgbox.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/plat.h"
#include "platform/window.h"

#if ZEL_HAVE_SDL2
#include <SDL.h>
#endif

namespace {

std::atomic<int> boxes_off;

struct Box {
  char title[256];
  char text[1024];
  PlatEvent *closed;
};

void show(void *arg) {
  Box *b = (Box *)arg;
#if ZEL_HAVE_SDL2
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, b->title, b->text, nullptr);
#endif
  plat_event_set(b->closed);
}

}  // namespace

void plat_msg_box_off(void) { boxes_off = 1; }

void plat_msg_box(const char *title, const char *text) {
  if (boxes_off || !plat_has_display()) return;
  // The box runs on a thread of its own so that nobody at the screen (an
  // unattended run) holds the program for more than a minute. The record
  // is never freed: a box left open still reads it.
  static Box box;
  snprintf(box.title, sizeof box.title, "%s", title ? title : "");
  snprintf(box.text, sizeof box.text, "%s", text ? text : "");
  box.closed = plat_event_new();
  if (!box.closed) return;
  if (!plat_thread_start(show, &box)) return;
  plat_event_wait_ms(box.closed, 60000);
}
