// CD-ROM drive: the controller's four byte registers, its command set and
// answer timing, the sector clock (data, XA-ADPCM and CD audio), DMA
// channel 3, and the other edition's music played in place of the game's.
#pragma once
#include "core/state.h"
#include "core/types.h"

struct DiscImage;

// Laid by the program above the drive, which knows neither its settings
// nor its substitutions. The sector hook sees every data sector read
// (absolute address, raw 2,352 bytes) and may replace its user data; null
// keeps the disc's own. The resume flag (0 or 1) says whether a menu track
// resumes where it was; until it is pointed at the setting it is on, as the
// setting is by default.
extern void (*cd_sector_hook)(u32 lba, u8 *sector);
extern const int *cd_menu_resume;

// Register side, called by the I/O decoder, the DMA engine and the event
// slot 0 of the timing step.
u8 cd_read(int port);
void cd_write(int port, u8 value);
void cd_dma(u32 madr, u32 bcr);
void cd_tick(void);
void cd_reset(void);
void cd_state(StateFn fn);

// Queue an answer (INT number, response bytes) due `delay` cycles from now;
// 0 when eight answers already wait and this one is dropped.
int cd_push(int irq, const u8 *bytes, unsigned length, u64 delay);
int cd_push1(int irq, u64 delay);

// Track table of any image: the track holding sector n (1 when none), the
// start (INDEX 01) and the end (next track's pregap, or the lead-out).
int cd_track_of(const DiscImage *d, u32 n);
u32 cd_track_start(const DiscImage *d, int t);
u32 cd_track_end(const DiscImage *d, int t);

// Where the drive reads or plays next, and whether it plays CD audio.
u32 cd_play_lba(void);
int cd_playing(void);
int cd_reading(void);

// ---- Music from the other edition's disc (devices/musique.cpp)

extern int cd_music_sub_t;     // game track replaced now, 0 = none
extern int cd_music_sub_m;     // other disc's track playing in its place
extern u32 cd_music_sub_lba;   // next sector of the other disc
extern int cd_music_sub_gain;  // in 1/4096

int cd_music_open(const char *path);
void cd_music_close(void);
void cd_music_map(const u8 *map);
int cd_music_ready(void);
void cd_music_enable(int on);
void cd_music_sub_begin(void);
float cd_music_track_rms(DiscImage *d, int t);
