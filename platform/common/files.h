// File rules every system's implementation shares.
#pragma once
#include <cstddef>

// Name i of the temporaries beside target ("target.tmp", "target.tmp1",
// ...); 0 when it does not fit in cap.
int plat_temp_name(const char *target, int i, char *tmp, size_t cap);
