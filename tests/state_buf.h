// A quick-save callback for device tests: appends while saving, reads back
// in the same order while loading.
#pragma once
#include <cstring>
#include <vector>

#include "core/types.h"

inline std::vector<u8> state_buf;
inline size_t state_pos;
inline bool state_loading;

inline void state_fn(void *data, size_t size) {
  if (state_loading) {
    memcpy(data, state_buf.data() + state_pos, size);
  } else {
    state_buf.resize(state_pos + size);
    memcpy(state_buf.data() + state_pos, data, size);
  }
  state_pos += size;
}
