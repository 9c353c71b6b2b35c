// Readable functions of the table game_main_a: the game's sound and command
// queues, the program loader and load queue entry, frame set-up and double
// buffers, sprites, texts and numbers, and the memory-card events.
#define GAME_FILE main_a
#include "readable/kit.h"
#include "readable/rows/main_a.h"

namespace {
constexpr u32 heap_init = 0x8001F220, heap_alloc = 0x8001F270;
constexpr u32 cdq_add = 0x80013BD0;
constexpr u32 get_graph_type = 0x800297A0;
constexpr u32 set_def_draw_env = 0x80027F6C, set_def_disp_env = 0x8002803C;
constexpr u32 gs_init_screen = 0x8002EE20;
constexpr u32 sprite_add = 0x800129C0, tpage_add = 0x80012BDC;
}  // namespace

// The plain form of the link rule.
static inline void ot_link(u32 e, u32 p) { ot_link_plain(e, p); }

// ---- Game sound --------------------------------------------------------------

namespace {
constexpr u32 sfx_next_voice = 0x80047C04, bank_load_job = 0x8004802C, bank_loading = 0x800508A8;
constexpr u32 cd_volume = 0x800582F8, bank1_volume = 0x800582FA, sfx_volume = 0x800582FC;
constexpr u32 voice23_volume = 0x800582FE, bank1_pitch = 0x80058300, sound_common = 0x800583A8;
constexpr u32 bank0 = 0x800592C4, bank1 = 0x800592D8;
constexpr u32 spu_dma_close = 0x8003F184, spu_init = 0x8003F164, spu_set_mute = 0x8003F210;
constexpr u32 spu_set_transfer_mode = 0x8003F860, spu_set_common_attr = 0x8003F9C8;
constexpr u32 spu_set_voice_attr = 0x8003FD5C, spu_set_noise_voice = 0x8003F268;
constexpr u32 spu_set_key_on_with_attr = 0x8003F6E0, spu_set_key = 0x8003F4E4, spu_get_key_status = 0x8003F714;
constexpr u32 sound_set_volumes = 0x80015F54, heap_free = 0x8001F448, cmdq_add_bank1 = 0x80016AB0;
constexpr u32 cd_mix = 0x80040F24, cd_control_f = 0x80040CB4, cd_pos_to_int = 0x800410AC, cd_control = 0x80040B7C;
constexpr u32 cmdq_keyoff = 0x8005AE6C;
}  // namespace

// A voice volume kept to 0..0x3FFF, from the low 16 bits taken signed.
static inline u16 volume_clamp(u32 x) {
  // The cast makes 0x8000..0xFFFF negative, so a value that large gives silence, not full volume.
  s16 v = (s16)x;
  if (v <= 0) return 0;
  return v >= 0x3FFF ? 0x3FFF : (u16)v;
}
// Bank-0 sounds: the volume scaled by sfx_volume, or voice23_volume for voice
// 23 alone.
static inline u16 bank0_volume(u32 volume, u32 voices, bool by_voice) {
  // Only the exact mask 0x800000 selects voice23_volume; a mask naming voice 23 together with
  // others is scaled by sfx_volume.
  s32 scale = rds16(by_voice && voices == 0x800000 ? voice23_volume : sfx_volume);
  // Volume 127 at setting 192 gives 24384 >> 2 = 6096, less 1 = 6095. Volume 0 gives -1, which the
  // clamp turns into 0.
  return volume_clamp(((u32)mulw((s32)volume, scale) >> 2) - 1);
}
// A bank's word 0 is its base address and word +8 points to a table of offsets from that base. The
// index is not checked here; for bank 0 the callers compare it with the sound count at +12.
static inline u32 bank_sound(u32 bank, u32 sound) { return rd32(bank) + rd32(rd32(bank + 8) + 4 * sound); }

// 0x800158A0 sound_init
static void sound_init_(void) {
  frame_down(112);
  gcall(spu_dma_close);
  gcall(spu_init);
  gcall(spu_set_mute, 0u);
  gcall(spu_set_transfer_mode, 0u);
  wr32(sound_common + 0, 0x23CF);
  wr16(sound_common + 4, 0x3FFF);
  wr16(sound_common + 6, 0x3FFF);
  wr16(sound_common + 8, 0);
  wr16(sound_common + 10, 0);
  wr16(sound_common + 16, 0x7FFF);
  wr16(sound_common + 18, 0x7FFF);
  wr32(sound_common + 20, 0);
  wr32(sound_common + 24, 1);
  wr32(sound_common + 36, 0);
  gcall(spu_set_common_attr, sound_common);
  // The voice record is built on the guest stack because the library needs a guest address. The
  // first 16 bytes above SP stay free as the callee's argument area.
  u32 r = gr(SP) + 16;
  wr32(r + 4, 0xFF1F);
  wr16(r + 8, 0x2FFF);
  wr16(r + 10, 0x2FFF);
  wr16(r + 20, 0x1000);
  wr32(r + 44, 3);
  // One bit per voice: bits 0 to 23 give all 24 voices the same starting attributes in one call.
  wr32(r + 0, 0xFFFFFF);
  wr16(r + 12, 0);
  wr16(r + 14, 0);
  wr32(r + 36, 1);
  wr32(r + 40, 1);
  wr16(r + 48, 0);
  wr16(r + 50, 0);
  wr16(r + 52, 0);
  wr16(r + 54, 0);
  wr16(r + 56, 15);
  gcall(spu_set_voice_attr, r);
  gcall(spu_set_noise_voice, 0u, 0xFFFFFFu);
  // All three values are below 256, so all are stored, and the call also sends the first CD mix.
  gcall(sound_set_volumes, 192u, 192u, 192u);
  wr32(cmdq_keyoff, 0);
  wr16(bank_loading, 0);
  frame_up(112);
}

