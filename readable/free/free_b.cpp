// FREE's table game_free_b: the release of the track buffers.
#define GAME_FILE free_b
#include "readable/kit.h"
#include "readable/rows/free_b.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"

using namespace race;

// The four track blocks; their pointers keep their values.
static void free_release_track_(void) {
  constexpr u32 heap_free = 0x8001F448u;
  frame_down(24);
  gcall(heap_free, rd32(Free::gl<FreeRef>(0x800A3D94u)));
  gcall(heap_free, rd32(Free::gl<FreeRef>(0x800A3FA8u)));
  gcall(heap_free, rd32(Free::gl<FreeRef>(0x800A2D44u)));
  gcall(heap_free, rd32(Free::gl<FreeRef>(0x800A2D48u)));
  frame_up(24);
}

const GameEntry game_free_b[] = {
    GAME_ENTRY(free_release_track),
    GAME_TABLE_END,
};
