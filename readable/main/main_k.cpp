// Readable functions of the table game_main_k.
#define GAME_FILE main_k
#include "readable/kit.h"
#include "readable/rows/main_k.h"

const GameEntry game_main_k[] = {
    GAME_TABLE_END,
};
