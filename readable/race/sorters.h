// Near sorters of the race engine: runs of TMD triangles close to the
// camera, with the screen-size test, the library's near-plane clipper and
// subdivision.
#pragma once
#include "readable/race/results.h"

namespace race {

namespace mlib {
// subdiv_depth is the address of a data word that the textured sorters read for each face; the
// other constants are routines to call.
constexpr u32 subdiv_depth = 0x8005AE98, header_ft3 = 0x80028E54, clip_tri_ft_project = 0x80022AE8;
constexpr u32 draw_mesh_ft3 = 0x800246D0, subdiv_ft3_top = 0x80024D90;
constexpr u32 header_gt3 = 0x80028E7C, clip_tri_gt_project = 0x80023840, draw_mesh_gt3 = 0x80024B18;
constexpr u32 subdiv_gt3_top = 0x80025190;
constexpr u32 SetPolyG3 = 0x80028E68, clip_tri_g_project = 0x80021D18;
}  // namespace mlib

// One bit per side: 1 left, 2 right, 4 above, 8 below. A point on the edge itself counts as
// inside. With a rectangle from (0, 0) to (320, 240), the point (-5, 300) gives 1 | 8 = 9.
template <class O>
static inline u32 outcode(u32 a) {
  const s32 x = rds16(a), y = rds16(a + 2);
  u32 c = 0;
  if (x < rds32(O::gl(g::screen_rect))) c |= 1;
  if (x > rds32(O::gl(g::screen_rect + 8))) c |= 2;
  if (y < rds32(O::gl(g::screen_rect + 4))) c |= 4;
  if (y > rds32(O::gl(g::screen_rect + 12))) c |= 8;
  return c;
}

// Copies a clipped corner's screen point and texture coordinates to corner k of a flat textured
// packet. The coordinates are written as a halfword because the upper half of that word holds the
// palette for corner 0 and the texture page for corner 1.
static inline void ft_vertex(u32 p, u32 k, u32 cv) {
  wr32(p + 8 + 8 * k, rd32(cv + 24));
  wr16(p + 12 + 8 * k, rd16(cv + 32));
}

// Fills one 24-byte corner for the subdivision: position in the first two words, then texture
// coordinates, colour, screen point and depth. The colour comes by address, so that one word can
// serve a whole face.
static inline void subdiv_vertex_rgb(u32 sv, u32 cv, u32 colour) {
  wr32(sv + 0, rd32(cv + 0));
  wr32(sv + 4, rd32(cv + 4));
  wr32(sv + 8, rd32(cv + 32));
  wr32(sv + 12, rd32(colour));
  wr32(sv + 16, rd32(cv + 24));
  wr32(sv + 20, rd32(cv + 16));
}

// Off the screen for good: every corner outside, and no two corners on
// opposite sides both across and down.
template <class O>
static inline bool outcodes_drop(u32 work) {
  const u32 c[3] = {outcode<O>(work), outcode<O>(work + 4), outcode<O>(work + 8)};
  if (!c[0] || !c[1] || !c[2]) return false;
  for (int i = 0; i < 3; i++) {
    const u32 a = c[i], b = c[(i + 1) % 3];
    // Codes 1 and 4, left of the screen and above it, differ in both pairs of bits. The edge
    // between two such corners can cut across a corner of the screen, so the face is kept.
    if ((a & 3) != (b & 3) && (a & 12) != (b & 12)) return false;
  }
  return true;
}

// Signed area of the screen triangle, whose sign tells the winding. The sorters drop results of 0
// or less, which removes faces seen from behind and those without area. It overwrites the GTE's
// screen points, so they have to be saved before.
static inline s32 nclip_of(u32 s0, u32 s1, u32 s2) {
  gte_write_data(12, s0);
  gte_write_data(13, s1);
  gte_write_data(14, s2);
  gte_command(0x4B400006);
  return (s32)gte_read_data(24);
}

// The three corners projected (RTPT), their screen words kept in work, and
// the face's average depth (AVSZ3); gives the projection's flag word.
static inline u32 project_face(const u32 v[3], u32 work) {
  for (int k = 0; k < 3; k++) gte_load_vertex(k, v[k]);
  gte_command(0x4A280030);
  wr32(work + 0, gte_read_data(12));
  wr32(work + 4, gte_read_data(13));
  wr32(work + 8, gte_read_data(14));
  // Read before the next GTE command, which starts the flag word afresh. The average depth of that
  // command stays in data register 7, where route_face picks it up.
  const u32 flag = gte_read_ctrl(31);
  gte_command(0x4B58002D);
  return flag;
}

// Where a projected face goes: false when it is dropped (nearer than the
// depth limit, or wholly outside); else its ordering-table entry, and
// whether it is drawn whole (direct) or goes through the clipper.
template <class O>
static inline bool route_face(u32 work, u32 flag, u32 ot, u32 shift, u32 *entry, bool *direct) {
  // Relies on project_face having run just before for this face. The depth shifted right by shift
  // is the index of the entry: a depth of 800 with shift 2 gives entry 200, 800 bytes into the
  // table.
  const s32 otz = (s32)gte_read_data(7);
  if (otz < rds32(O::gl(g::near_depth))) return false;
  *entry = rd32(ot + 4) + 4u * (u32)(otz >> (shift & 31));
  // With an error flag the screen points cannot be relied on for points_close, so a face that
  // survives the outcode test goes straight to the clipper.
  if (flag & 0x80000000u) {
    if (outcodes_drop<O>(work)) return false;
    *direct = false;
  } else {
    *direct = gcall(O::fn(fn::points_close), work, work + 4, work + 8) == 0xFFFFFFFFu;
  }
  return true;
}

// 0x800873CC sbc1_sort_ft3
template <class O>
static inline void eng_sort_ft3(void) {
  // Each record is projected and routed first. A direct face is tested for facing, then written as
  // one packet or handed to the library for subdivision. Other faces are clipped, tested again on
  // the clipped corners and cut into pieces. pk moves along with each packet, and its final value
  // is the result.
  u32 rec = gr(A0);
  const u32 vt = gr(A1), nt = gr(A2);
  u32 pk = gr(A3);
  // The count stays in the caller's fifth argument slot and is decremented there, so its address
  // is taken before frame_down and the slot ends at 0.
  const u32 count_at = gr(SP) + 16;
  const u32 shift = stack_arg(5), ot = stack_arg(6), work = stack_arg(7);
  frame_down(232);
  const u32 sp = gr(SP), colour = sp + 232 - 120, list = sp + 232 - 200;
  for (; rd32(count_at) != 0; rec += 24, wr32(count_at, rd32(count_at) - 1)) {
    wr32(colour, 0x24808080u);
    // A record's indices count vertices of 8 bytes, hence the factor.
    const u32 v[3] = {vt + 8u * rd16(rec + 18), vt + 8u * rd16(rec + 20), vt + 8u * rd16(rec + 22)};
    const u32 flag = project_face(v, work);
    u32 entry;
    bool direct;
    if (!route_face<O>(work, flag, ot, shift, &entry, &direct)) continue;
    const s32 depth = rds32(mlib::subdiv_depth);
    // Lights the face's one normal (NCCS). The colour word goes in with the packet code as its top
    // byte, and the result is read from the newest colour register.
    auto light = [&]() {
      gte_load_vertex(0, nt + 8u * rd16(rec + 16));
      gte_write_data(6, rd32(colour));
      gte_command(0x4B08041B);
      return gte_read_data(22);
    };
    if (direct) {
      if (nclip_of(rd32(work), rd32(work + 4), rd32(work + 8)) <= 0) continue;
      if (depth != 0) {
        // Overwrites the three screen points, which is fine only because they have served the
        // facing test and the library gets the record itself, with a count of 1.
        wr32(work + 0, (u32)depth);
        wr32(work + 4, rd32(mainx::screen_w));
        wr32(work + 8, rd32(mainx::screen_h));
        pk = gcall_here(mlib::draw_mesh_ft3, rec, vt, nt, pk, 1, shift, ot, work);
        continue;
      }
      // Packet of 32 bytes: screen points at +8, +16 and +24, texture coordinates 4 bytes after
      // each, the palette at +14 and the texture page at +22.
      const u32 s0 = rd32(work), s1 = rd32(work + 4), s2 = rd32(work + 8);
      gcall(mlib::header_ft3, pk);
      wr32(pk + 4, light());
      wr16(pk + 22, rd16(rec + 10));
      wr16(pk + 14, rd16(rec + 6));
      wr32(pk + 8, s0);
      wr32(pk + 16, s1);
      wr32(pk + 24, s2);
      wr16(pk + 12, rd16(rec + 4));
      wr16(pk + 20, rd16(rec + 8));
      wr8(pk + 7, 0x24);
      wr16(pk + 28, rd16(rec + 12));
      ot_link_plain(entry, pk);
      pk += 32;
      continue;
    }
    // Gives the number of corners left and fills list with their addresses. Fewer than three leave
    // no area to draw.
    const s32 n = (s32)gcall_here(mlib::clip_tri_ft_project, v[0], v[1], v[2], rec + 4, rec + 8, rec + 12, list);
    if (n < 3) continue;
    auto cvx = [&](s32 i) { return rd32(list + 4u * (u32)i); };
    // Uses the clipped corners, because the projection kept in work may have overflowed for a face
    // that comes this way.
    if (nclip_of(rd32(cvx(0) + 24), rd32(cvx(1) + 24), rd32(cvx(2) + 24)) <= 0) continue;
    wr32(colour, light());
    if (depth != 0) {
      // A fan around corner 0: five corners give (1, 2, 0), (2, 3, 0) and (3, 4, 0). The work area
      // is filled afresh for each triangle.
      for (s32 k = 1; k <= n - 2; k++) {
        wr32(work + 0, (u32)depth);
        wr32(work + 4, rd32(mainx::screen_w));
        wr32(work + 8, rd32(mainx::screen_h));
        wr16(work + 12, rd16(rec + 6));
        wr16(work + 14, rd16(rec + 10));
        wr32(work + 16, rd32(colour));
        wr32(work + 168, work + 24);
        wr32(work + 172, work + 48);
        wr32(work + 176, work + 72);
        wr32(work + 20, entry);
        subdiv_vertex_rgb(work + 24, cvx(k), colour);
        subdiv_vertex_rgb(work + 48, cvx(k + 1), colour);
        subdiv_vertex_rgb(work + 72, cvx(0), colour);
        pk = gcall_ra(O::fn(fn::ft3_resume), mlib::subdiv_ft3_top, pk, work);
      }
      continue;
    }
    // The same fan, with two triangles joined in a quad where possible. Four corners give the quad
    // 1, 2, 0, 3; five give that quad and the triangle 3, 4, 0. A quad takes two steps of k, and
    // every piece uses the entry of the whole face.
    for (s32 k = 1; k < n - 1;) {
      if (k < n - 2) {
        gcall(mlib::SetPolyFT4, pk);
        wr16(pk + 22, rd16(rec + 10));
        wr16(pk + 14, rd16(rec + 6));
        ft_vertex(pk, 0, cvx(k));
        ft_vertex(pk, 1, cvx(k + 1));
        ft_vertex(pk, 2, cvx(0));
        ft_vertex(pk, 3, cvx(k + 2));
        wr32(pk + 4, rd32(colour));
        wr8(pk + 7, 0x2C);
        ot_link_plain(entry, pk);
        pk += 40;
        k += 2;
      } else {
        gcall(mlib::header_ft3, pk);
        wr16(pk + 22, rd16(rec + 10));
        wr16(pk + 14, rd16(rec + 6));
        ft_vertex(pk, 0, cvx(k));
        ft_vertex(pk, 1, cvx(k + 1));
        ft_vertex(pk, 2, cvx(0));
        wr32(pk + 4, rd32(colour));
        wr8(pk + 7, 0x24);
        ot_link_plain(entry, pk);
        pk += 32;
        k += 1;
      }
    }
  }
  gr(V0) = pk;
  frame_up(232);
}

// Fills the part of the work area shared by the three corners, with the corners' addresses at +168
// to +176. It overwrites the first three words, so screen points kept there must be saved before.
// The caller still has to fill the corners at +24, +48 and +72.
static inline void subdiv_face(u32 work, u32 rec, u32 colour, u32 entry, s32 depth) {
  wr32(work + 0, (u32)depth);
  wr32(work + 4, rd32(mainx::screen_w));
  wr32(work + 8, rd32(mainx::screen_h));
  wr16(work + 12, rd16(rec + 6));
  wr16(work + 14, rd16(rec + 10));
  wr32(work + 16, rd32(colour));
  wr32(work + 168, work + 24);
  wr32(work + 172, work + 48);
  wr32(work + 176, work + 72);
  wr32(work + 20, entry);
}

// The unlit kind: the colour word comes from the record (its blue from the
// green byte) and is never lit.
// 0x80084C44 sbc1_sort_ft3_nl
template <class O>
static inline void eng_sort_ft3_nl(void) {
  u32 rec = gr(A0);
  const u32 vt = gr(A1);
  u32 pk = gr(A2);
  u32 count = gr(A3);
  // Returns before the frame is set up, so an empty run gives the packet address back unchanged.
  if (count == 0) {
    gr(V0) = pk;
    return;
  }
  const u32 shift = stack_arg(4), ot = stack_arg(5), work = stack_arg(6);
  frame_down(264);
  const u32 sp = gr(SP), colour = sp + 264 - 152, scr = sp + 264 - 144, sz = sp + 264 - 108, list = sp + 264 - 232;
  for (; count != 0; rec += 28, count--) {
    // The code byte sits on top of the three colours: bytes 0x40 and 0x60 give 0x24606040.
    wr32(colour, rd8(rec + 16) | (u32)rd8(rec + 17) << 8 | (u32)rd8(rec + 17) << 16 | 0x24000000u);
    const u32 v[3] = {vt + 8u * rd16(rec + 20), vt + 8u * rd16(rec + 22), vt + 8u * rd16(rec + 24)};
    const u32 flag = project_face(v, work);
    // The corner depths are taken while the registers still hold this face; the subdivision below
    // needs them in its corners.
    for (u32 j = 0; j < 3; j++) wr32(sz + 4 * j, gte_read_data(17 + (int)j));
    u32 entry;
    bool direct;
    if (!route_face<O>(work, flag, ot, shift, &entry, &direct)) continue;
    const s32 depth = rds32(mlib::subdiv_depth);
    if (direct) {
      if (nclip_of(rd32(work), rd32(work + 4), rd32(work + 8)) <= 0) continue;
      if (depth != 0) {
        // Saved because subdiv_face writes over the first three words of work, and the corners
        // need the points afterwards.
        for (u32 j = 0; j < 3; j++) wr32(scr + 8 * j, rd32(work + 4 * j));
        subdiv_face(work, rec, colour, entry, depth);
        for (u32 j = 0; j < 3; j++) {
          const u32 c = work + 24 + 24 * j;
          wr32(c + 0, rd32(v[j]));
          wr32(c + 4, rd32(v[j] + 4));
          wr32(c + 8, rd32(rec + 4 + 4 * j));
          wr32(c + 12, rd32(colour));
          wr32(c + 16, rd32(scr + 8 * j));
          wr32(c + 20, rd32(sz + 4 * j));
        }
        // The direct and the clipped call each have their own resume address, so the two must not
        // be exchanged.
        pk = gcall_ra(O::fn(fn::ft3_nl_resume), mlib::subdiv_ft3_top, pk, work);
        continue;
      }
      const u32 s0 = rd32(work), s1 = rd32(work + 4), s2 = rd32(work + 8);
      gcall(mlib::header_ft3, pk);
      wr32(pk + 4, rd32(colour));
      wr16(pk + 22, rd16(rec + 10));
      wr16(pk + 14, rd16(rec + 6));
      wr32(pk + 8, s0);
      wr32(pk + 16, s1);
      wr32(pk + 24, s2);
      wr16(pk + 12, rd16(rec + 4));
      wr16(pk + 20, rd16(rec + 8));
      wr8(pk + 7, 0x24);
      wr16(pk + 28, rd16(rec + 12));
      ot_link_plain(entry, pk);
      pk += 32;
      continue;
    }
    const s32 n = (s32)gcall_here(mlib::clip_tri_ft_project, v[0], v[1], v[2], rec + 4, rec + 8, rec + 12, list);
    if (n < 3) continue;
    auto cvx = [&](s32 i) { return rd32(list + 4u * (u32)i); };
    if (nclip_of(rd32(cvx(0) + 24), rd32(cvx(1) + 24), rd32(cvx(2) + 24)) <= 0) continue;
    if (depth != 0) {
      for (s32 k = 1; k <= n - 2; k++) {
        subdiv_face(work, rec, colour, entry, depth);
        subdiv_vertex_rgb(work + 24, cvx(k), colour);
        subdiv_vertex_rgb(work + 48, cvx(k + 1), colour);
        subdiv_vertex_rgb(work + 72, cvx(0), colour);
        pk = gcall_ra(O::fn(fn::ft3_nl_clip_resume), mlib::subdiv_ft3_top, pk, work);
      }
      continue;
    }
    for (s32 k = 1; k < n - 1;) {
      const bool quad = k < n - 2;
      if (quad)
        gcall(mlib::SetPolyFT4, pk);
      else
        gcall(mlib::header_ft3, pk);
      wr16(pk + 22, rd16(rec + 10));
      wr16(pk + 14, rd16(rec + 6));
      ft_vertex(pk, 0, cvx(k));
      ft_vertex(pk, 1, cvx(k + 1));
      ft_vertex(pk, 2, cvx(0));
      if (quad) ft_vertex(pk, 3, cvx(k + 2));
      wr32(pk + 4, rd32(colour));
      wr8(pk + 7, quad ? 0x2C : 0x24);
      ot_link_plain(entry, pk);
      pk += quad ? 40 : 32;
      k += quad ? 2 : 1;
    }
  }
  gr(V0) = pk;
  frame_up(264);
}

// One corner of a gouraud textured packet: colour, screen point, texture coordinates, 12 bytes
// apart. For the first corner the colour word covers the packet's code byte, so the code has to be
// written after the corners.
static inline void gt_vertex(u32 at, u32 cv) {
  wr32(at + 0, rd32(cv + 28));
  wr32(at + 4, rd32(cv + 24));
  wr16(at + 8, rd16(cv + 32));
}

// Takes the colour from the clipped corner itself, at +28, where the flat kinds pass one colour
// for the whole face.
static inline void subdiv_vertex(u32 sv, u32 cv) { subdiv_vertex_rgb(sv, cv, cv + 28); }

// The gouraud kind: one lit colour per corner (NCCT), which the clipper
// carries to the new corners.
// 0x800868BC sbc1_sort_gt3
template <class O>
static inline void eng_sort_gt3(void) {
  u32 rec = gr(A0);
  const u32 vt = gr(A1), nt = gr(A2);
  u32 pk = gr(A3);
  const u32 count_at = gr(SP) + 16;
  const u32 shift = stack_arg(5), ot = stack_arg(6), work = stack_arg(7);
  frame_down(248);
  const u32 sp = gr(SP), colour = sp + 248 - 128, list = sp + 248 - 208;
  for (; rd32(count_at) != 0; rec += 28, wr32(count_at, rd32(count_at) - 1)) {
    wr32(colour, 0x34808080u);
    const u32 v[3] = {vt + 8u * rd16(rec + 18), vt + 8u * rd16(rec + 22), vt + 8u * rd16(rec + 26)};
    const u32 flag = project_face(v, work);
    u32 entry;
    bool direct;
    if (!route_face<O>(work, flag, ot, shift, &entry, &direct)) continue;
    const s32 depth = rds32(mlib::subdiv_depth);
    // Normal and vertex indices alternate from +16 on, so the normals are 4 bytes apart. The three
    // lit colours end up in data registers 20 to 22 and have to be read before more GTE work.
    auto light = [&]() {
      for (int k = 0; k < 3; k++) gte_load_vertex(k, nt + 8u * rd16(rec + 16 + 4 * (u32)k));
      gte_write_data(6, rd32(colour));
      gte_command(0x4B18043F);
    };
    if (direct) {
      if (nclip_of(rd32(work), rd32(work + 4), rd32(work + 8)) <= 0) continue;
      if (depth != 0) {
        wr32(work + 0, (u32)depth);
        wr32(work + 4, rd32(mainx::screen_w));
        wr32(work + 8, rd32(mainx::screen_h));
        pk = gcall_here(mlib::draw_mesh_gt3, rec, vt, nt, pk, 1, shift, ot, work);
        continue;
      }
      const u32 s0 = rd32(work), s1 = rd32(work + 4), s2 = rd32(work + 8);
      gcall(mlib::header_gt3, pk);
      light();
      wr32(pk + 4, gte_read_data(20));
      wr32(pk + 16, gte_read_data(21));
      wr32(pk + 28, gte_read_data(22));
      wr16(pk + 26, rd16(rec + 10));
      wr16(pk + 14, rd16(rec + 6));
      wr32(pk + 8, s0);
      wr32(pk + 20, s1);
      wr32(pk + 32, s2);
      wr16(pk + 12, rd16(rec + 4));
      wr16(pk + 24, rd16(rec + 8));
      wr8(pk + 7, 0x34);
      wr16(pk + 36, rd16(rec + 12));
      ot_link_plain(entry, pk);
      pk += 40;
      continue;
    }
    // Lit before clipping, unlike the flat kind, because the clipper needs a colour per corner.
    // The colours replace the screen points in work, which this path no longer reads.
    light();
    wr32(work + 0, gte_read_data(20));
    wr32(work + 4, gte_read_data(21));
    wr32(work + 8, gte_read_data(22));
    const s32 n = (s32)gcall_here(mlib::clip_tri_gt_project, v[0], v[1], v[2], rec + 4, rec + 8, rec + 12, work,
                                  work + 4, work + 8, list);
    if (n < 3) continue;
    auto cvx = [&](s32 i) { return rd32(list + 4u * (u32)i); };
    if (nclip_of(rd32(cvx(0) + 24), rd32(cvx(1) + 24), rd32(cvx(2) + 24)) <= 0) continue;
    if (depth != 0) {
      for (s32 k = 1; k <= n - 2; k++) {
        // Here colour is the unlit base word; the lit colours reach the subdivision through the
        // corners.
        subdiv_face(work, rec, colour, entry, depth);
        subdiv_vertex(work + 24, cvx(k));
        subdiv_vertex(work + 48, cvx(k + 1));
        subdiv_vertex(work + 72, cvx(0));
        pk = gcall_ra(O::fn(fn::gt3_resume), mlib::subdiv_gt3_top, pk, work);
      }
      continue;
    }
    for (s32 k = 1; k < n - 1;) {
      const bool quad = k < n - 2;
      if (quad)
        gcall(mlib::SetPolyGT4, pk);
      else
        gcall(mlib::header_gt3, pk);
      wr16(pk + 26, rd16(rec + 10));
      wr16(pk + 14, rd16(rec + 6));
      gt_vertex(pk + 4, cvx(k));
      gt_vertex(pk + 16, cvx(k + 1));
      gt_vertex(pk + 28, cvx(0));
      if (quad) gt_vertex(pk + 40, cvx(k + 2));
      // Written after gt_vertex, whose first colour word covers this byte. The packet is 52 bytes
      // for a quad and 40 for a triangle.
      wr8(pk + 7, quad ? 0x3C : 0x34);
      ot_link_plain(entry, pk);
      pk += quad ? 52 : 40;
      k += quad ? 2 : 1;
    }
  }
  gr(V0) = pk;
  frame_up(248);
}

// Lit untextured triangles (model primitives of code 48, 20 bytes: colour,
// then a normal and a vertex index per corner): the textured sorters' tests
// without textures or subdivision. Every overlay has one; SBC1's sits at
// 0x80086230. The scratch area (eighth argument) keeps the three screen
// points and the three lit colours of the last face.
// 0x8008D3FC hp_sort_g3
template <class O>
static inline void eng_sort_g3(void) {
  // Same route as the textured sorters, but every surviving face ends in gouraud triangles of 28
  // bytes, and clipped fans are not joined into quads. Five corners give three packets, 84 bytes.
  u32 rec = gr(A0);
  const u32 vt = gr(A1), nt = gr(A2);
  u32 pk = gr(A3);
  const u32 count_at = gr(SP) + 16;
  const u32 shift = stack_arg(5), ot = stack_arg(6), scr = stack_arg(7);
  frame_down(248);
  const u32 sp = gr(SP), colour = sp + 112, list = sp + 32;
  for (; rd32(count_at) != 0; rec += 20, wr32(count_at, rd32(count_at) - 1)) {
    // The base colour comes from the record, so it is built again for each face; its top byte is
    // the packet code.
    wr8(colour + 0, rd8(rec + 4));
    wr8(colour + 1, rd8(rec + 5));
    wr8(colour + 2, rd8(rec + 6));
    wr8(colour + 3, 0x30);
    const u32 v[3] = {vt + 8u * rd16(rec + 10), vt + 8u * rd16(rec + 14), vt + 8u * rd16(rec + 18)};
    const u32 flag = project_face(v, scr);
    u32 entry;
    bool direct;
    if (!route_face<O>(scr, flag, ot, shift, &entry, &direct)) continue;
    auto light = [&]() {
      for (int k = 0; k < 3; k++) gte_load_vertex(k, nt + 8u * rd16(rec + 8 + 4 * (u32)k));
      gte_write_data(6, rd32(colour));
      gte_vsrc(6, colour);
      gte_command(0x4B18043F);
      for (int k = 0; k < 3; k++) wr32(scr + 12 + 4 * (u32)k, gte_read_data(20 + k));
    };
    if (direct) {
      if (nclip_of(rd32(scr), rd32(scr + 4), rd32(scr + 8)) <= 0) continue;
      rd32(ot + 4);
      gcall(mlib::SetPolyG3, pk);
      // The colours go to scr + 12 and up, clear of the screen points at scr + 0 to + 8, which are
      // still needed for the packet.
      light();
      wr32(pk + 8, rd32(scr + 0));
      wr32(pk + 4, rd32(scr + 12));
      wr32(pk + 16, rd32(scr + 4));
      wr32(pk + 12, rd32(scr + 16));
      wr32(pk + 24, rd32(scr + 8));
      wr32(pk + 20, rd32(scr + 20));
      wr8(pk + 7, 0x30);
      ot_link_plain(entry, pk);
      pk += 28;
      continue;
    }
    light();
    const s32 n = (s32)gcall_here(mlib::clip_tri_g_project, v[0], v[1], v[2], scr + 12, scr + 16, scr + 20, list);
    if (n <= 2) continue;
    auto cvx = [&](s32 i) { return rd32(list + 4u * (u32)i); };
    if (nclip_of(rd32(cvx(0) + 24), rd32(cvx(1) + 24), rd32(cvx(2) + 24)) <= 0) continue;
    rd32(ot + 4);
    // A fan around the first corner, every piece at the whole face's depth.
    for (s32 k = 1; k <= n - 2; k++) {
      const u32 o = cvx(k), t = cvx(k + 1), u = cvx(0);
      gcall(mlib::SetPolyG3, pk);
      wr32(pk + 8, rd32(o + 24));
      wr32(pk + 16, rd32(t + 24));
      wr32(pk + 24, rd32(u + 24));
      wr32(pk + 4, rd32(o + 28));
      wr32(pk + 12, rd32(t + 28));
      // Has to follow the write at +4, since that colour word also covers the code byte.
      wr8(pk + 7, 0x30);
      wr32(pk + 20, rd32(u + 28));
      ot_link_plain(entry, pk);
      pk += 28;
    }
  }
  gr(V0) = pk;
  frame_up(248);
}

}  // namespace race
