// What each system's implementation gives the parts of platform/ that all
// systems share.
#pragma once

struct Font;

// The weight a font was opened with (0 for none).
int font_weight(const Font *f);

// Shows a message box with an OK button and returns once it is closed:
// 1 when it was shown, 0 when it could not be.
int sys_msg_box(const char *title, const char *text);
