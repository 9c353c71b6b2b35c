#include "platform/canvas.h"

#include "platform/win32/gui.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

void gdi_back_free(GdiBack *b) {
  if (b->dc) {
    SelectObject((HDC)b->dc, (HGDIOBJ)b->old);
    DeleteDC((HDC)b->dc);
  }
  if (b->bm) DeleteObject((HGDIOBJ)b->bm);
  *b = GdiBack{};
}

namespace {

int back_for(GdiBack *b, HDC wdc, int w, int h) {
  if (b->dc && b->w == w && b->h == h) return 1;
  gdi_back_free(b);
  HDC dc = CreateCompatibleDC(wdc);
  HBITMAP bm = dc ? CreateCompatibleBitmap(wdc, w, h) : nullptr;
  if (!bm) {
    if (dc) DeleteDC(dc);
    return 0;
  }
  b->dc = dc;
  b->bm = bm;
  b->old = SelectObject(dc, bm);
  b->w = w;
  b->h = h;
  return 1;
}

}  // namespace

int gdi_present(GdiBack *b, void *hwnd, const Canvas *pic, int cw, int ch) {
  HWND wnd = (HWND)hwnd;
  HDC wdc = GetDC(wnd);
  if (!wdc) return 0;
  int ok = back_for(b, wdc, cw, ch);
  if (ok) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = pic->pitch;
    bi.bmiHeader.biHeight = -pic->h;  // rows top to bottom, as the canvas
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC dc = (HDC)b->dc;
    // The shell has already scaled the picture (smoothed or not, as the
    // player chose): a picture of another size is one made before the last
    // resize, shown until the next one at the nearest pixel.
    SetStretchBltMode(dc, COLORONCOLOR);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    ok = StretchDIBits(dc, 0, 0, cw, ch, 0, 0, pic->w, pic->h, pic->px, &bi, DIB_RGB_COLORS, SRCCOPY) != 0 &&
         BitBlt(wdc, 0, 0, cw, ch, dc, 0, 0, SRCCOPY);
  }
  ReleaseDC(wnd, wdc);
  return ok;
}
