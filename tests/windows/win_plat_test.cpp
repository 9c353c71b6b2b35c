// Rules of the Windows program's own kernel services: the quick save moved
// over an older one, devices and pipes refused as settings or card files,
// the program's folder, the disc search's patterns and sizes, the timer's
// finer period given back, and the controller library found by its name.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/etat.h"
#include "core/machine.h"
#include "devices/disc.h"
#include "devices/sio.h"
#include "platform/pad.h"
#include "platform/plat.h"
#include "platform/win32/period.h"
#include "platform/win32/wide.h"
#include "shell/settings.h"
#include "test_files.h"

namespace {

void put(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

// A named pipe of this process's own, waiting for a client.
struct Pipe {
  std::string name;
  HANDLE h;
  Pipe() {
    name = "\\\\.\\pipe\\zelwin" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount());
    h = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, 1, 4096, 4096, 0,
                         nullptr);
  }
  ~Pipe() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  // 1 when nobody took the pipe's one instance: a client can still connect
  // (once: that client takes it).
  int still_free() const {
    HANDLE c = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (c == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(c);
    return 1;
  }
};

}  // namespace

// Saving again over an older quick save replaces it in one move (a plain
// rename refuses an existing target here), and leaves no temporary.
TEST(Windows, QuickSaveReplacesTheOlderFile) {
  std::string d = zel_temp_dir("zelwinetat");
  ASSERT_NE(d, "");
  memset(zel_mach, 0, sizeof *zel_mach);
  std::string path = d + "/zelnative_rapide.etat";
  put(path, "ancienne sauvegarde");
  for (int value : {1, 2}) {
    ASSERT_EQ(etat_sauver(path.c_str(), value), 1) << etat_erreur;
    std::string s = zel_read_file(path);
    ASSERT_GT(s.size(), 32u);
    EXPECT_EQ(s.compare(0, 7, "ZELETAT"), 0);
    u32 got;
    memcpy(&got, s.data() + 28, 4);
    EXPECT_EQ(got, (u32)value);
  }
  EXPECT_FALSE(zel_exists_no_follow(path + ".tmp"));
  int value = 0;
  EXPECT_EQ(etat_charger(path.c_str(), &value), 1) << etat_erreur;
  EXPECT_EQ(value, 2);
  // The move itself: over an existing file, and not from a missing one.
  put(d + "/a", "nouveau");
  put(d + "/b", "ancien, plus long");
  EXPECT_EQ(plat_replace_file((d + "/a").c_str(), (d + "/b").c_str()), 1);
  EXPECT_EQ(zel_read_file(d + "/b"), "nouveau");
  EXPECT_FALSE(zel_exists_no_follow(d + "/a"));
  EXPECT_EQ(plat_replace_file((d + "/a").c_str(), (d + "/b").c_str()), 0);
  zel_remove_tree(d);
}

// Device names (in any folder, with any extension, any case) and pipes are
// never opened as files: a pipe's one instance stays free for its client.
TEST(Windows, DevicesAndPipesAreNoPlainFiles) {
  Pipe pipe;
  ASSERT_NE(pipe.h, INVALID_HANDLE_VALUE);
  std::string d = zel_temp_dir("zelwindev");
  ASSERT_NE(d, "");
  put(d + "/console.txt", "texte");
  struct Case {
    std::string path;
    int kind;
  } cases[] = {
      {"NUL", PLAT_OTHER},           {"nul.ini", PLAT_OTHER},          {d + "/CON", PLAT_OTHER},
      {d + "\\com1.txt", PLAT_OTHER}, {"CONOUT$", PLAT_OTHER},          {"\\\\.\\NUL", PLAT_OTHER},
      {pipe.name, PLAT_OTHER},       {d, PLAT_FOLDER},                 {d + "\\console.txt", PLAT_REGULAR},
      {d + "/absent", PLAT_ABSENT},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(plat_file_kind(c.path.c_str()), c.kind) << c.path;
    for (char mode : {'r', 'w'}) {
      int kind = -1;
      FILE *f = plat_open_plain(c.path.c_str(), mode, &kind);
      EXPECT_EQ(f != nullptr, c.kind == PLAT_REGULAR || (mode == 'w' && c.kind == PLAT_ABSENT)) << c.path << mode;
      if (f) fclose(f);
      EXPECT_EQ(kind, mode == 'w' && c.kind == PLAT_ABSENT ? PLAT_REGULAR : c.kind) << c.path << mode;
    }
  }
  EXPECT_EQ(pipe.still_free(), 1) << "the pipe was opened";
  zel_remove_tree(d);
}

