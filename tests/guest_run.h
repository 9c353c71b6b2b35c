// Host side of the guest-program kit: load the kit's boot ROM and a kit
// executable into the machine, run it, read its verdicts from the mailbox.
//
//   ASSERT_TRUE(guest_boot("kitcheck"));        // bootrom.rom + kitcheck.exe
//   ASSERT_TRUE(guest_run(1000000));            // until main returns
//   EXPECT_EQ(guest_rd32(ZEL_MB_RESULT), 42u);
//   EXPECT_EQ(guest_rd32(ZEL_MB_VERDICT + 4 * i), ...);
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/hw.h"
#include "core/machine.h"
#include "guest/kit/zel_guest.h"

// Whole file from ZEL_GUEST_DIR (e.g. "bootrom.rom"); empty when missing.
inline std::vector<u8> guest_file(const std::string &name) {
  std::vector<u8> data;
  FILE *f = fopen((std::string(ZEL_GUEST_DIR) + "/" + name).c_str(), "rb");
  if (!f) return data;
  u8 buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  fclose(f);
  return data;
}

inline u32 guest_rd32(u32 addr) {
  u32 v;
  memcpy(&v, zel_mach->ram + (addr & 0x1FFFFC), 4);
  return v;
}

inline void guest_wr32(u32 addr, u32 v) { memcpy(zel_mach->ram + (addr & 0x1FFFFC), &v, 4); }

// <name>.rom into the BIOS area.
inline bool guest_load_rom(const std::string &name) {
  std::vector<u8> rom = guest_file(name + ".rom");
  if (rom.size() != sizeof zel_mach->bios) return false;
  memcpy(zel_mach->bios, rom.data(), rom.size());
  return true;
}

// <name>.exe into RAM, its entry, gp and stack into the boot ROM's mailbox.
inline bool guest_load_exe(const std::string &name) {
  std::vector<u8> exe = guest_file(name + ".exe");
  if (exe.size() < 0x800) return false;
  u32 h[14];
  memcpy(h, exe.data(), sizeof h);
  u32 entry = h[4], gp = h[5], load = h[6], size = h[7], sp = h[12];
  if (size > exe.size() - 0x800 || (load & 0x1FFFFF) + (u64)size > sizeof zel_mach->ram) return false;
  memcpy(zel_mach->ram + (load & 0x1FFFFF), exe.data() + 0x800, size);
  guest_wr32(ZEL_MB_ENTRY, entry);
  guest_wr32(ZEL_MB_GP, gp);
  guest_wr32(ZEL_MB_SP, sp);
  return true;
}

// Fresh machine with the kit's boot ROM and <exe>.exe, reset and ready.
inline bool guest_boot(const std::string &exe, const std::string &rom = "bootrom") {
  memset(zel_mach, 0, sizeof *zel_mach);
  rc_io_mode = rc_atomic = game_in_c = 0;
  if (!guest_load_rom(rom) || !guest_load_exe(exe)) return false;
  cpu_reset();
  hw_reset();
  return true;
}

// Run up to max_steps instructions, bringing the devices up to time after
// each, until the program's main has returned. With blocks set, runs the
// block interpreter instead (the devices then follow after each block).
inline bool guest_run(u64 max_steps, bool blocks = false) {
  for (u64 done = 0; done < max_steps; done += 256) {
    for (int i = 0; i < 256; i++) {
      if (blocks)
        cpu_block_interp();
      else
        cpu_step();
      hw_tick();
    }
    if (guest_rd32(ZEL_MB_DONE) == ZEL_DONE_MAGIC) return true;
  }
  return false;
}
