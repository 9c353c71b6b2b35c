// Command line, scripted pad, headless step and loop, disc and BIOS search,
// hang watch.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "test_files.h"

#include "core/crc32.h"
#include "core/game.h"
#include "core/lisible.h"
#include "core/machine.h"
#include "core/rc.h"
#include "devices/disc.h"
#include "devices/sio.h"
#include "guest_run.h"
#include "shell/frame.h"
#include "shell/notice.h"
#include "shell/jauge.h"
#include "shell/overlay.h"
#include "shell/hang.h"
#include "shell/script.h"
#include "shell/qwait.h"
#include "shell/headless.h"
#include "shell/log.h"
#include "shell/options.h"
#include "shell/startup.h"
#include "shell/version.h"

namespace {

std::vector<std::string> words(const std::string &line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// Parses "zelnative <line>" into a fresh record; the error stream is kept.
struct Parsed {
  std::unique_ptr<Options> o{new Options()};
  std::vector<std::string> store;
  int ok = 0;
  std::string err;
};
std::unique_ptr<Parsed> parse(std::vector<std::string> w) {
  auto p = std::make_unique<Parsed>();
  p->store = std::move(w);
  p->store.insert(p->store.begin(), "zelnative");
  std::vector<char *> argv;
  for (std::string &s : p->store) argv.push_back(s.data());
  testing::internal::CaptureStderr();
  p->ok = opt_parse(p->o.get(), (int)argv.size(), argv.data());
  p->err = testing::internal::GetCapturedStderr();
  return p;
}

std::string str(const char *s) { return s ? s : "(null)"; }

std::string temp_dir() { return zel_temp_dir("zelshell"); }

void make_file(const std::string &path, long size) {
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(ftruncate(fileno(f), size), 0);
  fclose(f);
}

// The command lines of TableOfCommandLines, by the options they exercise.
struct OptLine {
  std::string line;
  int ok;
  const char *err;  // expected part of the error stream, or null for none
  std::function<void(const Options &)> check;
};

std::vector<OptLine> count_and_input_lines() {
  return {
      {"--headless", 1, "option --headless : argument manquant",
       [](const Options &o) {
         EXPECT_EQ(str(o.disc), "--headless");
         EXPECT_EQ(o.headless, -1);
       }},
      {"a.iso --headless 250 --hash h.txt b.iso", 1, nullptr,
       [](const Options &o) {
         EXPECT_EQ(o.headless, 250);
         EXPECT_EQ(str(o.hashf), "h.txt");
         EXPECT_EQ(str(o.disc), "b.iso");
       }},
      {"--headless abc", 0, "option --headless : « abc » n'est pas un nombre d'images", nullptr},
      {"--headless 12x", 0, "n'est pas un nombre d'images", nullptr},
      {"--headless -3", 0, "n'est pas un nombre d'images", nullptr},
      {"--headless 0", 1, nullptr, [](const Options &o) { EXPECT_EQ(o.headless, 0); }},
      {"--scale -3", 1, nullptr, [](const Options &o) { EXPECT_EQ(o.scale, 1); }},
      {"--scale 0", 1, nullptr, [](const Options &o) { EXPECT_EQ(o.scale, 0); }},
      {"jeu.cue --help", 1, nullptr, [](const Options &o) { EXPECT_EQ(o.help, 1); }},
      {"-h jeu.cue", 1, nullptr, [](const Options &o) { EXPECT_EQ(o.help, 1); }},
      {"jeu.cue --hlep", 0, "option inconnue : --hlep\nOptions :\n  --bios FICHIER\n  --logo\n", nullptr},
      {"jeu.cue --sclae 2", 0, "option inconnue : --sclae", nullptr},
      {"--press 10-20:START+CROSS --press 10:SELECT --press 10", 1, "mal formé",
       [](const Options &o) {
         ASSERT_EQ(o.npress, 2);
         EXPECT_EQ(o.press[0].from, 10);
         EXPECT_EQ(o.press[0].to, 20);
         EXPECT_EQ(o.press[0].buttons, 0x4008);
         EXPECT_EQ(o.press[1].to, 10);
         EXPECT_EQ(o.press[1].buttons, 0x0001);
         EXPECT_EQ(o.disc, nullptr);
       }},
      {"--poke 5:80010001:beef --poke 6:8001", 1, "--poke",
       [](const Options &o) {
         ASSERT_EQ(o.npoke, 1);
         EXPECT_EQ(o.pokes[0].frame, 5);
         EXPECT_EQ(o.pokes[0].addr, 0x80010001u);
         EXPECT_EQ(o.pokes[0].value, 0xBEEF);
       }},
      {"--hasard 100-200:7", 1, nullptr,
       [](const Options &o) {
         EXPECT_EQ(o.hz_from, 100);
         EXPECT_EQ(o.hz_to, 200);
         EXPECT_EQ(o.hz_seed, 7);
       }},
      {"--hasard 50", 1, nullptr,
       [](const Options &o) {
         EXPECT_EQ(o.hz_to, 50);
         EXPECT_EQ(o.hz_seed, 1);
       }},
      {"--format 5 --scale 9 --exec blocs --cpu 3", 1, nullptr,
       [](const Options &o) {
         EXPECT_EQ(o.format, 0);
         EXPECT_EQ(o.scale, 9);
         EXPECT_EQ(o.rc_mode, 1);
         EXPECT_EQ(o.cpu_cyc, 3);
       }},
      {"--exec interp --format 2", 1, nullptr,
       [](const Options &o) {
         EXPECT_EQ(o.rc_mode, 0);
         EXPECT_EQ(o.format, 2);
       }},
      {"--exec rapide --cpu 0", 1, "--cpu",
       [](const Options &o) {
         EXPECT_EQ(o.rc_mode, 2);
         EXPECT_EQ(o.cpu_cyc, 2);
       }},
  };
}

std::vector<OptLine> window_size_lines() {
  return {
      {"--menu-taille 100x100 --client nimporte", 1, "--menu-taille",
       [](const Options &o) {
         EXPECT_EQ(o.ms_w, 960);
         EXPECT_EQ(o.ms_h, 720);
         EXPECT_EQ(o.cli_w, 0);
       }},
      {"--menu-taille 1280x960 --client 800x600 --menu-key 10:2:3 --menu-key 11:2", 1, "--menu-key",
       [](const Options &o) {
         EXPECT_EQ(o.ms_w, 1280);
         EXPECT_EQ(o.cli_h, 600);
         ASSERT_EQ(o.nmk, 1);
         EXPECT_EQ(o.mk_c[0], 3);
       }},
      {"--fenetre-test 3:C:/x/y:10", 1, nullptr,
       [](const Options &o) {
         EXPECT_EQ(o.wt_n, 3);
         EXPECT_STREQ(o.wt_dir, "C:/x/y");
         EXPECT_EQ(o.wt_step, 10);
       }},
      {"--fenetre-test 3:C:/x", 1, nullptr,
       [](const Options &o) {
         EXPECT_STREQ(o.wt_dir, "C:/x");
         EXPECT_EQ(o.wt_step, 25);
       }},
      // Sizes that would ask for enormous buffers, and a picture interval of
      // no frames, are refused in favour of the usual values.
      {"--menu-taille 7681x4320", 1, "--menu-taille",
       [](const Options &o) {
         EXPECT_EQ(o.ms_w, 960);
         EXPECT_EQ(o.ms_h, 720);
       }},
      {"--menu-taille 7680x4320 --client 2147483647x2", 1, "--client",
       [](const Options &o) {
         EXPECT_EQ(o.ms_w, 7680);
         EXPECT_EQ(o.ms_h, 4320);
         EXPECT_EQ(o.cli_w, 0);
         EXPECT_EQ(o.cli_h, 0);
       }},
      {"--client -640x480", 1, "--client", [](const Options &o) { EXPECT_EQ(o.cli_w, 0); }},
      {"--client 7680x4320", 1, nullptr, [](const Options &o) { EXPECT_EQ(o.cli_w, 7680); }},
      {"--fenetre-test 3:/tmp/x:0", 1, "--fenetre-test",
       [](const Options &o) {
         EXPECT_STREQ(o.wt_dir, "/tmp/x");
         EXPECT_EQ(o.wt_step, 25);
       }},
      {"--fenetre-test 3:/tmp/x:-5", 1, "--fenetre-test", [](const Options &o) { EXPECT_EQ(o.wt_step, 25); }},
  };
}

std::vector<OptLine> file_lines() {
  const std::string longp(300, 'a');
  return {
      {"--savestate 5:s.etat --loadstate l.etat --savestate sans-deux-points", 1, "--savestate",
       [](const Options &o) {
         EXPECT_EQ(o.st_save_f, 5);
         EXPECT_STREQ(o.st_save_path, "s.etat");
         EXPECT_EQ(str(o.st_load_path), "l.etat");
       }},
      {"--savestate 5:" + longp, 0, "chemin trop long", nullptr},
      // Written under a temporary name: a file name of 248 leaves room for
      // ".tmp999" within the system's 255, one of 249 does not.
      {"--savestate 5:/tmp/" + std::string(243, 'n') + ".etat", 1, nullptr,
       [](const Options &o) { EXPECT_EQ(strlen(o.st_save_path), 253u); }},
      {"--savestate 5:/tmp/" + std::string(244, 'n') + ".etat", 0, "nom de fichier de 249 caractères, 248 au plus",
       nullptr},
      {"--collect /tmp/" + std::string(245, 'b') + ".bin", 0, "248 au plus pour son nom temporaire", nullptr},
      {"--couverture in.txt /tmp/" + std::string(245, 'c') + ".txt", 0, "248 au plus pour son nom temporaire",
       nullptr},
      {"--shot 3:" + longp, 0, "chemin trop long", nullptr},
      {"--ishot 4:0.5:" + longp, 0, "chemin trop long", nullptr},
      {"--fenetre-test 2:" + longp, 0, "chemin trop long", nullptr},
      {"--ecran 7:e.png --shot 3:a.png --ishot 4:0.5:i.png --tshot 5:1.5", 1, "--tshot",
       [](const Options &o) {
         ASSERT_EQ(o.neshots, 1);
         ASSERT_EQ(o.nshots, 1);
         EXPECT_EQ(o.shots[0].frame, 3);
         EXPECT_STREQ(o.shots[0].file, "a.png");
         ASSERT_EQ(o.nishots, 1);
         EXPECT_EQ(o.ishots[0].timed, 0);
         EXPECT_DOUBLE_EQ(o.ishots[0].time, 0.5);
       }},
  };
}

std::vector<OptLine> trace_and_tool_lines() {
  return {
      {"--dump-3d 4:d.bin --dump-2d 5:e.bin", 1, nullptr,
       [](const Options &o) {
         EXPECT_EQ(o.nd2, 2);
         EXPECT_EQ(o.gpu_d2on, 2);
       }},
      {"--trace --trace --arbres --no-arbres --ibench 3 --sans-lisible", 1, nullptr,
       [](const Options &o) {
         EXPECT_EQ(o.trace_level, 2u);
         EXPECT_EQ(o.arbres, 0);
         EXPECT_EQ(o.interp, 1);
         EXPECT_EQ(o.gpu_interp_display, 1);
         EXPECT_EQ(o.game_on, 0);
       }},
      {"--couverture in out --menu-shot 2 m.png --verifier-seulement a,b", 1, nullptr,
       [](const Options &o) {
         EXPECT_EQ(str(o.cover_out), "out");
         EXPECT_EQ(o.menu_shot_tab, 2);
         EXPECT_EQ(o.game_verify, 1);
         EXPECT_EQ(str(o.game_verify_only), "a,b");
       }},
      {"--couverture in", 1, "option --couverture : argument manquant",
       [](const Options &o) { EXPECT_EQ(str(o.disc), "in"); }},
      {"--headless 99999999999 --vbench -5", 1, nullptr, [](const Options &o) { EXPECT_EQ(o.headless, 2147483647); }},
      {"", 1, nullptr, [](const Options &o) { EXPECT_EQ(o.disc, nullptr); }},
  };
}

}  // namespace

TEST(Options, TableOfCommandLines) {
  for (const std::vector<OptLine> &part :
       {count_and_input_lines(), window_size_lines(), file_lines(), trace_and_tool_lines()})
    for (const OptLine &c : part) {
      SCOPED_TRACE(c.line.substr(0, 80));
      auto p = parse(words(c.line));
      EXPECT_EQ(p->ok, c.ok);
      if (c.err) EXPECT_NE(p->err.find(c.err), std::string::npos) << p->err;
      else EXPECT_EQ(p->err, "");
      if (c.check) c.check(*p->o);
    }
}

TEST(Options, MalformedArgumentsNeverCrash) {
  const char *names[] = {
      "--bios", "--logo", "--toc", "--wav", "--card", "--musiques-de", "--menu-shot", "--menu-ligne", "--menu-taille",
      "--format", "--menu-key", "--no-cd-audio", "--savestate", "--loadstate", "--passer-intro", "--jauge",
      "--trace-jauge", "--ecran", "--headless", "--record", "--client", "--fenetre-test", "--trace", "--scale",
      "--no-subpixel", "--no-perspective", "--no-hdtex", "--hdtex", "--arbres", "--no-arbres", "--no-textes",
      "--no-ciel", "--poke", "--neige", "--eclairage", "--vitesse", "--interp", "--vbench", "--ibench", "--ishot",
      "--tshot", "--cpu", "--exec", "--collect", "--gen-c", "--hash", "--couverture", "--verifier",
      "--verifier-seulement", "--sans-lisible", "--profile", "--shot", "--dump-2d", "--dump-3d", "--hasard", "--press"};
  const std::string args[] = {"", ":", "::", ":::", "-", "-:", "x", "1x", "x1", "99999999999999999999:a", "-5:-5:-5",
                              "1:" + std::string(400, 'z'), std::string(400, ':'), "1-:+,+", "1:2:3:4:5"};
  for (const char *n : names) {
    for (const std::string &a : args) {
      auto p = parse({n, a, a});
      // Only an over-long path, a word like an option that is none and a
      // frame count that is no number refuse the command line; the rest is
      // taken or ignored with a message.
      if (!p->ok) {
        EXPECT_TRUE(p->err.find("chemin trop long") != std::string::npos ||
                    p->err.find("option inconnue : -") != std::string::npos ||
                    p->err.find("n'est pas un nombre d'images") != std::string::npos)
            << n << " " << a << "\n" << p->err;
      }
    }
  }
  auto alone = parse({"--poke"});
  EXPECT_EQ(str(alone->o->disc), "--poke");
}

// --help and -h are no unknown options: every option gets its line, with
// its arguments and a French description, and nothing runs.
TEST(Options, HelpListsEveryOptionWithWhatItDoes) {
  for (const char *word : {"--help", "-h"}) {
    SCOPED_TRACE(word);
    auto p = parse({word});
    EXPECT_TRUE(p->ok) << p->err;
    EXPECT_EQ(p->o->help, 1);
    EXPECT_EQ(p->o->disc, nullptr);
  }
  FILE *f = tmpfile();
  ASSERT_NE(f, nullptr);
  opt_list(f);
  rewind(f);
  std::vector<std::string> forms;
  char line[512];
  while (fgets(line, sizeof line, f))
    if (!strncmp(line, "  --", 4)) forms.push_back(std::string(line + 2, strcspn(line + 2, "\n")));
  fclose(f);
  ASSERT_EQ(forms.size(), 56u);
  f = tmpfile();
  ASSERT_NE(f, nullptr);
  opt_help(f);
  rewind(f);
  std::string help;
  while (fgets(line, sizeof line, f)) help += line;
  fclose(f);
  for (const std::string &form : forms) {
    size_t at = help.find("\n  " + form + " ");
    ASSERT_NE(at, std::string::npos) << form;
    std::string rest = help.substr(at + 3 + form.size(), help.find('\n', at + 1) - at - 3 - form.size());
    EXPECT_GT(rest.find_first_not_of(' '), 0u) << form;
    EXPECT_GT(rest.size() - rest.find_first_not_of(' '), 10u) << form << " : pas de description";
  }
  EXPECT_NE(help.find("--help, -h"), std::string::npos);
}

TEST(Options, FullTableTurnsTheWordIntoTheDiscPath) {
  std::vector<std::string> w;
  for (int i = 0; i < 257; i++) {
    w.push_back("--shot");
    w.push_back(std::to_string(i) + ":s.png");
  }
  auto p = parse(w);
  EXPECT_EQ(p->o->nshots, 256);
  EXPECT_EQ(str(p->o->disc), "256:s.png");  // "--shot" was the path first, then its word
  EXPECT_NE(p->err.find("option --shot : nombre maximal atteint, celle-ci est ignorée"), std::string::npos) << p->err;
}

// A word that names an option but is not taken as one says why before it
// falls to the disc path; --cpu stays within what a frame can bear.
TEST(Options, DroppedOptionsAreNamedAndCpuIsBounded) {
  struct Case {
    std::string line, disc, message;
    int cpu;
  } cases[] = {
      {"--headless", "--headless", "option --headless : argument manquant, le mot est pris pour le disque", 2},
      {"jeu.cue --bios", "--bios", "option --bios : argument manquant", 2},
      {"--couverture a", "a", "option --couverture : argument manquant", 2},
      {"jeu.cue --cpu 2147483647", "jeu.cue", "option --cpu : 2147483647 cycles par instruction, c'est trop : ramené à 100",
       100},
      {"jeu.cue --cpu 99999999999999", "jeu.cue", "ramené à 100", 100},
      {"jeu.cue --cpu 100", "jeu.cue", "", 100},
      {"jeu.cue --cpu 0", "jeu.cue", "mal formé", 2},
  };
  for (const Case &c : cases) {
    auto p = parse(words(c.line));
    EXPECT_EQ(p->ok, 1) << c.line;
    EXPECT_EQ(str(p->o->disc), c.disc) << c.line;
    EXPECT_EQ(p->o->cpu_cyc, c.cpu) << c.line;
    if (c.message.empty())
      EXPECT_EQ(p->err, "") << c.line;
    else
      EXPECT_NE(p->err.find(c.message), std::string::npos) << c.line << "\n" << p->err;
  }
}

TEST(Options, ButtonLists) {
  EXPECT_EQ(opt_parse_buttons("START+CROSS"), 0x4008);
  EXPECT_EQ(opt_parse_buttons("L1,R1+L2,R2"), 0x0F00);
  EXPECT_EQ(opt_parse_buttons("start+CROSS+NOPE+"), 0x4000);
  EXPECT_EQ(opt_parse_buttons(""), 0);
  std::string longlist(300, '+');
  longlist += "CROSS";  // beyond the first 255 bytes
  EXPECT_EQ(opt_parse_buttons(longlist.c_str()), 0);
}

TEST(ScriptPad, PressesAndRandomCombinations) {
  opt_cur = Options();
  auto p = parse(words("--press 5-10:CROSS --press 8-12:START --hasard 100-200:1"));
  opt_cur = *p->o;
  EXPECT_EQ(script_pad(4), 0);
  EXPECT_EQ(script_pad(5), 0x4000);
  EXPECT_EQ(script_pad(7), 0x4000);
  EXPECT_EQ(script_pad(8), 0x4008);
  EXPECT_EQ(script_pad(10), 0x4008);
  EXPECT_EQ(script_pad(11), 0x0008);
  EXPECT_EQ(script_pad(13), 0);
  // Seed 1 gives the combinations UP+CROSS, UP+CROSS, UP, LEFT+CROSS on frames
  // 100, 108, 116, 124, each held three frames and released five.
  const u16 combo[4] = {0x4010, 0x4010, 0x0010, 0x4080};
  for (int f = 100; f < 132; f++) EXPECT_EQ(script_pad(f), (f - 100) % 8 <= 2 ? combo[(f - 100) / 8] : 0) << f;
  opt_cur = Options();
}

namespace {

u16 pads[256];
void quiet_frame() { pads[hl_frame() & 255] = pad_buttons; }

// Stands for a readable function whose guest call spans many frames: the
// per-frame step is called from deep inside it and the run must end there.
int deep_returns;
volatile int deep_go = 1;
void deep_call(int depth) {
  if (depth) return deep_call(depth - 1);
  while (deep_go) game_vblank_hook();
}
void deep_frame() {
  deep_call(5);
  deep_returns++;
}

struct HlRun {
  int code;
  std::string out;
};
HlRun run_headless(const std::string &line, void (*frame)()) {
  opt_cur = Options();
  auto p = parse(words(line));
  opt_cur = *p->o;
  zel_mach->trace_level = opt_cur.trace_level;
  testing::internal::CaptureStdout();
  int code = hl_run(frame);
  std::string out = testing::internal::GetCapturedStdout();
  opt_cur = Options();
  return {code, out};
}

int count(const std::string &s, const std::string &what) {
  int n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) n++;
  return n;
}

}  // namespace

