// Settings preview: a live picture of the chosen AFFICHAGE line's effect,
// drawn by the menu in a strip beside the lines.
#pragma once
#include "platform/canvas.h"

struct Font;

// Brings the preview up to date for the chosen line; wide is the picture's
// wide form, race 1 while a race overlay is loaded. Drawing thread.
void apercu_maj(int item, int wide, int race);
// Draws the preview into the rectangle [left, right) x [top, bottom).
void apercu_dessine(Canvas *c, int left, int top, int right, int bottom, Font *txt, Font *small, int lissage);
// Milliseconds of the last preview computation, and forgetting it.
double apercu_ms(void);
void apercu_oublie(void);
