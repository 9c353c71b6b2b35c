// Window drawing: picture, settings menu, trick gauge, notices.
#include "shell/render.h"

#include <cstdio>
#include <cstring>

#include "core/machine.h"
#include "enhance/apercu.h"
#include "graphics/gte.h"
#include "platform/plat.h"
#include "platform/text.h"
#include "shell/notice.h"
#include "shell/jauge.h"
#include "shell/overlay.h"
#include "shell/settings.h"

// Draws the window from a snapshot. render_view_take gathers menu, settings, gauge and notice
// state into a View, and render_draw turns that View and a picture into pixels: it reopens the
// fonts when the height changes, places the picture between its bars, then draws either the menu
// or the gauge and notice over it. The counters here feed the wide decision stored in the View, so
// render_wide_track has to step them for render_wide_now to give a fresh answer.
u32 render_w3_n, render_w3_seen, render_w3_last;
int render_w3_race;

int render_wide_chosen(void) { return settings_cfg.format == 2 || (settings_cfg.format == 0 && menu_korvo_widescreen()); }

// The step counter advances even while 4:3 is chosen, and a change in gte_rtp_total stamps the
// current step. The race flag is refreshed only under a wide format; a stale one does no harm, as
// render_wide_now tests the format too.
void render_wide_track(void) {
  render_w3_n++;
  if (gte_rtp_total != render_w3_seen) {
    render_w3_seen = gte_rtp_total;
    render_w3_last = render_w3_n;
  }
  if (render_wide_chosen()) render_w3_race = ovl_race() >= 0;
}

// If the last change was at step 100, steps 100 to 111 count as recent and 112 does not. The
// subtraction is unsigned, so the counter may wrap.
int render_wide_now(void) { return render_wide_chosen() && render_w3_race && render_w3_n - render_w3_last < 12; }

void render_view_take(View *v) {
  v->menu_open = menu_open;
  v->tab = menu_tab;
  v->cursor = menu_cursor;
  v->korvo = menu_korvo;
  v->ntabs = menu_ntabs();
  v->nlines = menu_open ? menu_lines(v->lines) : 0;
  snprintf(v->auto_status, sizeof v->auto_status, "%s", menu_auto_status);
  v->lissage = settings_cfg.lissage;
  v->interpolation = settings_cfg.interpolation;
  v->wide = render_wide_now();
  // Unlike wide, this follows the chosen format alone, so the preview can show the wide form
  // outside a race.
  v->preview_wide = settings_cfg.format == 2 ? 1 : settings_cfg.format == 0 ? menu_korvo_widescreen() : 0;
  v->race = ovl_race() >= 0;
  v->gauge = jauge_until != 0 && settings_cfg.jauge_figures && zel_mach->vblank_count <= jauge_until;
  v->jg_live = jauge_live;
  v->jg_flips = (int)jauge_flips;
  v->jg_spins = (int)jauge_spins;
  v->notice = notice_t != 0 && plat_ticks() - notice_t <= (notice_ms ? 10000u : 2000u);
  snprintf(v->notice_txt, sizeof v->notice_txt, "%s", notice_txt);
}

// The bounds are a half and a fifth of the panel's 86% of W. For W = 1000 they are 430 and 172: a
// left of 300 is kept, while 50, or a negative room, gives 172.
int render_preview_width(int W, int left) {
  const int most = W * 86 / 200, least = W * 86 / 500;
  return left > most ? most : left < least ? least : left;
}

