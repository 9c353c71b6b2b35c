// Message boxes for a player who may not see the error stream.
#pragma once

// Shows the text with an OK button, only when a display exists and boxes
// are allowed; never holds the program for long: the
// caller goes on after a minute as if the box had been closed. 1 when the
// box was shown, 0 when it was not (no display, boxes off, no way to show
// one), so the caller can tell the player another way.
int plat_msg_box(const char *title, const char *text);
// Forbids boxes for the rest of the run (unattended runs: window tests).
void plat_msg_box_off(void);
