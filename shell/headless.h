// The headless run: N frames with scripted input, then the end steps.
#pragma once
#include <cstdio>

#include "core/types.h"

// Runs the headless branch with frame as the frame function (frame_run in the
// program) and gives the exit code.
int hl_run(void (*frame)(void));

// Ends the run from wherever the last frame's step was reached, even deep
// inside a readable function's guest call; returns when no run is armed.
void hl_end_jump(void);

// Writes the 44-byte WAV header for n stereo frames at the file's start.
void hl_wav_header(FILE *f, unsigned n);

// Set when an output of the run could not be written whole: the run then
// ends with exit code 1.
extern int hl_failed;
// Prints the French line naming an output that could not be written, and
// sets hl_failed.
void hl_out_failed(const char *option, const char *path);

// The headless per-frame step (game_vblank_hook of headless runs).
void hl_vblank(void);
// The scripted pad and menu keys of frame.
void hl_pad(int frame);
// The frame the run stands at, from 1.
int hl_frame(void);
// The --savestate save has been made.
extern int hl_st_saved;
