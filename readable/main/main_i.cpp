// Readable functions of the table game_main_i.
#define GAME_FILE main_i
#include "readable/kit.h"
#include "readable/rows/main_i.h"

const GameEntry game_main_i[] = {
    GAME_TABLE_END,
};
