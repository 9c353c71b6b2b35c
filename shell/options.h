// The command line: one record holding every option's value, and its parser.
// The parser only reads and stores; start-up hands the values to the modules
// that use them, so a bad command line never leaves half-set globals behind.
#pragma once
#include <cstdio>

#include "core/types.h"

enum { OPT_PATH = 260 };  // size of every fixed path field, terminator included
enum { CPU_CYC_MAX = 100 };  // the most --cpu accepts

struct OptShot {  // --shot, --ecran, --dump-2d/--dump-3d
  int frame;
  int depth;  // dumps: 1 = 2-D primitives, 2 = 3-D polygons too
  char file[OPT_PATH];
};
struct OptIshot {  // --ishot (timed 0), --tshot (timed 1)
  int frame;
  int timed;
  double time;
  char file[OPT_PATH];
};
struct OptPoke {
  int frame;
  u32 addr;
  u16 value;
};
struct OptPress {
  int from, to;
  u16 buttons;
};

struct Options {
  // Host shell state.
  int headless = -1;  // N of --headless; negative = windowed run
  u8 fastboot = 0;    // --logo: keep the BIOS start-up shell
  u8 toc = 0;
  u8 help = 0;  // --help or -h: the options listed, nothing run
  const char *wav = nullptr;
  const char *music_cli = nullptr;
  int ms_ligne = 1;
  int ms_w = 960, ms_h = 720;
  int nmk = 0;
  int mk_f[16] = {}, mk_t[16] = {}, mk_c[16] = {};
  int st_save_f = -1;
  char st_save_path[OPT_PATH] = {};
  const char *st_load_path = nullptr;
  u8 jg_trace = 0;
  int neshots = 0;
  OptShot eshots[64] = {};
  int cli_w = 0, cli_h = 0;
  int wt_n = 0;
  char wt_dir[OPT_PATH] = {};
  int wt_step = 25;
  int npoke = 0;
  OptPoke pokes[32] = {};
  int vbench = 0, ibench = 0;
  int nishots = 0;
  OptIshot ishots[256] = {};
  const char *hashf = nullptr;
  int nshots = 0;
  OptShot shots[256] = {};
  int nd2 = 0;
  OptShot d2f[64] = {};
  int hz_from = 0, hz_to = -1, hz_seed = 1;
  int npress = 0;
  OptPress press[256] = {};

  // Values only start-up consumes.
  const char *disc = nullptr;
  const char *bios = nullptr;
  const char *card = nullptr;
  const char *record = nullptr;  // --record text, handed to the recorder
  int format = -1;               // -1 = not given
  int scale = 0;                 // 0 = not given
  const char *collect = nullptr;
  const char *gen_c = nullptr;
  const char *cover_in = nullptr, *cover_out = nullptr;
  const char *profile = nullptr;
  int menu_shot_tab = 0;
  const char *menu_shot_file = nullptr;
  // Picture and game switches: 1 when the option was given.
  u8 passer_intro = 0, jauge = 0;
  u8 no_subpixel = 0, no_perspective = 0, no_hdtex = 0, hdtex = 0, no_textes = 0, no_ciel = 0;
  int arbres = -1;  // -1 not given, else the later of --arbres / --no-arbres
  u8 neige = 0, eclairage = 0, vitesse = 0, interp = 0;

  // Values for globals of other modules.
  int cpu_cyc = 2;
  int rc_mode = 2;
  int rc_profiling = 0;
  int game_verify = 0;
  const char *game_verify_only = nullptr;
  int game_on = 1;
  int spu_no_cd = 0;
  int gpu_d2on = 0;
  int gpu_interp_display = 0;
  u32 trace_level = 0;
};

// The options of this run, filled by start-up.
extern Options opt_cur;

// Reads argv[1..argc-1] into o (which holds the initial values). Returns 1,
// or 0 after printing a French line when the command line must be refused.
int opt_parse(Options *o, int argc, char **argv);

// Every option with its arguments, one a line.
void opt_list(FILE *f);
// Every option with its arguments and what it does, one a line.
void opt_help(FILE *f);

// A button list such as "START+CROSS" or "L1,R1" as a pad word.
u16 opt_parse_buttons(const char *text);
