// What the window, its drawing and its tests share on this system. Handles
// are kept as plain pointers so that this header never needs the system's
// (whose key macros would replace the window interface's names).
#pragma once
#include "platform/canvas.h"

// The interface's key number for a key message's virtual key and its
// lparam (scan code in bits 16-23, extended flag in bit 24): left and right
// Shift, Control and Alt apart; 0 for a number outside 1..255.
int win_key_of(unsigned vk, long lparam);

// A memory DC and bitmap of the client's size, made again when it changes.
struct GdiBack {
  void *dc;   // HDC
  void *bm;   // HBITMAP selected into dc
  void *old;  // the bitmap dc came with
  int w, h;
};

// Draws pic into the back buffer (scaled to cw x ch when its size differs)
// and copies the buffer to the window (an HWND). 0 when GDI refused.
int gdi_present(GdiBack *b, void *hwnd, const Canvas *pic, int cw, int ch);
void gdi_back_free(GdiBack *b);

// 1 when flush (the compositor's, returning an HRESULT) waits for the
// display's refresh, at any rate up to 500 Hz; 0 when it returns at once,
// fails, or is null.
int win_sync_probe(long(__stdcall *flush)(void));
