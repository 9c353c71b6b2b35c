// Disc images: the game disc and the other edition's disc, whatever form the
// player has them in (CHD, cue sheet with BIN/MOTOROLA/WAVE files, single raw
// BIN, 2,048-byte ISO), served as raw 2,352-byte sectors by absolute address.
//
// Addresses: absolute sector = m*4500 + s*75 + f; track 1 data starts at 150;
// ISO 9660 logical sector n is absolute n + 150. User data starts at byte 24.
#pragma once
#include <cstdio>

#include "core/types.h"

struct ChdFile;

// A run of consecutive sectors of one file at consecutive absolute addresses.
// Sector n lies at byte (n - first + file_sector) * sector_size + data_offset.
struct DiscStream {
  FILE *file;
  s32 first;
  u32 file_sector;
  s32 length;       // 0 while not yet settled
  u16 sector_size;  // 2352 or 2048
  u8 swap;          // MOTOROLA: byte-swap every 16-bit word
  u32 data_offset;  // start of a WAVE file's "data" chunk, else 0
};

enum { DISC_CLOSED = 0, DISC_CHD = 1, DISC_CUE = 2, DISC_BIN = 3, DISC_ISO = 4 };
enum { DISC_MAX_STREAMS = 128, DISC_MAX_FILES = 100, DISC_MAX_MOVIES = 32 };

// One image handle; all zeros when closed.
struct DiscImage {
  s32 kind;
  ChdFile *chd;
  // CHD layout, by track number 1..99: first absolute address of the track's
  // frames, its first frame number in the container, its frame count.
  s32 chd_start[100];
  s32 chd_frame[100];
  s32 chd_frames[100];
  DiscStream streams[DISC_MAX_STREAMS];
  s32 nstreams;
  FILE *files[DISC_MAX_FILES];
  s32 nfiles;
  u32 movies[DISC_MAX_MOVIES][2];  // .STR/.XA: first, end (exclusive) logical sector
  s32 nmovies;
  // One sub-header kind per logical sector, only when some stream holds
  // 2,048-byte sectors.
  u8 *kind_map;
  u32 kind_map_len;
  s32 ntracks;
  u32 track_start[100];   // INDEX 01
  u32 track_pregap[100];  // INDEX 00 (= start without pregap)
  u8 track_audio[100];
  u32 leadout;
};

extern DiscImage disc_game;   // the game disc
extern DiscImage disc_other;  // the other edition's disc
// 1 when the sector just read by img_read_raw was completed from 2,048 bytes.
extern u8 cd_raw_synth;

int img_open(DiscImage *d, const char *path);
void img_close(DiscImage *d);
int img_read_raw(DiscImage *d, u32 lba, u8 *buf);
int img_user(DiscImage *d, int n, void *dst);
int img_iso_find(DiscImage *d, const char *name, int *first, u32 *size);

// Lays the disc out from a CHD's track list; each row is (track number,
// frames, pregap frames, pregap stored flag, audio flag), in the container's
// order. Used by the CHD opener.
void disc_chd_layout(DiscImage *d, const s32 (*tracks)[5], int count);

int cd_open(const char *path);
int cd_read_raw(u32 lba, u8 *buf);
int cd_read_sector_user(int n, void *dst);
int cd_other_read_user(int n, void *dst);
int cd_iso_find(const char *name, int *first, u32 *size);
int cd_image_boot(const char *path, char *buf, int size);
const char *cd_disc_kind(void);
// What the game disc's image lacks (music, movie sound, its data track),
// empty when nothing.
const char *cd_disc_info(void);
// 1 when the game disc's image holds a data track's first sector: without
// it the disc cannot be read at all.
int cd_data_ok(void);
void cd_print_toc(FILE *out);
