// Settings preview: beside the chosen AFFICHAGE line, a detail of the game's
// last frame re-rendered with that setting forced off ("sans") and on
// ("avec"), framed and labelled, with a short note. The game stands still
// while the menu is open, so the pictures are made again only when the line,
// a setting or the frame changes, or while a race background is being
// repainted.
#include "enhance/apercu.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/machine.h"
#include "enhance/ciel.h"
#include "enhance/fx.h"
#include "graphics/gpu.h"
#include "graphics/hdtex.h"
#include "graphics/hires.h"
#include "graphics/interp.h"
#include "graphics/recog.h"
#include "platform/plat.h"
#include "platform/text.h"

// Clock in milliseconds, held in a pointer so that another source can be put in its place. The
// retry delay and the measured render time both read it through maintenant().
double (*apercu_horloge)(void) = plat_ms;

namespace {

// One side's finished picture. ApercuImage pointers handed out are casts of this type. The buffer
// only grows: cap counts the pixels it can hold, w and h those in use, and px keeps its old
// contents while valide is 0, so valide must be tested before drawing.
struct Image {
  u32 *px;
  int w, h;
  size_t cap;
  int valide;
};

// The inputs the current pictures were made from, in the order apercu_maj builds them. The -1 in
// the first place stands for no pictures yet and makes the first comparison fail.
int cle[16] = {-1};
// Looks still owed to a race background that was not ready; 0 means the pictures stand until the
// key changes. relance_t is when the present wait began.
int relance_n;
double relance_t, derniere_ms;
Image cote[2];
char note[160];
// disposition is 1 or 2 for the two items whose sides are one picture drawn in two ways, else 0.
// sans_images leaves only the note to draw. etiq_actuel is the side, 0 or 1, that matches the
// setting now in force.
int disposition, sans_images, etiq_actuel = 1;
char etiq[2][24] = {"sans", "avec"};
int wide_cur, course_cur;
// The last full render, W by H pixels of 0xRRGGBB, from which both sides are cropped. The next
// render overwrites it, so a crop has to be taken before rendre is called again.
u32 *plein;
int W, H;
size_t plein_cap;
u32 c15[32768];

const char *const X1_NOTE = "Aperçu en x2 : sans effet en résolution x1.";
const char *const SANS_IMAGE = "Pas encore d'image du jeu à montrer.";

double maintenant(void) { return apercu_horloge(); }

void note_set(const char *s) { snprintf(note, sizeof note, "%s", s); }

// One re-render of the last frame with the given switches forced (-1 leaves
// one as it is) into plein; the result of gpu_rerender, 0 without a picture.
int rendre(int scale, int hdtex, int hd2d, int ciel, int snow, int light, int mode, int cls, double t, int box[4]) {
  // The switches are globals shared with the game's own drawing, so they are saved here and put
  // back on the single way out. Leaving one changed would alter the game's picture and also change
  // the key apercu_maj compares, making the pictures anew.
  int s_hdtex = gpu_hdtex, s_hd2d = gpu_hd2d, s_ciel = ciel_on, s_snow = fx_snow, s_light = fx_light;
  if (hdtex >= 0) gpu_hdtex = hdtex;
  if (hd2d >= 0) gpu_hd2d = hd2d;
  if (ciel >= 0) ciel_on = ciel;
  if (snow >= 0) fx_snow = snow;
  if (light >= 0) fx_light = light;
  int x = 0, y = 0;
  int r = gpu_rerender(scale, mode, cls, t, &x, &y, box);
  if (r) {
    int dx, dy, w, h, is24;
    gpu_display_rect(&dx, &dy, &w, &h, &is24);
    if (h > 512) h = 512;
    int s = interp_scale;
    // The copy below reads 15-bit pixels through a table, so a 24-bit display counts as no
    // picture, as does an empty one.
    if (w > 0 && !is24 && gpu_ivram) {
      // The table is built on first use. Its last entry, white, comes out as 0xF8F8F8 and so
      // serves as the mark that it is filled. Red sits in the low five bits of the source and
      // moves to the top byte; each 5-bit value lands in the high bits of its byte, so 31 becomes
      // 248.
      if (c15[32767] == 0)
        for (int c = 0; c < 32768; c++)
          c15[c] = (u32)(c & 31) << 19 | (u32)((c >> 5) & 31) << 11 | (u32)((c >> 10) & 31) << 3;
      int nw = w * s, nh = h * s;
      size_t need = (size_t)nw * nh;
      if (need > plein_cap) {
        u32 *g = (u32 *)realloc(plein, need * sizeof(u32));
        if (g) {
          plein = g;
          plein_cap = need;
        }
      }
      // Still too small means realloc failed. The old buffer, W and H stay untouched and
      // consistent, and the caller is told there is no picture.
      if (need > plein_cap) {
        r = 0;
      } else {
        W = nw;
        H = nh;
        // Video memory is 1024 by 512 pixels, enlarged s times each way. A display area reaching
        // past its right or bottom edge continues from the opposite one, hence the remainders on
        // both coordinates.
        int rows = 512 * s, cols = 1024 * s;
        for (int i = 0; i < H; i++) {
          const u16 *src = gpu_ivram + (size_t)((i + y * s) % rows) * cols;
          u32 *dst = plein + (size_t)i * W;
          for (int j = 0; j < W; j++) dst[j] = c15[src[(j + x * s) % cols] & 0x7FFF];
        }
        // Must come before the switches are put back, so that the final pass runs with the forced
        // values still in place.
        fx_post(plein, gpu_ivram, s, x * s, y * s, W, H);
      }
    } else {
      r = 0;
    }
  }
  gpu_hdtex = s_hdtex;
  gpu_hd2d = s_hd2d;
  ciel_on = s_ciel;
  fx_snow = s_snow;
  fx_light = s_light;
  return r;
}

}  // namespace