// Settings and card files that name a device or a pipe: the defaults (or a
// card in memory) and a French line; nothing written there.
TEST(Windows, SettingsAndCardRefuseDevicesAndPipes) {
  Pipe pipe;
  ASSERT_NE(pipe.h, INVALID_HANDLE_VALUE);
  for (std::string path : {std::string("NUL"), std::string("CON"), pipe.name}) {
    testing::internal::CaptureStderr();
    card_open(path.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path + " n'est pas un fichier ordinaire"), std::string::npos) << err;
  }
  // The settings file's name is fixed; its folder may be a device's path.
  for (std::string dir : {std::string("\\\\.\\"), pipe.name.substr(0, pipe.name.rfind('\\') + 1)}) {
    settings_cfg.volume = 4;
    testing::internal::CaptureStderr();
    settings_load(dir.c_str());
    settings_save();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings_cfg.volume, 4) << dir;
    EXPECT_NE(err.find("n'est pas un fichier ordinaire"), std::string::npos) << dir << ": " << err;
  }
  EXPECT_EQ(pipe.still_free(), 1) << "the pipe was opened";
}

// A cue sheet's file names as Windows writes them: a drive's absolute name
// ("whose second character is ':'"), a name from the drive's root, and a
// name under a sub-folder with a backslash, beside a sheet named with
// backslashes itself.
TEST(Windows, CueSheetNamesWithDrivesAndBackslashes) {
  std::string d = zel_temp_dir("zelwincue");
  ASSERT_NE(d, "");
  ASSERT_TRUE(zel_make_dir(d + "/sous"));
  put(d + "/sous/piste.bin", std::string(300 * 2352, '\0'));
  char full[MAX_PATH];
  ASSERT_GT(GetFullPathNameA((d + "/sous/piste.bin").c_str(), sizeof full, full, nullptr), 0u);
  ASSERT_EQ(full[1], ':');
  std::string back = d;
  for (char &c : back)
    if (c == '/') c = '\\';
  // A name from the root is on the current drive: the folder's own here.
  char was[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(sizeof was, was), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(back.c_str()));
  for (std::string name : {std::string(full), std::string(full + 2), std::string("sous\\piste.bin")}) {
    put(d + "/c.cue", "FILE \"" + name + "\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(cd_open((back + "\\c.cue").c_str()), 1) << name;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("introuvable"), std::string::npos) << name << ": " << err;
  }
  put(d + "/c.cue", "FILE \"C:\\zel_nulle_part\\piste.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(cd_open((back + "\\c.cue").c_str()), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[cd] fichier du .cue introuvable : C:\\zel_nulle_part\\piste.bin\n"), std::string::npos) << err;
  SetCurrentDirectoryA(was);
  zel_remove_tree(d);
}

// The program's folder is the one holding the running .exe, with no
// separator at its end.
TEST(Windows, ProgramFolderHoldsTheProgram) {
  char exe[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, exe, sizeof exe), 0u);
  const char *base = strrchr(exe, '\\');
  ASSERT_NE(base, nullptr);
  std::string dir = plat_program_dir();
  ASSERT_FALSE(dir.empty());
  EXPECT_NE(dir.back(), '\\');
  EXPECT_NE(dir.back(), '/');
  EXPECT_EQ(plat_file_kind((dir + base).c_str()), PLAT_REGULAR) << dir << base;
  EXPECT_EQ(plat_same_file((dir + base).c_str(), exe), 1);
}

