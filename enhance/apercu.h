// Settings preview: a live picture of the chosen AFFICHAGE line's effect,
// drawn by the menu in a strip beside the lines.
#pragma once
#include "platform/canvas.h"

struct Font;

// Brings the preview up to date for the chosen line; wide is the picture's
// wide form, race 1 while a race overlay is loaded, lissage and
// interpolation the player's choices for those two lines (the effects' own
// switches can be off while the choice is on). Drawing thread.
void apercu_maj(int item, int wide, int race, int lissage, int interpolation);
// Draws the preview into the rectangle [left, right) x [top, bottom).
void apercu_dessine(Canvas *c, int left, int top, int right, int bottom, Font *txt, Font *small, int lissage);
// Milliseconds of the last preview computation, and forgetting it.
double apercu_ms(void);
void apercu_oublie(void);

// The pieces below are exposed for the tests.
// The clock of the retries (milliseconds): a test sets its own so that no
// result depends on how fast the machine runs.
extern double (*apercu_horloge)(void);
struct ApercuImage;
// A detail of the full re-rendered picture centred on (cx, cy) (fractions)
// covering zoom (0.1..1) of it, reduced by block averages to at most 1024
// pixels across.
void apercu_recadrer(ApercuImage *pic, double cx, double cy, double zoom);
// Sets the full picture recadrer works from.
void apercu_plein(const u32 *px, int w, int h);
// Picture 0 ("sans") or 1 ("avec"), and what it holds.
const ApercuImage *apercu_image(int i);
void apercu_image_info(const ApercuImage *pic, const u32 **px, int *w, int *h, int *valide);
const char *apercu_note(void);
const char *apercu_etiquette(int i);
int apercu_actuel(void);
int apercu_relances(void);
// The note cut into at most three lines of width pixels in font f; *cut_short
// is set when it needed more and the third line ends with an ellipsis.
int apercu_note_lignes(Font *f, int width, char lines[3][160], int *cut_short = nullptr);
