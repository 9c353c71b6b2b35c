#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/pad.h"
#include "platform/plat.h"

int plat_has_display(void) {
  const char *x = getenv("DISPLAY"), *w = getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

#include <SDL.h>

namespace {

SDL_Window *win;
SDL_Renderer *ren;
SDL_Texture *tex;
int tex_w, tex_h;
int vsync_real;
// Drawing through the window's own surface in place of the renderer, when
// the renderer would only be the processor drawing GL: a plain copy to the
// display costs a third of that.
int surface_mode;
int full;
int saved_x, saved_y, saved_w, saved_h;

// Pictures finished by the presentation thread wait here until the main
// thread shows them: the display connection is not safe to drive from two
// threads (presenting from another thread crashed under X11 while the main
// thread pumped events), so only the drawing leaves the main thread.
std::mutex pend_mu;
std::vector<u32> pend;
int pend_w, pend_h, pend_new;
std::vector<u32> shown;  // copy being uploaded (main thread)
double present_ms;       // time spent in flush_pending's drawing (main thread)

int vk_of(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
  switch (k) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT: return VK_LSHIFT;
    case SDLK_RSHIFT: return VK_RSHIFT;
    case SDLK_LCTRL: return VK_LCONTROL;
    case SDLK_RCTRL: return VK_RCONTROL;
    case SDLK_LALT: return VK_LMENU;
    case SDLK_RALT: return VK_RMENU;
    default: return 0;
  }
}

void draw_surface(void) {
  SDL_Surface *ws = SDL_GetWindowSurface(win);
  if (!ws) return;
  if (shown.empty() || tex_w <= 0) {
    SDL_FillRect(ws, nullptr, 0);
  } else {
    SDL_Surface *src = SDL_CreateRGBSurfaceWithFormatFrom(shown.data(), tex_w, tex_h, 32, tex_w * 4, SDL_PIXELFORMAT_RGB888);
    if (src) {
      if (ws->w != tex_w || ws->h != tex_h) SDL_FillRect(ws, nullptr, 0);
      SDL_Rect r = {0, 0, ws->w, ws->h};
      if (ws->w == tex_w && ws->h == tex_h) SDL_BlitSurface(src, nullptr, ws, nullptr);
      else SDL_BlitScaled(src, nullptr, ws, &r);
      SDL_FreeSurface(src);
    }
  }
  SDL_UpdateWindowSurface(win);
}

void draw_texture(void) {
  if (surface_mode) {
    draw_surface();
    return;
  }
  SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
  SDL_RenderClear(ren);
  if (tex) SDL_RenderCopy(ren, tex, nullptr, nullptr);
  SDL_RenderPresent(ren);
}

// Shows the newest finished picture, if one waits.
void flush_pending(void) {
  if (!ren && !surface_mode) return;
  int w, h;
  {
    std::lock_guard<std::mutex> lk(pend_mu);
    if (!pend_new) return;
    pend_new = 0;
    shown.swap(pend);
    w = pend_w;
    h = pend_h;
  }
  struct Timed {
    double t0 = plat_ms();
    ~Timed() { present_ms += plat_ms() - t0; }
  } timed;
  if (surface_mode) {
    tex_w = w;
    tex_h = h;
    draw_surface();
    return;
  }
  if (!tex || w != tex_w || h != tex_h) {
    if (tex) SDL_DestroyTexture(tex);
    tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    tex_w = tex ? w : 0;
    tex_h = tex ? h : 0;
  }
  if (tex) {
    void *p;
    int pitch;
    if (SDL_LockTexture(tex, nullptr, &p, &pitch) == 0) {
      for (int y = 0; y < h; y++) memcpy((u8 *)p + (size_t)y * pitch, &shown[(size_t)y * w], (size_t)w * 4);
      SDL_UnlockTexture(tex);
    }
  }
  draw_texture();
}

// A real vertical sync makes a run of presents last a refresh period each;
// a virtual or software display returns at once.
// A GL renderer drawn by the processor (a virtual X server has no other)
// offers a vertical sync that waits for nothing real.
int gl_in_software(void) {
  typedef const unsigned char *(*GetString)(unsigned);
  GetString get = (GetString)SDL_GL_GetProcAddress("glGetString");
  if (!get || !SDL_GL_GetCurrentContext()) return 0;
  const char *r = (const char *)get(0x1F01);  // the renderer's name
  return r && (strstr(r, "llvmpipe") || strstr(r, "softpipe") || strstr(r, "Software") || strstr(r, "swrast"));
}

int probe_vsync(void) {
  SDL_RendererInfo ri;
  if (SDL_GetRendererInfo(ren, &ri) != 0 || !(ri.flags & SDL_RENDERER_PRESENTVSYNC) ||
      (ri.flags & SDL_RENDERER_SOFTWARE) || !strncmp(ri.name, "software", 8))
    return 0;
  if (!strncmp(ri.name, "opengl", 6) && gl_in_software()) return 0;
  draw_texture();
  double t0 = plat_ms();
  for (int i = 0; i < 6; i++) draw_texture();
  return plat_ms() - t0 >= 6 * 4.0;
}

// The display's usable area (without panels and docks) of the window, or of
// the first display before the window exists.
SDL_Rect usable_area(void) {
  SDL_Rect r = {0, 0, 0, 0};
  int d = win ? SDL_GetWindowDisplayIndex(win) : 0;
  if (SDL_GetDisplayUsableBounds(d < 0 ? 0 : d, &r) != 0 || r.w <= 0 || r.h <= 0)
    if (SDL_GetDisplayBounds(d < 0 ? 0 : d, &r) != 0) r = {0, 0, 0, 0};
  return r;
}

// The client size brought within the usable area, borders included, and the
// window moved so that all of it is on that area.
void place(int *cw, int *ch) {
  SDL_Rect a = usable_area();
  if (a.w <= 0 || a.h <= 0) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (win) SDL_GetWindowBordersSize(win, &top, &left, &bottom, &right);
  win_fit_size(a.w - left - right, a.h - top - bottom, cw, ch);
  if (!win) return;
  int x, y;
  SDL_GetWindowPosition(win, &x, &y);
  int nx = x, ny = y;
  if (nx + *cw + right > a.x + a.w) nx = a.x + a.w - *cw - right;
  if (ny + *ch + bottom > a.y + a.h) ny = a.y + a.h - *ch - bottom;
  if (nx - left < a.x) nx = a.x + left;
  if (ny - top < a.y) ny = a.y + top;
  if (nx != x || ny != y) SDL_SetWindowPosition(win, nx, ny);
}

}  // namespace