// The search takes the shell pattern rule, any case, only the long names
// (no 8.3 name matches), only plain files, sizes past 4 GiB, sorted; the
// folder may be written with either separator, a drive, or end in one.
TEST(Windows, DiscSearchPatternsAndSizes) {
  std::string d = zel_temp_dir("zelwinfind");
  ASSERT_NE(d, "");
  for (const char *n : {"b.CUE", "a.cue", "a.cue_old", "c.bin", "SCES_582.37", "disc [1].bin"}) put(d + "/" + n, n);
  ASSERT_TRUE(zel_make_dir(d + "/dossier.cue"));
  HANDLE h = CreateFileA((d + "/grand.iso").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  LARGE_INTEGER at;
  at.QuadPart = 5ll << 30;
  ASSERT_TRUE(SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h));
  CloseHandle(h);
  std::string back = d;
  for (char &c : back)
    if (c == '/') c = '\\';
  char full[MAX_PATH];
  ASSERT_GT(GetFullPathNameA(back.c_str(), sizeof full, full, nullptr), 0u);
  struct Case {
    std::string dir;
    const char *pattern;
    std::vector<std::string> names;
  } cases[] = {
      {d, "*.cue", {"a.cue", "b.CUE"}},
      {back + "\\", "*.CUE", {"a.cue", "b.CUE"}},
      {full, "?.c[a-u]e", {"a.cue", "b.CUE"}},
      {d, "sces_???.??", {"SCES_582.37"}},
      {d, "*[!a-z].bin", {"disc [1].bin"}},
      {d, "disc \\[1\\].bin", {"disc [1].bin"}},
      {d, "*.iso", {"grand.iso"}},
      {d, "*.chd", {}},
      {d + "/absent", "*", {}},
  };
  for (const Case &c : cases) {
    PlatFound found[16];
    int n = plat_find(c.dir.c_str(), c.pattern, found, 16);
    std::vector<std::string> got;
    for (int i = 0; i < n; i++) got.push_back(found[i].name);
    EXPECT_EQ(got, c.names) << c.dir << " " << c.pattern;
    for (int i = 0; i < n; i++)
      EXPECT_EQ(found[i].size, strcmp(found[i].name, "grand.iso") ? strlen(found[i].name) : 5ull << 30) << found[i].name;
  }
  zel_remove_tree(d);
}

namespace {

// The test's own conversion, apart from the program's.
std::wstring wide(const std::string &s) {
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.c_str(), -1, nullptr, 0);
  std::wstring w(n > 0 ? (size_t)n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), n);
  return w;
}

// A name as the system holds it, however long.
std::wstring sys_name(const std::string &path) {
  std::wstring w = wide(path);
  wchar_t full[4096];
  DWORD n = GetFullPathNameW(w.c_str(), 4096, full, nullptr);
  return n && n < 4096 ? L"\\\\?\\" + std::wstring(full, n) : w;
}

void put_wide(const std::string &path, const std::string &bytes) {
  HANDLE h = CreateFileW(sys_name(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD done = 0;
  WriteFile(h, bytes.data(), (DWORD)bytes.size(), &done, nullptr);
  CloseHandle(h);
}

// 1 when the system holds a plain file of that many bytes under the name.
int sys_file_is(const std::string &path, u64 size) {
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExW(sys_name(path).c_str(), GetFileExInfoStandard, &a)) return 0;
  return !(a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && ((u64)a.nFileSizeHigh << 32 | a.nFileSizeLow) == size;
}

void remove_wide_tree(const std::string &path) {
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(sys_name(path)), ec);
}

}  // namespace

