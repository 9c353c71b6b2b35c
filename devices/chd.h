// CD images in the compressed hunk container, version 5: header, hunk map,
// CD track metadata, and single frames decompressed a hunk at a time.
#pragma once
#include "core/types.h"

struct ChdFile;

// One CD track of the metadata: number, frames, pregap frames, 1 when the
// pregap frames are stored in the container, 1 for an audio track.
struct ChdTrack {
  s32 track;
  s32 frames;
  s32 pregap;
  s32 pregap_stored;
  s32 audio;
};

enum { CHD_MAX_TRACKS = 99 };

// Hunks decompressed so far (cache misses), for the statistics line.
extern u32 chd_hunks;

// Opens and checks the file, decodes its map and reads up to 99 tracks into
// tracks (room for CHD_MAX_TRACKS). Null on any fault; nothing is printed.
ChdFile *chd_open(const char *path, ChdTrack *tracks, int *count);
// Copies the 2,352 sector bytes of one frame (as stored: audio big-endian).
// 1 on success; on failure 0 with dst untouched.
int chd_read_frame(ChdFile *c, u32 frame, u8 *dst);
void chd_close(ChdFile *c);
