// Settings preview (the menu's hooks; the preview joins here). Until then
// the strip beside the picture settings stays the panel's colour.
#include "enhance/apercu.h"

void apercu_maj(int, int, int) {}
void apercu_dessine(Canvas *, int, int, int, int, Font *, Font *, int) {}
double apercu_ms(void) { return 0; }
void apercu_oublie(void) {}
