// A rider's move across zone edges of a hand-made collision mesh, for the
// tests of the engine's zone pass and of its overlay copies: every edge is
// the line from (0,0) to (0,1000), front side +x, and the move goes from
// x = 100 to x = -100 at z = 500 (a front crossing) or back.
#pragma once
#include <vector>

#include "race_diff.h"
#include "readable/race/walls.h"
#include "readable/race/zones.h"

namespace zonefix {

using racetest::RaceState;

constexpr u32 R = 0x80100000u, VOICE = 0x80142000u, SLOTS = 0x80143000u;
constexpr u32 SEG = 0x80120000u, LIST = 0x80120100u, VERTS = 0x80120200u, EDGES = 0x80120300u;
constexpr u32 PTS = 0x80150000u, CUES = 0x80152000u, SETTINGS = 0x80153000u;

struct Zones {
  std::vector<u16> kinds;
  bool back = false;  // the move crosses from the back
  s32 cross = -1;     // the answer of a mocked crossing test
  s8 rider_no = 0;
  u8 sound = 5;
  s16 stage = 0;  // the current contact state: 0 on the ground
  s16 zone_state = 3;
  s32 cue_index = 0, race_kind = 0, col_timer = 3;
  s16 sound_zones = 0;  // sound zones already collected (with ZoneBoard::sound_zone_list)
  u32 rand = 0;
};

// What a test file's passes start from besides the case: the start cues'
// armed word, how many cue rows are laid out (row i plays voice 21 + i),
// and whether the rider's list of collected sound zones is laid out.
struct ZoneBoard {
  u32 cue_on;
  u32 cue_rows;
  bool sound_zone_list;
};

inline RaceState zone_state(const Zones &z, const ZoneBoard &b) {
  namespace rr = race::rr;
  namespace zf = race::zf;
  namespace g = race::g;
  RaceState st;
  st.rider(R);
  st.ptr(R + rr::SEGMENT, SEG);
  st.w16(SEG + race::cs::EDGES, (u16)z.kinds.size());
  st.ptr(SEG + race::cs::EDGE_LIST, LIST);
  st.ptr(g::col_vertices, VERTS);
  st.ptr(g::col_edges, EDGES);
  st.w32(VERTS + 8, 0);
  st.w32(VERTS + 12, 1000);
  for (u32 i = 0; i < z.kinds.size(); i++) {
    st.w16(LIST + 2 * i, (u16)(i + 1));  // edge 0 unused: edge numbers are 1..n
    st.w16(EDGES + 6 * (i + 1), 0);
    st.w16(EDGES + 6 * (i + 1) + 2, 1);
    st.w16(EDGES + 6 * (i + 1) + 4, z.kinds[i]);
  }
  st.w8(R + rr::RIDER_NO, (u8)z.rider_no);
  st.w8(R + zf::SOUND, z.sound);
  st.w16(R + rr::SNAP_BUILD + race::cr::STAGE, (u16)z.stage);
  st.w16(R + zf::SURFACE, 9);
  st.w16(R + zf::ZONE2, 9);
  st.w16(R + zf::STATS_ZONE, 7);
  st.w16(R + zf::ZONE_STATE, (u16)z.zone_state);
  st.ptr(R + zf::VOICE_REC, VOICE);
  st.w16(VOICE + 102, 0x55);
  st.w32(g::zone_default_a, 3);
  st.w32(g::zone_default_b, 76);
  st.w32(g::col_timer, (u32)z.col_timer);
  st.w32(g::cue_limit, 100);
  st.w32(g::cue_on, b.cue_on);
  st.w32(g::cue_index, (u32)z.cue_index);
  st.ptr(g::cue_rows, CUES);
  for (u32 i = 0; i < b.cue_rows; i++) {
    st.w16(CUES + 6 * i, 10);
    st.w16(CUES + 6 * i + 2, (u16)(21 + i));
    st.w16(CUES + 6 * i + 4, 0xFFFF);
  }
  st.ptr(g::race_settings, SETTINGS);
  st.w16(SETTINGS + race::rs::KIND, (u16)z.race_kind);
  const s16 sounds[3] = {-1, 40, 41};
  for (u32 i = 0; i < 3; i++) st.w16(g::zone_sounds + 2 * i, (u16)sounds[i]);
  if (b.sound_zone_list) {
    st.w16(R + zf::SOUND_ZONE_COUNT, (u16)z.sound_zones);
    for (u32 i = 0; i < 5; i++) st.w16(R + zf::SOUND_ZONES + 2 * i, (u16)(i < (u32)z.sound_zones ? 90 + i : 0xFFFF));
  }
  st.w16(R + zf::SLOT_COUNT, 6);
  st.ptr(R + rr::JUMP_SLOTS, SLOTS);
  const s32 ax = z.back ? -100 : 100;
  st.w32(PTS, (u32)ax);
  st.w32(PTS + 8, 500);
  st.w32(PTS + 16, (u32)-ax);
  st.w32(PTS + 24, 500);
  return st;
}

}  // namespace zonefix
