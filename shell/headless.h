// The headless run: N frames with scripted input, then the end steps.
#pragma once
#include <cstdio>

// Runs the headless branch with frame as the frame function (run_frame in the
// program) and gives the exit code.
int hl_run(void (*frame)(void));

// Ends the run from wherever the last frame's step was reached, even deep
// inside a readable function's guest call; returns when no run is armed.
void hl_end_jump(void);

// Writes the 44-byte WAV header for n stereo frames at the file's start.
void hl_wav_header(FILE *f, unsigned n);
