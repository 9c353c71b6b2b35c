// The settings record and its file. The file is plain "key=value" lines the
// player may edit by hand, so reading it is forgiving: a malformed line is
// skipped and an out-of-range value falls back to a safe one.
#include "shell/settings.h"

#include <cstdio>
#include <cstring>

#include "enhance/ciel.h"
#include "platform/plat.h"
#include "shell/regions.h"

Settings settings_cfg;
char settings_music_path[CHEMIN_MAX];
char settings_ini_path[CHEMIN_MAX];

namespace {

// Fields whose value only means on or off, by key; the others are read by
// hand below with their own ranges.
struct Switch {
  const char *key;
  int Settings::*field;
};
const Switch SWITCHES[] = {
    {"plein_ecran", &Settings::plein_ecran},
    {"lissage", &Settings::lissage},
    {"sous_pixel", &Settings::sous_pixel},
    {"perspective", &Settings::perspective},
    {"interpolation", &Settings::interpolation},
    {"textures_hd", &Settings::textures_hd},
    {"textes_redessines", &Settings::textes_redessines},
    {"passer_intro", &Settings::passer_intro},
    {"jauge_figures", &Settings::jauge_figures},
    {"musiques_autre_version", &Settings::musiques_autre_version},
    {"neige_poudreuse", &Settings::neige_poudreuse},
    {"eclairage_realiste", &Settings::eclairage_realiste},
    {"entree_korvo_jeu", &Settings::entree_korvo_jeu},
    {"musique_menus_continue", &Settings::musique_menus_continue},
    {"qualite_auto", &Settings::qualite_auto},
    {"arbres", &Settings::arbres},
    {"sensation_vitesse", &Settings::sensation_vitesse},
};

int in(int v, int lo, int hi, int otherwise) { return v >= lo && v <= hi ? v : otherwise; }

void take(const char *key, int v) {
  if (regions_ini(key, v)) return;
  if (!strcmp(key, "format")) settings_cfg.format = in(v, 0, 2, 0);
  else if (!strcmp(key, "volume")) settings_cfg.volume = in(v, 0, 10, 10);
  else if (!strcmp(key, "taille")) settings_cfg.taille = in(v, 0, 3, 0);
  else if (!strcmp(key, "resolution")) settings_cfg.resolution = in(v, 1, 4, 2) - 1;
  else if (!strcmp(key, "fonds_realistes")) ciel_cfg = v != 0;
  else
    for (const Switch &s : SWITCHES)
      if (!strcmp(key, s.key)) settings_cfg.*s.field = v != 0;
}

}  // namespace

void settings_load(const char *dir) {
  // A path that does not fit would name another file: keep no file at all.
  if (!path_make(settings_ini_path, sizeof settings_ini_path, "des réglages", "réglages par défaut, non gardés", "%szelnative.ini", dir))
    return;
  // A pipe or a device would never end (or never start): plain files only.
  int kind;
  FILE *f = plat_open_plain(settings_ini_path, 'r', &kind);
  if (!f) {
    if (kind == PLAT_FOLDER || kind == PLAT_OTHER)
      fprintf(stderr, "%s n'est pas un fichier ordinaire : réglages par défaut\n", settings_ini_path);
    else if (kind == PLAT_REGULAR)
      fprintf(stderr, "%s illisible : réglages par défaut\n", settings_ini_path);
    return;
  }
  // A file saved by a text editor may begin with a byte-order mark.
  int c0 = fgetc(f), c1 = fgetc(f), c2 = fgetc(f);
  if (!(c0 == 0xEF && c1 == 0xBB && c2 == 0xBF)) rewind(f);
  // Room for a whole path after its key.
  char line[CHEMIN_MAX + 32];
  for (;;) {
    // Lines are measured by the bytes read: a NUL byte inside one must not
    // let its tail through as a line of its own.
    size_t n = 0;
    int c = 0;
    while (n < sizeof line - 1 && (c = fgetc(f)) != EOF) {
      line[n++] = (char)c;
      if (c == '\n') break;
    }
    if (n == 0) break;
    line[n] = 0;
    // The rest of an over-long line is dropped, not read as a line of its own.
    int cut = n == sizeof line - 1 && line[n - 1] != '\n';
    if (cut)
      while ((c = fgetc(f)) != EOF && c != '\n') {
      }
    static const char MUSIC[] = "musiques_de=";
    if (!strncmp(line, MUSIC, sizeof MUSIC - 1)) {
      const char *p = line + sizeof MUSIC - 1;
      size_t k = strcspn(p, "\r\n");
      // A cut path names another disc: none is taken.
      if (cut || k > sizeof settings_music_path - 1) {
        fprintf(stderr, "%s : chemin de musiques_de trop long (%d caractères au plus), ignoré\n", settings_ini_path,
                (int)sizeof settings_music_path - 1);
        k = 0;
      }
      memcpy(settings_music_path, p, k);
      settings_music_path[k] = 0;
      continue;
    }
    char key[64];
    int v;
    if (sscanf(line, "%63[^=]=%d", key, &v) == 2) take(key, v);
  }
  fclose(f);
}

