// The kit of a source file of readable functions. Everything here is static
// inline: each source file includes it once and keeps its own copies.
//
// How a table file is written. A file serves one registry table, game_<file>,
// whose rows (address, words, CRC, mask, cost, name, function) are generated
// at configure time from the committed lists readable/registry/*.tsv into
// <build>/gen/readable/rows/<file>.h by scripts/registry_rows.py, and never
// typed by hand. The file defines GAME_FILE, includes this kit and its row header,
// defines its functions (file-static, named as the row's function column),
// and ends with its table: GAME_ENTRY(<name>) for each row it has a function
// for, in row order, then GAME_TABLE_END. Rows whose functions belong to a
// later step are simply not listed yet; a table becomes live once its name is
// uncommented in readable/tables.cpp. Bodies that several files serve (the
// clipper, the division steps, the TMD sorters' skeleton in readable/main/)
// live once in a header of static inline functions, included after the kit.
//
//   #define GAME_FILE libgpu
//   #include "readable/kit.h"
//   #include "readable/rows/libgpu.h"
//   static void GetGraphType_(void) { gr(V0) = rd8(0x8004E390); }
//   ...
//   const GameEntry game_libgpu[] = {
//       GAME_ENTRY(GetGraphType),
//       GAME_ENTRY(ClearOTag),
//       GAME_TABLE_END,
//   };
//
// Which table a new routine joins: the one of its code's owner and subject.
// A routine of the main executable joins the table whose head comment names
// its subject (main_<letter>; the console's libraries libgpu, libgte and
// libspu; start-up init and init_g; ...); an overlay's own routine one of the
// overlay's own tables (<overlay>_<letter>) by the same rule; an overlay's copy
// of another overlay's routine (an instance of the race engine for its map)
// the table <overlay>_de_<origin>_<letter> whose letter is that of the
// origin's table holding the original, so that the copies of one routine
// stand in tables of one letter. A new row is one line of rows.tsv among its
// table's rows, at its place in the table; a new table one line of tables.tsv
// at its place in readable/tables.cpp's order, and its file. Above each
// function's body stands its guest address and registered name
// ("// 0x80075660 sbc1_hud2_init"; several, comma-separated, for a body that
// serves several rows), as above each engine template.
//
// Rules the kit keeps for every function: guest memory only through the
// accessors (a guest value is never a host pointer); guest routines only
// through the guest calls below (never natively); no object with a destructor
// in a readable function's frame (a verification's replay may leave it by
// longjmp); guest division through gdiv/gdivu (a divisor from guest memory
// may be 0).
#pragma once
#include <cstdint>

#include "core/lisible.h"
#include "readable/rows/tables.h"

// ---- Registry rows -------------------------------------------------------

