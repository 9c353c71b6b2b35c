// The system timer's finer period, held while the program runs: the calls
// it goes through, which the Windows tests replace to count them.
#pragma once
#include <windows.h>

extern UINT(WINAPI *plat_period_begin)(UINT ms);
extern UINT(WINAPI *plat_period_end)(UINT ms);
// Gives the finer period back if it is held (at exit; plat_sleep_ms asks
// for it again).
void plat_period_give_back(void);
