// SBC2's race start: the start itself (records, lights, collisions, the
// entrants and riders, the course's extras), one entrant with its schedule
// and model, and a rider's animated model. Keyed by SBC2's values.
#pragma once
#include "readable/race/entrants.h"
#include "readable/race/race_load.h"

namespace race {

namespace st2 {
// SBC2's routines.
constexpr u32 resetRecord = 0x800651A4, setupLights = 0x800651EC, set_lights = 0x8008C1AC;
constexpr u32 record_init = 0x80075918, col_reset = 0x80071AE0, init_race = 0x8005B2AC, nop = 0x80066F88;
constexpr u32 initShadowPrim = 0x8006BA88, menu_cursor_clear = 0x80074D88, player_select = 0x80075870;
constexpr u32 pads_clear = 0x800765AC, kind_setup = 0x800813A8;
constexpr u32 fx_quads_init = 0x800803B0, init_objects = 0x8008C0E0, spawnSegment = 0x800667CC;
// SBC2's globals.
constexpr u32 lights = 0x8009BB70, race_options = 0x8009BBE8;
constexpr u32 kind_flag = 0x8008F278;
constexpr u32 commands = 0x8008F1AC, profiles = 0x8008F1F8;
constexpr u32 mode_c = 0x8008F2E8, finish_table = 0x8008D7EC, base_table = 0x8008D80C, route_table = 0x8008DA8C;
constexpr u32 percent_table = 0x8008DBCC;
constexpr u32 counter = 0x8005BE14, set_setting = 0x8005BEB4, ringInit = 0x80065434, set_views = 0x8005C084;
constexpr u32 initRacers = 0x80065944, rider_setup = 0x80065EE8;
constexpr u32 update_ranking = 0x8005F5DC, fast_forward = 0x800616C8;
constexpr u32 place_at_start = 0x800657E0;
constexpr u32 stat_codes = 0x8008D234, ot_headers = 0x8009A8AC;
constexpr u32 player_view = 0x80091468, bands_c = 0x8008EBF8, bands = 0x8008EBE8, kind_rows = 0x8008EC10;
constexpr u32 kind_row = 0x8009A8FC, kind_row_flag = 0x8009A900, fade_flag0 = 0x8009BC30, fade_flag1 = 0x8009BBF8;
constexpr u32 fade_rects = 0x8009A908, fade_modes = 0x8009A928, race_words = 0x8009BD80, start_option = 0x8009A8F8;
constexpr u32 view_effect = 0x8009A940, kind_count = 0x8009BC04, scales = 0x800913E8, scale_shift = 0x8008EB88;
constexpr u32 split_word = 0x8009A954;
// What the race words +8, +12 and +20 point at.
constexpr u32 word_targets[3] = {0x8008D374, 0x8008D388, 0x8008D380};
// The course forks of race kinds 0, 5, 6, 8 and 9.
constexpr u32 forks_kind0 = 0x8008F118, forks_kind5 = 0x8008F0D0, forks_kind6 = 0x8008F100;
constexpr u32 forks_kind8 = 0x8008F0E8, forks_kind9 = 0x8008F128;
}  // namespace st2

// The course's forks of a race kind (table, count); other kinds keep theirs.
template <class O>
static inline bool kind_forks(s32 kind, u32 *table, u32 *count) {
  switch (kind) {
    case 0: return *table = O::template gl<Sbc2Ref>(st2::forks_kind0), *count = 2, true;
    case 5: return *table = O::template gl<Sbc2Ref>(st2::forks_kind5), *count = 3, true;
    case 6: return *table = O::template gl<Sbc2Ref>(st2::forks_kind6), *count = 3, true;
    case 8: return *table = O::template gl<Sbc2Ref>(st2::forks_kind8), *count = 3, true;
    case 9: return *table = O::template gl<Sbc2Ref>(st2::forks_kind9), *count = 11, true;
    default: return false;
  }
}

// The entrants and the riders of a race: schedules and models, the three
// riders set up and bound, places, bindings and the run to the player's
// start, the start grid, the course's forks, the kind's row, the fades and
// the per-race globals.
// 0x8005B2AC sbc2_init_race
template <class O>
static inline void eng_sbc2_init_race(void) {
  const s32 l = (s32)gr(A0);
  const u32 mirror = gr(A1), opt = gr(A2), vfx = gr(A3), rec = stack_arg(4);
  frame_down(408);
  const u32 sp = gr(SP), codes = sp + 32;
  copy_words(codes, O::template gl<Sbc2Ref>(st2::stat_codes), 80);
  const s32 b = rds16(rd32(O::template gl<Sbc2Ref>(g2::race_settings)));
  wr32(O::template gl<Sbc2Ref>(en::race_state), 0);
  gcall(O::template fn<Sbc2Ref>(st2::counter), 0, 0);
  wr32(O::template gl<Sbc2Ref>(en::race_clock), 0xFFFFFFFFu);
  gcall(O::template fn<Sbc2Ref>(st2::set_setting), 2);
  wr32(O::template gl<Sbc2Ref>(g2::scratch_index), 0);
  const u32 oth = O::template gl<Sbc2Ref>(st2::ot_headers), otb = O::template gl<Sbc2Ref>(g2::ot_blocks);
  gcall(O::template fn<Sbc2Ref>(st2::ringInit), oth, rd32(otb), 11);
  gcall(O::template fn<Sbc2Ref>(st2::ringInit), oth + 20, rd32(otb + 4), 11);
  gcall(O::template fn<Sbc2Ref>(st2::set_views), 0);
  const s32 C = rds32(O::template gl<Sbc2Ref>(st2::mode_c));
  const u32 scores = rd32(O::template gl<Sbc2Ref>(g2::score_table));
  const s32 R = rds32(scores);
  s32 next = 0;
  for (u32 i = 0; i < 8; i++) {
    const u32 E = en_entrant<O>(i);
    s32 d, a;
    if (i == 0) {
      d = b;
      a = rds16(scores + 168 * (u32)b + 12);
    } else {
      d = next == b ? next + 1 : next;
      next = d + 1;
      a = rds16(codes + 2 * ((u32)C * 80 + (u32)R * 8 + (u32)d + 1));
    }
    const s32 t = rds32(scores + 168 * (u32)d + 156) / 40 + 270;
    gcall_here(O::template fn<Sbc2Ref>(st2::initRacers), E, i, i == 0 ? d : -d - 1, a, t, E + 128, E + 896, E + 3456);
    if (i == 0) wr8(E + 91, 128);
  }
  const u32 views = O::template gl<Sbc2Ref>(rl::views);
  wr32(O::template gl<Sbc2Ref>(st2::player_view), rd32(views));
  for (u32 r = 0; r < 3; r++) {
    const u32 rider = en_rider<O>(r);
    gcall_here(O::template fn<Sbc2Ref>(st2::rider_setup), rider, rd32(views + 4 * r), mirror, 6,
               r == 0 ? 0xFFFFFFFFu : 1u, rec);
    gcall(O::template fn<Sbc2Ref>(fn2::init_rider), rider, en_entrant<O>(r), 0, 0);
  }
  wr32(O::template gl<Sbc2Ref>(en::band_table),
       C != 0 ? O::template gl<Sbc2Ref>(st2::bands_c) : O::template gl<Sbc2Ref>(st2::bands));
  gcall(O::template fn<Sbc2Ref>(st2::update_ranking));
  gcall(O::template fn<Sbc2Ref>(fn2::rank_ahead));
  gcall(O::template fn<Sbc2Ref>(st2::fast_forward));
  for (u32 r = 0; r < 3; r++) {
    const u32 rider = en_rider<O>(r);
    const bool odd = (rds16(en_bound<O>(rider) + re::PLACE) & 1) != 0;
    gcall(O::template fn<Sbc2Ref>(st2::place_at_start), rider, l, odd ? 0xFFFFFFFFu : 1u);
  }
  u32 ft = 0, fc = 0;
  if (kind_forks<O>(l, &ft, &fc)) {
    wr32(O::template gl<Sbc2Ref>(en::branch_table), ft);
    wr32(O::template gl<Sbc2Ref>(en::branch_count), fc);
  }
  const u32 row = O::template gl<Sbc2Ref>(st2::kind_rows) + 60 * (u32)l;
  wr32(O::template gl<Sbc2Ref>(st2::kind_row), row);
  for (u32 e = 0; e < 10; e++) wr16(row + 6 * e + 4, rds16(row + 6 * e) >= 0 ? 0xFFFF : 0);
  wr32(O::template gl<Sbc2Ref>(st2::kind_row_flag), 0xFFFFFFFFu);
  const s32 w = rds32(mainx::screen_w), h = rds32(mainx::screen_h);
  for (u32 n = 0; n < 2; n++) {
    wr8(n == 0 ? O::template gl<Sbc2Ref>(st2::fade_flag0) : O::template gl<Sbc2Ref>(st2::fade_flag1), 0);
    const u32 p = O::template gl<Sbc2Ref>(st2::fade_rects) + 16 * n;
    wr8(p + 3, 3);
    wr8(p + 4, 0);
    wr8(p + 5, 0);
    wr8(p + 6, 0);
    wr8(p + 7, 0x62);
    wr16(p + 8, (u16)-(w / 2));
    wr16(p + 10, (u16)-(h / 2));
    wr16(p + 12, (u16)w);
    wr16(p + 14, (u16)h);
    const u32 tp = gcall(mainx::GetTPage, 0, n + 1, 0, 0);
    gcall_here(mainx::SetDrawMode, O::template gl<Sbc2Ref>(st2::fade_modes) + 12 * n, 0, 0, tp, 0);
  }
  const u32 words = O::template gl<Sbc2Ref>(st2::race_words);
  const u32 wv[6] = {0, 0, O::template gl<Sbc2Ref>(st2::word_targets[0]), O::template gl<Sbc2Ref>(st2::word_targets[1]), 0,
                     O::template gl<Sbc2Ref>(st2::word_targets[2])};
  for (u32 i = 0; i < 6; i++) wr32(words + 4 * i, wv[i]);
  wr16(O::template gl<Sbc2Ref>(st2::start_option), (u16)opt);
  wr32(O::template gl<Sbc2Ref>(st2::view_effect), vfx);
  wr32(O::template gl<Sbc2Ref>(st2::kind_count), l == 2 ? 6u : l == 8 ? 10u : 12u);
  const u32 sc = O::template gl<Sbc2Ref>(st2::scales);
  // The guest's shift takes the low five bits of its count.
  const u32 sh = rd8(O::template gl<Sbc2Ref>(st2::scale_shift)) & 31;
  for (u32 k = 0; k < 3; k++) wr16(sc + 2 * k, 4096);
  for (u32 k = 0; k < 3; k++) wr16(sc + 8 + 2 * k, (u16)(4096u >> sh));
  for (u32 k = 0; k < 4; k++) wr32(O::template gl<Sbc2Ref>(g2::leader_splits) + 4 * k, 0);
  wr32(O::template gl<Sbc2Ref>(st2::split_word), 0);
  gr(AT) = 0x80090000u;
  frame_up(408);
}

// 0x800649E8 sbc2_initRace
template <class O>
static inline void eng_sbc2_initRace(void) {
  const u32 S = gr(A0), mode = gr(A1), b = gr(A2), c = gr(A3);
  const s32 f = rds16(S + 20), g = rds16(S);
  const bool h = rds16(mainx::rider_mirror_flags + 2 * (u32)g) != 0;
  const u32 opts = rd32(O::template gl<Sbc2Ref>(st2::race_options));
  const u32 o = b != 0 || rds16(opts) != 0 ? 0xFFFFFFFFu : 0u;
  const bool shadows = rds16(opts + 2) != 0;
  frame_down(88);
  gcall(O::template fn<Sbc2Ref>(st2::resetRecord), f);
  gcall(O::template fn<Sbc2Ref>(st2::setupLights), f);
  const u32 l = O::template gl<Sbc2Ref>(st2::lights);
  gcall(O::template fn<Sbc2Ref>(st2::set_lights), l, l + 16, l + 32);
  u32 r = 0xFFFFFFFFu;
  if (mode == 6) {
    r = 0;
  } else if (mode >= 2 && mode <= 9) {
    for (u32 i = 0; i < 3; i++) {
      const u32 rider = en_rider<O>(i);
      gcall(O::template fn<Sbc2Ref>(st2::record_init), rider, i == 0 ? S : S + 10);
      const u8 tag[2][4] = {{'U', 'S', 'E', 'R'}, {'C', 'P', 'U', ' '}};
      for (u32 k = 0; k < 4; k++) wr8(rider + s2f<O, s2r::RECORD> + k, tag[i == 0 ? 0 : 1][k]);
    }
  }
  gcall(O::template fn<Sbc2Ref>(st2::col_reset));
  gcall_here(O::template fn<Sbc2Ref>(st2::init_race), f, h ? 0xFFFFFFFFu : 0u, o, c, r);
  gcall(O::template fn<Sbc2Ref>(st2::nop), b);
  gcall(O::template fn<Sbc2Ref>(st2::initShadowPrim), shadows ? 0xFFFFFFFFu : 0u);
  gcall(O::template fn<Sbc2Ref>(st2::menu_cursor_clear));
  gcall(O::template fn<Sbc2Ref>(st2::player_select), f);
  gcall(O::template fn<Sbc2Ref>(st2::pads_clear));
  wr16(O::template gl<Sbc2Ref>(g2::clut_choice), 1);
  gcall(O::template fn<Sbc2Ref>(fn2::clut_restore), 1);
  const u32 km = rd32(O::template gl<Sbc2Ref>(g2::kind_model)), kf = O::template gl<Sbc2Ref>(st2::kind_flag);
  const u32 mirror = rd32(O::template gl<Sbc2Ref>(g2::course_mirror));
  if ((f == 3 || f == 4) && km != 0) {
    gcall(O::template fn<Sbc2Ref>(st2::kind_setup), km, f, rds16(kf), mirror);
    wr16(kf, 1);
  }
  gcall(O::template fn<Sbc2Ref>(st2::fx_quads_init), rd32(O::template gl<Sbc2Ref>(g2::course_mirror)));
  gcall(mainx::sndq_clear);
  gcall(mainx::cmdq_clear);
  frame_up(88);
}

// A rider's animated model: the animation table, the pool of the model's
// packed data, and animation 1 started on the root.
// 0x800666A4 sbc2_loadRacerModels
template <class O>
static inline void eng_loadRacerModels(void) {
  const u32 M = gr(A0), p = gr(A1), n = gr(A2);
  const u32 A = rd32(O::template gl<Sbc2Ref>(g2::anims));
  const u32 D = rd32(rd32(O::template gl<Sbc2Ref>(g2::models)) + 4 * n);
  copy_words(M + 32, A + 4, 100);
  wr32(M + 1244, 0xFFFFFFFFu);
  wr32(M + 1248, 0xFFFFFFFFu);
  wr32(M + 1256, 1);
  wr32(M + 12, D);
  wr32(M + 432, O::template gl<Sbc2Ref>(st2::commands));
  wr32(M + 1252, 0);
  frame_down(40);
  gcall_here(O::template fn<Sbc2Ref>(st2::init_objects), M, rd32(M + 16), rd32(M + 20), rd32(M + 24), 32, D);
  for (u32 k = 0; k < 100; k++) {
    const u32 T = M + 32 + 4 * k, rec = rd32(T);
    wr32(M + 440 + 4 * k, rd32(rec + 4));
    wr32(T, rec + 8);
    wr32(M + 844 + 4 * k, rd32(rd32(rec + 8) + 4));
  }
  gcall_here(O::template fn<Sbc2Ref>(st2::spawnSegment), M, p, 1, (u32)-120, 120);
  frame_up(40);
}

// One entrant: its character, schedule by mode, race kind and character,
// start delay, and its model built in a temporary AnimModel.
// 0x80065944 sbc2_initRacers
template <class O>
static inline void eng_sbc2_initRacers(void) {
  const u32 E = gr(A0), a = gr(A3);
  const s32 k = (s32)gr(A2);
  const s32 t = (s32)stack_arg(4);
  const u32 b6 = stack_arg(5), b7 = stack_arg(6), b8 = stack_arg(7);
  frame_down(1072);
  const u32 sp = gr(SP), fin = sp + 16, base = sp + 48, route = sp + 688, pct = sp + 1008;
  copy_words(fin, O::template gl<Sbc2Ref>(st2::finish_table), 8);
  copy_words(base, O::template gl<Sbc2Ref>(st2::base_table), 160);
  copy_words(route, O::template gl<Sbc2Ref>(st2::route_table), 80);
  copy_words(pct, O::template gl<Sbc2Ref>(st2::percent_table), 5);
  const s32 c = rds16(rd32(O::template gl<Sbc2Ref>(g2::race_settings)) + 20);
  const s32 C = rds32(O::template gl<Sbc2Ref>(st2::mode_c));
  const u32 model = gcall(mainx::heap_alloc, 1268);
  const s32 G = k >= 0 ? k : -k - 1;
  const u32 cell = (u32)C * 80 + (u32)c * 8 + (u32)G;
  const s32 rt = rds16(route + 2 * cell), bs = rds32(base + 4 * cell);
  wr16(E + re::SEGMENT, 1);
  wr8(E + 2, 255);
  wr32(E + 84, O::template gl<Sbc2Ref>(st2::profiles) + 16 * (u32)G);
  wr16(E + re::FINISH_CLOCK, 0xFFFF);
  wr8(E + re::CHARACTER, (u8)G);
  wr16(E + re::PLACE, (u16)(k >= 0 ? 1 : -k + 1));
  wr8(E + 90, (u8)(k >= 0 ? 0 : -k));
  wr8(E + 91, 0);
  wr32(E + 4, a);
  wr32(E + 72, 0);
  wr32(E + 76, 0);
  gcall(O::template fn<Sbc2Ref>(fn2::riderStats), E + 4, 0);
  wr16(E + re::FINISH_SEGMENT, rd16(fin + 2 * (u32)c));
  wr16(E + re::ROUTE, (u16)rt);
  wr32(E + 108, 0);
  wr32(E + re::BASE_SPEED, (u32)(mulw(bs, rds16(pct + 2 * (u32)c)) / 100));
  const s32 w = rds16(rd32(O::template gl<Sbc2Ref>(en::route_divisors) + 4 * (u32)c) + 2 * (u32)rt);
  // A divisor of 0 is no game value: the guest's division result stands.
  const s32 q = (s32)gdivu(rd32(E + re::BASE_SPEED) * 25, (u32)w) / 1000;
  wr16(E + re::SEGMENT_FRAMES, (u16)(q - 1 + grem((s32)gcall(mainx::rand), 2)));
  wr16(E + re::SEGMENT_STEP, 0);
  wr16(E + re::START_COUNTDOWN, (u16)(t == 0 ? -1 : t));
  wr32(model + 16, b6);
  wr32(model + 20, b7);
  wr32(model + 24, b8);
  gcall(O::template fn<Sbc2Ref>(fn2::loadRacerModels), model, 0, G + 1, 0);
  copy_words(E + 112, model, 4);
  wr16(E + 4740, rd16(model + 1260));
  wr32(E + 4736, rd32(model + 1264));
  gcall(mainx::heap_free, model);
  frame_up(1072);
}

}  // namespace race