// A detail of plein centred on (cx, cy) (fractions of the picture) covering
// zoom of its width and height, reduced by block averages to at most 1024
// pixels across.
void apercu_recadrer(ApercuImage *pic, double cx, double cy, double zoom) {
  Image *p = (Image *)pic;
  zoom = zoom < 0.1 ? 0.1 : zoom > 1 ? 1 : zoom;
  // With a 640 x 480 picture, centre (0.5, 0.6) and zoom 0.3, the crop is 192 x 144 and starts at
  // (224, 216). A crop that would pass an edge is shifted inside rather than shrunk, so both sides
  // of a comparison keep the same size.
  int cw = (int)(zoom * W + 0.5), ch = (int)(zoom * H + 0.5);
  if (cw > W) cw = W;
  if (ch > H) ch = H;
  if (cw < 1) cw = 1;
  if (ch < 1) ch = 1;
  int x0 = (int)(cx * W - cw / 2.0 + 0.5), y0 = (int)(cy * H - ch / 2.0 + 0.5);
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x0 + cw > W) x0 = W - cw;
  if (y0 + ch > H) y0 = H - ch;
  // Rounded-up division gives the smallest block that brings the width to 1024 or less: 1024 gives
  // 1, 1280 gives 2 and a picture 640 across. Columns and rows left over after the last whole
  // block are dropped.
  int f = (cw + 1023) / 1024;
  int ow = cw / f, oh = ch / f;
  size_t need = (size_t)ow * oh;
  if (need > p->cap) {
    u32 *g = (u32 *)realloc(p->px, (need ? need : 1) * sizeof(u32));
    if (g) {
      p->px = g;
      p->cap = need;
    }
  }
  p->valide = p->px != nullptr && need <= p->cap;
  // A crop lower than one block would have no rows, and without a full picture there is nothing to
  // read. Both leave the side marked invalid.
  if (!p->valide || ch < f || !plein) {
    p->valide = 0;
    return;
  }
  p->w = ow;
  p->h = oh;
  for (int i = 0; i < oh; i++)
    for (int j = 0; j < ow; j++) {
      if (f == 1) {
        p->px[(size_t)i * ow + j] = plein[(size_t)(y0 + i) * W + x0 + j];
        continue;
      }
      // Each colour is summed apart, so no carry passes from one channel into the next; the mean
      // is rounded down.
      u32 s[3] = {0, 0, 0};
      for (int a = 0; a < f; a++)
        for (int b = 0; b < f; b++) {
          u32 v = plein[(size_t)(y0 + i * f + a) * W + x0 + j * f + b];
          s[0] += v >> 16 & 255, s[1] += v >> 8 & 255, s[2] += v & 255;
        }
      u32 n = (u32)(f * f);
      p->px[(size_t)i * ow + j] = (s[0] / n) << 16 | (s[1] / n) << 8 | s[2] / n;
    }
}

