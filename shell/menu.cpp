// Settings menu model and the modified edition's game options.
#include "shell/menu.h"

#include <cstdio>
#include <cstring>

#include "core/machine.h"
#include "enhance/ciel.h"
#include "shell/options.h"
#include "shell/regions.h"
#include "shell/settings.h"
#include "shell/version.h"
#include "shell/window.h"

int menu_open;
int menu_tab = 6;
int menu_cursor;
int menu_action;
char menu_auto_status[128];
int menu_korvo;

namespace {

const u32 OPT_WORD = 0x80057438;  // options 0..31, one bit each
const u32 OPT_HALF = 0x80057440;  // option 32 is bit 15 of this halfword

// Indexed by option number, not by screen position. A label can repeat because the game modes have
// separate bits: AIR CONTROL is option 3 in COMP, 27 in FREE, 28 in AIR, 29 in PIPE and 30 in
// PARK.
const char *const LINES[33] = {
    "BIG AIR MASTER JUMP AT MAX", "LIVE HALF-PIPE MARKS",      "NOTICE WITH UNLOCK SCREEN",
    "AIR CONTROL",                "KNOCK RIDERS DOWN",         "WIDESCREEN 16:9",
    "RACE RADAR LINE",            "RACE RANKING",              "SPECIAL BOARDS ALWAYS",
    "NEW HARD+MIRROR CUP",        "BOSS GRAY SNOWMAN IN COMP", "HIDDEN OUTFITS FOR GIRLS",
    "CAN MAX RIDERS AND BOARD",   "BIG AIR MASTER KEYS SHOWN", "PROGRESS PAGE (MENU)",
    "SKIP QUALIFYING (SELECT)",   "TAMBRO TEVO VESNA PARK ICONS", "FALLS AS A NUMBER",
    "UNLOCK EVERYTHING",          "DWR STYLE BOOST",           "RETRY ROUND (3 PER CUP)",
    "DWR STYLE BOOST",            "REAR VIEW (O)",             "REAR VIEW (O)",
    "REAR VIEW (O)",              "REAR VIEW (O)",             "REAR VIEW (O)",
    "AIR CONTROL",                "AIR CONTROL",               "AIR CONTROL",
    "AIR CONTROL",                "-",                         "SIGNATURE ON TITLE SCREEN",
};

// Only the first n entries of opt count. The rest are zero, and 0 is itself a real option, so n
// must be kept in step with the list.
struct GameTab {
  const char *name;
  int n;
  int opt[11];
};
const GameTab TABS[6] = {
    {"COMP", 11, {22, 19, 3, 7, 6, 17, 4, 20, 15, 9, 10}},
    {"FREE", 4, {23, 21, 17, 27}},
    {"AIR", 4, {13, 0, 24, 28}},
    {"PIPE", 3, {1, 25, 29}},
    {"PARK", 3, {16, 26, 30}},
    {"GAME", 7, {11, 12, 8, 14, 2, 5, 32}},
};

// Guest code ranges holding the game's own menu entry for the modified
// edition's options.
const u32 HIDE[10][2] = {
    {0x800654A8, 0x8006562C}, {0x8006F680, 0x8006F71C}, {0x8006F7C4, 0x8006F83C}, {0x8003BD98, 0x8003BE10},
    {0x80040AA4, 0x80040B0C}, {0x8003EAC4, 0x8003EB30}, {0x800123C8, 0x80012448}, {0x80083844, 0x80083C00},
    {0x8005C8B0, 0x8005C968}, {0x800846A8, 0x80085EA8},
};

// The mask drops the segment bits of a guest address and its two lowest bits, leaving an aligned
// offset in 2 MB of RAM: 0x80057438 becomes 0x57438. memcpy keeps the access free of host aliasing
// and alignment rules.
u32 rd32(u32 a) {
  u32 v;
  memcpy(&v, zel_mach->ram + (a & 0x1FFFFC), 4);
  return v;
}
void wr32(u32 a, u32 v) { memcpy(zel_mach->ram + (a & 0x1FFFFC), &v, 4); }
u16 rd16(u32 a) {
  u16 v;
  memcpy(&v, zel_mach->ram + (a & 0x1FFFFE), 2);
  return v;
}
void wr16(u32 a, u16 v) { memcpy(zel_mach->ram + (a & 0x1FFFFE), &v, 2); }

// In C++ the remainder of a negative number is negative or zero, so m is added back: mod(-1, 3) is
// (-1 + 3) % 3 = 2. m must be above zero.
int mod(int v, int m) { return (v % m + m) % m; }

// Rewrites a code word only when it holds one of the two forms the game or
// an earlier patch left there: anything else is not the code we know.
void patch(u32 a, int on, u32 when_on, u32 when_off) {
  u32 want = on ? when_on : when_off, cur = rd32(a);
  if (cur != want && (cur == when_on || cur == when_off)) wr32(a, want);
}

// Longer text is cut at 63 bytes for the label and 39 for the value. The limits count bytes, and
// an accented letter takes two in UTF-8.
void line(MenuLine *l, const char *label, const char *value) {
  snprintf(l->label, sizeof l->label, "%s", label);
  snprintf(l->value, sizeof l->value, "%s", value);
}

const char *yn(int v, const char *on, const char *off) { return v ? on : off; }

int tab_of(int t) { return mod(t, 10); }

// CONFORT line index as if the hidden-entry line were always there.
int confort_line(int i) { return !menu_korvo && i >= 4 ? i + 1 : i; }

}  // namespace