TEST(Headless, StatusLinesHashesPokesAndPresses) {
  std::string d = temp_dir();
  memset(zel_mach->ram, 0, sizeof zel_mach->ram);
  HlRun r = run_headless("--headless 250 --hash " + d + "/h.txt --press 3-4:CROSS --poke 2:80001235:beef", quiet_frame);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(count(r.out, "\nimage ") + (r.out.rfind("image ", 0) == 0), 2);
  EXPECT_NE(r.out.find("image 100 pc="), std::string::npos);
  EXPECT_NE(r.out.find("image 200 pc="), std::string::npos);
  std::string h = zel_read_file(d + "/h.txt");
  EXPECT_EQ(count(h, "\n"), 250);
  EXPECT_EQ(h.rfind("1 ", 0), 0u);
  // The poke lands at the even address below, after frame 2's work.
  EXPECT_EQ(zel_mach->ram[0x1234], 0xEF);
  EXPECT_EQ(zel_mach->ram[0x1235], 0xBE);
  EXPECT_EQ(pads[2], 0);
  EXPECT_EQ(pads[3], 0x4000);
  EXPECT_EQ(pads[4], 0x4000);
  EXPECT_EQ(pads[5], 0);

  // With --trace the first 29 frames print status lines too.
  r = run_headless("--headless 40 --trace", quiet_frame);
  EXPECT_EQ(count(r.out, "image "), 29);
  zel_mach->trace_level = 0;
  zel_remove_tree(d);
}

