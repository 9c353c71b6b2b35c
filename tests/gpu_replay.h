// Replays a text list of GPU port words, so drawing cases can be written as
// data. One directive a line; '#' starts a comment; numbers are hexadecimal
// unless said otherwise.
//   reset                      power-on GPU (VRAM cleared)
//   gp0 W W ...                words to GP0
//   gp1 W                      word to GP1
//   load X Y W H P P ...       VRAM load (GP0 A0h) of W x H pixels (decimal X Y W H)
//   expect X Y P               native VRAM pixel (decimal X Y) equals P
//   expect_rect X Y W H P      every pixel of the rectangle equals P
//   expect_count P N           exactly N pixels of VRAM equal P (decimal N)
//   png vram|display FILE      picture of VRAM or of the display (relative to the build dir)
#pragma once
#include <string>

// Runs the file; returns "" when every expectation held, else the failures
// ("file:line: ..."), one a line.
std::string gpu_replay_file(const std::string &path);
std::string gpu_replay_text(const std::string &text, const std::string &name);
