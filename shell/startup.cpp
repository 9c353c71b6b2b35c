#include "shell/startup.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/rc.h"
#include "core/cpu.h"
#include "core/game.h"
#include "core/hw.h"
#include "core/machine.h"
#include "devices/disc.h"
#include "devices/sio.h"
#include "devices/spu.h"
#include "graphics/gpu.h"
#include "graphics/hires.h"
#include "platform/msgbox.h"
#include "platform/plat.h"
#include "enhance/ciel.h"
#include "enhance/fx.h"
#include "enhance/vit.h"
#include "graphics/hdtex.h"
#include "graphics/recog.h"
#include "shell/frame.h"
#include "shell/headless.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/regions.h"
#include "shell/settings.h"
#include "shell/version.h"
#include "shell/wloop.h"

namespace {

const char TITLE[] = "Brivanta 2 Korvo natif";
const char NO_DISC[] =
    "Aucun disque : glisser le .chd du Korvo sur zelnative.exe, ou le mettre à côté de l'exe.\n"
    "Options : --bios scph5502.bin, --headless N --shot F:img.png --press F-G:START";

int korvo_present;

// The first 524,288 bytes of path, when the file holds that many.
int bios_try(const char *path, u8 *dst) {
  FILE *f = fopen(path, "rb");
  if (!f) return 0;
  static u8 buf[524288];
  size_t n = fread(buf, 1, sizeof buf, f);
  fclose(f);
  if (n != sizeof buf) return 0;
  memcpy(dst, buf, sizeof buf);
  return 1;
}

int has_marker(const u8 *sec) {
  for (int i = 0; i + 8 <= 2048; i++)
    if (!memcmp(sec + i, "ZELKORVO", 8)) return 1;
  return 0;
}

}  // namespace

void msg_box(const char *title, const char *text) {
  if (opt.wt_n <= 0) plat_msg_box(title, text);
}

void startup_switches(const Options *o, int windowed) {
  Settings &c = cfg;
  int scale;
  if (o->scale > 0) {
    scale = o->scale > 4 ? 4 : o->scale;
    c.resolution = scale - 1;
  } else if (windowed) {
    scale = c.resolution + 1;
  } else {
    scale = 1;
    c.resolution = 0;
  }
  gpu_set_scale(scale);

  if (o->no_subpixel) c.sous_pixel = 0;
  if (o->no_perspective) c.perspective = 0;
  if (o->no_hdtex) c.textures_hd = 0;
  if (o->no_textes) c.textes_redessines = 0;

  // Headless pictures are compared across runs: no trees unless asked.
  if (!windowed) c.arbres = 0;
  if (o->arbres >= 0) c.arbres = o->arbres;

  // A player turns snow and lighting on in the menu; the options only serve
  // headless captures.
  if (windowed) {
    if (o->vitesse) c.sensation_vitesse = 1;
  } else {
    c.neige_poudreuse = o->neige;
    c.eclairage_realiste = o->eclairage;
    c.sensation_vitesse = o->vitesse;
  }
  fx_snow = c.neige_poudreuse;
  fx_light = c.eclairage_realiste;
  vit_gte_on = gpu_scale >= 2 && c.sensation_vitesse;

  if (!windowed) c.interpolation = o->interp;

  if (o->no_ciel) ciel_cfg = 0;
  ciel_on = ciel_cfg;
  ciel_sync = !windowed;

  gpu_interp = c.interpolation;
  if (o->format >= 0) c.format = o->format;

  gpu_record = windowed || o->menu_shot_file;

  if (o->passer_intro) c.passer_intro = 1;
  skip_intro = zel_version == 0 && c.passer_intro;
  intro_ff = windowed ? skip_intro : 0;

  if (o->jauge) c.jauge_figures = 1;

  gpu_subpixel = c.sous_pixel;
  gpu_perspective = c.perspective;
  gpu_hd2d = c.textes_redessines;
  gpu_hdtex = c.textures_hd;
  gpu_arbres = c.arbres;
  fx_speed = c.sensation_vitesse;
}

int find_disc(const char *dir, char *out, size_t cap) {
  static const char *const patterns[] = {"*.chd", "*.cue", "*.bin", "*.iso"};
  std::vector<PlatFound> found(4096);
  for (const char *pat : patterns) {
    int n = plat_find(dir, pat, found.data(), (int)found.size());
    int pick = -1;
    for (int i = 0; i < n; i++) {
      const PlatFound &e = found[i];
      // Small .bin files are BIOS images or block lists, not discs.
      if (!strcmp(pat, "*.bin") && (strstr(e.name, "zelnative") || e.size < 16777216)) continue;
      if (pick < 0) pick = i;
      if (strstr(e.name, "Korvo")) {
        pick = i;
        break;
      }
    }
    if (pick >= 0) return snprintf(out, cap, "%s%s", dir, found[pick].name) < (int)cap;
  }
  return 0;
}

