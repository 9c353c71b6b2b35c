#include "platform/msgbox.h"

#include <atomic>
#include <cstdio>

#include "platform/common/sys.h"
#include "platform/plat.h"
#include "platform/window.h"

namespace {

std::atomic<int> boxes_off;

struct Box {
  char title[256];
  char text[1024];
  PlatEvent *closed;
  std::atomic<int> failed;  // the box could not be shown
};

void show(void *arg) {
  Box *b = (Box *)arg;
  b->failed = !sys_msg_box(b->title, b->text);
  plat_event_set(b->closed);
}

}  // namespace

void plat_msg_box_off(void) { boxes_off = 1; }

int plat_msg_box(const char *title, const char *text) {
  if (boxes_off || !plat_has_display()) return 0;
  // The box runs on a thread of its own so that nobody at the screen (an
  // unattended run) holds the program for more than a minute. The record
  // is never freed: a box left open still reads it.
  static Box box;
  snprintf(box.title, sizeof box.title, "%s", title ? title : "");
  snprintf(box.text, sizeof box.text, "%s", text ? text : "");
  box.failed = 0;
  box.closed = plat_event_new();
  if (!box.closed) return 0;
  if (!plat_thread_start(show, &box)) return 0;
  // A box still open after the minute was shown.
  return !plat_event_wait_ms(box.closed, 60000) || !box.failed;
}
