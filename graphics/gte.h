// Geometry coprocessor (coprocessor 2): register file, commands and the
// precise projections kept for exact vertices.
#pragma once
#include "core/guest_abi.h"
#include "core/state.h"
#include "core/types.h"

// One perspective projection redone in floating point, found again later by
// the integer screen word it produced.
struct PreciseVertex {
  u32 key;       // SXY word of the integer projection
  u32 field;     // vertical-blank counter when stored
  u32 identity;  // 0: source address unknown
  u32 seq;       // 0: never used
  f32 x, y;      // screen position, offset included, not rounded
  f32 depth;     // 0 when the division overflowed
  f32 view_x, view_y;
  u32 src_xy;  // source VXY word
  u16 src_z;   // source VZ
};

// One answer of gte_precise_all to the drawing-command decoder.
struct PreciseCandidate {
  f32 x, y, depth;
  u32 identity;
  f32 view_x, view_y;
  s16 src_x, src_y, src_z;
};

// The six entry points (gte_command ... gte_vsrc) are declared in
// core/guest_abi.h, shared with the generated blocks. A load from guest
// memory calls gte_write_data then gte_vsrc.

// Precise projections of a screen word stored at most 4 fields ago, newest
// first; the result is the count.
int gte_precise_all(u32 word, PreciseCandidate out[8]);
// The newest of them only; 0 when there is none.
int gte_precise(u32 word, f32 *x, f32 *y, f32 *depth, u32 *identity);

void gte_state(StateFn fn, int loading);

// 0: the perspective commands take the plain path only (the tests compare
// both forms); 1 (the default): the lane form where the processor has it.
void gte_use_lanes(int on);
// 1 (the default): the precise cache is kept by a thread of its own where the
// machine has more than one processor; 0: by the commands themselves (the
// tests compare both).
void gte_use_keeper(int on);

extern u32 gte_rtp_total;     // perspective projections
extern u32 gte_rtp_known;     // of them, with a known source address
extern u32 gte_prec_lookups;  // lookups by the drawing-command decoder
extern u32 gte_prec_hits;     // lookups that found something
extern f32 gte_hproj;         // H of the newest stored precise projection
