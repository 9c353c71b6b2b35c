// HP's map: HP's code is SBC1's engine relinked around HP's own routines
// (runs of routines moved by one offset each), a few of SBC2's routines and
// of FREE's, and a rider record whose jump-zone list and jump slots hold
// more entries, the fields behind them further on.
#pragma once
#include <iterator>

#include "readable/race/engine.h"

namespace race {

// SBC1's routines as HP places them: [first, last + 1) moved by `by`.
inline constexpr MapRun HP_CODE_RUNS[] = {
    {0x8005B280u, 0x8005B281u, 0x4},      {0x8005B7C0u, 0x8005B7C1u, -0xC},     {0x8005B9F8u, 0x8005BDC5u, 0x38},
    {0x8005D508u, 0x8005D509u, -0x54},    {0x8005D6A4u, 0x8005D6A5u, -0x28},    {0x8005DAC8u, 0x8005E449u, -0x38},
    {0x8005E598u, 0x8005EA99u, 0xB4},     {0x8005EBECu, 0x8005EBEDu, 0x148},    {0x8005EC70u, 0x8005F7BDu, 0x1A0},
    {0x80060054u, 0x80060CE1u, -0x298},   {0x8006146Cu, 0x80061695u, -0x2D0},   {0x80061B04u, 0x80062C29u, -0x2BC},
    {0x80063418u, 0x80063C69u, -0x1F8},   {0x80064050u, 0x80065245u, -0x1D4},   {0x8006524Cu, 0x8006524Du, -0x18C},
    {0x80068E78u, 0x800692C9u, -0x24},    {0x8006A1ECu, 0x8006A27Du, -0xAB4},   {0x8006A2D4u, 0x8006A8C1u, -0xAA8},
    {0x8006A8F4u, 0x8006AA39u, 0xE8},     {0x8006ABB8u, 0x8006ACA1u, 0xEC},     {0x8006B54Cu, 0x8006B54Du, 0x148},
    {0x8006BB44u, 0x8006BB45u, 0x1E4},    {0x8006BE38u, 0x8006BE39u, 0x270},    {0x8006C35Cu, 0x8006CF6Du, 0x21C},
    {0x8006DC8Cu, 0x80070DA9u, 0x220},    {0x80071478u, 0x80072CA1u, 0x240},    {0x800732D0u, 0x800732D1u, 0x2F8},
    {0x80073D60u, 0x800748F1u, 0x230},    {0x80074AA8u, 0x80074AA9u, 0x224},    {0x80075584u, 0x80080B95u, 0x194},
    {0x80083DC0u, 0x8008A5D9u, 0x71CC},
};

// SBC1's data as HP places it: each row of SBC1's data moved by one offset,
// the four bytes the race allocation copies being the one exception of the
// first row. A row ends where its last table ends.
inline constexpr MapRun HP_DATA_RUNS[] = {
    {0x8008AA88u, 0x8008AA98u, 0x71BC},  // effect (kind, variant) pairs
    {0x8008AAACu, 0x8008AAB0u, 0x71CC},  // the player's particle colour, the row's one exception
    {0x8008ABB4u, 0x8008B2C4u, 0x71BC},  // gravity, lights, start places, racer tables, mirrors
    {0x8008B4E0u, 0x8008B4F4u, 0x70A4},  // shadow primitive template
    {0x8008BA2Cu, 0x8008BA32u, 0x7104},  // the zone sounds of race kind 8
    {0x8008BD28u, 0x8008BF68u, 0x710C},  // pause menu, banners, slide and wind sounds, effect quads
    {0x8008C2D8u, 0x8008CA06u, 0x7474},  // drawing words, colours, counter, objects, rider rows, course, statistics
    {0x8008CADCu, 0x8008E9C4u, 0x74EC},  // wall pass, course specials, collision rows, menu, player slots, gauge
    {0x8008E9DCu, 0x8008E9FAu, 0xAE54},  // pad button masks
    {0x8008EA00u, 0x8008EA0Eu, 0xAE50},  // the two screen scale records
    {0x8008EA50u, 0x8008FDA0u, 0xAE14},  // race words, work buffers, ordering tables, view layout
    {0x8008FDA0u, 0x8008FE2Cu, 0xAE18},  // loaded race data, extra coordinates
    {0x8008FE40u, 0x80090400u, 0xAE30},  // shadow, specials, collision, menu, pads, HUD buffers, dome, quads, CLUTs
    {0x80090AC8u, 0x8009107Cu, 0xAE68},  // draw mode, lights, segments, player rider, sprites, pointers, matrices
    {0x80091184u, 0x80091190u, 0xAE6C},  // pad flags
    {0x80091190u, 0x800911DCu, 0xAE70},  // matrix and view words
};

// HP's rider record by SBC1's offsets: the zone list keeps its place (and
// grows), the fields behind it move by 172, and behind the jump slots, which
// grow too, by 2,408.
inline constexpr MapRun HP_RIDER_RUNS[] = {{0, 2104, 0}, {2104, 3592, 172}, {3592, rr::SIZE, 2408}};
constexpr u32 HP_RIDER_SIZE = rr::SIZE + 2408;

// SBC2's routines and data that HP's copies of SBC2 code reach.
inline constexpr MapPair HP_SBC2_FN_PAIRS[] = {
    {0x80077928u, 0x80076B44u}, {0x80078E58u, 0x80078104u}, {0x8007E078u, 0x8007D324u}, {0x8007E264u, 0x8007D510u},
    {0x80081D14u, 0x8008760Cu}, {0x80087234u, 0x8008BC64u}, {0x8008779Cu, 0x8008C1CCu}, {0x80087C8Cu, 0x8008C6BCu},
    {0x8008985Cu, 0x8008E28Cu}, {0x8008BE2Cu, 0x8009085Cu}, {0x8008BEB0u, 0x800908E0u}, {0x8008C2F8u, 0x80090D28u},
    {0x8008C8E0u, 0x80091310u}, {0x8008C9E8u, 0x80091418u}, {0x8008CAB4u, 0x800914E4u}, {0x8008CB50u, 0x80091580u},
    {0x8008CD74u, 0x800917A4u},
};
inline constexpr MapPair HP_SBC2_GL_PAIRS[] = {
    {0x8009B950u, 0x8009BC00u}, {0x8009B95Cu, 0x8009BC0Cu}, {0x8009B98Cu, 0x8009BC3Cu},
};
inline constexpr MapRun HP_SBC2_GL_RUNS[] = {
    {0x8008E540u, 0x8008E54Au, (s32)(0x80092F7Cu - 0x8008E540u)},  // strip banner sprite template
    {0x800912DEu, 0x80091300u, (s32)(0x80095DEAu - 0x800912DEu)},  // strip banner shake, frames 5 to 15
    {0x8009ABE0u, 0x8009ABECu, 632},                                // HUD sprite, mode and layout buffers
    {0x8009BC48u, 0x8009BD48u, 672},                                // the banner burst's offsets
};

// FREE's routines and data that HP's copies of FREE code reach.
inline constexpr MapPair HP_FREE_FN_PAIRS[] = {
    {0x8005ED54u, 0x8005E9F0u}, {0x8006BBD4u, 0x8006AC4Cu}, {0x8006BC28u, 0x8006ACA4u}, {0x8006BD10u, 0x8006AD8Cu},
    {0x8006CBB4u, 0x8006BD28u}, {0x8006CC48u, 0x8006BDBCu}, {0x8006CC98u, 0x8006BE0Cu}, {0x8007B6D0u, 0x8007A814u},
    {0x8007BE08u, 0x8007AF4Cu}, {0x80063A9Cu, 0x80063220u}, {0x8006679Cu, 0x80064AD4u}, {0x800717CCu, 0x800708F0u},
    {0x8008F878u, 0x8008AF8Cu}, {0x80095F98u, 0x800916ACu}, {0x8007C984u, 0x8007BAC8u}, {0x8008D2D0u, 0x800878D8u},
    {0x8006D274u, 0x8006C394u}, {0x8006CCD4u, 0x8006BE48u},  // the rider items' icon and banner
};
inline constexpr MapPair HP_FREE_GL_PAIRS[] = {
    {0x8009818Cu, 0x8009374Cu}, {0x8009E228u, 0x80099860u}, {0x8009E230u, 0x80099864u}, {0x800A3FECu, 0x8009BE9Cu},
    // the lap times': the player, the race state, the reference times' and the extensions' tables
    {0x800A3DA0u, 0x8009BC58u}, {0x8009E234u, 0x80099868u}, {0x800A3D90u, 0x8009BC50u}, {0x800A3D70u, 0x8009BC30u},
    // the text-pointer block's two extra words of the race set-up
    {frk::text_extra, 0x80091C68u}, {frk::text_extra2, 0x80091C70u},
};
// BP's angle dial, as HP's own routine.
inline constexpr MapPair HP_BP_FN_PAIRS[] = {{bpk::angle_item, 0x8006C424u}};
inline constexpr MapRun HP_FREE_GL_RUNS[] = {
    {0x800976C8u, 0x800976F0u, (s32)(0x80092E60u - 0x800976C8u)},  // the banner's two 20-byte sprite records
    {0x80098000u, 0x8009800Au, (s32)(0x80093474u - 0x80098000u)},  // the intro's text
    {0x8009E170u, 0x8009E1F2u, (s32)(0x800997A8u - 0x8009E170u)},  // ghost rows by course, and their counter
    {0x800A3318u, 0x800A3338u, (s32)(0x8009B1D0u - 0x800A3318u)},  // the two saved CLUTs
    {0x800A3358u, 0x800A3378u, (s32)(0x8009B210u - 0x800A3358u)},
    {0x800A3A58u, 0x800A3A6Au, (s32)(0x8009B910u - 0x800A3A58u)},  // the ghost record
    {0x800A2D04u, 0x800A2D14u, (s32)(0x8009AB9Cu - 0x800A2D04u)},  // the leader's four gate times
};
// The race start's two text pointers lie in the run of the effect pairs
// before them; the ghost set-up is HP's copy of FREE's, camera mode 5 HP's
// own routine in the place of FREE's.
inline constexpr MapRun HP_START_RUNS[] = {{0x8008AA98u, 0x8008AAACu, 0x71BC}};
inline constexpr auto HP_GL_RUNS = map_rows_join(HP_DATA_RUNS, HP_START_RUNS);
inline constexpr MapPair HP_START_FREE_ROWS[] = {{0x80081CD0u, 0x80080E14u}, {frk::camera_mode5, 0x80080E88u}};
inline constexpr auto HP_FREE_FNS = map_rows_join(HP_FREE_FN_PAIRS, HP_START_FREE_ROWS);
// FREE's rider is SBC1's with 8 bytes of its own at +2044 (HP has none).
inline constexpr MapRun HP_FREE_RIDER_RUNS[] = {
    {0, 2044, 0}, {2052, 2112, -8}, {2112, 3600, 164}, {3600, rr::SIZE + 8, 2400}};

struct HpMap : OverlayBase {
  static constexpr const char *name = "hp";
  static constexpr u32 rider_size = HP_RIDER_SIZE;
  static constexpr u32 jump_zone_ids = 98;
  // Characters 5 and 6 ride boards 12 and 13, 5 without a texture of its
  // own, 6 with the model tables' second layout; the race load reads the
  // lower file table with its second offset table.
  static constexpr s32 small_rider = 5, small_board = 12;
  static constexpr s32 second_model_rider = 6, second_board = 13;
  static constexpr bool race_files_low = true, second_offsets = true;
  static constexpr u32 load_frame = 184, load_rect = 104;
  // Camera mode 5 is HP's own routine; the follow camera aims and smooths
  // its pitch faster and keeps its distance.
  static constexpr u32 camera_pitch_rise_shift = 5, camera_pitch_fall_shift = 4;
  static constexpr bool camera_follow_steady = true;
  // The small characters' voice cues are HP's sounds; label 16 of the
  // second HUD set is HP's picture.
  static constexpr s32 say_folded[3] = {49, 47, 48};
  static constexpr bool hud2_own_label16 = true;
  static constexpr u16 hud2_label16[3] = {320, 48, 784};
  // The run record holds 49 jump slots; the rider update keeps its probe
  // lower in a smaller frame and emits no particles.
  static constexpr u32 record_slots = 49, record_size = 17584;
  static constexpr u32 update_frame = 144, update_probe = 16;
  static constexpr bool update_emits = false;
  // A jump's total counts HP's direction points; the seconds counter shows
  // three digits ten pixels further left; the race HUD panel has a smaller
  // frame and no results part.
  static constexpr bool checksum_byte7 = true;
  static constexpr u32 seconds_digits = 3;
  static constexpr s32 seconds_dx = -10;
  static constexpr u32 race_hud_frame = 96;
  static constexpr bool race_hud_results = false;
  // A move takes back half its drop below the ground. The zone edges copy the
  // kind-8 zone sounds into their frame, open a jump slot with a voice
  // request that plays nothing and announce the fifth sound zone with 47.
  static constexpr s32 move_drop_share = 2;
  static constexpr bool zone_sounds_on_stack = true;
  static constexpr s32 zone_jump_voice = -1, zone_fifth_voice = 47;
  // The frame end keeps the view's result in its frame and forces two blanks
  // a frame in mode 3 while the rider waits; the view draws the scenery 3
  // segments deep, no particles, and the rider's objects at its character's
  // scale (slot 0).
  static constexpr bool end_frame_stores_view_result = true, frame_interval_reset = true;
  static constexpr u32 scenery_near = 3;
  static constexpr bool view_particles = false, view_slot_zero = true;
  // The rider items add FREE's split, icon and banner and the angle item
  // (a routine of HP's own); one rider keeps gate times.
  static constexpr u32 fx2_frame = 80;
  static constexpr bool fx2_split_items = true;
  static constexpr u32 lap_riders = 1;
  // The race set-up: one particle for the player's emitter, the dome's
  // course from the race settings (a 72-byte allocation frame), no second
  // race word, no score entries, r1 left alone, the scenery 18 segments
  // deep, and the race start ends with the ghost.
  static constexpr u32 alloc_frame = 72, rider_particles = 1, race_start_word = 0;
  static constexpr bool colour_by_kind = true, score_defaults = false, r1_data_base = false, sets_ghost = true;
  static constexpr s32 scenery_depth = 18;
  static constexpr MapTable fns{nullptr, 0, HP_CODE_RUNS, (int)std::size(HP_CODE_RUNS), false, 0, 0};
  static constexpr MapTable gls{nullptr, 0, HP_GL_RUNS.data(), (int)HP_GL_RUNS.size(), false, 0, 0};
  static constexpr MapTable rfs{nullptr, 0, HP_RIDER_RUNS, (int)std::size(HP_RIDER_RUNS), false, 0, 0};
  static constexpr MapTable sbc2_fns{HP_SBC2_FN_PAIRS, (int)std::size(HP_SBC2_FN_PAIRS), nullptr, 0, false, 0, 0};
  static constexpr MapTable sbc2_gls{HP_SBC2_GL_PAIRS, (int)std::size(HP_SBC2_GL_PAIRS), HP_SBC2_GL_RUNS,
                                     (int)std::size(HP_SBC2_GL_RUNS), false, 0, 0};
  static constexpr MapTable sbc2_rfs{};
  static constexpr MapTable free_fns{HP_FREE_FNS.data(), (int)HP_FREE_FNS.size(), nullptr, 0, false, 0, 0};
  static constexpr MapTable free_gls{HP_FREE_GL_PAIRS, (int)std::size(HP_FREE_GL_PAIRS), HP_FREE_GL_RUNS,
                                     (int)std::size(HP_FREE_GL_RUNS), false, 0, 0};
  static constexpr MapTable free_rfs{nullptr, 0, HP_FREE_RIDER_RUNS, (int)std::size(HP_FREE_RIDER_RUNS), false, 0, 0};
  static constexpr MapTable bp_fns{HP_BP_FN_PAIRS, (int)std::size(HP_BP_FN_PAIRS), nullptr, 0, false, 0, 0};
};
using Hp = Overlay<HpMap>;

// HP keeps a second copy of the CLUT restore whose two saved CLUTs are
// each other's: the same code under a map that swaps them.
inline constexpr MapPair HP_CLUT_SWAP[] = {{0x800903A0u, 0x8009B210u}, {0x800903E0u, 0x8009B1D0u}};
struct HpClutSwapMap : HpMap {
  static constexpr MapTable gls{HP_CLUT_SWAP, (int)std::size(HP_CLUT_SWAP), nullptr, 0, false, 0, 0};
};
using HpClutSwap = Overlay<HpClutSwapMap>;

// The second banner wrapper: the same code calling HP's copy of FREE's
// banner routine in place of its copy of the engine's.
inline constexpr MapPair HP_OWN_BANNER[] = {{0x8007A680u, 0x8007AF4Cu}};
struct HpOwnBannerMap : HpMap {
  static constexpr MapTable fns{HP_OWN_BANNER, (int)std::size(HP_OWN_BANNER), nullptr, 0, false, 0, 0};
};
using HpOwnBanner = Overlay<HpOwnBannerMap>;

}  // namespace race
