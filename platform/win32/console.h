// The console a Windows program borrows from the one that started it.
#pragma once

// Puts the console's output code page back as it was before the program
// set it (nothing when it set none); for every way the process ends.
void con_restore(void);
