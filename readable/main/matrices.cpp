// Readable functions of the table game_matrices.
#define GAME_FILE matrices
#include "readable/kit.h"
#include "readable/rows/matrices.h"

const GameEntry game_matrices[] = {
    GAME_TABLE_END,
};
