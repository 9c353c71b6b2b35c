#include "shell/notice.h"

#include <cstdio>

#include "devices/sio.h"
#include "platform/plat.h"
#include "shell/log.h"

char notice_txt[200];
u32 notice_t;
int notice_ms;

void notice_show(const char *text) {
  snprintf(notice_txt, sizeof notice_txt, "%s", text);
  notice_t = plat_ticks();
  notice_ms = 0;
}

void notice_card(void) {
  const char *why = card_news();
  if (!why) return;
  // The player must know the game's saves are not being kept.
  notice_show("Carte mémoire non enregistrée : elle n'est gardée qu'en mémoire");
  log_line(why);
}