// Test hooks: the full picture recadrer works from.
void apercu_plein(const u32 *px, int w, int h) {
  // If the buffer cannot grow, the previous picture and its size stay as they were.
  size_t need = (size_t)w * h;
  if (need > plein_cap) {
    u32 *g = (u32 *)realloc(plein, need * sizeof(u32));
    if (!g) return;
    plein = g;
    plein_cap = need;
  }
  memcpy(plein, px, need * sizeof(u32));
  W = w;
  H = h;
}
// The mask keeps any index within the two sides.
const ApercuImage *apercu_image(int i) { return (const ApercuImage *)&cote[i & 1]; }
void apercu_image_info(const ApercuImage *pic, const u32 **px, int *w, int *h, int *valide) {
  const Image *p = (const Image *)pic;
  *px = p->px;
  *w = p->w;
  *h = p->h;
  *valide = p->valide;
}
const char *apercu_note(void) { return note; }
const char *apercu_etiquette(int i) { return etiq[i & 1]; }
int apercu_actuel(void) { return etiq_actuel; }
int apercu_relances(void) { return relance_n; }

namespace {

// Class crop from the "avec" render's box, or the fallback.
void crop_classe(int r, const int box[4], double k, double zmin, double zmax, double fb[3], double out[3]) {
  // Bit 2 of the render result says that something of the asked class was found and that box holds
  // its bounds; otherwise the fallback crop is used.
  if (!(r & 2)) {
    memcpy(out, fb, 3 * sizeof(double));
    return;
  }
  int dx, dy, w, h, is24;
  gpu_display_rect(&dx, &dy, &w, &h, &is24);
  if (w < 1) w = 320;
  if (h < 1 || h > 512) h = 240;
  // The box is in unscaled display pixels, so dividing by the display size gives fractions valid
  // at each scale. In a 320 x 240 display, a box from (100, 40) to (164, 56) has its centre at
  // (0.4125, 0.2). Its larger share is 64/320 = 0.2; with k = 2.6 that makes 0.52, which a zmax of
  // 0.5 brings down to 0.5.
  out[0] = (box[0] + box[2]) / 2.0 / w;
  out[1] = (box[1] + box[3]) / 2.0 / h;
  double z = k * fmax((double)(box[2] - box[0]) / w, (double)(box[3] - box[1]) / h);
  out[2] = z < zmin ? zmin : z > zmax ? zmax : z;
}

// What calcule's items share while their pictures are made: the item, the
// scales (s the current one, s2 at least x2, x1 at x1), the settings shown,
// the crop box and centre, and whether each side's picture was made (ra
// "avec", rs "sans").
struct Calc {
  int item, wide, in_race, lissage;
  int s, s2, x1;
  int box[4];
  double c[3];
  int ra, rs;
};

// The display items: picture shape (1), scaling (2), scale (3), vertices (4)
// and perspective (5).
void display_items(Calc &k) {
  const int item = k.item, wide = k.wide, in_race = k.in_race, lissage = k.lissage, s = k.s, x1 = k.x1;
  int *box = k.box;
  int ra = 0, rs = 0;
  switch (item) {
    case 1:
    case 2: {
      disposition = item;
      if (item == 1) {
        strcpy(etiq[0], "4:3");
        strcpy(etiq[1], "16:9");
        etiq_actuel = wide ? 1 : 0;
        note_set(in_race ? "En course : image plus large avec WIDESCREEN 16:9 du Korvo (onglet GAME), sinon étirée."
                         : "Hors des courses, l'image reste en 4:3 entre deux bandes noires.");
      } else {
        strcpy(etiq[0], "net (pixels)");
        strcpy(etiq[1], "doux");
        etiq_actuel = lissage ? 1 : 0;
        note_set("Mise à l'échelle de l'image vers la fenêtre : pixels nets, ou mélangés.");
      }
      rs = rendre(s, -1, -1, -1, -1, -1, 0, 0, 1, box);
      if (rs) {
        if (item == 1) apercu_recadrer((ApercuImage *)&cote[0], 0.5, 0.5, 1);
        else apercu_recadrer((ApercuImage *)&cote[0], 0.5, 0.6, x1 ? 0.22 : 0.3);
        // "avec" is the same picture, drawn differently.
        Image &a = cote[1], &b = cote[0];
        size_t need = (size_t)b.w * b.h;
        // The second side has its own buffer, since both are drawn together. If it cannot grow,
        // that side stays invalid and the drawing falls back to the note.
        if (b.valide && need > a.cap) {
          u32 *g = (u32 *)realloc(a.px, need * sizeof(u32));
          if (g) a.px = g, a.cap = need;
        }
        a.valide = b.valide && a.px && need <= a.cap;
        if (a.valide) {
          memcpy(a.px, b.px, need * sizeof(u32));
          a.w = b.w;
          a.h = b.h;
        }
      }
      // One render serves both sides, so they succeed or fail together.
      ra = rs;
      break;
    }
    case 3: {
      // At x1 there would be nothing to compare, so x4 is shown as the finer side while the x1
      // label stays marked as current.
      int sa = x1 ? 4 : s;
      strcpy(etiq[0], "x1");
      snprintf(etiq[1], sizeof etiq[1], "x%d", sa);
      etiq_actuel = s > 1;
      note_set("Détail agrandi. Le jeu dessine en 320 x 240 ; en x2 à x4, chaque pixel est redessiné plus fin.");
      if ((ra = rendre(sa, -1, -1, -1, -1, -1, 0, 0, 1, box))) apercu_recadrer((ApercuImage *)&cote[1], 0.5, 0.6, 0.3);
      if ((rs = rendre(1, -1, -1, -1, -1, -1, 0, 0, 1, box))) apercu_recadrer((ApercuImage *)&cote[0], 0.5, 0.6, 0.3);
      break;
    }
    case 4:
    case 5: {
      // Mode bits given to the renderer: the "avec" side gets 2 or 8, the "sans" side 1 or 4. The
      // other items, apart from snow, pass 0. Both sides use one crop, so only the forced mode
      // differs between them.
      int ma = item == 4 ? 2 : 8, ms = item == 4 ? 1 : 4;
      double cy = item == 4 ? 0.6 : 0.72, z = item == 4 ? 0.3 : 0.4;
      etiq_actuel = item == 4 ? gpu_subpixel != 0 : gpu_perspective != 0;
      note_set(item == 4 ? "Détail agrandi : sommets au pixel près (d'origine) ou exacts. Le tremblement se voit en "
                           "mouvement."
                         : "Détail agrandi : la console plaque les textures sans perspective (sol gondolé de près).");
      if ((ra = rendre(s, -1, -1, -1, -1, -1, ma, 0, 1, box))) apercu_recadrer((ApercuImage *)&cote[1], 0.5, cy, z);
      if ((rs = rendre(s, -1, -1, -1, -1, -1, ms, 0, 1, box))) apercu_recadrer((ApercuImage *)&cote[0], 0.5, cy, z);
      break;
    }
  }
  k.ra = ra;
  k.rs = rs;
}

// The enhancement items: texts (6), textures (7), backgrounds (8), trees (9),
// snow (10) and light (11).
void enhancement_items(Calc &k) {
  // These items render at s2, which is at least x2, even when the game runs at x1; X1_NOTE then
  // tells the player why the preview differs from the game.
  const int item = k.item, s2 = k.s2, x1 = k.x1;
  int *box = k.box;
  double *c = k.c;
  int ra = 0, rs = 0;
  switch (item) {
    case 6: {
      etiq_actuel = gpu_hd2d != 0;
      double fb[3] = {0.5, 0.5, 0.5};
      // "avec" comes first here and in the other items with a class crop: its box decides the
      // crop, which c then keeps for "sans". Rendered without the class, "sans" could not supply
      // that box.
      ra = rendre(s2, -1, 1, -1, -1, -1, 0, 2, 1, box);
      crop_classe(ra, box, 2.6, 0.22, 0.5, fb, c);
      if (ra) apercu_recadrer((ApercuImage *)&cote[1], c[0], c[1], c[2]);
      if ((rs = rendre(s2, -1, 0, -1, -1, -1, 0, 0, 1, box))) apercu_recadrer((ApercuImage *)&cote[0], c[0], c[1], c[2]);
      if (ra & 2) note_set(x1 ? X1_NOTE : "Détail agrandi : lettres et chiffres redessinés en vectoriel.");
      else note_set("Aucun texte redessiné dans cette image (menus, chargements, compteurs des courses).");
      break;
    }
    case 7: {
      etiq_actuel = gpu_hdtex != 0;
      if ((ra = rendre(s2, 1, -1, -1, -1, -1, 0, 1, 1, box))) apercu_recadrer((ApercuImage *)&cote[1], 0.5, 0.62, 0.28);
      if ((rs = rendre(s2, 0, -1, -1, -1, -1, 0, 0, 1, box))) apercu_recadrer((ApercuImage *)&cote[0], 0.5, 0.62, 0.28);
      note_set(x1 ? X1_NOTE : "Détail agrandi : contours des textures lissés (essai).");
      break;
    }
    case 8: {
      etiq_actuel = ciel_on != 0;
      double fb[3] = {0.5, 0.3, 0.45};
      ra = rendre(s2, -1, -1, 1, -1, -1, 0, 3, 1, box);
      crop_classe(ra, box, 1, 0.35, 0.45, fb, c);
      if (ra) apercu_recadrer((ApercuImage *)&cote[1], c[0], c[1], c[2]);
      if ((rs = rendre(s2, -1, -1, 0, -1, -1, 0, 0, 1, box))) apercu_recadrer((ApercuImage *)&cote[0], c[0], c[1], c[2]);
      if (ra & 2) {
        // The background is there, so apercu_maj stops making the pictures again on a timer.
        relance_n = 0;
        note_set(x1 ? X1_NOTE : "Montagnes et ciel du fond redessinés en haute définition.");
      } else if (relance_n == 0 && !ciel_sync) {
        // The repaint runs on its own thread: look again in a moment.
        relance_n = 12;
        note_set("Fond en cours de calcul…");
        relance_t = maintenant();
      } else {
        note_set("Pas de fond de course dans cette image (visible en course).");
        // While looks are pending, the wait starts afresh from this render.
        if (relance_n != 0) relance_t = maintenant();
      }
      break;
    }
    case 9: {
      etiq_actuel = gpu_arbres != 0;
      double fb[3] = {0.5, 0.4, 0.35};
      // The tree switch is not among those rendre forces, so it is set by hand around each render
      // and must be put back afterwards, for the same reasons as the others.
      int keep = gpu_arbres;
      gpu_arbres = 1;
      ra = rendre(s2, -1, -1, -1, -1, -1, 0, 6, 1, box);
      crop_classe(ra, box, 1.2, 0.25, 0.4, fb, c);
      if (ra) apercu_recadrer((ApercuImage *)&cote[1], c[0], c[1], c[2]);
      gpu_arbres = 0;
      if ((rs = rendre(s2, -1, -1, -1, -1, -1, 0, 0, 1, box))) apercu_recadrer((ApercuImage *)&cote[0], c[0], c[1], c[2]);
      gpu_arbres = keep;
      if (ra & 2) note_set(x1 ? X1_NOTE : "Détail agrandi : sapins et haies redessinés (aiguilles, neige), mêmes couleurs.");
      else note_set("Pas d'arbre dans cette image (visible en course).");
      break;
    }
    case 10: {
      etiq_actuel = fx_snow != 0;
      double fb[3] = {0.5, 0.65, 0.35};
      // Snow passes its own mode bits besides the switch: 32 for "avec" and 16 for "sans".
      ra = rendre(s2, -1, -1, -1, 1, -1, 32, 4, 1, box);
      crop_classe(ra, box, 1, 0.35, 0.35, fb, c);
      if (ra & 2) {
        // The centre is held between 0.5 and 0.7 of the height. Snow centred at 0.85 is shown
        // around 0.7, so the 0.35 crop covers 0.525 to 0.875.
        c[1] = c[1] < 0.5 ? 0.5 : c[1] > 0.7 ? 0.7 : c[1];
        c[2] = 0.35;
      }
      if (ra) apercu_recadrer((ApercuImage *)&cote[1], c[0], c[1], c[2]);
      if ((rs = rendre(s2, -1, -1, -1, 0, -1, 16, 0, 1, box))) apercu_recadrer((ApercuImage *)&cote[0], c[0], c[1], c[2]);
      if (ra & 2)
        note_set(x1 ? X1_NOTE
                    : "Détail agrandi : relief et paillettes de la neige (effet dans l'image, le jeu ne change pas).");
      else note_set("Pas de neige dans cette image (visible en course).");
      break;
    }
    case 11: {
      etiq_actuel = fx_light != 0;
      if ((ra = rendre(s2, -1, -1, -1, -1, 1, 0, 5, 1, box))) apercu_recadrer((ApercuImage *)&cote[1], 0.5, 0.5, 0.7);
      if ((rs = rendre(s2, -1, -1, -1, -1, 0, 0, 0, 1, box))) apercu_recadrer((ApercuImage *)&cote[0], 0.5, 0.5, 0.7);
      if (ra & 2) note_set(x1 ? X1_NOTE : "Occlusion ambiante (creux assombris) et brume au loin.");
      else note_set("Pas de décor en 3D dans cette image (visible en course).");
      break;
    }
  }
  k.ra = ra;
  k.rs = rs;
}

// Makes both pictures, labels and note for one menu line. Everything the drawing reads is reset
// first, so nothing of the previous line survives an item that sets only part of it.
void calcule(int item, int wide, int in_race, int lissage, int interpolation) {
  double t0 = maintenant();
  cote[0].valide = cote[1].valide = 0;
  note[0] = 0;
  disposition = 0;
  sans_images = 0;
  etiq_actuel = 1;
  strcpy(etiq[0], "sans");
  strcpy(etiq[1], "avec");
  wide_cur = wide;
  course_cur = in_race;
  int s = gpu_scale, s2 = s > 2 ? s : 2, x1 = s == 1;
  int box[4], ra = 0, rs = 0, pictures = 1;
  switch (item) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: {
      Calc k{item, wide, in_race, lissage, s, s2, x1, {0, 0, 0, 0}, {0, 0, 0}, 0, 0};
      if (item <= 5) display_items(k);
      else enhancement_items(k);
      ra = k.ra;
      rs = k.rs;
      break;
    }
    case 12: {
      strcpy(etiq[0], "image du jeu");
      strcpy(etiq[1], "intermédiaire");
      etiq_actuel = interpolation != 0;
      if ((rs = rendre(s, -1, -1, -1, -1, -1, 0, 0, 1, box))) apercu_recadrer((ApercuImage *)&cote[0], 0.5, 0.6, 0.45);
      // Time 0.5 asks for the moment halfway between the last two game frames, against 1 for the
      // last frame itself. Bit 4 of the result says whether such an in-between picture was really
      // made, and picks the note.
      if ((ra = rendre(s, -1, -1, -1, -1, -1, 0, 0, 0.5, box))) apercu_recadrer((ApercuImage *)&cote[1], 0.5, 0.6, 0.45);
      note_set(ra & 4 ? "Une image calculée entre deux images du jeu (sommets glissés) : le mouvement passe de 25 à 50 "
                        "et plus."
                      : "Pas d'image intermédiaire ici : les deux dernières images du jeu diffèrent trop (rouvrir en "
                        "pleine descente).");
      break;
    }
    case 0:
      note_set("Pas d'aperçu : la même image, sur tout l'écran.");
      pictures = 0;
      break;
    case 13:
      note_set("Pas d'aperçu : la même image, dans une fenêtre plus grande.");
      pictures = 0;
      break;
    case 14:
      note_set("Pas d'aperçu fixe : flocons qui fusent, poudreuse et gouttes sur l'objectif, visibles en course et en "
               "mouvement.");
      pictures = 0;
      break;
    default:
      pictures = 0;
      break;
  }
  // A comparison needs both sides; if either render failed, the general message replaces the
  // item's own note. Items without pictures keep theirs.
  if (pictures && !(ra && rs)) {
    sans_images = 1;
    note_set(SANS_IMAGE);
  }
  if (!pictures) sans_images = 1;
  derniere_ms = maintenant() - t0;
}

}  // namespace