TEST(Headless, TheLastFrameEndsTheRunFromInsideAGuestCall) {
  std::string d = temp_dir();
  deep_returns = 0;
  HlRun r = run_headless("--headless 3 --hash " + d + "/h.txt --wav " + d + "/s.wav", deep_frame);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(deep_returns, 0);
  EXPECT_EQ(count(zel_read_file(d + "/h.txt"), "\n"), 3);
  // The end steps ran: the sound file has its header though no sound came.
  std::string wav = zel_read_file(d + "/s.wav");
  ASSERT_EQ(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ((u8)wav[4], 36);
  EXPECT_EQ((u8)wav[40], 0);

  // No frame at all still ends cleanly.
  r = run_headless("--headless 0 --hash " + d + "/z.txt", deep_frame);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(zel_read_file(d + "/z.txt"), "");
  zel_remove_tree(d);
}

namespace {

// A readable function whose guest call never returns by itself: the guest
// routine it calls spins, so only the end of the run gets out of it.
u32 spin_addr;
int looper_returned;
void looper_() {
  game_call(spin_addr, 0, 0, 0, 0, 0);
  looper_returned = 1;
}

}  // namespace

TEST(Headless, RunEndsInsideAReadableFunctionsGuestCall) {
  // The readable-function test program publishes its routines' addresses
  // (pairs of address and word count), then waits for the go word.
  const u32 V = ZEL_MB_VERDICT;
  ASSERT_TRUE(guest_boot("lisible"));
  for (int i = 0; i < 1000000 && guest_rd32(V + 4 * 101) != 0x52454459; i++) {
    cpu_step();
    hw_tick();
  }
  ASSERT_EQ(guest_rd32(V + 4 * 101), 0x52454459u);
  const int LOOPER = 6, SPIN = 7;
  u32 looper = guest_rd32(V + 8 * LOOPER), looper_words = guest_rd32(V + 8 * LOOPER + 4);
  spin_addr = guest_rd32(V + 8 * SPIN);
  static GameEntry t[2];
  t[0] = GameEntry{looper, looper_words, crc32(zel_mach->ram + (looper & 0x1FFFFF), 4 * looper_words), 0, looper_, "looper", 4, 0};
  t[1] = GameEntry{};
  static const GameEntry *const tables[] = {t, nullptr};
  game_use_tables(tables);
  game_on = 1;
  game_verify = 0;
  rc_no_override = 0;
  guest_wr32(V + 4 * 103, 1);  // one round of calls
  guest_wr32(V + 4 * 104, 1);  // including the looper
  guest_wr32(V + 4 * 102, 0x474F2121);

  std::string d = temp_dir();
  looper_returned = 0;
  HlRun r = run_headless("--headless 4 --hash " + d + "/h.txt", frame_run);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(looper_returned, 0);
  EXPECT_STREQ(game_cur, "looper");  // the run ended with the readable function still running
  EXPECT_EQ(count(zel_read_file(d + "/h.txt"), "\n"), 4);
  game_use_tables(nullptr);
  game_cur = nullptr;
  game_in_c = 0;
  zel_remove_tree(d);
}

namespace {

// A guest call that spans frames 1 to 4 on the first frame, noting game_on
// after each step.
int game_on_seen[8];
int spans;
void spanning_frame() {
  if (spans++) return;
  for (int i = 1; i <= 4; i++) {
    game_vblank_hook();
    game_on_seen[i] = game_on;
  }
}

}  // namespace

TEST(Headless, QuickSaveWaitsForTheFrameAndStopsReadableFunctionsMeanwhile) {
  std::string d = temp_dir();
  memset(zel_mach, 0, sizeof *zel_mach);
  spans = 0;
  hl_st_saved = 0;
  qw_wait = 0;
  qw_game_on = -1;
  game_on = 1;
  HlRun r = run_headless("--headless 6 --savestate 2:" + d + "/q.etat", spanning_frame);
  EXPECT_EQ(r.code, 0);
  // Waiting since frame 2, the third waiting step (frame 4) stops them.
  EXPECT_EQ(game_on_seen[3], 1);
  EXPECT_EQ(game_on_seen[4], 0);
  EXPECT_EQ(game_on, 1);  // given back before the save
  EXPECT_NE(r.out.find("état sauvé : " + d + "/q.etat, reprise à l'image 6\n"), std::string::npos) << r.out;
  EXPECT_EQ(qw_game_on, -1);
  hl_st_saved = 0;
  zel_remove_tree(d);
}

TEST(Headless, VbenchOverNoFramePrintsNoRate) {
  HlRun r = run_headless("--headless 5 --vbench 5", quiet_frame);
  EXPECT_EQ(r.out.find("vbench"), std::string::npos);
  r = run_headless("--headless 5 --vbench 2", quiet_frame);
  EXPECT_NE(r.out.find("vbench : 3 VBlank, "), std::string::npos);
}

// Frame numbers from the command line may be anything an int holds: the
// frame step works them out without overflowing (the sanitizer build checks).
TEST(Headless, ExtremeFrameNumbersDoNotOverflow) {
  HlRun r = run_headless("--headless 4 --vbench -2147483648", quiet_frame);
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("vbench : 2147483652 VBlank"), std::string::npos) << r.out;
  for (const char *line : {"--headless 30 --hasard -2147483648", "--headless 30 --hasard -99999999999-99999999999:5",
                           "--headless 30 --hasard 5-2147483647:-2147483648"}) {
    memset(pads, 0, sizeof pads);
    r = run_headless(line, quiet_frame);
    EXPECT_EQ(r.code, 0) << line;
    int pressed = 0;
    for (int f = 1; f <= 30; f++) pressed += pads[f] != 0;
    EXPECT_GT(pressed, 0) << line;
  }
}

