#include "platform/plat.h"

#include "platform/common/files.h"
#include "platform/win32/console.h"
#include "platform/win32/period.h"
#include "platform/win32/wide.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <shlobj.h>

double plat_ms(void) {
  static LARGE_INTEGER freq;
  if (!freq.QuadPart) QueryPerformanceFrequency(&freq);
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // Whole seconds and the rest apart: a counter of many days times 1000 in
  // one product would lose the fraction of a millisecond.
  long long f = freq.QuadPart, t = now.QuadPart;
  return (double)(t / f) * 1000.0 + (double)(t % f) * 1000.0 / (double)f;
}

u32 plat_ticks(void) { return (u32)GetTickCount(); }

UINT(WINAPI *plat_period_begin)(UINT) = timeBeginPeriod;
UINT(WINAPI *plat_period_end)(UINT) = timeEndPeriod;

// The system's default tick is 15.6 ms: pacing needs short sleeps to end on
// time. The finer tick is asked at the first sleep and given back when the
// program ends, whichever way it ends (held, it costs the whole machine
// power).
static LONG fine;

void plat_period_give_back(void) {
  if (InterlockedExchange(&fine, 0)) plat_period_end(1);
}

void plat_sleep_ms(u32 ms) {
  if (!InterlockedExchange(&fine, 1)) {
    plat_period_begin(1);
    static LONG registered;
    if (!InterlockedExchange(&registered, 1)) atexit(plat_period_give_back);
  }
  Sleep(ms);
}

// Set on a thread lowered by plat_thread_background: threads it starts are
// lowered too, as the POSIX scheduler does by inheritance.
static thread_local int lowered;

struct PlatThread {
  HANDLE h;
  PlatThreadFn fn;
  void *arg;
  int lowered;
};

static DWORD WINAPI thread_entry(LPVOID p) {
  PlatThread *t = (PlatThread *)p;
  if (t->lowered) plat_thread_background();
  t->fn(t->arg);
  return 0;
}

PlatThread *plat_thread_start(PlatThreadFn fn, void *arg) {
  PlatThread *t = (PlatThread *)calloc(1, sizeof(PlatThread));
  if (!t) return nullptr;
  t->fn = fn;
  t->arg = arg;
  t->lowered = lowered;
  t->h = CreateThread(nullptr, 0, thread_entry, t, 0, nullptr);
  if (!t->h) {
    free(t);
    return nullptr;
  }
  return t;
}

void plat_thread_join(PlatThread *t) {
  if (!t) return;
  WaitForSingleObject(t->h, INFINITE);
  CloseHandle(t->h);
  free(t);
}

// Auto-reset events as a flag under a slim lock with a condition variable:
// the same wake-one rule as a kernel event, without a trip into the kernel
// (or into Wine's server) when the event is already set or nobody waits.
struct PlatEvent {
  SRWLOCK lock;
  CONDITION_VARIABLE cv;
  int set;
};

PlatEvent *plat_event_new(void) {
  PlatEvent *e = (PlatEvent *)calloc(1, sizeof(PlatEvent));
  if (!e) return nullptr;
  InitializeSRWLock(&e->lock);
  InitializeConditionVariable(&e->cv);
  return e;
}

void plat_event_free(PlatEvent *e) { free(e); }

void plat_event_set(PlatEvent *e) {
  AcquireSRWLockExclusive(&e->lock);
  e->set = 1;
  ReleaseSRWLockExclusive(&e->lock);
  WakeConditionVariable(&e->cv);
}

void plat_event_wait(PlatEvent *e) {
  AcquireSRWLockExclusive(&e->lock);
  while (!e->set) SleepConditionVariableSRW(&e->cv, &e->lock, INFINITE, 0);
  e->set = 0;
  ReleaseSRWLockExclusive(&e->lock);
}

int plat_event_wait_ms(PlatEvent *e, u32 ms) {
  ULONGLONG end = GetTickCount64() + ms;
  AcquireSRWLockExclusive(&e->lock);
  // A wake without the flag, or the time run out, is seen on the next turn.
  for (ULONGLONG now; !e->set && (now = GetTickCount64()) < end;)
    SleepConditionVariableSRW(&e->cv, &e->lock, (DWORD)(end - now), 0);
  int got = e->set;
  e->set = 0;
  ReleaseSRWLockExclusive(&e->lock);
  return got;
}

