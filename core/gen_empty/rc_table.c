/* The block table when no translated blocks were generated: every block is
   interpreted. */
#include "core/recomp.h"

RBlock rc_blocks[1];
const int rc_nblocks = 0;
const int rc_load_entry = 1;