TEST(Headless, WavHeaderCountsFrames) {
  FILE *f = tmpfile();
  ASSERT_NE(f, nullptr);
  hl_wav_header(f, 1000);
  rewind(f);
  u8 h[44];
  ASSERT_EQ(fread(h, 1, 44, f), 44u);
  fclose(f);
  auto le32 = [&](int at) { return h[at] | h[at + 1] << 8 | h[at + 2] << 16 | (u32)h[at + 3] << 24; };
  EXPECT_EQ(le32(4), 36u + 4000u);
  EXPECT_EQ(le32(24), 44100u);
  EXPECT_EQ(le32(28), 176400u);
  EXPECT_EQ(le32(40), 4000u);
  EXPECT_EQ(h[22], 2);
  EXPECT_EQ(h[34], 16);
}

TEST(Startup, DiscSearch) {
  const long big = 20 << 20;
  char out[4096];
  std::string d = temp_dir() + "/";
  EXPECT_EQ(startup_find_disc(d.c_str(), out, sizeof out), 0);

  // Small .bin files and the block list never count, however big.
  make_file(d + "bios.bin", 524288);
  make_file(d + "zelnative_blocs.bin", big);
  EXPECT_EQ(startup_find_disc(d.c_str(), out, sizeof out), 0);

  make_file(d + "a.bin", big);
  make_file(d + "b Korvo.bin", big);
  make_file(d + "c Korvo.bin", big);
  ASSERT_EQ(startup_find_disc(d.c_str(), out, sizeof out), 1);
  EXPECT_EQ(std::string(out), d + "b Korvo.bin");

  make_file(d + "z.iso", 40000);
  make_file(d + "y.cue", 100);
  ASSERT_EQ(startup_find_disc(d.c_str(), out, sizeof out), 1);
  EXPECT_EQ(std::string(out), d + "y.cue");

  make_file(d + "x.chd", 100);
  ASSERT_EQ(startup_find_disc(d.c_str(), out, sizeof out), 1);
  EXPECT_EQ(std::string(out), d + "x.chd");
  zel_remove_tree(d);
}

