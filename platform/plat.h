// The host services the program needs: clocks, threads, events,
// processor count, file search, the program's folder, atomic file replace.
#pragma once
#include <cstddef>
#include <cstdio>
#include <ctime>

#include "core/types.h"

// Monotonic time in milliseconds (fractional), and a 32-bit millisecond tick
// that wraps like the console-era tick counters the pacing code expects.
double plat_ms(void);
u32 plat_ticks(void);
void plat_sleep_ms(u32 ms);

// Threads: start returns null when the thread could not be started.
struct PlatThread;
typedef void (*PlatThreadFn)(void *arg);
PlatThread *plat_thread_start(PlatThreadFn fn, void *arg);
void plat_thread_join(PlatThread *t);

// Auto-reset events: a set wakes one waiter, which resets the event.
struct PlatEvent;
PlatEvent *plat_event_new(void);
void plat_event_free(PlatEvent *e);
void plat_event_set(PlatEvent *e);
void plat_event_wait(PlatEvent *e);
// Returns 1 when the event was set, 0 on time-out.
int plat_event_wait_ms(PlatEvent *e, u32 ms);

// Lowers the calling thread's priority below the emulation's, for long work
// beside the game; threads it starts afterwards are lowered too.
void plat_thread_background(void);

// Processors this process may run on (honours the affinity mask).
int plat_cpu_count(void);

// Files of a folder whose names match a shell pattern (case-insensitive),
// sorted by name so the result does not depend on the file system's order.
struct PlatFound {
  char name[768];  // a name of 255 UTF-16 units takes up to 765 bytes of UTF-8
  u64 size;
};
int plat_find(const char *dir, const char *pattern, PlatFound *out, int max);

// Folder holding the running program, without a trailing slash, whole
// however long ("." only when the system does not say).
const char *plat_program_dir(void);

// Every name the program hands the system or gets from it is UTF-8; these
// stand for the C library's calls, whose names some systems read in another
// code page.
FILE *plat_fopen(const char *path, const char *mode);
int plat_remove(const char *path);  // 0 on success, as remove()
// Renames src to dst, which does not exist; 1 on success.
int plat_rename(const char *src, const char *dst);
// Length of a file name (no folder) as the system counts it against its
// limit of 255 for one name: bytes on Linux, UTF-16 units on Windows.
int plat_name_len(const char *name);
// The program's own arguments as UTF-8, in place of those main was given.
void plat_args(int *argc, char ***argv);
// The folder under which a user's programs keep their own data ($XDG_DATA_HOME,
// ~/.local/share, %APPDATA%); null when there is none.
const char *plat_data_home(void);

// Makes the folder and those above it that are missing; 1 when it exists.
int plat_make_dirs(const char *path);
// 1 when a new file can be made in the folder (a trial file is made and
// removed: permissions alone do not say it for every user).
int plat_dir_writable(const char *dir);

// Move src over dst in one step (same file system); 1 on success.
int plat_replace_file(const char *src, const char *dst);

// Called first in main: where the system gave the program no standard
// streams (a Windows program started from a console), sends them to the
// console of the program that started it, reading the UTF-8 text as UTF-8;
// streams sent to a file or a pipe stay there. Nothing elsewhere.
void plat_console_open(void);

// Ends the process at once, without running static destructors, for ends
// that can happen while other threads still run.
[[noreturn]] void plat_exit(int code);

// What a path names: PLAT_ABSENT when nothing is there (or it cannot be
// looked at), PLAT_REGULAR for a plain file, PLAT_FOLDER, PLAT_OTHER for
// devices, pipes and sockets. Links are followed.
enum { PLAT_ABSENT = 0, PLAT_REGULAR = 1, PLAT_FOLDER = 2, PLAT_OTHER = 3 };
int plat_file_kind(const char *path);
// 1 when both paths exist and name the same file (same device and inode).
int plat_same_file(const char *a, const char *b);
// A new file beside target, created for writing under a name that did not
// exist ("target.tmp", "target.tmp1", ...), so no other file is ever
// truncated; its name goes to tmp. Null when none could be made.
// A write killed half-way leaves its temporary behind: a plain file under one
// of those names that is empty, or whose first bytes (up to 64) ours accepts,
// is such a leftover and is removed first (ours null: none is). Links and
// other files are never touched.
FILE *plat_temp_beside(const char *target, char *tmp, size_t cap, int (*ours)(const u8 *head, size_t n));
// Opens path only when it is a plain file (links followed), never blocking
// on a pipe: mode 'r' reads, 'w' writes into the file emptied (made when
// absent). *kind says what is there (PLAT_REGULAR with a null result: a
// plain file that could not be opened).
FILE *plat_open_plain(const char *path, char mode, int *kind);
// The path a file is finally reached by once links are followed (path
// itself when it is no link; the last link's target when that is missing),
// so that a linked file is rewritten in place of its link. 0 when the chain
// loops or a name does not fit.
int plat_link_target(const char *path, char *out, size_t cap);
// 1 when the open file f is the file at path (same device and inode).
int plat_same_open_file(FILE *f, const char *path);

// The local calendar time of t.
void plat_local_time(time_t t, struct tm *out);

// A stream writing into memory, like a file; plat_mem_close ends it and
// gives its bytes (malloc'd, with a 0 after them, for the caller to free) in
// *buf and their count in *len. plat_mem_close gives 0 as fclose does, or
// EOF when a write failed (*buf is then null).
FILE *plat_mem_open(char **buf, size_t *len);
int plat_mem_close(FILE *f);

// Zeroed memory for a large table read at random (n bytes, 2 MiB aligned),
// backed by large pages where the host offers them so that scattered reads
// do not each miss the address translation cache; null when out of memory.
// Never freed.
void *plat_big_table(size_t n);
