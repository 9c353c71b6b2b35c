/*
 * Wraps Linux and POSIX calls behind small functions for time, threads, events, files, folders and
 * memory. Threads and events are heap objects owned by the caller: a started thread is released by
 * its join, an event by its free function. Most of the file functions work on paths and report
 * plain results, while the ones that create or open files check the opened descriptor, so that
 * what was examined is also what gets used. Two functions keep their answer in a static buffer
 * shared by their callers.
 */
#include "platform/plat.h"

#include "platform/common/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Counts from an arbitrary start and ignores changes of the wall clock, so only differences
// between two calls mean something.
double plat_ms(void) {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Wraps to 0 after 2^32 ms, about 49.7 days; an unsigned subtraction of two ticks stays right
// across one wrap.
u32 plat_ticks(void) { return (u32)(u64)plat_ms(); }

void plat_sleep_ms(u32 ms) {
  timespec ts = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
  // nanosleep writes the time still to sleep back into ts, so a signal resumes the wait instead of
  // restarting it.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

struct PlatThread {
  pthread_t th;
  PlatThreadFn fn;
  void *arg;
};

static void *thread_entry(void *p) {
  PlatThread *t = (PlatThread *)p;
  t->fn(t->arg);
  return nullptr;
}

PlatThread *plat_thread_start(PlatThreadFn fn, void *arg) {
  PlatThread *t = (PlatThread *)calloc(1, sizeof(PlatThread));
  if (!t) return nullptr;
  t->fn = fn;
  t->arg = arg;
  // fn and arg must be stored before this call, as the new thread may read them at once. The
  // thread does not read th, which may not be written yet.
  if (pthread_create(&t->th, nullptr, thread_entry, t) != 0) {
    free(t);
    return nullptr;
  }
  return t;
}

// Waits for the thread's function to return, then frees the handle. Join a thread once at most: t
// is dangling afterwards.
void plat_thread_join(PlatThread *t) {
  if (!t) return;
  pthread_join(t->th, nullptr);
  free(t);
}

// An event that resets itself: set stays 1 until one wait consumes it, so a signal sent before the
// wait is not lost, and several sets before a wait count as one.
struct PlatEvent {
  pthread_mutex_t mu;
  pthread_cond_t cv;
  int set;
};

PlatEvent *plat_event_new(void) {
  PlatEvent *e = (PlatEvent *)calloc(1, sizeof(PlatEvent));
  if (!e) return nullptr;
  pthread_mutex_init(&e->mu, nullptr);
  pthread_condattr_t ca;
  pthread_condattr_init(&ca);
  // plat_event_wait_ms computes its deadline on the monotonic clock, so the condition must measure
  // by the same one.
  pthread_condattr_setclock(&ca, CLOCK_MONOTONIC);
  pthread_cond_init(&e->cv, &ca);
  pthread_condattr_destroy(&ca);
  return e;
}

void plat_event_free(PlatEvent *e) {
  if (!e) return;
  pthread_cond_destroy(&e->cv);
  pthread_mutex_destroy(&e->mu);
  free(e);
}

void plat_event_set(PlatEvent *e) {
  pthread_mutex_lock(&e->mu);
  e->set = 1;
  pthread_cond_signal(&e->cv);
  pthread_mutex_unlock(&e->mu);
}

void plat_event_wait(PlatEvent *e) {
  pthread_mutex_lock(&e->mu);
  while (!e->set) pthread_cond_wait(&e->cv, &e->mu);
  // Cleared under the lock, so one set releases a single waiter.
  e->set = 0;
  pthread_mutex_unlock(&e->mu);
}

int plat_event_wait_ms(PlatEvent *e, u32 ms) {
  timespec dl;
  clock_gettime(CLOCK_MONOTONIC, &dl);
  dl.tv_sec += ms / 1000;
  dl.tv_nsec += (long)(ms % 1000) * 1000000L;
  // Nanoseconds must stay below one second or the timed wait rejects the deadline. With 700000000
  // ns on the clock and ms = 1500, the sum is 1200000000, which becomes one more second and
  // 200000000 ns.
  if (dl.tv_nsec >= 1000000000L) {
    dl.tv_sec++;
    dl.tv_nsec -= 1000000000L;
  }
  pthread_mutex_lock(&e->mu);
  int rc = 0;
  while (!e->set && rc == 0) rc = pthread_cond_timedwait(&e->cv, &e->mu, &dl);
  // The flag decides, not rc: an event set just as the time ran out still counts as received.
  int got = e->set;
  e->set = 0;
  pthread_mutex_unlock(&e->mu);
  return got;
}

int plat_cpu_count(void) {
  cpu_set_t set;
  // Counts the processors this process may run on, which can be fewer than the machine has. The
  // online count serves when the mask can't be read.
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? (int)n : 1;
}

void plat_thread_background(void) {
  // Linux keeps a nice value per thread, and threads started afterwards from
  // this one inherit it. Failure only leaves the priority as it was.
  setpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid), 10);
}

