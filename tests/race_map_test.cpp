// Each overlay's map against the overlay's own figures. A wrong row of a map
// is invisible to the differential rig (both instances run under it), so
// every routine pair, every member of every record row, every single global
// and the rider layout are checked here, and so are the registered rows: an
// engine routine's registered address must be where the map puts it.
// Another overlay joins with a figures table of its own and one line in
// MapFigures.OverlaysMatchTheirFigures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "rf_harness.h"
#include "readable/kit.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/map_free.h"
#include "readable/race/map_hp.h"
#include "readable/race/map_sbc2.h"

namespace {

using namespace race;

// One expected row of a map: the key is the reference overlay's address or rider-record offset,
// the value is where the overlay under test has the same thing. Routines, globals and fields all
// use this type, and the list a row stands in decides which table it is looked up in. Nothing in
// the type tells the two numbers apart, so keep the reference's value first.
struct Pair {
  u32 from, to;
};
// A stretch of globals that moved as one block. A member m is expected at first + m + by: the row
// {0x8008AA88, 0x279C, {0, 2}} wants 0x8008AA88 at 0x8008D224 and 0x8008AA8A at 0x8008D226.
// Members are looked up one at a time, so a map run that stops short inside the block fails on the
// very member it left out.
struct Record {
  u32 first;  // reference address of the record's first member
  // Added in u32 arithmetic, so a block that lies lower in the overlay than in the reference takes
  // the wrapped difference. 0x800997A8 - 0x8009E170 is held as 0xFFFFB638, and 0x8009E170 plus
  // that comes back to 0x800997A8.
  u32 by;     // the overlay's address minus the reference's
  // Byte offsets from first, not addresses. The list need not hold 0: FREE's record at 0x8008FD4C
  // begins with offset 3, so its first lookup is 0x8008FD4F and the base address itself is not
  // asked for.
  std::vector<u32> members;
};
// Everything expected of one map, written down apart from the map's own rows so that a slip in one
// is not copied into the other. The figure functions fill it by position, so the order of these
// fields is the order of their braces. A new list belongs at the end with a default, or the
// existing initialisers would land in the wrong fields.
struct Figures {
  // Entry addresses. They are looked up first, so their faults head the list map_faults returns;
  // the planted tests compare that list element by element, which makes the order of rows part of
  // what they expect.
  std::vector<Pair> routines;
  std::vector<Record> records;
  // An address may also be a record member. Both entries are then looked up, and a bad row for it
  // is reported twice, as the planted clear-colour row shows.
  std::vector<Pair> globals;  // single globals outside the records
  // Offsets into the rider record, so {0, 0} is a real row and not padding. Where an overlay's
  // record grows, the offsets just before and at the growth are both listed (2043 and 2044, 2102
  // and 2104), which pins the boundary from both sides.
  std::vector<Pair> fields;   // rider-record offsets
  // Registered copies: the reference routine's name and the overlay's.
  std::vector<std::pair<const char *, const char *>> registered;
  // Keyed by SBC2's values, for an overlay that copies SBC2's routines.
  std::vector<Pair> sbc2_routines = {};
  // Same idea as globals with an SBC2 address as the key. These go to M::sbc2_gls; a map without
  // such tables turns any entry here into a single fault instead of being skipped in silence.
  std::vector<Pair> sbc2_globals = {};
  // Offsets in SBC2's rider record, which is 16 bytes longer than SBC1's from +2044 on. The same
  // field therefore has another key here than in fields: 2044 there is 2060 here.
  std::vector<Pair> sbc2_fields = {};
  // Name pairs whose first name is SBC2's routine. BP is the one figure set here that fills it;
  // the others leave it empty and the check passes over it.
  std::vector<std::pair<const char *, const char *>> sbc2_registered = {};
};

// What the map gets wrong, one line each.
template <class M, class R = Sbc1Ref>
std::vector<std::string> map_faults(const Figures &f) {
  // Faults come out in a fixed order: routines, record members, single globals, rider fields, the
  // SBC2-keyed lists in the same order, then the registered names. An empty vector means that each
  // listed figure agreed. Nothing stops at the first fault, so one run shows all the rows that
  // need attention.
  std::vector<std::string> out;
  // Shared by the two lambdas below and overwritten for each message; push_back makes its own
  // string from it at once. snprintf is given the size, so a longer name would be cut short and
  // not run past the end.
  char b[160];
  // Looks one key up and records at most one fault. A key the table does not hold and a key with
  // another value get different texts, because the first calls for a new row and the second for a
  // corrected one. The kind word tells apart tables whose keys look alike, such as SBC1 and SBC2
  // globals.
  auto want = [&](const MapTable &t, const char *kind, u32 from, u32 to) {
    u32 v = 0;
    if (!map_try(t, from, &v)) {
      snprintf(b, sizeof b, "%s %08x: not in the map (want %08x)", kind, from, to);
      out.push_back(b);
    } else if (v != to) {
      snprintf(b, sizeof b, "%s %08x: map gives %08x, want %08x", kind, from, v, to);
      out.push_back(b);
    }
  };
  // R chooses which keying of M is under test: with Sbc1Ref the figures' keys are SBC1's, with
  // Sbc2Ref or FreeRef they are SBC2's or FREE's. The same figure type and the same loops
  // therefore serve HP's three sets of tables.
  for (const Pair &p : f.routines) want(R::template fns<M>(), "routine", p.from, p.to);
  // The expected value is built from the record's distance, not read from the map, so a run with a
  // wrong distance fails on all its listed members and a run with a wrong end fails on those
  // beyond it.
  for (const Record &r : f.records)
    for (u32 m : r.members) want(R::template gls<M>(), "global", r.first + m, r.first + m + r.by);
  // Single globals are checked after the records through the same table. Where a figure names an
  // address that is also a record member, the two must agree or one of them is bound to fail.
  for (const Pair &p : f.globals) want(R::template gls<M>(), "global", p.from, p.to);
  // Rider fields go through their own table of small offsets. Fields an overlay keeps in place
  // still need a row that gives the same number back; a lookup that finds nothing is a fault here
  // too.
  for (const Pair &p : f.fields) want(R::template rfs<M>(), "rider field", p.from, p.to);
  // Asked at compile time, since a map need not declare the SBC2-keyed tables at all. In a
  // template the branch not taken is not instantiated, so M::sbc2_gls and M::sbc2_rfs are named
  // just for maps that have sbc2_fns. A map that gains the first table must therefore gain all
  // three.
  if constexpr (requires { M::sbc2_fns; }) {
    for (const Pair &p : f.sbc2_routines) want(M::sbc2_fns, "SBC2 routine", p.from, p.to);
    for (const Pair &p : f.sbc2_globals) want(M::sbc2_gls, "SBC2 global", p.from, p.to);
    for (const Pair &p : f.sbc2_fields) want(M::sbc2_rfs, "SBC2 rider field", p.from, p.to);
  } else if (!f.sbc2_routines.empty() || !f.sbc2_globals.empty() || !f.sbc2_fields.empty()) {
    // Figures were supplied but there is nothing to hold them against. Without this line the whole
    // SBC2-keyed part would pass with no lookup done.
    out.push_back("no tables keyed by SBC2's values");
  }
  // Compares the map with the addresses the routines are registered under. This catches a figure
  // and a map row that share the same mistake, because the registered address comes from a third
  // place.
  auto registered = [&](const MapTable &t, const std::vector<std::pair<const char *, const char *>> &names) {
    for (auto [ref, own] : names) {
      // Both names are looked up in the register, and a null entry means that the name is not
      // there. A misspelt name in the figures ends up here as well.
      const GameEntry *a = rf_entry(ref), *o = rf_entry(own);
      if (!a || !o) {
        // One line per pair: the reference's name is given when it is the one not found, else the
        // overlay's own. If neither is registered, the reference's name alone is reported, so a
        // second fault can appear once the first is settled.
        out.push_back(std::string(a ? own : ref) + ": not registered");
        continue;
      }
      u32 v = 0;
      // An address the map does not hold is passed over. The routine figures already report such a
      // gap, and a second line here would spoil the count of exactly twenty faults that the
      // shortened SBC2 map is tested for.
      if (map_try(t, a->addr, &v) && v != o->addr) {
        snprintf(b, sizeof b, "%s at %08x, the map puts %s at %08x", own, o->addr, ref, v);
        out.push_back(b);
      }
    }
  };
  // This goes to M::fns whatever R is, so its names must be SBC1's on the left. The figure sets
  // keyed by SBC2's and FREE's values leave the list empty for that reason.
  registered(M::fns, f.registered);
  // The left names are SBC2's here, and their registered addresses are keys of the SBC2-keyed
  // table. The same compile-time question as above guards it, because the table may not exist in
  // M.
  if constexpr (requires { M::sbc2_fns; }) registered(M::sbc2_fns, f.sbc2_registered);
  return out;
}

// ---- SBC2 -------------------------------------------------------------------

std::vector<Pair> sbc2_routines() {
  // SBC2's place for each engine routine, one by one, because the distance does not carry over
  // from a neighbour. 0x800692C8 goes to 0x8006AFB8 and 0x80069E4C to 0x8006AFE0: the two are
  // 0xB84 bytes apart in SBC1 and 0x28 apart in SBC2. The first block ends with 0x8008A5D8, and
  // the twenty rows from 0x80087B40 to there are the ones the shortened map below loses.
  return {
      {0x8005D6A4, 0x8005DC38}, {0x8005DAC8, 0x8005E1F0}, {0x8005E93C, 0x8005F0F8},
      {0x8005EBEC, 0x8005F4D8}, {0x8005F7BC, 0x80060548}, {0x80060054, 0x80061D9C},
      {0x800601E0, 0x80061F28}, {0x80060478, 0x800621C0}, {0x80061B04, 0x800638C0},
      {0x80063780, 0x8006545C}, {0x80063B04, 0x800657E0}, {0x80064050, 0x80065DAC},
      {0x80064B94, 0x80066894}, {0x8006500C, 0x80066D50}, {0x8006524C, 0x80066F90},
      {0x80069010, 0x8006AD00}, {0x8006A1EC, 0x8006B380}, {0x8006A27C, 0x8006B410},
      {0x8006A78C, 0x8006B920}, {0x8006ACA0, 0x8006BE34}, {0x8006C35C, 0x8006D720},
      {0x8006C570, 0x8006D934}, {0x8006CE5C, 0x8006E220}, {0x8006CF6C, 0x8006E330},
      {0x8006DC8C, 0x8006F050}, {0x8006DF90, 0x8006F354}, {0x8006EB98, 0x8006FF5C},
      {0x8006F508, 0x800708CC}, {0x8006F5F4, 0x800709B8}, {0x8006F6E8, 0x80070AAC},
      {0x8006FD50, 0x80071114}, {0x8006FF70, 0x80071334}, {0x800701BC, 0x80071580},
      {0x80070418, 0x800717DC}, {0x80070868, 0x80071C2C}, {0x80070DA8, 0x8007216C},
      {0x80071478, 0x80072860}, {0x80071BA4, 0x80072F8C}, {0x80071D38, 0x80073120},
      {0x8007232C, 0x80073714}, {0x80072CA0, 0x80074088}, {0x80074894, 0x800758BC},
      {0x80074AA8, 0x80075AD0}, {0x80075A94, 0x80076ABC}, {0x80075CD0, 0x80076CF8},
      {0x8007617C, 0x800770F4}, {0x800764FC, 0x80077474}, {0x8007663C, 0x800775B4},
      {0x80076778, 0x800776F0}, {0x80076B6C, 0x80077AE4}, {0x80079C28, 0x8007AB10},
      {0x8007A5D8, 0x8007B4C0}, {0x8007A680, 0x8007B568}, {0x8007A930, 0x8007B818},
      {0x8007AB0C, 0x8007B9F4}, {0x8007D6F0, 0x8007E5D8}, {0x8007D77C, 0x8007E664},
      {0x8007D814, 0x8007E6FC}, {0x8007D8A8, 0x8007E790}, {0x8007DBA8, 0x8007EA90},
      {0x8007EB44, 0x8007FA2C}, {0x8007ECE4, 0x8007FBCC}, {0x8007FA78, 0x80080960},
      {0x80080218, 0x80081100}, {0x80080788, 0x80081670}, {0x800809E8, 0x800818D0},
      {0x80080AD4, 0x800819BC}, {0x80080B94, 0x80081A7C}, {0x80084A20, 0x800871BC},
      {0x80084A98, 0x80087234}, {0x80084C44, 0x800873E0}, {0x80085000, 0x8008779C},
      {0x800854F0, 0x80087C8C}, {0x80085768, 0x80087F04}, {0x80086230, 0x800889CC},
      {0x800868BC, 0x80089058}, {0x800870C0, 0x8008985C}, {0x800873CC, 0x80089B68},
      {0x80087B40, 0x8008A2DC}, {0x80087ECC, 0x8008A668}, {0x80087F24, 0x8008A6C0},
      {0x800886BC, 0x8008AE58}, {0x800888C0, 0x8008B05C}, {0x80088BE8, 0x8008B384},
      {0x80088C3C, 0x8008B3D8}, {0x80088F1C, 0x8008B6B8}, {0x80089044, 0x8008B7E0},
      {0x80089250, 0x8008B9EC}, {0x80089690, 0x8008BE2C}, {0x80089714, 0x8008BEB0},
      {0x80089AB8, 0x8008C254}, {0x80089B5C, 0x8008C2F8}, {0x8008A144, 0x8008C8E0},
      {0x8008A24C, 0x8008C9E8}, {0x8008A318, 0x8008CAB4}, {0x8008A3B4, 0x8008CB50},
      {0x8008A534, 0x8008CCD0}, {0x8008A5D8, 0x8008CD74},
      // The player view, the course walk, the speed update, the control.
      {0x8005EA98, 0x8005F254}, {0x80060174, 0x80061EBC}, {0x80061694, 0x80063430},
      {0x8005DC2C, 0x8005E354}, {0x8005DB88, 0x8005E2B0}, {0x800789BC, 0x800798A4},
      {0x80079694, 0x8007A57C}, {0x8007A058, 0x8007AF40}, {0x8005E448, 0x8005EC04},
      {0x8005E6D0, 0x8005EE8C}, {0x8005DD7C, 0x8005E4C4}, {0x8005E810, 0x8005EFCC},
      {0x8005E598, 0x8005ED54}, {0x80083F4C, 0x800866E8}, {0x8006AA38, 0x8006BBCC},
      {0x8006A2D4, 0x8006B468}, {0x800624BC, 0x80064278}, {0x80062660, 0x8006441C},
      {0x80062458, 0x80064214}, {0x80061ECC, 0x80063C88}, {0x8006A544, 0x8006B6D8},
      {0x8006213C, 0x80063EF8}, {0x80069E4C, 0x8006AFE0}, {0x800692C8, 0x8006AFB8},
      {0x80069284, 0x8006AF74}, {0x800622F0, 0x800640AC}, {0x8006A8C0, 0x8006BA54},
      {0x80068E78, 0x8006ABD4},
  };
}

std::vector<Record> sbc2_records() {
  // Neighbouring records often share a distance but stay separate, so that the map's run has to
  // cover each of them. The row for 0x80090000 stands out: the records on both sides of it move by
  // 0xABB8, while it moves by 0x10000, to 0x800A0000. A run laid across all three would put it at
  // 0x8009ABB8.
  return {
      {0x8008AA88, 0x279C, {0, 2}},
      {0x8008ABB4, 0x293C, {0}},
      {0x8008ABBC, 0x293C, {0}},
      {0x8008ABC0, 0x293C, {0}},
      {0x8008AC38, 0x293C, {0}},
      {0x8008AC58, 0x293C, {0, 3, 4, 7, 8, 11}},
      {0x8008B4E0, 0x2794, {0, 5}},
      {0x8008B4EC, 0x2794, {0}},
      {0x8008BD28, 0x26D4, {0}},
      {0x8008BD48, 0x26D0, {0, 8}},
      {0x8008BE80, 0x26D0, {0, 20, 40, 60, 80, 100}},
      {0x8008BF08, 0x26D0, {0, 2, 4, 48, 50, 52}},
      {0x8008C2D8, 0x28B0, {0}},
      {0x8008C2DC, 0x2930, {0}},
      {0x8008C6E0, 0x2930, {0, 1, 2}},
      {0x8008C7A0, 0x29E0, {0}},
      {0x8008C904, 0x29E0, {0}},
      {0x8008C90C, 0x29E0, {0}},
      {0x8008C940, 0x29E0, {0}},
      {0x8008C960, 0x29E0, {0}},
      {0x8008C970, 0x29E0, {0, 2}},
      {0x8008C9FC, 0x29E0, {0, 3, 6, 9}},
      {0x8008CADC, 0x29E0, {0, 2}},
      {0x8008CAE0, 0x29E0, {0, 40, 140, 260, 320, 400}},
      {0x8008CC98, 0x29E0, {0, 4, 6, 10}},
      {0x8008CD10, 0x29E0, {0, 2}},
      {0x8008CD18, 0x29E0, {0}},
      {0x8008E848, 0x29E0, {0}},
      {0x8008E8FE, 0x29E0, {0}},
      {0x8008E928, 0x29E0, {0, 4}},
      {0x8008E9C0, 0x29E0, {0}},
      {0x8008E9DC, 0x29E8, {0, 2, 4, 6, 10, 22, 26}},
      {0x8008EA5C, 0x29FC, {0}},
      {0x8008FCF0, 0xABBC, {0, 4, 48, 50, 52, 56, 58, 60, 62, 64, 66, 88}},
      {0x8008FDA8, 0xABC8, {0, 4, 8}},
      {0x8008FE40, 0xABB8, {0, 4, 6, 12, 14, 20, 22, 28, 36, 40, 44, 45, 56, 64, 68, 72, 76, 80, 84, 88, 92, 96, 100, 104, 108, 116, 120, 124, 128}},
      {0x8008FFBC, 0xABB8, {0, 4, 12, 20, 24, 60}},
      {0x80090000, 0x10000, {0}},
      {0x80090020, 0xABB8, {0, 4, 8, 12, 16, 20, 72, 76, 77, 78, 88, 92, 96, 100, 104}},
      {0x8009010C, 0xABB8, {0, 2, 4, 8, 10, 12, 32, 34, 36, 64, 66, 138, 210, 282}},
      {0x80090258, 0xABB8, {0}},
      {0x800903A0, 0xABB8, {0}},
      {0x800903E0, 0xABB8, {0}},
      {0x80090AC8, 0xABB8, {0}},
      {0x80090AD8, 0xABB8, {0}},
      {0x80090D98, 0xABB8, {0, 16, 32}},
      {0x80090DC8, 0xABB8, {0, 4, 8, 12, 16, 24, 26, 28, 36, 40}},
      {0x80090DFC, 0xABC0, {0, 4, 8, 12, 16, 20, 24, 25, 26, 27, 32, 33, 34, 36, 38, 40, 52, 54, 56, 60, 64, 68}},
      {0x80090FB0, 0xABC0, {0, 4, 8, 12, 13, 14, 48, 52, 56, 60, 64, 68, 72, 76, 80, 84, 88, 92, 96, 104, 112}},
      {0x8009102C, 0xABC8, {0, 2, 8, 12, 20, 28, 32, 36, 40, 44, 48, 52, 56, 68, 70, 72, 76}},
      {0x80091184, 0xABC8, {0, 4, 12, 16, 20, 24, 28, 32, 36, 40, 44, 76, 84}},
  };
}

std::vector<Pair> sbc2_globals() {
  // Singles are needed where the distance changes from one word to the next. 0x8008FD9C moves by
  // 0xABC4 and 0x8008FDA0, four bytes on, by 0xABC8; 0x8008EA60 moves by 0x29FC and 0x8008EA64 by
  // 0x2A04. The second half repeats record members on purpose: the same place is reached from two
  // sources that must agree.
  return {
      // Engine globals whose SBC2 value the race logic gives, outside the
      // records (view flag after SBC2's three rider pointers, options,
      // entrant and view blocks, fades, effect switch, models, tables).
      {0x80090DF4, 0x8009B9B4}, {0x80091028, 0x8009BBE8}, {0x8008EA60, 0x8009145C}, {0x8008EA64, 0x80091468},
      {0x8008EA68, 0x8009146C}, {0x8008EAE8, 0x800914EC}, {0x8008EDE8, 0x800917EC}, {0x8008F7E8, 0x800921EC},
      {0x8008FD4C, 0x8009A908}, {0x8008FD5C, 0x8009A918}, {0x8008FD6C, 0x8009A928}, {0x8008FD78, 0x8009A934},
      {0x8008FD84, 0x8009A940}, {0x8008FDA0, 0x8009A968}, {0x8008FDA4, 0x8009A96C}, {0x8008FDC4, 0x8009A988},
      {0x8008FDC8, 0x8009A98C}, {0x8008FDD8, 0x8009A99C}, {0x8008FE28, 0x8009A9EC}, {0x8008C898, 0x8008F278},
      {0x8008C7CC, 0x8008F1AC}, {0x8008C818, 0x8008F1F8}, {0x8008C908, 0x8008F2E8}, {0x8008C2E0, 0x8008EC10},
      {0x8008AAAC, 0x8008D3BC}, {0x8008FD9C, 0x8009A960}, {0x8008B2F4, 0x8008DC10}, {0x8008B2F8, 0x8008DC14},
      {0x8008C9F4, 0x8008F3D4},
      // ... and inside them, as the race logic names them.
      {0x80090DF0, 0x8009B9A8}, {0x80090DD0, 0x8009B988}, {0x80090FEC, 0x8009BBAC}, {0x80091034, 0x8009BBFC},
      {0x80090DCC, 0x8009B984}, {0x8008FD38, 0x8009A8F4}, {0x8008FD04, 0x8009A8C0}, {0x8008FD18, 0x8009A8D4},
      {0x8008FD1C, 0x8009A8D8}, {0x80090FE4, 0x8009BBA4}, {0x8008FD20, 0x8009A8DC}, {0x8008FD2C, 0x8009A8E8},
      {0x80090DD4, 0x8009B98C}, {0x800911B0, 0x8009BD78}, {0x8008EA00, 0x800913E8}, {0x8008EA08, 0x800913F0},
      {0x8008FD48, 0x8009A904}, {0x8008C6E0, 0x8008F010}, {0x8008C760, 0x8008F090}, {0x80091068, 0x8009BC30},
      {0x80091030, 0x8009BBF8}, {0x8008FFD0, 0x8009AB88}, {0x8008FFD4, 0x8009AB8C}, {0x8008FFF8, 0x8009ABB0},
      {0x8009118C, 0x8009BD54}, {0x80091004, 0x8009BBC4}, {0x80090DEC, 0x8009B9A4}, {0x80090FF0, 0x8009BBB0},
      {0x8009002C, 0x8009ABE4}, {0x80090030, 0x8009ABE8}, {0x8008E9E4, 0x800913CC}, {0x8008FD40, 0x8009A8FC},
      {0x8008FD44, 0x8009A900}, {0x8008FE80, 0x8009AA38}, {0x8008FD3C, 0x8009A8F8}, {0x8009103C, 0x8009BC04},
      {0x80090FE0, 0x8009BBA0}, {0x80090068, 0x8009AC20},
  };
}

std::vector<Pair> sbc2_fields() {
  // SBC2's record has 16 more bytes from +2044 on: 2043 stays, 2044 becomes 2060, and the last
  // byte 18715 becomes 18731. The rows in between guard against a further change of distance
  // inside the long tail.
  return {
      {0, 0}, {40, 40}, {2040, 2040}, {2043, 2043}, {2044, 2060}, {2120, 2136}, {2184, 2200}, {2190, 2206},
      {3120, 3136}, {3148, 3164}, {3156, 3172}, {3260, 3276}, {3592, 3608}, {18608, 18624}, {18640, 18656},
      {18656, 18672}, {18672, 18688}, {18700, 18716}, {18706, 18722}, {18708, 18724}, {18712, 18728},
      {18715, 18731}
  };
}

std::vector<std::pair<const char *, const char *>> sbc2_registered() {
  // Each pair says that the two registered routines are the same one in SBC1 and SBC2. No address
  // is written here; both come from the register, and the map has to lead from the first to the
  // second.
  return {
      {"sbc1_apply_gravity", "sbc2_apply_gravity"}, {"sbc1_camera_push", "sbc2_camera_push"},
      {"sbc1_init_camera", "sbc2_init_camera"}, {"sbc1_set_camera_mode", "sbc2_set_camera_mode"},
      {"sbc1_attach_camera", "sbc2_attach_camera"}, {"sbc1_reset_objects", "sbc2_reset_objects"},
      {"sbc1_80063780", "sbc2_80063780"}, {"sbc1_resetRider", "sbc2_resetRider"},
      {"sbc1_poolAlloc", "sbc2_poolAlloc"}, {"sbc1_anim_set", "sbc2_anim_set"},
      {"sbc1_riderStats", "sbc2_riderStats"}, {"sbc1_placeInSegment", "sbc2_placeInSegment"},
      {"sbc1_8006A1EC", "sbc2_8006A1EC"}, {"sbc1_checksum", "sbc2_checksum"},
      {"sbc1_axisLatch", "sbc2_axisLatch"}, {"sbc1_drawShadow", "sbc2_drawShadow"},
      {"sbc1_setupCourseSpecials", "sbc2_setupCourseSpecials"}, {"sbc1_rider_step_rail", "sbc2_rider_step_rail"},
      {"sbc1_rider_move", "sbc2_rider_move"}, {"sbc1_groundHeight", "sbc2_groundHeight"},
      {"sbc1_seg_subdiv", "sbc2_seg_subdiv"}, {"sbc1_findSegment", "sbc2_findSegment"},
      {"sbc1_groundProbe", "sbc2_groundProbe"}, {"sbc1_projectOnGround", "sbc2_projectOnGround"},
      {"sbc1_slopeAngle", "sbc2_slopeAngle"}, {"sbc1_groundContact", "sbc2_groundContact"},
      {"sbc1_collide", "sbc2_collide"}, {"sbc1_col_seen_clear", "sbc2_col_seen_clear"},
      {"sbc1_segment_cross", "sbc2_segment_cross"}, {"sbc1_slot_clear", "sbc2_slot_clear"},
      {"sbc1_screen_sprite2_set", "sbc2_screen_sprite2_set"}, {"sbc1_draw_marker", "sbc2_draw_marker"},
      {"sbc1_screen_sprite_set", "sbc2_screen_sprite_set"}, {"sbc1_quad_set", "sbc2_quad_set"},
      {"sbc1_sprite_add", "sbc2_sprite_add"}, {"sbc1_particles_emit", "sbc2_particles_emit"},
      {"sbc1_particles_reset", "sbc2_particles_reset"}, {"sbc1_banner_draw", "sbc2_banner_draw"},
      {"sbc1_slide_sound", "sbc2_slide_sound"}, {"sbc1_texture_scroll", "sbc2_texture_scroll"},
      {"sbc1_points_close", "sbc2_points_close"}, {"sbc1_sort_ft3_nl", "sbc2_sort_ft3_nl"},
      {"sbc1_sort_gt3", "sbc2_sort_gt3"}, {"sbc1_sort_ft3", "sbc2_sort_ft3"},
      {"sbc1_length_2d", "sbc2_length_2d"}, {"sbc1_dist2d", "sbc2_dist2d"}, {"sbc1_text_sprt", "sbc2_text_sprt"},
      {"sbc1_set_prim_color", "sbc2_set_prim_color"}, {"sbc1_rotate_vector_l", "sbc2_rotate_vector_l"},
      {"sbc1_rotate_vector", "sbc2_rotate_vector"}, {"sbc1_set_rotation", "sbc2_set_rotation"},
      {"sbc1_preset_packets", "sbc2_preset_packets"}, {"sbc1_add_sprt", "sbc2_add_sprt"},
      {"sbc1_add_mode", "sbc2_add_mode"}, {"sbc1_anim_group", "sbc2_anim_group"},
      {"sbc1_anim_command", "sbc2_anim_command"}, {"sbc1_find_object", "sbc2_find_object"},
      {"sbc1_alloc_object", "sbc2_alloc_object"}, {"sbc1_swap_objects", "sbc2_swap_objects"},
      {"sbc1_anim_group_undo", "sbc2_anim_group_undo"}, {"sbc1_anim_command_undo", "sbc2_anim_command_undo"}
  };
}

const Figures &sbc2_figures() {
  // A function-local static, built on first use and then shared by the tests that ask for it. The
  // three empty braces fill sbc2_routines, sbc2_globals and sbc2_fields by position, and
  // sbc2_registered after them keeps its default.
  static const Figures f = {
      sbc2_routines(),
      sbc2_records(),
      sbc2_globals(),
      sbc2_fields(),
      sbc2_registered(),
      {}, {}, {},  // keyed by SBC2's own values: the identity
  };
  return f;
}

// ---- FREE -------------------------------------------------------------------

std::vector<Pair> free_routines() {
  // FREE's routines drift apart slowly and then jump: 0x80080B94 moves by 0x1050, while
  // 0x80083DC0, the next row, moves by 0xBAB8. The rows need not be sorted; the last three were
  // simply put at the end, and the order matters just for the order of fault lines.
  return {
      {0x8005B280, 0x8005B318}, {0x8005BB54, 0x8005BD64}, {0x8005BBF4, 0x8005BE04}, {0x8005BDC4, 0x8005BFD4},
      {0x8005D6A4, 0x8005D9C8}, {0x8005DAC8, 0x8005DDF4}, {0x8005DB88, 0x8005DEB4}, {0x8005DC2C, 0x8005DF58},
      {0x8005DD7C, 0x8005E0A8}, {0x8005E448, 0x8005E774}, {0x8005E598, 0x8005E9B0}, {0x8005E6D0, 0x8005EAE8},
      {0x8005E810, 0x8005EC28}, {0x8005EA98, 0x8005EEB0}, {0x8005EBEC, 0x8005F1AC}, {0x8005F33C, 0x8005F960},
      {0x8005F3A4, 0x8005F9C8}, {0x8005F7BC, 0x8005FDE0}, {0x80060054, 0x800603FC}, {0x80060174, 0x8006051C},
      {0x800601E0, 0x80060588}, {0x80060478, 0x80060820}, {0x800604C4, 0x8006086C}, {0x8006146C, 0x80061868},
      {0x80061694, 0x80061A90}, {0x80061B04, 0x80061F34}, {0x80061ECC, 0x800622FC}, {0x8006213C, 0x8006256C},
      {0x800622F0, 0x80062720}, {0x80062458, 0x80062888}, {0x800624BC, 0x800628EC}, {0x80062660, 0x80062A90},
      {0x80063418, 0x80063A9C}, {0x800634C8, 0x80063C18}, {0x80063510, 0x80063C60}, {0x80063758, 0x80063EA8},
      {0x80063780, 0x80063ED0}, {0x80063B04, 0x80064254}, {0x80064050, 0x800647F4}, {0x8006491C, 0x800650E8},
      {0x80064ACC, 0x800652E0}, {0x80064B94, 0x800653A8}, {0x80064CA8, 0x8006679C}, {0x8006500C, 0x80066B6C},
      {0x80065244, 0x80066DA4}, {0x8006524C, 0x80066DAC}, {0x80068E78, 0x8006AA5C}, {0x80069010, 0x8006AB88},
      {0x80069284, 0x8006ADFC}, {0x800692C8, 0x8006AE40}, {0x80069E4C, 0x8006AEBC}, {0x8006A1EC, 0x8006B25C},
      {0x8006A27C, 0x8006B2EC}, {0x8006A2D4, 0x8006B344}, {0x8006A544, 0x8006B5B4}, {0x8006A78C, 0x8006B7FC},
      {0x8006A8C0, 0x8006B930}, {0x8006A8F4, 0x8006B964}, {0x8006AA38, 0x8006BAA8}, {0x8006C35C, 0x8006D458},
      {0x8006C570, 0x8006D66C}, {0x8006CE5C, 0x8006DF58}, {0x8006CF6C, 0x8006E068}, {0x8006DC8C, 0x8006ED88},
      {0x8006DF90, 0x8006F08C}, {0x8006EB98, 0x8006FC94}, {0x8006F508, 0x80070604}, {0x8006F5F4, 0x800706F0},
      {0x8006F6E8, 0x800707E4}, {0x8006FD50, 0x80070E4C}, {0x8006FF70, 0x8007106C}, {0x800701BC, 0x800712B8},
      {0x80070418, 0x80071514}, {0x800706D0, 0x800717CC}, {0x8007071C, 0x80071818}, {0x80070868, 0x80071964},
      {0x80070DA8, 0x80071EA4}, {0x80071478, 0x800725C0}, {0x80071BA4, 0x80072CEC}, {0x80071D38, 0x80072E80},
      {0x8007232C, 0x80073474}, {0x80073D60, 0x80074DB0}, {0x80074848, 0x80075898}, {0x80074894, 0x800758E4},
      {0x800748F0, 0x80075940}, {0x80074AA8, 0x80075AF8}, {0x80075584, 0x800765D4}, {0x80075A94, 0x80076AE4},
      {0x80075CD0, 0x80076D20}, {0x80075D8C, 0x80076DDC}, {0x80076024, 0x80077074}, {0x8007617C, 0x800771CC},
      {0x800764FC, 0x8007754C}, {0x8007663C, 0x8007768C}, {0x80076778, 0x800777C8}, {0x80076B6C, 0x80077BBC},
      {0x80077174, 0x800781C4}, {0x800778F4, 0x80078944}, {0x80077A64, 0x80078AB4}, {0x80077E80, 0x80078ED0},
      {0x80078790, 0x800797E0}, {0x800789BC, 0x80079A0C}, {0x800795A0, 0x8007A5F0}, {0x80079694, 0x8007A6E4},
      {0x80079B14, 0x8007AB64}, {0x80079C28, 0x8007AC78}, {0x8007A058, 0x8007B0A8}, {0x8007A5D8, 0x8007B628},
      {0x8007A660, 0x8007B6B0}, {0x8007A680, 0x8007B6D0}, {0x8007A930, 0x8007B980}, {0x8007AB0C, 0x8007BB5C},
      {0x8007D6F0, 0x8007E740}, {0x8007D77C, 0x8007E7CC}, {0x8007D814, 0x8007E864}, {0x8007D8A8, 0x8007E8F8},
      {0x8007DBA8, 0x8007EBF8}, {0x8007EB44, 0x8007FB94}, {0x8007ECE4, 0x8007FD34}, {0x8007F4C8, 0x80080518},
      {0x8007FA78, 0x80080AC8}, {0x80080218, 0x80081268}, {0x80080348, 0x80081398}, {0x800804C0, 0x80081510},
      {0x80080788, 0x800817D8}, {0x800809E8, 0x80081A38}, {0x80080AD4, 0x80081B24}, {0x80080B94, 0x80081BE4},
      {0x80083DC0, 0x8008F878}, {0x80083F4C, 0x8008FA04}, {0x80084A20, 0x800904D8}, {0x80084A98, 0x80090550},
      {0x80084C44, 0x800906FC}, {0x80085000, 0x80090AB8}, {0x800854F0, 0x80090FA8}, {0x800868BC, 0x80092374},
      {0x800870C0, 0x80092B78}, {0x800873CC, 0x80092E84}, {0x80087B40, 0x800935F8}, {0x80087ECC, 0x80093984},
      {0x80087F24, 0x800939DC}, {0x800886BC, 0x80094174}, {0x8008882C, 0x800942E4}, {0x800888C0, 0x80094378},
      {0x80088BE8, 0x800946A0}, {0x80088C3C, 0x800946F4}, {0x80088F1C, 0x800949D4}, {0x80089044, 0x80094AFC},
      {0x80089250, 0x80094D08}, {0x80089690, 0x80095148}, {0x80089714, 0x800951CC}, {0x80089944, 0x800953FC},
      {0x80089A10, 0x800954C8}, {0x80089AB8, 0x80095570}, {0x8008A144, 0x80095BFC}, {0x8008A24C, 0x80095D04},
      {0x8008A318, 0x80095DD0}, {0x8008A3B4, 0x80095E6C}, {0x8008A4E0, 0x80095F98}, {0x8008A534, 0x80095FEC},
      {0x80072CA0, 0x80073DE8}, {0x80085768, 0x80091220}, {0x80086230, 0x80091CE8},
  };
}

std::vector<Record> free_records() {
  // The second row moves 16 bytes further than the rows before and after it (0xBAB8 against
  // 0xBAA8), so 0x8008AAAC must not be swallowed by a run that spans its neighbours. Records may
  // start with a gap, as 0x8008FD4C does with offset 3, and 0x8008FEBC reaches as far as +256.
  return {
      {0x8008AA88, 0xBAA8, {0, 2}},
      {0x8008AAAC, 0xBAB8, {0, 1, 2, 3}},
      {0x8008AC58, 0xBAA8, {0, 3, 4, 7, 8, 11}},
      {0x8008B4E0, 0xB974, {0, 5}},
      {0x8008BD48, 0xB974, {0, 8}},
      {0x8008BF08, 0xB974, {0, 2, 4}},
      {0x8008BF38, 0xB974, {0, 2, 4}},
      {0x8008C6E0, 0xBEB4, {0, 1, 2}},
      {0x8008C970, 0xBEB4, {0, 2}},
      {0x8008C9FC, 0xBEB4, {0, 3, 6, 9}},
      {0x8008CAE0, 0xBEB4, {0, 40, 140, 260, 320, 400}},
      {0x8008CC98, 0xBEB4, {0, 4, 6, 10}},
      {0x8008CD10, 0xBEB4, {0, 2}},
      {0x8008E928, 0xBEB4, {0, 4}},
      {0x8008E9DC, 0xF818, {0, 2, 4, 6, 10, 12, 20, 22, 26, 30}},
      {0x8008FCF0, 0x12F7C, {0, 4, 20}},
      {0x8008FD18, 0x12F7C, {0, 4}},
      {0x8008FD20, 0x12F7C, {0, 2, 4, 8, 10, 12, 14, 16, 18}},
      {0x8008FD4C, 0x12F7C, {3, 4, 5, 6, 7, 8, 10, 12, 14}},
      {0x8008FE40, 0x12F78, {0, 4, 6, 12, 14, 20, 22, 28, 36}},
      {0x8008FE68, 0x12F78, {0, 4, 5}},
      {0x8008FEBC, 0x12F78, {0, 4, 256}},
      {0x8009006C, 0x12F78, {0, 1, 2}},
      {0x8009010C, 0x12F78, {0, 2, 4, 8, 10, 12, 32, 34, 36, 64, 66, 138, 210, 282}},
      {0x80090D98, 0x12FA8, {0, 16, 32}},
      {0x80090DE0, 0x12FA8, {0, 2, 4}},
      {0x80090E10, 0x12FB8, {0, 4, 5, 6, 7, 12, 13, 14, 16, 18, 20, 32, 34, 36, 40, 44, 48}},
      {0x80090FB0, 0x12FB8, {0, 4, 8, 12, 13, 14, 16, 32}},
      {0x8009102C, 0x12FB8, {0, 2}},
      {0x80091048, 0x12FB8, {0, 4, 8, 12, 16, 20, 24, 28}},
      {0x80091070, 0x12FB8, {0, 2, 4}},
      {0x80091184, 0x12FB8, {0, 4}},
      {0x80091190, 0x12FB8, {0, 4, 8, 12, 16, 20, 24, 28}},
  };
}

std::vector<Pair> free_globals() {
  // Places where FREE's spacing differs from SBC1's within a few bytes. 0x80090DEC moves by
  // 0x12FA8, 0x80090DF0 by 0x12FB0 and 0x80090DF4 by 0x12FB4. Further up, 0x8008EA60 and
  // 0x8008EA68 are 8 bytes apart in SBC1 but 0x251C apart in FREE, at 0x8009E240 and 0x800A075C.
  return {
      {0x8008ABB4, 0x8009665C}, {0x8008ABBC, 0x80096664}, {0x8008ABC0, 0x80096668}, {0x8008AC38, 0x800966E0},
      {0x8008AD30, 0x800967D8}, {0x8008ADF0, 0x80096898}, {0x8008B2A4, 0x80096D90}, {0x8008B2F8, 0x80096DF4},
      {0x8008B4EC, 0x80096E60}, {0x8008BA2C, 0x800973A0}, {0x8008BD28, 0x8009769C}, {0x8008BE80, 0x800977F4},
      {0x8008BE94, 0x80097808}, {0x8008BEA8, 0x8009781C}, {0x8008BEBC, 0x80097830}, {0x8008BED0, 0x80097844},
      {0x8008BEE4, 0x80097858}, {0x8008C2D8, 0x8009818C}, {0x8008C2DC, 0x80098190}, {0x8008C2E0, 0x80098194},
      {0x8008C7A0, 0x80098654}, {0x8008C7CC, 0x80098680}, {0x8008C7FC, 0x800986B0}, {0x8008C818, 0x800986CC},
      {0x8008C898, 0x8009874C}, {0x8008C89D, 0x80098751}, {0x8008C904, 0x800987B8}, {0x8008C90C, 0x800987C0},
      {0x8008C940, 0x800987F4}, {0x8008C960, 0x80098814}, {0x8008CADC, 0x80098990}, {0x8008CADE, 0x80098992},
      {0x8008CD18, 0x80098BCC}, {0x8008E848, 0x8009A6FC}, {0x8008E8FE, 0x8009A7B2}, {0x8008E9C0, 0x8009A874},
      {0x8008EA00, 0x8009E218}, {0x8008EA08, 0x8009E220}, {0x8008EA54, 0x8009E234}, {0x8008EA58, 0x8009E238},
      {0x8008EA5C, 0x8009E23C}, {0x8008EA60, 0x8009E240}, {0x8008EA68, 0x800A075C}, {0x8008FD34, 0x800A2CB0},
      {0x8008FD38, 0x800A2CB4}, {0x8008FD40, 0x800A2CBC}, {0x8008FD44, 0x800A2CC0}, {0x8008FD48, 0x800A2CC4},
      {0x8008FD6C, 0x800A2CE8}, {0x8008FD84, 0x800A2D00}, {0x8008FD9C, 0x800A2D18}, {0x8008FDA0, 0x800A2D20},
      {0x8008FDA4, 0x800A2D24}, {0x8008FDA8, 0x800A2D28}, {0x8008FDAC, 0x800A2D2C}, {0x8008FDB0, 0x800A2D30},
      {0x8008FDB4, 0x800A2D34}, {0x8008FDC4, 0x800A2D4C}, {0x8008FDC8, 0x800A2D50}, {0x8008FDD8, 0x800A2D60},
      {0x8008FE28, 0x800A2DB0}, {0x8008FE78, 0x800A2DF0}, {0x8008FE80, 0x800A2DF8}, {0x8008FE84, 0x800A2DFC},
      {0x8008FE88, 0x800A2E00}, {0x8008FE8C, 0x800A2E04}, {0x8008FE90, 0x800A2E08}, {0x8008FE94, 0x800A2E0C},
      {0x8008FE98, 0x800A2E10}, {0x8008FE9C, 0x800A2E14}, {0x8008FEA0, 0x800A2E18}, {0x8008FEA4, 0x800A2E1C},
      {0x8008FEA8, 0x800A2E20}, {0x8008FEAC, 0x800A2E24}, {0x8008FEB0, 0x800A2E28}, {0x8008FEB4, 0x800A2E2C},
      {0x8008FEB8, 0x800A2E30}, {0x8008FFC0, 0x800A2F38}, {0x8008FFC8, 0x800A2F40}, {0x8008FFD0, 0x800A2F48},
      {0x8008FFD4, 0x800A2F4C}, {0x8008FFF8, 0x800A2F70}, {0x80090020, 0x800A2F98}, {0x80090024, 0x800A2F9C},
      {0x80090028, 0x800A2FA0}, {0x8009002C, 0x800A2FA4}, {0x80090030, 0x800A2FA8}, {0x80090034, 0x800A2FAC},
      {0x80090068, 0x800A2FE0}, {0x80090078, 0x800A2FF0}, {0x8009007C, 0x800A2FF4}, {0x80090080, 0x800A2FF8},
      {0x80090084, 0x800A2FFC}, {0x80090088, 0x800A3000}, {0x80090258, 0x800A31D0}, {0x800903A0, 0x800A3318},
      {0x800903E0, 0x800A3358}, {0x80090AC8, 0x800A3A70}, {0x80090AD8, 0x800A3A80}, {0x80090DC8, 0x800A3D70},
      {0x80090DCC, 0x800A3D74}, {0x80090DD0, 0x800A3D78}, {0x80090DD4, 0x800A3D7C}, {0x80090DD8, 0x800A3D80},
      {0x80090DE8, 0x800A3D90}, {0x80090DEC, 0x800A3D94}, {0x80090DF0, 0x800A3DA0}, {0x80090DF4, 0x800A3DA8},
      {0x80090DFC, 0x800A3DB0}, {0x80090E00, 0x800A3DB4}, {0x80090E04, 0x800A3DB8}, {0x80090E08, 0x800A3DBC},
      {0x80090E0C, 0x800A3DC0}, {0x80090FE0, 0x800A3F98}, {0x80090FE4, 0x800A3F9C}, {0x80090FE8, 0x800A3FA0},
      {0x80090FF0, 0x800A3FA8}, {0x80090FF4, 0x800A3FAC}, {0x80090FF8, 0x800A3FB0}, {0x80090FFC, 0x800A3FB4},
      {0x80091000, 0x800A3FB8}, {0x80091004, 0x800A3FBC}, {0x80091008, 0x800A3FC0}, {0x8009100C, 0x800A3FC4},
      {0x80091010, 0x800A3FC8}, {0x80091018, 0x800A3FD0}, {0x80091020, 0x800A3FD8}, {0x80091028, 0x800A3FE0},
      {0x80091034, 0x800A3FEC}, {0x80091038, 0x800A3FF0}, {0x8009103C, 0x800A3FF4}, {0x80091040, 0x800A3FF8},
      {0x80091078, 0x800A4030}, {0x8009118C, 0x800A4144}, {0x800911B0, 0x800A4168}, {0x800911D0, 0x800A4188},
      {0x800911D8, 0x800A4190},
      // The run-record reset's fifth counter, which the table leaves out.
      {0x80091014, 0x800A3FCC},
  };
}

// Rider fields: below +2044 in place, from +2044 on 8 further.
std::vector<Pair> free_fields() {
  // 3119 and 3120 check that the same distance of 8 holds on both sides of that offset, 18607 and
  // 18608 do so near the tail, and 18715, the last byte, becomes 18723. The planted map further
  // down moves the boundary from 2044 to 2048, and the row for 2044 is the one that catches it.
  return {
      {0, 0}, {26, 26}, {1752, 1752}, {1860, 1860}, {1876, 1876}, {2043, 2043}, {2044, 2052}, {2056, 2064},
      {2184, 2192}, {3119, 3127}, {3120, 3128}, {3280, 3288}, {18607, 18615}, {18608, 18616}, {18700, 18708},
      {18715, 18723}
  };
}

std::vector<std::pair<const char *, const char *>> free_registered() {
  // Routines present in the register under both prefixes. The pair for findSegment does work in
  // the planted test: its registered FREE address is 0x80070604, so a map row that says 0x80070608
  // is reported by name as well as by address.
  return {
      {"sbc1_begin_frame", "free_begin_frame"}, {"sbc1_counter", "free_counter"},
      {"sbc1_set_setting", "free_set_setting"}, {"sbc1_set_views", "free_set_views"},
      {"sbc1_fx_valid", "free_fx_valid"}, {"sbc1_draw_scenery", "free_draw_scenery"},
      {"sbc1_draw_fx", "free_draw_fx"}, {"sbc1_draw_track_sprites", "free_draw_track_sprites"},
      {"sbc1_same_side", "free_same_side"}, {"sbc1_attach_camera", "free_attach_camera"},
      {"sbc1_init_camera", "free_init_camera"}, {"sbc1_camera_push", "free_camera_push"},
      {"sbc1_camera_filter", "free_camera_filter"},
      {"sbc1_setupLights", "free_setupLights"}, {"sbc1_ringInit", "free_ringInit"},
      {"sbc1_80063780", "free_80063780"}, {"sbc1_buildTrackModel", "free_buildTrackModel"},
      {"sbc1_spawnSegment", "free_spawnSegment"}, {"sbc1_poolAlloc", "free_poolAlloc"},
      {"sbc1_mirrorTextures", "free_mirrorTextures"}, {"sbc1_anim_set", "free_anim_set"},
      {"sbc1_riderStats", "free_riderStats"}, {"sbc1_placeInSegment", "free_placeInSegment"},
      {"sbc1_8006A1EC", "free_8006A1EC"}, {"sbc1_checksum", "free_checksum"},
      {"sbc1_riderAxes", "free_riderAxes"}, {"sbc1_axisLatch", "free_axisLatch"},
      {"sbc1_initShadowPrim", "free_initShadowPrim"}, {"sbc1_riderSpeed", "free_riderSpeed"},
      {"sbc1_drawShadow", "free_drawShadow"}, {"sbc1_drawRaceHud", "free_drawRaceHud"},
      {"sbc1_setupCourseSpecials", "free_setupCourseSpecials"}, {"sbc1_groundHeight", "free_groundHeight"},
      {"sbc1_findSegment", "free_findSegment"}, {"sbc1_groundProbe", "free_groundProbe"},
      {"sbc1_projectOnGround", "free_projectOnGround"}, {"sbc1_slopeAngle", "free_slopeAngle"},
      {"sbc1_col_mesh_set", "free_col_mesh_set"}, {"sbc1_col_reset", "free_col_reset"},
      {"sbc1_col_seen_clear", "free_col_seen_clear"}, {"sbc1_segment_cross", "free_segment_cross"},
      {"sbc1_menu_cursor_clear", "free_menu_cursor_clear"}, {"sbc1_player_select", "free_player_select"},
      {"sbc1_slot_clear", "free_slot_clear"}, {"sbc1_pads_clear", "free_pads_clear"},
      {"sbc1_pads_read", "free_pads_read"}, {"sbc1_pads_hook", "free_pads_hook"},
      {"sbc1_hud2_init", "free_hud2_init"}, {"sbc1_screen_sprite2_set", "free_screen_sprite2_set"},
      {"sbc1_alloc_bufs_a", "free_alloc_bufs_a"}, {"sbc1_hud_init", "free_hud_init"},
      {"sbc1_screen_sprite_set", "free_screen_sprite_set"}, {"sbc1_quad_set", "free_quad_set"},
      {"sbc1_sprite_add", "free_sprite_add"}, {"sbc1_alloc_bufs_b", "free_alloc_bufs_b"},
      {"sbc1_dome_init", "free_dome_init"}, {"sbc1_rpoints_init", "free_rpoints_init"},
      {"sbc1_particles_new", "free_particles_new"}, {"sbc1_particles_emit", "free_particles_emit"},
      {"sbc1_particles_draw", "free_particles_draw"}, {"sbc1_particles_reset", "free_particles_reset"},
      {"sbc1_banner_draw", "free_banner_draw"}, {"sbc1_gauge_level", "free_gauge_level"},
      {"sbc1_wind_start", "free_wind_start"}, {"sbc1_slide_sound", "free_slide_sound"},
      {"sbc1_fx_quads_init", "free_fx_quads_init"}, {"sbc1_texture_scroll", "free_texture_scroll"},
      {"sbc1_clut_save", "free_clut_save"}, {"sbc1_reloc_table", "free_reloc_table"},
      {"sbc1_points_close", "free_points_close"}, {"sbc1_set_view", "free_set_view"},
      {"sbc1_dist2d", "free_dist2d"}, {"sbc1_set_prim_color", "free_set_prim_color"},
      {"sbc1_rotate_vector", "free_rotate_vector"}, {"sbc1_set_rotation", "free_set_rotation"},
      {"sbc1_preset_packets", "free_preset_packets"}, {"sbc1_init_objects", "free_init_objects"},
      {"sbc1_set_lights", "free_set_lights"}, {"sbc1_anim_command", "free_anim_command"},
      {"sbc1_find_object", "free_find_object"}, {"sbc1_alloc_object", "free_alloc_object"},
      {"sbc1_swap_objects", "free_swap_objects"}, {"sbc1_reloc_offsets", "free_reloc_offsets"},
      {"sbc1_play_voice", "free_play_voice"}, {"sbc1_camera_clear_trail", "free_camera_clear_trail"},
      {"sbc1_marker_slide", "free_marker_slide"}, {"sbc1_seg_subdiv", "free_seg_subdiv"},
      {"sbc1_menu", "free_menu"}, {"sbc1_draw_marker", "free_draw_marker"},
      {"sbc1_free_bufs_b", "free_free_bufs_b"}, {"sbc1_length_2d", "free_length_2d"},
      {"sbc1_text_sprt", "free_text_sprt"}, {"sbc1_print", "free_print"}, {"sbc1_add_sprt", "free_add_sprt"},
      {"sbc1_add_mode", "free_add_mode"}, {"sbc1_anim_command_undo", "free_anim_command_undo"},
      {"sbc1_draw_scene_obj", "free_draw_scene_obj"}, {"sbc1_draw_sky", "free_draw_sky"},
      {"sbc1_sort_obj_near", "free_sort_obj_near"}
  };
}

std::vector<Pair> free_sbc2_routines() {
  // Keys are SBC2's addresses. Some of these routines also have an SBC1 key, and both ways must
  // end at one place: 0x800886BC is SBC2's 0x8008AE58, and FREE has 0x80094174 for either.
  // 0x8007B568 is the exception, since it leads to 0x8007BE08 while the SBC1 key 0x8007A680 leads
  // to 0x8007B6D0.
  return {
      {0x800702B4, 0x8006FFEC}, {0x80073414, 0x80073174}, {0x80073714, 0x80073474}, {0x80074088, 0x80073DE8},
      {0x80077928, 0x80077A00}, {0x80078E58, 0x80078FC0}, {0x8007B568, 0x8007BE08}, {0x8007E078, 0x8007E1E0},
      {0x8007E264, 0x8007E3CC}, {0x80081D14, 0x8008D004}, {0x8008AE58, 0x80094174}, {0x8008AFC8, 0x800942E4},
      {0x8008BE2C, 0x80095148}, {0x8008BEB0, 0x800951CC}, {0x8008C2F8, 0x80095614}, {0x8008CD74, 0x80096090},
  };
}

std::vector<Pair> free_sbc2_globals() {
  // Each key is what SBC2 calls a global that may have an SBC1 key too. 0x8009B9E4 is SBC1's
  // 0x80090E24, and both must reach 0x800A3DDC; keyings_disagree makes that comparison, and a
  // planted row for this address proves that it notices.
  return {
      {0x8008E540, 0x800977E4}, {0x8008EC0C, 0x80098190}, {0x800912DE, 0x8009A7B2}, {0x8009ABD8, 0x800A2F98},
      {0x8009ABDC, 0x800A2F9C}, {0x8009ABE0, 0x800A2FA0}, {0x8009ABE4, 0x800A2FA4}, {0x8009ABE8, 0x800A2FA8},
      {0x8009B988, 0x800A3D78}, {0x8009B9D0, 0x800A3DC8}, {0x8009B9D4, 0x800A3DCC}, {0x8009B9D5, 0x800A3DCD},
      {0x8009B9D6, 0x800A3DCE}, {0x8009B9E4, 0x800A3DDC}, {0x8009B9F0, 0x800A3DE8}, {0x8009B9F2, 0x800A3DEA},
      {0x8009BBA8, 0x800A3FA0}, {0x8009BBC0, 0x800A3FB8}, {0x8009BBFC, 0x800A3FEC}, {0x8009BC48, 0x800A4038},
  };
}

const Figures &free_figures() {
  // The SBC2 fields are written in place because they are few. They follow from the two growths:
  // SBC2 adds 16 bytes at +2044 and FREE adds 8, so SBC2's 2060 is FREE's 2052, a step of 8 down
  // that lasts to the end of the record (18731 to 18723).
  static const Figures f = {
      free_routines(),
      free_records(),
      free_globals(),
      free_fields(),
      free_registered(),
      free_sbc2_routines(),
      free_sbc2_globals(),
      // SBC2's own 16 bytes at +2044 have no place in FREE's record.
      {{0, 0}, {2043, 2043}, {2060, 2052}, {2200, 2192}, {3136, 3128}, {18716, 18708}, {18731, 18723}},
  };
  return f;
}

// FREE's banner drawing of the engine and SBC2's, both at SBC2's one place.
constexpr u32 FREE_BOTH_BANNERS = 0x8007A680;

// Where two rows of one table give one value to two keys.
std::vector<std::string> map_clashes(const MapTable &t) {
  // The places one row reaches in the overlay, as a half-open stretch from lo up to but not
  // including hi. The key is kept beside it so that a clash can name the two rows and not just the
  // address they share.
  struct Span {
    u32 from, lo, hi;
  };
  std::vector<Span> v;
  // A pair covers a single address, hence a stretch one long. Two pairs with the same value
  // overlap, and so do a pair and a run that passes over its value.
  for (int i = 0; i < t.npairs; i++) v.push_back({t.pairs[i].from, t.pairs[i].to, t.pairs[i].to + 1});
  // The whole run is moved by its distance, so lo and hi are overlay addresses. The sum is made in
  // s32 because a run may move down as well as up; the cast back gives an ordinary address to
  // compare.
  for (int i = 0; i < t.nruns; i++)
    v.push_back({t.runs[i].lo, (u32)((s32)t.runs[i].lo + t.runs[i].by), (u32)((s32)t.runs[i].hi + t.runs[i].by)});
  std::vector<std::string> out;
  char b[120];
  // Compares each row with all later ones, so a clashing pair is reported once and with the row
  // that comes first in the table named first. Pairs come before runs. The work grows with the
  // square of the number of rows, which is little for tables of this size.
  for (size_t i = 0; i < v.size(); i++)
    for (size_t j = i + 1; j < v.size(); j++)
      if (v[i].lo < v[j].hi && v[j].lo < v[i].hi) {
        // The larger of the two starts is the first address both rows reach. For example,
        // stretches from 0x80098194 in both rows give 0x80098194 itself.
        snprintf(b, sizeof b, "%08x and %08x both reach %08x", v[i].from, v[j].from, std::max(v[i].lo, v[j].lo));
        out.push_back(b);
      }
  return out;
}

// Where M's SBC2-keyed rows disagree with its SBC1-keyed ones on a place that
// SBC2's map names from SBC1's value; `both` are the routines of which M
// carries the engine's copy and SBC2's changed one side by side.
template <class M>
std::vector<std::string> keyings_disagree(const Figures &f, std::vector<u32> both = {}) {
  // The keys are SBC1's addresses of all globals in the figures, singles and record members alike.
  // An address that is in both lists is checked twice and would give its line twice.
  std::vector<u32> keys;
  for (const Pair &p : f.globals) keys.push_back(p.from);
  for (const Record &r : f.records)
    for (u32 m : r.members) keys.push_back(r.first + m);
  std::vector<std::string> out;
  char b[160];
  // Walks two ways to one place. s is SBC2's address for SBC1's key k, c is where M puts s by its
  // SBC2-keyed table, and a is where M puts k directly. With k = 0x80090E24, s is 0x8009B9E4, and
  // FREE's rows must give 0x800A3DDC for both a and c.
  auto check = [&](const MapTable &ref, const MapTable &own, const MapTable &via, u32 k) {
    u32 s = 0, a = 0, c = 0;
    // A lookup that finds nothing ends the check without a fault: M need not know each global by
    // both keys, and what it should know is the business of map_faults. The order matters, as s
    // has to be filled before it can be the key of the second lookup.
    if (!map_try(ref, k, &s) || !map_try(via, s, &c) || !map_try(own, k, &a) || a == c) return;
    snprintf(b, sizeof b, "%08x: %08x by SBC1's value, %08x by SBC2's %08x", k, a, c, s);
    out.push_back(b);
  };
  // The first table is SBC2's own map, used as the bridge between the two keyings. A bad row in
  // that map could make a sound row of M look out of step, so look at SBC2's figures first when
  // both tests fail.
  for (u32 k : keys) check(Sbc2Map::gls, M::gls, M::sbc2_gls, k);
  // Routines in `both` are left out because two different addresses are right for them: one key
  // stands for the engine's copy and the other for the changed one, and M carries the two side by
  // side.
  for (const Pair &p : f.routines)
    if (std::find(both.begin(), both.end(), p.from) == both.end()) check(Sbc2Map::fns, M::fns, M::sbc2_fns, p.from);
  return out;
}

// A map with one row planted wrong: the clear colours where another figure
// puts them, four bytes off.
constexpr auto PLANTED_PAIRS = [] {
  // Built at compile time so that the table can be a constexpr member like the real ones. The
  // planted pair goes in front, one slot ahead of the genuine pairs, so the lookup meets it before
  // any true row for the same address.
  std::array<MapPair, std::size(SBC2_GL_PAIRS) + 1> a{};
  a[0] = {0x8008C6E0, 0x8008F014};
  for (size_t i = 0; i < std::size(SBC2_GL_PAIRS); i++) a[i + 1] = SBC2_GL_PAIRS[i];
  return a;
}();
// Derives from the real map and redeclares one table, which hides the inherited one. Everything
// else stays as in Sbc2Map, so any fault found must come from the planted row.
struct PlantedSbc2Map : Sbc2Map {
  // The runs are the real ones, passed on unchanged. The planted pair names the single address
  // 0x8008C6E0, so the record's other two bytes, 0x8008C6E1 and 0x8008C6E2, still get their true
  // places and give no fault.
  static constexpr MapTable gls{PLANTED_PAIRS.data(), (int)PLANTED_PAIRS.size(), SBC2_GL_RUNS,
                                (int)std::size(SBC2_GL_RUNS), false, 0, 0};
};
// ... and one that lost its last twenty routine pairs.
struct ShortSbc2Map : Sbc2Map {
  // The array is the real one and just the count is lower, so the rows at its end are out of
  // reach. There are no runs to fall back on, and each lost routine has to be reported as not in
  // the map.
  static constexpr MapTable fns{SBC2_FN_PAIRS, (int)std::size(SBC2_FN_PAIRS) - 20, nullptr, 0, false, 0, 0};
};

// ---- BP -----------------------------------------------------------------------

// BP's figures as its copies' own tables give them (every address a copy
// uses, by the reference's value), the addresses that lie on both sides of
// the table, and every registered copy's place.
const Figures &bp_figures() {
  // The empty braces after the routines are the records: all of BP's globals are listed singly.
  // Three routine rows near the end chain into others. 0x8007EB44 goes to 0x8007D6F0, which is
  // itself a key that goes to 0x8007C29C, so an address must go through the map once and no more.
  // BP's rider fields equal SBC1's, and for the SBC2 keys that means taking the 16 extra bytes off
  // again: 2060 becomes 2044.
  static const Figures f = {
      {
          {0x8005DD7C, 0x8005DD58}, {0x8005E598, 0x8005E660}, {0x8005E810, 0x8005E8D8}, {0x80060054, 0x8005FB1C},
          {0x800601E0, 0x8005FCA8}, {0x80064050, 0x80063C8C}, {0x8006524C, 0x80064EF4}, {0x80069010, 0x80068C9C},
          {0x8006A1EC, 0x80069340}, {0x8006A27C, 0x800693D0}, {0x8006CE5C, 0x8006BF60}, {0x8006CF6C, 0x8006C070},
          {0x8006DC8C, 0x8006CD90}, {0x8006EB98, 0x8006DC9C}, {0x8006F5F4, 0x8006E6F8}, {0x8006F6E8, 0x8006E7EC},
          {0x8006FF70, 0x8006F074}, {0x800701BC, 0x8006F2C0}, {0x80070418, 0x8006F51C}, {0x80070868, 0x8006F974},
          {0x80070DA8, 0x8006FEE4}, {0x80071BA4, 0x80070A34}, {0x8007232C, 0x800711BC}, {0x80074AA8, 0x80073794},
          {0x80075A94, 0x80074780}, {0x8007617C, 0x80074DB8}, {0x800764FC, 0x80075138}, {0x8007663C, 0x80075278},
          {0x80076778, 0x800753B4}, {0x800795A0, 0x8007814C}, {0x8007A660, 0x8007920C}, {0x8007A930, 0x800794DC},
          {0x8007AB0C, 0x800796B8}, {0x8007D6F0, 0x8007C29C}, {0x8007D77C, 0x8007C328}, {0x8007D814, 0x8007C3C0},
          {0x8007D8A8, 0x8007C454}, {0x80083F4C, 0x8008F17C}, {0x80084A20, 0x8008FC50}, {0x80084A98, 0x8008FCC8},
          {0x80084C44, 0x8008FE74}, {0x80085768, 0x80090998}, {0x80086230, 0x80091460}, {0x800868BC, 0x80091AEC},
          {0x800873CC, 0x800925FC}, {0x80087ECC, 0x800930FC}, {0x800886BC, 0x800938EC}, {0x800888C0, 0x80093AF0},
          {0x80088BE8, 0x80093E18}, {0x80088C3C, 0x80093E6C}, {0x80089250, 0x80094480}, {0x80089690, 0x800948C0},
          {0x80089714, 0x80094944}, {0x8008A144, 0x80095374}, {0x8008A24C, 0x8009547C}, {0x8008A318, 0x80095548},
          {0x8008A3B4, 0x800955E4},
          // The two addresses that are keys and values of other rows.
          {0x8007EB44, 0x8007D6F0}, {0x800755A4, 0x80074290}, {0x80076968, 0x800755A4},
      },
      {},
      {
          {0x8008ABC0, 0x80095DE0}, {0x8008AD30, 0x80095F50}, {0x8008ADF0, 0x80096010}, {0x8008BD28, 0x80096CE8},
          {0x8008BD48, 0x80096D04}, {0x8008BD50, 0x80096D0C}, {0x8008BE80, 0x80096E3C}, {0x8008BE94, 0x80096E50},
          {0x8008BEA8, 0x80096E64}, {0x8008BEBC, 0x80096E78}, {0x8008BED0, 0x80096E8C}, {0x8008BEE4, 0x80096EA0},
          {0x8008BF08, 0x80096EC4}, {0x8008BF0A, 0x80096EC6}, {0x8008BF0C, 0x80096EC8}, {0x8008BF38, 0x80096EF4},
          {0x8008BF3A, 0x80096EF6}, {0x8008BF3C, 0x80096EF8}, {0x8008C2D8, 0x80097950}, {0x8008C2DC, 0x80097954},
          {0x8008C818, 0x80097E90}, {0x8008C904, 0x80097F7C}, {0x8008C90C, 0x80097F84}, {0x8008C940, 0x80097FB8},
          {0x8008C960, 0x80097FD8}, {0x8008CADC, 0x8009815C}, {0x8008CADE, 0x8009815E}, {0x8008CD10, 0x80098390},
          {0x8008CD12, 0x80098392}, {0x8008CD18, 0x80098398}, {0x8008E848, 0x80099EC8}, {0x8008E8FE, 0x80099F7E},
          {0x8008E928, 0x80099FA8}, {0x8008E92C, 0x80099FAC}, {0x8008E9DC, 0x8009DA00}, {0x8008E9E0, 0x8009DA04},
          {0x8008E9E2, 0x8009DA06}, {0x8008E9F2, 0x8009DA16}, {0x8008E9F6, 0x8009DA1A}, {0x8008EA00, 0x8009DA20},
          {0x8008EA08, 0x8009DA28}, {0x8008EA60, 0x8009DA48}, {0x8008FD18, 0x8009ED00}, {0x8008FD1C, 0x8009ED04},
          {0x8008FD34, 0x8009ED1C}, {0x8008FD38, 0x8009ED20}, {0x8008FD9C, 0x8009ED84}, {0x8008FDC8, 0x8009EDB0},
          {0x8008FDD8, 0x8009EDC0}, {0x8008FE84, 0x8009EE64}, {0x8008FE88, 0x8009EE68}, {0x8008FE90, 0x8009EE70},
          {0x8008FE98, 0x8009EE78}, {0x8008FE9C, 0x8009EE7C}, {0x8008FEA0, 0x8009EE80}, {0x8008FEA4, 0x8009EE84},
          {0x8008FEBC, 0x8009EE9C}, {0x8008FFBC, 0x8009EF9C}, {0x8008FFC0, 0x8009EFA0}, {0x8008FFC8, 0x8009EFA8},
          {0x8008FFD0, 0x8009EFB0}, {0x8008FFD4, 0x8009EFB4}, {0x8008FFF8, 0x8009EFD8}, {0x80090020, 0x8009F000},
          {0x80090024, 0x8009F004}, {0x80090028, 0x8009F008}, {0x8009002C, 0x8009F00C}, {0x80090030, 0x8009F010},
          {0x80090034, 0x8009F014}, {0x80090068, 0x8009F048}, {0x8009006C, 0x8009F04C}, {0x8009006D, 0x8009F04D},
          {0x8009006E, 0x8009F04E}, {0x80090078, 0x8009F058}, {0x8009007C, 0x8009F05C}, {0x80090080, 0x8009F060},
          {0x80090084, 0x8009F064}, {0x80090088, 0x8009F068}, {0x8009010C, 0x8009F0EC}, {0x8009010E, 0x8009F0EE},
          {0x80090110, 0x8009F0F0}, {0x80090114, 0x8009F0F4}, {0x80090116, 0x8009F0F6}, {0x80090118, 0x8009F0F8},
          {0x8009012C, 0x8009F10C}, {0x8009012E, 0x8009F10E}, {0x80090130, 0x8009F110}, {0x8009014C, 0x8009F12C},
          {0x8009014E, 0x8009F12E}, {0x80090196, 0x8009F176}, {0x800901DE, 0x8009F1BE}, {0x80090226, 0x8009F206},
          {0x800903A0, 0x8009F380}, {0x800903E0, 0x8009F3C0}, {0x80090AC8, 0x8009FAF8}, {0x80090AD8, 0x8009FB08},
          {0x80090D98, 0x8009FDC8}, {0x80090DA4, 0x8009FDD4}, {0x80090DA5, 0x8009FDD5}, {0x80090DA6, 0x8009FDD6},
          {0x80090DA8, 0x8009FDD8}, {0x80090DB8, 0x8009FDE8}, {0x80090DC8, 0x8009FDF8}, {0x80090DD0, 0x8009FE00},
          {0x80090DD4, 0x8009FE04}, {0x80090DD8, 0x8009FE08}, {0x80090DE0, 0x8009FE10}, {0x80090DF0, 0x8009FE24},
          {0x80090DFC, 0x8009FE30}, {0x80090E00, 0x8009FE34}, {0x80090E04, 0x8009FE38}, {0x80090E08, 0x8009FE3C},
          {0x80090E0C, 0x8009FE40}, {0x80090E10, 0x8009FE48}, {0x80090E14, 0x8009FE4C}, {0x80090E15, 0x8009FE4D},
          {0x80090E16, 0x8009FE4E}, {0x80090E17, 0x8009FE4F}, {0x80090E1C, 0x8009FE54}, {0x80090E1D, 0x8009FE55},
          {0x80090E1E, 0x8009FE56}, {0x80090E20, 0x8009FE58}, {0x80090E22, 0x8009FE5A}, {0x80090E24, 0x8009FE5C},
          {0x80090E30, 0x8009FE68}, {0x80090E32, 0x8009FE6A}, {0x80090E34, 0x8009FE6C}, {0x80090E38, 0x8009FE70},
          {0x80090E3C, 0x8009FE74}, {0x80090E40, 0x8009FE78}, {0x80090FE0, 0x800A0018}, {0x80090FF8, 0x800A0030},
          {0x80091000, 0x800A0038}, {0x80091008, 0x800A0040}, {0x8009100C, 0x800A0044}, {0x8009102C, 0x800A0064},
          {0x8009102E, 0x800A0066}, {0x80091034, 0x800A006C}, {0x80091048, 0x800A0080}, {0x8009104C, 0x800A0084},
          {0x80091050, 0x800A0088}, {0x80091054, 0x800A008C}, {0x80091058, 0x800A0090}, {0x8009105C, 0x800A0094},
          {0x80091060, 0x800A0098}, {0x80091064, 0x800A009C}, {0x80091070, 0x800A00A8}, {0x80091074, 0x800A00AC},
          {0x80091184, 0x800A023C}, {0x80091188, 0x800A0240}, {0x80091190, 0x800A0250}, {0x80091194, 0x800A0254},
          {0x80091198, 0x800A0258}, {0x8009119C, 0x800A025C}, {0x800911A0, 0x800A0260}, {0x800911A4, 0x800A0264},
          {0x800911A8, 0x800A0268}, {0x800911AC, 0x800A026C}, {0x800911B0, 0x800A0270}, {0x800911D0, 0x800A0290},
          {0x800911D8, 0x800A0298},
          // Track buffers, and the data address left in r1.
          {0x80090DEC, 0x8009FE1C}, {0x80090FF0, 0x800A0028}, {0x80090000, 0x800A0000},
      },
      {{0, 0}, {26, 26}, {1860, 1860}, {1864, 1864}, {1876, 1876}, {2044, 2044}, {3592, 3592}, {18700, 18700},
       {18715, 18715}},
      {
          {"sbc1_counter", "bp_counter"}, {"sbc1_set_setting", "bp_set_setting"}, {"sbc1_set_views", "bp_set_views"},
          {"sbc1_fx_valid", "bp_fx_valid"}, {"sbc1_draw_scenery", "bp_draw_scenery"}, {"sbc1_draw_fx", "bp_draw_fx"},
          {"sbc1_draw_track_sprites", "bp_draw_track_sprites"}, {"sbc1_same_side", "bp_same_side"}, {"sbc1_reset_objects", "bp_reset_objects"},
          {"sbc1_rider_slide_sound", "bp_rider_slide_sound"}, {"sbc1_update_ranking", "bp_update_ranking"}, {"sbc1_draw_shadows", "bp_draw_shadows"},
          {"sbc1_init_rider", "bp_init_rider"}, {"sbc1_attach_camera", "bp_attach_camera"}, {"sbc1_init_camera", "bp_init_camera"},
          {"sbc1_set_camera_mode", "bp_set_camera_mode"}, {"sbc1_camera_push", "bp_camera_push"}, {"sbc1_camera_filter", "bp_camera_filter"},
          {"sbc1_update_camera", "bp_update_camera"}, {"sbc1_apply_gravity", "bp_apply_gravity"}, {"sbc1_limit_speed", "bp_limit_speed"},
          {"sbc1_steer_velocity", "bp_steer_velocity"}, {"sbc1_slope_average", "bp_slope_average"}, 
          {"sbc1_setupLights", "bp_setupLights"}, {"sbc1_ringInit", "bp_ringInit"}, {"sbc1_80063780", "bp_80063780"},
          {"sbc1_buildTrackModel", "bp_buildTrackModel"}, {"sbc1_resetRider", "bp_resetRider"}, {"sbc1_initTrackObjects", "bp_initTrackObjects"},
          {"sbc1_spawnSegment", "bp_spawnSegment"}, {"sbc1_poolAlloc", "bp_poolAlloc"}, {"sbc1_mirrorTextures", "bp_mirrorTextures"},
          {"sbc1_anim_set", "bp_anim_set"}, {"sbc1_riderStats", "bp_riderStats"}, {"sbc1_placeInSegment", "bp_placeInSegment"},
          {"sbc1_8006A1EC", "bp_8006A1EC"}, {"sbc1_checksum", "bp_checksum"}, {"sbc1_readTrickCombos", "bp_readTrickCombos"},
          {"sbc1_riderAxes", "bp_riderAxes"}, {"sbc1_axisLatch", "bp_axisLatch"}, {"sbc1_initShadowPrim", "bp_initShadowPrim"},
          {"sbc1_riderSpeed", "bp_riderSpeed"}, {"sbc1_drawShadow", "bp_drawShadow"}, {"sbc1_setupCourseSpecials", "bp_setupCourseSpecials"},
          {"sbc1_groundHeight", "bp_groundHeight"}, {"sbc1_groundProbe", "bp_groundProbe"}, {"sbc1_projectOnGround", "bp_projectOnGround"},
          {"sbc1_slopeAngle", "bp_slopeAngle"}, {"sbc1_groundContact", "bp_groundContact"}, {"sbc1_col_mesh_set", "bp_col_mesh_set"},
          {"sbc1_col_seen_clear", "bp_col_seen_clear"}, {"sbc1_segment_cross", "bp_segment_cross"}, {"sbc1_menu_cursor_clear", "bp_menu_cursor_clear"},
          {"sbc1_player_select", "bp_player_select"}, {"sbc1_record_init", "bp_record_init"}, {"sbc1_slot_clear", "bp_slot_clear"},
          {"sbc1_pads_clear", "bp_pads_clear"}, {"sbc1_pads_read", "bp_pads_read"}, {"sbc1_pads_hook", "bp_pads_hook"},
          {"sbc1_hud2_init", "bp_hud2_init"}, {"sbc1_screen_sprite2_set", "bp_screen_sprite2_set"}, {"sbc1_alloc_bufs_a", "bp_alloc_bufs_a"},
          {"sbc1_hud_init", "bp_hud_init"}, {"sbc1_screen_sprite_set", "bp_screen_sprite_set"}, {"sbc1_quad_set", "bp_quad_set"},
          {"sbc1_sprite_add", "bp_sprite_add"}, {"sbc1_alloc_bufs_b", "bp_alloc_bufs_b"}, {"sbc1_dome_init", "bp_dome_init"},
          {"sbc1_rpoints_init", "bp_rpoints_init"}, {"sbc1_particles_new", "bp_particles_new"}, {"sbc1_particles_emit", "bp_particles_emit"},
          {"sbc1_particles_draw", "bp_particles_draw"}, {"sbc1_particles_reset", "bp_particles_reset"}, {"sbc1_banner_draw", "bp_banner_draw"},
          {"sbc1_gauge_level", "bp_gauge_level"}, {"sbc1_wind_start", "bp_wind_start"}, {"sbc1_slide_sound", "bp_slide_sound"},
          {"sbc1_fx_quads_init", "bp_fx_quads_init"}, {"sbc1_clut_save", "bp_clut_save"}, {"sbc1_reloc_table", "bp_reloc_table"},
          {"sbc1_points_close", "bp_points_close"}, {"sbc1_set_view", "bp_set_view"}, {"sbc1_dist2d", "bp_dist2d"},
          {"sbc1_set_prim_color", "bp_set_prim_color"}, {"sbc1_set_rotation", "bp_set_rotation"}, {"sbc1_preset_packets", "bp_preset_packets"},
          {"sbc1_init_objects", "bp_init_objects"}, {"sbc1_set_lights", "bp_set_lights"}, {"sbc1_anim_command", "bp_anim_command"},
          {"sbc1_find_object", "bp_find_object"}, {"sbc1_alloc_object", "bp_alloc_object"}, {"sbc1_swap_objects", "bp_swap_objects"},
          {"sbc1_reloc_offsets", "bp_reloc_offsets"}, {"sbc1_free_race", "bp_free_race"}, {"sbc1_next_camera", "bp_next_camera"},
          {"sbc1_camera_first", "bp_camera_first"}, {"sbc1_jump_start", "bp_jump_start"}, {"sbc1_jump_score", "bp_jump_score"},
          {"sbc1_camera_clear_trail", "bp_camera_clear_trail"}, {"sbc1_marker_slide", "bp_marker_slide"}, {"sbc1_seg_subdiv", "bp_seg_subdiv"},
          {"sbc1_menu", "bp_menu"}, {"sbc1_draw_marker", "bp_draw_marker"}, {"sbc1_free_bufs_b", "bp_free_bufs_b"},
          {"sbc1_length_2d", "bp_length_2d"}, {"sbc1_text_sprt", "bp_text_sprt"}, {"sbc1_print", "bp_print"},
          {"sbc1_add_sprt", "bp_add_sprt"}, {"sbc1_add_mode", "bp_add_mode"}, {"sbc1_anim_command_undo", "bp_anim_command_undo"},
          {"sbc1_draw_scene_obj", "bp_draw_scene_obj"}, {"sbc1_rider_setup", "bp_rider_setup"}, {"sbc1_rider_step_rail", "bp_rider_step_rail"},
          {"sbc1_rider_move", "bp_rider_move"}, {"sbc1_draw_sky", "bp_draw_sky"}, {"sbc1_sort_obj_near", "bp_sort_obj_near"},
      },
      {
          {0x800600C8, 0x8005F434}, {0x800702B4, 0x8006DFF4}, {0x80073414, 0x80070EBC}, {0x80073714, 0x800711BC},
          {0x80074088, 0x80071B24}, {0x80076DB4, 0x80074A78}, {0x80076FC4, 0x80074C88}, {0x800780EC, 0x80075DB0},
          {0x8007886C, 0x80076530}, {0x800789DC, 0x800766A0}, {0x80078DF8, 0x80076ABC}, {0x8008AFC8, 0x80093A5C},
      },
      {
          {0x8009AA20, 0x8009EE48}, {0x8009B988, 0x8009FE00}, {0x8009B9A0, 0x8009FE18}, {0x8009BBC0, 0x800A0038},
          {0x8009BBFC, 0x800A006C},
      },
      {{1840, 1840}, {1842, 1842}, {2043, 2043}, {2060, 2044}, {3608, 3592}, {18731, 18715}},
      {
          {"sbc2_drawRaceHud", "bp_drawRaceHud"}, {"sbc2_object_collide", "bp_object_collide"}, {"sbc2_model_edge_hit", "bp_model_edge_hit"},
          {"sbc2_segment_cross16", "bp_segment_cross16"},
      },
  };
  return f;
}

// ---- HP ---------------------------------------------------------------------

std::vector<Pair> hp_routines() {
  // HP's routines move both ways: 0x8005B280 goes up by 4, 0x8005B7C0 goes down by 12 to
  // 0x8005B7B4. There is also a jump, from 0x194 for 0x80080B94 to 0x71CC for 0x80083DC0, the next
  // row. A distance read off one routine says nothing sure about its neighbour.
  return {
      {0x8005B280, 0x8005B284}, {0x8005B7C0, 0x8005B7B4}, {0x8005B9F8, 0x8005BA30}, {0x8005BABC, 0x8005BAF4},
      {0x8005BB54, 0x8005BB8C}, {0x8005BBF4, 0x8005BC2C}, {0x8005BDC4, 0x8005BDFC}, {0x8005D508, 0x8005D4B4},
      {0x8005D6A4, 0x8005D67C}, {0x8005DAC8, 0x8005DA90}, {0x8005DB88, 0x8005DB50}, {0x8005DC2C, 0x8005DBF4},
      {0x8005DD7C, 0x8005DD44}, {0x8005E448, 0x8005E410}, {0x8005E598, 0x8005E64C}, {0x8005E6D0, 0x8005E784},
      {0x8005E810, 0x8005E8C4}, {0x8005E93C, 0x8005E9F0}, {0x8005E97C, 0x8005EA30}, {0x8005EA98, 0x8005EB4C},
      {0x8005EBEC, 0x8005ED34}, {0x8005EC70, 0x8005EE10}, {0x8005F270, 0x8005F410}, {0x8005F33C, 0x8005F4DC},
      {0x8005F3A4, 0x8005F544}, {0x8005F7BC, 0x8005F95C}, {0x80060054, 0x8005FDBC}, {0x80060174, 0x8005FEDC},
      {0x800601E0, 0x8005FF48}, {0x80060478, 0x800601E0}, {0x800604C4, 0x8006022C}, {0x800606B4, 0x8006041C},
      {0x80060CE0, 0x80060A48}, {0x8006146C, 0x8006119C}, {0x80061694, 0x800613C4}, {0x80061B04, 0x80061848},
      {0x80061ECC, 0x80061C10}, {0x8006213C, 0x80061E80}, {0x800622F0, 0x80062034}, {0x80062458, 0x8006219C},
      {0x800624BC, 0x80062200}, {0x80062C28, 0x8006296C}, {0x80063418, 0x80063220}, {0x80063490, 0x80063298},
      {0x800634C8, 0x800632D0}, {0x80063510, 0x80063318}, {0x80063758, 0x80063560}, {0x80063780, 0x80063588},
      {0x800637D8, 0x800635E0}, {0x80063B04, 0x8006390C}, {0x80063C68, 0x80063A70}, {0x80064050, 0x80063E7C},
      {0x8006418C, 0x80063FB8}, {0x8006491C, 0x80064748}, {0x80064ACC, 0x800648F8}, {0x80064B94, 0x800649C0},
      {0x80064CA8, 0x80064AD4}, {0x8006500C, 0x80064E38}, {0x80065244, 0x80065070}, {0x8006524C, 0x800650C0},
      {0x80068E78, 0x80068E54}, {0x80069010, 0x80068FEC}, {0x80069284, 0x80069260}, {0x800692C8, 0x800692A4},
      {0x8006A1EC, 0x80069738}, {0x8006A27C, 0x800697C8}, {0x8006A2D4, 0x8006982C}, {0x8006A544, 0x80069A9C},
      {0x8006A78C, 0x80069CE4}, {0x8006A8C0, 0x80069E18}, {0x8006A8F4, 0x8006A9DC}, {0x8006AA38, 0x8006AB20},
      {0x8006ABB8, 0x8006ACA4}, {0x8006AC38, 0x8006AD24}, {0x8006ACA0, 0x8006AD8C}, {0x8006B54C, 0x8006B694},
      {0x8006BB44, 0x8006BD28}, {0x8006BE38, 0x8006C0A8}, {0x8006C35C, 0x8006C578}, {0x8006C570, 0x8006C78C},
      {0x8006CE5C, 0x8006D078}, {0x8006CF6C, 0x8006D188}, {0x8006DC8C, 0x8006DEAC}, {0x8006DF90, 0x8006E1B0},
      {0x8006EB98, 0x8006EDB8}, {0x8006F508, 0x8006F728}, {0x8006F5F4, 0x8006F814}, {0x8006F6E8, 0x8006F908},
      {0x8006FD50, 0x8006FF70}, {0x8006FF70, 0x80070190}, {0x800701BC, 0x800703DC}, {0x80070418, 0x80070638},
      {0x800706D0, 0x800708F0}, {0x8007071C, 0x8007093C}, {0x80070868, 0x80070A88}, {0x80070DA8, 0x80070FC8},
      {0x80071478, 0x800716B8}, {0x80071BA4, 0x80071DE4}, {0x80071D38, 0x80071F78}, {0x8007232C, 0x8007256C},
      {0x80072CA0, 0x80072EE0}, {0x800732D0, 0x800735C8}, {0x80073D60, 0x80073F90}, {0x80074280, 0x800744B0},
      {0x80074848, 0x80074A78}, {0x80074894, 0x80074AC4}, {0x800748F0, 0x80074B20}, {0x80074AA8, 0x80074CCC},
      {0x80075584, 0x80075718}, {0x800755A4, 0x80075738}, {0x80075658, 0x800757EC}, {0x80075660, 0x800757F4},
      {0x80075A94, 0x80075C28}, {0x80075BC8, 0x80075D5C}, {0x80075CD0, 0x80075E64}, {0x80075D8C, 0x80075F20},
      {0x8007617C, 0x80076310}, {0x80076274, 0x80076408}, {0x800764FC, 0x80076690}, {0x8007663C, 0x800767D0},
      {0x80076778, 0x8007690C}, {0x80076908, 0x80076A9C}, {0x80076968, 0x80076AFC}, {0x80076B6C, 0x80076D00},
      {0x80077174, 0x80077308}, {0x800778F4, 0x80077A88}, {0x80077A64, 0x80077BF8}, {0x80078790, 0x80078924},
      {0x800789BC, 0x80078B50}, {0x800795A0, 0x80079734}, {0x800795C8, 0x8007975C}, {0x80079694, 0x80079828},
      {0x80079B14, 0x80079CA8}, {0x8007A5D8, 0x8007A76C}, {0x8007A660, 0x8007A7F4}, {0x8007A680, 0x8007A814},
      {0x8007A930, 0x8007AAC4}, {0x8007AB0C, 0x8007ACA0}, {0x8007D5C8, 0x8007D75C}, {0x8007D6F0, 0x8007D884},
      {0x8007D77C, 0x8007D910}, {0x8007D814, 0x8007D9A8}, {0x8007D8A8, 0x8007DA3C}, {0x8007DA58, 0x8007DBEC},
      {0x8007DBA8, 0x8007DD3C}, {0x8007EB44, 0x8007ECD8}, {0x8007ECE4, 0x8007EE78}, {0x8007F4C8, 0x8007F65C},
      {0x8007FA78, 0x8007FC0C}, {0x80080218, 0x800803AC}, {0x800802D8, 0x8008046C}, {0x80080348, 0x800804DC},
      {0x800804C0, 0x80080654}, {0x80080788, 0x8008091C}, {0x800809E8, 0x80080B7C}, {0x80080AD4, 0x80080C68},
      {0x80080B94, 0x80080D28}, {0x80083DC0, 0x8008AF8C}, {0x80083F4C, 0x8008B118}, {0x80084A20, 0x8008BBEC},
      {0x80084A98, 0x8008BC64}, {0x80084C44, 0x8008BE10}, {0x80085000, 0x8008C1CC}, {0x800854F0, 0x8008C6BC},
      {0x80085768, 0x8008C934}, {0x80086230, 0x8008D3FC}, {0x800868BC, 0x8008DA88}, {0x800870C0, 0x8008E28C},
      {0x800873CC, 0x8008E598}, {0x80087DE4, 0x8008EFB0}, {0x80087ECC, 0x8008F098}, {0x80087F24, 0x8008F0F0},
      {0x800886BC, 0x8008F888}, {0x8008882C, 0x8008F9F8}, {0x800888C0, 0x8008FA8C}, {0x80088BE8, 0x8008FDB4},
      {0x80088C3C, 0x8008FE08}, {0x80088F1C, 0x800900E8}, {0x80089044, 0x80090210}, {0x80089250, 0x8009041C},
      {0x80089690, 0x8009085C}, {0x80089714, 0x800908E0}, {0x80089944, 0x80090B10}, {0x80089A10, 0x80090BDC},
      {0x80089AB8, 0x80090C84}, {0x80089B5C, 0x80090D28}, {0x8008A144, 0x80091310}, {0x8008A24C, 0x80091418},
      {0x8008A318, 0x800914E4}, {0x8008A3B4, 0x80091580}, {0x8008A4E0, 0x800916AC}, {0x8008A534, 0x80091700},
      {0x8008A5D8, 0x800917A4},
  };
}

std::vector<Pair> hp_globals() {
  // Several blocks are pinned by their first and last byte, which a run must both cover:
  // 0x8008FEBC and 0x8008FFBB are 255 apart in SBC1 and in HP. 0x8008AAAC and 0x8008AAAF move by
  // 0x71CC, while the rows around them move by 0x71BC; these two are what the test with the lost
  // exception relies on.
  return {
      {0x8008AA88, 0x80091C44}, {0x8008AA8A, 0x80091C46}, {0x8008AAAC, 0x80091C78}, {0x8008AAAF, 0x80091C7B},
      {0x8008ABB4, 0x80091D70}, {0x8008ABBC, 0x80091D78}, {0x8008ABC0, 0x80091D7C}, {0x8008AC38, 0x80091DF4},
      {0x8008AC58, 0x80091E14}, {0x8008AC63, 0x80091E1F}, {0x8008AD30, 0x80091EEC}, {0x8008ADF0, 0x80091FAC},
      {0x8008AEB0, 0x8009206C}, {0x8008AED0, 0x8009208C}, {0x8008B150, 0x8009230C}, {0x8008B290, 0x8009244C},
      {0x8008B2A4, 0x80092460}, {0x8008B4E0, 0x80092584}, {0x8008B4EC, 0x80092590}, {0x8008BD28, 0x80092E34},
      {0x8008BD48, 0x80092E54}, {0x8008BD50, 0x80092E5C}, {0x8008BE80, 0x80092F8C}, {0x8008BE94, 0x80092FA0},
      {0x8008BEA8, 0x80092FB4}, {0x8008BEBC, 0x80092FC8}, {0x8008BED0, 0x80092FDC}, {0x8008BEE4, 0x80092FF0},
      {0x8008BF08, 0x80093014}, {0x8008BF3C, 0x80093048}, {0x8008C2D8, 0x8009374C}, {0x8008C2DC, 0x80093750},
      {0x8008C2E0, 0x80093754}, {0x8008C6E0, 0x80093B54}, {0x8008C760, 0x80093BD4}, {0x8008C7A0, 0x80093C14},
      {0x8008C7CC, 0x80093C40}, {0x8008C7FC, 0x80093C70}, {0x8008C818, 0x80093C8C}, {0x8008C898, 0x80093D0C},
      {0x8008C89D, 0x80093D11}, {0x8008C904, 0x80093D78}, {0x8008C908, 0x80093D7C}, {0x8008C970, 0x80093DE4},
      {0x8008C972, 0x80093DE6}, {0x8008C9FC, 0x80093E70}, {0x8008CA05, 0x80093E79}, {0x8008CADC, 0x80093FC8},
      {0x8008CADE, 0x80093FCA}, {0x8008CAE0, 0x80093FCC}, {0x8008CB08, 0x80093FF4}, {0x8008CB6C, 0x80094058},
      {0x8008CBE4, 0x800940D0}, {0x8008CC20, 0x8009410C}, {0x8008CC70, 0x8009415C}, {0x8008CC98, 0x80094184},
      {0x8008CCA2, 0x8009418E}, {0x8008CD10, 0x800941FC}, {0x8008CD12, 0x800941FE}, {0x8008CD18, 0x80094204},
      {0x8008E848, 0x80095D34}, {0x8008E8FE, 0x80095DEA}, {0x8008E928, 0x80095E14}, {0x8008E92C, 0x80095E18},
      {0x8008E9C0, 0x80095EAC}, {0x8008E9DC, 0x80099830}, {0x8008E9F2, 0x80099846}, {0x8008E9F6, 0x8009984A},
      {0x8008EA00, 0x80099850}, {0x8008EA04, 0x80099854}, {0x8008EA08, 0x80099858}, {0x8008EA0A, 0x8009985A},
      {0x8008EA0C, 0x8009985C}, {0x8008EA50, 0x80099864}, {0x8008EA54, 0x80099868}, {0x8008EA5C, 0x80099870},
      {0x8008EA60, 0x80099874}, {0x8008EA68, 0x8009987C}, {0x8008EAC3, 0x800998D7}, {0x8008EAE8, 0x800998FC},
      {0x8008EDE8, 0x80099BFC}, {0x8008F7E8, 0x8009A5FC}, {0x8008FCF0, 0x8009AB04}, {0x8008FCF4, 0x8009AB08},
      {0x8008FD04, 0x8009AB18}, {0x8008FD18, 0x8009AB2C}, {0x8008FD1C, 0x8009AB30}, {0x8008FD20, 0x8009AB34},
      {0x8008FD24, 0x8009AB38}, {0x8008FD2C, 0x8009AB40}, {0x8008FD32, 0x8009AB46}, {0x8008FD34, 0x8009AB48},
      {0x8008FD38, 0x8009AB4C}, {0x8008FD3C, 0x8009AB50}, {0x8008FD40, 0x8009AB54}, {0x8008FD48, 0x8009AB5C},
      {0x8008FD6C, 0x8009AB80}, {0x8008FD84, 0x8009AB98}, {0x8008FD9C, 0x8009ABB0}, {0x8008FDA0, 0x8009ABB8},
      {0x8008FDC4, 0x8009ABDC}, {0x8008FDC8, 0x8009ABE0}, {0x8008FDD8, 0x8009ABF0}, {0x8008FE28, 0x8009AC40},
      {0x8008FE40, 0x8009AC70}, {0x8008FE68, 0x8009AC98}, {0x8008FE78, 0x8009ACA8}, {0x8008FE80, 0x8009ACB0},
      {0x8008FE84, 0x8009ACB4}, {0x8008FE88, 0x8009ACB8}, {0x8008FE90, 0x8009ACC0}, {0x8008FE94, 0x8009ACC4},
      {0x8008FE98, 0x8009ACC8}, {0x8008FEB8, 0x8009ACE8}, {0x8008FEBC, 0x8009ACEC}, {0x8008FFBB, 0x8009ADEB},
      {0x8008FFC0, 0x8009ADF0}, {0x8008FFC8, 0x8009ADF8}, {0x8008FFD0, 0x8009AE00}, {0x8008FFD4, 0x8009AE04},
      {0x8008FFF8, 0x8009AE28}, {0x80090020, 0x8009AE50}, {0x80090024, 0x8009AE54}, {0x80090028, 0x8009AE58},
      {0x80090030, 0x8009AE60}, {0x80090034, 0x8009AE64}, {0x80090068, 0x8009AE98}, {0x8009006C, 0x8009AE9C},
      {0x8009006E, 0x8009AE9E}, {0x80090078, 0x8009AEA8}, {0x80090088, 0x8009AEB8}, {0x8009010C, 0x8009AF3C},
      {0x80090226, 0x8009B056}, {0x80090258, 0x8009B088}, {0x800903A0, 0x8009B1D0}, {0x800903E0, 0x8009B210},
      {0x80090AC8, 0x8009B930}, {0x80090AD8, 0x8009B940}, {0x80090D98, 0x8009BC00}, {0x80090DA8, 0x8009BC10},
      {0x80090DC8, 0x8009BC30}, {0x80090DCC, 0x8009BC34}, {0x80090DD0, 0x8009BC38}, {0x80090DD4, 0x8009BC3C},
      {0x80090DD8, 0x8009BC40}, {0x80090DE0, 0x8009BC48}, {0x80090DE4, 0x8009BC4C}, {0x80090DEC, 0x8009BC54},
      {0x80090DF0, 0x8009BC58}, {0x80090DF4, 0x8009BC5C}, {0x80090DFC, 0x8009BC64}, {0x80090E08, 0x8009BC70},
      {0x80090E0C, 0x8009BC74}, {0x80090E10, 0x8009BC78}, {0x80090FB0, 0x8009BE18}, {0x80090FC0, 0x8009BE28},
      {0x80090FD0, 0x8009BE38}, {0x80090FE0, 0x8009BE48}, {0x80090FE4, 0x8009BE4C}, {0x80090FE8, 0x8009BE50},
      {0x80090FF0, 0x8009BE58}, {0x80090FF4, 0x8009BE5C}, {0x80090FF8, 0x8009BE60}, {0x80090FFC, 0x8009BE64},
      {0x80091000, 0x8009BE68}, {0x80091004, 0x8009BE6C}, {0x80091008, 0x8009BE70}, {0x8009100C, 0x8009BE74},
      {0x80091010, 0x8009BE78}, {0x80091018, 0x8009BE80}, {0x80091020, 0x8009BE88}, {0x80091028, 0x8009BE90},
      {0x8009102C, 0x8009BE94}, {0x8009102E, 0x8009BE96}, {0x80091034, 0x8009BE9C}, {0x8009103C, 0x8009BEA4},
      {0x80091048, 0x8009BEB0}, {0x80091074, 0x8009BEDC}, {0x80091078, 0x8009BEE0}, {0x80091184, 0x8009BFF0},
      {0x80091188, 0x8009BFF4}, {0x8009118C, 0x8009BFF8}, {0x80091190, 0x8009C000}, {0x800911AC, 0x8009C01C},
      {0x800911B0, 0x8009C020}, {0x800911B8, 0x8009C028}, {0x800911C0, 0x8009C030}, {0x800911D0, 0x8009C040},
      {0x800911D8, 0x8009C048},
  };
}

std::vector<Pair> hp_fields() {
  // There are two growths. 2102 stays and 2104 becomes 2276, a step of 172; 3591 becomes 3763 by
  // the same step, and 3592 becomes 6000, a step of 2408 that holds to the last byte (18715 to
  // 21123). Thirteen rows lie from 2104 to 3591, the number a later test counts.
  return {
      {0, 0}, {26, 26}, {40, 40}, {500, 500}, {1752, 1752}, {1860, 1860}, {1876, 1876}, {2076, 2076},
      {2080, 2080}, {2102, 2102}, {2104, 2276}, {2120, 2292}, {2124, 2296}, {2184, 2356}, {3120, 3292},
      {3148, 3320}, {3240, 3412}, {3242, 3414}, {3252, 3424}, {3256, 3428}, {3260, 3432}, {3280, 3452},
      {3591, 3763}, {3592, 6000}, {18608, 21016}, {18640, 21048}, {18656, 21064}, {18690, 21098},
      {18700, 21108}, {18712, 21120}, {18715, 21123}
  };
}

std::vector<std::pair<const char *, const char *>> hp_registered() {
  // Names do not always differ by the prefix alone: sbc1_free_dome is hp_dome_free, sbc1_free_ptr
  // is hp_particles_free and sbc1_8006BB44 is hp_sort_start_banner. The pairs are therefore
  // spelled out and cannot be made by swapping the prefix.
  return {
      {"sbc1_free_dome", "hp_dome_free"}, {"sbc1_free_ptr", "hp_particles_free"}, {"sbc1_free_hud_bufs", "hp_free_bufs_a"},
      {"sbc1_free_rpoints", "hp_rpoints_free"}, {"sbc1_8006BB44", "hp_sort_start_banner"}, {"sbc1_hud2_init", "hp_hud2_init"},
      {"sbc1_clut_restore", "hp_clut_restore"}, {"sbc1_anim_group", "hp_anim_group"}, {"sbc1_anim_group_undo", "hp_anim_group_undo"},
      {"sbc1_riderMatrices", "hp_riderMatrices"}, {"sbc1_readTrickCombos", "hp_readTrickCombos"}, {"sbc1_groundContact", "hp_groundContact"},
      {"sbc1_collide", "hp_collide"}, {"sbc1_rider_step_rail", "hp_rider_step_rail"}, {"sbc1_sort_ft3_nl", "hp_sort_ft3_nl"},
      {"sbc1_sort_gt3", "hp_sort_gt3"}, {"sbc1_free_race", "hp_free_race"}, {"sbc1_free_track_bufs", "hp_free_track_bufs"},
      {"sbc1_init_rider", "hp_init_rider"}, {"sbc1_resetRider", "hp_resetRider"},
      {"sbc1_rider_setup", "hp_rider_setup"}, {"sbc1_reset_objects", "hp_reset_objects"},
      {"sbc1_rider_slide_sound", "hp_rider_slide_sound"}, {"sbc1_update_ranking", "hp_update_ranking"},
      {"sbc1_set_camera_mode", "hp_set_camera_mode"}, {"sbc1_camera_filter", "hp_camera_filter"},
      {"sbc1_apply_gravity", "hp_apply_gravity"}, {"sbc1_limit_speed", "hp_limit_speed"},
      {"sbc1_steer_velocity", "hp_steer_velocity"}, {"sbc1_slope_average", "hp_slope_average"},
      {"sbc1_jump_start", "hp_jump_start"}, {"sbc1_update_camera", "hp_update_camera"},
      {"sbc1_rider_nudge", "hp_rider_nudge"}, {"sbc1_camera_follow", "hp_camera_follow"},
      {"sbc1_begin_frame", "hp_begin_frame"}, {"sbc1_counter", "hp_counter"},
      {"sbc1_set_setting", "hp_set_setting"}, {"sbc1_set_views", "hp_set_views"}, {"sbc1_fx_valid", "hp_fx_valid"},
      {"sbc1_draw_scenery", "hp_draw_scenery"}, {"sbc1_draw_fx", "hp_draw_fx"},
      {"sbc1_draw_track_sprites", "hp_draw_track_sprites"}, {"sbc1_same_side", "hp_same_side"},
      {"sbc1_draw_shadows", "hp_draw_shadows"}, {"sbc1_attach_camera", "hp_attach_camera"},
      {"sbc1_init_camera", "hp_init_camera"}, {"sbc1_camera_push", "hp_camera_push"},
      {"sbc1_resetRecord", "hp_resetRecord"}, {"sbc1_setupLights", "hp_setupLights"},
      {"sbc1_ringInit", "hp_ringInit"}, {"sbc1_80063780", "hp_80063780"},
      {"sbc1_buildTrackModel", "hp_buildTrackModel"}, {"sbc1_initTrackObjects", "hp_initTrackObjects"},
      {"sbc1_spawnSegment", "hp_spawnSegment"}, {"sbc1_poolAlloc", "hp_poolAlloc"},
      {"sbc1_mirrorTextures", "hp_mirrorTextures"}, {"sbc1_anim_set", "hp_anim_set"},
      {"sbc1_riderStats", "hp_riderStats"}, {"sbc1_placeInSegment", "hp_placeInSegment"},
      {"sbc1_8006A1EC", "hp_8006A1EC"}, {"sbc1_riderAxes", "hp_riderAxes"}, {"sbc1_axisLatch", "hp_axisLatch"},
      {"sbc1_initShadowPrim", "hp_initShadowPrim"}, {"sbc1_riderSpeed", "hp_riderSpeed"},
      {"sbc1_drawShadow", "hp_drawShadow"}, {"sbc1_setupCourseSpecials", "hp_setupCourseSpecials"},
      {"sbc1_groundHeight", "hp_groundHeight"}, {"sbc1_findSegment", "hp_findSegment"},
      {"sbc1_groundProbe", "hp_groundProbe"}, {"sbc1_projectOnGround", "hp_projectOnGround"},
      {"sbc1_slopeAngle", "hp_slopeAngle"}, {"sbc1_col_mesh_set", "hp_col_mesh_set"},
      {"sbc1_col_reset", "hp_col_reset"}, {"sbc1_col_seen_clear", "hp_col_seen_clear"},
      {"sbc1_segment_cross", "hp_segment_cross"}, {"sbc1_menu_cursor_clear", "hp_menu_cursor_clear"},
      {"sbc1_player_select", "hp_player_select"}, {"sbc1_slot_clear", "hp_slot_clear"},
      {"sbc1_pads_clear", "hp_pads_clear"}, {"sbc1_pads_read", "hp_pads_read"}, {"sbc1_pads_hook", "hp_pads_hook"},
      {"sbc1_screen_sprite2_set", "hp_screen_sprite2_set"}, {"sbc1_alloc_bufs_a", "hp_alloc_bufs_a"},
      {"sbc1_hud_init", "hp_hud_init"}, {"sbc1_screen_sprite_set", "hp_screen_sprite_set"},
      {"sbc1_quad_set", "hp_quad_set"}, {"sbc1_sprite_add", "hp_sprite_add"},
      {"sbc1_alloc_bufs_b", "hp_alloc_bufs_b"}, {"sbc1_dome_init", "hp_dome_init"},
      {"sbc1_rpoints_init", "hp_rpoints_init"}, {"sbc1_particles_new", "hp_particles_new"},
      {"sbc1_particles_reset", "hp_particles_reset"}, {"sbc1_banner_draw", "hp_banner_draw"},
      {"sbc1_gauge_level", "hp_gauge_level"}, {"sbc1_wind_start", "hp_wind_start"},
      {"sbc1_slide_sound", "hp_slide_sound"}, {"sbc1_fx_quads_init", "hp_fx_quads_init"},
      {"sbc1_texture_scroll", "hp_texture_scroll"}, {"sbc1_clut_save", "hp_clut_save"},
      {"sbc1_reloc_table", "hp_reloc_table"}, {"sbc1_points_close", "hp_points_close"},
      {"sbc1_set_view", "hp_set_view"}, {"sbc1_dist2d", "hp_dist2d"}, {"sbc1_set_prim_color", "hp_set_prim_color"},
      {"sbc1_rotate_vector", "hp_rotate_vector"}, {"sbc1_set_rotation", "hp_set_rotation"},
      {"sbc1_preset_packets", "hp_preset_packets"}, {"sbc1_init_objects", "hp_init_objects"},
      {"sbc1_set_lights", "hp_set_lights"}, {"sbc1_anim_command", "hp_anim_command"},
      {"sbc1_find_object", "hp_find_object"}, {"sbc1_alloc_object", "hp_alloc_object"},
      {"sbc1_swap_objects", "hp_swap_objects"}, {"sbc1_reloc_offsets", "hp_reloc_offsets"},
      {"sbc1_play_voice", "hp_play_voice"}, {"sbc1_camera_clear_trail", "hp_camera_clear_trail"},
      {"sbc1_marker_slide", "hp_marker_slide"}, {"sbc1_seg_subdiv", "hp_seg_subdiv"}, {"sbc1_menu", "hp_menu"},
      {"sbc1_draw_marker", "hp_draw_marker"}, {"sbc1_free_bufs_b", "hp_free_bufs_b"},
      {"sbc1_length_2d", "hp_length_2d"}, {"sbc1_text_sprt", "hp_text_sprt"}, {"sbc1_print", "hp_print"},
      {"sbc1_rotate_vector_l", "hp_rotate_vector_l"}, {"sbc1_add_sprt", "hp_add_sprt"},
      {"sbc1_add_mode", "hp_add_mode"}, {"sbc1_anim_command_undo", "hp_anim_command_undo"},
      {"sbc1_draw_scene_obj", "hp_draw_scene_obj"}, {"sbc1_draw_sky", "hp_draw_sky"},
      {"sbc1_sort_obj_near", "hp_sort_obj_near"}
  };
}

// SBC1's routines and data where HP has them, each address with its row's
// move; the rider's zone list keeps its place, the fields behind it move by
// 172 and those behind the jump slots by 2,408.
const Figures &hp_figures() {
  // Records are empty because HP's globals are listed singly, and the SBC2-keyed lists keep their
  // defaults. HP's rows by SBC2's and FREE's values have figure sets of their own below, checked
  // with another R.
  static const Figures f = {
      hp_routines(),
      {},
      hp_globals(),
      hp_fields(),
      hp_registered(),
  };
  return f;
}

// BP's map with the start position's routine put at the gauge routine's
// address (the one that is its key), and with the collision seen-list clear
// four bytes off.
constexpr auto PLANTED_BP_FNS = [] {
  // Two slots are added in front of the real pairs, so both planted rows are met before the true
  // rows for the same keys.
  std::array<MapPair, std::size(BP_FN_PAIRS) + 2> a{};
  // This is the value that results when an address goes through the map twice: 0x8007EB44 belongs
  // at 0x8007D6F0, and 0x8007D6F0 as a key gives 0x8007C29C. The result is the address of a real
  // routine, so it does not look odd by itself; the figure is what shows it.
  a[0] = {0x8007EB44, 0x8007C29C};
  // Four bytes past the true 0x80070A34. This routine is among the registered names too, so the
  // one row is expected to be caught twice, by the figure and by the register.
  a[1] = {0x80071BA4, 0x80070A38};
  for (size_t i = 0; i < std::size(BP_FN_PAIRS); i++) a[i + 2] = BP_FN_PAIRS[i];
  return a;
}();
// Hides BpMap's routine table and keeps the rest, including the SBC2-keyed tables, so the
// comparison with BP's full figures can name no more than the effects of the two planted rows.
struct PlantedBpMap : BpMap {
  static constexpr MapTable fns{PLANTED_BP_FNS.data(), (int)PLANTED_BP_FNS.size(), nullptr, 0, false, 0, 0};
};
// ... and one whose SBC2 rider fields stay where SBC2 keeps them.
struct SbcTwoFieldsBpMap : BpMap {
  // No pairs and no runs; the table hands each offset below SBC2_RIDER_SIZE back unchanged. That
  // is right up to 2043, before SBC2's extra bytes, and 16 too high from 2060 on, which is what
  // BP's figures must bring to light.
  static constexpr MapTable sbc2_rfs{nullptr, 0, nullptr, 0, true, 0, SBC2_RIDER_SIZE};
};
// HP's copies of SBC2's routines, by SBC2's values.
const Figures &hp_sbc2_figures() {
  // Filled like any other figure set but meant for map_faults with Sbc2Ref, so the plain lists
  // hold SBC2's keys. The record distances are written as a subtraction where both addresses are
  // known: 0x80092F7C - 0x8008E540 is 0x4A3C. The second record lists just +10 and +30, so its
  // base address serves for counting and is not looked up.
  static const Figures f = {
      {{0x80077928, 0x80076B44}, {0x80078E58, 0x80078104}, {0x8007E078, 0x8007D324}, {0x8007E264, 0x8007D510},
       {0x80081D14, 0x8008760C}, {0x80087234, 0x8008BC64}, {0x8008779C, 0x8008C1CC}, {0x80087C8C, 0x8008C6BC},
       {0x8008985C, 0x8008E28C}, {0x8008BE2C, 0x8009085C}, {0x8008BEB0, 0x800908E0}, {0x8008C2F8, 0x80090D28},
       {0x8008C8E0, 0x80091310}, {0x8008C9E8, 0x80091418}, {0x8008CAB4, 0x800914E4}, {0x8008CB50, 0x80091580},
       {0x8008CD74, 0x800917A4}},
      {{0x8008E540, 0x80092F7C - 0x8008E540, {0, 9}},
       {0x800912DE, 0x80095DEA - 0x800912DE, {10, 30}},
       {0x8009ABE0, 632, {0, 4, 8}},
       {0x8009BC48, 672, {0, 4, 128, 252}}},
      {{0x8009B950, 0x8009BC00}, {0x8009B95C, 0x8009BC0C}, {0x8009B98C, 0x8009BC3C}},
      {},
      {},
  };
  return f;
}

// ... and of FREE's, by FREE's values.
const Figures &hp_free_figures() {
  // Both record distances are negative and wrap in u32, since HP keeps these blocks lower than
  // FREE does. The fields join two growths: FREE's 3156 is SBC1's 3148 with 8 added, and HP has
  // that field 172 further on, at 3320. FREE's 2056 is SBC1's 2048, which HP leaves in place.
  static const Figures f = {
      {{0x8005ED54, 0x8005E9F0}, {0x8006BBD4, 0x8006AC4C}, {0x8006BC28, 0x8006ACA4}, {0x8006BD10, 0x8006AD8C},
       {0x8006CBB4, 0x8006BD28}, {0x8006CC48, 0x8006BDBC}, {0x8006CC98, 0x8006BE0C}, {0x8007B6D0, 0x8007A814},
       {0x8007BE08, 0x8007AF4C}, {0x80063A9C, 0x80063220}, {0x8006679C, 0x80064AD4}, {0x800717CC, 0x800708F0},
       {0x8008F878, 0x8008AF8C}, {0x80095F98, 0x800916AC}, {0x8007C984, 0x8007BAC8}, {0x8008D2D0, 0x800878D8}},
      {{0x8009E170, 0x800997A8 - 0x8009E170, {0, 4, 0x80}},
       {0x800A3A58, 0x8009B910 - 0x800A3A58, {0, 4, 8, 16}}},
      {{0x800976C8, 0x80092E60}, {0x800976DC, 0x80092E74}, {0x80098000, 0x80093474}, {0x8009818C, 0x8009374C},
       {0x8009E228, 0x80099860}, {0x8009E230, 0x80099864}, {0x800A3318, 0x8009B1D0}, {0x800A3358, 0x8009B210},
       {0x800A3FEC, 0x8009BE9C}},
      {{2056, 2048}, {3156, 3320}},
      {},
  };
  return f;
}

// HP's map with its one data exception lost (the particle colour then moves
// with its row) and with a rider layout that forgot the longer zone list.
constexpr auto NO_EXCEPTION = [] {
  // A copy of HP's runs with the first one stretched over the second. The second run is still in
  // the table, but the lookup takes the first run that holds an address, so it is no longer
  // reached. 0x8008AAAC then moves by 0x71BC to 0x80091C68 and ends up 16 bytes short of
  // 0x80091C78.
  std::array<MapRun, std::size(HP_DATA_RUNS)> a{};
  for (size_t i = 0; i < a.size(); i++) a[i] = HP_DATA_RUNS[i];
  a[0].hi = a[1].hi;  // the effect pairs' row runs on over the colour
  return a;
}();
// HP's data map has runs alone, hence the null pair list. Routines and rider fields are inherited,
// so the two colour figures are the whole of what may fail.
struct NoExceptionHpMap : HpMap {
  static constexpr MapTable gls{nullptr, 0, NO_EXCEPTION.data(), (int)NO_EXCEPTION.size(), false, 0, 0};
};
// Three runs of {from, up to, distance}. The middle one should move by 172 and moves by 0, while
// the last has the right 2408, so the fault is confined to the fields between +2104 and +3591.
constexpr MapRun SHORT_ZONES[] = {{0, 2104, 0}, {2104, 3592, 0}, {3592, rr::SIZE, 2408}};
// Replaces the rider table of HpMap and nothing else. The first run was right to begin with, which
// keeps the figures up to +2102 out of the fault list.
struct ShortZonesHpMap : HpMap {
  static constexpr MapTable rfs{nullptr, 0, SHORT_ZONES, 3, false, 0, 0};
};

// The check of the real maps. Each fault becomes a failure of its own with the overlay's name in
// front, and the test goes on after it, so one run lists all differences in all overlays. To add
// an overlay, supply a figures function and one line here.
TEST(MapFigures, OverlaysMatchTheirFigures) {
  for (const std::string &s : map_faults<Sbc2Map>(sbc2_figures())) ADD_FAILURE() << "sbc2: " << s;
  for (const std::string &s : map_faults<BpMap>(bp_figures())) ADD_FAILURE() << "bp: " << s;
  for (const std::string &s : map_faults<FreeMap>(free_figures())) ADD_FAILURE() << "free: " << s;
  for (const std::string &s : map_faults<HpMap>(hp_figures())) ADD_FAILURE() << "hp: " << s;
  // HP also runs copies of routines whose addresses were written as SBC2's, so its tables by that
  // key need their own pass. The lists hold SBC2's addresses, and Sbc2Ref has to go with them:
  // looked up by SBC1's keys, they would be mostly missed or taken for something else.
  for (const std::string &s : map_faults<HpMap, Sbc2Ref>(hp_sbc2_figures())) ADD_FAILURE() << "hp by sbc2: " << s;
  // The third keying of the same map, with FREE's addresses as keys. The prefix tells the three HP
  // passes apart, as one number can be a valid key in more than one of them.
  for (const std::string &s : map_faults<HpMap, FreeRef>(hp_free_figures())) ADD_FAILURE() << "hp by free: " << s;
}

// Covers what the figures cannot: two keys that reach one address. Each figure asks for one key,
// so a stray row that sends another key to an occupied place passes unnoticed there. Two globals
// would then share memory in the overlay, and a write to one would change the other.
TEST(MapFigures, OneValueStandsForOne) {
  // Clashes are looked for inside each table by itself. Between tables, the same value for two
  // keys is normal, since the SBC1-keyed and the SBC2-keyed rows name many of the same places.
  for (const MapTable *t : {&FreeMap::fns, &FreeMap::gls, &FreeMap::sbc2_fns, &FreeMap::sbc2_gls})
    for (const std::string &s : map_clashes(*t)) ADD_FAILURE() << "free: " << s;
  // The banner routine is exempt because FREE has two of them. SBC1's key 0x8007A680 gives
  // 0x8007B6D0, while SBC2's 0x8007B568 for the same routine gives 0x8007BE08. Without the
  // exemption this correct pair of rows would be reported.
  for (const std::string &s : keyings_disagree<FreeMap>(free_figures(), {FREE_BOTH_BANNERS})) ADD_FAILURE() << "free: " << s;
  // HP has three keyings, so six tables are walked. The lists by SBC2's and FREE's values may
  // again reach the same places as the SBC1-keyed ones, which is why each goes through map_clashes
  // alone.
  for (const MapTable *t : {&HpMap::fns, &HpMap::gls, &HpMap::sbc2_fns, &HpMap::sbc2_gls, &HpMap::free_fns,
                            &HpMap::free_gls})
    for (const std::string &s : map_clashes(*t)) ADD_FAILURE() << "hp: " << s;
}

// Tests the checker itself. Each map here is a real one with a known mistake, and the full fault
// list is compared, so the test fails when a mistake goes unseen and also when a right row is
// called wrong. A change to the message texts or to the order of checks has to be repeated here.
TEST(MapFigures, PlantedWrongRowsAreFound) {
  // The address stands in the records as member 0 of 0x8008C6E0 and again among the single
  // globals, so the one planted row gives the same text twice, first from the record loop.
  EXPECT_EQ(map_faults<PlantedSbc2Map>(sbc2_figures()),
            (std::vector<std::string>{"global 8008c6e0: map gives 8008f014, want 8008f010",
                                      "global 8008c6e0: map gives 8008f014, want 8008f010"}));  // member, figure
  // Kept in a variable because two things are asked of it, the number of faults and the first
  // text. Writing out all twenty lines would add nothing, as they have the same form.
  std::vector<std::string> lost = map_faults<ShortSbc2Map>(sbc2_figures());
  // One fault for each lost row and none besides. The registered-name check passes over addresses
  // that the map does not hold, so routines that are also registered are not counted again.
  EXPECT_EQ(lost.size(), 20u);
  // The first of the last twenty rows by address; the list in sbc2_routines runs on from it to
  // 0x8008A5D8. The rows after that block have lower addresses and are still in the map.
  EXPECT_EQ(lost[0], "routine 80087b40: not in the map (want 8008a2dc)");
  // The order follows the figures, not the planted array: 0x80071BA4 stands well before
  // 0x8007EB44, which is in the closing rows of BP's routine list. The third line comes from the
  // register, where bp_col_seen_clear is still at 0x80070A34, and is last because names are
  // checked after all the tables.
  EXPECT_EQ(map_faults<PlantedBpMap>(bp_figures()),
            (std::vector<std::string>{"routine 80071ba4: map gives 80070a38, want 80070a34",
                                      "routine 8007eb44: map gives 8007c29c, want 8007d6f0",
                                      "bp_col_seen_clear at 80070a34, the map puts sbc1_col_seen_clear at 80070a38"}));
  // Texts are in hex: 80c is 2060, e18 is 3608 and 492b is 18731, each wanted 16 lower at 7fc
  // (2044), e08 (3592) and 491b (18715). The figures 1840, 1842 and 2043 lie before SBC2's extra
  // bytes, where an unchanged offset is right, so they give no line.
  EXPECT_EQ(map_faults<SbcTwoFieldsBpMap>(bp_figures()),
            (std::vector<std::string>{"SBC2 rider field 0000080c: map gives 0000080c, want 000007fc",
                                      "SBC2 rider field 00000e18: map gives 00000e18, want 00000e08",
                                      "SBC2 rider field 0000492b: map gives 0000492b, want 0000491b"}));
  // Both ends of the four-byte colour fall 16 bytes short, at 0x80091C68 and 0x80091C6B. The rows
  // after it, such as 0x8008ABB4, do move by the first run's 0x71BC and stay out of the list.
  EXPECT_EQ(map_faults<NoExceptionHpMap>(hp_figures()),
            (std::vector<std::string>{"global 8008aaac: map gives 80091c68, want 80091c78",
                                      "global 8008aaaf: map gives 80091c6b, want 80091c7b"}));
  // Counted and not spelled out: the rows 2104, 2120, 2124, 2184, 3120, 3148, 3240, 3242, 3252,
  // 3256, 3260, 3280 and 3591. Adding a figure in that range to hp_fields changes this number.
  EXPECT_EQ(map_faults<ShortZonesHpMap>(hp_figures()).size(), 13u);  // the fields from +2104 to +3591
}

// FREE with a routine planted four bytes off, the rider's inserted bytes
// planted at +2048, a record row that reaches another's place, and an
// SBC2-keyed row of the HUD sprite table four bytes off.
constexpr auto PLANTED_FREE_FNS = [] {
  // The planted row is first and so wins over the true one for 0x8006F508, whose place in FREE is
  // 0x80070604.
  std::array<MapPair, std::size(FREE_FN_PAIRS) + 1> a{};
  a[0] = {0x8006F508, 0x80070608};
  for (size_t i = 0; i < std::size(FREE_FN_PAIRS); i++) a[i + 1] = FREE_FN_PAIRS[i];
  return a;
}();
// Here the planted run goes last, behind the copied ones. It is not meant to win a lookup: it has
// to overlap another row's target, and for that its position in the table is of no account beyond
// which key the message names second.
constexpr auto PLANTED_FREE_GLS = [] {
  std::array<MapRun, std::size(FREE_GL_RUNS) + 1> a{};
  for (size_t i = 0; i < std::size(FREE_GL_RUNS); i++) a[i] = FREE_GL_RUNS[i];
  // Four bytes from 0x8008C2E4, moved by 0xBEB0 to 0x80098194. That is where 0x8008C2E0 belongs,
  // moved by 0xBEB4. No figure asks for 0x8008C2E4, so map_faults cannot see this row and
  // map_clashes has to.
  a.back() = {0x8008C2E4, 0x8008C2E8, 0xBEB0};
  return a;
}();
// First again, because this row has to be taken instead of the true one. It is four bytes wide and
// moves by 0x83FC, where 0x83F8 would be right, so 0x8009B9E4 lands on 0x800A3DE0 and not on
// 0x800A3DDC.
constexpr auto PLANTED_FREE_SBC2_GLS = [] {
  std::array<MapRun, std::size(FREE_SBC2_GL_RUNS) + 1> a{};
  a[0] = {0x8009B9E4, 0x8009B9E8, 0x83FC};
  for (size_t i = 0; i < std::size(FREE_SBC2_GL_RUNS); i++) a[i + 1] = FREE_SBC2_GL_RUNS[i];
  return a;
}();
// The offsets 2044 to 2047 stay in place here and should move by 8. From 2048 on the rows are
// right again, so 2056 and the later figures pass, and without the row for 2044 itself the slip
// would go unseen.
inline constexpr MapRun PLANTED_FREE_RF[] = {{0, 2048, 0}, {2048, rr::SIZE, 8}};
// Four tables are replaced at once, each with one mistake of a different kind, and the three
// checks below each have to find their own. The SBC2-keyed routines and fields are inherited
// unchanged and must give no fault.
struct PlantedFreeMap : FreeMap {
  static constexpr MapTable fns{PLANTED_FREE_FNS.data(), (int)PLANTED_FREE_FNS.size(), nullptr, 0, false, 0, 0};
  static constexpr MapTable gls{nullptr, 0, PLANTED_FREE_GLS.data(), (int)PLANTED_FREE_GLS.size(), false, 0, 0};
  static constexpr MapTable rfs{nullptr, 0, PLANTED_FREE_RF, (int)std::size(PLANTED_FREE_RF), false, 0, 0};
  static constexpr MapTable sbc2_gls{nullptr, 0, PLANTED_FREE_SBC2_GLS.data(), (int)PLANTED_FREE_SBC2_GLS.size(),
                                     false, 0, 0};
};

// The counterpart for FREE, which also tries map_clashes and keyings_disagree. Between them the
// three calls have to find all four planted mistakes; the routine and the SBC2-keyed global are
// each seen in two ways.
TEST(MapFigures, PlantedWrongFreeRowsAreFound) {
  // One line each for the routine, the rider field (7fc is 2044, wanted at 804, which is 2052) and
  // the SBC2-keyed global, then the register's line for findSegment. The overlapping run has no
  // line here, since both of its neighbours' figures still come out right.
  EXPECT_EQ(map_faults<PlantedFreeMap>(free_figures()),
            (std::vector<std::string>{"routine 8006f508: map gives 80070608, want 80070604",
                                      "rider field 000007fc: map gives 000007fc, want 00000804",
                                      "SBC2 global 8009b9e4: map gives 800a3de0, want 800a3ddc",
                                      "free_findSegment at 80070604, the map puts sbc1_findSegment at 80070608"}));
  // The two starts are equal, so the shared address is the start of both stretches. The genuine
  // row is named first because it precedes the planted one in the table. This list being just one
  // long also shows that FREE's real rows do not overlap.
  EXPECT_EQ(map_clashes(PlantedFreeMap::gls),
            (std::vector<std::string>{"8008c2e0 and 8008c2e4 both reach 80098194"}));
  // The key in front is SBC1's 0x80090E24, although the planted row is the one for SBC2's
  // 0x8009B9E4. The text gives both results and cannot say which is right; the figures do, as
  // 0x800A3DDC is wanted by either key. The rider fields take no part in this comparison.
  EXPECT_EQ(keyings_disagree<PlantedFreeMap>(free_figures(), {FREE_BOTH_BANNERS}),
            (std::vector<std::string>{"80090e24: 800a3ddc by SBC1's value, 800a3de0 by SBC2's 8009b9e4"}));
}

}  // namespace
