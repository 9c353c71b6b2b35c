// Stand-in until the other-edition substitutions are built: no file is
// substituted, so every sector reaches the game as read, and the VERSIONS
// tab has no line. The three settings are still kept, so a settings file
// written meanwhile does not lose the player's choices.
#include "shell/regions.h"

#include <cstring>

namespace {
int reg_title, reg_panels, reg_loadmus;
}

void regions_sector(u32, u8 *) {}
void regions_apply(void) {}
int regions_menu_lines(MenuLine *) { return 0; }
void regions_menu_toggle(int) {}

int regions_ini(const char *key, int value) {
  int *to = !strcmp(key, "ecran_titre_autre_version")          ? &reg_title
            : !strcmp(key, "panneaux_autre_version")            ? &reg_panels
            : !strcmp(key, "musique_chargement_autre_version") ? &reg_loadmus
                                                                : nullptr;
  if (!to) return 0;
  *to = value != 0;
  return 1;
}

void regions_ini_save(FILE *f) {
  fprintf(f, "ecran_titre_autre_version=%d\npanneaux_autre_version=%d\nmusique_chargement_autre_version=%d\n",
          reg_title, reg_panels, reg_loadmus);
}
