// A rider riding on the ground at speed 20000, nothing pressed, facing its
// travel direction, with its view, parameter, voice and jump-slot records:
// the state the player-control tests start from. Include after
// readable/race/control.h.
#pragma once
#include "race_diff.h"

namespace racetest {

inline void race_riding(RaceState &st, u32 r, u32 view, u32 par, u32 voice, u32 slots) {
  using namespace race;
  const u32 blk = r + rr::ANIM, stats = r + rr::STATS;
  st.rider(r);
  for (u32 k = 0; k < 16; k++) st.w16(g::action_buttons + 2 * k, (u16)(1u << k));
  st.w32(r + pc::SPEED, 20000);
  st.ptr(r + rr::VIEW, view);
  st.ptr(r + rr::PARAMS, par);
  st.ptr(r + zf::VOICE_REC, voice);
  st.w8(voice + 3, 7);
  st.w8(r + zf::SOUND, 9);
  st.w32(par + pc::P_RATE, 4096);
  st.w16(par + pc::P_LAND, 100);
  st.w16(par + pc::P_LEAN, 8);
  st.w32(stats + pc::S_FAST, 30000);
  st.w32(stats + pc::S_SLOW, 10000);
  st.w32(stats + pc::S_STEER, 40);
  st.w32(stats + pc::S_LAND_TOL, 1124);
  st.w32(stats + pc::S_LAND_SOUND, 77);
  st.w32(blk + pc::B_ANIM, 36);
  st.w32(blk + pc::B_PLAYING, 5);
  st.w32(blk + pc::B_MODE, 1);
  st.w16(r + pc::SPIN_LEVEL, 0xFFFF);
  st.w16(r + pc::FLIP_LEVEL, 0xFFFF);
  st.w16(r + pc::LONG_AIR, 0xFFFF);
  st.w16(r + pc::STANCE_TIMER, 15);
  st.w16(r + zf::SLOT_COUNT, 6);
  st.ptr(r + rr::JUMP_SLOTS, slots);
}

// That rider at r, with setters for what a test changes.
template <u32 r, u32 view, u32 par, u32 voice, u32 slots>
struct RidingRider {
  RaceState st;
  RidingRider() { race_riding(st, r, view, par, voice, slots); }
  RidingRider &pad(u32 now, u32 before = 0) {
    st.w32(r + race::pc::PAD, now);
    st.w32(r + race::pc::PREV_PAD, before);
    return *this;
  }
  RidingRider &air(s16 stage, s16 prev_stage) {
    st.w16(r + race::pc::STAGE, (u16)stage);
    st.w16(r + race::pc::PREV_STAGE, (u16)prev_stage);
    return *this;
  }
  RidingRider &w16(u32 off, s32 v) {
    st.w16(r + off, (u16)v);
    return *this;
  }
  RidingRider &w32(u32 off, s32 v) {
    st.w32(r + off, (u32)v);
    return *this;
  }
};

}  // namespace racetest