int win_open(const char *title, int cw, int ch) {
  if (win) return 1;
  if (!plat_has_display()) {
    fprintf(stderr, "fenêtre : aucun écran (variable DISPLAY absente)\n");
    return 0;
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    fprintf(stderr, "fenêtre : %s\n", SDL_GetError());
    return 0;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (cw < 1) cw = 640;
  if (ch < 1) ch = 480;
  place(&cw, &ch);
  // Named only once the drawing is set up: making a renderer may replace the
  // window, and a window named before would be found, then vanish.
  win = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cw, ch,
                         SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!win) {
    fprintf(stderr, "fenêtre : %s\n", SDL_GetError());
    return 0;
  }
  // Borders are known only now: the size and place are checked again.
  int w = cw, h = ch;
  place(&w, &h);
  if (w != cw || h != ch) SDL_SetWindowSize(win, w, h);
  ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!ren) ren = SDL_CreateRenderer(win, -1, 0);
  SDL_RendererInfo ri;
  if (ren && SDL_GetRendererInfo(ren, &ri) == 0 &&
      ((ri.flags & SDL_RENDERER_SOFTWARE) || (!strncmp(ri.name, "opengl", 6) && gl_in_software()))) {
    SDL_DestroyRenderer(ren);
    ren = nullptr;
  }
  if (!ren) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(win)) {
      fprintf(stderr, "fenêtre : %s\n", SDL_GetError());
      SDL_DestroyWindow(win);
      win = nullptr;
      return 0;
    }
    surface_mode = 1;
    vsync_real = 0;
    SDL_SetWindowTitle(win, title);
    return 1;
  }
  vsync_real = probe_vsync();
  if (!vsync_real) SDL_RenderSetVSync(ren, 0);
  SDL_SetWindowTitle(win, title);
  return 1;
}

