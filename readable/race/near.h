// The course drawn around the camera: the walk over the segment graph that
// sorts each segment's six display objects once per view, and the sorter of
// an object next to the camera, which hands each run of primitives to the
// sorter of its kind and draws the lit flat triangles itself, clipped at the
// near plane.
#pragma once
#include "readable/race/flow.h"

namespace race {

namespace mlib {
constexpr u32 header_f3 = 0x80028E40, clip_tri_f = 0x80020FF4;
// Where an object's attribute fields are kept for the primitive handlers.
constexpr u32 attr_light_mode = 0x8005837C, attr_own_light = 0x80058380, attr_light_off = 0x80058378;
constexpr u32 attr_bit8 = 0x80058364, attr_semitrans = 0x8005AAE8;
}  // namespace mlib

// Moves the segment's main display object by c times the vector at vec.
static inline void shift_coord(u32 seg, u32 vec, s32 c) {
  const u32 coord = rd32(rd32(seg + 32) + 4);
  for (u32 i = 0; i < 3; i++)
    wr32(coord + 24 + 4 * i, (u32)addw(rds32(coord + 24 + 4 * i), mulw(c, rds32(vec + 4 * i))));
}

// Sorts one display object (none at address 0) with the given attribute,
// its primitives bias bytes further along the table; the near sorter only
// for near objects that are not the first layer.
template <class O>
static inline void sort_layer(u32 obj, u32 attr, u32 ot, u32 bias, u32 shift, bool near, bool first) {
  if (obj == 0) return;
  wr32(obj, attr);
  wr32(ot + 4, rd32(ot + 4) + bias);
  const u32 work = mlib::scratch + 4 * rd32(O::gl(g::sky_slot));
  if (!first && near)
    gcall(O::fn(fn::sort_obj_near), obj, ot, shift, work);
  else
    gcall(mainx::GsSortObject4J, obj, ot, shift, work);
  wr32(ot + 4, rd32(ot + 4) - bias);
}

// a0 ordering-table header, a1 view block, a2 origin (the viewer's
// position), a3 segment; stack: parent segment, depth, maximum depth, near
// depth, subdivision range.
// 0x8005DD7C sbc1_draw_scene_obj
template <class O>
static inline void eng_draw_scene_obj(void) {
  const u32 ot = gr(A0), view = gr(A1), origin = gr(A2);
  const s32 B = (s32)gr(A3);
  const s32 parent = (s32)stack_arg(4), b = (s32)stack_arg(5), c = (s32)stack_arg(6);
  const s32 d = (s32)stack_arg(7), e = (s32)stack_arg(8);
  frame_down(152);
  const u32 sp = gr(SP), dir = sp + 152 - 80, ls = sp + 152 - 112;
  const s32 kind = rds16(rd32(O::gl(g::race_settings)) + 20);
  bool listed = false;
  {
    const s32 count = rds32(O::gl(g::listed_count));
    const u32 list = rd32(O::gl(g::race_block_b));
    for (s32 i = 0; i < count && !listed; i++) listed = rds32(list + 4 * (u32)i) == B;
  }
  const u32 seg = rd32(O::gl(g::segment_table)) + 56u * (u32)B;
  if (b < c && !listed) {
    shift_coord(seg, origin, -1);
    const u32 coord = rd32(rd32(seg + 32) + 4);
    wr32(coord, 0);
    if constexpr (walk_view_depths<O>()) {
      // The current segment records 0 and its neighbours 1 in both passes.
      const s32 depth = rds32(O::gl(g::current_segment)) < 0 ? b + 1 : b;
      for (u32 k = 0; k < 8; k++) {
        const u32 E = O::template gl<Sbc2Ref>(g2::entrants) + re::SIZE * k;
        if (rds16(E + re::SEGMENT) == B)
          wr8(O::template gl<Sbc2Ref>(en::view_depth) + rd8(E + re::CHARACTER), (u8)depth);
      }
    }
    bool behind = false;
    if (d < b) {
      for (u32 i = 0; i < 3; i++) wr32(dir + 4 * i, (u32)subw(rds32(view + 24 + 4 * i), rds32(view + 12 + 4 * i)));
      if (rd32(view + 40) != 0) {
        gcall(mainx::PushMatrix);
        gcall(mlib::ApplyMatrixLV, view + 88, dir, dir);
        gcall(mainx::PopMatrix);
      }
      if (gcall(O::fn(fn::same_side), 0, coord + 4, dir) == 0) {
        shift_coord(seg, origin, 1);
        behind = true;
      }
    }
    if (!behind) {
      const u32 list = rd32(O::gl(g::race_block_b));
      const u32 n = rd32(O::gl(g::listed_count));
      wr32(list + 4 * n, (u32)B);
      wr32(O::gl(g::listed_count), n + 1);
      u32 shift;
      if (b > 1) {
        gcall(mlib::GsScaleScreen, O::gl(g::far_scale));
        shift = 3;
      } else {
        gcall(mlib::GsScaleScreen, O::gl(g::screen_scale));
        shift = 3 + rd32(O::gl(g::sort_shift));
      }
      gcall(mainx::GsGetLs, coord, ls);
      gcall(mainx::GsSetLsMatrix, ls);
      const u32 base = rd32(O::gl(g::fog_on)) != 0 ? 8 : 0;
      u32 plain = base, main = base;
      if (e >= b) {
        plain = base + 512;
        main = B == rds32(O::gl(g::current_segment)) ? base + 1024 : base + 512;
      }
      const bool near = b < 2;
      sort_layer<O>(rd32(seg + 36), plain, ot, 32, shift, near, true);
      sort_layer<O>(rd32(seg + 40), plain, ot, 192, shift, near, false);
      sort_layer<O>(rd32(seg + 44), plain, ot, 32, shift, near, false);
      sort_layer<O>(rd32(seg + 48), main, ot, 128, shift, near, false);
      sort_layer<O>(rd32(seg + 52), plain, ot, 32, shift, near, false);
      sort_layer<O>(rd32(seg + 32), main, ot, 96, shift, near, false);
      gcall(O::fn(fn::draw_fx), ot, shift, (u32)kind, (u32)B);
      shift_coord(seg, origin, 1);
    }
  }
  if (b < c - 1) {
    for (u32 k = 0; k < 3; k++) {
      const s32 nb = rds16(seg + 12 + 2 * k);
      if (nb == -1 || nb == parent) continue;
      if (rds32(O::gl(g::listed_count)) >= 20) continue;
      // A fork shortens the walk beyond it by one level.
      const s32 limit = rds16(seg + 16) != -1 ? c - 1 : c;
      gcall_here(O::fn(fn::draw_scene_obj), ot, view, origin, (u32)nb, (u32)B, (u32)(b + 1), (u32)limit,
                 (u32)d, (u32)e);
    }
  }
  frame_up(152);
}

// Links a flat triangle into entry idx; a semi-transparent one gets a copy
// of the draw-mode packet, drawn before it.
template <class O>
static inline void link_f3(u32 ot, u32 pk, u32 idx, bool semi) {
  const u32 e = rd32(ot + 4) + 4 * idx;
  ot_link_plain(e, pk);
  wr32(mainx::packet_ptr, rd32(mainx::packet_ptr) + 20);
  if (semi) gcall(O::fn(fn::add_mode), e, O::gl(g::draw_mode));
}

// One lit flat triangle (16-byte record), inside the near sorter's frame.
template <class O>
static inline void near_flat_tri(u32 rec, bool semi, u32 vt, u32 nt, u32 ot, u32 shift, u32 work, u32 colour,
                                 u32 list) {
  wr32(colour, rd8(rec + 4) | (u32)rd8(rec + 5) << 8 | (u32)rd8(rec + 6) << 16 | 0x20000000u);
  const u32 v[3] = {vt + 8u * rd16(rec + 10), vt + 8u * rd16(rec + 12), vt + 8u * rd16(rec + 14)};
  const u32 flag = project_face(v, work);
  const s32 otz = (s32)gte_read_data(7);
  if (otz < rds32(O::gl(g::near_depth))) return;
  if (semi) {
    // One face in sixty, on average, adds its colour; the others blend half.
    const s32 x = (s32)gcall(mainx::rand);
    const u32 tp = gcall(mainx::GetTPage, 0, grem(x, 60) == 0 ? 1 : 0, 0, 0);
    gcall_here(mainx::SetDrawMode, O::gl(g::draw_mode), 0, 0, tp, 0);
  }
  const u32 idx = (u32)(otz >> (shift & 31));
  bool direct = false;
  if (flag & 0x80000000u) {
    u32 oc[3];
    for (u32 k = 0; k < 3; k++)
      oc[k] = gcall(O::fn(fn::outcode_xy), (u32)(s32)rds16(work + 4 * k), (u32)(s32)rds16(work + 4 * k + 2));
    if (oc[0] && oc[1] && oc[2]) {
      bool crossing = false;
      for (int i = 0; i < 3; i++) {
        const u32 a = oc[i], bb = oc[(i + 1) % 3];
        if ((a & 3) != (bb & 3) && (a & 12) != (bb & 12)) crossing = true;
      }
      if (!crossing) return;
    }
  } else {
    direct = gcall(O::fn(fn::points_close), work, work + 4, work + 8) == 0xFFFFFFFFu;
  }
  const u8 code = semi ? 0x22 : 0x20;
  auto light = [&]() {
    gte_load_vertex(0, nt + 8u * rd16(rec + 8));
    gte_write_data(6, rd32(colour));
    gte_command(0x4B08041B);
    return gte_read_data(22);
  };
  if (direct) {
    if (nclip_of(rd32(work), rd32(work + 4), rd32(work + 8)) <= 0) return;
    const u32 pk = rd32(mainx::packet_ptr);
    const u32 s0 = rd32(work), s1 = rd32(work + 4), s2 = rd32(work + 8);
    gcall(mlib::header_f3, pk);
    wr32(pk + 4, light());
    wr32(pk + 8, s0);
    wr32(pk + 12, s1);
    wr32(pk + 16, s2);
    wr8(pk + 7, code);
    link_f3<O>(ot, pk, idx, semi);
    return;
  }
  const s32 n = (s32)gcall(mlib::clip_tri_f, v[0], v[1], v[2], list);
  if (n < 3) return;
  auto cvx = [&](s32 i) { return rd32(list + 4u * (u32)i); };
  if (nclip_of(rd32(cvx(0) + 24), rd32(cvx(1) + 24), rd32(cvx(2) + 24)) <= 0) return;
  wr32(colour, light());
  for (s32 k = 1; k <= n - 2; k++) {
    const u32 pk = rd32(mainx::packet_ptr);
    gcall(mlib::header_f3, pk);
    wr32(pk + 8, rd32(cvx(k) + 24));
    wr32(pk + 12, rd32(cvx(k + 1) + 24));
    wr32(pk + 16, rd32(cvx(0) + 24));
    wr32(pk + 4, rd32(colour));
    wr8(pk + 7, code);
    link_f3<O>(ot, pk, idx, semi);
  }
}

// The run handlers by kind (the mode code without its semi-transparency
// bit): the lit ones take the normal table, some the work area too.
struct NearRun {
  u32 code, handler, size;
  bool lit, work;
};

// a0 display object, a1 ordering-table header, a2 depth shift, a3 work area.
// 0x80083F4C sbc1_sort_obj_near
template <class O>
static inline void eng_sort_obj_near(void) {
  static constexpr NearRun runs[] = {
      {0x21, 0x80025850, 16, false, false}, {0x24, O::fn(fn::sort_ft3), 24, true, true},
      {0x25, O::fn(fn::sort_ft3_nl), 28, false, true}, {0x28, 0x80026034, 20, true, false},
      {0x29, 0x80025D60, 16, false, false}, {0x2C, 0x800272DC, 32, true, false},
      {0x2D, 0x80026FA0, 32, false, false}, {0x30, O::fn(fn::sort_g3), 20, true, true},
      {0x31, 0x80026330, 24, false, false}, {0x34, O::fn(fn::sort_gt3), 28, true, true},
      {0x35, O::fn(fn::sort_gt3_nl), 36, false, true}, {0x38, 0x80026BD4, 24, true, false},
      {0x39, 0x800268E0, 28, false, false}, {0x3C, 0x80027994, 36, true, false},
      {0x3D, 0x80027640, 44, false, false},
  };
  const u32 obj = gr(A0), ot = gr(A1), shift = gr(A2), work = gr(A3);
  frame_down(240);
  const u32 sp = gr(SP), colour = sp + 240 - 128, list = sp + 240 - 208;
  gcall(mainx::PushMatrix);
  const u32 attr = rd32(obj);
  const u32 tmd = rd32(obj + 8);
  const u32 vt = rd32(tmd), nt = rd32(tmd + 8);
  u32 rec = rd32(tmd + 16), count = rd32(tmd + 20);
  wr32(mlib::attr_light_mode, (attr >> 3) & 3);
  wr32(mlib::attr_own_light, (attr >> 5) & 1);
  wr32(mlib::subdiv_depth, (attr >> 9) & 7);
  wr32(mlib::attr_light_off, (attr >> 6) & 1);
  wr32(mlib::attr_bit8, (attr >> 8) & 1);
  wr32(mlib::attr_semitrans, (attr >> 30) & 1);
  while (count != 0) {
    const u32 n = rd16(rec);
    const u32 code = rd8(rec + 3);
    const u32 kind = code & ~2u;
    if (kind == 0x20) {
      near_flat_tri<O>(rec, (code & 2) != 0, vt, nt, ot, shift, work, colour, list);
      count -= 1;
      rec += 16;
      continue;
    }
    const NearRun *h = nullptr;
    for (const NearRun &r : runs)
      if (r.code == kind) h = &r;
    if (!h) {
      // An unknown kind: the rest of the object is skipped, a count at a time.
      count -= 1;
      continue;
    }
    const u32 pk = rd32(mainx::packet_ptr);
    u32 v;
    if (h->lit && h->work)
      v = gcall_here(h->handler, rec, vt, nt, pk, n, shift, ot, work);
    else if (h->lit)
      v = gcall_here(h->handler, rec, vt, nt, pk, n, shift, ot);
    else if (h->work)
      v = gcall_here(h->handler, rec, vt, pk, n, shift, ot, work);
    else
      v = gcall_here(h->handler, rec, vt, pk, n, shift, ot);
    wr32(mainx::packet_ptr, v);
    // A run of no records would be handed over again and again for ever.
    if (n == 0) break;
    count -= n;
    rec += n * h->size;
  }
  gcall(mainx::PopMatrix);
  frame_up(240);
}

}  // namespace race
