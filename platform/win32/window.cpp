#include "platform/window.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/pad.h"
#include "platform/plat.h"
#include "platform/win32/gui.h"

// After the interface: its key numbers are the system's own, and the
// system's macros of the same names would otherwise replace the enum's.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// A display is there when a window can be made: a session without one (a
// service, or Wine without an X server) refuses every window.
int plat_has_display(void) {
  HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
  if (!w) return 0;
  DestroyWindow(w);
  return 1;
}

int win_key_of(unsigned vk, long lparam) {
  unsigned scan = ((unsigned long)lparam >> 16) & 0xFF;
  int extended = ((unsigned long)lparam >> 24) & 1;
  switch (vk) {
    case VK_SHIFT:
      // The message names Shift alone; the scan code says which one.
      return MapVirtualKeyA(scan, MAPVK_VSC_TO_VK_EX) == VK_RSHIFT ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL:
      return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU:
      return extended ? VK_RMENU : VK_LMENU;
    default:
      return vk > 0 && vk < 256 ? (int)vk : 0;
  }
}

namespace {

const wchar_t CLASS_NAME[] = L"ZELNative";
const DWORD STYLE_WINDOWED = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

HWND wnd;
int full;
int min_cw, min_ch;  // smallest client size the player may drag to (0: none)
WINDOWPLACEMENT wp_saved;

// Events found by the window procedure, handed out one at a time.
const int QMAX = 128;
WinEvent queue[QMAX];
int q_head, q_n;
// Keys held, so that losing the focus lets them all go: their releases go
// to the window that has the focus then.
u8 held[256];

typedef long(WINAPI *DwmFlushFn)(void);
DwmFlushFn dwm_flush;
int vsync_real;

// The presentation's back buffer, drawn by whichever thread presents.
std::mutex pr_mu;
GdiBack back;
std::atomic<double> present_ms;

void push(const WinEvent &e) {
  if (q_n >= QMAX) return;
  queue[(q_head + q_n) % QMAX] = e;
  q_n++;
}

void push_key(int key, int down, int repeat) {
  WinEvent e{};
  e.type = WE_KEY;
  e.key = key;
  e.down = down;
  e.repeat = repeat;
  e.shift = GetKeyState(VK_SHIFT) < 0;
  e.alt = GetKeyState(VK_MENU) < 0;
  if ((unsigned)key < 256) held[key] = (u8)down;
  push(e);
}

LRESULT CALLBACK wndproc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_CLOSE: {
      WinEvent e{};
      e.type = WE_CLOSE;
      push(e);
      return 0;
    }
    case WM_GETMINMAXINFO:
      if (min_cw > 0 && min_ch > 0) {
        RECT r = {0, 0, min_cw, min_ch};
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
        MINMAXINFO *mm = (MINMAXINFO *)lp;
        mm->ptMinTrackSize.x = r.right - r.left;
        mm->ptMinTrackSize.y = r.bottom - r.top;
        return 0;
      }
      break;
    case WM_SIZE: {
      if (wp == SIZE_MINIMIZED) return 0;
      WinEvent e{};
      e.type = WE_RESIZE;
      e.w = LOWORD(lp);
      e.h = HIWORD(lp);
      push(e);
      return 0;
    }
    case WM_KILLFOCUS:
      for (int k = 0; k < 256; k++)
        if (held[k]) push_key(k, 0, 0);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      int key = win_key_of((unsigned)wp, (long)lp);
      if (key) push_key(key, msg == WM_KEYDOWN, msg == WM_KEYDOWN && (lp & (1L << 30)));
      return 0;
    }
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      int key = win_key_of((unsigned)wp, (long)lp);
      if (key) push_key(key, msg == WM_SYSKEYDOWN, msg == WM_SYSKEYDOWN && (lp & (1L << 30)));
      // Alt+Enter is the program's; the system keeps its other keys (Alt+F4).
      if (wp == VK_RETURN) return 0;
      break;
    }
    case WM_SYSCOMMAND:
      // Alt alone or F10 would hold the keyboard for a window menu the
      // window has no bar for (Alt+Space still opens it): the game's keys
      // must keep reaching the game.
      if ((wp & 0xFFF0) == SC_KEYMENU && lp == 0) return 0;
      break;
    case WM_SYSCHAR:
      if (wp == '\r') return 0;  // Alt+Enter: no warning sound
      break;
    default:
      break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// The usable area (without the task bar) of the window's monitor, or of the