TEST(Startup, BiosImage) {
  std::string d = temp_dir() + "/";
  std::unique_ptr<u8[]> bios(new u8[524288]);
  make_file(d + "short.bin", 300000);
  EXPECT_EQ(startup_bios_load((d + "short.bin").c_str(), d.c_str(), bios.get()), 0);

  // A longer file loads its first 512 KiB.
  FILE *f = fopen((d + "long.bin").c_str(), "wb");
  for (int i = 0; i < 1048576; i++) fputc(i < 524288 ? 0x11 : 0x22, f);
  fclose(f);
  ASSERT_EQ(startup_bios_load((d + "long.bin").c_str(), d.c_str(), bios.get()), 1);
  EXPECT_EQ(bios[524287], 0x11);

  // A failed --bios falls back to the names of the video standard.
  zel_make_dir(d + "bios");
  f = fopen((d + "bios/scph1002.bin").c_str(), "wb");
  for (int i = 0; i < 524288; i++) fputc(0x33, f);
  fclose(f);
  ASSERT_EQ(startup_bios_load((d + "short.bin").c_str(), d.c_str(), bios.get()), 1);
  EXPECT_EQ(bios[0], 0x33);
  zel_remove_tree(d);
}

TEST(HangWatch, ReportsAtTwoSecondsThenEveryFive) {
  FILE *log = tmpfile();
  ASSERT_NE(log, nullptr);
  WatchState w = {};
  // The watch names what the main thread published, not the machine's words
  // it goes on writing.
  zel_mach->cpu.pc = 0x80012345;
  zel_mach->cpu.r[31] = 0x80054321;
  zel_mach->vblank_count = 77;
  hang_publish();
  zel_mach->cpu.pc = zel_mach->cpu.r[31] = 0xDEADBEEF;
  zel_mach->vblank_count = 99;
  hang_last = 0;
  hang_check(&w, 5000, log);  // before the first frame
  hang_last = 1000;
  hang_menu_open = 1;
  for (double t = 1500; t <= 9000; t += 500) hang_check(&w, t, log);  // menu open: silent
  hang_menu_open = 0;
  for (double t = 1500; t <= 8000; t += 500) hang_check(&w, t, log);  // a 7-second stall
  hang_last = 8100;
  hang_check(&w, 8500, log);
  hang_check(&w, 9000, log);
  rewind(log);
  std::string text;
  char line[256];
  while (fgets(line, sizeof line, log)) text += line;
  fclose(log);
  EXPECT_EQ(count(text, "BLOQUÉ depuis "), 2);
  EXPECT_NE(text.find("BLOQUÉ depuis 2.0 s"), std::string::npos);
  EXPECT_NE(text.find("BLOQUÉ depuis 7.0 s"), std::string::npos);
  EXPECT_EQ(count(text, "image 77, pc 80012345, ra 80054321"), 2);
  EXPECT_NE(text.find("fonction lisible : aucune"), std::string::npos);
  EXPECT_EQ(count(text, "reprise après 7.0 s\n"), 1);
  hang_last = 0;
}

