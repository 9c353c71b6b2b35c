/*
 * Parks game_on at the third qw_step of a wait and restores it in qw_end.
 */
#include "shell/qwait.h"

#include "core/game.h"

int qw_game_on = -1;
int qw_wait;

void qw_step(void) {
  if (qw_wait++ >= 2 && qw_game_on < 0) {
    qw_game_on = game_on;
    game_on = 0;
  }
}

void qw_end(void) {
  if (qw_game_on >= 0) game_on = qw_game_on;
  qw_game_on = -1;
  qw_wait = 0;
}
