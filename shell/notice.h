// The short notice drawn over the picture (a quick save, the graphics
// toggle, a card kept in memory only).
#pragma once

#include "core/types.h"

extern char notice_txt[200];
extern u32 notice_t;   // ticks when it was set
extern int notice_ms;  // 1: shown longer (the disc's own warning)

void notice_show(const char *text);
// Shows and logs, once, why the memory card is held in memory only.
void notice_card(void);