// A bank-0 sound on the next of voices 0..7, the counter advanced after the
// key-on.
// 0x80015BFC sfx_play
static void sfx_play_(void) {
  u32 sound = gr(A0), volume = gr(A1);
  // While a bank is loading the sound is dropped, not kept for later; cmdq_add refuses in the same
  // way.
  if (rds16(bank_loading) == 0 && (s32)sound < rds32(bank0 + 12)) {
    frame_down(88);
    u32 r = gr(SP) + 16;
    // Bits 0, 1, 4 and 7 of libspu's attribute mask: left and right volume, pitch and start
    // address. These are the fields filled here; the rest of the stack record is left unset and
    // must stay out of the mask.
    wr32(r + 4, 0x93);
    wr16(r + 20, 1486);
    wr32(r + 0, 1u << (rd8(sfx_next_voice) & 31));
    u16 v = bank0_volume(volume, 0, false);
    wr16(r + 8, v);
    wr16(r + 10, v);
    wr32(r + 28, bank_sound(bank0, sound));
    gcall(spu_set_key_on_with_attr, r);
    frame_up(88);
    wr32(sfx_next_voice, (u32)grem(addw(rds32(sfx_next_voice), 1), 8));
  }
  // The counter is returned whether or not a sound was started; after a start it names the next
  // voice, not the one just used.
  gr(V0) = rd32(sfx_next_voice);
}

// 0x80015D18 sfx_play_on
static void sfx_play_on_(void) {
  u32 pitch = gr(A0), voices = gr(A1), sound = gr(A2), volume = gr(A3);
  if (rds16(bank_loading) != 0 || (s32)sound >= rds32(bank0 + 12)) return;
  frame_down(88);
  u32 r = gr(SP) + 16;
  wr32(r + 0, voices);
  wr32(r + 4, 0x93);
  // Pitch 0 means the shared bank1_pitch, even though the sound itself comes from bank 0.
  wr16(r + 20, pitch ? (u16)pitch : rd16(bank1_pitch));
  u16 v = bank0_volume(volume, voices, true);
  wr16(r + 8, v);
  wr16(r + 10, v);
  wr32(r + 28, bank_sound(bank0, sound));
  gcall(spu_set_key_on_with_attr, r);
  frame_up(88);
}

// 0x80015E10 voice_set_volume
static void voice_set_volume_(void) {
  u32 voices = gr(A0), volume = gr(A1);
  frame_down(88);
  u32 r = gr(SP) + 16;
  // Only the two volume bits are in the mask and no key-on follows, so a sounding voice carries on
  // with its pitch and position unchanged.
  wr32(r + 4, 3);
  wr32(r + 0, voices);
  u16 v = bank0_volume(volume, voices, true);
  wr16(r + 8, v);
  wr16(r + 10, v);
  gcall(spu_set_voice_attr, r);
  frame_up(88);
}

// 0x80015EA4 bank1_play
static void bank1_play_(void) {
  u32 voices = gr(A0), sound = gr(A1);
  if (rds16(bank_loading) != 0) return;
  frame_down(88);
  u32 r = gr(SP) + 16;
  wr16(r + 20, rd16(bank1_pitch));
  wr32(r + 0, voices);
  wr32(r + 4, 0x93);
  // Setting 192 gives 192 * 32 - 1 = 6143, the level a bank-0 sound of volume 128 has at the same
  // setting. Setting 0 gives -1 and so silence.
  u16 v = volume_clamp((u32)rd16(bank1_volume) * 32 - 1);
  wr16(r + 8, v);
  wr16(r + 10, v);
  // No count is compared for bank 1, so the caller must pass an index that the bank's table holds.
  wr32(r + 28, bank_sound(bank1, sound));
  gcall(spu_set_key_on_with_attr, r);
  frame_up(88);
}

// The CD mix record at sp+16: h, 0, h, 0 (stored from the last byte).
static inline void cd_mix_half(u32 at, s16 volume) {
  u8 h = (u8)(volume / 2);
  wr8(at + 3, 0);
  wr8(at + 1, 0);
  wr8(at + 2, h);
  wr8(at + 0, h);
}

// Arguments of 256 or more keep their volumes.
// 0x80015F54 sound_set_volumes
static void sound_set_volumes_(void) {
  u32 sfx = gr(A0), b1 = gr(A1), cd = gr(A2);
  // Bits 8 to 15 decide: a caller changes one volume by passing, say, 0xFFFF for the two it wants
  // kept.
  if (!(sfx & 0xFF00)) wr16(sfx_volume, (u16)sfx);
  if (!(b1 & 0xFF00)) wr16(bank1_volume, (u16)b1);
  if (!(cd & 0xFF00)) {
    // The third argument sets the CD level and the level of voice 23 together.
    wr16(voice23_volume, (u16)cd);
    wr16(cd_volume, (u16)cd);
  }
  frame_down(32);
  // The stored CD volume is read back, so a call that keeps it simply sends the same mix again. A
  // volume of 192 becomes 96 in the record.
  cd_mix_half(gr(SP) + 16, rds16(cd_volume));
  gcall(cd_mix, gr(SP) + 16);
  frame_up(32);
}

// Frees the bank-load job once loading is over; non-zero while it goes on.
// 0x800162AC stream_poll
static void stream_poll_(void) {
  if (rds16(bank_loading) == 0 && rd32(bank_load_job) != 0) {
    gcall_frame(24, heap_free, rd32(bank_load_job));
    // Zeroing the pointer keeps the next poll from freeing the same block twice.
    wr32(bank_load_job, 0);
  }
  gr(V0) = (u32)(s32)rds16(bank_loading);
}

// ---- Sound and command queues --------------------------------------------------

namespace {
// sndq is a ring of 64 one-byte sound numbers in which 0xFF marks an empty slot.
constexpr u32 sndq_slots = 0x80059008, sndq_read = 0x80058E50, sndq_write = 0x8005AAF8;
// cmdq is a ring of 16 entries of 8 bytes: the kind at +0 (255 when empty), sound at +4, volume at
// +5 and a pitch at +6 that only kind 1 uses. Kind 0 takes the next of voices 0..7, kind 1 voice
// 15, and kinds from 16 up are themselves the voice mask.
constexpr u32 cmdq_slots = 0x80058F88, cmdq_read = 0x80058E4C, cmdq_write = 0x8005AAEC;
}  // namespace

