// Readable functions of the table game_libspu: the sound library's short busy
// wait.
#define GAME_FILE libspu
#include "readable/kit.h"
#include "readable/rows/libspu.h"

// The wait does nothing here: the guest time it stands for is its declared
// cost, charged by the dispatcher.
// 0x8003F0E0 _spu_Fw1ts
static void _spu_Fw1ts(void) {}

const GameEntry game_libspu[] = {
    GAME_ENTRY(_spu_Fw1ts),
    GAME_TABLE_END,
};
