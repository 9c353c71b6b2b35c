// FREE's table game_free_b: the entrants, the riders' set-up and models, the
// darkened rider models and the release of the track buffers.
#define GAME_FILE free_b
#include "readable/kit.h"
#include "readable/rows/free_b.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/ground.h"
#include "readable/race/setup.h"
#include "readable/race/alloc.h"
#include "readable/race/start.h"

using namespace race;

namespace {
// Per PMD primitive type: record stride, offset of the packet's second copy,
// colours, distance between colours.
struct PmdLayout {
  u8 stride, second, colours, step;
};
constexpr PmdLayout PMD_LAYOUT[16] = {
    {88, 32, 1, 0},  {112, 40, 1, 0}, {104, 40, 3, 12}, {136, 52, 4, 12}, {64, 20, 1, 0}, {80, 24, 1, 0},
    {80, 28, 3, 8},  {104, 36, 4, 8}, {76, 32, 1, 0},   {96, 40, 1, 0},   {92, 40, 3, 12}, {120, 52, 4, 12},
    {52, 20, 1, 0},  {64, 24, 1, 0},  {68, 28, 3, 8},   {88, 36, 4, 8},
};
constexpr u32 load_models = 0x800650E8u, scale_colors = 0x8006555Cu;
constexpr s32 DARK = 2457;  // about 60 percent
}  // namespace

static void free_initRacers_(void) { eng_initRacers<Free>(); }
static void free_rider_setup_(void) { eng_rider_setup<Free>(); }
static void free_loadRacerModels_(void) { eng_initTrackObjects<Free>(); }

// a0 rider, a1 nonzero for rider b, a2 the model loader's layout flag: the
// rider takes the darkened copy of its model data, whose colours are dimmed.
// 0x800654BC free_load_dark_models
static void free_load_dark_models_(void) {
  const u32 r = gr(A0), b = gr(A1), alt = gr(A2);
  frame_down(40);
  gcall(Free::fn<FreeRef>(load_models), r + Free::rf<FreeRef>(frr::ANIM), r + Free::rf<FreeRef>(frr::ROOT_COORD), b ? 3 : 2, alt);
  const u32 pool = rd32(r + Free::rf<FreeRef>(frr::ANIM + am::OBJECTS));
  for (u32 k = 0; k < 32; k++)
    if (rd32(pool + 24 * k + 8) != 0) gcall(Free::fn<FreeRef>(scale_colors), pool + 24 * k, DARK);
  frame_up(40);
}

// a0 a model entry, a1 the scale (4096 = 1): every colour of both copies of
// every primitive's packet.
// 0x8006555C free_pmd_scale_colors
static void free_pmd_scale_colors_(void) {
  const u32 e = gr(A0);
  const s32 s = (s32)gr(A1);
  const u32 t = rd32(e + 12), base = rd32(e + 8), n = rd32(t);
  for (u32 k = 0; k < n; k++) {
    const u32 g = base + rd32(t + 4 + 4 * k), h = rd32(g), count = h & 0xFFFF;
    const PmdLayout &l = PMD_LAYOUT[(h >> 16) & 15];
    u32 rec = g + 4;
    for (u32 i = 0; i < count; i++, rec += l.stride)
      for (u32 copy : {0u, (u32)l.second})
        for (u32 c = 0; c < (l.colours ? l.colours : 1u); c++)
          for (u32 b = 0; b < 3; b++) {
            const u32 a = rec + copy + 4 + c * l.step + b;
            wr8(a, (u8)gdiv(mulw(s, rd8(a)), 4096));
          }
  }
}

// The four track blocks; their pointers keep their values.
// 0x80063BC0 free_release_track
static void free_release_track_(void) {
  constexpr u32 heap_free = 0x8001F448u;
  frame_down(24);
  gcall(heap_free, rd32(Free::gl<FreeRef>(frk::track_objects)));
  gcall(heap_free, rd32(Free::gl<FreeRef>(frk::track_coords)));
  gcall(heap_free, rd32(Free::gl<FreeRef>(frk::model_copies)));
  gcall(heap_free, rd32(Free::gl<FreeRef>(frk::model_copies + 4)));
  frame_up(24);
}

const GameEntry game_free_b[] = {
    GAME_ENTRY(free_release_track),
    GAME_ENTRY(free_initRacers),
    GAME_ENTRY(free_rider_setup),
    GAME_ENTRY(free_loadRacerModels),
    GAME_ENTRY(free_load_dark_models),
    GAME_ENTRY(free_pmd_scale_colors),
    GAME_TABLE_END,
};