// 0x80016730 sndq_clear
static void sndq_clear_(void) {
  wr32(sndq_read, 0);
  wr32(sndq_write, 0);
  for (int k = 63; k >= 0; k--) wr8(sndq_slots + (u32)k, 0xFF);
}

// Voice 17 takes the next queued bank-1 sound once it is silent.
// 0x800167D4 sndq_update
static void sndq_update_(void) {
  u32 slot = sndq_slots + rd32(sndq_read);
  u8 sound = rd8(slot);
  if (sound == 0xFF) return;
  // Only status 1 holds the queue; the entry then stays in its slot and is tried again at the next
  // call. At most one sound leaves the queue per call.
  if (gcall_frame(32, spu_get_key_status, 0x20000u) == 1) return;
  gcall_frame(32, cmdq_add_bank1, 0x20000u, (u32)sound);
  // The slot must be marked empty before the index moves on, since a stale number would be played
  // again when the ring comes round from 63 to 0.
  wr8(sndq_slots + rd32(sndq_read), 0xFF);
  wr32(sndq_read, (u32)grem(addw(rds32(sndq_read), 1), 64));
}

// 0x80016890 cmdq_clear
static void cmdq_clear_(void) {
  wr32(cmdq_write, 0);
  wr32(cmdq_read, 0);
  for (u32 k = 0; k < 16; k++) {
    u32 e = cmdq_slots + 8 * k;
    wr32(e + 0, 255);
    wr8(e + 4, 0xFF);
    wr8(e + 5, 0);
  }
  wr32(cmdq_keyoff, 0);
}

// 0x800168EC cmdq_add
static void cmdq_add_(void) {
  u32 sound = gr(A0), volume = gr(A1);
  u32 e = cmdq_slots + 8 * rd32(cmdq_write);
  // Room is judged by the slot itself: a kind other than 255 means the entry there is still
  // waiting. A refused sound returns -1 and changes nothing in the queue.
  if (rds16(bank_loading) != 0 || (s32)sound >= rds32(bank0 + 12) || rd32(e) != 255) {
    gr(V0) = 0xFFFFFFFFu;
    return;
  }
  wr8(e + 4, (u8)sound);
  wr32(e + 0, 0);
  wr8(e + 5, (u8)volume);
  wr32(cmdq_write, (u32)grem(addw(rds32(cmdq_write), 1), 16));
  gr(V0) = 0;
}

// All voices of the frame keyed off together, given their attributes, then
// keyed on together.
// 0x80016B78 cmdq_process
static void cmdq_process_(void) {
  frame_down(96);
  u32 bits = 0;
  // The first pass only predicts voices, on a local copy of the counter; the second pass advances
  // the real one by the same steps. With the counter at 6, two kind-0 entries get voices 7 and 0
  // in both passes. The two selections must be kept in step, or the wrong voices are keyed off.
  s32 c = rds32(sfx_next_voice);
  for (s32 i = rds32(cmdq_read); i != rds32(cmdq_write); i = grem(i + 1, 16)) {
    u32 kind = rd32(cmdq_slots + 8 * (u32)i);
    u32 voice = 0;
    if (kind == 0) {
      c = grem(addw(c, 1), 8);
      voice = 1u << (c & 31);
    } else if (kind == 1) {
      voice = 0x8000;
    } else if (kind >= 16 && kind != 255) {
      // The entry's kind is already a mask, for instance 0x20000 for voice 17 from sndq_update.
      voice = kind;
    }
    if (voice) {
      bits |= voice;
      wr32(cmdq_keyoff, rd32(cmdq_keyoff) | voice);
    }
  }
  // cmdq_keyoff may hold bits set before this call; they are keyed off along with the voices found
  // above.
  gcall(spu_set_key, 0u, rd32(cmdq_keyoff));
  u32 r = gr(SP) + 16;
  while (rd32(cmdq_read) != rd32(cmdq_write)) {
    u32 e = cmdq_slots + 8 * rd32(cmdq_read);
    u32 kind = rd32(e);
    if (kind != 255) {
      u32 bank = 0;
      if (kind == 0 || kind == 1) {
        if (kind == 0) {
          // Here the counter is advanced before use, while sfx_play uses it first: at 3 this picks
          // voice 4 and leaves 4, whereas sfx_play picks voice 3 and leaves 4.
          s32 v = grem(addw(rds32(sfx_next_voice), 1), 8);
          wr32(r + 0, 1u << (v & 31));
          wr32(sfx_next_voice, (u32)v);
          wr32(r + 4, 0x93);
          wr16(r + 20, 1486);
        } else {
          wr32(r + 0, 0x8000);
          wr32(r + 4, 0x93);
          wr16(r + 20, rd16(e + 6));
        }
        s32 f = mulw(rds16(sfx_volume), rd8(e + 5)) >> 2;
        // Unlike volume_clamp, this tests the full 32-bit value, so a large product saturates at
        // 0x3FFF instead of wrapping to silence. Volume 127 at setting 192 gives 6095 in both.
        u16 v = f < 2 ? 0 : (u16)(f - 1 < 0x3FFF ? f - 1 : 0x3FFF);
        wr16(r + 8, v);
        wr16(r + 10, v);
        bank = bank0;
      } else if (kind >= 16) {
        wr32(r + 0, kind);
        wr32(r + 4, 0x93);
        wr16(r + 20, rd16(bank1_pitch));
        s32 g = shlw(rds16(bank1_volume), 5);
        u16 v = g < 1 ? 0 : (u16)((u32)(g - 1) < 0x3FFF ? (u32)(g - 1) : 0x3FFF);
        wr16(r + 8, v);
        wr16(r + 10, v);
        bank = bank1;
      }
      if (bank) {
        wr32(r + 28, bank_sound(bank, rd8(e + 4)));
        gcall(spu_set_voice_attr, r);
      }
      bits |= rd32(r);
      // Marking the slot 255 is what lets cmdq_add use it again.
      wr32(e, 255);
    }
    wr32(cmdq_read, (u32)grem(addw(rds32(cmdq_read), 1), 16));
  }
  gcall(spu_set_key, 1u, bits);
  // Without this the next call would key off the voices just started.
  wr32(cmdq_keyoff, 0);
  frame_up(96);
}

