// Readable functions of the table game_main_b.
#define GAME_FILE main_b
#include "readable/kit.h"
#include "readable/rows/main_b.h"

const GameEntry game_main_b[] = {
    GAME_TABLE_END,
};
