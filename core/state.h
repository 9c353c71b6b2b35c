// Quick-save plumbing shared by every device: one callback carries each field
// in both directions, so one state function serves saving and loading alike.
#pragma once
#include "core/types.h"

typedef void (*StateFn)(void *data, size_t size);