// ---- CD audio ----------------------------------------------------------------

namespace {
// States as cdda_report treats them: 0 stopped, 1 play once, 2 repeat the track, 3 fade out, 5
// playlist, 6 paused.
constexpr u32 cdda_state = 0x800509BC, cdda_saved_state = 0x800509D0, cdda_play_count = 0x800509C0;
constexpr u32 cdda_fade_step = 0x800509C4, cdda_fade_volume = 0x800509C8;
constexpr u32 cdda_track_starts = 0x800508B0, cdda_track_ends = 0x80050918, cdda_playlist = 0x80050980;
constexpr u32 cdda_last_report = 0x800509A4, cdda_pos = 0x800509AC, cdda_pos_marked = 0x800509B0;
constexpr u32 cdda_end_pos = 0x800509B4, cdda_end_sector = 0x800509B8, cdda_resume_pos = 0x800509CC;
constexpr u32 cdda_end_early = 0x80048044;
}  // namespace

// 0x800173C4 cdda_stop
static void cdda_stop_(void) {
  // Command 9 is libcd's pause. A report that still arrives afterwards finds state 0, and
  // cdda_report pauses again.
  gcall_frame(24, cd_control_f, 9u, 0u);
  wr32(cdda_state, 0);
}

// Turns a play report into libcd's position layout: minute, second, sector, then the track in the
// fourth byte.
static inline void pos_from_report(u32 dst, u32 rep) {
  wr8(dst + 0, rd8(rep + 3));
  wr8(dst + 1, rd8(rep + 4));
  wr8(dst + 2, rd8(rep + 5));
  wr8(dst + 3, rd8(rep + 1));
}
static inline void copy4(u32 dst, u32 src) {
  for (u32 k = 0; k < 4; k++) wr8(dst + k, rd8(src + k));
}

// The CD's position reports during CD-audio play: pause, fade, and the
// track's end (stop, repeat or the next of the playlist).
// 0x800175A8 cdda_report
static void cdda_report_(void) {
  u32 rep = gr(A1);
  frame_down(40);
  u32 sp = gr(SP);
  s32 state = rds32(cdda_state);
  if (state == 6) {
    // Command 1 asks for the drive status; bit 7 says audio is playing. Only then is there a
    // position worth saving and something to pause, so later reports in this state leave the
    // resume position alone.
    if (gcall(cd_control, 1u, 0u, sp + 24) == 1 && (rd8(sp + 24) & 0x80)) {
      if (gcall(cd_control, 0x11u, 0u, sp + 24) == 1) {
        // Command 0x11 answers with track, index, the time within the track and the absolute time.
        // Bytes 5 to 7 are that absolute minute, second and sector, and byte 0 is the track.
        wr8(cdda_resume_pos + 0, rd8(sp + 29));
        wr8(cdda_resume_pos + 1, rd8(sp + 30));
        wr8(cdda_resume_pos + 2, rd8(sp + 31));
        wr8(cdda_resume_pos + 3, rd8(sp + 24));
        gcall(cd_control_f, 9u, 0u);
      } else {
        // With no position to be had, play is to resume from the start of the current track.
        // 0x800509B7 is the fourth byte of cdda_end_pos, where the track index is kept.
        copy4(cdda_resume_pos, cdda_track_starts + 4 * (u32)rd8(0x800509B7));
        gcall(cd_control_f, 9u, 0u, cdda_resume_pos);
      }
    }
    // The state is read again because it may have changed during the calls above; the test keeps 6
    // itself from being saved as the state to return to.
    if (rds32(cdda_state) != 6) {
      wr32(cdda_saved_state, rd32(cdda_state));
      wr32(cdda_state, 6);
    }
    frame_up(40);
    return;
  }
  if (state == 0) {
    gcall(cd_control_f, 9u, 0u);
    frame_up(40);
    return;
  }
  if (state == 3) {
    s32 fv = rds32(cdda_fade_volume);
    wr8(sp + 19, 0);
    wr8(sp + 17, 0);
    wr8(sp + 18, (u8)(fv / 2));
    wr8(sp + 16, (u8)(fv / 2));
    gcall(cd_mix, sp + 16);
    s32 step = rds32(cdda_fade_step);
    // The last stretch fades at half speed: with step 8 the volume goes 40, 32, then 28, 24 and so
    // on down to 0.
    if (rds32(cdda_fade_volume) <= 32) step /= 2;
    wr32(cdda_fade_volume, (u32)subw(rds32(cdda_fade_volume), step));
    if (rds32(cdda_fade_volume) < 1) {
      gcall(cd_control_f, 9u, 0u);
      // Control goes on below with state 0, for which the switch at the end does nothing.
      wr32(cdda_state, 0);
    }
  }
  for (u32 k = 0; k < 8; k++) wr8(cdda_last_report + k, rd8(rep + k));
  // The drive sets bit 7 of the seconds byte when the time is relative to the track. Such a report
  // cannot be compared with the absolute end sector, so it is only stored.
  if (rd8(rep + 4) & 0x80) {
    pos_from_report(cdda_pos_marked, rep);
    frame_up(40);
    return;
  }
  pos_from_report(cdda_pos, rep);
  // Reaching the end sector exactly still counts as playing; the track ends at the first report
  // past it.
  if ((s32)gcall(cd_pos_to_int, cdda_pos) <= rds32(cdda_end_sector)) {
    frame_up(40);
    return;
  }
  switch (rds32(cdda_state)) {
    case 1:
    case 3:
      gcall(cd_control_f, 9u, 0u);
      wr32(cdda_state, 0);
      break;
    case 2:
      // Command 3 is play, here from the start of the same track.
      gcall(cd_control_f, 3u, cdda_track_starts + 4 * (u32)rd8(0x800509B7));
      wr32(cdda_play_count, rd32(cdda_play_count) + 1);
      break;
    case 5: {
      s32 n = rds32(cdda_play_count);
      // The playlist has nine entries, 0 to 8: after 7 comes 8, and after 8 comes 0.
      wr32(cdda_play_count, n < 8 ? (u32)(n + 1) : 0u);
      u32 t = rd32(cdda_playlist + 4 * rd32(cdda_play_count));
      copy4(cdda_end_pos, cdda_track_ends + 4 * t);
      // The fourth byte of the end position carries the track index, which the pause and repeat
      // cases read back; it must be written after copy4, which overwrites it.
      wr8(cdda_end_pos + 3, (u8)t);
      u32 end = gcall(cd_pos_to_int, cdda_end_pos);
      // 75 sectors are one second of CD audio, so an end at sector 15000 becomes 14925.
      if (rd32(cdda_end_early)) end -= 75;
      wr32(cdda_end_sector, end);
      gcall(cd_control_f, 3u, cdda_track_starts + 4 * t);
      break;
    }
    default:
      break;
  }
  frame_up(40);
}

