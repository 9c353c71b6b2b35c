// Message boxes for a player who may not see the error stream.
#pragma once
#include <cstddef>

// Shows the text with an OK button, only when a display exists and boxes
// are allowed; never holds the program for long: the
// caller goes on after a minute as if the box had been closed. 1 when the
// box was shown, 0 when it was not (no display, boxes off, no way to show
// one), so the caller can tell the player another way.
int plat_msg_box(const char *title, const char *text);
// Forbids boxes for the rest of the run (unattended runs: window tests).
void plat_msg_box_off(void);
// Text for a box: every line longer than width characters (code points)
// broken at its last space within them, or cut there when it has none (a
// long path), so that no box is wider than the screen. Cut short at cap.
void plat_msg_wrap(const char *text, char *out, size_t cap, int width);
