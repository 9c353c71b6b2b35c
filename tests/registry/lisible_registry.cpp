// The test build of the program: the registry holds readable versions of the
// test ROM's routines (tests/guest/lisible), exact and deliberately wrong,
// ahead of the game's whole registry (whose entries never match the test
// ROM's code), so that whole-program runs with --verifier can be checked.
#include "core/game.h"
#include "lisible_fns.h"
#include "lisible_rows.h"

namespace {

void sum_() { lis_sum_(); }
void double_() { lis_double_bad_(); }
void store_() { lis_store_bad_(); }
void caller_() { lis_caller_(); }
void poll_() { lis_poll_(); }

const GameEntry game_lisible_rom[] = {
    {ROW_SUM, 0, sum_, "sum", 0x4, 0},
    {ROW_DOUBLE, 0, double_, "double", 0x4, 0},
    {ROW_STORE, 0, store_, "store", 0x4, 0},
    {ROW_CALLER, 0, caller_, "caller", 0x4, 0},
    {ROW_POLL, 0, poll_, "poll", 0x4, 0},
    {0, 0, 0, 0, nullptr, nullptr, 0, 0},
};
const GameEntry *tables[256] = {game_lisible_rom};

struct Install {
  Install() {
    u32 sum[] = {ROW_SUM};
    lis_sum_addr = sum[0];
    int n = 1;
    for (int t = 0; game_tables[t] && n < 255; t++) tables[n++] = game_tables[t];
    tables[n] = nullptr;
    game_use_tables(tables);
  }
} install;

}  // namespace