// ---- Load queue ------------------------------------------------------------

namespace {
// The ring has 20 slots of 32 bytes: destination at +4, notify at +8, flags at +12, file at +16
// and size at +20. cdq_write is the slot filled last, not the next free one.
constexpr u32 cdq_write = 0x8004569C, cdq_slots = 0x80050628, cd_file_table = 0x800583E8;
}  // namespace

// Queues the program's file at the load address and sets the heap up below
// the reserve kept at the top of RAM.
// 0x80012448 program_load
static void program_load_(void) {
  u32 prog = gr(A0), reserve = gr(A1);
  frame_down(144);
  gcall(cdq_add, rd32(0x80010078 + 4 * prog), rd32(0x80010030), 0u, 1u);
  // A reserve of 0x1000 gives a top of 0x801F0E00. The same address is returned, so the caller
  // knows where its reserve begins.
  u32 top = 0x801F1E00u - reserve;
  gcall(heap_init, rd32(0x800100B0 + 4 * prog), top);
  frame_up(144);
  gr(V0) = top;
}

// 0x80013BD0 cdq_add
static void cdq_add_(void) {
  u32 file = gr(A0), dest = gr(A1), notify = gr(A2), flags = gr(A3);
  s32 n = grem(addw(rds32(cdq_write), 1), 20);
  u32 slot = cdq_slots + 32u * (u32)n;
  // Non-zero flags mean the slot is taken. The index is stored only after this test, so a refused
  // request does not skip a slot.
  if (rd32(slot + 12) != 0) {
    gr(V0) = 0xFFFFFFFFu;
    return;
  }
  // Bit 0 is forced on so that a request with flags 0 still marks its slot as taken.
  wr32(slot + 12, flags | 1);
  wr32(slot + 16, file);
  wr32(cdq_write, (u32)n);
  wr32(slot + 4, dest);
  wr32(slot + 8, notify);
  u32 size = rd32(cd_file_table + 8 * file + 4);
  wr32(slot + 20, size);
  gr(V0) = size;
}

// ---- Frame set-up ------------------------------------------------------------

namespace {
constexpr u32 gs_draw_env = 0x80058EE0, gs_disp_env = 0x80058F40, gs_clip = 0x800592B0;
constexpr u32 gs_buf_x = 0x80058370, gs_buf_y = 0x80058374, gs_screen_w = 0x80059150, gs_screen_h = 0x80059158;
constexpr u32 gs_saved_draw_env = 0x800591A8, gs_saved_disp_env = 0x80059208, gs_saved_clip = 0x8005ADD0;
constexpr u32 gs_saved_buf_x = 0x80058E1C, gs_saved_buf_y = 0x80058E40;
}  // namespace

static inline void copy_bytes(u32 dst, u32 src, u32 n) {
  for (u32 k = 0; k < n; k++) wr8(dst + k, rd8(src + k));
}

static inline void gs_env_copy(bool save) {
  // The three arrays are matched by index, so a new region needs its live address, its saved
  // address and its size at the same position in each.
  const u32 live[5] = {gs_draw_env, gs_disp_env, gs_clip, gs_buf_x, gs_buf_y};
  const u32 kept[5] = {gs_saved_draw_env, gs_saved_disp_env, gs_saved_clip, gs_saved_buf_x, gs_saved_buf_y};
  const u32 size[5] = {92, 20, 8, 4, 4};
  for (int i = 0; i < 5; i++) {
    if (size[i] == 4) wr32(save ? kept[i] : live[i], rd32(save ? live[i] : kept[i]));
    else copy_bytes(save ? kept[i] : live[i], save ? live[i] : kept[i], size[i]);
  }
}

// 0x80012558 gs_env_save
static void gs_env_save_(void) { gs_env_copy(true); }
// 0x8001268C gs_env_restore
static void gs_env_restore_(void) { gs_env_copy(false); }

// 0x800127C0 gs_set_resolution
static void gs_set_resolution_(void) {
  s32 w = (s32)gr(A0), h = (s32)gr(A1);
  // Two halfwords in one store: 6 at +8 and 16 at +10 of the display environment, the same screen
  // position db_init sets.
  wr32(0x80058F48, 0x00100006);
  wr16(0x80058F4E, 255);
  // The drawing origin is put at the centre of the screen: 320 x 240 gives 160, 120.
  wr16(0x80058EE8, (u16)(w / 2));
  wr16(0x80058EEA, (u16)(h / 2));
  wr16(0x80058F44, (u16)w);
  wr16(0x80058F46, (u16)h);
  // Above 256 lines the display is interlaced.
  wr8(0x80058F50, h > 256 ? 1 : 0);
  wr16(0x80058EE4, (u16)w);
  wr16(0x80058EE6, (u16)h);
  wr16(0x80058EF6, 1);
  wr32(gs_screen_w, (u32)w);
  wr32(gs_screen_h, (u32)h);
  wr16(0x800592B4, (u16)w);
  wr16(0x800592B6, (u16)h);
  wr16(gs_buf_x, 0);
  wr16(gs_buf_x + 2, 0);
  wr16(gs_buf_y, 0);
  // Up to 256 lines the second buffer lies below the first in VRAM, at y 256; a taller screen
  // leaves no room for that, so both buffers start at y 0.
  wr16(gs_buf_y + 2, h <= 256 ? 256 : 0);
  gcall(gs_init_screen);
}

