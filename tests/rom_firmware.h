// A guest ROM as the whole machine's firmware, for the tests and benchmarks
// that run a boot-ROM program in-process (include "tests/rom_firmware.h"
// from bench/). What each caller switches on afterwards stays with it.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>

#include "core/machine.h"

// Clears the machine and reads the ROM at path into its BIOS area; false
// when the file is missing (then *absent is set) or not a full BIOS image.
inline bool rom_firmware(const std::string &path, bool *absent = nullptr) {
  FILE *f = fopen(path.c_str(), "rb");
  if (absent) *absent = !f;
  if (!f) return false;
  memset(zel_mach, 0, sizeof *zel_mach);
  size_t n = fread(zel_mach->bios, 1, sizeof zel_mach->bios, f);
  fclose(f);
  return n == sizeof zel_mach->bios;
}
