// Readable functions of the table game_prims.
#define GAME_FILE prims
#include "readable/kit.h"
#include "readable/rows/prims.h"

const GameEntry game_prims[] = {
    GAME_TABLE_END,
};
