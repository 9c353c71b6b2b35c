// Readable functions of the table game_libgte.
#define GAME_FILE libgte
#include "readable/kit.h"
#include "readable/rows/libgte.h"

const GameEntry game_libgte[] = {
    GAME_TABLE_END,
};
