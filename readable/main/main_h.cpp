// Readable functions of the table game_main_h.
#define GAME_FILE main_h
#include "readable/kit.h"
#include "readable/rows/main_h.h"

const GameEntry game_main_h[] = {
    GAME_TABLE_END,
};
