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
// reference), looked up through O by a named key:
//   O::fn(fn::findSegment)   an engine routine's guest address (gcall(O::fn(..)))
//   O::gl(g::gravity_fast)   a global's or a table's guest address
//   O::rf(rr::VEL)           a RaceRider field offset (r + O::rf(rr::VEL))
// Those are keyed by SBC1's values, the engine's reference. A routine that
// some overlays copied from SBC2 or from FREE names that overlay's values and
// says so: O::fn<Sbc2Ref>(a), O::gl<FreeRef>(a), O::rf<FreeRef>(off). Every
// race overlay loads at one base, so the same number means another thing in
// each reference, and each map keeps one set of tables per reference it
// serves (fns/gls/rfs for SBC1, sbc2_fns... for SBC2, free_fns... for FREE,
// bp_fns and bp_gls for the few values BP had first).
// Addresses of the main executable (below 0x8005AEA8: the libraries, the
// main program's data such as the identity matrix) are written plain and are
// never looked up: a lookup of one fails the build. The lookups are
// consteval, so an address or offset that O's map does not define fails the
// build in the instance that uses it: the compiler proves that each overlay
// only runs with values its map defines. Offsets inside other records
// (ContactRecord, RiderView, AnimModel...) are the same in every overlay and
// stay plain. Differences beyond addresses are traits (RACE_TRAIT below:
// declared with the engine's value beside the routines that read them, set
// as constexpr members of the map) tested by if constexpr, never a copy of
// the routine; file-static helpers the routine needs are templates too,
// named as the game's routines are. Above each routine stands the guest
// address and registered name of its copy in its reference overlay (a test
// holds them to the registry rows).
//
//   // 0x80061B04 sbc1_apply_gravity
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
#include <array>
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

// Two lists of rows as one, a's rows before b's (so they win where both
// define a value).
template <class T, std::size_t N, std::size_t M>
constexpr std::array<T, N + M> map_rows_join(const T (&a)[N], const T (&b)[M]) {
  std::array<T, N + M> r{};
  for (std::size_t i = 0; i < N; i++) r[i] = a[i];
  for (std::size_t i = 0; i < M; i++) r[N + i] = b[i];
  return r;
}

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

// A trait: where one overlay's copy of a family of routines differs from
// the engine's, read as name<O>(). A map sets it as a static constexpr member
// of that name; a map that does not runs the engine's value, given where the
// trait is declared: beside the routines that read it, with a line saying
// what it varies.
#define RACE_TRAIT(type, name, engine_value)                 \
  template <class O>                                         \
  consteval type name() {                                    \
    if constexpr (requires { O::name; }) return O::name;     \
    else return engine_value;                                \
  }
// A trait that is a list of values, read as name<O>()[i].
#define RACE_TRAIT_LIST(type, name, ...)                          \
  inline constexpr type engine_##name[] = {__VA_ARGS__};          \
  template <class O>                                              \
  consteval const type *name() {                                  \
    if constexpr (requires { O::name; }) return O::name;          \
    else return engine_##name;                                    \
  }

// A hook: a static function a map may have, called as name<O>(args...) where
// the engine's routine would go on without it (the engine's does nothing). A
// map member of that name that cannot be called so hides the hook.
#define RACE_HOOK(name)                                        \
  template <class O, class... A>                               \
  constexpr void name(A &&...a) {                              \
    if constexpr (requires { O::name(a...); }) O::name(a...);  \
  }

// What every map derives from; the traits it sets are its own members.
// scripts/map_members.py fails the build on a map member that is none of a
// declared trait or hook, a table, the name, or the rows its tables are built
// from.
struct OverlayBase {};

// ---- Traits: the rider record's shape, which later overlays grew --------------------
RACE_TRAIT(u32, rider_size, rr::SIZE)  // bytes of the rider record
RACE_TRAIT(u32, jump_zone_ids, 12)  // entries of the rider's jump-zone list (set up to -1, the last one overwritten)
RACE_TRAIT(u32, record_slots, 6)  // jump slots of the rider's run record
RACE_TRAIT(u32, record_size, 15348)  // bytes of the rider's run record

