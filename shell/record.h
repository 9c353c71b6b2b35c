// The recorder: a stretch of a headless run as raw 60-picture-a-second RGB
// video, its sound as a WAV file, and a one-line description.
#pragma once
#include "core/types.h"

enum { RECORD_MAX_W = 7680, RECORD_MAX_H = 4320 };

// Makes the frame picture fb at a fractional vertical-blank position and
// gives its size (grab_rec).
typedef void (*RecGrabFn)(double pos, int *w, int *h);

extern char record_dir[260];  // empty: not recording
extern int record_from, record_to;
extern int record_W, record_H;

// Reads "F-G:DIR[:WxH]"; 1 when F is below G.
int record_parse(const char *text);
int record_wants(int frame);
// After recorded frame n: its sound, then every output picture due by n.
void record_vblank(int n, int wide, RecGrabFn grab, const s16 *sound, int count);
void record_close(void);
// Fits a w x h picture into the W x H canvas of 3-byte RGB pixels.
void record_fit(const u32 *pic, int w, int h, int wide, u8 *canvas, int W, int H);
