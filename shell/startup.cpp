#include "shell/startup.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/rc.h"
#include "core/cpu.h"
#include "core/game.h"
#include "core/hw.h"
#include "core/machine.h"
#include "devices/cdrom.h"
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
#include "shell/chemin.h"
#include "shell/frame.h"
#include "shell/headless.h"
#include "shell/log.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/record.h"
#include "shell/regions.h"
#include "shell/settings.h"
#include "shell/switches.h"
#include "shell/version.h"
#include "shell/wloop.h"

namespace {

const char TITLE[] = "Brivanta 2 Korvo natif";
// The program's folder is named: it is where the disc and the BIOS are
// looked for.
const char NO_DISC[] =
    "Aucun disque : lancer « zelnative jeu.chd » avec le .chd du Korvo, ou mettre le .chd dans le dossier de "
    "zelnative (%s).\n"
    "Options : --bios scph5502.bin, --headless N --shot F:img.png --press F-G:START";
const char NO_BIOS[] = "BIOS PlayStation introuvable : mettre %s dans le dossier de zelnative (%s).";

int korvo_present;

// The program's folder, ending with "/". The host's folder names stay below
// CHEMIN_MAX: with the slash it fits.
char prog_dir[CHEMIN_MAX + 1];

// The BIOS file loaded, for the outputs that must never overwrite it.
char bios_used[4300];

// The first 524,288 bytes of path, when it is a plain file holding that many.
// named_by_user: the --bios file, whose refusal is said (the search's misses
// are not); a longer file is cut, and that is always said.
int bios_try(const char *path, u8 *dst, int named_by_user) {
  static const long long SIZE = 524288;
  int kind = plat_file_kind(path);
  if (kind != PLAT_REGULAR) {
    if (named_by_user)
      fprintf(stderr, "--bios %s : %s, autre BIOS cherché\n", path,
              kind == PLAT_ABSENT ? "fichier introuvable" : "pas un fichier ordinaire (dossier ou périphérique)");
    return 0;
  }
  FILE *f = plat_fopen(path, "rb");
  if (!f) {
    if (named_by_user) fprintf(stderr, "--bios %s : fichier illisible, autre BIOS cherché\n", path);
    return 0;
  }
  static u8 buf[524288];
  size_t n = fread(buf, 1, sizeof buf, f);
  long long size = fseeko(f, 0, SEEK_END) == 0 ? (long long)ftello(f) : -1;
  fclose(f);
  if (n != sizeof buf) {
    if (named_by_user)
      fprintf(stderr, "--bios %s : %lld octets, moins qu'un BIOS (%lld), autre BIOS cherché\n", path, size, SIZE);
    return 0;
  }
  if (size != SIZE)
    fprintf(stderr, "BIOS %s : %lld octets au lieu de %lld, seuls les %lld premiers sont pris\n", path, size, SIZE, SIZE);
  memcpy(dst, buf, sizeof buf);
  snprintf(bios_used, sizeof bios_used, "%s", path);
  return 1;
}

// An input the run reads, that no output may overwrite.
struct Input {
  const char *what;  // French name for the message
  const char *path;
};

// 1 when path, written by option, is none of the inputs (nor a file of the
// disc image); otherwise says which one it is. keep: an input that is the
// same option's own file (the block list is read and written back).
int output_ok(const char *option, const char *path, const Input *in, int nin, const char *keep = nullptr) {
  if (!path || !*path) return 1;
  const char *hit = nullptr;
  for (int i = 0; i < nin && !hit; i++)
    if (in[i].path && in[i].path != keep && plat_same_file(path, in[i].path)) hit = in[i].what;
  for (int i = 0; i < disc_game.nfiles && !hit; i++)
    if (disc_game.files[i] && plat_same_open_file(disc_game.files[i], path)) hit = "un fichier du disque";
  if (!hit) return 1;
  fprintf(stderr, "%s %s : c'est %s, refusé pour ne pas l'écraser\n", option, path, hit);
  return 0;
}

// Every output of the run checked against every input; 0 after a message.
int outputs_ok(const char *disc, const char *card) {
  const Input in[] = {
      {"le disque", disc},          {"le BIOS", bios_used[0] ? bios_used : nullptr},
      {"la carte mémoire", card},   {"la sauvegarde rapide à charger", opt_cur.st_load_path},
      {"la liste de blocs", opt_cur.collect}, {"la liste de couverture", opt_cur.cover_in},
  };
  const int nin = (int)(sizeof in / sizeof in[0]);
  int ok = output_ok("--card", card, in, 2);
  if (opt_cur.st_save_f >= 0) ok &= output_ok("--savestate", opt_cur.st_save_path, in, nin);
  ok &= output_ok("--wav", opt_cur.wav, in, nin);
  ok &= output_ok("--hash", opt_cur.hashf, in, nin);
  ok &= output_ok("--collect", opt_cur.collect, in, nin, opt_cur.collect);
  ok &= output_ok("--profile", opt_cur.profile, in, nin);
  ok &= output_ok("--couverture", opt_cur.cover_out, in, nin);
  ok &= output_ok("--menu-shot", opt_cur.menu_shot_file, in, nin);
  for (int i = 0; i < opt_cur.nshots; i++) ok &= output_ok("--shot", opt_cur.shots[i].file, in, nin);
  for (int i = 0; i < opt_cur.nd2; i++)
    ok &= output_ok(opt_cur.d2f[i].depth > 1 ? "--dump-3d" : "--dump-2d", opt_cur.d2f[i].file, in, nin);
  for (int i = 0; i < opt_cur.nishots; i++) ok &= output_ok("--ishot", opt_cur.ishots[i].file, in, nin);
  for (int i = 0; i < opt_cur.neshots; i++) ok &= output_ok("--ecran", opt_cur.eshots[i].file, in, nin);
  return ok;
}

// How an output's frame must lie within the run's frames.
enum {
  OUT_AT,     // taken at frame F
  OUT_AFTER,  // saved after frame F: a frame must follow it to end the one saved
  OUT_SPAN,   // --record F-G: frames F+1 to G
};

// One frame-numbered output of the command line.
struct FrameOut {
  const char *option;
  const char *file;
  int from, to;  // to: the span's last frame
  int kind;
  int window;  // a window test takes it too (its frames counted from its start)
};

// Every frame-numbered output of the options, one row each: the same rule
// then judges them all.
std::vector<FrameOut> frame_outputs(void) {
  std::vector<FrameOut> v;
  for (int i = 0; i < opt_cur.nshots; i++) v.push_back({"--shot", opt_cur.shots[i].file, opt_cur.shots[i].frame, 0, OUT_AT, 0});
  for (int i = 0; i < opt_cur.nishots; i++)
    v.push_back({opt_cur.ishots[i].timed ? "--tshot" : "--ishot", opt_cur.ishots[i].file, opt_cur.ishots[i].frame, 0, OUT_AT, 0});
  for (int i = 0; i < opt_cur.neshots; i++) v.push_back({"--ecran", opt_cur.eshots[i].file, opt_cur.eshots[i].frame, 0, OUT_AT, 0});
  for (int i = 0; i < opt_cur.nd2; i++)
    v.push_back({opt_cur.d2f[i].depth > 1 ? "--dump-3d" : "--dump-2d", opt_cur.d2f[i].file, opt_cur.d2f[i].frame, 0, OUT_AT, 0});
  // A negative frame leaves the save off in the loops, and would do so
  // without a word.
  if (opt_cur.st_save_f >= 0 || opt_cur.st_save_path[0])
    v.push_back({"--savestate", opt_cur.st_save_path, opt_cur.st_save_f, 0, OUT_AFTER, 1});
  if (record_dir[0]) v.push_back({"--record", record_dir, record_from, record_to, OUT_SPAN, 0});
  return v;
}

// One output against frames first to last; 0 after its line when none of
// its frames can come. A recording that starts before the run is moved to
// the run's first frame, so that its pictures and its sound start together.
int frame_out_ok(const FrameOut &o, int first, int last, int windowed) {
  if (windowed && !o.window) {
    fprintf(stderr, "%s %s : seulement sans fenêtre (--headless N), refusé\n", o.option, o.file);
    return 0;
  }
  if (windowed && opt_cur.wt_n <= 0) {
    fprintf(stderr, "%s %s : seulement sans fenêtre (--headless N) ou en test de la fenêtre (--fenetre-test), refusé\n",
            o.option, o.file);
    return 0;
  }
  if (o.kind == OUT_SPAN) {
    // Wide: F + 1 of a frame number given as INT_MAX.
    long long from = (long long)o.from + 1;
    if (from > last || o.to < first) {
      fprintf(stderr, "%s %s : les images %lld à %d ne sont pas dans cette exécution (images %d à %d), refusé\n",
              o.option, o.file, from, o.to, first, last);
      return 0;
    }
    if (from < first) {
      fprintf(stderr, "%s %s : l'exécution commence à l'image %d, l'enregistrement aussi\n", o.option, o.file, first);
      record_from = first - 1;
    }
    return 1;
  }
  if (o.from < first || o.from > last) {
    fprintf(stderr, "%s %s : l'image %d n'est pas dans cette exécution (images %d à %d), refusé\n", o.option, o.file,
            o.from, first, last);
    return 0;
  }
  if (o.kind == OUT_AFTER && o.from == last) {
    fprintf(stderr, "%s %s : l'image %d est la dernière de cette exécution, aucune sauvegarde après elle, refusé\n",
            o.option, o.file, o.from);
    return 0;
  }
  return 1;
}

// A folder an option writes into at the end of the run, checked before it:
// 0 after a line when it is missing, no folder or too long for its files.
int folder_ok(const char *option, const char *dir) {
  int kind = plat_file_kind(dir);
  const char *why = kind == PLAT_ABSENT ? "dossier introuvable"
                    : kind != PLAT_FOLDER ? "ce n'est pas un dossier"
                    : strlen(dir) + 32 >= CHEMIN_MAX ? "chemin du dossier trop long"
                                                     : nullptr;
  if (!why) return 1;
  fprintf(stderr, "%s %s : %s, refusé\n", option, dir, why);
  return 0;
}

// The player's own file name copied from the program's folder into dir when
// dir has none yet, so a card or settings made before stay the player's.
void adopt(const char *from_dir, const char *dir, const char *name) {
  char src[4400], dst[4400], tmp[4500];
  if (snprintf(src, sizeof src, "%s%s", from_dir, name) >= (int)sizeof src ||
      snprintf(dst, sizeof dst, "%s%s", dir, name) >= (int)sizeof dst)
    return;
  if (plat_file_kind(src) != PLAT_REGULAR || plat_file_kind(dst) != PLAT_ABSENT) return;
  FILE *in = plat_fopen(src, "rb");
  if (!in) return;
  FILE *out = plat_temp_beside(dst, tmp, sizeof tmp, nullptr);
  int ok = out != nullptr;
  char buf[65536];
  size_t n;
  while (ok && (n = fread(buf, 1, sizeof buf, in)) > 0) ok = fwrite(buf, 1, n, out) == n;
  ok = ok && !ferror(in);
  fclose(in);
  if (out && fclose(out) != 0) ok = 0;
  if (ok) ok = plat_replace_file(tmp, dst);
  if (!ok && out) plat_remove(tmp);
}

int has_marker(const u8 *sec) {
  for (int i = 0; i + 8 <= 2048; i++)
    if (!memcmp(sec + i, "ZELKORVO", 8)) return 1;
  return 0;
}

}  // namespace