void menu_init(int present) {
  menu_korvo = present;
  menu_tab = present ? 0 : 6;
}

int menu_ntabs(void) { return 10; }

const char *menu_tab_name(int tab) {
  if (tab >= 0 && tab < 6) return TABS[tab].name;
  if (tab == 6) return "AFFICHAGE";
  if (tab == 7) return "SON";
  if (tab == 8) return "CONFORT";
  return "VERSIONS";
}

// For most options a clear bit means on; options 5 and 18 are the reverse, and option 32 is read
// from its own halfword. With the word at 0x20, option 5 is on because its bit is set, and option
// 4 is on because its bit is clear. Other numbers give 0.
int menu_korvo_bit_on(int option) {
  if (option == 32) return !(rd16(OPT_HALF) & 0x8000);
  if (option < 0 || option > 31) return 0;
  int set = rd32(OPT_WORD) >> option & 1;
  return option == 5 || option == 18 ? set : !set;
}

int menu_korvo_widescreen(void) { return menu_korvo && (rd32(OPT_WORD) >> 5 & 1); }

// Fills l from index 0 and gives the count. The position of a line is its identity: menu_input
// acts on the same index, so a line added or moved here needs the same change there.
int menu_lines(MenuLine *l) {
  int tab = menu_tab;
  if (tab >= 0 && tab < 6) {
    const GameTab &t = TABS[tab];
    for (int i = 0; i < t.n; i++) line(&l[i], LINES[t.opt[i]], menu_korvo_bit_on(t.opt[i]) ? "ON" : "OFF");
    return t.n;
  }
  const Settings &c = settings_cfg;
  if (tab == 6) {
    static const char *const FORMAT[3] = {"auto (16:9 si l'option du Korvo)", "4:3", "16:9"};
    static const char *const RES[4] = {"x1 (d'origine)", "x2", "x3", "x4"};
    static const char *const SIZE[4] = {"640 x 480", "960 x 720", "1280 x 960", "1600 x 1200"};
    line(&l[0], "Plein écran", yn(c.plein_ecran, "oui", "non"));
    line(&l[1], "Format de l'image", FORMAT[mod(c.format, 3)]);
    line(&l[2], "Lissage de l'image", yn(c.lissage, "doux", "net (pixels)"));
    line(&l[3], "Résolution interne", RES[mod(c.resolution, 4)]);
    line(&l[4], "Précision des sommets", yn(c.sous_pixel, "fine (sans tremblement)", "d'origine (tremblement)"));
    line(&l[5], "Perspective des textures", yn(c.perspective, "corrigée", "d'origine (gondole)"));
    line(&l[6], "Textes redessinés (x2 à x4)", yn(c.textes_redessines, "oui (vectoriels)", "non (pixels)"));
    line(&l[7], "Textures (en x2 à x4)", yn(c.textures_hd, "lissées (essai)", "d'origine (pixels)"));
    line(&l[8], "Fonds des courses (x2 à x4)", yn(ciel_cfg, "réalistes", "d'origine (pixels)"));
    line(&l[9], "Arbres redessinés (x2 à x4)", yn(c.arbres, "oui (sapins, haies)", "non (pixels)"));
    line(&l[10], "Neige poudreuse (x2 à x4)", yn(c.neige_poudreuse, "oui", "non (texture d'origine)"));
    line(&l[11], "Éclairage réaliste (x2 à x4)", yn(c.eclairage_realiste, "oui (occlusion, brume)", "non"));
    line(&l[12], "Images par seconde",
         yn(c.interpolation, wnd_no_sync ? "fluides, sans effet (pas de synchro)" : "fluides (interpolées)",
            "d'origine (25 en course)"));
    // The size given, when the screen could not hold the one asked for.
    char size[40];
    int aw, ah;
    wnd_size(wnd_wide, &aw, &ah);
    if (wnd_given_w > 0 && !wnd_is_full && (wnd_given_w != aw || wnd_given_h != ah))
      snprintf(size, sizeof size, "%d x %d (au lieu de %d x %d)", wnd_given_w, wnd_given_h, aw, ah);
    else
      snprintf(size, sizeof size, "%s", SIZE[mod(c.taille, 4)]);
    line(&l[13], "Taille de la fenêtre", size);
    line(&l[14], "Sensation de vitesse (x2 à x4)", yn(c.sensation_vitesse, "oui (neige au visage)", "non"));
    return 15;
  }
  if (tab == 7) {
    char v[40];
    snprintf(v, sizeof v, "%d %%", c.volume * 10);
    line(&l[0], "Volume", v);
    // Edition 2 has no music line; menu_input sees the count of 1 and leaves the music choice
    // alone.
    if (version_edition == 2) return 1;
    line(&l[1], "Musiques", version_music_label());
    return 2;
  }
  if (tab == 8) {
    int n = 0;
    line(&l[n++], "Passer l'intro (au prochain lancement)", yn(c.passer_intro, "oui", "non"));
    line(&l[n++], "Jauge de charge des figures", yn(c.jauge_figures, "oui", "non"));
    line(&l[n++], "Sauvegarde rapide (Entrée : maintenant)", "F5");
    line(&l[n++], "La recharger (Entrée : maintenant)", "Maj+F5, F9");
    // This line exists only with the modified edition, so the tab has 7 lines with it and 6
    // without; confort_line makes up for the shift.
    if (menu_korvo)
      line(&l[n++], "Entrée KORVO du menu du jeu", yn(c.entree_korvo_jeu, "visible", "cachée (ce menu la remplace)"));
    line(&l[n++], "Musique des menus continue",
         yn(c.musique_menus_continue, "oui (reprend où elle en était)", "non (repart du début)"));
    line(&l[n++], "Qualité automatique (si l'image saccade)", yn(c.qualite_auto, "oui", "non"));
    return n;
  }
  int n = regions_menu_lines(l);
  // menu_input uses the count as a divisor and as the bound of an array of MENU_MAX_LINES, so it
  // is held within 0..16.
  return n < 0 ? 0 : n > MENU_MAX_LINES ? MENU_MAX_LINES : n;
}