// Called with the menu's present state; returns at once while nothing has changed. The lock is
// held to the end because the renders alter the shared graphics switches for a while.
void apercu_maj(int item, int wide, int in_race, int lissage, int interpolation) {
  PipeLock g;
  // Everything that can change the pictures belongs in this key: a new setting left out of it
  // would leave old pictures on screen. The flip and vblank counts stand for the game frame.
  int k[16] = {item,
               (int)gpu_flips,
               gpu_scale,
               gpu_hdtex,
               gpu_hd2d,
               gpu_arbres,
               ciel_on,
               fx_snow,
               fx_light,
               gpu_subpixel,
               gpu_perspective,
               interpolation,
               lissage,
               wide,
               in_race,
               zel_mach ? (int)zel_mach->vblank_count : 0};
  // With an unchanged key, work is done only when a background look is pending and 700 ms have
  // passed since the last one. A changed key drops the looks pending for the former line.
  if (!memcmp(k, cle, sizeof k)) {
    if (relance_n == 0) return;
    if (maintenant() - relance_t < 700) return;
    relance_n--;
  } else {
    relance_n = 0;
  }
  memcpy(cle, k, sizeof k);
  calcule(item, wide, in_race, lissage, interpolation);
}

double apercu_ms(void) { return derniere_ms; }
// Spoils the key so that the next apercu_maj makes the pictures again.
void apercu_oublie(void) { cle[0] = -1; }

