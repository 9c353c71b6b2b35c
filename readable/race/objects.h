// The scripted-object engine of the race engine: object pools, the
// animation groups and their command interpreters (forwards and
// backwards), and the animation player.
#pragma once
#include "readable/race/engine.h"

namespace race {

// ---- Traits: the object commands ----------------------------------------------------
RACE_TRAIT(u32, anim_scratch_matrix, 40)  // place of the matrix in the scratch frame
RACE_TRAIT(u32, anim_scratch_param, 72)  // place of the parameters in the scratch frame

// a0 pool, a1 entries, a2 coordinate records, a3 parameter records, stack:
// capacity, PMD model.
// 0x80089944 sbc1_init_objects
template <class O>
static inline void eng_init_objects(void) {
  const u32 pool = gr(A0), arr = gr(A1), coords = gr(A2), params = gr(A3);
  const s32 n = (s32)stack_arg(4);
  const u32 model = stack_arg(5);
  wr32(pool + ap::COUNT, 0);
  wr32(pool + ap::ENTRIES, arr);
  wr32(pool + ap::CAPACITY, (u32)n);
  for (s32 i = 0; i < n; i++) {
    const u32 e = arr + ao::SIZE * (u32)i, c = coords + 80u * (u32)i, q = params + 40u * (u32)i;
    wr32(e + ao::ATTR, 0x80000000u);
    wr32(e + ao::COORD, c);
    wr32(c + 68, q);
    wr32(e + 8, 0);
    wr32(e + 12, 0);
    wr32(e + 16, 0);
    wr32(e + ao::ID, 0xFFFFFFFFu);
  }
  gcall(mainx::GsLinkObject3, model, arr);
  for (s32 i = 0; i < n; i++) {
    const u32 e = arr + ao::SIZE * (u32)i;
    if (rd32(e + ao::MODEL) != 0) gcall(O::fn(fn::preset_packets), e);
  }
}

// a0 pool, a1 id: v0 the first entry in use holding the id, or 0.
// 0x8008A144 sbc1_find_object
template <class O>
static inline void eng_find_object(void) {
  const u32 pool = gr(A0), id = gr(A1);
  const s32 count = rds32(pool + ap::COUNT);
  const u32 arr = rd32(pool + ap::ENTRIES);
  u32 found = 0;
  for (s32 i = 0; i < count && !found; i++)
    if (rd32(arr + ao::SIZE * (u32)i + ao::ID) == id) found = arr + ao::SIZE * (u32)i;
  gr(V0) = found;
}

// a0 pool, a1 id: v0 the entry holding the id or a freshly claimed one, 0
// when the pool is full.
// 0x8008A24C sbc1_alloc_object
template <class O>
static inline void eng_alloc_object(void) {
  const u32 pool = gr(A0), id = gr(A1);
  const s32 count = rds32(pool + ap::COUNT);
  const u32 arr = rd32(pool + ap::ENTRIES);
  s32 i = 0;
  for (; i < count; i++) {
    const u32 v = rd32(arr + ao::SIZE * (u32)i + ao::ID);
    if (v == 0xFFFFFFFFu || v == id) break;
  }
  u32 res = 0;
  if (i < rds32(pool + ap::CAPACITY)) {
    const u32 e = arr + ao::SIZE * (u32)i;
    res = e;
    if (rd32(e + ao::ID) == 0xFFFFFFFFu) {
      if (i >= count) wr32(pool + ap::COUNT, (u32)count + 1);
      wr32(e + ao::ID, id);
      wr32(e + ao::ATTR, 0);
      gcall(mainx::GsInitCoordinate2, 0, rd32(e + ao::COORD));
    }
  }
  gr(V0) = res;
}

// a0 pool, a1 slot key table, a2 id, a3 key: the object moves to the
// model slot of that key, the slot's object to the object's old slot.
// 0x8008A3B4 sbc1_swap_objects
template <class O>
static inline void eng_swap_objects(void) {
  const u32 pool = gr(A0), keys = gr(A1), id = gr(A2), key = gr(A3);
  const s32 n = rds32(rd32(rd32(pool + ap::ENTRIES) + ao::MODEL) + 12);
  s32 s = 0;
  while (s < n && rd32(keys + 4 * (u32)s) != key) s++;
  if (s < n) {
    const s32 count = rds32(pool + ap::COUNT);
    const u32 arr = rd32(pool + ap::ENTRIES);
    u32 x = 0;
    for (s32 i = 0; i < count && !x; i++)
      if (rd32(arr + ao::SIZE * (u32)i + ao::ID) == id) x = arr + ao::SIZE * (u32)i;
    const u32 slot = rd32(pool + ap::ENTRIES) + ao::SIZE * (u32)s;
    u32 saved[3];
    const u32 offs[3] = {ao::ATTR, ao::COORD, ao::ID};
    for (int k = 0; k < 3; k++) {
      saved[k] = rd32(slot + offs[k]);
      wr32(slot + offs[k], rd32(x + offs[k]));
    }
    for (int k = 0; k < 3; k++) wr32(x + offs[k], saved[k]);
  }
}

// a0 command, a1 block, a2 slot key table, a3 model, stack: context. v0
// the next command. Backwards (undo): relative transforms subtracted, no
// lights.
template <class O, bool undo>
static inline void anim_command_body(void) {
  const u32 cmd = gr(A0), blk = gr(A1), keys = gr(A2), ctx = stack_arg(4);
  [[maybe_unused]] const u32 model = gr(A3);
  const u32 h = rd32(cmd);
  frame_down(168);
  const u32 sp = gr(SP);
  const u32 id = h & 0xFFFF;
  const u32 found = gcall(O::fn(fn::find_object), blk, id);
  u32 e, mat, q;
  if (found) {
    e = found;
    const u32 c = rd32(e + ao::COORD);
    q = rd32(c + 68);
    wr32(c, 0);
    mat = c + 4;
  } else {
    e = sp + 16;
    mat = sp + anim_scratch_matrix<O>();
    q = sp + anim_scratch_param<O>();
  }
  const bool rel = h & (1u << 20), b21 = h & (1u << 21), b22 = h & (1u << 22), b23 = h & (1u << 23);
  u32 p = cmd + 4;
  switch ((h >> 16) & 15) {
    case 0:
      wr32(e + ao::ATTR, (rd32(e + ao::ATTR) & rd32(p)) | rd32(p + 4));
      break;
    case 1:
      if (!rel) {
        if (b21) {
          for (u32 i = 0; i < 3; i++) wr16(q + 16 + 2 * i, (u16)(rds32(p + 4 * i) / 360));
          gcall(mainx::RotMatrix, q + 16, mat);
          p += 12;
        }
        if (b22) {
          for (u32 i = 0; i < 3; i++) wr32(q + 4 * i, (u32)(s32)rds16(p + 2 * i));
          if (!b21) gcall(mainx::RotMatrix, q + 16, mat);
          gcall(mainx::ScaleMatrix, mat, q);
          p += 8;
        }
        if (b23) {
          for (u32 i = 0; i < 3; i++) wr32(q + 24 + 4 * i, rd32(p + 4 * i));
          gcall(mainx::TransMatrix, mat, q + 24);
        }
      } else {
        if (b21) {
          for (u32 i = 0; i < 3; i++) {
            const s32 d = rds32(p + 4 * i) / 360;
            const s32 a = rds16(q + 16 + 2 * i);
            wr16(q + 16 + 2 * i, (u16)(undo ? a - d : a + d));
          }
          p += 12;
        }
        if (b22) {
          for (u32 i = 0; i < 3; i++) wr32(q + 4 * i, (u32)(mulw(rds32(q + 4 * i), rds16(p + 2 * i)) >> 12));
          p += 8;
        }
        if (b23) {
          for (u32 i = 0; i < 3; i++) {
            const s32 t = rds32(q + 24 + 4 * i), d = rds32(p + 4 * i);
            wr32(q + 24 + 4 * i, (u32)(undo ? subw(t, d) : addw(t, d)));
          }
        }
        gcall(mainx::RotMatrix, q + 16, mat);
        gcall(mainx::ScaleMatrix, mat, q);
        gcall(mainx::TransMatrix, mat, q + 24);
      }
      break;
    // The slot and parent commands need the object (and the parent): when
    // one is missing they do nothing, rather than write through the scratch
    // entry's or a null entry's stale coordinate pointer.
    case 2:
      // With a part lookup of its own (the menu's) the command links a
      // model part; else it exchanges slots.
      if constexpr (O::template has_fn<MenuRef>(mnk::find_part)) {
        // A part is linked once; a key no part bears links nothing (the
        // linker would prepare primitives at address 0).
        if (rd32(e + 8) == 0) {
          const u32 part = gcall(O::template fn<MenuRef>(mnk::find_part), model, keys, (u32)rd16(p));
          if (part) gcall(mainx::GsLinkObject4, part, e, 0u);
        }
      } else if (found) {
        gcall(O::fn(fn::swap_objects), blk, keys, id, (u32)rd16(p));
      }
      break;
    case 3:
      if (ctx != 2 && found) {
        const u32 pid = rd32(p);
        const u32 c = rd32(e + ao::COORD);
        if (pid != 0 && pid != 0xFFFF) {
          const u32 pe = gcall(O::fn(fn::find_object), blk, pid);
          if (pe) wr32(c + 72, rd32(pe + ao::COORD));
        } else {
          wr32(c + 72, 0);
        }
      }
      break;
    case 6:
      if constexpr (!undo) {
        const u32 rec = O::gl(g::anim_lights) + 16 * id;
        if (b21) {
          for (u32 i = 0; i < 3; i++) {
            const s32 v = rds32(p + 4 * i);
            wr32(rec + 4 * i, (u32)(rel ? addw(rds32(rec + 4 * i), v) : v));
          }
          p += 12;
        }
        if (b22)
          for (u32 i = 0; i < 3; i++) {
            const u8 v = rd8(p + i);
            wr8(rec + 12 + i, (u8)(rel ? rd8(rec + 12 + i) + v : v));
          }
        gcall(mainx::GsSetFlatLight, id, rec);
      }
      break;
    case 8: {
      const u32 sub = (h >> 20) & 15;
      if (sub == 0 && !found) gcall(O::fn(fn::alloc_object), blk, id);
      else if (sub == 1 && found) gcall(O::fn(fn::obj_release), blk, id);
      break;
    }
    default:
      break;
  }
  frame_up(168);
  gr(V0) = cmd + 4 * (h >> 24);
}
// 0x80089B5C sbc1_anim_command
template <class O>
static inline void eng_anim_command(void) {
  anim_command_body<O, false>();
}
// 0x8008A5D8 sbc1_anim_command_undo
template <class O>
static inline void eng_anim_command_undo(void) {
  anim_command_body<O, true>();
}

// a0 index, a1 group, a2 block, a3 slot key table, stack: model, context.
// v0 the address after the group, or the group when it did not run.
template <class O, bool undo>
static inline void anim_group_body(void) {
  const u32 idx = gr(A0), grp = gr(A1), blk = gr(A2), keys = gr(A3), model = stack_arg(4), ctx = stack_arg(5);
  const u32 count = rd16(grp + 2), start = rd32(grp + 4);
  if (idx < start) {
    gr(V0) = grp;
    return;
  }
  // Only the interpreter of the direction is looked up: a map may have no
  // backwards one.
  u32 command;
  if constexpr (undo) command = O::fn(fn::anim_command_undo);
  else command = O::fn(fn::anim_command);
  frame_down(64);
  const u32 sp = gr(SP);
  u32 c = grp + 8;
  for (u32 k = 0; k < count; k++) {
    wr32(sp + 16, ctx);
    c = gcall(command, c, blk, keys, model);
  }
  frame_up(64);
  gr(V0) = c;
}
// 0x80089AB8 sbc1_anim_group
template <class O>
static inline void eng_anim_group(void) {
  anim_group_body<O, false>();
}
// 0x8008A534 sbc1_anim_group_undo
template <class O>
static inline void eng_anim_group_undo(void) {
  anim_group_body<O, true>();
}

// A group runner through the block's model and key table, in the caller's
// lowered frame.
static inline u32 obj_call(u32 routine, u32 x, u32 grp, u32 blk, u32 ctx) {
  const u32 sp = gr(SP);
  wr32(sp + 16, rd32(blk + 12));
  wr32(sp + 20, ctx);
  return gcall(routine, x, grp, blk, rd32(blk + am::CMD_TABLE));
}

// a0 block, a1 animation, a2 mode (1 play, 2 play from the start when out
// of range, 3 step back), a3 target group.
// 0x8006500C sbc1_anim_set
template <class O>
static inline void eng_anim_set(void) {
  const u32 b = gr(A0), m = gr(A2);
  const s32 a = (s32)gr(A1), t = (s32)gr(A3);
  frame_down(64);
  const s32 first = rds32(b + am::FIRST_GROUP + 4 * (u32)a);
  const s32 n = rds32(b + am::GROUP_COUNT + 4 * (u32)a);
  const u32 list = rd32(b + am::ANIMS + 4 * (u32)a);
  const s32 pos = rds32(b + 1252);
  s32 playing = -1;
  if (a > 0 && m != 0) {
    const s32 cur = a == rds32(b + 1248) ? subw(pos, first) : (m == 3 ? n : 0);
    s32 nw;
    bool alive;
    if (m == 1 || m == 2) {
      s32 s = cur;
      if (m == 2 && (cur < 0 || cur >= n)) s = 0;
      u32 grp = rd32(list + 4 * (u32)s);
      s32 k = s;
      if (s >= 0 && s < n) {
        const s32 r = t == 0 ? s : cur;
        const s32 end = t > 0 ? (t > cur + 1 ? t : cur + 1) : (r < n ? r + 1 : n);
        for (; k < end; k++) grp = obj_call(O::fn(fn::anim_group), (u32)(first + k), grp, b, 2);
      }
      nw = k;
      alive = nw >= 0 && nw < n;
    } else if (m == 3) {
      const u32 grp = rd32(list + 4 * (u32)(cur - 1));
      if (cur > 0 && cur <= n) obj_call(O::fn(fn::anim_group_undo), (u32)(first + cur - 1), grp, b, 2);
      nw = cur - 1;
      alive = cur >= 3 && cur <= n;
    } else {
      nw = cur;
      alive = false;
    }
    wr32(b + 1252, (u32)addw(first, nw));
    if (alive) playing = a;
  }
  wr32(rd32(b + am::ROOT_COORD) + 28, (u32)(s32)rds16(b + am::ROOT_Y));
  wr32(b + 1256, m ? m : 1);
  wr32(b + 1244, (u32)playing);
  frame_up(64);
}

// a0 block, a1 source rider model record, a2 parent coordinates: the
// block takes the record's pool and model and hangs its root under parent.
// 0x8005F7BC sbc1_attach_camera
template <class O>
static inline void eng_attach_camera(void) {
  const u32 b = gr(A0), s = gr(A1), par = gr(A2);
  copy_words(b, s + 112, 4);
  wr16(b + am::ROOT_Y, rd16(s + 4740));
  wr32(b + am::ROOT_COORD, rd32(s + 4736));
  const u32 root = rd32(b + am::ROOT_COORD);
  wr32(root + 28, (u32)(s32)rds16(b + am::ROOT_Y));
  wr32(rd32(b + am::ROOT_COORD) + 72, par);
}

// a0 rider: the flag words of its coordinate records and of its objects'.
// 0x8005E93C sbc1_reset_objects
template <class O>
static inline void eng_reset_objects(void) {
  const u32 r = gr(A0);
  const s32 count = rds32(r + O::rf(rr::ANIM) + ap::COUNT);
  const u32 arr = rd32(r + O::rf(rr::ANIM) + ap::ENTRIES);
  wr32(r + O::rf(rr::BODY_COORD), 0);
  wr32(r + O::rf(rr::ROOT_COORD), 0);
  for (s32 i = 0; i < count; i++) wr32(rd32(arr + ao::SIZE * (u32)i + ao::COORD), 0);
}

// a0 ordering-table header, a1 rider: its objects (in stance order) and its
// shadow.
// 0x8005E448 sbc1_draw_objects
template <class O>
static inline void eng_draw_objects(void) {
  const u32 ot = gr(A0), r = gr(A1);
  const s32 count = rds32(r + O::rf(rr::ANIM) + ap::COUNT);
  const u32 arr = rd32(r + O::rf(rr::ANIM) + ap::ENTRIES);
  const s32 order = rds16(r + O::rf(rr::REVERSE));
  const u32 shift = rd32(O::gl(g::sort_shift)) + 3;
  constexpr bool scaled = O::template has_gl<FreeRef>(frk::rider_scales);
  constexpr u32 frame = scaled ? 192 : 128;
  frame_down(frame);
  const u32 sp = gr(SP);
  const u32 mat = r + O::rf(rr::BODY_MATRIX);
  if constexpr (scaled) {
    // The rider's matrix scaled by its slot's word while it is drawn.
    const u32 slot = gr(A2);
    copy_words(sp + 80, mat, 8);
    gcall(mainx::memset, sp + 128, 0, 16);
    const u32 c = rd32(O::template gl<FreeRef>(frk::rider_scales) + 4 * slot);
    for (u32 i = 0; i < 3; i++) wr32(sp + 128 + 4 * i, c);
    copy_words(sp + 112, sp + 128, 4);
    gcall(mainx::ScaleMatrix, mat, sp + 112);
  }
  gcall(O::fn(fn::reset_objects), r);
  for (s32 k = 0; k < count; k++) {
    const u32 e = arr + ao::SIZE * (u32)(order ? k : count - 1 - k);
    if (rd32(e + ao::ID) == 0xFFFFFFFFu || rd32(e + ao::MODEL) == 0) continue;
    wr32(e + ao::ATTR, 0);
    gcall(mainx::GsGetLws, rd32(e + ao::COORD), sp + 48, sp + 16);
    gcall(mainx::GsSetLsMatrix, sp + 16);
    gcall(mainx::GsSortObject3, e, ot, shift);
  }
  gcall(mainx::GsGetLs, r + O::rf(rr::BODY_COORD), sp + 16);
  gcall(mainx::GsSetLsMatrix, sp + 16);
  wr32(ot + 4, rd32(ot + 4) + 16);
  gcall(O::fn(fn::drawShadow), ot, r, shift);
  wr32(ot + 4, rd32(ot + 4) - 16);
  if constexpr (scaled) copy_words(mat, sp + 80, 8);
  frame_up(frame);
}

}  // namespace race
