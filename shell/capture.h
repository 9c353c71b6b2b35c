// The frame picture: the displayed part of VRAM as 32-bit 0x00RRGGBB pixels,
// and the PNG writer every saved picture goes through.
#pragma once
#include <cstdio>

#include "core/types.h"

enum { FB_MAX_W = 2560, FB_MAX_H = 2304 };

extern u32 *fb;  // current picture, fb_w x fb_h, rows of exactly fb_w pixels
extern int fb_w, fb_h;
extern u32 fb_bufs[2][FB_MAX_W * FB_MAX_H];

// Make fb from the current display.
void grab(void);
// Make fb from a higher-resolution copy at scale (native rectangle) and run
// the post passes over it.
void grab_from(const u16 *src, int scale, int x, int y, int w, int h);
void conv_part(int part, int n);
// Write a 24-bit PNG of w x h pixels 0x00RRGGBB; 1 when the whole file was
// written, 0 when it could not be created or a write failed.
int save_png_buf(const char *path, const u32 *pix, int w, int h);
// One PNG chunk: length, type, data, CRC-32 over type and data.
void chunk(FILE *f, const char *type, const u8 *data, u32 len);