int plat_cpu_count(void) {
  DWORD_PTR proc = 0, sys = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &proc, &sys) && proc) {
    int n = 0;
    for (; proc; proc &= proc - 1) n++;
    return n;
  }
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  return si.dwNumberOfProcessors > 0 ? (int)si.dwNumberOfProcessors : 1;
}

void plat_thread_background(void) {
  lowered = 1;
  // Failure only leaves the priority as it was.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

// Shell pattern rule of the POSIX build (*, ?, [set], [!set], ranges, a
// backslash quoting the next character), letters of any case alike. The
// system's own matcher is not used: it also matches the short 8.3 names, so
// "*.cue" would find "x.cue_old".
static int fold(int c) { return tolower((unsigned char)c); }

static int glob_match(const char *p, const char *s) {
  for (;; p++, s++) {
    switch (*p) {
      case 0:
        return *s == 0;
      case '?':
        if (!*s) return 0;
        break;
      case '*':
        while (p[1] == '*') p++;
        for (const char *t = s;; t++) {
          if (glob_match(p + 1, t)) return 1;
          if (!*t) return 0;
        }
      case '[': {
        if (!*s) return 0;
        const char *q = p + 1;
        int neg = *q == '!' || *q == '^';
        if (neg) q++;
        int hit = 0, c = fold(*s);
        const char *first = q;
        while (*q && (*q != ']' || q == first)) {
          int lo = fold(*q), hi = lo;
          if (q[1] == '-' && q[2] && q[2] != ']') {
            hi = fold(q[2]);
            q += 2;
          }
          if (c >= lo && c <= hi) hit = 1;
          q++;
        }
        if (!*q) {  // no closing bracket: a plain '['
          if (*s != '[') return 0;
          break;
        }
        if (hit == neg) return 0;
        p = q;
        break;
      }
      case '\\':
        if (p[1]) p++;
        [[fallthrough]];
      default:
        if (fold(*p) != fold(*s)) return 0;
    }
  }
}

static int is_sep(char c) { return c == '/' || c == '\\'; }

// Names the system keeps for devices in every folder, with any extension
// ("NUL", "con.txt", "COM1"...), and the device and pipe name spaces.
static int device_name(const char *path) {
  if ((is_sep(path[0]) && is_sep(path[1]) && (path[2] == '.' || path[2] == '?') && is_sep(path[3])) &&
      !(path[2] == '?' && path[4] && path[5] == ':'))
    return 1;
  const char *base = path;
  for (const char *s = path; *s; s++)
    if (is_sep(*s) || *s == ':') base = s + 1;
  char stem[8];
  size_t n = 0;
  while (base[n] && base[n] != '.' && base[n] != ' ' && n < sizeof stem - 1) {
    stem[n] = (char)toupper((unsigned char)base[n]);
    n++;
  }
  if (base[n] && base[n] != '.' && base[n] != ' ') return 0;
  stem[n] = 0;
  static const char *const names[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char *d : names)
    if (!strcmp(stem, d)) return 1;
  return n == 4 && (!memcmp(stem, "COM", 3) || !memcmp(stem, "LPT", 3)) && stem[3] >= '1' && stem[3] <= '9';
}

int plat_find(const char *dir, const char *pattern, PlatFound *out, int max) {
  std::string query = dir && *dir ? dir : ".";
  if (!is_sep(query.back())) query += '\\';
  query += '*';
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(wide_path(query.c_str()).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  do {
    if (n >= max) break;
    if (fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) continue;
    std::string name = wide_utf8(fd.cFileName);
    if (name.size() >= sizeof(out[0].name) || !glob_match(pattern, name.c_str())) continue;
    snprintf(out[n].name, sizeof out[n].name, "%s", name.c_str());
    out[n].size = (u64)fd.nFileSizeHigh << 32 | fd.nFileSizeLow;
    n++;
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  std::sort(out, out + n, [](const PlatFound &a, const PlatFound &b) { return strcmp(a.name, b.name) < 0; });
  return n;
}

const char *plat_program_dir(void) {
  // Whole however long (the system's own limit is 32,767 units): the caller
  // refuses by name a folder too long for its paths.
  static char *dir;
  if (!dir) {
    std::wstring w(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, w.data(), (DWORD)w.size());
    if (n > 0 && n < w.size()) dir = strdup(wide_utf8(w.c_str(), (int)n).c_str());
    char *cut = nullptr;
    for (char *s = dir; s && *s; s++)
      if (is_sep(*s)) cut = s;
    if (!cut) {
      free(dir);
      dir = strdup(".");
      if (!dir) return ".";
    } else if (cut == dir + 2 && dir[1] == ':') {
      cut[1] = 0;  // "C:\": a drive's own folder keeps its separator
    } else {
      *cut = 0;
    }
  }
  return dir;
}

int plat_replace_file(const char *src, const char *dst) {
  return MoveFileExW(wide_path(src).c_str(), wide_path(dst).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

int plat_rename(const char *src, const char *dst) {
  return MoveFileExW(wide_path(src).c_str(), wide_path(dst).c_str(), 0) != 0;
}

int plat_remove(const char *path) { return path && DeleteFileW(wide_path(path).c_str()) ? 0 : -1; }

FILE *plat_fopen(const char *path, const char *mode) {
  if (!path || !mode) return nullptr;
  return _wfopen(wide_path(path).c_str(), wide_str(mode).c_str());
}

int plat_name_len(const char *name) { return (int)wide_str(name).size(); }

void plat_args(int *argc, char ***argv) {
  // The narrow arguments the runtime gives are in the user's code page:
  // a name outside it is lost there.
  int n = 0;
  wchar_t **w = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!w || n < 1) return;
  char **a = (char **)calloc((size_t)n + 1, sizeof(char *));
  int ok = a != nullptr;
  for (int i = 0; ok && i < n; i++) ok = (a[i] = strdup(wide_utf8(w[i]).c_str())) != nullptr;
  LocalFree(w);
  if (!ok) return;
  // Never freed: the words serve the whole run, as main's do.
  *argc = n;
  *argv = a;
}

const char *plat_data_home(void) {
  // Read again at each call: the environment may have changed.
  static char *home;
  free(home);
  home = nullptr;
  std::string h;
  DWORD n = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
  if (n > 1) {
    std::wstring w((size_t)n, L'\0');
    DWORD m = GetEnvironmentVariableW(L"APPDATA", w.data(), n);
    if (m > 0 && m < n) h = wide_utf8(w.c_str(), (int)m);
  }
  // Only a full name: a relative one would move with the current folder.
  int full = (h.size() >= 3 && h[1] == ':' && is_sep(h[2])) || (h.size() >= 2 && is_sep(h[0]) && is_sep(h[1]));
  wchar_t known[MAX_PATH];
  if (!full) {
    h.clear();
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, known) == S_OK) h = wide_utf8(known);
  }
  if (h.empty()) return nullptr;
  home = strdup(h.c_str());
  return home;
}

void plat_exit(int code) {
  plat_period_give_back();
  fflush(stdout);
  fflush(stderr);
  con_restore();
  _exit(code);
}

// Identity of an open file: volume and file index.
static int file_id(HANDLE h, BY_HANDLE_FILE_INFORMATION *bi) {
  return h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, bi);
}

// Opened only to be looked at (no read or write right; folders too).
static HANDLE open_to_look(const char *path) {
  return CreateFileW(wide_path(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

int plat_file_kind(const char *path) {
  if (!path || !*path) return PLAT_ABSENT;
  // Never opened: opening a pipe's name would take its client's place.
  if (device_name(path)) return PLAT_OTHER;
  DWORD a = GetFileAttributesW(wide_path(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return PLAT_ABSENT;
  if (a & FILE_ATTRIBUTE_DIRECTORY) return PLAT_FOLDER;
  if (a & FILE_ATTRIBUTE_DEVICE) return PLAT_OTHER;
  HANDLE h = open_to_look(path);
  if (h == INVALID_HANDLE_VALUE) return PLAT_REGULAR;
  DWORD t = GetFileType(h);
  CloseHandle(h);
  return t == FILE_TYPE_DISK ? PLAT_REGULAR : PLAT_OTHER;
}

static int same_id(const BY_HANDLE_FILE_INFORMATION &a, const BY_HANDLE_FILE_INFORMATION &b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

static int id_of_path(const char *path, BY_HANDLE_FILE_INFORMATION *bi) {
  if (!path || device_name(path)) return 0;
  HANDLE h = open_to_look(path);
  int ok = file_id(h, bi);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return ok;
}

int plat_same_file(const char *a, const char *b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return id_of_path(a, &ia) && id_of_path(b, &ib) && same_id(ia, ib);
}

int plat_make_dirs(const char *path) {
  char p[4096];
  if (snprintf(p, sizeof p, "%s", path) >= (int)sizeof p) return 0;
  // A drive ("C:") or a network share's name is never made.
  char *s = p + 1;
  if (p[0] && p[1] == ':') s = p + 2;
  for (; *s; s++) {
    if (!is_sep(*s) || is_sep(s[-1]) || s[-1] == ':') continue;
    char c = *s;
    *s = 0;
    CreateDirectoryW(wide_path(p).c_str(), nullptr);
    *s = c;
  }
  CreateDirectoryW(wide_path(p).c_str(), nullptr);
  return plat_file_kind(p) == PLAT_FOLDER;
}

// A stream over a handle of ours; the handle is closed on failure.
static FILE *stream_of(HANDLE h, char mode) {
  int fd = _open_osfhandle((intptr_t)h, _O_BINARY | (mode == 'w' ? _O_WRONLY : _O_RDONLY));
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  FILE *f = _fdopen(fd, mode == 'w' ? "wb" : "rb");
  if (!f) _close(fd);
  return f;
}

// A leftover of one of our own killed writes: a plain file (no link) that is
// empty or begins as the caller's files begin.
static int temp_leftover(const char *name, int (*ours)(const u8 *head, size_t n)) {
  if (!ours) return 0;
  std::wstring w = wide_path(name);
  DWORD a = GetFileAttributesW(w.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)))
    return 0;
  HANDLE h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  u8 head[64];
  DWORD n = 0;
  int ok = GetFileType(h) == FILE_TYPE_DISK && ReadFile(h, head, sizeof head, &n, nullptr);
  CloseHandle(h);
  return ok && (n == 0 || ours(head, n));
}

FILE *plat_temp_beside(const char *target, char *tmp, size_t cap, int (*ours)(const u8 *head, size_t n)) {
  // Killed writes took the first free names one after another: their
  // leftovers run from the first name up to the first free one.
  for (int i = 0; ours && i < 1000 && plat_temp_name(target, i, tmp, cap); i++) {
    if (GetFileAttributesW(wide_path(tmp).c_str()) == INVALID_FILE_ATTRIBUTES) break;
    if (temp_leftover(tmp, ours)) DeleteFileW(wide_path(tmp).c_str());
  }
  if (!target || device_name(target)) return nullptr;
  for (int i = 0; i < 1000; i++) {
    if (!plat_temp_name(target, i, tmp, cap)) return nullptr;
    HANDLE h = CreateFileW(wide_path(tmp).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD err = GetLastError();
      if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) continue;
      return nullptr;
    }
    FILE *f = stream_of(h, 'w');
    if (!f) DeleteFileW(wide_path(tmp).c_str());
    return f;
  }
  return nullptr;
}

FILE *plat_open_plain(const char *path, char mode, int *kind) {
  int k = PLAT_ABSENT;
  FILE *f = nullptr;
  if (path && device_name(path)) {
    k = PLAT_OTHER;
  } else if (path && *path) {
    // Made when absent but emptied only once it proves to be a disk file.
    HANDLE h = CreateFileW(wide_path(path).c_str(), mode == 'w' ? GENERIC_WRITE : GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           mode == 'w' ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      k = plat_file_kind(path);
    } else {
      BY_HANDLE_FILE_INFORMATION bi;
      if (GetFileType(h) != FILE_TYPE_DISK || !file_id(h, &bi)) {
        k = PLAT_OTHER;
        CloseHandle(h);
      } else if (bi.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        k = PLAT_FOLDER;
        CloseHandle(h);
      } else {
        k = PLAT_REGULAR;
        if (mode == 'w' && !SetEndOfFile(h)) CloseHandle(h);
        else f = stream_of(h, mode);
      }
    }
  }
  if (kind) *kind = k;
  return f;
}

int plat_link_target(const char *path, char *out, size_t cap) {
  // The system resolves its links when a file is opened by name: a rewrite
  // through the name reaches the linked file.
  return path && snprintf(out, cap, "%s", path) < (int)cap;
}

int plat_same_open_file(FILE *f, const char *path) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (!f || !id_of_path(path, &ib)) return 0;
  return file_id((HANDLE)_get_osfhandle(_fileno(f)), &ia) && same_id(ia, ib);
}

void *plat_big_table(size_t n) {
  // Large pages need a right ordinary users lack: plain pages, 2 MiB aligned
  // inside a reservation one alignment larger. The system gives them zeroed.
  const size_t huge = 2u << 20;
  n = (n + huge - 1) & ~(huge - 1);
  char *base = (char *)VirtualAlloc(nullptr, n + huge, MEM_RESERVE, PAGE_NOACCESS);
  if (!base) return nullptr;
  char *p = (char *)(((uintptr_t)base + huge - 1) & ~(uintptr_t)(huge - 1));
  if (!VirtualAlloc(p, n, MEM_COMMIT, PAGE_READWRITE)) {
    VirtualFree(base, 0, MEM_RELEASE);
    return nullptr;
  }
  return p;
}

void plat_local_time(time_t t, struct tm *out) {
  if (localtime_s(out, &t) != 0) memset(out, 0, sizeof *out);
}

// The system has no stream over memory: a temporary file that the system
// deletes when it is closed, read back whole at the end.
static struct MemStream {
  FILE *f;
  char **buf;
  size_t *len;
} mem_streams[16];
static SRWLOCK mem_lock = SRWLOCK_INIT;

FILE *plat_mem_open(char **buf, size_t *len) {
  *buf = nullptr;
  *len = 0;
  wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  if (n == 0 || n > MAX_PATH || !GetTempFileNameW(dir, L"zel", 0, name)) return nullptr;
  HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DeleteFileW(name);
    return nullptr;
  }
  int fd = _open_osfhandle((intptr_t)h, _O_BINARY | _O_RDWR);
  FILE *f = fd < 0 ? nullptr : _fdopen(fd, "w+b");
  if (!f) {
    if (fd >= 0) _close(fd);
    else CloseHandle(h);
    return nullptr;
  }
  AcquireSRWLockExclusive(&mem_lock);
  MemStream *slot = nullptr;
  for (MemStream &m : mem_streams)
    if (!m.f && !slot) slot = &m;
  if (slot) *slot = {f, buf, len};
  ReleaseSRWLockExclusive(&mem_lock);
  if (!slot) {
    fclose(f);
    return nullptr;
  }
  return f;
}

int plat_mem_close(FILE *f) {
  MemStream m{};
  AcquireSRWLockExclusive(&mem_lock);
  for (MemStream &s : mem_streams)
    if (s.f == f && f) {
      m = s;
      s = {};
    }
  ReleaseSRWLockExclusive(&mem_lock);
  if (!m.f) return f ? fclose(f) : EOF;
  int ok = fflush(f) == 0 && !ferror(f);
  long size = ok ? ftell(f) : -1;
  char *b = size >= 0 ? (char *)malloc((size_t)size + 1) : nullptr;
  ok = b && fseek(f, 0, SEEK_SET) == 0 && fread(b, 1, (size_t)size, f) == (size_t)size;
  fclose(f);
  if (!ok) {
    free(b);
    return EOF;
  }
  b[size] = 0;
  *m.buf = b;
  *m.len = (size_t)size;
  return 0;
}
