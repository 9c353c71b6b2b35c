// The main selection menu's copy of the scripted-object engine: pools of
// 16-byte TMD display objects, a model part linked by a command instead of
// exchanging slots, and lights of its own. The group runner and the command
// interpreter are the race engine's, run with this map; pool set-up, search,
// allocation and the model-part lookup are the menu's own.
#pragma once
#include "readable/race/engine.h"
#include "readable/race/objects.h"

namespace msel {

// Pool entry fields.
constexpr u32 OE_SIZE = 16, OE_ATTR = 0, OE_COORD = 4, OE_PART = 8, OE_ID = 12;
constexpr u32 obj_find = 0x80074E80, obj_alloc = 0x80074ED8, obj_release = 0x80074FC8;
constexpr u32 anim_group = 0x800751C0, anim_command = 0x80075264;
constexpr u32 anim_lights = 0x8007D140;
constexpr u32 GsInitCoordinate2 = 0x8002E628;

constexpr race::MapPair menu_fns[] = {
    {race::fn::find_object, obj_find},   {race::fn::alloc_object, obj_alloc},
    {race::fn::obj_release, obj_release}, {race::fn::anim_command, anim_command},
    {race::fn::anim_group, anim_group},
};
constexpr race::MapPair menu_gls[] = {{race::g::anim_lights, anim_lights}};
constexpr race::MapPair menu_own_rows[] = {{race::mnk::find_part, race::mnk::find_part}};

struct MainSelMap : race::OverlayBase {
  static constexpr const char *name = "main_sel";
  static constexpr race::MapTable fns{menu_fns, 5, nullptr, 0, false, 0, 0};
  static constexpr race::MapTable gls{menu_gls, 1, nullptr, 0, false, 0, 0};
  static constexpr race::MapTable rfs{nullptr, 0, nullptr, 0, false, 0, 0};
  static constexpr race::MapTable menu_own_fns{menu_own_rows, 1, nullptr, 0, false, 0, 0};
  static constexpr u32 anim_scratch_matrix = 32, anim_scratch_param = 64;
};
using MainSel = race::Overlay<MainSelMap>;

// a0 pool, a1 entries, a2 coordinate records, a3 parameter records, stack:
// capacity. Nothing is linked: the link command gives each entry its part.
static inline void obj_pool_init(void) {
  const u32 pool = gr(A0), arr = gr(A1), coords = gr(A2), params = gr(A3);
  const s32 n = (s32)stack_arg(4);
  wr32(pool + race::ap::COUNT, 0);
  wr32(pool + race::ap::ENTRIES, arr);
  wr32(pool + race::ap::CAPACITY, (u32)n);
  for (s32 i = 0; i < n; i++) {
    const u32 e = arr + OE_SIZE * (u32)i, c = coords + 80u * (u32)i, q = params + 40u * (u32)i;
    wr32(e + OE_ATTR, 0x80000000u);
    wr32(e + OE_COORD, c);
    wr32(c + 68, q);
    wr32(e + OE_PART, 0);
    wr32(e + OE_ID, 0xFFFFFFFFu);
  }
}

// a0 pool, a1 id: v0 the first entry in use holding the id, or 0.
static inline void obj_find_entry(void) {
  const u32 pool = gr(A0), id = gr(A1);
  const s32 count = rds32(pool + race::ap::COUNT);
  const u32 arr = rd32(pool + race::ap::ENTRIES);
  u32 found = 0;
  for (s32 i = 0; i < count && !found; i++)
    if (rd32(arr + OE_SIZE * (u32)i + OE_ID) == id) found = arr + OE_SIZE * (u32)i;
  gr(V0) = found;
}

// a0 pool, a1 id: v0 the first free entry, or a new one, claimed for the id
// with no part linked; 0 when the pool is full.
static inline void obj_alloc_entry(void) {
  const u32 pool = gr(A0), id = gr(A1);
  frame_down(32);
  const s32 count = rds32(pool + race::ap::COUNT);
  const u32 arr = rd32(pool + race::ap::ENTRIES);
  s32 i = 0;
  while (i < count && rd32(arr + OE_SIZE * (u32)i + OE_ID) != 0xFFFFFFFFu) i++;
  u32 e = arr + OE_SIZE * (u32)i;
  if (i < count) {
    wr32(e + OE_ID, id);
    wr32(e + OE_ATTR, 0);
    wr32(e + OE_PART, 0);
  } else if (count >= rds32(pool + race::ap::CAPACITY)) {
    e = 0;
  } else {
    wr32(pool + race::ap::COUNT, (u32)count + 1);
    wr32(e + OE_ATTR, 0);
    wr32(e + OE_PART, 0);
    wr32(e + OE_ID, id);
  }
  if (e) gcall(GsInitCoordinate2, 0u, rd32(e + OE_COORD));
  frame_up(32);
  gr(V0) = e;
}

// a0 model (from its flags word), a1 key table, a2 key: v0 the model part
// bearing the key, or 0.
static inline void find_model_part(void) {
  const u32 m = gr(A0), keys = gr(A1), key = gr(A2);
  const s32 n = rds32(m + 4);
  const u32 p = m + 8;
  u32 r = 0;
  if (n < 0) r = p;
  for (s32 j = 0; j < n && !r; j++)
    if (rd32(keys + 4 * (u32)j) == key) r = p + 28 * (u32)j;
  gr(V0) = r;
}

}  // namespace msel