namespace {

// Fonts for one client height.
struct Fonts {
  int h = -1;
  Font *big = nullptr, *txt = nullptr, *small = nullptr;
};
Fonts fonts;

// h starts at -1, which no drawn height equals, so the first call opens the fonts. Sized variants
// are dropped before fonts.txt, from which menu_tabs requests them, is closed. A height of 720
// gives sizes 48, 24 and 18.
void fonts_for(int H) {
  if (fonts.h == H) return;
  font_sized_forget();
  font_close(fonts.big);
  font_close(fonts.txt);
  font_close(fonts.small);
  int base = H < 360 ? 12 : H / 30;
  fonts.big = font_open(2 * base, 700);
  fonts.txt = font_open(base, 600);
  fonts.small = font_open(3 * base / 4, 400);
  fonts.h = H;
}

const char NOTE_GAME[] = "Effet à la scène suivante (16:9 et chocs : tout de suite). Sauvé avec la carte mémoire.";
const char NOTE_CONFORT[] =
    "F5 (R3 + LB) : sauvegarde rapide    Maj+F5, F9 (R3 + RB) : la recharger    (carte mémoire non comprise)";
const char NOTE_OTHER[] =
    "F2 (stick droit) : graphismes d'origine / nouveaux    Alt+Entrée, F11 : plein écran    Tab : accéléré";
const char KEYS[] =
    "Haut/Bas : choisir    Gauche/Droite, Entrée (A) : changer    Q/E (LB/RB) : onglet    Échap, F1 (L3+R3) : fermer";

// The menu's panel, centred, and its margins.
struct Panel {
  int L, T, R, B;
  int m, x0, pad, xr, room;
};

Panel panel_of(const Canvas *c) {
  const int W = c->w, H = c->h;
  const int pw = W * 86 / 100, ph = H * 82 / 100;
  Panel p;
  p.L = (W - pw) / 2, p.T = (H - ph) / 2, p.R = p.L + pw, p.B = p.T + ph;
  p.m = H * 82 / 1800, p.x0 = p.L + p.m, p.pad = H * 82 / 3600;
  p.xr = p.R - p.m, p.room = p.xr - p.x0;
  return p;
}

// The tab row is set smaller as a whole when it does not fit; at the
// smallest size each name has an equal share and is cut in it.
void menu_tabs(Canvas *c, const View *v, const Panel &p) {
  const int H = c->h, m = p.m, room = p.room;
  // Without korvo, tabs 0 to 5 are left out and the row starts at tab 6.
  const int first = v->korvo ? 0 : 6, ntab = v->ntabs - first;
  Font *tf = fonts.txt;
  int gap = m, share = 0;
  auto row_width = [&](Font *f) {
    int w = 0;
    for (int i = first; i < v->ntabs; i++) w += text_right(f, menu_tab_name(i)) + (i > first ? gap : 0);
    return w;
  };
  // Tries one size less at a time until the row fits, keeping 6 pixels for the highlight that
  // sticks out past the last name. At the floor, a room of 600 with 9 tabs and a gap of 40 leaves
  // each name (600 - 6 - 320) / 9 = 30 pixels.
  for (int k = font_height(fonts.txt), floor = text_floor(k); ntab > 0 && k >= floor; k--) {
    tf = font_sized(fonts.txt, k);
    if (!tf || row_width(tf) <= room - 6) break;
    if (k == floor) share = (room - 6 - (ntab - 1) * gap) / ntab;
  }
  if (!tf) tf = fonts.txt;
  int x = p.x0, ty = p.T + H * 82 / 7200 + 2 * m;
  const int tdy = (font_height(fonts.txt) - font_height(tf)) / 2;
  for (int i = first; i < v->ntabs; i++) {
    const char *name = menu_tab_name(i);
    int tw = share ? share : text_right(tf, name);
    if (i == v->tab) cv_fill(c, x - 6, ty - 2, x + tw + 6, ty + H / 30 + 4, RGB_GOLD);
    text_fit(c, tf, x, ty + tdy, tw, name, i == v->tab ? RGB_PANEL : RGB_TAB);
    x += tw + gap;
  }
}

// The preview's width beside the lines of the tab that has one (0 for the
// others): what the widest line leaves, within bounds.
int menu_preview_room(const Canvas *c, const View *v, const Panel &p) {
  if (v->tab != 6) return 0;
  int widest = 0;
  for (int i = 0; i < v->nlines; i++) {
    int w = text_width(fonts.txt, v->lines[i].label) + text_width(fonts.txt, v->lines[i].value);
    if (w > widest) widest = w;
  }
  // Three margins come off the panel width besides the widest line. Very long lines can make the
  // result negative; render_preview_width then returns its lower bound.
  return render_preview_width(c->w, p.R - p.L - 3 * p.m - widest);
}

// The lines from y0 down, rh apart, each value ending at vend.
void menu_rows(Canvas *c, const View *v, const Panel &p, int vend, int y0, int rh) {
  const int x0 = p.x0, m = p.m;
  for (int i = 0; i < v->nlines; i++) {
    int y = y0 + i * rh;
    int chosen = i == v->cursor;
    if (chosen) cv_fill(c, p.L + p.pad, y - 2, vend + p.pad, y + rh - 4, RGB_CHOSEN);
    const MenuLine &l = v->lines[i];
    // The value keeps at most half the line; the label has the rest.
    u32 vc = !strcmp(l.value, "ON") ? RGB_ON : !strcmp(l.value, "OFF") ? RGB_OFF : RGB_GOLD;
    size_t cut;
    int half = (vend - x0) / 2;
    Font *vf = text_fit_font(fonts.txt, l.value, half, &cut);
    // A cut equal to the whole length means the value fits, so its real width is used and the
    // label gains the rest; otherwise it takes the full half.
    int vw = cut == strlen(l.value) ? text_right(vf, l.value) : half;
    text_fit(c, fonts.txt, vend - vw, y, vw, l.value, vc);
    text_fit(c, fonts.txt, x0, y, vend - vw - m / 2 - x0, l.label, chosen ? RGB_WHITE : RGB_LINE);
  }
}

void menu(Canvas *c, const View *v) {
  const int H = c->h;
  const Panel p = panel_of(c);
  cv_fill(c, p.L, p.T, p.R, p.B, RGB_PANEL);
  cv_frame(c, p.L, p.T, p.R, p.B, RGB_GOLD);
  const int m = p.m, x0 = p.x0, pad = p.pad, xr = p.xr, room = p.room;
  text_fit(c, fonts.big, x0, p.T + pad, room, v->korvo ? "BRIVANTA 2 KORVO" : "BRIVANTA 2", RGB_GOLD);
  menu_tabs(c, v, p);

  const int n = v->nlines;
  const int pv = menu_preview_room(c, v, p);
  const int vend = v->tab == 6 ? xr - pv - pad : xr;

  const int s = H * 82 / 5400, y0 = p.T + 3 * m + s, yb = p.B - s, k = 3 * m / 5;
  const int yn = yb - 3 * m / 10 - 2 * k;
  const int status = v->auto_status[0] != 0;
  // An unrecognised disc has no VERSIONS line: no rows to share the room.
  int rh = m;
  if (n > 0) {
    // At a height of 1080 without a status line, 618 pixels are free: 12 lines would get 51 each
    // and stay at m = 49, while 16 lines are squeezed to 38. The status line takes 2 * k from that
    // room.
    int share = (yn - s - y0 - (status ? 2 * k : 0)) / n;
    if (share < rh) rh = share;
  }
  menu_rows(c, v, p, vend, y0, rh);

  if (pv > 0) {
    apercu_maj(v->cursor, v->preview_wide, v->race, v->lissage, v->interpolation);
    apercu_dessine(c, xr - pv, y0, xr, yn - pad - (status ? 2 * k : 0), fonts.txt, fonts.small, v->lissage);
  }

  if (status) {
    char line[256];
    snprintf(line, sizeof line, "Réglage automatique en cours : %s   (CONFORT : Qualité automatique)", v->auto_status);
    text_fit(c, fonts.small, x0, yb - 4 * k, room, line, RGB_GOLD);
  }
  const char *note = v->tab >= 0 && v->tab < 6 ? NOTE_GAME : v->tab == 8 ? NOTE_CONFORT : NOTE_OTHER;
  text_fit(c, fonts.small, x0, yn, room, note, RGB_HELP);
  text_fit(c, fonts.small, x0, yb - k, room, KEYS, RGB_HELP);
}

// One arm of the gauge: the rectangle [ax0, ax1) x [ay0, ay1), filled from
// the centre side by v out of 50 (the whole arm from 50 up).
void arm(Canvas *c, int ax0, int ay0, int ax1, int ay1, int dirx, int diry, int len, int v) {
  cv_fill(c, ax0, ay0, ax1, ay1, RGB_BAR);
  // A negative v leaves the arm empty, which lets gauge pass v to one arm and -v to the opposite
  // one. With len = 45, v = 20 fills 18 pixels.
  int f = v >= 50 ? len : v <= 0 ? 0 : len * v / 50;
  u32 col = v <= 50 ? RGB_GOLD : RGB_HOT;
  if (f > 0) {
    if (dirx > 0) cv_fill(c, ax0, ay0, ax0 + f, ay1, col);
    if (dirx < 0) cv_fill(c, ax1 - f, ay0, ax1, ay1, col);
    if (diry > 0) cv_fill(c, ax0, ay0, ax1, ay0 + f, col);
    if (diry < 0) cv_fill(c, ax0, ay1 - f, ax1, ay1, col);
  }
  // Ticks come after the fill so that it does not hide them; each marks another 10 units of v.
  for (int t = 1; t <= 4; t++) {
    int at = len * t / 5;
    if (dirx > 0) cv_line(c, ax0 + at, ay0, ax0 + at, ay1 - 1, RGB_TICK);
    if (dirx < 0) cv_line(c, ax1 - 1 - at, ay0, ax1 - 1 - at, ay1 - 1, RGB_TICK);
    if (diry > 0) cv_line(c, ax0, ay0 + at, ax1 - 1, ay0 + at, RGB_TICK);
    if (diry < 0) cv_line(c, ax0, ay1 - 1 - at, ax1 - 1, ay1 - 1 - at, RGB_TICK);
  }
  cv_frame(c, ax0, ay0, ax1, ay1, RGB_TICK);
}

void gauge(Canvas *c, const View *v, int x, int y, int dh) {
  // The | 1 makes the centre square an odd 2 * d + 1 pixels wide: dh = 1080 gives 16 | 1 = 17, so
  // d = 8 and the side is 17.
  const int s = dh / 13, b = dh / 240, d = ((dh / 64) | 1) / 2;
  const int base = y + dh - dh / 24;
  const int cx0 = x + dh / 24 + s, cy0 = base - s - 2 * d;
  const int cx1 = cx0 + 2 * d + 1, cy1 = base - s + 1;
  const int e = b + 1;
  cv_fill(c, cx0 - e, cy0 - s - e, cx1 + e, cy1 + s + e, RGB_PANEL);
  cv_fill(c, cx0 - s - e, cy0 - e, cx1 + s + e, cy1 + e, RGB_PANEL);
  arm(c, cx0, cy0 - s, cx1, cy0, 0, -1, s, v->jg_flips);
  arm(c, cx0, cy1, cx1, cy1 + s, 0, 1, s, -v->jg_flips);
  arm(c, cx1, cy0, cx1 + s, cy1, 1, 0, s, v->jg_spins);
  arm(c, cx0 - s, cy0, cx0, cy1, -1, 0, s, -v->jg_spins);
  cv_fill(c, cx0, cy0, cx1, cy1, v->jg_live ? RGB_GOLD : RGB_TICK);
}

void notice_box(Canvas *c, const View *v) {
  int u = c->h / 30;
  // The box ends inside the window: a longer notice is set smaller.
  size_t cut;
  int room = c->w - 2 * u;
  Font *f = text_fit_font(fonts.txt, v->notice_txt, room, &cut);
  int tw = cut == strlen(v->notice_txt) ? text_right(f, v->notice_txt) : room;
  cv_fill(c, u - 10, u - 6, u + tw + 10, 2 * u + 8, RGB_PANEL);
  cv_frame(c, u - 10, u - 6, u + tw + 10, 2 * u + 8, RGB_GOLD);
  text_fit(c, fonts.txt, u, u, tw, v->notice_txt, RGB_GOLD);
}

}  // namespace

