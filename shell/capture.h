// The frame picture: the displayed part of VRAM as 32-bit 0x00RRGGBB pixels,
// and the PNG writer every saved picture goes through.
#pragma once
#include <cstdio>

#include "core/types.h"

enum { FB_MAX_W = 2560, FB_MAX_H = 2304 };

extern u32 *grab_fb;  // current picture, fb_w x fb_h, rows of exactly fb_w pixels
extern int grab_fb_w, grab_fb_h;
extern u32 grab_fb_bufs[2][FB_MAX_W * FB_MAX_H];

// Make fb from the current display.
void grab_live(void);
// Make fb from a higher-resolution copy at scale (native rectangle) and run
// the post passes over it.
void grab_from(const u16 *src, int scale, int x, int y, int w, int h);
void grab_conv_part(int part, int n);
// The 15-bit pixels in[0..n-1] (bit 15 set or not) as picture pixels.
void grab_conv_run(const u16 *in, u32 *out, int n);
// Make fb as the in-between picture at `position` (vertical blanks,
// fractional) from the GPU's frame records; with a negative fraction the
// fraction comes from the position (0 the previous record, 1 the last).
// Returns 0, fb untouched, when no picture can be made from the records (the
// display is off or 24-bit, no record, or the drawing failed).
int grab_interp(double position, double fraction);
// grab_interp, or the live picture (grab_live) when it cannot be made.
void grab_at(double position, double fraction);
// grab_at with the fraction from the position; fb's size for the recorder.
void grab_rec(double position, int *w, int *h);
// Draws the window picture with the settings menu on tab (a negative tab:
// the picture alone) at the --menu-taille size over the current fb and
// saves it as PNG.
void grab_menu_shot(const char *path, int tab);

// Window test (--fenetre-test): the test frame, counted by the windowed
// step, and the last one saved.
extern int grab_wt_f, grab_wt_saved;
// The window test's picture and info line for the current test frame;
// smooth is 1 while in-between pictures are being presented.
void grab_wt_dump(int smooth);
// Write a 24-bit PNG of w x h pixels 0x00RRGGBB; 1 when the whole file was
// written, 0 when it could not be created or a write failed.
int grab_save_png_buf(const char *path, const u32 *pix, int w, int h);
// One PNG chunk: length, type, data, CRC-32 over type and data.
void grab_chunk(FILE *f, const char *type, const u8 *data, u32 len);