void win_close(void) {
  if (tex) SDL_DestroyTexture(tex);
  if (ren) SDL_DestroyRenderer(ren);
  if (win) SDL_DestroyWindow(win);
  tex = nullptr;
  ren = nullptr;
  win = nullptr;
  surface_mode = 0;
  shown.clear();
  tex_w = tex_h = 0;
}

int win_is_open(void) { return win != nullptr; }

int win_next_event(WinEvent *e) {
  memset(e, 0, sizeof *e);
  if (!win) return 0;
  flush_pending();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        e->type = WE_CLOSE;
        return 1;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
          e->type = WE_CLOSE;
          return 1;
        }
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          e->type = WE_RESIZE;
          e->w = ev.window.data1;
          e->h = ev.window.data2;
          return 1;
        }
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) draw_texture();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        int vk = vk_of(ev.key.keysym.sym);
        if (!vk) break;
        e->type = WE_KEY;
        e->key = vk;
        e->down = ev.type == SDL_KEYDOWN;
        e->repeat = ev.key.repeat != 0;
        e->shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
        e->alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
        return 1;
      }
      case SDL_CONTROLLERDEVICEADDED:
        pad_device_event(1, ev.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        pad_device_event(0, ev.cdevice.which);
        break;
      default:
        break;
    }
  }
  return 0;
}

void win_set_fullscreen(int on) {
  if (!win || on == full) return;
  if (on) {
    SDL_GetWindowPosition(win, &saved_x, &saved_y);
    SDL_GetWindowSize(win, &saved_w, &saved_h);
    if (SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) full = 1;
  } else {
    SDL_SetWindowFullscreen(win, 0);
    SDL_SetWindowSize(win, saved_w, saved_h);
    SDL_SetWindowPosition(win, saved_x, saved_y);
    full = 0;
  }
}

int win_is_fullscreen(void) { return full; }

void win_set_client_size(int w, int h) {
  if (!win || full || w < 1 || h < 1) return;
  place(&w, &h);
  SDL_SetWindowSize(win, w, h);
  place(&w, &h);
}

void win_set_min_client_size(int w, int h) {
  if (win) SDL_SetWindowMinimumSize(win, w, h);
}

void win_client_size(int *w, int *h) {
  *w = *h = 0;
  if (!win) return;
  // The size actually drawn: in full screen (or after a refused full-screen
  // request) the window's own size may not be what the renderer covers.
  if (ren && SDL_GetRendererOutputSize(ren, w, h) == 0 && *w > 0 && *h > 0) return;
  SDL_GetWindowSizeInPixels(win, w, h);
}

int win_show(const Canvas *pic) {
  if (!win || !pic || !pic->px || pic->w <= 0 || pic->h <= 0) return 0;
  std::lock_guard<std::mutex> lk(pend_mu);
  pend.resize((size_t)pic->w * pic->h);
  for (int y = 0; y < pic->h; y++)
    memcpy(&pend[(size_t)y * pic->w], pic->px + (size_t)y * pic->pitch, (size_t)pic->w * 4);
  pend_w = pic->w;
  pend_h = pic->h;
  pend_new = 1;
  return 1;
}

int win_present_on_thread(void) { return 0; }
int win_vsync(void) { return vsync_real; }
double win_present_ms(void) {
  double ms = present_ms;
  present_ms = 0;
  return ms;
}
void win_show_pending(void) { flush_pending(); }