// Names outside the user's code page and paths past the old limit of 260
// characters reach the same files through every file service: folders made,
// a disc found by the search and read, a file written under a temporary
// name and moved over the target, renamed and removed.
TEST(Windows, NamesOutsideTheCodePageAndLongPaths) {
  std::string d = zel_temp_dir("zelwinnoms");
  ASSERT_NE(d, "");
  std::string deep = d;
  for (int i = 0; i < 3; i++) deep += "/" + std::string(90, (char)('a' + i));
  for (std::string dir : {d + "/Jeux Frédéric", d + "/Игры Łukasz", deep + "/Игры Łukasz"}) {
    SCOPED_TRACE(dir);
    ASSERT_EQ(plat_make_dirs((dir + "/sous").c_str()), 1);
    EXPECT_EQ(GetFileAttributesW(sys_name(dir + "/sous").c_str()) & FILE_ATTRIBUTE_DIRECTORY, (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(plat_dir_writable(dir.c_str()), 1);
    std::string disc = dir + "/ブリバンタ2.iso";
    put_wide(disc, std::string(5000, 'x'));
    EXPECT_EQ(plat_file_kind(disc.c_str()), PLAT_REGULAR);
    PlatFound found[4];
    ASSERT_EQ(plat_find(dir.c_str(), "*.iso", found, 4), 1);
    EXPECT_STREQ(found[0].name, "ブリバンタ2.iso");
    EXPECT_EQ(found[0].size, 5000u);
    if (FILE *f = plat_fopen(disc.c_str(), "rb")) {
      char b[16] = {};
      EXPECT_EQ(fread(b, 1, 8, f), 8u);
      EXPECT_STREQ(b, "xxxxxxxx");
      fclose(f);
    } else {
      ADD_FAILURE() << "plat_fopen";
    }
    std::string card = dir + "/carte Łukasz.mcd", tmp(4400, '\0');
    FILE *o = plat_temp_beside(card.c_str(), tmp.data(), tmp.size(), nullptr);
    ASSERT_NE(o, nullptr);
    fputs("carte", o);
    fclose(o);
    ASSERT_EQ(plat_replace_file(tmp.c_str(), card.c_str()), 1);
    EXPECT_EQ(sys_file_is(card, 5), 1);
    int kind = 0;
    FILE *f = plat_open_plain(card.c_str(), 'w', &kind);
    EXPECT_EQ(kind, PLAT_REGULAR);
    if (f) fclose(f);
    EXPECT_EQ(sys_file_is(card, 0), 1) << "emptied in place";
    EXPECT_EQ(plat_same_file(card.c_str(), card.c_str()), 1);
    std::string kept = card + ".ancien";
    ASSERT_EQ(plat_rename(card.c_str(), kept.c_str()), 1);
    EXPECT_EQ(sys_file_is(kept, 0), 1);
    EXPECT_EQ(plat_remove(kept.c_str()), 0);
    EXPECT_EQ(plat_file_kind(kept.c_str()), PLAT_ABSENT);
  }
  remove_wide_tree(d);
}

// A cue sheet's names as UTF-8 (with or without a byte-order mark) or in
// the western Windows code page, naming the same file, in a folder whose
// name the user's code page cannot hold.
TEST(Windows, CueSheetsInUtf8AndWindows1252) {
  std::string d = zel_temp_dir("zelwincue8");
  ASSERT_NE(d, "");
  std::string dir = d + "/Игры Łukasz";
  ASSERT_EQ(plat_make_dirs(dir.c_str()), 1);
  put_wide(dir + "/é.bin", std::string(300 * 2352, '\0'));
  const std::string body = " BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  static const struct {
    const char *what, *head;
  } cases[] = {
      {"UTF-8", "FILE \"\xC3\xA9.bin\""},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "FILE \"\xC3\xA9.bin\""},
      {"Windows-1252", "FILE \"\xE9.bin\""},
  };
  for (const auto &c : cases) {
    put_wide(dir + "/jeu.cue", c.head + body);
    testing::internal::CaptureStderr();
    EXPECT_EQ(cd_open((dir + "/jeu.cue").c_str()), 1) << c.what;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("introuvable"), std::string::npos) << c.what << ": " << err;
  }
  remove_wide_tree(d);
}

// The data folder is %APPDATA% whatever its name; a relative one is not
// taken (it would move with the current folder).
TEST(Windows, DataFolderIsTheUsersAppData) {
  wchar_t was[4096];
  DWORD n = GetEnvironmentVariableW(L"APPDATA", was, 4096);
  ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", L"C:\\users\\Łukasz\\Données"));
  const char *h = plat_data_home();
  EXPECT_STREQ(h ? h : "(aucun)", "C:\\users\\Łukasz\\Données");
  ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", L"donnees"));
  h = plat_data_home();
  std::string got = h ? h : "";
  EXPECT_NE(got, "donnees");
  EXPECT_TRUE(got.empty() || (got.size() > 2 && got[1] == ':')) << got;
  SetEnvironmentVariableW(L"APPDATA", n && n < 4096 ? was : nullptr);
}

