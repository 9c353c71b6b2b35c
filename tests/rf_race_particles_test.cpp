// A rider's puff trail on every overlay's instance: the emitter made, reset
// and emitted into by mode, with the size smoothed and limited on each side
// of its figures; every particle's bytes, every call with its arguments and
// frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "race_copies.h"
#include "readable/race/map_hp.h"

namespace {

using namespace racetest;

// The emitter is a 20-byte header with its particles straight after it: array pointer at +0, count
// at +4, head at +8, last size at +12, last x and z movement at +14 and +16, last mode at +18.
constexpr u32 EM = 0x80120000u, ARR = EM + 20, HEAP_ALLOC = 0x8001F270u, SQRT = 0x8001F97Cu;

// Decoded form of a 20-byte guest particle. The two padding bytes at +6 are not held here, so the
// test checks them on their own.
struct Particle {
  s16 x, y, z;
  s32 drift_x, drift_z, size;
  bool operator==(const Particle &o) const {
    return x == o.x && y == o.y && z == o.z && drift_x == o.drift_x && drift_z == o.drift_z && size == o.size;
  }
};
std::ostream &operator<<(std::ostream &os, const Particle &p) {
  return os << "(" << p.x << "," << p.y << "," << p.z << " drift " << p.drift_x << "," << p.drift_z << " size "
            << p.size << ")";
}
void put_particle(u32 i, const Particle &p) {
  const u32 a = ARR + 20 * i;
  rf_wr16(a, (u16)p.x);
  rf_wr16(a + 2, (u16)p.y);
  rf_wr16(a + 4, (u16)p.z);
  rf_wr16(a + 6, 0x5A5A);  // padding nobody writes
  rf_wr32(a + 8, (u32)p.drift_x);
  rf_wr32(a + 12, (u32)p.drift_z);
  rf_wr32(a + 16, (u32)p.size);
}
Particle get_particle(u32 i) {
  const u32 a = ARR + 20 * i;
  return {(s16)rf_rd16(a), (s16)rf_rd16(a + 2), (s16)rf_rd16(a + 4), (s32)rf_rd32(a + 8), (s32)rf_rd32(a + 12),
          (s32)rf_rd32(a + 16)};
}

// Joins each overlay prefix to the suffix. A prefix with no such entry is skipped, so a caller
// that needs a minimum number of copies has to assert it.
std::vector<const GameEntry *> instances(const std::string &suffix) {
  std::vector<const GameEntry *> v;
  for (const char *p : {"sbc1_", "sbc2_", "bp_", "free_", "hp_"})
    if (const GameEntry *e = rf_entry((p + suffix).c_str())) v.push_back(e);
  return v;
}

using RaceParticles = RfFixture;

// Four particles; the emitter's last size s, last movement and last mode.
struct EmitCase {
  const char *what;
  s32 mode;
  s16 last_mode, last_dx, last_dz, s;
  s32 dx, dy, dz;
  s32 old_size;  // the size of the particle at the old head
  s32 size;      // the new puff's size, and the emitter's +12 after
  s32 ox, oz;    // its offsets
};

// Each copy runs each case twice: old head 3 makes the four-slot ring wrap to 0, old head 0 does
// not. The offset is the change since the last movement, except that mode 1 after mode 0 takes the
// whole movement: (3, 4) after (1, 1) stays (3, 4).
TEST_F(RaceParticles, EmissionByModeWithItsSizeSmoothedAndLimited) {
  const EmitCase cases[] = {
      // Mode 1: |movement| 5 + 8 x |offset change| 5.
      {"mode 1 after a reset", 1, 1, 0, 0, 0, 3, 0, 4, 0, 45, 3, 4},
      {"mode 2 doubles the movement", 2, 1, 0, 0, 0, 3, 0, 4, 0, 50, 3, 4},
      {"the offset is the change of movement", 1, 1, 1, 1, 0, 4, 0, 5, 0, 6 + 8 * 5, 3, 4},
      {"after a mode 0: the whole movement", 1, 0, 1, 1, 0, 3, 0, 4, 0, 45, 3, 4},
      {"mode 0 after mode 0: the change", 0, 0, 1, 1, 0, 4, 0, 5, 90, 45, 3, 4},
      {"mode 0 halves the last puff", 0, 1, 0, 0, 0, 3, 0, 4, 91, 45, 3, 4},
      {"mode 0 halves a negative size down", 0, 1, 0, 0, -10, 3, 0, 4, -7, -4, 3, 4},
      // Smoothing against s: (size + 3 s) / 4 below it, unchanged at it.
      {"600 to 100: 475", 0, 1, 0, 0, 600, 3, 0, 4, 200, 475, 3, 4},
      {"at s: unchanged", 0, 1, 0, 0, 600, 3, 0, 4, 1200, 600, 3, 4},
      {"one below s: smoothed", 0, 1, 0, 0, 600, 3, 0, 4, 1198, 599, 3, 4},
      // Limited to 768.
      {"768 stays", 0, 1, 0, 0, 0, 3, 0, 4, 1536, 768, 3, 4},
      {"769 is 768", 0, 1, 0, 0, 0, 3, 0, 4, 1538, 768, 3, 4},
      {"1,000 is 768", 0, 1, 0, 0, 0, 3, 0, 4, 2000, 768, 3, 4},
      {"another mode: size 0, smoothed", 3, 1, 0, 0, 8, 3, 0, 4, 0, 6, 3, 4},
  };
  const auto all = instances("particles_emit");
  ASSERT_GE(all.size(), 4u);
  for (const GameEntry *e : all)
    for (const EmitCase &c : cases)
      for (u32 old : {3u, 0u}) {
        SCOPED_TRACE(std::string(e->name) + ": " + c.what + ", old head " + std::to_string(old));
        SetUp();
        // Answers with the whole part of the root, so a squared movement of 41 gives 6.
        rf_mock(SQRT, {}, [](RfMock &m) { zel_mach->cpu.r[2] = (u32)std::floor(std::sqrt((double)m.calls.back().a[0])); });
        rf_wr32(EM, ARR);
        rf_wr32(EM + 4, 4);
        rf_wr32(EM + 8, old);
        rf_wr16(EM + 12, (u16)c.s);
        rf_wr16(EM + 14, (u16)c.last_dx);
        rf_wr16(EM + 16, (u16)c.last_dz);
        rf_wr16(EM + 18, (u16)c.last_mode);
        const Particle before[4] = {{100, 200, 300, 1, 2, 11}, {-5, 6, -7, -1, 3, 22}, {0, 0, 0, 0, 0, 33},
                                    {32767, -32768, 9, 2, -2, 44}};
        for (u32 i = 0; i < 4; i++) put_particle(i, before[i]);
        rf_wr32(ARR + 20 * old + 16, (u32)c.old_size);
        // The mode is the fifth argument, which the calling convention passes on the stack at sp +
        // 16, above the home space of the four register arguments.
        rf_wr32(RF_SP + 16, (u32)c.mode);
        run(e->name, {EM, (u32)c.dx, (u32)c.dy, (u32)c.dz});
        // One slot is not moved. With old head 3 both the new head and the still slot are 0, and
        // the new puff overwrites it anyway; with old head 0 the new head is 1 and particle 3
        // stays where it was.
        const u32 head = (old + 1) % 4, still = (4 - head) % 4;
        for (u32 i = 0; i < 4; i++) {
          Particle want = before[i];
          if (i == old) want.size = c.old_size;
          if (i != still) {
            // Moves away from where it was dropped by eight times its drift, in 16 bits.
            want.x = (s16)(want.x - (c.dx + 8 * want.drift_x));
            // Height follows the movement without a drift term. For a movement of (3, 0, 4),
            // particle 1 goes from x -5 to -5 - (3 - 8) = 0 while its y stays 6.
            want.y = (s16)(want.y - c.dy);
            want.z = (s16)(want.z - (c.dz + 8 * want.drift_z));
          }
          // The new puff sits at its offset with y 0. Modes 1 and 2 also store the offset as
          // drift, mode 0 stores zero drift, and mode 3 leaves the drift that the reused slot
          // already held.
          if (i == head) {
            const bool drift = c.mode == 1 || c.mode == 2;
            want = {(s16)c.ox, 0, (s16)c.oz, drift ? c.ox : c.mode == 0 ? 0 : want.drift_x,
                    drift ? c.oz : c.mode == 0 ? 0 : want.drift_z, c.size};
          }
          EXPECT_EQ(get_particle(i), want) << "particle " << i;
          EXPECT_EQ(rf_rd16(ARR + 20 * i + 6), 0x5A5Au);
        }
        EXPECT_EQ(rf_rd32(EM + 8), head);
        EXPECT_EQ((s16)rf_rd16(EM + 12), c.size);
        EXPECT_EQ((std::vector<s16>{(s16)rf_rd16(EM + 14), (s16)rf_rd16(EM + 16), (s16)rf_rd16(EM + 18)}),
                  (std::vector<s16>{(s16)c.dx, (s16)c.dz, (s16)c.mode}));
        // Modes 1 and 2 ask for two roots in this order, squared movement and then squared offset;
        // modes 0 and 3 ask for none.
        if (c.mode == 1 || c.mode == 2) {
          const u32 mv = (u32)(c.dx * c.dx + c.dy * c.dy + c.dz * c.dz), off = (u32)(c.ox * c.ox + c.oz * c.oz);
          expect_calls({{SQRT, {mv}}, {SQRT, {off}}});
        } else {
          EXPECT_TRUE(rf_calls.empty());
        }
        for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 88);
        // The array pointer and count at +0 and +4 must stay unwritten, so the allowed range
        // starts at the head and ends after the fourth particle.
        for (const RfIo &w : writes_outside_stack(rf_trace))
          EXPECT_TRUE(w.addr >= EM + 8 && w.addr < ARR + 80) << "unexpected write " << w;
      }
}