// Fills out with up to max regular files whose names match, ignoring case, and returns how many.
// An unreadable folder gives 0. When more than max match, the ones kept are the first in directory
// order, since sorting comes after.
int plat_find(const char *dir, const char *pattern, PlatFound *out, int max) {
  DIR *d = opendir(dir && *dir ? dir : ".");
  if (!d) return 0;
  int n = 0;
  while (dirent *e = readdir(d)) {
    if (n >= max) break;
    if (fnmatch(pattern, e->d_name, FNM_CASEFOLD) != 0) continue;
    // A name that would not fit whole is skipped, because a shortened one would point to another
    // file or none.
    if (strlen(e->d_name) >= sizeof(out[0].name)) continue;
    char path[PATH_MAX];
    if (snprintf(path, sizeof path, "%s/%s", dir && *dir ? dir : ".", e->d_name) >= (int)sizeof path) continue;
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    snprintf(out[n].name, sizeof out[n].name, "%s", e->d_name);
    out[n].size = (u64)st.st_size;
    n++;
  }
  closedir(d);
  // readdir gives no useful order; sorting by bytes makes the result repeatable.
  std::sort(out, out + n, [](const PlatFound &a, const PlatFound &b) { return strcmp(a.name, b.name) < 0; });
  return n;
}

const char *plat_program_dir(void) {
  static char dir[PATH_MAX];
  if (!dir[0]) {
    // readlink adds no terminator, hence the byte held back for it. The answer is computed once
    // and kept in dir.
    ssize_t n = readlink("/proc/self/exe", dir, sizeof dir - 1);
    if (n <= 0) {
      strcpy(dir, ".");
    } else {
      dir[n] = 0;
      char *slash = strrchr(dir, '/');
      // "/opt/app/run" gives "/opt/app", while "/run" keeps its only slash and gives "/".
      if (slash && slash != dir) *slash = 0;
      else strcpy(dir, slash ? "/" : ".");
    }
  }
  return dir;
}

// rename swaps dst in one step, so readers see the old file or the new one, never a half. It fails
// when the two paths are on different file systems.
int plat_replace_file(const char *src, const char *dst) { return rename(src, dst) == 0; }

int plat_rename(const char *src, const char *dst) { return rename(src, dst) == 0; }

// Returns 0 on success, unlike the two renames above, which return 1.
int plat_remove(const char *path) { return remove(path); }

FILE *plat_fopen(const char *path, const char *mode) { return fopen(path, mode); }

void plat_args(int *, char ***) {}

int plat_name_len(const char *name) { return (int)strlen(name); }

const char *plat_data_home(void) {
  // Read again at each call: the environment may have changed.
  static char *home;
  // The string returned by the previous call dies here; a caller that needs it longer must copy
  // it.
  free(home);
  home = nullptr;
  const char *xdg = getenv("XDG_DATA_HOME"), *h = getenv("HOME");
  // A relative XDG_DATA_HOME is to be ignored. Kept whole: the caller says
  // when it is too long for its paths.
  const char *base = xdg && xdg[0] == '/' ? xdg : h && *h ? h : nullptr;
  const char *rest = base == xdg ? "" : "/.local/share";
  if (!base) return nullptr;
  size_t n = strlen(base) + strlen(rest) + 1;
  home = (char *)malloc(n);
  if (home) snprintf(home, n, "%s%s", base, rest);
  return home;
}

// _exit skips atexit handlers and static destructors, and does not flush other open streams, so
// only the two standard outputs are written out first.
void plat_exit(int code) {
  fflush(stdout);
  fflush(stderr);
  _exit(code);
}

// stat follows links: a link to a folder is a folder, and a broken link counts as absent.
int plat_file_kind(const char *path) {
  struct stat st;
  if (!path || stat(path, &st) != 0) return PLAT_ABSENT;
  if (S_ISREG(st.st_mode)) return PLAT_REGULAR;
  if (S_ISDIR(st.st_mode)) return PLAT_FOLDER;
  return PLAT_OTHER;
}

int plat_same_file(const char *a, const char *b) {
  struct stat sa, sb;
  if (!a || !b || stat(a, &sa) != 0 || stat(b, &sb) != 0) return 0;
  // Device and inode together identify a file, so two hard links, or a link and its target,
  // compare equal.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int plat_make_dirs(const char *path) {
  char p[4096];
  if (snprintf(p, sizeof p, "%s", path) >= (int)sizeof p) return 0;
  // Starts after the first character so that a leading slash is not cut to an empty path. "/a/b/c"
  // makes "/a", "/a/b" and, after the loop, "/a/b/c".
  for (char *s = p + 1; *s; s++) {
    if (*s != '/') continue;
    *s = 0;
    mkdir(p, 0755);
    *s = '/';
  }
  mkdir(p, 0755);
  // The mkdir results are ignored because an existing folder is an error there; only the final
  // state counts.
  return plat_file_kind(p) == PLAT_FOLDER;
}