// first one before the window exists.
RECT work_area(void) {
  HMONITOR m = wnd ? MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST)
                   : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (!m || !GetMonitorInfoW(m, &mi)) return RECT{0, 0, 0, 0};
  return mi.rcWork;
}

// Borders around a client area: left, top, right, bottom thicknesses.
RECT borders(void) {
  RECT r = {0, 0, 100, 100};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  return RECT{-r.left, -r.top, r.right - 100, r.bottom - 100};
}

// The client size brought within the usable area, borders included; with
// the window made, its outer place so that all of it is on that area.
void place(int *cw, int *ch, int *ox, int *oy) {
  RECT wr = {0, 0, 0, 0};
  if (wnd) GetWindowRect(wnd, &wr);
  *ox = (int)wr.left;
  *oy = (int)wr.top;
  RECT a = work_area(), b = borders();
  if (a.right - a.left <= 0 || a.bottom - a.top <= 0) return;
  win_fit_size((int)(a.right - a.left - b.left - b.right), (int)(a.bottom - a.top - b.top - b.bottom), cw, ch);
  if (!wnd) return;
  long w = *cw + b.left + b.right, h = *ch + b.top + b.bottom, x = wr.left, y = wr.top;
  if (x + w > a.right) x = a.right - w;
  if (y + h > a.bottom) y = a.bottom - h;
  if (x < a.left) x = a.left;
  if (y < a.top) y = a.top;
  *ox = (int)x;
  *oy = (int)y;
}

void set_dpi_aware(void) {
  HMODULE u = GetModuleHandleA("user32.dll");
  typedef BOOL(WINAPI * Aware)(void);
  Aware f = u ? (Aware)(void *)GetProcAddress(u, "SetProcessDPIAware") : nullptr;
  if (f) f();
}

}  // namespace

// A composited display's flush waits for the next refresh: 16.7 ms at 60 Hz,
// 2 ms at 500 Hz (the fastest displays made). One that returns at once (no
// compositor behind it, as under a virtual display) waits for no refresh:
// in-between pictures would only be shown as fast as they are made. The
// first flush lines the others up with the refresh; of the six timed after
// it, four must each take half a 500 Hz refresh at least, so that a flush
// or two held up by a busy machine decide nothing.
int win_sync_probe(long(WINAPI *flush)(void)) {
  if (!flush || flush() < 0) return 0;
  double took[6];
  for (double &d : took) {
    const double t0 = plat_ms();
    if (flush() < 0) return 0;
    d = plat_ms() - t0;
  }
  std::sort(took, took + 6);
  return took[2] >= 1.0;
}

