// The race engine: one source of readable functions that every race overlay
// (SBC1, SBC2, BP, FREE, HP, OMT) runs with its own addresses.
// Everything here is static inline or a template, so each table file keeps
// its own copies of what it instantiates.
//
// How an engine routine is written. A routine is a function template on its
// overlay O, in a header of readable/race/ (one per group of routines),
// static inline, state in guest memory only (per-call context in host
// locals, nothing file-static). Every overlay-dependent value is written as
// its value in the overlay the routine was first written for (its
// reference), looked up through O:
//   O::fn(0x8006f508)   an engine routine's guest address (gcall(O::fn(..)))
//   O::gl(0x8008abb4)   a global's or a table's guest address
//   O::rf(18656)        a RaceRider field offset (r + O::rf(rr::VEL))
// Those are keyed by SBC1's values, the engine's reference. A routine that
// some overlays copied from SBC2 or from FREE names that overlay's values and
// says so: O::fn<Sbc2Ref>(a), O::gl<FreeRef>(a), O::rf<FreeRef>(off). Every
// race overlay loads at one base, so the same number means another thing in
// each reference, and each map keeps one set of tables per reference it
// serves (fns/gls/rfs for SBC1, sbc2_fns... for SBC2, free_fns... for FREE).
// Addresses of the main executable (below 0x8005AEA8: the libraries, the
// main program's data such as the identity matrix) are written plain and are
// never looked up: a lookup of one fails the build. The lookups are
// consteval, so an address or offset that O's map does not define fails the
// build in the instance that uses it: the compiler proves that each overlay
// only runs with values its map defines. Offsets inside other records
// (ContactRecord, RiderView, AnimModel...) are the same in every overlay and
// stay plain. Differences beyond addresses are traits of the map (constexpr
// members, default in OverlayBase) tested by if constexpr, never a copy of
// the routine; file-static helpers the routine needs are templates too,
// named as the game's routines are.
//
//   template <class O> static inline void eng_apply_gravity(void) {
//     u32 r = gr(A0);
//     s32 n = rds32(r + O::rf(rr::HOLD));
//     s32 gy = rds32(O::gl(g::gravity_air));
//     gcall(O::fn(fn::projectOnGround), ...);
//   }
//
// How an overlay's registry file is written. readable/<overlay>/<file>.cpp
// is an ordinary table file (readable/kit.h): GAME_FILE, the kit, its row
// header, then this header and the engine headers it serves; each function
// of the rows is a one-line instance of the engine routine for the
// overlay's map, and the table lists them in row order:
//
//   #define GAME_FILE sbc1_a
//   #include "readable/kit.h"
//   #include "readable/rows/sbc1_a.h"
//   #include "readable/race/engine.h"
//   #include "readable/race/physics.h"
//   using namespace race;
//   static void sbc1_apply_gravity_(void) { eng_apply_gravity<Sbc1>(); }
//   const GameEntry game_sbc1_a[] = {GAME_ENTRY(sbc1_apply_gravity), GAME_TABLE_END};
//
// A new overlay's map is a struct deriving from OverlayBase with its tables
// (MapTable: exact pairs first, then runs that move a range by one offset;
// a record moved as a whole is a run over its bytes) and is used as
// Overlay<ItsMap>. tests/race_diff.h runs an instance for SBC1 and for
// another map on the same state laid out at both layouts and compares what
// they do: every engine routine passes it.
#pragma once
#include <cstddef>

#include "readable/kit.h"
#include "readable/race/records.h"

