// Edition detection, by the boot file that SYSTEM.CNF names, and the search
// for the other edition's disc.
#include "shell/version.h"

#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/hw.h"
#include "devices/cdrom.h"
#include "devices/disc.h"
#include "platform/plat.h"
#include "shell/settings.h"

int version_edition;
u32 version_ovl = 0x8005AEA8;
static char disc_path[CHEMIN_MAX];
char version_boot_exe[64];
char version_exe_dir[CHEMIN_MAX + 1];
int version_music_disc = -1;
char version_music[16];

// A path that does not fit is not kept at all: cut, it would name another
// file or folder.
static void copy_text(char *dst, size_t size, const char *src) {
  if (snprintf(dst, size, "%s", src ? src : "") >= (int)size) dst[0] = 0;
}

// Needs the exact boot file name; an empty name, as left by a failed read, gives 2.
static int edition_of(const char *boot) {
  if (strcmp(boot, "SCES_582.37") == 0) return 0;
  if (strcmp(boot, "SCUS_678.13") == 0) return 1;
  return 2;
}

// Sets what the rest of the file compares against: the disc's path, its edition and the video
// standard. A disc without a readable boot name counts as edition 2 and not NTSC.
void version_detect(const char *path) {
  copy_text(disc_path, sizeof disc_path, path);
  if (!cd_image_boot(nullptr, version_boot_exe, sizeof version_boot_exe)) version_boot_exe[0] = 0;
  version_edition = edition_of(version_boot_exe);
  static const char *const ntsc_prefix[] = {"SCUS", "SLUS", "SCPS", "SLPS", "SLPM"};
  int ntsc = 0;
  // The prefix alone decides, so an unknown disc starting with SLUS still gets NTSC while its
  // edition stays 2.
  for (const char *p : ntsc_prefix) ntsc |= strncmp(version_boot_exe, p, 4) == 0;
  hw_set_ntsc(ntsc);
  // Set back on each call, so a US disc detected earlier does not leave its address behind.
  version_ovl = 0x8005AEA8;
  if (version_edition == 1) {
    version_ovl = 0x8005AB68;
    game_on = 0;
  }
}

void version_set_exe_dir(const char *dir) { copy_text(version_exe_dir, sizeof version_exe_dir, dir); }

// Chosen from hw_hz at the time of the call, so the video standard must be set before asking. Each
// list ends with names from the other one, as a last resort.
const char *const *version_bios(void) {
  static const char *const ntsc[] = {"scph1001.bin", "scph5501.bin", "scph7001.bin", "scph7501.bin", "scph101.bin",
                                     "scph5502.bin", "scph7502.bin", "scph1002.bin", nullptr};
  static const char *const pal[] = {"scph5502.bin", "scph7502.bin", "scph1002.bin", "scph7002.bin", "scph5552.bin",
                                    "scph1001.bin", "scph5501.bin", "scph7001.bin", "scph101.bin",  nullptr};
  return hw_hz == 60 ? ntsc : pal;
}

// Accepts only the opposite known edition. The running disc's own path and a wrong boot name are
// turned away before cd_music_open, and the shared state changes only once that has succeeded.
int version_try_music(const char *path) {
  if (!path || !*path || strcmp(path, disc_path) == 0) return 0;
  char boot[64];
  if (!cd_image_boot(path, boot, sizeof boot)) return 0;
  int ed = edition_of(boot);
  if (ed == 2 || ed == version_edition) return 0;
  if (!cd_music_open(path)) return 0;
  version_music_disc = ed;
  copy_text(version_music, sizeof version_music, ed == 1 ? "US" : "PAL");
  // Indexed by this disc's track number, giving the other disc's track. From the European side 12
  // stays 12, 13 becomes 14 and 20 becomes 21; from the other side 14 becomes 13 and 21 becomes
  // 20. Entries left at 0 have no counterpart set here.
  u8 map[100] = {};
  for (int i = 2; i <= 20; i++) {
    if (version_edition == 0)
      map[i] = (u8)(i <= 12 ? i : i + 1);
    else
      map[i] = (u8)(i <= 13 ? i : i - 1);
  }
  if (version_edition == 1) map[21] = 20;
  cd_music_map(map);
  // The path may be settings_music_path itself; snprintf must not copy a buffer onto itself.
  if (path != settings_music_path) copy_text(settings_music_path, sizeof settings_music_path, path);
  return 1;
}

// The folder must end with a separator, since names are joined straight onto it. File names only
// pick candidates, in the order of the patterns; version_try_music then decides from the boot
// file.
int version_search_dir(const char *folder) {
  static const char *const patterns[] = {"*.chd", "*.cue", "*.bin"};
  static const char *const words[] = {"brivanta 2", "brivanta2", "678.13", "67813", "582.37", "58237"};
  static PlatFound found[256];
  for (const char *pat : patterns) {
    int n = plat_find(folder, pat, found, 256);
    for (int i = 0; i < n; i++) {
      char low[256];
      size_t k = 0;
      for (; found[i].name[k] && k + 1 < sizeof low; k++) {
        char c = found[i].name[k];
        low[k] = (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
      }
      low[k] = 0;
      int hit = 0;
      for (const char *w : words) hit |= strstr(low, w) != nullptr;
      if (!hit) continue;
      char path[CHEMIN_MAX + 256];
      if (snprintf(path, sizeof path, "%s%s", folder, found[i].name) >= (int)sizeof path) continue;
      if (version_try_music(path)) return 1;
    }
  }
  return 0;
}

// Also compares editions again, because version_detect may have changed the running one since the
// music disc was opened.
static int other_usable(void) {
  return cd_music_ready() && version_music_disc >= 0 && version_music_disc != version_edition;
}

// Tries the cheapest source first: a disc already open, the saved path, the game disc's folder,
// then the program's folder. Edition 2 has no counterpart, so it skips the search.
int version_other_open(void) {
  if ((version_edition == 0 || version_edition == 1) && !other_usable() && !version_try_music(settings_music_path)) {
    char folder[CHEMIN_MAX];
    const char *cut = nullptr;
    for (const char *p = disc_path; *p; p++)
      if (*p == '/' || *p == '\\') cut = p;
    // Keeps the separator: "jeux/a.cue" has its last one at index 4, so 5 characters are copied,
    // giving "jeux/".
    if (cut)
      snprintf(folder, sizeof folder, "%.*s", (int)(cut - disc_path + 1), disc_path);
    else
#ifdef _WIN32
      copy_text(folder, sizeof folder, ".\\");
#else
      copy_text(folder, sizeof folder, "./");
#endif
    if (!version_search_dir(folder) && version_exe_dir[0]) version_search_dir(version_exe_dir);
  }
  return other_usable() ? version_music_disc : -1;
}

int version_music_apply(void) {
  // The setting is tested first, so no disc is searched for while it is off.
  int on = settings_cfg.musiques_autre_version && version_other_open() >= 0;
  cd_music_enable(on);
  return on;
}

// Only reports the present state and starts no search. The last case returns a static buffer that
// the next such call rewrites.
const char *version_music_label(void) {
  static char text[96];
  if (version_edition == 2 || !settings_cfg.musiques_autre_version) return "de ce disque";
  if (!other_usable()) return "autre version introuvable";
  snprintf(text, sizeof text, "de la version %.63s", version_music);
  return text;
}

const char *version_name(int edition) {
  return edition == 0 ? "européenne" : edition == 1 ? "américaine" : "inconnue";
}