// Clear colour black, clear on.
static inline void draw_env_clear_black(u32 env) {
  wr8(env + 27, 0);
  wr8(env + 26, 0);
  wr8(env + 25, 0);
  wr8(env + 24, 1);
}

// Two halves: one draws at VRAM y 256 while showing y 0, the other the
// reverse.
static inline void double_envs(u32 draw0, u32 draw1, u32 disp0, u32 disp1) {
  gcall_here(set_def_draw_env, draw0, 0u, 256u, 320u, 256u);
  gcall_here(set_def_draw_env, draw1, 0u, 0u, 320u, 256u);
  draw_env_clear_black(draw0);
  draw_env_clear_black(draw1);
  gcall_here(set_def_disp_env, disp0, 0u, 0u, 320u, 256u);
  gcall_here(set_def_disp_env, disp1, 0u, 256u, 320u, 256u);
}

// 0x800128C8 db_init
static void db_init_(void) {
  u32 d = gr(A0), size = gr(A1);
  frame_down(40);
  // Each half takes 124 bytes: the draw environment at 0, the display environment at 92 and a heap
  // block's address at 116. The second half repeats this from +124, hence 216 and 240.
  double_envs(d, d + 124, d + 92, d + 216);
  wr16(d + 106, 255);
  wr16(d + 102, 16);
  wr16(d + 100, 6);
  wr16(d + 230, 255);
  wr16(d + 226, 16);
  wr16(d + 224, 6);
  wr32(d + 116, gcall(heap_alloc, size));
  wr32(d + 240, gcall(heap_alloc, size));
  frame_up(40);
}

// 0x800150E8 db_init2
static void db_init2_(void) {
  u32 draw = gr(A0), disp = gr(A1);
  frame_down(40);
  // Here the two environments come as separate arrays, 92 and 20 bytes per element, and no packet
  // memory is allocated. The screen height is 256, not db_init's 255.
  double_envs(draw, draw + 92, disp, disp + 20);
  wr16(disp + 14, 256);
  wr16(disp + 10, 16);
  wr16(disp + 8, 6);
  wr16(disp + 34, 256);
  wr16(disp + 30, 16);
  wr16(disp + 28, 6);
  frame_up(40);
}

// 0x80012A58 sprite_add_rgb
static void sprite_add_rgb_(void) {
  u32 e = gr(A0), p = gr(A1), x = gr(A2), y = gr(A3);
  u32 info = stack_arg(4), colour = stack_arg(5), semi = stack_arg(6);
  // A 20-byte sprite packet: four words follow the tag. info gives u and v as bytes at 0 and 1,
  // then width, height and CLUT as halfwords.
  wr8(p + 3, 4);
  wr8(p + 7, 0x64);
  wr16(p + 16, rd16(info + 2));
  wr16(p + 18, rd16(info + 4));
  if (colour) {
    wr8(p + 4, rd8(colour + 0));
    wr8(p + 5, rd8(colour + 1));
    wr8(p + 6, rd8(colour + 2));
  } else {
    // 128 is the GPU's neutral level, which shows the texture in its own colours.
    wr8(p + 6, 128);
    wr8(p + 5, 128);
    wr8(p + 4, 128);
  }
  wr16(p + 8, (u16)x);
  wr16(p + 10, (u16)y);
  wr8(p + 12, rd8(info + 0));
  wr8(p + 13, rd8(info + 1));
  wr16(p + 14, rd16(info + 6));
  u8 cmd = rd8(p + 7);
  // Bit 1 of the command switches semi-transparency: 0x64 becomes 0x66.
  wr8(p + 7, semi ? (u8)(cmd | 2) : (u8)(cmd & ~2));
  ot_link(e, p);
  gr(V0) = p + 20;
}

// ---- Texts and numbers ---------------------------------------------------------

// One glyph sprite of the font (not linked).
static void font_sprite(u32 p, u32 font, u32 clut, u32 x, u32 y, u32 colour, u8 u, u8 v) {
  wr8(p + 3, 4);
  wr8(p + 7, 0x64);
  wr16(p + 16, rd16(font + 4));
  wr16(p + 18, rd16(font + 6));
  wr16(p + 8, (u16)x);
  wr16(p + 10, (u16)y);
  if (colour) {
    wr8(p + 4, rd8(colour + 0));
    wr8(p + 5, rd8(colour + 1));
    wr8(p + 6, rd8(colour + 2));
  } else {
    wr8(p + 6, 128);
    wr8(p + 5, 128);
    wr8(p + 4, 128);
  }
  wr8(p + 12, u);
  wr8(p + 13, v);
  wr16(p + 14, (u16)clut);
}

// The draw-mode packet that ends a printed string: the font's texture page
// and the blend mode. The graph type is asked as the game asks it, unused.
static u32 font_tpage(u32 e, u32 p, u32 font, u32 mode) {
  wr8(p + 3, 1);
  u32 fy = rd16(font + 2), fx = rd16(font + 0);
  if (gcall(get_graph_type) != 1) gcall(get_graph_type);
  // A font at VRAM 640, 256 with mode 1 gives page column 10, row bit 0x10 and blend bits 0x20, so
  // the word is 0xE100003A.
  wr32(p + 4, 0xE1000000u + ((fx >> 6) & 15) + (((fy >> 4) & 0x10) | (mode << 5)));
  ot_link(e, p);
  return p + 8;
}