namespace race {

// Main-executable code and data end here; overlays load above.
constexpr u32 MAIN_END = 0x8005AEA8u;

struct MapPair {
  u32 from, to;
};
// [lo, hi) moved by `by` bytes.
struct MapRun {
  u32 lo, hi;
  s32 by;
};
// One kind of rows of a map: exact pairs (routine pairs, exceptions) are
// looked up before runs. identity: every value in [id_lo, id_hi) is itself.
struct MapTable {
  const MapPair *pairs = nullptr;
  int npairs = 0;
  const MapRun *runs = nullptr;
  int nruns = 0;
  bool identity = false;
  u32 id_lo = 0, id_hi = 0;
};

// The lookup shared by the build-time lookups and by the tests' mapping of
// traces: false when the table does not define v.
constexpr bool map_try(const MapTable &t, u32 v, u32 *out) {
  for (int i = 0; i < t.npairs; i++)
    if (t.pairs[i].from == v) return *out = t.pairs[i].to, true;
  for (int i = 0; i < t.nruns; i++)
    if (v >= t.runs[i].lo && v < t.runs[i].hi) return *out = (u32)((s32)v + t.runs[i].by), true;
  if (t.identity && v >= t.id_lo && v < t.id_hi) return *out = v, true;
  return false;
}

// Never defined as constexpr: a lookup that reaches one of these is no
// constant expression, and the build stops at the instance that made it.
void race_overlay_map_does_not_define_this_address(void);
void race_overlay_map_does_not_define_this_rider_field(void);
void race_main_executable_addresses_are_never_looked_up(void);

// Traits every map inherits; a near variant overrides the one it differs by.
struct OverlayBase {
  static constexpr u32 rider_size = rr::SIZE;
  // Object commands: a model-part lookup routine links parts (0: slots are exchanged); the scratch frame's matrix and parameters.
  static constexpr u32 anim_part_lookup = 0, anim_scratch_matrix = 40, anim_scratch_param = 72;
  // The end of frame keeps the player view's result in its own frame (SBC2).
  static constexpr bool end_frame_stores_view_result = false;
  // Texture x of the second HUD label sprite (SBC2 takes it 4 further).
  static constexpr u16 hud2_label1_tex_x = 0x174;
  // The rider set-up also fills the two records SBC2 inserted at +2044.
  static constexpr bool rider_inserted_records = false;
  // Race set-up, frame end and drawing of OMT's copies (SBC1's behaviour here).
  static constexpr s32 small_rider = -1;         // rider on board small_board, drawn at 3/4, no texture upload
  static constexpr s32 small_board = 0;
  static constexpr s32 second_model_rider = -1;  // rider on second_board, parts from the second offset table
  static constexpr s32 second_board = 0;
  static constexpr u32 rider_scales = 0;         // riders' scale words (4,096 = full size); 0: never scaled
  static constexpr bool race_files_low = false;  // race-file table one word lower (image +32, textures +28)
  static constexpr bool second_offsets = false;  // race file +24: a second offset table, relocated like the first
  static constexpr bool score_defaults = true;   // the race start sets the score entries' boards
  static constexpr u32 text_extra[2] = {0, 0};   // text-pointer block words +12 and +16
  static constexpr s32 scenery_depth = 0;        // fixed scenery depth limit; 0: by race kind
  static constexpr bool colour_by_kind = false;  // course colour index = race kind (else the main program's word)
  static constexpr bool racers_board_slot = true;  // rider set-up keeps its board in a frame slot
  static constexpr bool hud2_own_label16 = false;  // HUD-2 label 16 from hud2_label16 (tex x, tex y, CLUT x)
  static constexpr bool frame_interval_reset = false;  // frame end: interval 2 in state 3 while the player waits
  static constexpr u32 camera_mode5 = 0;         // routine of camera mode 5 (its v0 the result); 0: none
  static constexpr bool sets_ghost = false;      // the race start ends with FREE's ghost set-up
  static constexpr u32 load_frame = 168, load_rect = 24, alloc_frame = 64;  // guest frames of the set-up
  static constexpr bool first_person_level = false;  // first person: the rider's rotation rebuilt level (x, z angles 0) first (FREE)
  static constexpr u32 scenery_near = 1;         // player view: segments drawn without the same-side test
  static constexpr u32 speed_glow_switch = 0;    // word the collision reset also clears (BP's speed glow); 0: none
  static constexpr u32 start_glow_reset = 0;     // routine the race start calls after the effect quads; 0: none
  static constexpr u32 jump_zone_ids = 12;  // entries of the rider's jump-zone list (set up to -1, the last one overwritten)
  static constexpr u32 camera_pitch_rise_shift = 6, camera_pitch_fall_shift = 6;  // pitch filter: steps toward the delayed sample
  static constexpr bool camera_follow_steady = false;  // follow camera: pitch always aimed (raised in the air), near distance held
  static constexpr s32 say_folded[3] = {29, 26, 27};  // small characters' voice cues: [0]..[0]+4 become [1], the others [2]
  static constexpr u32 record_slots = 6, record_size = 15348;  // jump slots and bytes of the rider's run record
  static constexpr u32 update_frame = 160, update_probe = 24;  // rider update: guest frame, its probe record's place
  static constexpr bool update_emits = true;                   // rider update: emits the rider's particles
  static constexpr u32 speed_riders = 1;  // riders whose speeds the shadow step refreshes (the first one's shown)
  static constexpr u32 freed_riders = 3;  // riders whose blocks the race teardown of SBC2's form releases
  // The player view and the speed update serve the three full riders (SBC2).
  static constexpr bool three_full_riders = false;
  // The course walk records at which depth it came to each competitor (SBC2).
  static constexpr bool walk_view_depths = false;
  // A jump's total also counts its byte +7 (HP's direction points).
  static constexpr bool checksum_byte7 = false;
  // Seconds counter: digits drawn (the count is held below 10^digits) and the x shift of the number.
  static constexpr u32 seconds_digits = 2;
  static constexpr s32 seconds_dx = 0;
  // Race HUD panel: its guest frame, and the results part drawn after the mode's panel.
  static constexpr u32 race_hud_frame = 104;
  static constexpr bool race_hud_results = true;
  // Race load: files +16, +20 the two riders' model data kept as loaded, the offset tables at +24, +28 (FREE).
  static constexpr bool rider_model_files = false;
  // Race load: file +40 a second image, its CLUT on row 500, its pixels at (608, 0) (FREE).
  static constexpr bool second_race_image = false;
  // Race load: the gauge's two 64-byte images it clears, the second taking the CLUT at (784, 451); 0: none (BP).
  static constexpr u32 load_gauge_images = 0;
  // Model loader: the word holding model index 2's data, the next word index 3's (darkened copies); 0: none (FREE).
  static constexpr u32 model_copies = 0;
  // Entrant set-up: entrants 2 and 3 load model index 2 and 3 (FREE); its guest frame.
  static constexpr bool racers_model_by_entrant = false;
  static constexpr u32 racers_frame = 1080;
  // Entrant set-up: the statistics asked for kind 0 (else a1 stays as the allocation left it) (FREE).
  static constexpr bool racers_stats_kind0 = false;
  // The rider set-up also fills the record FREE inserted at +2044 (-1, 25, 0).
  static constexpr bool rider_free_record = false;
  // Race set-up of the overlays after SBC2 (SBC1's behaviour here).
  static constexpr u32 race_riders = 1;             // riders set up (FREE: two, from four entrants, by its own routines)
  static constexpr u32 rider_flag_table = 0x80010CE4u;  // main program's s16 flags by character that the race start reads
  static constexpr u32 init_frame = 80;             // guest frame of the race initialisation
  static constexpr u32 race_start_word = 0xFFFFFFFFu;  // the initialisation's second race word
  static constexpr u32 rider_particles = 8;         // particles of the player's emitter
  static constexpr bool r1_data_base = true;        // initialisation and track buffers leave a data address's upper half in r1
  static constexpr u32 start_clear_word = 0;        // word the initialisation clears after the riders' scales; 0: none
  static constexpr u32 collide_frame = 176;  // guest frame of the wall test (BP's is 184, the slots unmoved)
  static constexpr bool collide_sound_edges = false;  // wall kinds 9 and 10 only queue sound 11, never stop the rider (BP)
  // Bump sounds of kinds 3, 9, 10, 27; of kind 30; of kinds 5, 7, 29, 34, 35 (0: 30 on course 5, else 11).
  static constexpr s32 bump_sounds[3] = {11, 11, 0};
  static constexpr s32 bump_say_cue = 45;  // the announcement of a stumble or a small fall after a bump
  // The player view draws FREE's two riders (the first one's particles only, no markers).
  static constexpr bool two_full_riders = false;
  // The player view draws the player's particles (HP draws none), and its objects with slot 0 in a2 (BP, HP).
  static constexpr bool view_particles = true, view_slot_zero = false;
  // Rider effects outside mode 3: BP's gauge (with its number switch) and speed glow; 0: none.
  static constexpr u32 fx_gauge = 0, fx_gauge_switch = 0, fx_speed_glow = 0;
  // Second rider effects: guest frame, FREE's split, icon and banner items first (HP), the jump slots (BP none).
  static constexpr u32 fx2_frame = 72;
  static constexpr bool fx2_split_items = false, fx2_jump_slots = true;
  static constexpr u32 fx2_angle_item = 0;  // routine of the angle item before the race HUD; 0: none
  static constexpr u32 lap_riders = 2;      // riders whose gate times FREE's lap times keep (HP one)
};

// The references a value can be keyed by. Each names the tables of a map that
// serve its keys; a map without them cannot run a routine of that reference,
// and the build says so at the instance.
struct Sbc1Ref {
  template <class M> static constexpr const MapTable &fns() { return M::fns; }
  template <class M> static constexpr const MapTable &gls() { return M::gls; }
  template <class M> static constexpr const MapTable &rfs() { return M::rfs; }
};
struct Sbc2Ref {
  template <class M> static constexpr const MapTable &fns() { return M::sbc2_fns; }
  template <class M> static constexpr const MapTable &gls() { return M::sbc2_gls; }
  template <class M> static constexpr const MapTable &rfs() { return M::sbc2_rfs; }
};
struct FreeRef {
  template <class M> static constexpr const MapTable &fns() { return M::free_fns; }
  template <class M> static constexpr const MapTable &gls() { return M::free_gls; }
  template <class M> static constexpr const MapTable &rfs() { return M::free_rfs; }
};

template <class M>
struct Overlay : M {
  using Map = M;
  template <class R = Sbc1Ref>
  static consteval u32 fn(u32 a) {
    if (a < MAIN_END) race_main_executable_addresses_are_never_looked_up();
    u32 v = 0;
    if (!map_try(R::template fns<M>(), a, &v)) race_overlay_map_does_not_define_this_address();
    return v;
  }
  template <class R = Sbc1Ref>
  static consteval u32 gl(u32 a) {
    if (a < MAIN_END) race_main_executable_addresses_are_never_looked_up();
    u32 v = 0;
    if (!map_try(R::template gls<M>(), a, &v)) race_overlay_map_does_not_define_this_address();
    return v;
  }
  template <class R = Sbc1Ref>
  static consteval u32 rf(u32 off) {
    u32 v = 0;
    if (!map_try(R::template rfs<M>(), off, &v)) race_overlay_map_does_not_define_this_rider_field();
    return v;
  }
};

// SBC1: the identity over the overlay's range and over the rider record.
struct Sbc1Map : OverlayBase {
  static constexpr const char *name = "sbc1";
  static constexpr MapTable fns{nullptr, 0, nullptr, 0, true, MAIN_END, 0x80200000u};
  static constexpr MapTable gls{nullptr, 0, nullptr, 0, true, MAIN_END, 0x80200000u};
  static constexpr MapTable rfs{nullptr, 0, nullptr, 0, true, 0, rr::SIZE};
};
using Sbc1 = Overlay<Sbc1Map>;

// ---- Small helpers of the rider physics -----------------------------------------

// An angle difference wrapped into -2048..2047 (low 12 bits sign-extended).
static inline s32 ang12(s32 a) { return (s32)((u32)a << 20) >> 20; }
// Copies n words ascending, a word read then written.
static inline void copy_words(u32 dst, u32 src, int n) {
  for (int i = 0; i < n; i++) wr32(dst + 4 * (u32)i, rd32(src + 4 * (u32)i));
}

}  // namespace race