int win_open(const char *title, int cw, int ch) {
  if (wnd) return 1;
  if (!plat_has_display()) {
    fprintf(stderr, "fenêtre : aucun écran\n");
    return 0;
  }
  set_dpi_aware();
  HINSTANCE inst = GetModuleHandleA(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = wndproc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  wc.lpszClassName = CLASS_NAME;
  if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    fprintf(stderr, "fenêtre : classe de fenêtre refusée (erreur %lu)\n", GetLastError());
    return 0;
  }
  if (cw < 1) cw = 640;
  if (ch < 1) ch = 480;
  int x = 0, y = 0;
  place(&cw, &ch, &x, &y);
  RECT r = {0, 0, cw, ch};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  wchar_t wtitle[256];
  if (!MultiByteToWideChar(CP_UTF8, 0, title ? title : "", -1, wtitle, 256)) wtitle[0] = 0;
  wnd = CreateWindowExW(0, CLASS_NAME, wtitle, STYLE_WINDOWED, CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left,
                        r.bottom - r.top, nullptr, nullptr, inst, nullptr);
  if (!wnd) {
    fprintf(stderr, "fenêtre : création refusée (erreur %lu)\n", GetLastError());
    return 0;
  }
  // Placed by the system: moved where all of it is on the usable area.
  int w = cw, h = ch;
  place(&w, &h, &x, &y);
  SetWindowPos(wnd, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  HMODULE dwm = LoadLibraryA("dwmapi.dll");
  dwm_flush = dwm ? (DwmFlushFn)(void *)GetProcAddress(dwm, "DwmFlush") : nullptr;
  vsync_real = win_sync_probe(dwm_flush);
  return 1;
}

void win_close(void) {
  if (!wnd) return;
  {
    std::lock_guard<std::mutex> lk(pr_mu);
    gdi_back_free(&back);
  }
  DestroyWindow(wnd);
  wnd = nullptr;
  full = 0;
  q_n = 0;
  memset(held, 0, sizeof held);
}

int win_is_open(void) { return wnd != nullptr; }

int win_next_event(WinEvent *e) {
  memset(e, 0, sizeof *e);
  if (!wnd) return 0;
  if (!q_n) {
    MSG m;
    // Room kept for what one message may add (a lost focus lets go of keys).
    while (q_n < QMAX / 2 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  if (!q_n) return 0;
  *e = queue[q_head];
  q_head = (q_head + 1) % QMAX;
  q_n--;
  return 1;
}

void win_set_fullscreen(int on) {
  if (!wnd || on == full) return;
  if (on) {
    wp_saved.length = sizeof wp_saved;
    GetWindowPlacement(wnd, &wp_saved);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoW(MonitorFromWindow(wnd, MONITOR_DEFAULTTOPRIMARY), &mi)) return;
    SetWindowLongW(wnd, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    RECT m = mi.rcMonitor;
    SetWindowPos(wnd, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_FRAMECHANGED);
    full = 1;
  } else {
    SetWindowLongW(wnd, GWL_STYLE, STYLE_WINDOWED);
    SetWindowPlacement(wnd, &wp_saved);
    SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    full = 0;
  }
}

int win_is_fullscreen(void) { return full; }

void win_set_client_size(int w, int h) {
  if (!wnd || full || w < 1 || h < 1) return;
  int x = 0, y = 0;
  place(&w, &h, &x, &y);
  RECT r = {0, 0, w, h};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  SetWindowPos(wnd, nullptr, x, y, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void win_set_min_client_size(int w, int h) {
  min_cw = w;
  min_ch = h;
}

void win_client_size(int *w, int *h) {
  *w = *h = 0;
  RECT r;
  if (!wnd || !GetClientRect(wnd, &r)) return;
  *w = (int)(r.right - r.left);
  *h = (int)(r.bottom - r.top);
}

int win_show(const Canvas *pic) {
  if (!wnd || !pic || !pic->px || pic->w <= 0 || pic->h <= 0) return 0;
  int cw, ch;
  win_client_size(&cw, &ch);
  if (cw <= 0 || ch <= 0) return 1;  // minimised: nothing to draw on
  double t0 = plat_ms();
  int ok;
  {
    std::lock_guard<std::mutex> lk(pr_mu);
    ok = gdi_present(&back, (void *)wnd, pic, cw, ch);
  }
  if (ok && vsync_real && dwm_flush() < 0) Sleep(4);
  double ms = plat_ms() - t0, cur = present_ms.load(std::memory_order_relaxed);
  while (!present_ms.compare_exchange_weak(cur, cur + ms, std::memory_order_relaxed)) {
  }
  return ok;
}

// Drawing on a window from another thread is sound here: the presentation
// thread shows its pictures itself.
int win_present_on_thread(void) { return 1; }
void win_show_pending(void) {}
int win_vsync(void) { return vsync_real; }
double win_present_ms(void) { return present_ms.exchange(0, std::memory_order_relaxed); }
