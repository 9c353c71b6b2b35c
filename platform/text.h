// Text on a canvas: DejaVu Sans (Sans Bold for weights of 600 and more),
// anti-aliased, from UTF-8. A font asked for a height of n pixels has a cell
// (ascent plus descent) of n pixels; text is placed by the top-left corner of
// its cell and drawn over what is there.
#pragma once
#include <cstddef>

#include "core/types.h"
#include "platform/canvas.h"

struct Font;

// Null when no font file could be loaded; every text call accepts a null
// font (nothing drawn, width 0). A font is used by one thread at a time.
Font *font_open(int height, int weight);
void font_close(Font *f);
int font_height(const Font *f);

// Width in pixels of the text as text_draw would lay it out (at most
// max_bytes bytes of it; a character cut at the end is left out).
int text_width(Font *f, const char *utf8, size_t max_bytes = (size_t)-1);
void text_draw(Canvas *c, Font *f, int x, int y, const char *utf8, u32 rgb, size_t max_bytes = (size_t)-1);
// The column just past the text's last inked pixel, from x = 0 (a glyph may
// reach past its advance).
int text_right(Font *f, const char *utf8, size_t max_bytes = (size_t)-1);

// A font of that height and f's weight, kept open for the calling thread's
// later calls; f itself for its own height; null as font_open.
Font *font_sized(Font *f, int height);
// Closes the calling thread's fonts made by font_sized (a new menu size
// needs others).
void font_sized_forget(void);
// The smallest height text_fit goes down to from a font of height h.
int text_floor(int h);
// The largest font from f down to text_floor of its height in which the text
// fits in room pixels; at the floor, the bytes of the text that fit with
// "…" after them (*cut, else the whole text).
Font *text_fit_font(Font *f, const char *utf8, int room, size_t *cut);
// Draws the text within [x, x + room): at f's size when it fits, else set
// smaller (text_fit_font), placed in the middle of f's cell. Gives the width
// drawn.
int text_fit(Canvas *c, Font *f, int x, int y, int room, const char *utf8, u32 rgb);

// Next code point of s (len bytes) from *pos, advancing *pos past it; -1 at
// the end. A sequence cut short by the end of the text (a byte limit that
// fell inside a character) ends the text there; any other malformed byte
// gives U+FFFD and is skipped alone, so what follows it is kept.
int text_utf8_next(const char *s, size_t len, size_t *pos);
