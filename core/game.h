// Readable functions: hand-written native versions of guest routines,
// registered by guest address and the CRC-32 of the routine's words, run in
// place of that code and checked against it on demand.
#pragma once
#include <cstddef>

#include "core/types.h"

struct GameEntry {
  u32 addr;
  u32 nwords;
  u32 crc;
  u32 reserved;
  void (*fn)(void);
  const char *name;
  u32 mask;
  u32 decl;
};

// Every registry table, in the alphabetical order of the source files, ended
// by a null entry; each table ends with a row whose fn is null.
extern const GameEntry *const game_tables[];

struct GameRec {
  const GameEntry *entry;
  u64 calls;
  u64 ok;
  u64 mism;
  u64 guest_instr;
  u64 guest_runs;
  int too_long;
  int excluded;
  u64 departs;  // verified calls that took a deliberate departure (the readable result kept)
  u8 *marks;
};

extern GameRec *game_gs;
extern int game_ngs;

extern int game_on;
// Set by a readable function on a path where it deliberately leaves the
// guest routine's result for a sound one (a stale link, a header written
// over the next block's); the verifier then keeps the readable result and
// counts the call apart instead of putting the guest's state back.
extern int game_departed;
extern int game_verify;
extern const char *game_verify_only;
extern const char *game_cur;
extern int rc_no_override;

void game_init(void);
// Runs (or verifies) the readable function registered at pc when its guest
// code is in memory; 1 when it ran.
int game_try(u32 pc);
u32 game_call(u32 addr, int n, u32 a0, u32 a1, u32 a2, u32 a3);
u32 game_call_ra(u32 ra, u32 addr, int n, u32 a0, u32 a1, u32 a2, u32 a3);
u32 game_syscall(u32 n);

// The address filter of game_try for a run of blocks: bit ((pc >> 2) &
// 0xFFFF) clear means game_try does nothing at pc (all clear while readable
// functions are off). Null when every block entry must go through game_try
// (coverage marks or call counting running). Valid until a readable function
// runs or game_on, rc_no_override or the tables change.
const u8 *game_filter(void);
// Counts the changes of the filter's bits (each build or reset of the registry).
extern u32 game_filter_gen;

// Verification, report and call counting. verify_call runs the entry checked
// against its guest routine; 0 when it ran nothing (no room for its
// snapshots), the guest routine then runs as guest code.
int verify_call(GameRec *r);
void game_report(void);
void game_cover_load(const char *path);
int game_cover_save(const char *path);  // 0 when the file could not be written whole, or is no list
// 1 when path may be replaced by a list: nothing there, or a plain text
// file that is blank or holds list lines.
int game_cover_is_list(const char *path);
void game_cover_end(void);               // forget the list: blocks are no longer counted
// Work done at every block entry before the dispatch (coverage marks, call
// counting); 1 when the filter saw nothing to do.
void game_cover_step(u32 pc);
// 1 while game_cover_step has work at some addresses.
int game_cover_busy(void);
// During a verification's replay: counts one block of the readable
// function's guest calls and abandons the replay when the budget is spent.
void verify_count_block(void);
// 1 when the sampling rule asks for this call to be verified.
int game_verify_due(const GameRec *r);

// Runs one entry's function as the dispatcher does once the entry matched:
// pc and ra return to the ra it was entered with, the declared cost is
// charged. game_try calls it; tests call it directly.
void game_run_entry(const GameEntry *e);

// Test seams, null in the program. game_access_hook sees every access of the
// readable functions' accessors; game_call_mock, when set, answers every
// guest call (address, return address) and system call (the exception
// vector, 0x80000080) in place of running guest code.
extern void (*game_access_hook)(u32 addr, int size, u32 value, int write);
extern u32 (*game_call_mock)(u32 addr, u32 ra);
// Sees each block a guest call (game_call, game_syscall) is about to run,
// with the address called; nonzero abandons the call there as if the callee
// had returned, so that a test's watchdog can end a run into code nobody
// mocked instead of hanging.
extern int (*game_guest_watch)(u32 called, u32 pc);
// The verifier's allocator of its RAM snapshots (malloc; tests make it fail).
extern void *(*game_verify_alloc)(size_t size);
// Frees the verifier's snapshots; the next verification allocates them again.
void verify_release(void);

// Tests register tables of their own (null restores game_tables); the
// registry is rebuilt on the next game_try.
void game_use_tables(const GameEntry *const *tables);
