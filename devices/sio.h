// Serial port 0: one digital pad and one memory card in the first slot.
#pragma once
#include "core/state.h"
#include "core/types.h"

// Buttons held, one bit a button in the console's pad order, set = pressed;
// written by the host shell.
extern u16 pad_buttons;

u32 sio_read(u32 addr, int size);
void sio_write(u32 addr, u32 value);
void sio_tick(void);
void sio_reset(void);
void sio_state(StateFn fn);

// The memory card file: loaded at start-up (a fresh card is written when the
// file is absent or shorter than a card; a shorter file is first kept beside
// it as "FILE.ancien"); each frame the game writes goes back into the file in
// place. What is not a plain file gives a card in memory only.
enum { CARD_SIZE = 131072, CARD_FRAMES = 1024 };
void card_open(const char *path);
void card_save_sector(int frame);
// Once per failure: why the card is held in memory only (the text said on
// the error stream, without its tag), else null.
const char *card_news(void);
// A fresh, formatted card image (CARD_SIZE bytes).
void card_format(u8 *img);
