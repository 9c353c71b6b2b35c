// Zone edges of the race engine: edges of the collision mesh that a rider
// crosses without being stopped, each changing one part of its state (the
// surface under it, a second zone kind, the zone that picks its statistics,
// jump zones, start cues, zone sounds).
#pragma once
#include "readable/race/engine.h"

namespace race {

namespace zf {
// Rider fields of the zones (SBC1 offsets).
constexpr u32 STATS_ZONE = 1836, STATS_RESULT = 1838, SURFACE = 1840, ZONE2 = 1842;
constexpr u32 JUMP_ZONES = 2080, JUMP_ZONE_COUNT = 2104, SOUND_ZONES = 2106, SOUND_ZONE_COUNT = 2116;
constexpr u32 SLOT_COUNT = 2176, SLOTS_USED = 2178, ZONE_JUMP = 2180, SLOT_MARK = 2008, ZONE_RESULT = 2012;
constexpr u32 CRASH = 1848, ZONE_STATE = 3246, SOUND = 18711, VOICE_REC = 18712;
}  // namespace zf
// Main-executable routines the control and the zones call.
namespace zlib {
}

// ---- Traits: the zone pass ----------------------------------------------------------
constexpr s32 ZONE_SILENT = 0x7FFFFFFF;
RACE_TRAIT(u32, zone_frame, 192)  // guest frame bytes of the zone pass
// Place in the frame of the first edge end (the second end 16 further, the
// crossing point 32 further).
RACE_TRAIT(u32, zone_slots, 32)
// Only 41 sets the terrain kind, only 33 and 36 restore the second kind, no
// jump zones (49 to 51 untested), no zone sound (BP).
RACE_TRAIT(bool, zone_few_kinds, false)
// 53 and 54 switch the speed glow (BP's word bpk::glow_switch) on and off in
// place of the start cues.
RACE_TRAIT(bool, zone_glow_edges, false)
// 49, 50 and 52 step the checkpoint counter 1-2-3-4, 52 clearing no voice
// record (FREE).
RACE_TRAIT(bool, zone_gates, false)
// Voice played when a jump zone opens a slot for the player who is not falling
// (ZONE_SILENT: none).
RACE_TRAIT(s32, zone_jump_voice, ZONE_SILENT)
RACE_TRAIT(s32, zone_fifth_voice, 33)  // voice of the fifth sound zone of race kind 2
// The fifth sound zone also asks for a save and marks the collected zones in
// the race settings (FREE).
RACE_TRAIT(bool, zone_fifth_saves, false)
// The three zone sounds of race kind 8 copied into the frame at sp+24 on every
// pass and read there (HP).
RACE_TRAIT(bool, zone_sounds_on_stack, false)
// The main program's save request, read by its autosave; FREE's block of
// the race settings where the collected sound zones are marked.
constexpr u32 ZONE_SAVE_REQUEST = 0x80058054u, ZONE_FREE_COLLECTED = 0x800A3DACu;

// A voice sample of the announcer's second bank (negative: none).
template <class O>
static inline void zone_play_voice(s32 sample) {
  gcall(O::fn(fn::play_voice), sample);
}

// A jump zone crossed by rider r at the move's start pos: once per zone;
// on the ground (or crashed) it opens the next jump slot at once, in the air
// the slot waits for the landing.
template <class O>
static inline void zone_jump_entry(u32 r, u32 pos, u32 zone, s32 rider_no = 0, u32 sound = 0) {
  const s32 n = rds16(r + O::rf(zf::JUMP_ZONE_COUNT));
  for (s32 i = 0; i < n; i++)
    if (rd16(r + O::rf(zf::JUMP_ZONES) + 2 * (u32)i) == (u16)zone) return;
  if (rds32(r + O::rf(zf::ZONE_JUMP)) == 0 && rds16(r + O::rf(zf::SLOTS_USED)) < rds16(r + O::rf(zf::SLOT_COUNT))) {
    if (rds16(r + O::rf(rr::SNAP_BUILD) + cr::STAGE) != 0 && rds32(r + O::rf(zf::CRASH)) == 0) {
      wr32(r + O::rf(zf::ZONE_JUMP), 0xFFFFFFFFu);
    } else {
      const s32 u = rds16(r + O::rf(zf::SLOTS_USED));
      wr16(r + O::rf(zf::SLOTS_USED), (u16)(u + 1));
      const u32 s = rd32(r + O::rf(rr::JUMP_SLOTS)) + 52u * (u32)u;
      gcall(O::fn(fn::slot_clear), s);
      wr32(s + js::X, rd32(pos));
      wr32(s + js::Z, rd32(pos + 8));
      wr16(s + js::OPEN, 0);
      wr32(r + O::rf(zf::SLOT_MARK), 0);
      wr32(r + O::rf(zf::ZONE_RESULT), 0);
      if constexpr (zone_jump_voice<O>() != ZONE_SILENT) {
        if (rider_no == 0 && sound != 0 && rds32(r + O::rf(zf::CRASH)) == 0)
          zone_play_voice<O>(zone_jump_voice<O>());
      }
    }
  }
  const s32 m = rds16(r + O::rf(zf::JUMP_ZONE_COUNT));
  wr16(r + O::rf(zf::JUMP_ZONES) + 2 * (u32)m, (u16)zone);
  // A full list keeps overwriting its last entry.
  if (m <= (s32)jump_zone_ids<O>() - 2) wr16(r + O::rf(zf::JUMP_ZONE_COUNT), (u16)(m + 1));
}

// The next start cue: its voice when it is armed and under the limit, then
// the index moves on (never past the second row) and the row is disarmed.
template <class O>
static inline void zone_start_next(void) {
  const u32 row = rd32(O::gl(g::cue_rows)) + 6u * rd32(O::gl(g::cue_index));
  if (rds16(row) < rds32(O::gl(g::cue_limit)) && rds32(O::gl(g::cue_on)) != 0 && rds16(row + 4) != 0)
    zone_play_voice<O>(rds16(row + 2));
  const s32 i = rds32(O::gl(g::cue_index));
  wr32(O::gl(g::cue_index), (u32)i + 1);
  wr16(rd32(O::gl(g::cue_rows)) + 6u * (u32)i + 4, 0);
  if (i > 0) wr32(O::gl(g::cue_index), 1);
}

// A zone sound: a random one of three of the table in race kind 8
// (negative: silent), else sound 32; in race kind 2 the first five different
// zones are counted and the fifth is announced to the player.
template <class O>
static inline void zone_sound(u32 r, u32 zone, s32 rider_no, u32 sound, u32 table) {
  const s32 k = rds16(rd32(O::gl(g::race_settings)) + rs::KIND);
  s32 f = 32;
  if (k == 8) {
    const s32 x = (s32)gcall(mainx::rand);
    f = rds16(table + 2u * (u32)grem(x, 3));
    if (f < 0) return;
  } else if (k == 2) {
    const s32 n = rds16(r + O::rf(zf::SOUND_ZONE_COUNT));
    if (n < 5) {
      bool seen = false;
      for (s32 i = 0; i < n && !seen; i++) seen = rd16(r + O::rf(zf::SOUND_ZONES) + 2 * (u32)i) == (u16)zone;
      if (!seen) {
        wr16(r + O::rf(zf::SOUND_ZONES) + 2 * (u32)n, (u16)zone);
        wr16(r + O::rf(zf::SOUND_ZONE_COUNT), (u16)(n + 1));
        if (n + 1 == 5 && rider_no == 0 && sound != 0) {
          if constexpr (zone_fifth_saves<O>()) {
            wr32(ZONE_SAVE_REQUEST, 1);
            const u32 b = rd32(O::template gl<FreeRef>(ZONE_FREE_COLLECTED));
            wr16(b + 4, 0xFFFF);
            wr16(b + 6, 0xFFFF);
          }
          zone_play_voice<O>(zone_fifth_voice<O>());
        }
      }
    }
  }
  gcall(mainx::cmdq_add, f, rd8(r + O::rf(zf::SOUND)));
}

// Kinds of zone edges that are tested.
static inline bool zone_kind_tested(u32 kind) {
  if (kind < 25 || kind > 55) return false;
  return !(kind == 32 || (kind >= 37 && kind <= 40) || (kind >= 44 && kind <= 48));
}
template <class O>
static inline bool zone_kind_tested(u32 kind) {
  if constexpr (zone_few_kinds<O>())
    if (kind >= 49 && kind <= 51) return false;
  return zone_kind_tested(kind);
}

// a0 rider, a1 move start, a2 move end (x at +0, z at +8). Applies every
// zone edge of the rider's segment that the move crosses, in list order,
// then refreshes the statistics of a rider on the ground.
// 0x80070DA8 sbc1_zone_edges
template <class O>
static inline void eng_zone_edges(void) {
  const u32 r = gr(A0), a = gr(A1), b = gr(A2);
  frame_down(zone_frame<O>());
  const u32 sp = gr(SP), va = sp + zone_slots<O>(), vb = va + 16, hit = va + 32;
  const s32 f = rds8(r + O::rf(rr::RIDER_NO));
  const u32 s = rd8(r + O::rf(zf::SOUND));
  const u32 seg = rd32(r + O::rf(rr::SEGMENT));
  const u32 list = rd32(seg + cs::EDGE_LIST);
  const u32 n = rd16(seg + cs::EDGES);
  u32 sounds = 0;
  if constexpr (zone_sounds_on_stack<O>()) {
    sounds = sp + 24;
    wr32(sounds, rd32(O::gl(g::zone_sounds)));
    wr16(sounds + 4, rd16(O::gl(g::zone_sounds) + 4));
  } else if constexpr (!zone_few_kinds<O>()) {
    sounds = O::gl(g::zone_sounds);
  }
  for (u32 j = 0; j < n; j++) {
    const u32 h = list + 2 * j;
    const u32 w = rd16(h);
    const u32 e = rd32(O::gl(g::col_edges)) + 6 * w;
    const u32 e0 = rd16(e), e2 = rd16(e + 2);
    const bool mirrored = rds32(O::gl(g::course_mirror)) == -1;
    const u32 p = mirrored ? e2 : e0, q = mirrored ? e0 : e2;
    const u32 kind = rd16(e + 4);
    if (!zone_kind_tested<O>(kind)) continue;
    const u32 verts = rd32(O::gl(g::col_vertices));
    wr32(va, rd32(verts + 8 * p));
    wr32(va + 4, 0);
    wr32(va + 8, rd32(verts + 8 * p + 4));
    wr32(vb, rd32(verts + 8 * q));
    wr32(vb + 4, 0);
    wr32(vb + 8, rd32(verts + 8 * q + 4));
    wr32(sp + 16, hit);
    const s32 x = (s32)gcall(O::fn(fn::segment_cross), va, vb, a, b);
    if (x != -1 && !(x == -2 && kind <= 54)) continue;
    const bool front = x == -1;
    const u32 zone = rd16(h);
    if (kind <= 31) {
      wr16(r + O::rf(zf::SURFACE), front ? (u16)kind : rd16(O::gl(g::zone_default_a)));
    } else if (kind <= 36) {
      if (zone_few_kinds<O>() && kind != 33 && kind != 36 && !front) continue;
      wr16(r + O::rf(zf::ZONE2), front ? (u16)kind : rd16(O::gl(g::zone_default_b)));
    } else if (kind <= 43) {
      if (zone_few_kinds<O>() && kind != 41) continue;
      wr16(r + O::rf(zf::STATS_ZONE), !front ? 0 : kind == 41 ? 2 : kind == 42 ? 1 : 3);
    } else if (zone_gates<O>() && (kind == 49 || kind == 50 || kind == 52)) {
      // The three gates count in order only.
      const s32 from = kind == 52 ? 3 : (s32)kind - 48;
      if (front && rds16(r + O::rf(zf::ZONE_STATE)) == from) wr16(r + O::rf(zf::ZONE_STATE), (u16)(from + 1));
    } else if (kind == 51) {
      if constexpr (!zone_few_kinds<O>())
        if (front && f <= 0) zone_jump_entry<O>(r, a, zone, f, s);
    } else if (kind == 52) {
      if (front) {
        if (rds16(r + O::rf(zf::ZONE_STATE)) == 3) wr16(r + O::rf(zf::ZONE_STATE), 4);
        if (f >= 0) wr16(rd32(r + O::rf(zf::VOICE_REC)) + 102, 0);
      }
    } else if (kind == 53) {
      if constexpr (zone_glow_edges<O>()) {
        if (front) wr32(O::template gl<BpRef>(bpk::glow_switch), 0xFFFFFFFFu);
      } else if (front && f <= 0) {
        wr32(O::gl(g::cue_limit), 4096);
        wr32(O::gl(g::cue_on), 0xFFFFFFFFu);
      }
    } else if (kind == 54) {
      if (front) {
        if constexpr (zone_glow_edges<O>()) wr32(O::template gl<BpRef>(bpk::glow_switch), 0);
        else if (s != 0 && f == 0) zone_start_next<O>();
      } else if (f <= 0) {
        const s32 i = subw(rds32(O::gl(g::cue_index)), 1);
        wr32(O::gl(g::cue_index), (u32)(i < 0 ? 0 : i));
      }
    } else if (kind == 55) {
      if constexpr (!zone_few_kinds<O>())
        if (front && f <= 0) zone_sound<O>(r, zone, f, s, sounds);
    }
  }
  if (rds16(r + O::rf(rr::SNAP_BUILD) + cr::STAGE) == 0) {
    const u32 v = gcall(O::fn(fn::riderStats), r + O::rf(rr::STATS), rds16(r + O::rf(zf::STATS_ZONE)));
    wr16(r + O::rf(zf::STATS_RESULT), (u16)v);
  }
  const s32 t = rds32(O::gl(g::col_timer));
  if (t != 0 && f <= 0) wr32(O::gl(g::col_timer), subw(t, 1));
  frame_up(zone_frame<O>());
}

}  // namespace race