#define GAME_KIT_STR_(x) #x
#define GAME_KIT_STR(x) GAME_KIT_STR_(x)
#define GAME_KIT_ROW_(t, n) GAME_ROW_##t##_##n(GAME_KIT_FIELDS)
#define GAME_KIT_ROW(t, n) GAME_KIT_ROW_(t, n)
#define GAME_KIT_FIELDS(addr, nwords, crc, has_crc, mask, decl, name, fn) \
  {addr, nwords, game_kit_crc<has_crc>(crc), 0, fn, #name, mask, decl}

// The entry of row <name> of this file's table.
#define GAME_ENTRY(name) GAME_KIT_ROW(GAME_FILE, name)
// The closing row: no function, and the table's file name, by which tests
// tell the tables apart.
#define GAME_TABLE_END {0, 0, 0, 0, nullptr, GAME_KIT_STR(GAME_FILE), 0, 0}

// A row whose CRC is not known can never match guest code: refuse it.
template <int known>
static constexpr u32 game_kit_crc(u32 crc) {
  static_assert(known, "a registry row without a known CRC-32 cannot be registered");
  return crc;
}

// A row whose CRC is not known yet: its function is built and tested, listed
// in the file's game_<file>_waiting table, which the dispatcher never sees.
// Once the row's CRC is known the build asks for it to be moved to the table.
#define GAME_WAITING(name) GAME_KIT_ROW_W(GAME_FILE, name)
#define GAME_KIT_ROW_W_(t, n) GAME_ROW_##t##_##n(GAME_KIT_WAITING_FIELDS)
#define GAME_KIT_ROW_W(t, n) GAME_KIT_ROW_W_(t, n)
#define GAME_KIT_WAITING_FIELDS(addr, nwords, crc, has_crc, mask, decl, name, fn) \
  {addr, nwords, game_kit_waiting<has_crc>(crc), 0, fn, #name, mask, decl}
template <int known>
static constexpr u32 game_kit_waiting(u32 crc) {
  static_assert(!known, "this row's CRC-32 is known: register it in the file's table");
  return crc;
}

// ---- Guest registers -----------------------------------------------------

enum GuestReg : int {
  ZERO, AT, V0, V1, A0, A1, A2, A3, T0, T1, T2, T3, T4, T5, T6, T7,
  S0, S1, S2, S3, S4, S5, S6, S7, T8, T9, K0, K1, GP, SP, FP, RA
};

static inline u32 &gr(int n) { return zel_mach->cpu.r[n]; }

// The status register (coprocessor 0 register 12); a register, so written
// even while the cache is isolated.
static inline u32 &cop0_sr(void) { return zel_mach->cpu.cop0[12]; }

// Stack argument k (k >= 4) of the routine, at sp+16+4(k-4) of the sp it was
// entered with: read it before the function moves sp.
static inline u32 stack_arg(int k) { return rd32(gr(SP) + 16 + 4 * (u32)(k - 4)); }

// ---- Deliberate departures -----------------------------------------------
// Called on a path where the function mends a fault of its guest routine
// (a stale link, a header written over a neighbour, a read through address
// 0) and so leaves a different result: the verifier keeps the readable
// result on that call and reports it as an intended difference. Paths that
// do not call it are compared as usual.

static inline void departs(void) { game_departed = 1; }

// ---- Guest frame -----------------------------------------------------------
// The one rule: a function whose guest routine has a frame lowers sp by that
// frame's size for the same stretch as the guest routine, so that every
// guest call it makes sees the sp the guest's own call would (a callee's
// stack arguments, buffers in the frame, the home area, and whatever a
// callee leaves below its sp all land where the game's own code puts them).
// Values the guest keeps in its frame but nobody else reads may live in host
// variables; sp itself never stays at the caller's around a call the guest
// makes from its frame. Always in pairs, by the guest's size.

static inline void frame_down(u32 size) { gr(SP) -= size; }
static inline void frame_up(u32 size) { gr(SP) += size; }

// ---- Guest calls -----------------------------------------------------------
// Arguments past the fourth go to sp+16, sp+20, ... of the frame the call
// lands in. Guest registers stay as the callee left them (a0 after a packet
// builder, t0..t3 set beforehand); a value needed across a call lives in a
// host variable.

template <class... A>
static inline void gcall_args(u32 *v, A... a) {
  u32 w[] = {0u, static_cast<u32>(a)...};
  for (unsigned i = 0; i < sizeof...(A); i++) v[i] = w[i + 1];
}

static inline void gcall_store_stack(const u32 *v, int n) {
  for (int i = 4; i < n; i++) wr32(gr(SP) + 16 + 4 * (u32)(i - 4), v[i]);
}

// Up to four arguments, in registers; no argument leaves a0..a3 as they are.
template <class... A>
static inline u32 gcall(u32 addr, A... a) {
  static_assert(sizeof...(A) <= 4, "more than four arguments: gcall_frame or gcall_here");
  u32 v[4] = {0, 0, 0, 0};
  gcall_args(v, a...);
  return game_call(addr, (int)sizeof...(A), v[0], v[1], v[2], v[3]);
}

// Into a new frame of `frame` bytes: sp is lowered, the arguments past the
// fourth stored at sp+16..., the routine called and sp raised again.
template <class... A>
static inline u32 gcall_frame(u32 frame, u32 addr, A... a) {
  constexpr int n = (int)sizeof...(A);
  u32 v[n > 4 ? n : 4] = {};
  gcall_args(v, a...);
  frame_down(frame);
  gcall_store_stack(v, n);
  u32 r = game_call(addr, n < 4 ? n : 4, v[0], v[1], v[2], v[3]);
  frame_up(frame);
  return r;
}

// Into the frame the function has already lowered (frame_down).
template <class... A>
static inline u32 gcall_here(u32 addr, A... a) {
  constexpr int n = (int)sizeof...(A);
  u32 v[n > 4 ? n : 4] = {};
  gcall_args(v, a...);
  gcall_store_stack(v, n);
  return game_call(addr, n < 4 ? n : 4, v[0], v[1], v[2], v[3]);
}

// A call whose callee records its return address (jump buffer, matrix
// stack, saved-ra global): ra is the guest's own, the address after its call
// instruction and delay slot. Also the tail call: ra = the ra the function
// was entered with, so the callee returns straight to the function's caller.
template <class... A>
static inline u32 gcall_ra(u32 ra, u32 addr, A... a) {
  static_assert(sizeof...(A) <= 4, "more than four arguments");
  u32 v[4] = {0, 0, 0, 0};
  gcall_args(v, a...);
  return game_call_ra(ra, addr, (int)sizeof...(A), v[0], v[1], v[2], v[3]);
}

template <class... A>
static inline u32 gtail(u32 entry_ra, u32 addr, A... a) {
  return gcall_ra(entry_ra, addr, a...);
}

// ---- Guest arithmetic ----------------------------------------------------
// The console's DIV/DIVU: no trap; division by zero gives -1 (or 1 for a
// negative dividend) and the dividend as remainder, INT_MIN / -1 gives INT_MIN
// and 0.

static inline s32 gdiv(s32 a, s32 b) {
  if (b == 0) return a >= 0 ? -1 : 1;
  if (a == INT32_MIN && b == -1) return INT32_MIN;
  return a / b;
}
static inline s32 grem(s32 a, s32 b) {
  if (b == 0) return a;
  if (b == -1) return 0;
  return a % b;
}
static inline u32 gdivu(u32 a, u32 b) { return b ? a / b : 0xFFFFFFFFu; }
static inline u32 gremu(u32 a, u32 b) { return b ? a % b : a; }

// Guest 32-bit arithmetic wraps: products, sums and negations of s32 go
// through u32 (never signed overflow on the host).
static inline s32 mulw(s32 a, s32 b) { return (s32)((u32)a * (u32)b); }
static inline s32 addw(s32 a, s32 b) { return (s32)((u32)a + (u32)b); }
static inline s32 subw(s32 a, s32 b) { return (s32)((u32)a - (u32)b); }
static inline s32 negw(s32 a) { return (s32)(0u - (u32)a); }
static inline s32 shlw(s32 a, int n) { return (s32)((u32)a << n); }
// Fixed point: the wrapped product shifted right arithmetically by 12.
static inline s32 fmul12(s32 a, s32 b) { return mulw(a, b) >> 12; }

// ---- Ordering-table link -------------------------------------------------
// The four forms of the link rule. A file keeps one, under the name its
// callers use (ot_link, link_prim, ot_add, add_prim...), as a one-line
// static inline forwarding to the form. Every access is a 32-bit guest
// access in this order; the order matters when packet and entry are the same
// word.

// Plain: packet keeps its length byte, the entry its top byte; the entry is
// read again before its write.
static inline void ot_link_plain(u32 e, u32 p) {
  u32 l = rd32(p);
  u32 t = rd32(e);
  wr32(p, (l & 0xFF000000u) | (t & 0x00FFFFFFu));
  u32 t2 = rd32(e);
  wr32(e, (t2 & 0xFF000000u) | (p & 0x00FFFFFFu));
}

// Length: len_word already holds the length in bits 24-31 (a count n is
// passed as n << 24 by the copy that takes a count); the entry is read once.
static inline void ot_link_len(u32 e, u32 p, u32 len_word) {
  u32 t = rd32(e);
  wr32(p, len_word | (t & 0x00FFFFFFu));
  wr32(e, (p & 0x00FFFFFFu) | (t & 0xFF000000u));
}

// Header: the entry is found in the 20-byte header record b (taken as s16)
// of the array at h, whose word +4 is the table origin; z counts entries
// (bytes = false, the ot_link copies) or bytes (bytes = true, the ot_add
// copies). The origin is read again before the entry's write.
static inline void ot_link_header(u32 h, u32 b, u32 z, u32 p, bool bytes) {
  u32 org_at = h + 20u * (u32)(s32)(s16)b + 4u;
  u32 e = rd32(org_at) + (bytes ? z : 4u * z);
  u32 l = rd32(p);
  u32 t = rd32(e);
  wr32(p, (l & 0xFF000000u) | (t & 0x00FFFFFFu));
  e = rd32(org_at) + (bytes ? z : 4u * z);
  u32 t2 = rd32(e);
  wr32(e, (t2 & 0xFF000000u) | (p & 0x00FFFFFFu));
}

// Clearing: the entry's top byte becomes 0, the length is ORed into the old
// entry word.
static inline void ot_link_clearing(u32 e, u32 p, u32 n) {
  u32 t = rd32(e);
  wr32(e, p & 0x00FFFFFFu);
  wr32(p, t | (n << 24));
}

// ---- GTE -------------------------------------------------------------------
// A VXY register loaded from guest memory always names its source to the
// projection (gte_vsrc), after the write that would forget it.

static inline void gte_load_vxy(int k, u32 a) {
  gte_write_data(2 * k, rd32(a));
  gte_vsrc(2 * k, a);
}

// Vertex k (0..2) from a ShortVector at a: VXYk from a, VZk from a+4.
static inline void gte_load_vertex(int k, u32 a) {
  gte_load_vxy(k, a);
  gte_write_data(2 * k + 1, rd32(a + 4));
}
