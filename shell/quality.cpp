// Stand-in until the automatic quality is built: nothing is ever lowered.
#include "shell/quality.h"

#include "shell/menu.h"

int aq_mask;
double aq_t0;
double aq_wait;

void aq_tick(void) {}

void aq_status(void) { menu_auto_status[0] = 0; }

void aq_reset(void) {
  aq_mask = 0;
  aq_t0 = aq_wait = 0;
  aq_status();
}