// 0x80012CA0 text_add
static void text_add_(void) {
  u32 e = gr(A0), p = gr(A1), font = gr(A2), clut = gr(A3);
  u32 x = stack_arg(4), y = stack_arg(5), str = stack_arg(6), colour = stack_arg(7);
  s16 mode = (s16)stack_arg(8);
  s32 fx = rds16(font + 0);
  u8 fy = rd8(font + 2);
  for (;;) {
    u8 c = rd8(str++);
    if (!c) break;
    // The fourth colour byte is subtracted from each character code, so a font sheet need not
    // start at code 0. Without a colour the code is used as it is.
    if (colour) c = (u8)(c - rd8(colour + 3));
    u8 w = rd8(font + 4), h = rd8(font + 6);
    // The sheet has 16 glyphs a row, the low four bits giving the column and the high four the
    // row. VRAM x counts 16-bit units, each four 4-bit texels wide: fx 650 starts at u 40, and
    // code 0x41 with width 8 lands at u 48, four rows down.
    u8 u = (u8)((fx % 64) * 4 + w * (c & 15));
    u8 v = (u8)(fy + h * (c >> 4));
    font_sprite(p, font, clut, x, y, colour, u, v);
    u8 cmd = rd8(p + 7);
    // Mode 128 and up makes the glyphs semi-transparent, with the low two bits as the blend mode:
    // 0x81 is blend mode 1.
    wr8(p + 7, mode < 128 ? (u8)(cmd & ~2) : (u8)(cmd | 2));
    ot_link(e, p);
    x = (u16)(x + (u32)rds16(font + 4));
    p += 20;
  }
  gr(V0) = font_tpage(e, p, font, (u32)mode & 3);
}

// 0x80012F10 number_add
static void number_add_(void) {
  u32 e = gr(A0), p = gr(A1), font = gr(A2), clut = gr(A3);
  u32 x = stack_arg(4), y = stack_arg(5), value = stack_arg(6), colour = stack_arg(7);
  // Ten digits are enough for the largest 32-bit value, 4294967295. They are stored lowest first
  // and printed from the end; the do loop makes 0 print one digit.
  u8 digits[10];
  int n = 0;
  do {
    digits[n++] = (u8)(value % 10);
    value /= 10;
  } while (value);
  u8 u0 = (u8)((rds16(font + 0) % 64) * 4);
  u8 v = (u8)(rds16(font + 2) % 256);
  while (n-- > 0) {
    font_sprite(p, font, clut, x, y, colour, (u8)(u0 + digits[n] * rd8(font + 4)), v);
    ot_link(e, p);
    x = (u16)(x + (u32)rds16(font + 4));
    p += 20;
  }
  gr(V0) = font_tpage(e, p, font, 0);
}

// 0x80013160 number_add_right
static void number_add_right_(void) {
  u32 e = gr(A0), p = gr(A1), font = gr(A2), clut = gr(A3);
  u32 x = stack_arg(4), y = stack_arg(5), value = stack_arg(6);
  s32 n = (s32)stack_arg(7);
  u32 colour = stack_arg(8);
  u8 fx = rd8(font + 0), fy = rd8(font + 2);
  s32 w = rds16(font + 4);
  // The field is n glyphs wide from x and is filled from its right end. With x 100, n 5 and width
  // 8 the edge is 140, so 42 puts its 2 at 132 and its 4 at 124.
  u16 right = (u16)(mulw(n, w) + (s32)x);
  for (s32 i = 0; i < n; i++) {
    w = rds16(font + 4);
    right = (u16)(right - w);
    u8 u = (u8)(fx * 4 + (u8)w * (value % 10));
    font_sprite(p, font, clut, right, y, colour, u, fy);
    ot_link(e, p);
    p += 20;
    // Stops after the highest digit, so no leading zeros appear. A value of more than n digits
    // loses its highest ones when the loop runs out.
    if (value < 10) break;
    value /= 10;
  }
  gr(V0) = font_tpage(e, p, font, 0);
}

