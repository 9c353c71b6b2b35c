// Readable functions of the table game_main_g.
#define GAME_FILE main_g
#include "readable/kit.h"
#include "readable/rows/main_g.h"

const GameEntry game_main_g[] = {
    GAME_TABLE_END,
};