// Names past the old limit reach the system in the long form, which it
// takes without that limit (Wine takes long names either way: the form
// itself is checked): the full name, its separators the system's own, a
// network share's under "UNC"; short names and names already in that form
// or naming a device go as they are.
TEST(Windows, LongNamesTakeTheLongForm) {
  char cwd[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(sizeof cwd, cwd), 0u);
  std::string d(cwd);
  if (d.back() != '\\') d += '\\';
  const std::string part(100, 'p');
  const std::string rel = part + "/" + part + "/Łukasz " + part + ".etat";
  std::string rel_back = rel;
  for (char &c : rel_back)
    if (c == '/') c = '\\';
  static const std::string share = "\\\\serveur\\jeux\\" + part + "\\" + part + "\\" + part;
  const struct {
    std::string in, want;
  } cases[] = {
      {"C:\\jeux\\ブリバンタ2.iso", "C:\\jeux\\ブリバンタ2.iso"},
      {"C:/jeux/" + part + "/" + part + "/" + part, "\\\\?\\C:\\jeux\\" + part + "\\" + part + "\\" + part},
      {rel, "\\\\?\\" + d + rel_back},
      {share, "\\\\?\\UNC\\serveur\\jeux\\" + part + "\\" + part + "\\" + part},
      {"\\\\?\\C:\\jeux/" + part + "/x", "\\\\?\\C:\\jeux\\" + part + "\\x"},
      {"\\\\.\\pipe\\" + part + part + part, "\\\\.\\pipe\\" + part + part + part},
  };
  for (const auto &c : cases) EXPECT_TRUE(wide_path(c.in.c_str()) == wide(c.want)) << c.in;
}

// A file name is measured against the system's limit of 255 in UTF-16
// units, as the system counts it, not in the bytes of its UTF-8.
TEST(Windows, NameLengthsInUtf16Units) {
  EXPECT_EQ(plat_name_len("ブリバンタ2.iso"), 10);
  EXPECT_EQ(plat_name_len("Łukasz"), 6);
  EXPECT_EQ(plat_name_len("\xF0\x9D\x84\x9E"), 2) << "outside the basic plane: two units";
}

namespace {

int periods_begun, periods_ended;
UINT WINAPI count_begin(UINT ms) {
  EXPECT_EQ(ms, 1u);
  periods_begun++;
  return 0;
}
UINT WINAPI count_end(UINT ms) {
  EXPECT_EQ(ms, 1u);
  periods_ended++;
  return 0;
}
// In a death test's own process, where only its lines are read.
UINT WINAPI say_begin(UINT ms) {
  fprintf(stderr, "begin %u\n", ms);
  return 0;
}
UINT WINAPI say_end(UINT ms) {
  fprintf(stderr, "end %u\n", ms);
  return 0;
}

}  // namespace

// The finer timer period is asked once at the first sleep and given back
// once, at whichever end the program takes: plat_exit (the window's end,
// failures) or the end of main.
TEST(Windows, TimerPeriodAskedOnceAndGivenBackAtEitherEnd) {
  UINT(WINAPI * real_begin)(UINT) = plat_period_begin;
  UINT(WINAPI * real_end)(UINT) = plat_period_end;
  plat_period_give_back();  // what earlier tests' sleeps held
  plat_period_begin = count_begin;
  plat_period_end = count_end;
  plat_sleep_ms(1);
  plat_sleep_ms(1);
  EXPECT_EQ(periods_begun, 1);
  EXPECT_EQ(periods_ended, 0);
  plat_period_give_back();
  plat_period_give_back();
  EXPECT_EQ(periods_ended, 1);
  plat_period_begin = real_begin;
  plat_period_end = real_end;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct End {
    void (*end)(void);
    int code;
  } ends[] = {{[] { plat_exit(3); }, 3}, {[] { exit(4); }, 4}};
  for (const End &e : ends)
    EXPECT_EXIT(
        {
          plat_period_give_back();
          plat_period_begin = say_begin;
          plat_period_end = say_end;
          plat_sleep_ms(1);
          e.end();
        },
        testing::ExitedWithCode(e.code), "begin 1\nend 1\n")
        << "code " << e.code;
}

// The controller library is looked up by its system name and its reading
// function by name (the tests' folder holds a library of one pad with
// known values, found first); its record read field by field.
TEST(Windows, ControllerLibraryFoundByNameAndItsPadRead) {
  PadState p;
  ASSERT_EQ(pad_read(&p), 1) << "no pad read from the tests' controller library";
  EXPECT_EQ(p.buttons, PADB_Y | PADB_A | PADB_BACK | PADB_START | PADB_DPAD_UP);
  EXPECT_EQ(p.lt, 12);
  EXPECT_EQ(p.rt, 250);
  EXPECT_EQ(p.lx, -32768);
  EXPECT_EQ(p.ly, 32767);
  EXPECT_EQ(p.rx, 1234);
  EXPECT_EQ(p.ry, -4321);
}