// Each character enters i x a3 frames in as six dim ghost quadrilaterals
// closing in on the glyph over g frames, then settles as a plain sprite.
// 0x800151C8 text_reveal
static void text_reveal_(void) {
  u32 e = gr(A0), p = gr(A1), info = gr(A2);
  s32 gap = (s32)gr(A3);
  s32 g = (s32)stack_arg(4);
  u32 x = stack_arg(5), y = stack_arg(6), str = stack_arg(7);
  s32 count = (s32)stack_arg(8), m = (s32)stack_arg(9);
  frame_down(104);
  u32 local = gr(SP) + 24;
  // A private copy of the glyph record, so that u and v can be changed for each character without
  // touching the caller's.
  for (u32 k = 0; k < 8; k++) wr8(local + k, rd8(info + k));
  wr16(local + 8, rd16(info + 8));
  for (s32 i = 0; i < count; i++) {
    // Frames since this character's start: with gap 4 and m 10, characters 0, 1 and 2 are at 10, 6
    // and 2, and character 3 at -2 has not begun, which ends the loop.
    s32 el = subw(m, mulw(i, gap));
    if (el < 0) break;
    // The text has two bytes per character: the code and its x offset from the start of the line.
    u8 c = rd8(str + 2 * (u32)i), dx = rd8(str + 2 * (u32)i + 1);
    wr8(local + 0, (u8)(rd8(info + 0) + rd8(info + 2) * (c & 15)));
    wr8(local + 1, (u8)(rd8(info + 1) + rd8(info + 4) * (c >> 4)));
    if (subw(g, el) < 0) {
      // The fifth and sixth arguments of sprite_add go on the guest stack, at SP + 16 and + 20.
      wr32(gr(SP) + 16, local);
      wr32(gr(SP) + 20, 128);
      u32 next = gcall_here(sprite_add, e, p, x + dx, y);
      p = gcall(tpage_add, e, next, (u32)rd16(local + 8), 0u);
      continue;
    }
    s32 w0 = rds16(info + 2), h0 = rds16(info + 4);
    for (s32 k = 0; k < 6; k++) {
      u32 q = p + 40 * (u32)k;
      // Ghost k grows by k times the frames left. With g 10, el 5 and width 16, ghost 2 grows by
      // 16 * 10 / 10 = 16 to 32 pixels and moves left by 8 to stay centred. At el equal to g all
      // six lie exactly on the glyph.
      s32 a = mulw(k, subw(g, el));
      s32 gw = gdiv(mulw(w0, a), g), gh = gdiv(mulw(h0, a), g);
      u16 left = (u16)(x + dx - (u32)((gw + 1) / 2));
      u16 top = (u16)(y - (u32)((gh + 1) / 2));
      u16 right = (u16)(left + w0 + gw), bottom = (u16)(top + h0 + gh);
      u8 lu = rd8(local + 0), lv = rd8(local + 1);
      // A 40-byte textured quadrilateral, nine words after the tag; six of them make the 240 bytes
      // added to p below.
      wr8(q + 3, 9);
      wr8(q + 7, 0x2C);
      wr16(q + 8, left);
      wr16(q + 10, top);
      wr8(q + 12, lu);
      wr8(q + 13, lv);
      wr16(q + 14, rd16(local + 6));
      wr16(q + 16, right);
      wr16(q + 18, top);
      // One less than the width, so the right edge stays on the glyph's last column and does not
      // touch its neighbour.
      wr8(q + 20, (u8)(rd8(local + 0) + rd8(info + 2) - 1));
      wr8(q + 21, rd8(local + 1));
      wr16(q + 22, rd16(local + 8));
      wr16(q + 24, left);
      wr16(q + 26, bottom);
      wr8(q + 28, rd8(local + 0));
      wr8(q + 29, (u8)(rd8(local + 1) + rd8(info + 4) - 1));
      wr16(q + 32, right);
      wr16(q + 34, bottom);
      wr8(q + 36, (u8)(rd8(local + 0) + rd8(info + 2) - 1));
      wr8(q + 37, (u8)(rd8(local + 1) + rd8(info + 4) - 1));
      // 24 against the neutral 128 makes each ghost faint, and the semi-transparency bit lets the
      // six blend where they overlap.
      wr8(q + 4, 24);
      wr8(q + 5, 24);
      wr8(q + 6, 24);
      wr8(q + 7, rd8(q + 7) | 2);
      // Ghosts go into the next ordering-table entry, while settled glyphs use e itself, so the
      // caller must provide both.
      ot_link(e + 4, q);
    }
    p += 240;
  }
  frame_up(104);
  gr(V0) = p;
}

// 0x80012134 __main
static void __main_(void) {}

// ---- Memory-card events ------------------------------------------------------

namespace {
constexpr u32 enter_critical = 0x8003CBFC, exit_critical = 0x8003CC0C;
constexpr u32 open_event = 0x8003CB7C, close_event = 0x8003CB8C, enable_event = 0x8003CBAC;
// I/O end, error, time-out, new card.
const u32 card_event_spec[4] = {0x0004, 0x8000, 0x0100, 0x2000};
}  // namespace

// Software card events in 0-3, hardware ones in 4-7; none with a handler.
// 0x80017A04 card_open_events
static void card_open_events_(void) {
  u32 ev = gr(A0);
  frame_down(32);
  gcall_here(enter_critical);
  for (u32 i = 0; i < 8; i++) {
    // Both classes use the same four specs in the same order, so handle i and handle i + 4 report
    // the same outcome, for example time-out in 2 and 6.
    u32 cls = i < 4 ? 0xF4000001u : 0xF0000011u;
    wr32(ev + 4 * i, gcall_here(open_event, cls, card_event_spec[i & 3], 0x2000u, 0u));
  }
  gcall_here(exit_critical);
  // A newly opened event stays disabled until this call, so nothing is recorded before all eight
  // handles exist.
  for (u32 i = 0; i < 8; i++) gcall_here(enable_event, rd32(ev + 4 * i));
  frame_up(32);
}

// 0x80017B38 card_close_events
static void card_close_events_(void) {
  u32 ev = gr(A0);
  frame_down(32);
  gcall_here(enter_critical);
  // The array must still hold the eight handles that card_open_events stored; they are not cleared
  // here and are no longer valid afterwards.
  for (u32 i = 0; i < 8; i++) gcall_here(close_event, rd32(ev + 4 * i));
  gcall_here(exit_critical);
  frame_up(32);
}

const GameEntry game_main_a[] = {
    GAME_ENTRY(sound_init),
    GAME_ENTRY(sfx_play),
    GAME_ENTRY(sfx_play_on),
    GAME_ENTRY(voice_set_volume),
    GAME_ENTRY(bank1_play),
    GAME_ENTRY(sound_set_volumes),
    GAME_ENTRY(stream_poll),
    GAME_ENTRY(sndq_clear),
    GAME_ENTRY(sndq_update),
    GAME_ENTRY(cmdq_clear),
    GAME_ENTRY(cmdq_add),
    GAME_ENTRY(cmdq_process),
    GAME_ENTRY(cdda_stop),
    GAME_ENTRY(cdda_report),
    GAME_ENTRY(program_load),
    GAME_ENTRY(cdq_add),
    GAME_ENTRY(gs_env_save),
    GAME_ENTRY(gs_env_restore),
    GAME_ENTRY(gs_set_resolution),
    GAME_ENTRY(db_init),
    GAME_ENTRY(db_init2),
    GAME_ENTRY(sprite_add_rgb),
    GAME_ENTRY(text_add),
    GAME_ENTRY(number_add),
    GAME_ENTRY(number_add_right),
    GAME_ENTRY(text_reveal),
    GAME_ENTRY(__main),
    GAME_ENTRY(card_open_events),
    GAME_ENTRY(card_close_events),
    GAME_TABLE_END,
};
