// Which race overlay is loaded, recognised by the first bytes of its file.
#pragma once

// Signatures read from the disc on the first ovl_race call; ovl_init set to
// 0 reads them again (a new disc).
extern int ovl_init;
extern int ovl_have[9];

// The race overlay in guest memory: the index of its file (SBC1, SBC2,
// FREE, BP, HP, OMT, TM, VS, COMB), or -1.
int ovl_race(void);