// A FIFO and a link as POSIX makes them (the Windows program has its own
// test of its devices and pipes).
#ifndef _WIN32
// The log takes a plain file only: a pipe nobody reads would stop the start
// for ever, a device would swallow it. Without a log the run goes on, said.
TEST(Log, OnlyAPlainFileIsTheLog) {
  std::string d = temp_dir() + "/";
  ASSERT_EQ(mkdir((d + "fifo").c_str(), 0777), 0);
  ASSERT_EQ(mkfifo((d + "fifo/zelnative.log").c_str(), 0666), 0);
  ASSERT_EQ(mkdir((d + "null").c_str(), 0777), 0);
  ASSERT_EQ(symlink("/dev/null", (d + "null/zelnative.log").c_str()), 0);
  ASSERT_EQ(mkdir((d + "folder").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((d + "folder/zelnative.log").c_str(), 0777), 0);
  for (const char *sub : {"fifo/", "null/", "folder/"}) {
    std::string dir = d + sub;
    testing::internal::CaptureStderr();
    log_open(dir.c_str(), "disque.iso");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(hang_log, nullptr) << sub;
    EXPECT_EQ(err, dir + "zelnative.log n'est pas un fichier ordinaire : pas de journal\n");
  }
  struct stat st;
  EXPECT_TRUE(lstat((d + "null/zelnative.log").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
  zel_remove_tree(d);
}

// A card that cannot be kept (here its folder is missing) is told to the
// player in the window and in the log, once.
#endif

TEST(Log, CardHeldInMemoryIsShownAndLogged) {
  testing::internal::CaptureStderr();
  card_open("/nonexistent-zel-dir/carte.mcd");
  std::string err = testing::internal::GetCapturedStderr();
  FILE *log = tmpfile();
  ASSERT_NE(log, nullptr);
  hang_log = log;
  notice_txt[0] = 0;
  notice_card();
  EXPECT_STREQ(notice_txt, "Carte mémoire non enregistrée : elle n'est gardée qu'en mémoire");
  notice_txt[0] = 0;
  notice_card();  // said once
  EXPECT_STREQ(notice_txt, "");
  hang_log = nullptr;
  rewind(log);
  char text[600] = {};
  fread(text, 1, sizeof text - 1, log);
  fclose(log);
  const char *why =
      "impossible d'écrire la carte mémoire /nonexistent-zel-dir/carte.mcd : la partie continue avec la carte en "
      "mémoire seulement";
  EXPECT_EQ(err, std::string("[carte] ") + why + "\n");
  EXPECT_NE(strstr(text, (std::string(" : ") + why + "\n").c_str()), nullptr) << text;
  EXPECT_EQ(card_news(), nullptr);
}

namespace {

void put_words(u32 addr, std::initializer_list<u32> words) {
  for (u32 w : words) {
    memcpy(zel_mach->ram + (addr & 0x1FFFFF), &w, 4);
    addr += 4;
  }
}

// A start sequence that calls one intro routine at target from 0x8005AF0C,
// then the BIOS's start-up shell, then marks that it got past both. Markers:
// 0x80000100 past both, 0x80000104 the intro routine ran, 0x80000108 the
// shell ran.
void frame_skip_program(u32 target) {
  memset(zel_mach, 0, sizeof *zel_mach);
  cpu_reset();
  hw_reset();
  u32 jal = 0x0C000000 | (target >> 2 & 0x3FFFFFF);
  put_words(0x8005AF00, {0x3C108000, 0, 0, jal, 0, 0x0C00C000, 0, 0x24090001, 0xAE090100, 0x1000FFFF, 0});
  put_words(target, {0x240A0001, 0xAE0A0104, 0x03E00008, 0});
  put_words(0x80030000, {0x240B0001, 0xAE0B0108, 0x1000FFFF, 0});
  zel_mach->cpu.pc = 0x8005AF00;
  zel_mach->cpu.next_pc = 0x8005AF04;
}

}  // namespace

TEST(RunFrame, SkipsTheBiosShellAndTheIntroRoutines) {
  struct Case {
    u32 target;
    int logo, skip;
    u8 past, intro, shell;
    int ff_after;
  };
  const Case cases[] = {
      {0x8005AF54, 0, 1, 1, 0, 0, 1},
      {0x8005BA0C, 0, 1, 1, 1, 0, 1},  // called from the wrong place: the routine runs
      {0x800687B0, 0, 1, 1, 0, 0, 0},  // the last intro routine ends the fast-forward
      {0x8005AF54, 0, 0, 1, 1, 0, 1},
      {0x8005AF54, 1, 1, 0, 0, 1, 1},  // --logo: the shell runs (and never returns here)
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.target << " logo " << c.logo << " skip " << c.skip);
    opt_cur = Options();
    opt_cur.fastboot = (u8)c.logo;
    frame_booted = 0;
    frame_skip_intro = c.skip;
    frame_intro_ff = 1;
    frame_skip_program(c.target);
    for (int i = 0; i < 3; i++) frame_run();
    EXPECT_EQ(zel_mach->ram[0x100], c.past);
    EXPECT_EQ(zel_mach->ram[0x104], c.intro);
    EXPECT_EQ(zel_mach->ram[0x108], c.shell);
    EXPECT_EQ(frame_intro_ff, c.ff_after);
    EXPECT_EQ(frame_booted, !c.logo);
    // The hang watch's copy follows the frame loop.
    EXPECT_EQ(hang_seen.pc.load(), zel_mach->cpu.pc);
    EXPECT_EQ(hang_seen.vblank.load(), zel_mach->vblank_count);
  }
  // Once passed, the shell is never skipped again.
  frame_skip_program(0x8005AF54);
  frame_skip_intro = 0;
  frame_run();
  EXPECT_EQ(zel_mach->ram[0x108], 1);
  frame_booted = frame_skip_intro = frame_intro_ff = 0;
}

TEST(RaceOverlay, RecognisedAndFollowedByTheTrickGauge) {
  // The first call reads the signatures from the disc open at that time
  // (another test of this process may have made that call already).
  ASSERT_EQ(cd_open(ZEL_BINARY_DIR "/tests/discs/shell_boot/shell_boot.iso"), 1);
  ovl_init = 0;
  memset(ovl_have, 0, sizeof ovl_have);
  memset(zel_mach, 0, sizeof *zel_mach);
  const char *sbc1 = "SBC1 race overlay signature for the shell tests";
  const char *hp = "HP race overlay signature, thirty-two bytes and more";
  u8 *ovl = zel_mach->ram + (version_ovl & 0x1FFFFF);
  EXPECT_EQ(ovl_race(), -1);
  memcpy(ovl, hp, 32);
  EXPECT_EQ(ovl_race(), 4);
  memcpy(ovl, sbc1, 32);
  EXPECT_EQ(ovl_race(), 0);

  auto w32 = [](u32 a, u32 v) { memcpy(zel_mach->ram + (a & 0x1FFFFF), &v, 4); };
  w32(0x80090DF0, 0x80100000);  // the SBC1 overlay's player rider
  w32(0x8010001A, 2);           // in the air
  w32(0x80100744, 3);
  w32(0x80100748, 1);
  w32(0x80100754, 9);           // holding a trick
  jauge_on = 1;
  zel_mach->vblank_count = 500;
  jauge_tick();
  EXPECT_EQ(jauge_live, 1);
  EXPECT_EQ(jauge_flips, 3u);
  EXPECT_EQ(jauge_spins, 1u);
  EXPECT_EQ(jauge_until, 520u);
  w32(0x8010001A, 0);  // landed: the last trick stays shown until it passes
  jauge_tick();
  EXPECT_EQ(jauge_live, 0);
  EXPECT_EQ(jauge_until, 520u);
  w32(0x80090DF0, 0x80200000);  // a pointer outside RAM hides the gauge
  jauge_tick();
  EXPECT_EQ(jauge_until, 0u);

  w32(0x80090DF0, 0x80100000);
  w32(0x8010001A, 2);
  memcpy(ovl, hp, 32);  // no gauge in the HP overlay
  jauge_tick();
  EXPECT_EQ(jauge_live, 0);
  EXPECT_EQ(jauge_until, 0u);
  jauge_on = 0;
}