// The references a value can be keyed by. Each names the tables of a map that
// serve its keys; a map without them cannot run a routine of that reference,
// and the build says so at the instance.
#define RACE_REFERENCE(name, fns_, gls_, rfs_)                                                \
  struct name {                                                                               \
    template <class M> static constexpr auto fns() -> decltype((M::fns_)) { return M::fns_; } \
    template <class M> static constexpr auto gls() -> decltype((M::gls_)) { return M::gls_; } \
    template <class M> static constexpr auto rfs() -> decltype((M::rfs_)) { return M::rfs_; } \
  };
RACE_REFERENCE(Sbc1Ref, fns, gls, rfs)
RACE_REFERENCE(Sbc2Ref, sbc2_fns, sbc2_gls, sbc2_rfs)
RACE_REFERENCE(FreeRef, free_fns, free_gls, free_rfs)
// BP's own routines and words that later overlays carry too: no routine is
// written from BP's values, only the rows of what BP had first.
RACE_REFERENCE(BpRef, bp_fns, bp_gls, bp_rfs)
// The main selection menu's own routines that the scripted-object engine
// calls when the menu runs it.
RACE_REFERENCE(MenuRef, menu_own_fns, menu_own_gls, menu_own_rfs)

// Values that only some overlays have, as rows keyed by the overlay that
// first had them (BP's own addresses, FREE's): a routine tests whether its
// map has the row (O::has_fn, O::has_gl) and, when it has, looks it up.
namespace bpk {
constexpr u32 gauge = 0x8006B1ECu, speed_glow = 0x8006B320u, angle_item = 0x8006B098u;  // routines
constexpr u32 glow_reset = 0x800854B4u;  // the speed glow's reset, called by the race start
constexpr u32 glow_switch = 0x800A0248u;  // the word that switches the speed glow on
constexpr u32 gauge_images = 0x800A00B0u;  // the gauge's two 64-byte images
constexpr u32 gauge_switch = 0x8009DA34u;  // the word that switches the gauge's number on
}  // namespace bpk
namespace frk {
constexpr u32 camera_mode5 = 0x80081D44u;  // the routine of camera mode 5, its v0 the result
constexpr u32 rider_scales = 0x8009E228u;  // the riders' scale words (4,096: full size)
constexpr u32 text_extra = 0x80096554u, text_extra2 = 0x8009655Cu;  // words +12, +16 of the text-pointer block
constexpr u32 model_copies = 0x800A2D44u;  // model index 2's darkened copy, the next word index 3's
// The track model's buffers: display objects (16 bytes each) and coordinates (80 bytes each).
constexpr u32 track_objects = 0x800A3D94u, track_coords = 0x800A3FA8u;
// FREE's four entrants (4,744 bytes each), the word before them the view-block pointer's copy.
constexpr u32 entrants = 0x8009E24Cu, entrant_view = 0x8009E248u;
constexpr u32 race_settings = 0x800A3FECu;  // the race settings pointer (s16 race kind at +20)
constexpr u32 riders = 0x800A3DA0u;  // the two riders' pointers
constexpr u32 initRacers = 0x800643B8u, rider_setup = 0x80064930u, set_ghost = 0x80081CD0u;
constexpr u32 stored_record = 0x800A2DB4u;  // the stored record the main program unpacks (mode 8)
constexpr u32 kept_record = 0x800A3FDCu;  // the record kept for rider b
// The split items of the riders' second effects pass.
constexpr u32 drawPrimsE078 = 0x8006CC48u, animIcon = 0x8006D274u, sort_banner = 0x8006CCD4u;
}  // namespace frk
namespace mnk {
constexpr u32 find_part = 0x80075068u;  // the model part bearing a key (v0 0: none)
}  // namespace mnk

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
  // Whether the map has a row for a (false when it serves no values of R).
  template <class R = Sbc1Ref>
  static consteval bool has_fn(u32 a) {
    u32 v = 0;
    if constexpr (requires { R::template fns<M>(); }) return map_try(R::template fns<M>(), a, &v);
    else return false;
  }
  template <class R = Sbc1Ref>
  static consteval bool has_gl(u32 a) {
    u32 v = 0;
    if constexpr (requires { R::template gls<M>(); }) return map_try(R::template gls<M>(), a, &v);
    else return false;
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