// A leftover of one of our own killed writes: a plain file of ours (no link,
// same owner) that is empty or begins as the caller's files begin.
static int temp_leftover(const char *name, int (*ours)(const u8 *head, size_t n)) {
  struct stat st;
  if (!ours || lstat(name, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) return 0;
  // The name may have changed since lstat: O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a pipe
  // from hanging the open.
  int fd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  u8 head[64];
  ssize_t n = read(fd, head, sizeof head);
  close(fd);
  return n == 0 || (n > 0 && ours(head, (size_t)n));
}

// Creates a new file under the first free numbered name and leaves that name in tmp. If 0 to 2 are
// leftovers and 3 is free, the first loop removes three files and the second creates number 0.
// Files not recognised by ours are left alone and their numbers skipped.
FILE *plat_temp_beside(const char *target, char *tmp, size_t cap, int (*ours)(const u8 *head, size_t n)) {
  // Killed writes took the first free names one after another: their
  // leftovers run from the first name up to the first free one.
  for (int i = 0; ours && i < 1000 && plat_temp_name(target, i, tmp, cap); i++) {
    struct stat st;
    if (lstat(tmp, &st) != 0) break;
    if (temp_leftover(tmp, ours)) unlink(tmp);
  }
  for (int i = 0; i < 1000; i++) {
    if (!plat_temp_name(target, i, tmp, cap)) return nullptr;
    // O_EXCL makes the test and the creation one step, so two writers can't get the same file.
    int fd = open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    FILE *f = fdopen(fd, "wb");
    if (!f) {
      close(fd);
      unlink(tmp);
    }
    return f;
  }
  return nullptr;
}

// Opens only regular files, and reports through kind what was found. A null result with
// PLAT_REGULAR means the file is there but could not be opened or prepared.
FILE *plat_open_plain(const char *path, char mode, int *kind) {
  int k = PLAT_ABSENT;
  FILE *f = nullptr;
  // Without waiting: a pipe opens at once for reading, and refuses a writer
  // at once when nobody reads it.
  int flags = (mode == 'w' ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = path ? open(path, flags, 0666) : -1;
  if (fd < 0) {
    k = path ? plat_file_kind(path) : PLAT_ABSENT;
  } else {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      k = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? PLAT_FOLDER : PLAT_OTHER;
      close(fd);
    } else {
      k = PLAT_REGULAR;
      // Non-blocking mode was only needed for the open itself.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      // Emptied here rather than by O_TRUNC, once the descriptor is known to be a regular file.
      if (mode == 'w' && ftruncate(fd, 0) != 0) {
        close(fd);
      } else if (!(f = fdopen(fd, mode == 'w' ? "wb" : "rb"))) {
        close(fd);
      }
    }
  }
  if (kind) *kind = k;
  return f;
}

// Follows links in the last path component until out names something that is not a link; a missing
// target also ends the search with 1. Too long a path, or 40 links in a row as in a loop, gives 0.
int plat_link_target(const char *path, char *out, size_t cap) {
  if (!path || snprintf(out, cap, "%s", path) >= (int)cap) return 0;
  for (int hops = 0; hops < 40; hops++) {
    struct stat st;
    if (lstat(out, &st) != 0 || !S_ISLNK(st.st_mode)) return 1;
    char to[PATH_MAX];
    ssize_t n = readlink(out, to, sizeof to - 1);
    if (n <= 0) return 0;
    to[n] = 0;
    if (to[0] == '/') {
      if ((size_t)n >= cap) return 0;
      memcpy(out, to, (size_t)n + 1);
    } else {
      // Relative to the link's own folder.
      char *slash = strrchr(out, '/');
      // For "/a/b/link" pointing to "../c", keep is 5 and out becomes "/a/b/../c"; the dots are
      // not simplified.
      size_t keep = slash ? (size_t)(slash - out) + 1 : 0;
      if (keep + (size_t)n >= cap) return 0;
      memcpy(out + keep, to, (size_t)n + 1);
    }
  }
  return 0;
}

// Tells whether path still leads to the file open in f, which is no longer so once another file
// was renamed over it.
int plat_same_open_file(FILE *f, const char *path) {
  struct stat sa, sb;
  if (!f || !path || fstat(fileno(f), &sa) != 0 || stat(path, &sb) != 0) return 0;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void *plat_big_table(size_t n) {
  const size_t huge = 2u << 20;
  // Rounds up to a multiple of 2 MiB, as aligned_alloc expects: 3 MiB becomes 4 MiB.
  n = (n + huge - 1) & ~(huge - 1);
  void *p = aligned_alloc(huge, n);
  if (!p) return nullptr;
#ifdef MADV_HUGEPAGE
  madvise(p, n, MADV_HUGEPAGE);  // only advice: without it the table still works
#endif
  // Clearing touches the pages, so it must follow the advice for large pages to be used from the
  // start. Release the table with free.
  memset(p, 0, n);
  return p;
}

void plat_local_time(time_t t, struct tm *out) { localtime_r(&t, out); }

// buf and len are only up to date after a flush or close, and the buffer is then the caller's to
// free.
FILE *plat_mem_open(char **buf, size_t *len) { return open_memstream(buf, len); }

int plat_mem_close(FILE *f) { return fclose(f); }

// A terminal program always has its streams.
void plat_console_open(void) {}