template <class O>
u32 colour_record() {
  return O::gl(0x8009102Cu);
}

// The colour is set even when the heap answers null: a given colour is copied as a whole word,
// while a null colour pointer puts 0x7F in the low three bytes and keeps the top one, hence
// 0xAA7F7F7F.
TEST_F(RaceParticles, NewEmitterAndItsColourAndReset) {
  constexpr u32 BLOCK = 0x80130000u, COLOUR = 0x80131000u;
  const std::pair<const char *, u32> places[] = {{"sbc1_", colour_record<race::Sbc1>()},
                                                 {"hp_", colour_record<race::Hp>()}};
  for (const auto &[prefix, rec] : places)
    for (u32 block : {BLOCK, 0u})
      for (u32 colour : {0u, COLOUR}) {
        SCOPED_TRACE(std::string(prefix) + " block " + std::to_string(block) + " colour " + std::to_string(colour));
        SetUp();
        rf_mock(HEAP_ALLOC, {block});
        for (u32 i = 0; i < 200; i++) rf_wr8(BLOCK + i, 0xEE);
        rf_wr32(COLOUR, 0x04030201u);
        rf_wr32(rec, 0xAAAAAAAAu);
        EXPECT_EQ(run((std::string(prefix) + "particles_new").c_str(), {8, colour}), block);
        expect_calls({{HEAP_ALLOC, {20 + 20 * 8}}});
        EXPECT_EQ(rf_calls.at(0).sp, RF_SP - 40);
        EXPECT_EQ(rf_rd32(rec), colour ? 0x04030201u : 0xAA7F7F7Fu);
        if (!block) {
          for (const RfIo &w : writes_outside_stack(rf_trace))
            EXPECT_TRUE(w.addr >= rec && w.addr < rec + 4) << "nothing through a null block: " << w;
          continue;
        }
        // A new emitter starts with head 0 and last mode 1, but its last size keeps the 0xEEEE of
        // the fill. The reset further down clears that halfword as well.
        EXPECT_EQ((std::vector<u32>{rf_rd32(BLOCK), rf_rd32(BLOCK + 4), rf_rd32(BLOCK + 8), rf_rd16(BLOCK + 12),
                                    rf_rd16(BLOCK + 14), rf_rd16(BLOCK + 16), rf_rd16(BLOCK + 18)}),
                  (std::vector<u32>{BLOCK + 20, 8, 0, 0xEEEE, 0, 0, 1}))
            << "+12 as the heap gave it";
        for (u32 i = 0; i < 8; i++) {
          const u32 p = BLOCK + 20 + 20 * i;
          EXPECT_EQ((std::vector<u32>{rf_rd16(p), rf_rd16(p + 2), rf_rd16(p + 4), rf_rd16(p + 6), rf_rd32(p + 8),
                                      rf_rd32(p + 12), rf_rd32(p + 16)}),
                    (std::vector<u32>{0, 0, 0, 0xEEEE, 0, 0, 0}))
              << "particle " << i;
        }
        EXPECT_EQ(rf_rd8(BLOCK + 180), 0xEE) << "nothing past the eighth";
      }
  for (const GameEntry *e : instances("particles_reset")) {
    SCOPED_TRACE(e->name);
    SetUp();
    for (u32 i = 0; i < 120; i++) rf_wr8(EM + i, 0xEE);
    // The reset takes the array and the count from the header, so both must be in place before the
    // run.
    rf_wr32(EM, ARR);
    rf_wr32(EM + 4, 3);
    run(e->name, {EM});
    EXPECT_EQ((std::vector<u32>{rf_rd32(EM + 8), rf_rd16(EM + 12), rf_rd16(EM + 14), rf_rd16(EM + 16),
                                rf_rd16(EM + 18)}),
              (std::vector<u32>{0, 0, 0, 0, 1}));
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(get_particle(i), (Particle{0, 0, 0, 0, 0, 0})) << i;
    EXPECT_EQ(rf_rd8(ARR + 60), 0xEE) << "nothing past the third";
    EXPECT_TRUE(rf_calls.empty());
  }
}

}  // namespace
