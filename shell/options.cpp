/*
 * Turns the command line into an Options record. One table, OPTS, ties each option word to the
 * number of words it takes, the function that stores them and its help text; opt_parse looks each
 * word up there, calls the function and advances according to the result. Many malformed arguments
 * are reported on stderr and ignored, while a path that does not fit, an unusable frame count or
 * an unknown option stops the parse. A word without a leading dash that matches no option names
 * the disc. opt_list and opt_help print the same table, so a new row shows up in both.
 */
#include "shell/options.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/plat.h"

Options opt_cur;

namespace {

// TAKEN also covers malformed arguments that were reported and ignored: the words are still
// consumed. REFUSED makes opt_parse give up. NOMATCH means the option's list is full, and its word
// is then treated as a disc path.
enum { NOMATCH, TAKEN, REFUSED };

// Decimal number at the start of s; a text that is not a number gives 0, and
// out-of-range values are clamped instead of overflowing.
int num(const char *s) {
  // strtol stops at the first character that is no digit, which callers rely on: "120:a.png" gives
  // 120. It saturates at the limits of long; the two tests matter where long is wider than int.
  long v = strtol(s, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return (int)v;
}

void bad(const char *option, const char *arg, const char *form) {
  fprintf(stderr, "option %s : argument « %s » mal formé (attendu %s), ignoré\n", option, arg, form);
}

// Copies a path into a fixed field; an over-long path is refused rather than
// cut, since a cut path would name some other file.
int put_path(char *dst, const char *src, const char *option) {
  // A length of OPT_PATH - 1 is the longest that fits, since the copy below takes the terminator
  // too. On refusal dst is left as it was.
  size_t n = strlen(src);
  if (n >= OPT_PATH) {
    fprintf(stderr, "option %s : chemin trop long (%d caractères au plus) : %s\n", option, OPT_PATH - 1, src);
    return 0;
  }
  memcpy(dst, src, n + 1);
  return 1;
}

// A file written under a temporary name beside it (".tmp" and a number up
// to 999) whose name leaves no room for that could never be written: it is
// refused now rather than after the run.
int temp_room(const char *path, const char *option) {
  const char *base = path;
  for (const char *s = path; *s; s++)
    if (*s == '/' || *s == '\\') base = s + 1;
  int n = plat_name_len(base);
  // ".tmp" and three digits add 7, and 255 is the longest name allowed here: a name of 248 passes,
  // 249 is refused.
  if (n + 7 <= 255) return 1;
  fprintf(stderr,
          "option %s : chemin trop long : nom de fichier de %d caractères, 248 au plus pour son nom temporaire : %s\n",
          option, n, path);
  return 0;
}

// "F:FILE" into a picture or dump entry; 1 when the word had a colon.
int frame_file(OptShot *e, const char *arg, const char *option, int *refused) {
  // The first colon splits, so the file may hold one itself: "120:C:/a.png" is frame 120 and file
  // "C:/a.png".
  const char *c = strchr(arg, ':');
  if (!c) {
    bad(option, arg, "F:fichier");
    return 0;
  }
  // The entry's frame is stored before the path is checked; callers raise their count only on a
  // result of 1, so a failed entry is reused by the next option.
  e->frame = num(arg);
  if (!put_path(e->file, c + 1, option)) {
    *refused = 1;
    return 0;
  }
  return 1;
}

// a points at the first word after the option. opt_parse only guarantees as many words as the
// row's nargs, so a function must not read beyond that. name is there for messages.
typedef int (*OptFn)(Options *o, const char *name, char **a);

int o_bios(Options *o, const char *, char **a) { o->bios = a[0]; return TAKEN; }
int o_logo(Options *o, const char *, char **) { o->fastboot = 1; return TAKEN; }
int o_toc(Options *o, const char *, char **) { o->toc = 1; return TAKEN; }
int o_wav(Options *o, const char *, char **a) { o->wav = a[0]; return TAKEN; }
int o_card(Options *o, const char *, char **a) { o->card = a[0]; return TAKEN; }
int o_music(Options *o, const char *, char **a) { o->music_cli = a[0]; return TAKEN; }
int o_menu_shot(Options *o, const char *, char **a) {
  o->menu_shot_tab = num(a[0]);
  o->menu_shot_file = a[1];
  return TAKEN;
}
int o_menu_ligne(Options *o, const char *, char **a) { o->ms_ligne = num(a[0]); return TAKEN; }
// Largest picture a size option may ask for: buffers of that many pixels
// are made from it.
enum { SIZE_MAX_W = 7680, SIZE_MAX_H = 4320 };

int o_menu_taille(Options *o, const char *name, char **a) {
  int w = 0, h = 0;
  // A missing height makes sscanf give 1, and a size outside the limits is treated alike: both
  // fall back to 960x720, so ms_w and ms_h end up within range.
  if (sscanf(a[0], "%dx%d", &w, &h) < 2 || w < 320 || h < 240 || w > SIZE_MAX_W || h > SIZE_MAX_H) {
    bad(name, a[0], "LxH, de 320x240 à 7680x4320");
    w = 960, h = 720;
  }
  o->ms_w = w, o->ms_h = h;
  return TAKEN;
}
int o_format(Options *o, const char *, char **a) {
  int v = num(a[0]);
  o->format = v < 0 || v > 2 ? 0 : v;
  return TAKEN;
}
int o_menu_key(Options *o, const char *name, char **a) {
  // The three mk_ arrays share the index nmk, which moves only when all three numbers were read.
  if (o->nmk >= 16) return NOMATCH;
  int f, t, c;
  if (sscanf(a[0], "%d:%d:%d", &f, &t, &c) == 3) {
    o->mk_f[o->nmk] = f, o->mk_t[o->nmk] = t, o->mk_c[o->nmk] = c;
    o->nmk++;
  } else {
    bad(name, a[0], "F:onglet:ligne");
  }
  return TAKEN;
}
int o_no_cd_audio(Options *o, const char *, char **) { o->spu_no_cd = 1; return TAKEN; }
int o_savestate(Options *o, const char *name, char **a) {
  const char *c = strchr(a[0], ':');
  if (!c) {
    bad(name, a[0], "F:fichier");
    return TAKEN;
  }
  // Both checks come before st_save_f is set, so a refused path leaves no new frame number behind.
  // They look at the text after the first colon, not at the whole word.
  if (!put_path(o->st_save_path, c + 1, name) || !temp_room(c + 1, name)) return REFUSED;
  o->st_save_f = num(a[0]);
  return TAKEN;
}
int o_loadstate(Options *o, const char *, char **a) { o->st_load_path = a[0]; return TAKEN; }
int o_passer_intro(Options *o, const char *, char **) { o->passer_intro = 1; return TAKEN; }
int o_jauge(Options *o, const char *, char **) { o->jauge = 1; return TAKEN; }
int o_trace_jauge(Options *o, const char *, char **) { o->jg_trace = 1; return TAKEN; }
int o_ecran(Options *o, const char *name, char **a) {
  if (o->neshots >= 64) return NOMATCH;
  int refused = 0;
  if (frame_file(&o->eshots[o->neshots], a[0], name, &refused)) o->neshots++;
  return refused ? REFUSED : TAKEN;
}
int o_headless(Options *o, const char *name, char **a) {
  // A word that is not a count would run no frame and end as if all went
  // well.
  char *end;
  long v = strtol(a[0], &end, 10);
  // Stricter than num: end == a[0] catches a word with no number, *end catches trailing text such
  // as "12x", and negative counts are refused too. 0 is accepted.
  if (end == a[0] || *end || v < 0) {
    fprintf(stderr, "option %s : « %s » n'est pas un nombre d'images (0 ou plus)\n", name, a[0]);
    return REFUSED;
  }
  o->headless = v > INT_MAX ? INT_MAX : (int)v;
  return TAKEN;
}
int o_record(Options *o, const char *, char **a) { o->record = a[0]; return TAKEN; }
int o_client(Options *o, const char *name, char **a) {
  int w = 0, h = 0;
  if (sscanf(a[0], "%dx%d", &w, &h) < 2 || w < 1 || h < 1 || w > SIZE_MAX_W || h > SIZE_MAX_H) {
    bad(name, a[0], "LxH, de 1x1 à 7680x4320");
    // "800" alone would leave a width without a height; both are cleared together.
    w = h = 0;
  }
  o->cli_w = w, o->cli_h = h;
  return TAKEN;
}
int o_fenetre_test(Options *o, const char *name, char **a) {
  o->wt_n = num(a[0]);
  const char *c = strchr(a[0], ':');
  if (!c) return TAKEN;
  if (!put_path(o->wt_dir, c + 1, name)) return REFUSED;
  // A colon among the first three characters belongs to a drive letter, not
  // to the step count.
  char *last = strrchr(o->wt_dir, ':');
  // With "C:/out:5" in wt_dir the last colon is at index 6, so 5 is the interval and the folder is
  // cut to "C:/out". With "C:/out" the last colon is at index 1 and stays part of the path.
  if (last && last - o->wt_dir >= 3) {
    int step = num(last + 1);
    // Pictures are saved every STEP frames: none or a negative step has no
    // meaning, so the usual interval stands.
    if (step < 1) bad(name, a[0], "un intervalle d'au moins 1 image");
    else o->wt_step = step;
    *last = 0;
  }
  return TAKEN;
}
int o_trace(Options *o, const char *, char **) { o->trace_level++; return TAKEN; }
// 0 counts as not given; any other value is brought within x1 to x4 where
// it is used, a negative one too.
int o_scale(Options *o, const char *, char **a) {
  int v = num(a[0]);
  o->scale = v < 0 ? 1 : v;
  return TAKEN;
}
int o_no_subpixel(Options *o, const char *, char **) { o->no_subpixel = 1; return TAKEN; }
int o_no_perspective(Options *o, const char *, char **) { o->no_perspective = 1; return TAKEN; }
int o_no_hdtex(Options *o, const char *, char **) { o->no_hdtex = 1; return TAKEN; }
int o_hdtex(Options *o, const char *, char **) { o->hdtex = 1; return TAKEN; }
int o_arbres(Options *o, const char *, char **) { o->arbres = 1; return TAKEN; }
// Writes the same field as --arbres, so the later of the two on the command line wins.
int o_no_arbres(Options *o, const char *, char **) { o->arbres = 0; return TAKEN; }
int o_no_textes(Options *o, const char *, char **) { o->no_textes = 1; return TAKEN; }
int o_no_ciel(Options *o, const char *, char **) { o->no_ciel = 1; return TAKEN; }
int o_poke(Options *o, const char *name, char **a) {
  if (o->npoke >= 32) return NOMATCH;
  const char *c1 = strchr(a[0], ':');
  const char *c2 = c1 ? strchr(c1 + 1, ':') : nullptr;
  // c2 is null when either colon is missing, so one test covers both.
  if (!c2) {
    bad(name, a[0], "F:adresse:valeur");
    return TAKEN;
  }
  OptPoke *p = &o->pokes[o->npoke++];
  p->frame = num(a[0]);
  p->addr = (u32)strtoul(c1 + 1, nullptr, 16);
  // Base 16 accepts the value with or without 0x, and the cast keeps the low 16 bits: 12345
  // becomes 0x2345.
  p->value = (u16)strtoul(c2 + 1, nullptr, 16);
  return TAKEN;
}
int o_neige(Options *o, const char *, char **) { o->neige = 1; return TAKEN; }
int o_eclairage(Options *o, const char *, char **) { o->eclairage = 1; return TAKEN; }
int o_vitesse(Options *o, const char *, char **) { o->vitesse = 1; return TAKEN; }
int o_interp(Options *o, const char *, char **) { o->interp = 1; return TAKEN; }
int o_vbench(Options *o, const char *, char **a) { o->vbench = num(a[0]); return TAKEN; }
int o_ibench(Options *o, const char *, char **a) {
  o->ibench = num(a[0]);
  // Timing in-between pictures needs them to be made, so this turns interpolation on without
  // --interp.
  o->interp = 1;
  o->gpu_interp_display = 1;
  return TAKEN;
}
int ishot(Options *o, const char *name, char **a, int timed) {
  if (o->nishots >= 256) return NOMATCH;
  const char *c1 = strchr(a[0], ':');
  const char *c2 = c1 ? strchr(c1 + 1, ':') : nullptr;
  if (!c2) {
    bad(name, a[0], "F:T:fichier");
    return TAKEN;
  }
  OptIshot *e = &o->ishots[o->nishots];
  if (!put_path(e->file, c2 + 1, name)) return REFUSED;
  e->frame = num(a[0]);
  e->timed = timed;
  e->time = strtod(c1 + 1, nullptr);
  o->nishots++;
  return TAKEN;
}
int o_ishot(Options *o, const char *name, char **a) { return ishot(o, name, a, 0); }
int o_tshot(Options *o, const char *name, char **a) { return ishot(o, name, a, 1); }
int o_cpu(Options *o, const char *name, char **a) {
  int v = num(a[0]);
  // No cycles per instruction would freeze guest time and never end a frame;
  // thousands would make every instruction catch up a frame's worth of sound
  // and scanlines, and a run of a few frames would take minutes.
  if (v < 1) {
    // A word that is no number comes here too, as num gives 0; cpu_cyc keeps the value it had.
    bad(name, a[0], "un nombre de cycles d'au moins 1");
  } else if (v > CPU_CYC_MAX) {
    fprintf(stderr, "option %s : %s cycles par instruction, c'est trop : ramené à %d\n", name, a[0], CPU_CYC_MAX);
    o->cpu_cyc = CPU_CYC_MAX;
  } else {
    o->cpu_cyc = v;
  }
  return TAKEN;
}
int o_exec(Options *o, const char *, char **a) {
  // Any word other than interp and blocs selects 2, the translated execution.
  o->rc_mode = !strcmp(a[0], "interp") ? 0 : !strcmp(a[0], "blocs") ? 1 : 2;
  return TAKEN;
}
int o_collect(Options *o, const char *name, char **a) {
  if (!temp_room(a[0], name)) return REFUSED;
  o->collect = a[0];
  return TAKEN;
}
int o_gen_c(Options *o, const char *, char **a) { o->gen_c = a[0]; return TAKEN; }
int o_hash(Options *o, const char *, char **a) { o->hashf = a[0]; return TAKEN; }
int o_couverture(Options *o, const char *name, char **a) {
  // Only the output is tested: the input is just read and needs no temporary name.
  if (!temp_room(a[1], name)) return REFUSED;
  o->cover_in = a[0];
  o->cover_out = a[1];
  return TAKEN;
}
int o_verifier(Options *o, const char *, char **) { o->game_verify = 1; return TAKEN; }
int o_verifier_seul(Options *o, const char *, char **a) {
  // Naming functions also switches checking on, so --verifier is not needed beside it.
  o->game_verify = 1;
  o->game_verify_only = a[0];
  return TAKEN;
}
int o_sans_lisible(Options *o, const char *, char **) { o->game_on = 0; return TAKEN; }
int o_profile(Options *o, const char *, char **a) {
  o->rc_profiling = 1;
  o->profile = a[0];
  return TAKEN;
}
int o_shot(Options *o, const char *name, char **a) {
  if (o->nshots >= 256) return NOMATCH;
  int refused = 0;
  if (frame_file(&o->shots[o->nshots], a[0], name, &refused)) o->nshots++;
  return refused ? REFUSED : TAKEN;
}
int dump(Options *o, const char *name, char **a, int depth) {
  if (o->nd2 >= 64) return NOMATCH;
  int refused = 0;
  if (frame_file(&o->d2f[o->nd2], a[0], name, &refused)) {
    o->d2f[o->nd2++].depth = depth;
    // gpu_d2on keeps the highest depth asked for, so a --dump-2d after a --dump-3d does not lower
    // it; each entry keeps its own depth.
    if (o->gpu_d2on < depth) o->gpu_d2on = depth;
  }
  return refused ? REFUSED : TAKEN;
}
int o_dump2d(Options *o, const char *name, char **a) { return dump(o, name, a, 1); }
int o_dump3d(Options *o, const char *name, char **a) { return dump(o, name, a, 2); }
int o_hasard(Options *o, const char *, char **a) {
  // "100-200:7" gives from 100, to 200 and seed 7, num stopping at each separator. Without a dash
  // the range is the single frame, and without a colon hz_seed is not touched.
  o->hz_from = num(a[0]);
  const char *d = strchr(a[0], '-');
  o->hz_to = d ? num(d + 1) : o->hz_from;
  const char *c = strchr(a[0], ':');
  if (c) o->hz_seed = num(c + 1);
  return TAKEN;
}
int o_press(Options *o, const char *name, char **a) {
  if (o->npress >= 256) return NOMATCH;
  const char *c = strchr(a[0], ':');
  if (!c) {
    bad(name, a[0], "F[-G]:BOUTONS");
    return TAKEN;
  }
  OptPress *p = &o->press[o->npress++];
  p->from = num(a[0]);
  const char *d = strchr(a[0], '-');
  // A dash counts only before the colon, where it marks a range: "10-20:START+UP" holds 0x0018
  // from frame 10 to 20, while "10:UP" covers frame 10 alone.
  p->to = d && d < c ? num(d + 1) : p->from;
  p->buttons = opt_parse_buttons(c + 1);
  return TAKEN;
}

struct OptRow {
  const char *name;
  // Must equal the number of a[] words that fn reads: opt_parse checks that this many follow and
  // then skips them.
  int nargs;
  OptFn fn;
  const char *form;  // its arguments, for the list shown with an unknown option
  const char *what;  // what it does, for --help
};

// The 56 options, in matching order.
const OptRow OPTS[] = {
    {"--bios", 1, o_bios, "FICHIER", "image du BIOS à charger d'abord (sinon cherchée à côté du programme)"},
    {"--logo", 0, o_logo, "", "garder l'écran de démarrage du BIOS"},
    {"--toc", 0, o_toc, "", "afficher la table des pistes du disque et finir"},
    {"--wav", 1, o_wav, "FICHIER", "sans fenêtre : écrire le son dans ce fichier WAV"},
    {"--card", 1, o_card, "FICHIER", "fichier de la carte mémoire"},
    {"--musiques-de", 1, o_music, "CHEMIN", "prendre les musiques de l'autre version du jeu à ce chemin"},
    {"--menu-shot", 2, o_menu_shot, "ONGLET FICHIER", "à la fin d'une exécution sans fenêtre, enregistrer l'image du menu sur l'onglet N"},
    {"--menu-ligne", 1, o_menu_ligne, "N", "ligne choisie du menu pour les images du menu"},
    {"--menu-taille", 1, o_menu_taille, "LxH", "taille des images du menu (960x720 par défaut)"},
    {"--format", 1, o_format, "0|1|2", "format de l'image : 0 auto, 1 4:3, 2 16:9"},
    {"--menu-key", 1, o_menu_key, "F:ONGLET:LIGNE", "à l'image F, choisir l'onglet et la ligne du menu et la changer"},
    {"--no-cd-audio", 0, o_no_cd_audio, "", "ne pas mêler le son CD"},
    {"--savestate", 1, o_savestate, "F:FICHIER", "sauvegarde rapide dans FICHIER après l'image F"},
    {"--loadstate", 1, o_loadstate, "FICHIER", "charger cette sauvegarde rapide avant la première image"},
    {"--passer-intro", 0, o_passer_intro, "", "passer l'intro du jeu"},
    {"--jauge", 0, o_jauge, "", "afficher la jauge de charge des figures"},
    {"--trace-jauge", 0, o_trace_jauge, "", "une ligne de la jauge par image"},
    {"--ecran", 1, o_ecran, "F:FICHIER", "à l'image F, enregistrer l'image comme une image du menu, sans menu"},
    {"--headless", 1, o_headless, "N", "jouer N images sans fenêtre, aussi vite que possible"},
    {"--record", 1, o_record, "F-G:DOSSIER[:LxH]", "enregistrer les images F à G (image et son) dans DOSSIER"},
    {"--client", 1, o_client, "LxH", "taille de la zone de dessin de la fenêtre"},
    {"--fenetre-test", 1, o_fenetre_test, "N:DOSSIER[:PAS]", "test de la fenêtre : N images, une image tous les PAS dans DOSSIER"},
    {"--trace", 0, o_trace, "", "lignes de suivi en plus (peut être répété)"},
    {"--scale", 1, o_scale, "1-4", "résolution interne x1 à x4"},
    {"--no-subpixel", 0, o_no_subpixel, "", "précision des sommets d'origine"},
    {"--no-perspective", 0, o_no_perspective, "", "perspective des textures d'origine"},
    {"--no-hdtex", 0, o_no_hdtex, "", "textures d'origine"},
    {"--hdtex", 0, o_hdtex, "", "textures lissées (le fichier de réglages décide s'il le dit)"},
    {"--arbres", 0, o_arbres, "", "arbres redessinés"},
    {"--no-arbres", 0, o_no_arbres, "", "arbres d'origine"},
    {"--no-textes", 0, o_no_textes, "", "textes d'origine (non redessinés)"},
    {"--no-ciel", 0, o_no_ciel, "", "fonds des courses d'origine"},
    {"--poke", 1, o_poke, "F:ADRESSE:VALEUR", "à l'image F, écrire la valeur (16 bits, hexadécimal) à l'adresse (hexadécimal)"},
    {"--neige", 0, o_neige, "", "sans fenêtre : neige poudreuse"},
    {"--eclairage", 0, o_eclairage, "", "sans fenêtre : éclairage réaliste"},
    {"--vitesse", 0, o_vitesse, "", "sensation de vitesse"},
    {"--interp", 0, o_interp, "", "sans fenêtre : images intermédiaires (fluides)"},
    {"--vbench", 1, o_vbench, "F", "mesurer le temps des images à partir de l'image F"},
    {"--ibench", 1, o_ibench, "F", "mesurer le temps des images intermédiaires à partir de l'image F"},
    {"--ishot", 1, o_ishot, "F:T:FICHIER", "à l'image F, enregistrer l'image intermédiaire à la fraction T"},
    {"--tshot", 1, o_tshot, "F:T:FICHIER", "à l'image F, enregistrer l'image intermédiaire T trames avant"},
    {"--cpu", 1, o_cpu, "N", "cycles comptés par instruction du processeur (1 à 100)"},
    {"--exec", 1, o_exec, "interp|blocs", "exécution : interp (instruction par instruction), blocs, ou traduite"},
    {"--collect", 1, o_collect, "FICHIER", "liste de blocs à lire puis à réécrire à la fin"},
    {"--gen-c", 1, o_gen_c, "DOSSIER", "écrire les blocs traduits en C dans DOSSIER"},
    {"--hash", 1, o_hash, "FICHIER", "sans fenêtre : une ligne d'empreinte de l'état par image"},
    {"--couverture", 2, o_couverture, "ENTRÉE SORTIE", "lire la liste de couverture ENTRÉE, écrire SORTIE à la fin"},
    {"--verifier", 0, o_verifier, "", "vérifier les fonctions lisibles contre le code du jeu"},
    {"--verifier-seulement", 1, o_verifier_seul, "NOMS", "ne vérifier que ces fonctions lisibles (séparées par des virgules)"},
    {"--sans-lisible", 0, o_sans_lisible, "", "aucune fonction lisible : tout le code du jeu tourne"},
    {"--profile", 1, o_profile, "FICHIER", "noter les blocs exécutés et écrire le profil dans FICHIER à la fin"},
    {"--shot", 1, o_shot, "F:FICHIER", "à l'image F, enregistrer l'image en PNG"},
    {"--dump-2d", 1, o_dump2d, "F:FICHIER", "à l'image F, écrire la liste des primitives 2D du GPU"},
    {"--dump-3d", 1, o_dump3d, "F:FICHIER", "comme --dump-2d, avec les polygones 3D"},
    {"--hasard", 1, o_hasard, "F-G[:GRAINE]", "appuis au hasard sur la manette des images F à G"},
    {"--press", 1, o_press, "F[-G]:BOUTONS", "tenir les boutons des images F à G (START, CROSS, UP... séparés par + ou ,)"},
};
// A row added or dropped stops the build until this count is changed with it.
static_assert(sizeof OPTS / sizeof OPTS[0] == 56);

struct ButtonName {
  const char *name;
  u16 bit;
};
const ButtonName BNAMES[14] = {
    {"CROSS", 0x4000}, {"CIRCLE", 0x2000}, {"SQUARE", 0x8000}, {"TRIANGLE", 0x1000}, {"START", 0x0008},
    {"SELECT", 0x0001}, {"L2", 0x0100},    {"UP", 0x0010},     {"DOWN", 0x0040},     {"LEFT", 0x0080},
    {"RIGHT", 0x0020},  {"L1", 0x0400},    {"R1", 0x0800},     {"R2", 0x0200},
};

}  // namespace

// Case-sensitive names joined by + or , are ORed together: "CROSS+UP" gives 0x4000 | 0x0010 =
// 0x4010. Empty or unknown names add nothing and are not reported. The text is copied first
// because the pieces are cut in place; anything past 255 bytes is dropped.
u16 opt_parse_buttons(const char *text) {
  char buf[256];
  snprintf(buf, sizeof buf, "%s", text);
  u16 b = 0;
  char *piece = buf;
  for (;;) {
    char *end = piece + strcspn(piece, "+,");
    // The separator is about to be overwritten by the terminator, and it is what tells the last
    // piece from the others.
    char sep = *end;
    *end = 0;
    for (const ButtonName &n : BNAMES)
      if (!strcmp(piece, n.name)) b |= n.bit;
    if (!sep) break;
    piece = end + 1;
  }
  return b;
}

void opt_list(FILE *f) {
  fprintf(f, "Options :\n");
  for (const OptRow &row : OPTS) fprintf(f, "  %s%s%s\n", row.name, row.form[0] ? " " : "", row.form);
}

void opt_help(FILE *f) {
  fprintf(f, "zelnative [options] [disque] : Brivanta 2 sur PC (disque .chd, .cue, .bin ou .iso)\nOptions :\n");
  for (const OptRow &row : OPTS) {
    char head[64];
    snprintf(head, sizeof head, "%s%s%s", row.name, row.form[0] ? " " : "", row.form);
    fprintf(f, "  %-34s %s\n", head, row.what);
  }
  // --help and -h are handled in opt_parse itself and have no row, so they are added by hand.
  fprintf(f, "  %-34s %s\n", "--help, -h", "cette aide");
}

// Gives 1 when the whole line was accepted and 0 as soon as an option is refused or unknown;
// fields set before that stay set. argv[0] is the program, so the walk starts at 1.
int opt_parse(Options *o, int argc, char **argv) {
  for (int i = 1; i < argc; i++) {
    int taken = 0;
    for (const OptRow &row : OPTS) {
      if (strcmp(argv[i], row.name) != 0) continue;
      // Either way the word falls through to the disc path below; say why, or
      // the run would only report an unreadable disc named like an option.
      if (i + row.nargs >= argc) {
        // The last argument would sit at i + nargs: with --wav as the final word, i = 1 and argc =
        // 2, so 1 + 1 >= 2 and nothing is left to read.
        fprintf(stderr, "option %s : argument manquant, le mot est pris pour le disque\n", row.name);
        break;
      }
      int r = row.fn(o, row.name, argv + i + 1);
      if (r == REFUSED) return 0;
      if (r == TAKEN) {
        // The loop's own i++ then steps past the option word itself.
        i += row.nargs;
        taken = 1;
      } else {
        fprintf(stderr, "option %s : nombre maximal atteint, celle-ci est ignorée et ses mots pris pour le disque\n",
                row.name);
      }
      break;
    }
    if (taken) continue;
    if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) {
      o->help = 1;
      continue;
    }
    // A word like an option that is none (--help, a misspelt one) is no disc.
    int known = 0;
    // A known option gets here when its arguments were missing or its list was full; it must not
    // be called unknown, so it goes on to the disc path.
    for (const OptRow &row : OPTS) known |= !strcmp(argv[i], row.name);
    if (argv[i][0] == '-' && !known) {
      fprintf(stderr, "option inconnue : %s\n", argv[i]);
      opt_list(stderr);
      return 0;
    }
    // With several such words the last one stands.
    o->disc = argv[i];
  }
  return 1;
}
