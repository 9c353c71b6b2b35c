// Sound output: 44,100 Hz, 16-bit stereo, fed one frame's sound at a time
// through a queue of 12 slots of 2,048 stereo frames that a callback drains.
#pragma once
#include "core/types.h"

enum { SND_SLOTS = 12, SND_SLOT_FRAMES = 2048, SND_MAX_QUEUED = 9 };

// Opens the default output device; 0 when there is none (the run goes on
// silently and snd_submit drops everything).
int snd_open(void);
// Why the last snd_open failed, in French ("" before any failure).
const char *snd_error(void);
void snd_close(void);
int snd_is_open(void);

// Queues n (<= 2,048) interleaved left/right frames. Never waits: when more
// than 9 slots are still playing, or the next slot in turn has not finished
// playing, the sound is dropped and 0 is given; 1 when queued.
int snd_submit(const s16 *lr, int n);
// Slots still queued or playing.
int snd_queued(void);
// Holds (1) or resumes (0) the playing; held, nothing drains the queue.
void snd_pause(int on);
