// SBC2's race memory and data: the allocation of the three riders and the
// buffers (and where it stops), the teardown, the loading of the race data
// by texture set and race kind, and the riders' textures with their
// mirroring: every guest call and every global written.
#include "race_diff.h"
#include "readable/race/race_load.h"

namespace {

using namespace racetest;

// Runs SBC2's race set-up and teardown routines against a mocked guest and compares the calls and
// global writes they make with lists built by hand. Each test lays out guest memory, mocks the
// callees named here by address, runs one routine and then checks it with expect_calls and
// expect_writes. Memory and mocks must be ready before the run, because the routine reads its
// pointers and takes the mocked results as it goes. The last test runs the template versions of
// the same routines under two address maps.
constexpr u32 ALLOC = 0x8001F270, FREE = 0x8001F448, PNEW = 0x8007A9FC, PRESET = 0x8007B4C0, MODELS = 0x800666A4;
constexpr u32 DOME = 0x80079678, FREEPTR = 0x8007B548, FREEDOME = 0x8007A488, SETTINGS = 0x80136000u;
constexpr u32 UPLOAD = 0x8001F0B4, IMG = 0x8001EFB0, TIM = 0x8001EE44, LOADI = 0x80029B7C, STOREI = 0x80029BE0;
constexpr u32 SYNC = 0x800298B8, MAP = 0x8002EE98, LINK = 0x8003285C, RELOC = 0x8008655C, RELOCO = 0x8008CC7C;
constexpr u32 MESH = 0x80071A94, PATHS = 0x8007F368, TRACK = 0x800650F4, RTEX = 0x80066A38, MIRROR = 0x800669A8;
constexpr u32 ENT = 0x8009146Cu;

using Sbc2Load = RfFixture;

TEST_F(Sbc2Load, AllocationOfTheThreeRidersAndTheBuffers) {
  struct Case {
    const char *what;
    s16 kind;
    // Each rider takes two blocks in turn, so entries 0 to 5 go to the riders and 6 to 8 to the
    // buffers. A 0 is a failed allocation, and an empty list stands for nine good blocks.
    std::vector<u32> blocks;  // what the heap hands out, in order
    u32 result;
    // The rider after these still shows both requests and both pointer stores, since the pair is
    // tested only once both are in. With 0 here, a null own block is still followed by the
    // 440-byte request.
    u32 riders_done;  // riders fully set up
    // Counts the buffers obtained before a failure, so the expected list runs one further. With 1,
    // the requests answered by entries 6 and 7 are both listed, and the null from the second is
    // stored too.
    u32 buffers;      // buffer allocations made
  } cases[] = {
      {"all allocated, race kind 6", 6, {}, 0xFFFFFFFFu, 3, 3},
      {"all allocated", 2, {}, 0xFFFFFFFFu, 3, 3},
      {"second rider's view fails", 2, {0x80200000, 0x80210000, 0x80220000, 0}, 0, 1, 0},
      {"second table fails", 2, {0x80200000, 0x80210000, 0x80220000, 0x80230000, 0x80240000, 0x80250000, 0x80260000, 0},
       0, 3, 1},
      // Either block of a rider failing stops it; race kind 6 alone colours
      // the emitters; each of the three buffers is checked.
      {"first rider's own block fails", 2, {0, 0x80210000}, 0, 0, 0},
      {"race kind 7", 7, {}, 0xFFFFFFFFu, 3, 3},
      {"first table fails", 2, {0x80200000, 0x80210000, 0x80220000, 0x80230000, 0x80240000, 0x80250000, 0}, 0, 3, 0},
      {"frame buffer fails", 2,
       {0x80200000, 0x80210000, 0x80220000, 0x80230000, 0x80240000, 0x80250000, 0x80260000, 0x80270000, 0}, 0, 3, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // GoogleTest calls SetUp once per test, so the loop calls it again to give each case its own
    // fixture state.
    SetUp();
    rf_wr32(0x8009BBFC, SETTINGS);
    rf_wr16(SETTINGS, 4);
    rf_wr16(SETTINGS + 20, (u16)c.kind);
    rf_wr32(0x8008D3BC, 0x11223344);
    rf_wr32(0x80057458, 0x00070002);
    // DOME must receive this word and the next one unpacked: 0x00ABCDEF as bytes from the low end
    // (0xEF, 0xCD, 0xAB) and 0xFFF90005 as signed halfwords, 5 and then -7.
    rf_wr32(0x8008F014 + 16, 0x00ABCDEF);
    rf_wr32(0x8008F090 + 8, 0xFFF90005);
    std::vector<u32> blocks = c.blocks;
    if (blocks.empty())
      for (u32 i = 0; i < 9; i++) blocks.push_back(0x80200000 + 0x10000 * i);
    rf_mock(ALLOC, blocks);
    rf_mock(PNEW, {0x801E0000, 0x801E1000, 0x801E2000});
    for (u32 a : {PRESET, MODELS, DOME}) rf_mock(a);
    EXPECT_EQ(run("sbc2_alloc_race", {}), c.result);
    // The routine's frame is 72 bytes, which gives its local at offset 24 a known address. PNEW
    // gets that address for race kind 6 and null for the others.
    const u32 sp = RF_SP - 72, colour = c.kind == 6 ? sp + 24 : 0;
    std::vector<Want> w;
    std::vector<Put> puts;
    const u32 model[3] = {5, 8, 7};
    for (u32 i = 0; i < 3 && i <= c.riders_done; i++) {
      const u32 r = blocks[2 * i], v = blocks[2 * i + 1];
      w.push_back({ALLOC, {18732}});
      w.push_back({ALLOC, {440}});
      puts.push_back({0x8009B9A8 + 4 * i, 4, r});
      puts.push_back({0x8009145C + 4 * i, 4, v});
      if (i == c.riders_done) break;
      // Rider i is tied to the record at ENT + 4744 * i: the rider's words at 500, 504 and 508
      // must point 128, 896 and 3456 bytes into it.
      const u32 em = 0x801E0000 + 0x1000 * i, e = ENT + 4744 * i;
      w.insert(w.end(), {{PNEW, {8, colour}}, {PRESET, {em}}, {MODELS, {r + 484, r + 3176, model[i], 0}}});
      puts.insert(puts.end(), {{r + 18716, 4, em}, {r + 500, 4, e + 128}, {r + 504, 4, e + 896}, {r + 508, 4, e + 3456}});
    }
    // Buffers are requested only after three complete riders, and DOME and the final halfword
    // follow only after three good buffers.
    if (c.riders_done == 3) {
      const u32 at[3] = {0x8009A8D4, 0x8009A8D8, 0x8009A8F4}, size[3] = {8384, 8384, 80};
      for (u32 i = 0; i < 3 && i <= c.buffers; i++) {
        w.push_back({ALLOC, {size[i]}});
        puts.push_back({at[i], 4, blocks[6 + i]});
      }
      if (c.buffers == 3) {
        w.push_back({DOME, {0xEF, 0xCD, 0xAB, 5, (u32)-7}});
        puts.push_back({0x8009A904, 2, 2});
      }
    }
    expect_calls(w);
    expect_writes(puts);
  }
}

TEST_F(Sbc2Load, TeardownFreesWhatTheAllocationTook) {
  for (u32 i = 0; i < 3; i++) {
    rf_wr32(0x8009B9A8 + 4 * i, 0x80200000 + 0x20000 * i);
    rf_wr32(0x80200000 + 0x20000 * i + 18716, 0x801E0000 + i);
    rf_wr32(0x8009145C + 4 * i, 0x80210000 + 0x20000 * i);
  }
  rf_wr32(0x8009A8D4, 0x80260000);
  rf_wr32(0x8009A8D8, 0x80270000);
  rf_wr32(0x8009A8F4, 0x80280000);
  for (u32 a : {FREEPTR, FREE, FREEDOME}) rf_mock(a);
  run("sbc2_free_race", {});
  std::vector<Want> w;
  // FREEPTR goes first for each rider because its argument is read from offset 18716 of the
  // rider's own block, which must therefore be freed last of the three.
  for (u32 i = 0; i < 3; i++)
    w.insert(w.end(), {{FREEPTR, {0x801E0000 + i}}, {FREE, {0x80210000 + 0x20000 * i}}, {FREE, {0x80200000 + 0x20000 * i}}});
  w.insert(w.end(), {{FREE, {0x80260000}}, {FREE, {0x80270000}}, {FREE, {0x80280000}}, {FREEDOME, {}}});
  expect_calls(w);
  // The teardown stores nothing, so the pointer slots still hold the old addresses afterwards.
  expect_writes({});
}

TEST_F(Sbc2Load, RiderTexturesByCharacterAndCode) {
  struct Case {
    u32 ch, code, mirror;
    // In these cases x is 512 + 32 * ch up to character 3 and 256 + 32 * ch from 4, so character 6
    // gives 448. y is 494 plus 2 per row, where characters 7, 4, 5 and 6 take rows 4 to 7. k picks
    // a pair of images: codes 3 and 4 share pair 3, and codes 5 to 7 use the pair one below their
    // number.
    u32 x, y, k;
  } cases[] = {{0, 0, 0, 512, 494, 0}, {3, 3, 0, 608, 500, 3}, {4, 4, 0, 384, 504, 3}, {6, 5, 0xFFFFFFFFu, 448, 508, 4},
               {7, 7, 0xFFFFFFFFu, 480, 502, 6},
               // Character 5 on row 6; a flag of 1 is not the mirror's -1.
               {5, 6, 1, 416, 506, 5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ch);
    SetUp();
    const u32 m = 0x80190000;
    for (u32 k = 0; k < 8; k++) {
      rf_wr32(m + 100 + 8 * k, 0x801A0000 + 0x100 * k);
      rf_wr32(m + 104 + 8 * k, 0x801B0000 + 0x100 * k);
    }
    for (u32 a : {TIM, SYNC, STOREI, 0x80013A90u, LOADI}) rf_mock(a);
    run("sbc2_upload_rider_tex", {c.ch, c.code, m, c.mirror});
    // The frame holds the pixels at offset 40 and the rectangle at 4136. The 4096 bytes between
    // them are exactly 32 x 64 pixels of 16 bits, enough for both images, which lie one above the
    // other at y 192 and 224.
    const u32 sp = RF_SP - 4184;
    std::vector<Want> w = {{TIM, {0x801A0000 + 0x100 * c.k, 864, c.y, c.x, 192}}, {SYNC, {0}},
                           {TIM, {0x801B0000 + 0x100 * c.k, 880, c.y, c.x, 224}}, {SYNC, {0}}};
    if (c.mirror == 0xFFFFFFFFu) {
      w.insert(w.end(), {{STOREI, {sp + 4136, sp + 40}}, {0x80013A90, {sp + 40}}, {LOADI, {sp + 4136, sp + 40}}});
      EXPECT_EQ(rf_rd32(sp + 4136), c.x | 192u << 16);
      EXPECT_EQ(rf_rd32(sp + 4140), 32u | 64u << 16);
    }
    w.push_back({SYNC, {0}});
    expect_calls(w);
    expect_writes({});
  }
}

TEST_F(Sbc2Load, TextureMirroredOnlyWhenAsked) {
  for (u32 flag : {0xFFFFFFFFu, 0u, 1u}) {
    SetUp();
    rf_wr32(0x8008DBE0, 0x00400100);
    rf_wr32(0x8008DBE4, 0x00800040);
    for (u32 a : {STOREI, SYNC, 0x80013A34u, LOADI}) rf_mock(a);
    // The second argument stays -1 in each pass, which shows that it starts no calls by itself
    // when the first is 0 or 1.
    run("sbc2_mirror_texture", {flag, 0xFFFFFFFFu});
    const u32 sp = RF_SP - 8232;
    // The rectangle is copied to the frame whatever the flag, so it is checked before the flag
    // decides which calls to expect.
    EXPECT_EQ(rf_rd32(sp + 16), 0x00400100u);
    EXPECT_EQ(rf_rd32(sp + 20), 0x00800040u);
    if (flag == 0xFFFFFFFFu)
      expect_calls({{STOREI, {sp + 16, sp + 24}}, {SYNC, {0}}, {0x80013A34, {sp + 24}}, {LOADI, {sp + 16, sp + 24}}, {SYNC, {0}}});
    else
      expect_calls({});
  }
}

TEST_F(Sbc2Load, RaceDataInstalledByTextureSetAndRaceKind) {
  constexpr u32 F = 0x80180000, D = 0x80181000, M = 0x80182000, AN = 0x80183000, TEX = 0x80184000, MT = 0x80185000;
  struct Case {
    s16 kind, set;
    u32 a9ec, bbc4;
    s16 mirror_player = 1, mirror_course = 0;  // the flags of characters 2 and 5
  } cases[] = {{2, 5, 0, 0}, {3, 23, 0x80188016, 0}, {4, 5, 0x80188016, 0}, {9, 5, 0, 0x80188016}, {13, 5, 0, 0x8018806C},
               // Each kind's neighbours take neither model; sets 22 and 24
               // load no extra images; either character's flag alone.
               {5, 22, 0, 0, 0, 1}, {8, 24, 0, 0, 0, -1}, {10, 5, 0, 0}, {12, 5, 0, 0}, {14, 5, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    SetUp();
    rf_wr16(SETTINGS, 2);
    rf_wr16(SETTINGS + 8, (u16)c.set);
    rf_wr16(SETTINGS + 10, 5);
    rf_wr16(SETTINGS + 20, (u16)c.kind);
    // The flags sit in a halfword table indexed by character: offset 4 is character 2, from the
    // first settings halfword, and offset 10 is character 5, from settings offset 10. A nonzero
    // flag, 1 or -1, is passed on as -1.
    rf_wr16(0x80010CE4 + 4, (u16)c.mirror_player);
    rf_wr16(0x80010CE4 + 10, (u16)c.mirror_course);
    const u32 files[10] = {0, 0, 0, D, MT, AN, 0x80186000, 0, TEX, 0x80187000};
    for (u32 i = 3; i < 10; i++) rf_wr32(F + 4 * i, files[i]);
    rf_wr32(F + 40, 0x80187800);
    rf_wr32(TEX + 16 + 4 * (u32)c.set, 0x80189000);
    rf_wr32(0x8009BBAC, 0x80179000);
    for (u32 i = 0; i < 8; i++) rf_wr16(0x80179000 + 168 * i + 12, (u16)(10 + i));
    rf_wr8(AN + 3, 2);
    rf_wr32(AN + 4, 0x8018A000);
    rf_wr32(AN + 8, 0x8018B000);
    for (u32 i = 1; i < 7; i++) rf_wr32(D + 4 * i, 0x80188000 + i);
    // Must follow the loop above, which filled entries 4 and 6 with plain numbers. Entry 4 is the
    // model that kinds 3, 4 and 9 take, entry 27 the one for kind 13, and entry 6 becomes M.
    rf_wr32(D + 16, 0x80188016);
    rf_wr32(D + 108, 0x8018806C);
    rf_wr32(D + 24, M);
    for (u32 a : {UPLOAD, IMG, TIM, LOADI, SYNC, FREE, RELOC, RELOCO, RTEX, MIRROR, MESH, MAP, LINK, PATHS, TRACK}) rf_mock(a);
    run("sbc2_loadRacerTextures", {F, SETTINGS});
    const u32 sp = RF_SP - 120;
    std::vector<Want> w = {{UPLOAD, {0x80187000, 768, 497, 576, 0}}, {SYNC, {0}}, {FREE, {0x80187000}},
                           {IMG, {0x80187800}}, {SYNC, {0}}, {FREE, {0x80187800}},
                           {RELOC, {TEX}}, {TIM, {0x80189000, 768, 509, 320, 0}}, {SYNC, {0}}};
    // Character 2, the one in the first settings halfword, is skipped. TEX can be freed only after
    // this loop, since each RTEX call is handed it.
    for (u32 i = 0; i < 8; i++)
      if (i != 2) w.push_back({RTEX, {i, 10 + i, TEX, c.mirror_player ? 0xFFFFFFFFu : 0u}});
    w.push_back({FREE, {TEX}});
    if (c.set == 23) w.insert(w.end(), {{LOADI, {sp + 56, 0x801F1E00}}, {LOADI, {sp + 56, 0x801F2000}}});
    w.insert(w.end(), {{MIRROR, {c.mirror_player ? 0xFFFFFFFFu : 0u, c.mirror_course ? 0xFFFFFFFFu : 0u}}, {RELOC, {MT}}, {RELOC, {AN}}, {RELOCO, {0x8018A000}}, {RELOCO, {0x8018B000}},
                       {RELOC, {D}}, {MESH, {0x80188002, 0x80188003}}, {MAP, {M + 4}}, {LINK, {M + 12, 0x8009A98C, 0}},
                       {MAP, {0x80188005 + 4}}});
    // Only the model stored at 0x8009A9EC is mapped here; the one stored at 0x8009BBC4 gets no MAP
    // call.
    if (c.a9ec) w.push_back({MAP, {c.a9ec + 4}});
    w.insert(w.end(), {{PATHS, {0x80186000}}, {TRACK, {}}});
    expect_calls(w);
    // The three file slots are zeroed once their blocks are freed. Both model globals are written
    // in each case, with null when the race kind takes no model.
    std::vector<Put> puts = {{F + 36, 4, 0}, {F + 40, 4, 0}, {F + 32, 4, 0}, {0x8009A980, 4, MT}, {0x8009A984, 4, AN},
                             {0x8009A96C, 4, 0}, {0x8009A968, 4, AN}, {0x8009A970, 4, D}, {0x8009A974, 4, 0x80188001},
                             {0x8009A978, 4, 0x80188002}, {0x8009A97C, 4, 0x80188003}, {0x8009A988, 4, M},
                             {0x8009A98C, 4, 0}, {0x8009A990, 4, 0x8009A99C}, {0x8009BD54, 4, 0x80188005},
                             {0x8009A9EC, 4, c.a9ec}, {0x8009BBC4, 4, c.bbc4}};
    expect_writes(puts);
  }
}

TEST(Sbc2LoadRig, EveryRoutineUnderAMovedMap) {
  RaceState st;
  st.ptr(0x8009BBFC, 0x8009B000);
  // Kind 6 and set 23 take the optional branches, the emitter colour and the two extra images, so
  // the addresses used there are compared as well.
  st.w16(0x8009B000 + 20, 6);
  st.w16(0x8009B000 + 8, 23);
  st.w32(0x80057458, 1);
  for (u32 i = 0; i < 3; i++) {
    st.rider(0x80140000 + 0x8000 * i);
    st.ptr(0x8009B9A8 + 4 * i, 0x80140000 + 0x8000 * i);
    st.w32(0x8009145C + 4 * i, 0x801A0000 + 0x200 * i);
  }
  st.ptr(0x8009BBAC, 0x8009C000);
  st.w32(0x80180000 + 12, 0x80181000);
  st.w32(0x80180000 + 20, 0x80183000);
  st.w8(0x80183000 + 3, 1);
  RaceMocks mk;
  for (u32 a : {FREE, PNEW, PRESET, MODELS, DOME, FREEPTR, FREEDOME, UPLOAD, IMG, TIM, LOADI, STOREI, SYNC, MAP, LINK,
                RELOC, RELOCO, MESH, PATHS, TRACK, RTEX, MIRROR, 0x80013A34u, 0x80013A90u})
    mk.push_back({a});
  // The first six results repeat the rider and view addresses seeded above, interleaved in the
  // order the routine asks for them.
  mk.push_back({ALLOC, {0x80140000, 0x801A0000, 0x80148000, 0x801A0200, 0x80150000, 0x801A0400, 0x80170000}});
  struct Case {
    const char *name;
    void (*sbc2)(void), (*moved)(void);
    std::vector<u32> args;
  } cases[] = {
      {"alloc_race", eng_sbc2_alloc_race<Sbc2>, eng_sbc2_alloc_race<MovedSbc2>, {}},
      {"free_race", eng_sbc2_free_race<Sbc2>, eng_sbc2_free_race<MovedSbc2>, {}},
      {"loadRaceData", eng_sbc2_loadRacerTextures<Sbc2>, eng_sbc2_loadRacerTextures<MovedSbc2>, {0x80180000, 0x8009B000}},
      {"upload_rider_tex", eng_upload_rider_tex<Sbc2>, eng_upload_rider_tex<MovedSbc2>, {3, 4, 0x80190000, 0xFFFFFFFFu}},
      {"mirror_texture", eng_mirror_texture<Sbc2>, eng_mirror_texture<MovedSbc2>, {0xFFFFFFFFu, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const RaceRun r = race_diff<MovedSbc2Rows, Sbc2Ref>(c.sbc2, c.moved, st, mk, c.args);
    // Two runs that did nothing would also agree, so at least one call is required.
    EXPECT_FALSE(r.calls.empty());
  }
}

}  // namespace
