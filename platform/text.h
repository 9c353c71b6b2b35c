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

// Next code point of s (len bytes) from *pos, advancing *pos past it; -1 at
// the end. A sequence cut short by the end of the text (a byte limit that
// fell inside a character) ends the text there; any other malformed byte
// gives U+FFFD and is skipped alone, so what follows it is kept.
int utf8_next(const char *s, size_t len, size_t *pos);
