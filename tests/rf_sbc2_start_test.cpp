// SBC2's race start: the start's calls by start mode and race kind (with the
// riders' name tags), one entrant's record and schedule, and a rider's
// animated model: every call and every guest byte written.
#include "race_copies.h"
#include "race_diff.h"
#include "readable/race/entrants.h"
#include "readable/race/race_load.h"
#include "readable/race/race_start2.h"

namespace {

using namespace racetest;

// Guest addresses are kept as plain constants. The entrants at ENT are 4744 bytes apart, so the
// eight that a race sets up end at 0x8009A8AC, the address init_race passes to its first RING
// call.
constexpr u32 S = 0x80136000u, OPTS = 0x80136100u, ENT = 0x8009146Cu;
// The riders sit 64 KB apart, so the offsets used below, up to 18728, stay inside one rider's own
// block.
constexpr u32 RIDERS[3] = {0x80140000u, 0x80150000u, 0x80160000u};
// Entry points that the tests replace with mocks, so the routine under test runs alone and its
// calls can be compared by address and arguments.
constexpr u32 RESET = 0x800651A4, LIGHTS = 0x800651EC, SETL = 0x8008C1AC, RECORD = 0x80075918, COLR = 0x80071AE0;
constexpr u32 INIT = 0x8005B2AC, NOP = 0x80066F88, SHADOW = 0x8006BA88, MENU = 0x80074D88, SELECT = 0x80075870;
constexpr u32 PADS = 0x800765AC, CLUT = 0x80081230, KIND = 0x800813A8, QUADS = 0x800803B0, SNDQ = 0x80016730;
constexpr u32 CMDQ = 0x80016890, OBJS = 0x8008C0E0, SPAWN = 0x800667CC, STATS = 0x80066F90, MODELS = 0x800666A4;
constexpr u32 ALLOC = 0x8001F270, FREE = 0x8001F448, RAND = 0x80044D30;

using Sbc2Start = RfFixture;

TEST_F(Sbc2Start, RaceStartCallsByModeAndKind) {
  struct Case {
    const char *what;
    u32 mode, restart;
    s16 kind, option, shadows;
    u32 kind_model;
    bool records;
    // The record flag is 0 in mode 6 and all ones in the other rows, including those that write no
    // name tags. The start option is all ones when either the restart argument or the option
    // halfword is nonzero.
    u32 record_flag, start_option;
  } cases[] = {
      {"mode 0", 0, 0, 2, 0, 1, 0, false, 0xFFFFFFFFu, 0},
      {"mode 6, options start", 6, 0, 2, 1, 0, 0, false, 0, 0xFFFFFFFFu},
      {"mode 3 keeps records", 3, 0, 2, 0, 0, 0, true, 0xFFFFFFFFu, 0},
      {"mode 9 keeps records", 9, 0, 2, 0, 0, 0, true, 0xFFFFFFFFu, 0},
      {"negative mode", 0xFFFFFFFEu, 0xFFFFFFFFu, 2, 0, 0, 0, false, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {"race kind 3 with its model", 0, 0, 3, 0, 0, 0x80170000, false, 0xFFFFFFFFu, 0},
      {"race kind 4 without one", 10, 0, 4, 0, 0, 0, false, 0xFFFFFFFFu, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The framework runs SetUp once per test, not once per row, so the loop repeats it to give
    // each row its own start.
    SetUp();
    // Character 5 selects the halfword at 0x80010CE4 + 2 * 5, which is the + 10 written two lines
    // below.
    rf_wr16(S, 5);
    rf_wr16(S + 20, (u16)c.kind);
    rf_wr16(0x80010CE4 + 10, 1);  // character 5 is mirrored
    rf_wr32(0x8009BBE8, OPTS);
    rf_wr16(OPTS, (u16)c.option);
    rf_wr16(OPTS + 2, (u16)c.shadows);
    rf_wr32(0x8009A9EC, c.kind_model);
    // 9 is recognisable as the third argument of the KIND call, which receives the flag's old
    // value before the routine sets it to 1.
    rf_wr16(0x8008F278, 9);
    rf_wr32(0x8008F2E4, 0xFFFFFFFFu);
    for (u32 i = 0; i < 3; i++) rf_wr32(0x8009B9A8 + 4 * i, RIDERS[i]);
    for (u32 a : {RESET, LIGHTS, SETL, RECORD, COLR, INIT, NOP, SHADOW, MENU, SELECT, PADS, CLUT, KIND, QUADS, SNDQ, CMDQ})
      rf_mock(a);
    run("sbc2_initRace", {S, c.mode, c.restart, 7});
    std::vector<Want> w = {{RESET, {(u32)c.kind}}, {LIGHTS, {(u32)c.kind}}, {SETL, {0x8009BB70, 0x8009BB80, 0x8009BB90}}};
    // The first rider's record comes from the start of S, while the other two share the one at S +
    // 10.
    if (c.records)
      for (u32 i = 0; i < 3; i++) w.push_back({RECORD, {RIDERS[i], i == 0 ? S : S + 10}});
    // INIT takes five arguments, so the record flag travels on the stack. Mirror, start option and
    // shadows arrive as 0 or all ones, not as the raw halfwords.
    w.insert(w.end(), {{COLR, {}}, {INIT, {(u32)c.kind, 0xFFFFFFFFu, c.start_option, 7, c.record_flag}}, {NOP, {c.restart}},
                       {SHADOW, {c.shadows ? 0xFFFFFFFFu : 0u}}, {MENU, {}}, {SELECT, {(u32)c.kind}}, {PADS, {}}, {CLUT, {1}}});
    if (c.kind_model) w.push_back({KIND, {c.kind_model, (u32)c.kind, 9, 0xFFFFFFFFu}});
    w.insert(w.end(), {{QUADS, {0xFFFFFFFFu}}, {SNDQ, {}}, {CMDQ, {}}});
    expect_calls(w);
    // This picks out the INIT call, which is fifth (index 4) after RESET, LIGHTS, SETL and COLR,
    // or index 7 when three RECORD calls come before it. The stack pointer seen there fixes the
    // frame at 88 bytes.
    EXPECT_EQ(rf_calls[c.records ? 7 : 4].sp, RF_SP - 88);
    std::vector<Put> puts = {{0x8009B9B4, 2, 1}};
    if (c.kind_model) puts.push_back({0x8008F278, 2, 1});
    if (c.records) {
      // The tag is packed little-endian into one word, although RaceStartEveryStoreInOrder shows
      // it stored as four single bytes. This comparison is therefore about the resulting bytes,
      // not the store widths.
      puts.push_back({RIDERS[0] + 3276, 4, 'U' | 'S' << 8 | 'E' << 16 | (u32)'R' << 24});
      for (u32 i = 1; i < 3; i++) puts.push_back({RIDERS[i] + 3276, 4, 'C' | 'P' << 8 | 'U' << 16 | (u32)' ' << 24});
    }
    expect_writes(puts);
  }
}

TEST_F(Sbc2Start, OneEntrantFromTheStartTables) {
  struct Case {
    const char *what;
    // A code of 0 or more is the player's character. A negative one is a computer rider's
    // character as -ch - 1, so -5 means character 4 and character 0 stays distinct from the
    // player's 0.
    s32 code, delay;
    u32 rnd;
    u8 ch, byte_a;
    // The place is byte_a plus one in both rows. A delay of 300 is kept as the countdown, and a
    // delay of 0 becomes -1.
    s16 place, countdown, frames;
  } cases[] = {
      {"the player", 3, 300, 0, 3, 0, 1, 300, 27 - 1},
      {"a computer rider", -4 - 1, 0, 1, 4, 5, 6, -1, 27},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    rf_wr32(0x8009BBFC, S);
    rf_wr16(S + 20, 2);
    rf_wr32(0x8008F2E8, 1);
    // Tables: finish segment of kind 2, base speed and route of [1][2][ch], percentage of kind 2.
    rf_wr16(0x8008D7EC + 4, 77);
    // The index is [1][2][ch] in a table of 2 by 10 by 8, so character 3 gives 80 + 16 + 3 = 99.
    // The route table directly follows its 160 words and uses the same index with halfwords.
    rf_wr32(0x8008D80C + 4 * (80 + 16 + c.ch), 100000);
    rf_wr16(0x8008DA8C + 2 * (80 + 16 + c.ch), 1);
    // 110 percent of the base speed 100000 gives the 110000 expected at E + 104.
    rf_wr16(0x8008DBCC + 4, 110);
    rf_wr32(0x8008EBC0 + 8, 0x80136400);
    rf_wr16(0x80136400 + 2, 100);
    const u32 E = ENT + 4744 * 3, M = 0x80170000;
    // The allocator's mock must return a usable block, because the routine stores its last three
    // arguments into it at offsets 16, 20 and 24.
    rf_mock(ALLOC, {M});
    rf_mock(STATS);
    rf_mock(RAND, {c.rnd});
    // This mock acts as the model loader by filling the fields that the routine copies into the
    // entrant. The word at 1264 is the last one of the 1268-byte block.
    rf_mock(MODELS, {}, [](RfMock &) {
      for (u32 i = 0; i < 16; i++) rf_wr8(M + i, (u8)(0xA0 + i));
      rf_wr16(M + 1260, 0xFF88);
      rf_wr32(M + 1264, 0x80171000);
    });
    rf_mock(FREE);
    // Eight arguments are passed, the last four on the stack. The trace begins after they are
    // placed, so it covers just the routine and its mocks.
    rf_args({E, 3, (u32)c.code, 0x4242, (u32)c.delay, 0x80180000, 0x80181000, 0x80182000});
    rf_trace_begin();
    rf_call("sbc2_initRacers");
    rf_trace_end();
    // The block is scratch memory that is freed at the end, so whatever the entrant needs from it
    // has to be copied out first.
    expect_calls({{ALLOC, {1268}}, {STATS, {E + 4, 0}}, {RAND, {}}, {MODELS, {M, 0, c.ch + 1u, 0}}, {FREE, {M}}});
    // E + 4740 and E + 4736 hold copies of the block's fields at 1260 and 1264. The three words at
    // M + 16 are the routine's sixth to eighth arguments.
    std::vector<Put> want = {
        {E, 2, 1},          {E + 2, 1, 255},     {E + 84, 4, 0x8008F1F8 + 16u * c.ch}, {E + 102, 2, 0xFFFF},
        {E + 3, 1, c.ch},   {E + 88, 2, (u16)c.place}, {E + 90, 1, c.byte_a},          {E + 91, 1, 0},
        {E + 4, 4, 0x4242}, {E + 72, 4, 0},      {E + 76, 4, 0},                        {E + 92, 2, 77},
        {E + 94, 2, 1},     {E + 108, 4, 0},     {E + 104, 4, 110000},                  {E + 96, 2, (u16)c.frames},
        {E + 98, 2, 0},     {E + 100, 2, (u16)c.countdown}, {M + 16, 4, 0x80180000},    {M + 20, 4, 0x80181000},
        {M + 24, 4, 0x80182000}, {E + 4740, 2, 0xFF88}, {E + 4736, 4, 0x80171000}};
    for (u32 i = 0; i < 16; i++) want.push_back({E + 112 + i, 1, (u8)(0xA0 + i)});
    // The mock's own stores fall inside the trace, so they have to be listed beside the routine's.
    for (u32 i = 0; i < 16; i++) want.push_back({M + i, 1, (u8)(0xA0 + i)});
    want.push_back({M + 1260, 2, 0xFF88});
    want.push_back({M + 1264, 4, 0x80171000});
    expect_writes(want);
  }
}

TEST_F(Sbc2Start, AnimatedModelFromTheTables) {
  // The areas are spaced so that 100 records of 16 bytes and 100 groups of 8 bytes fit without
  // overlapping their neighbours.
  constexpr u32 M = 0x80170000, A = 0x80172000, TAB = 0x80173000, RECS = 0x80174000, GROUPS = 0x80176000;
  rf_wr32(0x8009A968, A);
  rf_wr32(0x8009A980, TAB);
  // The third argument, 6, indexes this table. The pointer found there must reach both M + 12 and
  // the sixth argument of OBJS.
  rf_wr32(TAB + 4 * 6, 0x80177000);
  // Record k has its own value in each place, k + 1 directly and 1000 + k through a second
  // pointer, so a wrong index or a skipped indirection shows up.
  for (u32 k = 0; k < 100; k++) {
    const u32 rec = RECS + 16 * k;
    rf_wr32(A + 4 + 4 * k, rec);
    rf_wr32(rec + 4, k + 1);
    rf_wr32(rec + 8, GROUPS + 8 * k);
    rf_wr32(GROUPS + 8 * k + 4, 1000 + k);
  }
  // These three words are inputs here, passed on to OBJS as its second to fourth arguments. They
  // are the same offsets that sbc2_initRacers fills.
  rf_wr32(M + 16, 0x80180000);
  rf_wr32(M + 20, 0x80181000);
  rf_wr32(M + 24, 0x80182000);
  rf_mock(OBJS);
  rf_mock(SPAWN);
  run("sbc2_loadRacerModels", {M, 0x80179000, 6, 0});
  expect_calls({{OBJS, {M, 0x80180000, 0x80181000, 0x80182000, 32, 0x80177000}},
                {SPAWN, {M, 0x80179000, 1, (u32)-120, 120}}});
  std::vector<Put> want = {{M + 1244, 4, 0xFFFFFFFFu}, {M + 1248, 4, 0xFFFFFFFFu}, {M + 1256, 4, 1},
                           {M + 12, 4, 0x80177000},    {M + 432, 4, 0x8008F1AC},    {M + 1252, 4, 0}};
  // Three parallel arrays of 100 words are built from each record: the address of its field at 8,
  // the value of its field at 4, and the word 4 bytes into its group. The first ends at 432 and
  // the last at 1244, where the single fields begin.
  for (u32 k = 0; k < 100; k++) {
    want.push_back({M + 32 + 4 * k, 4, RECS + 16 * k + 8});
    want.push_back({M + 440 + 4 * k, 4, k + 1});
    want.push_back({M + 844 + 4 * k, 4, 1000 + k});
  }
  expect_writes(want);
}

TEST_F(Sbc2Start, EntrantsAndRidersOfARace) {
  constexpr u32 COUNTER = 0x8005BE14, SETTING = 0x8005BEB4, RING = 0x80065434, VIEWS = 0x8005C084, RACERS = 0x80065944;
  constexpr u32 SETUP = 0x80065EE8, BIND = 0x80060130, RANKING = 0x8005F5DC, AHEAD = 0x80060CAC, FF = 0x800616C8;
  constexpr u32 GRID = 0x800657E0, TPAGE = 0x80028B0C, DMODE = 0x8002A7C4, SCORES = 0x80137000;
  struct Case {
    s32 kind, C;
    u32 forks, nforks, depth;
  } cases[] = {{2, 0, 0x11111111, 7, 6}, {9, 1, 0x8008F128, 11, 12}, {8, 0, 0x8008F0E8, 3, 10},
               // The kinds with forks and their neighbours, which keep the
               // forks they had and count 12.
               {0, 0, 0x8008F118, 2, 12}, {1, 0, 0x11111111, 7, 12}, {3, 0, 0x11111111, 7, 12},
               {4, 0, 0x11111111, 7, 12}, {5, 0, 0x8008F0D0, 3, 12}, {6, 1, 0x8008F100, 3, 12},
               {7, 0, 0x11111111, 7, 12}, {10, 0, 0x11111111, 7, 12}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    SetUp();
    rf_wr32(0x8009BBFC, S);
    rf_wr16(S, 2);
    rf_wr32(0x8008F2E8, (u32)c.C);
    rf_wr32(0x8009BBAC, SCORES);
    // This row number picks eight codes from the table at 0x8008D234. With C = 0 and row 3,
    // character 3 is expected to get 1000 + 24 + 3 + 1 = 1028.
    rf_wr32(SCORES, 3);  // row R
    for (u32 i = 0; i < 8; i++) {
      rf_wr16(SCORES + 168 * i + 12, (u16)(50 + i));
      // The extra 39 is just under the divisor 40, so it shows that the division truncates.
      // Character 2 has 839, which gives 20 + 270 = 290.
      rf_wr32(SCORES + 168 * i + 156, 400 * i + 39);
    }
    for (u32 k = 0; k < 160; k++) rf_wr16(0x8008D234 + 2 * k, (u16)(1000 + k));
    for (u32 i = 0; i < 3; i++) {
      rf_wr32(0x8009B9A8 + 4 * i, RIDERS[i]);
      rf_wr32(0x8009145C + 4 * i, 0x80138000 + 0x200 * i);
      // BIND is mocked, so the riders' entrant pointers are set by hand. They point at entrants 3
      // to 5, not the 0 to 2 passed to BIND, which proves that the places are read through the
      // pointer.
      rf_wr32(RIDERS[i] + 18728, ENT + 4744 * (i + 3));
      rf_wr16(ENT + 4744 * (i + 3) + 88, (u16)(i + 1));
    }
    rf_wr32(0x8009A8D4, 0x80180000);
    rf_wr32(0x8009A8D8, 0x80190000);
    // Recognisable seed values: a kind without forks of its own must leave them as they are.
    rf_wr32(0x8009A958, 0x11111111);
    rf_wr32(0x8009A95C, 7);
    const u32 row = 0x8008EC10 + 60 * (u32)c.kind;
    // Entries below 0 are off; entry 1's 0 is on.
    for (u32 e = 0; e < 10; e++) rf_wr16(row + 6 * e, (u16)(e % 3 == 0 ? -1 : e == 1 ? 0 : e));
    rf_wr32(0x80059150, 320);
    // The odd height checks the halving: 241 / 2 truncates to 120, so the top edge is -120.
    rf_wr32(0x80059158, 241);
    // The byte is a right shift applied to 4096, so 2 gives the 1024 expected at 0x800913F0.
    rf_wr8(0x8008EB88, 2);
    for (u32 a : {COUNTER, SETTING, RING, VIEWS, RACERS, SETUP, BIND, RANKING, AHEAD, FF, GRID, DMODE}) rf_mock(a);
    // Two different results show that each DMODE call gets the value from the TPAGE call just
    // before it.
    rf_mock(TPAGE, {0x20, 0x40});
    // The fifth argument is placed directly in its stack slot at 16 above the caller's stack
    // pointer. It reappears as the sixth argument of each SETUP call.
    rf_wr32(RF_SP + 16, 0xFFFFFFFFu);
    run("sbc2_init_race", {(u32)c.kind, 0xFFFFFFFFu, 0, 5});
    EXPECT_EQ(zel_mach->cpu.r[1], 0x80090000u);
    const u32 sp = RF_SP - 408;
    std::vector<Want> w = {{COUNTER, {0, 0}},
                           {SETTING, {2}},
                           {RING, {0x8009A8AC, 0x80180000, 11}},
                           {RING, {0x8009A8C0, 0x80190000, 11}},
                           {VIEWS, {0}}};
    // The player's character 2 comes first, then the others in rising order with 2 left out.
    const u32 chars[8] = {2, 0, 1, 3, 4, 5, 6, 7};
    for (u32 i = 0; i < 8; i++) {
      const u32 d = chars[i], E = ENT + 4744 * i;
      const u32 code = i == 0 ? 52 : 1000 + (u32)c.C * 80 + 3 * 8 + d + 1;
      w.push_back({RACERS, {E, i, i == 0 ? d : (u32)(-(s32)d - 1), code, (400 * d + 39) / 40 + 270, E + 128, E + 896,
                            E + 3456}});
    }
    for (u32 r = 0; r < 3; r++) {
      w.push_back({SETUP, {RIDERS[r], 0x80138000 + 0x200 * r, 0xFFFFFFFFu, 6, r == 0 ? 0xFFFFFFFFu : 1u, 0xFFFFFFFFu}});
      w.push_back({BIND, {RIDERS[r], ENT + 4744 * r, 0, 0}});
    }
    w.insert(w.end(), {{RANKING, {}}, {AHEAD, {}}, {FF, {}}});
    // The flag follows the place of the bound entrant: places 1 and 3 are odd and give all ones,
    // place 2 is even and gives 1.
    for (u32 r = 0; r < 3; r++) w.push_back({GRID, {RIDERS[r], (u32)c.kind, r == 1 ? 1u : 0xFFFFFFFFu}});
    w.insert(w.end(), {{TPAGE, {0, 1, 0, 0}}, {DMODE, {0x8009A928, 0, 0, 0x20, 0}}, {TPAGE, {0, 2, 0, 0}},
                       {DMODE, {0x8009A934, 0, 0, 0x40, 0}}});
    expect_calls(w);
    // The fork words are listed for kinds that do not store them too. They match because memory
    // still holds the seeds, while the ordered test below expects no such stores.
    std::vector<Put> puts = {{0x80091450, 4, 0}, {0x80091454, 4, 0xFFFFFFFFu}, {0x8008EC0C, 4, 0},
                             {ENT + 91, 1, 128}, {0x80091468, 4, 0x80138000},
                             {0x80091448, 4, c.C ? 0x8008EBF8u : 0x8008EBE8u}, {0x8009A958, 4, c.forks},
                             {0x8009A95C, 4, c.nforks}, {0x8009A8FC, 4, row}, {0x8009A900, 4, 0xFFFFFFFFu},
                             {0x8009BC30, 1, 0}, {0x8009BBF8, 1, 0}, {0x8009A8F8, 2, 0}, {0x8009A940, 4, 5},
                             {0x8009BC04, 4, c.depth}, {0x8009A954, 4, 0}};
    for (u32 e = 0; e < 10; e++) puts.push_back({row + 6 * e + 4, 2, e % 3 == 0 ? 0u : 0xFFFFu});
    for (u32 n = 0; n < 2; n++) {
      // Both coordinates are cut to 16 bits before packing, so the sign of x cannot spill into y.
      // Here -160 and -120 give 0xFF88FF60.
      const u32 p = 0x8009A908 + 16 * n;
      puts.insert(puts.end(), {{p + 3, 1, 3}, {p + 4, 4, 0x62000000}, {p + 8, 4, (u32)(u16)-160 | (u32)(u16)-120 << 16},
                               {p + 12, 4, 320 | 241u << 16}});
    }
    const u32 words[6] = {0, 0, 0x8008D374, 0x8008D388, 0, 0x8008D380};
    for (u32 i = 0; i < 6; i++) puts.push_back({0x8009BD80 + 4 * i, 4, words[i]});
    for (u32 k = 0; k < 3; k++) {
      puts.push_back({0x800913E8 + 2 * k, 2, 4096});
      puts.push_back({0x800913F0 + 2 * k, 2, 1024});
    }
    for (u32 k = 0; k < 4; k++) puts.push_back({0x8009A944 + 4 * k, 4, 0});
    expect_writes(puts);
    // The code table is copied into the frame above the 32 bytes of outgoing arguments. The frame
    // has been released by now, but its bytes can still be read.
    for (u32 k = 0; k < 160; k++) ASSERT_EQ(rf_rd16(sp + 32 + 2 * k), 1000 + k);
  }
}

// The race start's every store in order with its width, on each side of its
// start modes (unsigned), race kinds 3 and 4 and its switches: the three
// name tags, the record flag on the initialisation's stack, the view flag
// and the kind set-up's done flag.
TEST_F(Sbc2Start, RaceStartEveryStoreInOrder) {
  struct Case {
    const char *what;
    // The modes sit on both sides of each limit: 1 and 2, 5 to 7, 9 and 10. Mode -1 is included
    // because the comparison is unsigned.
    u32 mode, restart;
    u16 kind, mirror, opt0, shadows, done;
    u32 model, course;
  } cases[] = {
      {"mode 1, kind 3 set up", 1, 0, 3, 0, 0, 0, 0xFFFE, 0x80170000, 0xFFFFFFFFu},
      {"mode 2, kind 4 set up, restart", 2, 0xFFFFFFFFu, 4, 0x8000, 0, 1, 0x7FFF, 0x80170000, 0},
      {"mode 5, kind 2", 5, 0, 2, 1, 0x8000, 0xFFFF, 0, 0x80170000, 0x00012345},
      {"mode 6, kind 5", 6, 0, 5, 0, 1, 0, 0, 0x80170000, 0},
      {"mode 7, kind 4 without a model", 7, 0, 4, 0, 0, 0, 0, 0, 0},
      {"mode 9, kind 3 set up", 9, 0, 3, 2, 0, 0, 1, 0x80170000, 0x0000FFFF},
      {"mode 10", 10, 0, 1, 0, 0, 0, 0, 0x80170000, 0},
      {"mode -1", 0xFFFFFFFFu, 0, 0, 0, 0, 0, 0, 0x80170000, 0},
  };
  constexpr u16 G = 4;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    rf_wr16(S, G);
    rf_wr16(S + 20, c.kind);
    // The neighbours' flags set, so that only the player's character decides.
    rf_wr16(0x80010CE4 + 2 * (G - 1), 1);
    rf_wr16(0x80010CE4 + 2 * G, c.mirror);
    rf_wr16(0x80010CE4 + 2 * (G + 1), 1);
    rf_wr32(0x8009BBE8, OPTS);
    rf_wr16(OPTS, c.opt0);
    rf_wr16(OPTS + 2, c.shadows);
    rf_wr32(0x8009A9EC, c.model);
    // The flag is read as signed, so 0xFFFE must reach KIND as -2 while 0x7FFF stays 32767.
    rf_wr16(0x8008F278, c.done);
    rf_wr32(0x8008F2E4, c.course);
    rf_wr16(0x8009B9B4, 0x5555);
    for (u32 i = 0; i < 3; i++) rf_wr32(0x8009B9A8 + 4 * i, RIDERS[i]);
    for (u32 a : {RESET, LIGHTS, SETL, RECORD, COLR, INIT, NOP, SHADOW, MENU, SELECT, PADS, CLUT, KIND, QUADS, SNDQ, CMDQ})
      rf_mock(a);
    run("sbc2_initRace", {S, c.mode, c.restart, 0x33});
    // Modes 2 to 9 except 6 write the name tags. Mode -1 is 0xFFFFFFFF here and so falls above 9.
    const bool rec = c.mode >= 2 && c.mode <= 9 && c.mode != 6;
    // Both conditions are needed: kinds 2 and 5 have a model but get no set-up, and kind 4 without
    // a model gets none either.
    const bool setup = (c.kind == 3 || c.kind == 4) && c.model != 0;
    const u32 r = c.mode == 6 ? 0 : 0xFFFFFFFFu, sp = RF_SP - 88;
    std::vector<Want> calls = {{RESET, {c.kind}}, {LIGHTS, {c.kind}}, {SETL, {0x8009BB70, 0x8009BB80, 0x8009BB90}}};
    if (rec)
      for (u32 i = 0; i < 3; i++) calls.push_back({RECORD, {RIDERS[i], i == 0 ? S : S + 10}});
    calls.insert(calls.end(),
                 {{COLR, {}},
                  {INIT, {c.kind, c.mirror ? 0xFFFFFFFFu : 0, c.restart || c.opt0 ? 0xFFFFFFFFu : 0, 0x33, r}},
                  {NOP, {c.restart}},
                  {SHADOW, {c.shadows ? 0xFFFFFFFFu : 0u}},
                  {MENU, {}},
                  {SELECT, {c.kind}},
                  {PADS, {}},
                  {CLUT, {1}}});
    if (setup) calls.push_back({KIND, {c.model, c.kind, (u32)(s32)(s16)c.done, c.course}});
    calls.insert(calls.end(), {{QUADS, {c.course}}, {SNDQ, {}}, {CMDQ, {}}});
    expect_calls(calls);
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, sp) << std::hex << k.addr;
    std::vector<RfIo> w;
    // Each tag is exactly four characters with no terminator, which is why "CPU " carries a
    // trailing space.
    if (rec)
      for (u32 i = 0; i < 3; i++)
        for (u32 k = 0; k < 4; k++) w.push_back(W(RIDERS[i] + 3276 + k, (u8)(i == 0 ? "USER" : "CPU ")[k], 1));
    // This is INIT's fifth argument, stored after the tags and before the view flag.
    w.push_back(W(sp + 16, r));
    w.push_back(W(0x8009B9B4, 1, 2));
    if (setup) w.push_back(W(0x8008F278, 1, 2));
    EXPECT_EQ(writes_of(rf_trace), w);
    EXPECT_EQ(zel_mach->cpu.r[29], RF_SP);
  }
}

// The entrants' and riders' set-up, every store in order with its width and
// every call with its stack words from the 408-byte frame: the statistics
// codes copied into the frame, the entrants, the riders, the forks by kind,
// the kind row, both fades, the race words and the per-race globals.
TEST_F(Sbc2Start, EntrantsAndRidersEveryStoreInOrder) {
  constexpr u32 COUNTER = 0x8005BE14, SETTING = 0x8005BEB4, RING = 0x80065434, VIEWS = 0x8005C084, RACERS = 0x80065944;
  constexpr u32 SETUP = 0x80065EE8, BIND = 0x80060130, RANKING = 0x8005F5DC, AHEAD = 0x80060CAC, FF = 0x800616C8;
  constexpr u32 GRID = 0x800657E0, TPAGE = 0x80028B0C, DMODE = 0x8002A7C4, SCORES = 0x80137000;
  constexpr u32 VB = 0x80138000, OTA = 0x80180000, OTB = 0x80190000, sp = RF_SP - 408;
  struct Case {
    const char *what;
    s32 kind, C;
    u16 b;
    s32 w, h;
    u8 shift;
    u32 mirror, option, effect, rec;
    u32 forks, nforks, depth;
    // 4096 shifted right by the shift column: 12 leaves 1, 11 leaves 2, and 13 or 31 leave 0.
    u16 far;
  } cases[] = {
      {"kind 2, first character", 2, 0, 0, 321, 241, 0, 0xFFFFFFFFu, 0, 5, 0xFFFFFFFFu, 0, 0, 6, 4096},
      {"kind 8, last character", 8, 1, 7, 320, 240, 12, 0, 0xFFFFFFFFu, 0, 0, 0x8008F0E8, 3, 10, 1},
      {"kind 9, a wide option kept to 16 bits", 9, 0, 3, 1, 3, 13, 0, 0x12345, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x8008F128,
       11, 12, 0},
      {"kind 0", 0, 1, 5, 2, 2, 31, 0xFFFFFFFFu, 0, 1, 0, 0x8008F118, 2, 12, 0},
      {"kind 7 keeps its forks", 7, 0, 1, 512, 256, 11, 0, 0, 0, 0xFFFFFFFFu, 0, 0, 12, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    rf_wr32(0x8009BBFC, S);
    rf_wr16(S, c.b);
    rf_wr32(0x8008F2E8, (u32)c.C);
    rf_wr32(0x8009BBAC, SCORES);
    rf_wr32(SCORES, 3);  // row R
    for (u32 i = 0; i < 8; i++) {
      rf_wr16(SCORES + 168 * i + 12, (u16)(50 + i));
      // Character 4 gets a negative time to fix the rounding direction: -33 / 40 truncates to 0
      // and gives 270, where rounding down would give 269.
      rf_wr32(SCORES + 168 * i + 156, (u32)(i == 4 ? -33 : 400 * (s32)i + 39));
    }
    for (u32 k = 0; k < 160; k++) rf_wr16(0x8008D234 + 2 * k, (u16)(1000 + k));
    for (u32 i = 0; i < 3; i++) {
      rf_wr32(0x8009B9A8 + 4 * i, RIDERS[i]);
      rf_wr32(0x8009145C + 4 * i, VB + 0x200 * i);
      rf_wr32(RIDERS[i] + 18728, ENT + 4744 * (i + 3));
      // The negative odd place checks that the parity test treats -3 like 1, since a signed
      // remainder of -3 by 2 is -1 and not 1.
      rf_wr16(ENT + 4744 * (i + 3) + 88, (u16)(i == 2 ? -3 : (s32)i + 1));
    }
    rf_wr32(0x8009A8D4, OTA);
    rf_wr32(0x8009A8D8, OTB);
    rf_wr32(0x8009A958, 0x11111111);
    rf_wr32(0x8009A95C, 7);
    const u32 row = 0x8008EC10 + 60 * (u32)c.kind;
    // The halfwords cover both ends of the signed range, because an entry's switch depends on the
    // sign alone: 0 and 32767 are on, -32768 is off.
    const s16 firsts[10] = {-1, 0, 1, -32768, 32767, 2, -2, 0, -1, 5};
    for (u32 e = 0; e < 10; e++) rf_wr16(row + 6 * e, (u16)firsts[e]);
    rf_wr32(0x80059150, (u32)c.w);
    rf_wr32(0x80059158, (u32)c.h);
    rf_wr8(0x8008EB88, c.shift);
    for (u32 a : {COUNTER, SETTING, RING, VIEWS, RACERS, SETUP, BIND, RANKING, AHEAD, FF, GRID, DMODE}) rf_mock(a);
    rf_mock(TPAGE, {0x20, 0x40});
    rf_wr32(RF_SP + 16, c.rec);
    run("sbc2_init_race", {(u32)c.kind, c.mirror, c.option, c.effect});
    EXPECT_EQ(zel_mach->cpu.r[1], 0x80090000u);
    EXPECT_EQ(zel_mach->cpu.r[29], RF_SP);
    std::vector<Want> calls = {
        {COUNTER, {0, 0}}, {SETTING, {2}}, {RING, {0x8009A8AC, OTA, 11}}, {RING, {0x8009A8C0, OTB, 11}}, {VIEWS, {0}}};
    std::vector<RfIo> w;
    // The 160 halfwords are copied as 80 words, so the lower-numbered code sits in the low half.
    // The first word is 1000 | 1001 << 16.
    for (u32 k = 0; k < 80; k++) w.push_back(W(sp + 32 + 4 * k, (1000 + 2 * k) | (1001 + 2 * k) << 16));
    w.insert(w.end(), {W(0x80091450, 0), W(0x80091454, 0xFFFFFFFFu), W(0x8008EC0C, 0)});
    u32 d = c.b, next = 0;
    for (u32 i = 0; i < 8; i++) {
      const u32 E = ENT + 4744 * i;
      if (i > 0) {
        // The search for the next character resumes after the last one used and steps over the
        // player's. With player 3 the order is 0, 1, 2, 4, 5, 6, 7; with player 7 nothing is
        // skipped.
        d = next == c.b ? next + 1 : next;
        next = d + 1;
      }
      const u32 code = i == 0 ? 50 + c.b : 1000 + (u32)c.C * 80 + 3 * 8 + d + 1;
      const s32 src = d == 4 ? -33 : 400 * (s32)d + 39;
      const u32 t = (u32)(src / 40 + 270);
      calls.push_back({RACERS, {E, i, i == 0 ? d : (u32)(-(s32)d - 1), code, t, E + 128, E + 896, E + 3456}});
      w.insert(w.end(), {W(sp + 16, t), W(sp + 20, E + 128), W(sp + 24, E + 896), W(sp + 28, E + 3456)});
      // The 128 must be stored after the first entrant's call, because sbc2_initRacers writes 0 to
      // the same byte.
      if (i == 0) w.push_back(W(E + 91, 128, 1));
    }
    w.push_back(W(0x80091468, VB));
    for (u32 r = 0; r < 3; r++) {
      calls.push_back({SETUP, {RIDERS[r], VB + 0x200 * r, c.mirror, 6, r == 0 ? 0xFFFFFFFFu : 1u, c.rec}});
      calls.push_back({BIND, {RIDERS[r], ENT + 4744 * r, 0, 0}});
      w.insert(w.end(), {W(sp + 16, r == 0 ? 0xFFFFFFFFu : 1u), W(sp + 20, c.rec)});
    }
    w.push_back(W(0x80091448, c.C ? 0x8008EBF8u : 0x8008EBE8u));
    calls.insert(calls.end(), {{RANKING, {}}, {AHEAD, {}}, {FF, {}}});
    // Places 1, 2 and -3 of the bound entrants: odd, even, odd.
    for (u32 r = 0; r < 3; r++) calls.push_back({GRID, {RIDERS[r], (u32)c.kind, r == 1 ? 1u : 0xFFFFFFFFu}});
    // A count of 0 in the table marks a kind that stores neither fork word.
    if (c.nforks) w.insert(w.end(), {W(0x8009A958, c.forks), W(0x8009A95C, c.nforks)});
    w.push_back(W(0x8009A8FC, row));
    for (u32 e = 0; e < 10; e++) w.push_back(W(row + 6 * e + 4, firsts[e] >= 0 ? 0xFFFFu : 0u, 2));
    w.push_back(W(0x8009A900, 0xFFFFFFFFu));
    for (u32 n = 0; n < 2; n++) {
      const u32 p = 0x8009A908 + 16 * n;
      // Each fade is built in this order with narrow stores, and the last one is the zero passed
      // as DMODE's fifth argument. A width of 1 halves to 0 and a height of 3 halves to 1.
      w.insert(w.end(), {W(n == 0 ? 0x8009BC30 : 0x8009BBF8, 0, 1), W(p + 3, 3, 1), W(p + 4, 0, 1), W(p + 5, 0, 1),
                         W(p + 6, 0, 1), W(p + 7, 0x62, 1), W(p + 8, (u16)-(c.w / 2), 2),
                         W(p + 10, (u16)-(c.h / 2), 2), W(p + 12, (u16)c.w, 2), W(p + 14, (u16)c.h, 2),
                         W(sp + 16, 0)});
      calls.push_back({TPAGE, {0, n + 1, 0, 0}});
      calls.push_back({DMODE, {0x8009A928 + 12 * n, 0, 0, n == 0 ? 0x20u : 0x40u, 0}});
    }
    const u32 words[6] = {0, 0, 0x8008D374, 0x8008D388, 0, 0x8008D380};
    for (u32 i = 0; i < 6; i++) w.push_back(W(0x8009BD80 + 4 * i, words[i]));
    // The option is stored as a halfword, so 0x12345 becomes 0x2345, while the effect keeps its
    // full 32 bits.
    w.insert(w.end(), {W(0x8009A8F8, c.option & 0xFFFF, 2), W(0x8009A940, c.effect), W(0x8009BC04, c.depth)});
    for (u32 k = 0; k < 3; k++) w.push_back(W(0x800913E8 + 2 * k, 4096, 2));
    for (u32 k = 0; k < 3; k++) w.push_back(W(0x800913F0 + 2 * k, c.far, 2));
    for (u32 k = 0; k < 4; k++) w.push_back(W(0x8009A944 + 4 * k, 0));
    w.push_back(W(0x8009A954, 0));
    expect_calls(calls);
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, sp) << std::hex << k.addr;
    EXPECT_EQ(writes_of(rf_trace), w);
  }
}

TEST(Sbc2StartRig, EveryRoutineUnderAMovedMap) {
  RaceState st;
  for (u32 i = 0; i < 3; i++) {
    // The riders and the pointers to them are both part of the starting state, since the routines
    // reach rider memory through those pointers.
    st.rider(RIDERS[i]);
    st.ptr(0x8009B9A8 + 4 * i, RIDERS[i]);
  }
  st.ptr(0x8009BBE8, 0x8009B000);
  st.w16(0x8009B000, 1);
  st.ptr(0x8009A9EC, 0x8009B100);
  // Kind 3 together with the model pointer set above makes initRace take its KIND branch, and mode
  // 4 in the table below makes it write the name tags.
  st.w16(S + 20, 3);
  st.ptr(0x8009BBFC, 0x8009B200);
  st.w16(0x8009B200 + 20, 1);
  st.ptr(0x8009A968, 0x8009B300);
  st.ptr(0x8009A980, 0x8009B700);
  // This is entry 1 of the pointer table at 0x8008EBC0, matching the kind 1 stored in the record
  // that 0x8009BBFC points to.
  st.ptr(0x8008EBC4, 0x8009B800);
  st.w16(0x8009B800, 100);
  RaceMocks mk;
  for (u32 a : {RESET, LIGHTS, SETL, RECORD, COLR, INIT, NOP, SHADOW, MENU, SELECT, PADS, CLUT, KIND, QUADS, SNDQ, CMDQ,
                OBJS, SPAWN, STATS, MODELS, FREE, RAND, 0x8005BE14u, 0x8005BEB4u, 0x80065434u, 0x8005C084u,
                0x80065944u, 0x80065EE8u, 0x80060130u, 0x8005F5DCu, 0x80060CACu, 0x800616C8u, 0x800657E0u,
                0x80028B0Cu, 0x8002A7C4u})
    mk.push_back({a});
  // ALLOC is kept apart from the list because it needs a return value: initRacers writes through
  // the pointer it gets.
  mk.push_back({ALLOC, {0x80170000}});
  struct Case {
    const char *name;
    void (*sbc2)(void), (*moved)(void);
    std::vector<u32> args;
  } cases[] = {
      {"initRace", eng_sbc2_initRace<Sbc2>, eng_sbc2_initRace<MovedSbc2>, {S, 4, 0, 1}},
      {"initRacers", eng_sbc2_initRacers<Sbc2>, eng_sbc2_initRacers<MovedSbc2>, {ENT, 1, (u32)-2, 7, 40, 1, 2, 3}},
      {"loadRacerModels", eng_loadRacerModels<Sbc2>, eng_loadRacerModels<MovedSbc2>, {0x80170000, 0, 2, 0}},
      {"init_race", eng_sbc2_init_race<Sbc2>, eng_sbc2_init_race<MovedSbc2>, {9, 0, 0xFFFFFFFFu, 1, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const RaceRun r = race_diff<MovedSbc2Rows, Sbc2Ref>(c.sbc2, c.moved, st, mk, c.args);
    // Two runs that did nothing would also agree, so at least one call is required.
    EXPECT_FALSE(r.calls.empty());
  }
}

}  // namespace