int startup_frames_ok(int first, int last) {
  int ok = 1;
  for (const FrameOut &o : frame_outputs()) ok &= frame_out_ok(o, first, last, opt_cur.headless < 0);
  return ok;
}

const char *startup_player_dir(const char *exe_dir) {
  if (plat_dir_writable(exe_dir)) return exe_dir;
  static char dir[CHEMIN_MAX];
  const char *home = plat_data_home();
  // Room is left for the slash added below.
  int made = home && path_make(dir, sizeof dir - 1, "du dossier de données", "pas de dossier de données",
                               "%s/zelnative", home);
  if (!made || !plat_make_dirs(dir) || !plat_dir_writable(dir)) {
    fprintf(stderr,
            "le dossier de zelnative (%s) ne peut pas être écrit, ni un dossier de données : réglages, carte mémoire "
            "et sauvegardes rapides ne seront pas gardés\n",
            exe_dir);
    return exe_dir;
  }
  strcat(dir, "/");
  for (const char *name : {"zelnative.ini", "carte_memoire_1.mcd", "zelnative_rapide.etat"}) adopt(exe_dir, dir, name);
  fprintf(stderr,
          "le dossier de zelnative (%s) ne peut pas être écrit : réglages, carte mémoire, sauvegardes rapides et "
          "journal dans %s\n",
          exe_dir, dir);
  return dir;
}

