// Slide, wind and voice cues of the race engine: voice 21 plays the slide
// sample, voice 22 the wind as noise; two one-liners queue voice samples.
#pragma once
#include "readable/race/particles.h"

namespace race {

namespace mlib {
constexpr u32 SpuSetKeyOnWithAttr = 0x8003F6E0, SpuSetVoiceAttr = 0x8003FD5C, SpuSetNoiseVoice = 0x8003F268;
constexpr u32 SpuSetNoiseClock = 0x8003F494, SpuSetKey = 0x8003F4E4;
constexpr u32 sfx_volume = 0x800582FC, sound_flag = 0x80047C08, bank_base = 0x800592C4, bank_offsets = 0x800592CC;
}  // namespace mlib

constexpr u32 VOICE_SLIDE = 0x200000, VOICE_WIND = 0x400000;

// Sound-kind table t (0 pitch, 1 sample, 2 J, 3 N, 4 M, 5 D), entry kind.
template <class O>
static inline s32 sound_table(u32 t, s32 kind) {
  // Each table is five words, so table t starts 20 * t bytes in and kind must stay within 0 to 4.
  // Table 1, kind 3 is read at 20 + 12 = 32.
  return rds32(O::gl(g::sound_kinds) + 20 * t + 4u * (u32)kind);
}

template <class O>
static inline u32 sample_address(s32 kind) {
  return rd32(mlib::bank_base) + rd32(rd32(mlib::bank_offsets) + 4u * (u32)sound_table<O>(1, kind));
}

// 0x8007DA58 sbc1_wind_start
template <class O>
static inline void eng_wind_start(void) {
  const s32 kind = (s32)gr(A1);
  frame_down(88);
  const u32 rec = gr(SP) + 16;
  // Kind 2 has no slide sample, so voice 21 is not keyed on for it; the wind below starts for
  // every kind.
  if (kind != 2) {
    wr32(rec + 0, VOICE_SLIDE);
    wr32(rec + 4, 0xFF9F);
    // Both volumes start at 0: the voice runs silently until eng_slide_sound raises it.
    for (u32 o = 8; o < 16; o += 2) wr16(rec + o, 0);
    wr16(rec + 20, (u16)sound_table<O>(0, kind));
    wr32(rec + 28, sample_address<O>(kind));
    wr32(rec + 36, 1);
    wr32(rec + 40, 1);
    wr32(rec + 44, 3);
    for (u32 o = 48; o < 56; o += 2) wr16(rec + o, 0);
    wr16(rec + 56, 15);
    gcall(mlib::SpuSetKeyOnWithAttr, rec);
  }
  wr32(rec + 0, VOICE_WIND);
  wr32(rec + 4, 0xFF0F);
  gcall(mlib::SpuSetVoiceAttr, rec);
  gcall(mlib::SpuSetNoiseVoice, 1, VOICE_WIND);
  wr32(O::gl(g::noise_clock), 50);
  gcall(mlib::SpuSetNoiseClock, 50);
  wr32(O::gl(g::wind_noise), 0);
  gcall(mlib::SpuSetKey, 1, VOICE_WIND);
  wr32(O::gl(g::wind_pitch), 1486);
  wr32(O::gl(g::wind_level), 0);
  // Remembering the kind lets the next eng_slide_sound call adjust the running voice instead of
  // keying it again.
  wr32(O::gl(g::slide_kind), (u32)kind);
  frame_up(88);
}

static inline s32 voice_volume(s32 vol, s32 level, s32 gain, int shift) {
  if (rds16(mlib::sound_flag) != 0) return 0;
  // For example vol 127, level 1000, gain 400 and shift 12 give 50800000 >> 12 = 12402; anything
  // above 0x3FFF is capped.
  const s32 v = mulw(mulw(vol, level), gain) >> shift;
  return v < 0x3FFF ? v : 0x3FFF;
}

// 0x8007DBA8 sbc1_slide_sound
template <class O>
static inline void eng_slide_sound(void) {
  const s32 speed = (s32)gr(A0), angle = (s32)gr(A1), kind = (s32)gr(A3);
  const u32 ground = gr(A2), boost = stack_arg(4);
  frame_down(216);
  const u32 rec = gr(SP) + 16;
  const s32 a = speed < 224 ? speed : 224;
  s32 l = (s16)angle;
  if (l < 0) l = -l;
  const s32 vol = rd8(mlib::sfx_volume);
  const u32 lv = O::gl(g::wind_level), nz = O::gl(g::wind_noise), clk = O::gl(g::noise_clock), playing = O::gl(g::slide_kind);
  s32 m = 0;
  if (ground) {
    if (kind == 1) {
      // Angles are 4096 to the turn, so this folds 1024 to 2048 back onto 1024 to 0 and sideways
      // travel is loudest. An l of 400 gives X = 300, 1024 gives 1024; at a = 224 the latter makes
      // m = 448 + 7168 = 7616.
      if (l >= 1024) l = 2048 - l;
      const s32 X = l <= 767 ? 3 * l / 4 : l <= 818 ? 614 - (4095 - 5 * l) / 3 : 2 * l - 1024;
      m = addw(mulw(2, a), mulw(a, X) >> 5);
    } else {
      m = addw(mulw(6, a), mulw(a, ((s32)gcall(mainx::rsin, l) >> 5) + 32) >> 4);
    }
    if (boost) m = gdiv(mulw(7, m), 4);
    // Averaging with the stored level smooths jumps between calls; off the ground the level
    // instead loses a quarter a call, 1000 becoming 750.
    wr32(lv, (u32)gdiv(addw(m, rds32(lv)), 2));
  } else {
    s32 v = subw(rds32(lv), gdiv(rds32(lv), 4));
    wr32(lv, (u32)(v < 0 ? 0 : v));
  }
  wr32(rec + 0, VOICE_SLIDE);
  wr16(rec + 20, (u16)sound_table<O>(0, kind));
  const s32 v21 = voice_volume(vol, rds32(lv), sound_table<O>(5, kind), 12);
  wr16(rec + 8, (u16)v21);
  wr16(rec + 10, (u16)v21);
  // The same kind only refreshes volume and pitch, so the sample is not restarted. A new kind
  // needs key-off, then key-on with its own sample address; kind 2 stays off.
  if (kind == rds32(playing)) {
    wr32(rec + 4, 0x13);
    gcall(mlib::SpuSetVoiceAttr, rec);
  } else {
    gcall(mlib::SpuSetKey, 0, VOICE_SLIDE);
    if (kind != 2) {
      wr32(rec + 4, 0x93);
      wr32(rec + 28, sample_address<O>(kind));
      gcall(mlib::SpuSetKeyOnWithAttr, rec);
    }
    wr32(playing, (u32)kind);
  }
  if (ground) {
    s32 w = addw(mulw(4, a), mulw(a, ((s32)gcall(mainx::rsin, l) >> 5) + 16) >> 4);
    if (boost) w = gdiv(mulw(7, w), 4);
    // The wind follows more slowly than the slide: three parts old level to one part new.
    wr32(nz, (u32)gdiv(addw(w, mulw(3, rds32(nz))), 4));
  } else {
    wr32(nz, (u32)subw(rds32(nz), gdiv(rds32(nz), 4)));
  }
  wr32(rec + 4, 3);
  wr32(rec + 0, VOICE_WIND);
  // The target clock grows with speed, then is averaged with the last one. Entries of 20 and 20, a
  // = 112 and an old clock of 50 give (20 + 10 + 50) / 2 = 40.
  const s32 c = gdiv(addw(addw(sound_table<O>(3, kind), gdiv(mulw(a, sound_table<O>(2, kind)), 224)), rds32(clk)), 2);
  wr32(clk, (u32)c);
  const s32 v22 = voice_volume(vol, rds32(nz), sound_table<O>(4, kind), 13);
  wr16(rec + 8, (u16)v22);
  wr16(rec + 10, (u16)v22);
  gcall(mlib::SpuSetVoiceAttr, rec);
  gcall(mlib::SpuSetNoiseClock, (u32)c);
  // Returns the unsmoothed slide target, which is 0 off the ground.
  gr(V0) = (u32)m;
  frame_up(216);
}

// 0x8005E97C sbc1_rider_slide_sound
template <class O>
static inline void eng_rider_slide_sound(void) {
  const u32 r = gr(A0), speed = gr(A1);
  frame_down(48);
  u32 ground = rds16(r + O::rf(rr::SNAP_CUR + cr::STAGE)) == 0 ? 0xFFFFFFFFu : 0u;
  // eng_init_rider builds velocity from the negated sine and cosine of the heading, so both
  // components are negated here to get a comparable angle.
  const s32 dir = (s32)gcall(mainx::ratan2, negw(rds32(r + O::rf(rr::VEL))), negw(rds32(r + O::rf(rr::VEL + 8))));
  const s32 angle = ang12(subw(dir, rds16(r + O::rf(rr::HEADING))));
  s32 kind = rds16(r + O::rf(rr::SOUND_KIND));
  const s32 rk = rds16(rd32(O::gl(g::race_settings)) + 20);
  // This must come before the view test below clears ground, as kind 4 depends on the real
  // contact.
  if ((rk == 3 || rk == 5 || rk == 9) && rds32(r + O::rf(rr::SNAP_RAIL + cr::VALID)) == -1 && ground) kind = 4;
  const s32 mode = rds16(rd32(r + O::rf(rr::VIEW)));
  // Clearing ground makes both levels fade out over several calls rather than cut off.
  if (mode == 3 || mode == 4) ground = 0;
  gcall_here(O::fn(fn::slide_sound), speed, angle, ground, kind, rd32(r + O::rf(rr::CARVE_COUNT)));
  frame_up(48);
}

// 0x80069284 sbc1_play_voice
template <class O>
static inline void eng_play_voice(void) {
  const s32 n = (s32)gr(A0);
  frame_down(24);
  // A negative number queues nothing, yet the result is -1 either way.
  if (n >= 0) gcall(mainx::cmdq_add_bank1, 0x20000, n);
  gr(V0) = 0xFFFFFFFFu;
  frame_up(24);
}

// 0x800692C8 sbc1_say
template <class O>
static inline void eng_say(void) {
  const s32 n = (s32)gr(A0);
  frame_down(24);
  if (n >= 0) gcall(mainx::cmdq_add_bank1, 0x10000, n);
  frame_up(24);
}

}  // namespace race
