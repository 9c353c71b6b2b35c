// Readable functions of the table game_main_e.
#define GAME_FILE main_e
#include "readable/kit.h"
#include "readable/rows/main_e.h"

const GameEntry game_main_e[] = {
    GAME_TABLE_END,
};