void menu_player_settings_save(void) {
  // A window test's command-line values and scripted changes are not the
  // player's settings.
  if (opt_cur.wt_n <= 0) settings_save();
}

int menu_input(int action) {
  MenuLine lines[MENU_MAX_LINES];
  int n = menu_lines(lines);
  switch (action) {
    case MK_UP:
    case MK_DOWN:
      if (n > 0) menu_cursor = mod(menu_cursor + (action == MK_UP ? n - 1 : 1), n);
      return 0;
    case MK_CLOSE:
      menu_open = 0;
      menu_player_settings_save();
      return 0;
    case MK_PREV_TAB:
    case MK_NEXT_TAB: {
      int t = tab_of(menu_tab);
      // Adding 9 modulo 10 steps back by one. Without the modified edition tabs 0 to 5 are passed
      // over, so going back from 6 lands on 9; the loop ends because tabs 6 to 9 are open in both
      // cases.
      do t = (t + (action == MK_PREV_TAB ? 9 : 1)) % 10;
      while (t < 6 && !menu_korvo);
      menu_tab = t;
      menu_cursor = 0;
      return 0;
    }
    case MK_LEFT:
    case MK_RIGHT:
    case MK_CHANGE:
      break;
    default:
      return 0;
  }
  // MK_CHANGE counts as a step forward, like MK_RIGHT; on two-state lines the direction makes no
  // difference.
  int d = action == MK_LEFT ? -1 : 1;
  int tab = menu_tab, cur = menu_cursor;
  Settings &c = settings_cfg;
  if (tab >= 0 && tab < 6) {
    if (cur < 0 || cur >= TABS[tab].n) return 0;
    int o = TABS[tab].opt[cur];
    if (o == 32) {
      wr16(OPT_HALF, rd16(OPT_HALF) ^ 0x8000);
      return 0;
    }
    // The shift binds tighter than ^, so this flips bit o alone. w keeps the new word for the
    // patches below.
    u32 w = rd32(OPT_WORD) ^ 1u << o;
    wr32(OPT_WORD, w);
    if (o == 4 || o == 5) {
      // Knock-downs and the wide picture are read by code the game set up
      // long before: patch it so the change shows at once.
      patch(0x80028BF4, w >> 4 & 1, 0x0801CDC5, 0x27BDFFE0);  // j 0x80073714 / addiu sp, sp, -32
      // The word after a MIPS jump runs before the jump takes effect, so it has to become a nop
      // together with the jump, or the stack store would still run without its frame.
      patch(0x80028BF8, w >> 4 & 1, 0x00000000, 0xAFBF001C);  // nop / sw ra, 28(sp)
      patch(0x80059288, w >> 5 & 1, 0x00000C00, 0x00001000);
    }
    return 0;
  }
  if (tab == 6) {
    switch (cur) {
      case 0: c.plein_ecran ^= 1; break;
      case 1: c.format = mod(c.format + d, 3); break;
      case 2: c.lissage ^= 1; break;
      case 3: c.resolution = mod(c.resolution + d, 4); break;
      case 4: c.sous_pixel ^= 1; break;
      case 5: c.perspective ^= 1; break;
      case 6: c.textes_redessines ^= 1; break;
      case 7: c.textures_hd ^= 1; break;
      case 8: ciel_cfg ^= 1; break;
      case 9: c.arbres ^= 1; break;
      case 10: c.neige_poudreuse ^= 1; break;
      case 11: c.eclairage_realiste ^= 1; break;
      case 12: c.interpolation ^= 1; break;
      case 13: c.taille = mod(c.taille + d, 4); break;
      case 14: c.sensation_vitesse ^= 1; break;
      default: return 0;
    }
    return 1;
  }
  if (tab == 7) {
    if (cur == 0) {
      c.volume += d;
      // Volume stops at 0 and 10 instead of wrapping as the other lists do.
      c.volume = c.volume < 0 ? 0 : c.volume > 10 ? 10 : c.volume;
    } else if (cur == 1 && n > 1) {
      c.musiques_autre_version ^= 1;
      version_music_apply();
    }
    return 0;
  }
  if (tab == 8) {
    if (cur < 0 || cur >= n) return 0;
    // Turns the cursor into the index with the hidden line counted: without the modified edition,
    // cursor 4 is the menu music line and becomes 5.
    switch (confort_line(cur)) {
      case 0: c.passer_intro ^= 1; break;
      case 1: c.jauge_figures ^= 1; break;
      case 2:
      case 3:
        // Left and right do nothing on these two lines. Index 2 asks for action 1 (save) and index
        // 3 for action 2 (load); the menu then closes and the settings are written, as on
        // MK_CLOSE.
        if (action == MK_CHANGE) {
          menu_action = confort_line(cur) - 1;
          menu_open = 0;
          menu_player_settings_save();
        }
        break;
      case 4: c.entree_korvo_jeu ^= 1; break;
      case 5: c.musique_menus_continue ^= 1; break;
      case 6: c.qualite_auto ^= 1; return 1;
    }
    return 0;
  }
  if (cur >= 0 && cur < n) regions_menu_toggle(cur);
  return 0;
}

// A patched spot no longer matches either pattern, so running this each frame changes nothing more
// until the game's original words come back, for example when code is loaded again.
void menu_korvo_hide_tick(void) {
  if (!menu_korvo || settings_cfg.entree_korvo_jeu) return;
  for (const auto &r : HIDE) {
    // The pattern reads 7 words, up to j + 24, hence the 28 bytes that must fit before the end of
    // the range.
    for (u32 j = r[0]; j + 28 <= r[1]; j += 4) {
      u32 w0 = rd32(j), w1 = rd32(j + 4), w2 = rd32(j + 8);
      if (w0 == 0x240C004C && w1 == 0x240D004C && w2 >> 26 == 3 && rd32(j + 24) >> 26 == 2) {
        // addiu t4/t5, zero, 0x4C then a call: the call becomes the jump
        // that follows, skipping the entry.
        wr32(j + 8, rd32(j + 24));
      } else if (w0 == 0x24080002 && w1 >> 16 == 0x3C01 && w2 >> 16 == 0xAC28) {
        // addiu t0, zero, 2 stored through at: store 0 instead.
        wr32(j, 0x24080000);
      }
    }
  }
}