int bios_load(const char *bios_opt, const char *exe_dir, u8 *dst) {
  if (bios_opt && bios_try(bios_opt, dst)) return 1;
  char sub[4200];
  int sub_ok = snprintf(sub, sizeof sub, "%sbios/", exe_dir) < (int)sizeof sub;
  const char *folders[] = {exe_dir, sub_ok ? sub : nullptr, "", "bios/", "../emu/sys/", "../../emu/sys/", "../../../emu/sys/"};
  for (const char *const *name = version_bios(); *name; name++) {
    for (const char *dir : folders) {
      char path[4300];
      if (!dir) continue;
      if (snprintf(path, sizeof path, "%s%s", dir, *name) >= (int)sizeof path) continue;
      if (bios_try(path, dst)) return 1;
    }
  }
  return 0;
}

int zel_main(int argc, char **argv) {
  if (!opt_parse(&opt, argc, argv)) return 1;
  cpu_cyc = opt.cpu_cyc;
  rc_mode = opt.rc_mode;
  rc_profiling = opt.rc_profiling;
  game_on = opt.game_on;
  game_verify = opt.game_verify;
  game_verify_only = opt.game_verify_only;
  spu_no_cd = opt.spu_no_cd;
  gpu_d2on = opt.gpu_d2on;
  gpu_interp_display = opt.gpu_interp_display;
  P->trace_level = opt.trace_level;
  int windowed = opt.headless < 0;

  if (opt.cover_in) game_cover_load(opt.cover_in);
  if (opt.collect) rc_collect_load(opt.collect);
  if (opt.gen_c && !opt.disc) {
    int n = rc_generate(opt.gen_c);
    fprintf(stderr, "%d blocs traduits en C dans %s\n", n, opt.gen_c);
    return n < 1 ? 1 : 0;
  }

  static char exe_dir[4096];
  snprintf(exe_dir, sizeof exe_dir, "%s/", plat_program_dir());

  static char found[4096 + 256];
  const char *disc = opt.disc;
  if (!disc) {
    if (!find_disc(exe_dir, found, sizeof found)) {
      fprintf(stderr, "%s\n", NO_DISC);
      msg_box(TITLE, NO_DISC);
      return 1;
    }
    disc = found;
  }

  if (!cd_open(disc)) {
    fprintf(stderr, "disque illisible : %s\n", disc);
    if (windowed) msg_box("Disque illisible", disc);
    return 1;
  }
  version_detect(disc);
  version_set_exe_dir(exe_dir);

  if (opt.toc) {
    cd_print_toc(stdout);
    fflush(stdout);
    return 0;
  }
  if (windowed || P->trace_level) fprintf(stderr, "disque : %s\n", cd_disc_kind());
  const char *info = cd_disc_info();
  if (info && *info) fprintf(stderr, "attention : %s\n", info);

  if (!bios_load(opt.bios, exe_dir, P->bios)) {
    const char *text = hw_hz == 60
                           ? "BIOS PlayStation introuvable : mettre scph1001.bin (BIOS américain) à côté de zelnative.exe."
                           : "BIOS PlayStation introuvable : mettre scph5502.bin (BIOS PAL) à côté de zelnative.exe.";
    fprintf(stderr, "%s\n", text);
    if (windowed) msg_box(TITLE, text);
    return 1;
  }

  // A headless run has a card only when one is named.
  if (opt.card) {
    card_open(opt.card);
  } else if (windowed) {
    char card[4200];
    if (snprintf(card, sizeof card, "%scarte_memoire_1.mcd", exe_dir) < (int)sizeof card) card_open(card);
  }

  u8 sec[2048];
  if (cd_read_sector_user(16, sec) && has_marker(sec) && zel_version == 0) korvo_present = 1;
  menu_init(korvo_present);

  // --hdtex is laid before the file is read: a windowed run's file decides.
  if (opt.hdtex) cfg.textures_hd = 1;
  if (windowed) settings_load(exe_dir);

  if (opt.music_cli) {
    snprintf(cfg_music_path, sizeof cfg_music_path, "%s", opt.music_cli);
    cfg.musiques_autre_version = 1;
  }
  if (cfg.musiques_autre_version && !version_music_apply())
    fprintf(stderr, "musiques : autre version introuvable (%s)\n", cfg_music_path[0] ? cfg_music_path : "pas de chemin");
  regions_apply();

  startup_switches(&opt, windowed);

  cpu_reset();
  hw_reset();

  if (!windowed) return hl_run(run_frame);
  return win_run(exe_dir, disc);
}