void render_draw(Canvas *c, const u32 *pic, int pw, int ph, const View *v) {
  const int W = c->w, H = c->h;
  // Returns before fonts_for, so an empty client area does not discard the fonts.
  if (W <= 0 || H <= 0) return;
  fonts_for(H);

  // The largest 4:3 (or 16:9) area the client holds, centred: bars above
  // and below a narrow client, at the sides of a wide one.
  long long dw = W, dh = v->wide ? (long long)W * 9 / 16 : (long long)W * 3 / 4;
  // Height is the limit when the full width asks for too much: 1920 x 1080 in 4:3 wants 1440 rows,
  // so dh becomes 1080, dw 1440 and x 240. In 16:9 it fits exactly, without bars.
  if (dh > H) {
    dh = H;
    dw = v->wide ? (long long)H * 16 / 9 : (long long)H * 4 / 3;
  }
  const int x = (W - (int)dw) / 2, y = (H - (int)dh) / 2;
  if (pic && pw > 0 && ph > 0) {
    // The stretch covers its area whole: only the bars are cleared.
    cv_fill(c, 0, 0, W, y, 0);
    cv_fill(c, 0, y + (int)dh, W, H, 0);
    cv_fill(c, 0, y, x, y + (int)dh, 0);
    cv_fill(c, x + (int)dw, y, W, y + (int)dh, 0);
    cv_stretch(c, x, y, (int)dw, (int)dh, pic, pw, ph, pw, v->lissage);
  } else {
    cv_fill(c, 0, 0, W, H, 0);
  }

  // An open menu hides the gauge and the notice. Only the picture's area is dimmed, as the bars
  // are already black.
  if (v->menu_open) {
    cv_dim(c, x, y, x + (int)dw, y + (int)dh);
    menu(c, v);
    return;
  }
  if (v->gauge) gauge(c, v, x, y, (int)dh);
  if (v->notice) notice_box(c, v);
}