void startup_msg_box(const char *title, const char *text) {
  // A table of contents is asked for from a terminal, which shows the line.
  if (opt_cur.toc) return;
  if (opt_cur.wt_n <= 0 && plat_msg_box(title, text)) return;
  // A player without a terminal finds the reason in the log at least.
  if (opt_cur.headless < 0 && prog_dir[0]) log_failure(startup_player_dir(prog_dir), title, text);
}

void startup_settings(const Options *o, int windowed) {
  Settings &c = settings_cfg;
  if (o->scale > 0) c.resolution = (o->scale > 4 ? 4 : o->scale) - 1;
  else if (!windowed) c.resolution = 0;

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
  if (!windowed) c.interpolation = o->interp;
  if (o->no_ciel) ciel_cfg = 0;
  if (o->format >= 0) c.format = o->format;
  if (o->passer_intro) c.passer_intro = 1;
  if (o->jauge) c.jauge_figures = 1;

  sw_apply(0);
  ciel_sync = !windowed;
  gpu_record = windowed || o->menu_shot_file;
  frame_skip_intro = version_edition == 0 && c.passer_intro;
  frame_intro_ff = windowed ? frame_skip_intro : 0;
}

int startup_find_disc(const char *dir, char *out, size_t cap) {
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

int startup_bios_load(const char *bios_opt, const char *exe_dir, u8 *dst) {
  bios_used[0] = 0;
  if (bios_opt && bios_try(bios_opt, dst, 1)) return 1;
  char sub[4200];
  int sub_ok = snprintf(sub, sizeof sub, "%sbios/", exe_dir) < (int)sizeof sub;
  const char *folders[] = {exe_dir, sub_ok ? sub : nullptr, "", "bios/", "../emu/sys/", "../../emu/sys/", "../../../emu/sys/"};
  for (const char *const *name = version_bios(); *name; name++) {
    for (const char *dir : folders) {
      char path[4300];
      if (!dir) continue;
      if (snprintf(path, sizeof path, "%s%s", dir, *name) >= (int)sizeof path) continue;
      if (bios_try(path, dst, 0)) return 1;
    }
  }
  return 0;
}

namespace {

// The options that are other modules' globals, handed over once parsed.
void options_hand_over(void) {
  cpu_cyc = opt_cur.cpu_cyc;
  rc_mode = opt_cur.rc_mode;
  rc_profiling = opt_cur.rc_profiling;
  game_on = opt_cur.game_on;
  game_verify = opt_cur.game_verify;
  game_verify_only = opt_cur.game_verify_only;
  spu_no_cd = opt_cur.spu_no_cd;
  gpu_d2on = opt_cur.gpu_d2on;
  gpu_interp_display = opt_cur.gpu_interp_display;
  zel_mach->trace_level = opt_cur.trace_level;
}

// The lists the run reads and writes, and the outputs judged before any
// work; 1 with the exit code in *code when the run ends here (a refusal, or
// --gen-c without a disc, which translates the list and stops).
int lists_end_run(int windowed, int *code) {
  *code = 1;
  // A device or a pipe as the list would be read forever or block.
  int cover_kind = opt_cur.cover_in ? plat_file_kind(opt_cur.cover_in) : PLAT_ABSENT;
  if (cover_kind == PLAT_FOLDER || cover_kind == PLAT_OTHER)
    fprintf(stderr, "--couverture %s : pas un fichier ordinaire, ignoré\n", opt_cur.cover_in);
  else if (opt_cur.cover_in)
    game_cover_load(opt_cur.cover_in);
  // The list is written back at the end: refused now rather than after the
  // whole run, when it names some other file.
  if (opt_cur.collect && !rc_collect_is_list(opt_cur.collect)) {
    fprintf(stderr, "--collect %s : ce fichier n'est pas une liste de blocs, il ne sera pas remplacé\n", opt_cur.collect);
    return 1;
  }
  if (opt_cur.collect) rc_collect_load(opt_cur.collect);
  // A recording asked for and refused would leave nothing, the run saying
  // nothing more.
  if (opt_cur.record && !record_parse(opt_cur.record)) {
    fprintf(stderr, "--record : attendu F-G:dossier[:LxH]\n");
    return 1;
  }
  if (!startup_frames_ok(1, windowed ? opt_cur.wt_n : opt_cur.headless)) return 1;
  if (opt_cur.record && !folder_ok("--record", record_dir)) return 1;
  if (opt_cur.cover_out && !game_cover_is_list(opt_cur.cover_out)) {
    fprintf(stderr, "--couverture %s : ce fichier n'est pas une liste de couverture, il ne sera pas remplacé\n",
            opt_cur.cover_out);
    return 1;
  }
  if (opt_cur.gen_c && !*opt_cur.gen_c) {
    fprintf(stderr, "--gen-c : nom de dossier vide, refusé\n");
    return 1;
  }
  if (opt_cur.gen_c && !folder_ok("--gen-c", opt_cur.gen_c)) return 1;
  if (opt_cur.gen_c && !opt_cur.disc) {
    int n = rc_generate(opt_cur.gen_c);
    if (n < 0) {
      fprintf(stderr, "--gen-c %s : dossier absent ou écriture impossible\n", opt_cur.gen_c);
      return 1;
    }
    fprintf(stderr, "%d blocs traduits en C dans %s\n", n, opt_cur.gen_c);
    *code = n < 1 ? 1 : 0;
    return 1;
  }
  return 0;
}

// The disc named or found beside the program, opened and recognised; null
// after the failure was said.
const char *disc_open(const char *exe_dir, int windowed) {
  static char found[4096 + 256];
  const char *disc = opt_cur.disc;
  if (!disc) {
    if (!startup_find_disc(exe_dir, found, sizeof found)) {
      char text[4096 + 400];
      snprintf(text, sizeof text, NO_DISC, exe_dir);
      fprintf(stderr, "%s\n", text);
      startup_msg_box(TITLE, text);
      return nullptr;
    }
    disc = found;
  }
  // A sheet whose data track holds nothing opens, but leaves nothing to
  // boot: refused as any other unreadable disc, --toc saying what is missing.
  int opened = cd_open(disc);
  if (!opened || (!opt_cur.toc && !cd_data_ok())) {
    int absent = plat_file_kind(disc) == PLAT_ABSENT;
    fprintf(stderr, "disque %s : %s\n", absent ? "introuvable" : "illisible", disc);
    char text[4096 + 300];
    snprintf(text, sizeof text, "%s%s%s", disc, opened ? "\n" : "", opened ? cd_disc_info() : "");
    if (opened) fprintf(stderr, "%s\n", cd_disc_info());
    if (windowed) startup_msg_box(absent ? "Disque introuvable" : "Disque illisible", text);
    return nullptr;
  }
  version_detect(disc);
  version_set_exe_dir(exe_dir);
  return disc;
}

// The BIOS loaded into the machine; 0 after the failure was said.
int bios_ready(const char *exe_dir, int windowed) {
  if (startup_bios_load(opt_cur.bios, exe_dir, zel_mach->bios)) return 1;
  char text[4096 + 200];
  snprintf(text, sizeof text, NO_BIOS, hw_hz == 60 ? "scph1001.bin (BIOS américain)" : "scph5502.bin (BIOS PAL)",
           exe_dir);
  fprintf(stderr, "%s\n", text);
  if (windowed) startup_msg_box(TITLE, text);
  return 0;
}

// The memory card opened once every output is known to be no input; 0 after
// the refusal was said.
int card_ready(const char *disc, const char *own_dir, int windowed) {
  // A headless run has a card only when one is named.
  static char card[4400];
  const char *card_path = opt_cur.card;
  if (!card_path && windowed && snprintf(card, sizeof card, "%scarte_memoire_1.mcd", own_dir) < (int)sizeof card)
    card_path = card;
  if (!outputs_ok(disc, card_path)) {
    if (windowed) startup_msg_box(TITLE, "Un fichier de sortie est aussi un fichier d'entrée : voir le message d'erreur.");
    return 0;
  }
  if (card_path) card_open(card_path);
  return 1;
}

// The menu, the settings file and the music choice, then the switches made
// from them.
void settings_ready(const char *own_dir, int windowed) {
  u8 sec[2048];
  if (cd_read_sector_user(16, sec) && has_marker(sec) && version_edition == 0) korvo_present = 1;
  menu_init(korvo_present);

  // --hdtex is laid before the file is read: a windowed run's file decides.
  if (opt_cur.hdtex) settings_cfg.textures_hd = 1;
  if (windowed) settings_load(own_dir);

  // Refused, the option leaves the settings' own path as it was.
  static char music[CHEMIN_MAX];
  if (opt_cur.music_cli && path_make(music, sizeof music, "de --musiques-de", "option ignorée", "%s", opt_cur.music_cli)) {
    memcpy(settings_music_path, music, sizeof music);
    settings_cfg.musiques_autre_version = 1;
  }
  if (settings_cfg.musiques_autre_version && !version_music_apply())
    fprintf(stderr, "musiques : autre version introuvable (%s)\n", settings_music_path[0] ? settings_music_path : "pas de chemin");
  cd_menu_resume = &settings_cfg.musique_menus_continue;
  regions_apply();

  startup_settings(&opt_cur, windowed);
}

}  // namespace

int zel_main(int argc, char **argv) {
  if (!opt_parse(&opt_cur, argc, argv)) return 1;
  if (opt_cur.help) {
    opt_help(stdout);
    return 0;
  }
  options_hand_over();
  int windowed = opt_cur.headless < 0;
  int code;
  if (lists_end_run(windowed, &code)) return code;

  path_make(prog_dir, sizeof prog_dir, "du dossier de zelnative", "dossier courant", "%s/", plat_program_dir());
  const char *exe_dir = prog_dir;
  const char *disc = disc_open(exe_dir, windowed);
  if (!disc) return 1;
  if (opt_cur.toc) {
    cd_print_toc(stdout);
    fflush(stdout);
    return cd_data_ok() ? 0 : 1;
  }
  if (windowed || zel_mach->trace_level) {
    fprintf(stderr, "disque : %s\n", cd_disc_kind());
    fprintf(stderr, "%s\n", log_rc_line());
  }
  const char *info = cd_disc_info();
  if (info && *info) fprintf(stderr, "attention : %s\n", info);
  if (!bios_ready(exe_dir, windowed)) return 1;

  // The player's files (settings, card, quick saves, log) live beside the
  // program, or in the data folder when the program's cannot be written.
  const char *own_dir = windowed ? startup_player_dir(exe_dir) : exe_dir;
  if (!card_ready(disc, own_dir, windowed)) return 1;
  settings_ready(own_dir, windowed);

  cpu_reset();
  hw_reset();

  if (!windowed) return hl_run(frame_run);
  return wrun_main(exe_dir, own_dir, disc);
}