// ---- drawing ----

namespace {

const u32 TEXTE = 0x96A0BE, ACTUEL = 0xF0C828, CADRE = 0x5A6082;

}  // namespace

// True for the second and later bytes of a UTF-8 character, which have the form 10xxxxxx. Stepping
// back over them finds where the character starts: "é" is C3 A9, and only A9 matches.
static bool suite(char ch) { return ((u8)ch & 0xC0) == 0x80; }

// The note cut into at most three lines of width pixels, at spaces; a note
// that needs more ends its third line with an ellipsis.
int apercu_note_lignes(Font *f, int width, char lines[3][160], int *cut_short) {
  const char *rest = note;
  int n = 0;
  if (cut_short) *cut_short = 0;
  while (*rest) {
    // Three lines are full and text remains. The third line's last character gives way to the
    // ellipsis, whose four copied bytes include the closing zero.
    if (n == 3) {
      if (cut_short) *cut_short = 1;
      char *l = lines[2];
      size_t m = strlen(l);
      if (m > 3) {
        size_t e = m - 1;
        while (e > 0 && suite(l[e])) e--;
        // Room for the three bytes of the ellipsis, never half a character.
        while (e > 0 && e + 4 > 160) {
          e--;
          while (e > 0 && suite(l[e])) e--;
        }
        memcpy(l + e, "…", 4);
      }
      break;
    }
    char *l = lines[n++];
    size_t len = strlen(rest);
    if (len > 159) {
      len = 159;
      while (len > 0 && suite(rest[len])) len--;
    }
    memcpy(l, rest, len);
    l[len] = 0;
    if (text_right(f, l) <= width) break;
    // The last space whose left part still fits wins, so each line takes as many words as it can.
    // The search starts at 1, so a cut cannot leave an empty line.
    size_t cut = 0;
    for (size_t i = 1; i < len; i++)
      if (l[i] == ' ' && text_right(f, l, i) <= width) cut = i;
    if (cut) l[cut] = 0;
    else cut = len;
    rest += cut;
    while (*rest == ' ') rest++;
  }
  return n;
}