namespace {

// A temporary of ours left by a killed save begins with the first key.
int ini_ours(const u8 *head, size_t n) {
  static const char FIRST[] = "plein_ecran=";
  return n >= sizeof FIRST - 1 && !memcmp(head, FIRST, sizeof FIRST - 1);
}

}  // namespace

void settings_save(void) {
  if (!settings_ini_path[0]) return;
  // A linked settings file is the player's own file elsewhere: the link's
  // target is rewritten and the link kept.
  static char target[4096];
  if (!plat_link_target(settings_ini_path, target, sizeof target)) {
    fprintf(stderr, "%s : lien sans fin ou chemin trop long, réglages non enregistrés\n", settings_ini_path);
    return;
  }
  int kind = plat_file_kind(target);
  if (kind != PLAT_ABSENT && kind != PLAT_REGULAR) {
    fprintf(stderr, "%s n'est pas un fichier ordinaire : réglages non enregistrés\n", target);
    return;
  }
  // Written beside under a name made for it (never an existing file or
  // link) and moved over the old file, so a full disc or a crash mid-write
  // never leaves the player with half a settings file.
  static char tmp[sizeof target + 16];
  FILE *f = plat_temp_beside(target, tmp, sizeof tmp, ini_ours);
  if (!f) return;
  const Settings &c = settings_cfg;
  fprintf(f,
          "plein_ecran=%d\nformat=%d\nlissage=%d\nvolume=%d\ntaille=%d\nresolution=%d\nsous_pixel=%d\nperspective=%d\n"
          "interpolation=%d\ntextures_hd=%d\ntextes_redessines=%d\npasser_intro=%d\njauge_figures=%d\n",
          c.plein_ecran, c.format, c.lissage, c.volume, c.taille, c.resolution + 1, c.sous_pixel, c.perspective,
          c.interpolation, c.textures_hd, c.textes_redessines, c.passer_intro, c.jauge_figures);
  // A line break inside the path would start a line of its own in the file.
  fprintf(f, "musiques_autre_version=%d\nmusiques_de=%.*s\n", c.musiques_autre_version,
          (int)strcspn(settings_music_path, "\r\n"), settings_music_path);
  fprintf(f, "fonds_realistes=%d\n", ciel_cfg);
  fprintf(f, "neige_poudreuse=%d\neclairage_realiste=%d\n", c.neige_poudreuse, c.eclairage_realiste);
  fprintf(f, "entree_korvo_jeu=%d\n", c.entree_korvo_jeu);
  fprintf(f, "musique_menus_continue=%d\nqualite_auto=%d\n", c.musique_menus_continue, c.qualite_auto);
  fprintf(f, "arbres=%d\n", c.arbres);
  fprintf(f, "sensation_vitesse=%d\n", c.sensation_vitesse);
  regions_ini_save(f);
  int bad = ferror(f);
  if (fclose(f) != 0 || bad || !plat_replace_file(tmp, target)) {
    plat_remove(tmp);
    fprintf(stderr, "%s : écriture impossible, réglages non enregistrés\n", target);
  }
}
