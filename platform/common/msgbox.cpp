#include "platform/msgbox.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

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

// Characters a box's line holds: well inside the narrowest screen at the
// system's box font.
const int BOX_WIDTH = 72;

int lead(char c) { return ((unsigned char)c & 0xC0) != 0x80; }

}  // namespace

void plat_msg_wrap(const char *text, char *out, size_t cap, int width) {
  size_t o = 0;
  if (!cap) return;
  const char *s = text ? text : "";
  while (*s && o + 1 < cap) {
    // One output line: up to width characters, or up to the line's end.
    const char *end = s, *space = nullptr;
    int n = 0;
    while (*end && *end != '\n') {
      if (lead(*end)) {
        if (n == width) {
          if (*end == ' ') space = end;
          break;
        }
        n++;
      }
      if (*end == ' ') space = end;
      end++;
    }
    const char *next = end;
    if (*end && *end != '\n' && space && space > s) {
      end = space;  // the space itself gives way to the line break
      next = space + 1;
    } else if (*end == '\n') {
      next = end + 1;
    }
    size_t len = (size_t)(end - s);
    if (o + len + 1 >= cap) {
      // Cut short at a character's start.
      len = cap - o - 1;
      while (len && !lead(s[len])) len--;
      memcpy(out + o, s, len);
      o += len;
      break;
    }
    memcpy(out + o, s, len);
    o += len;
    if (*next || *end == '\n') out[o++] = '\n';
    s = next;
  }
  out[o] = 0;
}

void plat_msg_box_off(void) { boxes_off = 1; }

int plat_msg_box(const char *title, const char *text) {
  if (boxes_off || !plat_has_display()) return 0;
  // The box runs on a thread of its own so that nobody at the screen (an
  // unattended run) holds the program for more than a minute. Each box has
  // a record and an event of its own: one left open past the minute still
  // reads its record (never freed then), and its closing, later, must not
  // pass for the closing of the next box.
  Box *b = new (std::nothrow) Box();
  if (!b) return 0;
  snprintf(b->title, sizeof b->title, "%s", title ? title : "");
  plat_msg_wrap(text, b->text, sizeof b->text, BOX_WIDTH);
  b->closed = plat_event_new();
  PlatThread *th = b->closed ? plat_thread_start(show, b) : nullptr;
  if (!th) {
    plat_event_free(b->closed);
    delete b;
    return 0;
  }
  // A box still open after the minute was shown.
  if (!plat_event_wait_ms(b->closed, 60000)) return 1;
  plat_thread_join(th);
  const int shown = !b->failed;
  plat_event_free(b->closed);
  delete b;
  return shown;
}