void apercu_dessine(Canvas *c, int left, int top, int right, int bottom, Font *, Font *small, int lissage) {
  int width = right - left, half = font_height(small) / 2;
  char lines[3][160];
  int n = 0, e = 0;
  // A note that needs more than three lines is set smaller, down to the
  // floor size, where it is cut.
  Font *nf = small;
  if (note[0]) {
    for (int k = font_height(small), floor = text_floor(k); k >= floor; k--) {
      Font *f = font_sized(small, k);
      // Leaving before nf changes keeps the font and the cut lines of the last size that worked in
      // step with each other.
      if (!f) break;
      int cut;
      nf = f;
      n = apercu_note_lignes(f, width, lines, &cut);
      if (!cut) break;
    }
    e = n * font_height(nf);
  }
  int tm = font_height(small), tn = font_height(nf);
  if (!sans_images && cote[0].valide && cote[1].valide) {
    // The frames follow the shape the game has on screen, 16:9 only in a wide race. The picture
    // shape item starts from 4:3, and its second frame gets its own shape further down.
    int A = 4, B = 3;
    if (wide_cur && course_cur) A = 16, B = 9;
    if (disposition == 1) A = 4, B = 3;
    // Height left for the pictures once the note and a gap of half a line are taken off. Each
    // picture also needs a label line and 4 pixels.
    int av = (bottom - top) - e - (note[0] ? half : 0);
    int ws = (width - half) / 2, hs = ws * B / A;
    if (av < hs + tm + 4) {
      hs = av - tm - 4;
      ws = hs * A / B;
    }
    // Both layouts are sized and the one with wider pictures wins. With 260 pixels of height, tm
    // 16, half 8 and 4:3 frames, stacking gives 141 x 106. A width of 400 allows 196 x 147 side by
    // side, which wins; a width of 200 allows only 96 x 72, so the pictures are stacked.
    int ht = (av - half - 2 * tm - 8) / 2, wt = ht * A / B;
    if (wt > width) {
      wt = width;
      ht = width * B / A;
    }
    int stacked = ws < wt;
    int pw = ws > wt ? ws : wt, ph = stacked ? ht : hs;
    int x0 = left + (width - (stacked ? pw : 2 * pw + half)) / 2;
    int block = stacked ? 2 * (tm + ph + 4) + half : tm + ph + 4;
    int y0 = top + (av - block) / 2;
    for (int i = 0; i < 2; i++) {
      int x = x0 + (i == 1 && !stacked ? pw + half : 0);
      int y = y0 + (i == 1 && stacked ? tm + ph + 4 + half : 0);
      int a2 = A, b2 = B;
      if (i == 1 && disposition == 1) a2 = 16, b2 = 9;
      // Both frames share one width, so the 16:9 one is lower: 196 across gives 110 instead of
      // 147. It is then centred in the height of its neighbour.
      int hi = i == 0 ? ph : pw * b2 / a2;
      int cur = i == etiq_actuel;
      char lab[64];
      snprintf(lab, sizeof lab, "%s%s", etiq[i], cur ? "  (réglage actuel)" : "");
      // When the long mark does not fit above the picture, a star replaces it.
      if (cur && text_right(small, lab) > pw) snprintf(lab, sizeof lab, "%s *", etiq[i]);
      text_fit(c, small, x, y, pw, lab, cur ? ACTUEL : TEXTE);
      int ry = y + tm + 4 + (ph - hi) / 2;
      cv_fill(c, x, ry, x + pw, ry + hi, 0);
      // The scaling item shows side 0 sharp and side 1 smooth whatever the setting; the other
      // items follow the player's choice.
      int smooth = disposition == 2 ? i : lissage;
      const Image &p = cote[i];
      // Outside races the game stays 4:3 on a wide screen, so the picture is centred and the black
      // fill shows as bars: in a 196 x 110 frame it is 146 across, with 25 pixels on each side.
      if (disposition == 1 && i == 1 && !course_cur) {
        int w43 = hi * 4 / 3;
        if (hi > 0 && w43 > 0) cv_stretch(c, x + (pw - w43) / 2, ry, w43, hi, p.px, p.w, p.h, p.w, smooth);
      } else if (pw > 0 && hi > 0) {
        cv_stretch(c, x, ry, pw, hi, p.px, p.w, p.h, p.w, smooth);
      }
      cv_frame(c, x - 1, ry - 1, x + pw + 1, ry + hi + 1, cur ? ACTUEL : CADRE);
    }
    for (int k = 0; k < n; k++) text_draw(c, nf, left, bottom - n * tn + k * tn, lines[k], TEXTE);
  } else if (note[0]) {
    // Without pictures the note is centred in the area: from 0 to 300, two lines of 16 pixels
    // start at 166 - 32 = 134 and end at 166.
    for (int k = 0; k < n; k++) text_draw(c, nf, left, (top + bottom + e) / 2 - n * tn + k * tn, lines[k], TEXTE);
  }
}
