#include "shell/frame.h"

#include <cstring>

#include "core/cpu.h"
#include "core/hw.h"
#include "core/machine.h"
#include "core/rc.h"
#include "shell/hang.h"
#include "shell/options.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "guest RAM is read with host loads");

int frame_booted;
int frame_skip_intro;
int frame_intro_ff;

u32 frame_ram32(u32 addr) {
  u32 v;
  memcpy(&v, zel_mach->ram + (addr & 0x1FFFFC), 4);
  return v;
}

namespace {

// Intro routines the game calls from its start sequence: each row is the
// routine's address, the return address of that call, and the call
// instruction eight bytes before the return address that proves it.
struct IntroSkip {
  u32 pc, ra, at, word;
  int ends_ff;
};
const IntroSkip INTRO[] = {
    {0x8005AF54, 0x8005AF14, 0x8005AF0C, 0x0C016BD5, 0},
    {0x8005BA0C, 0x8005AF2C, 0x8005AF24, 0x0C016E83, 0},
    {0x800687B0, 0x8005AF14, 0x8005AF0C, 0x0C01A1EC, 1},
};

void intro_skip(Cpu *c) {
  for (const IntroSkip &s : INTRO) {
    if (c->pc != s.pc || c->r[31] != s.ra || frame_ram32(s.at) != s.word) continue;
    c->pc = s.ra;
    c->next_pc = s.ra + 4;
    if (s.ends_ff) frame_intro_ff = 0;
    return;
  }
}

}  // namespace

void frame_run(void) {
  Cpu *c = &zel_mach->cpu;
  zel_mach->vblank_flag = 0;
  // Within the frame RAM is written by the processor, the devices and the
  // readable functions, each of which keeps the blocks' trust right; the
  // host writes between frames.
  for (int follows = 0; !zel_mach->vblank_flag; follows = 1) {
    // The BIOS's start-up shell: return from it at once.
    if (!frame_booted && !opt_cur.fastboot && c->pc == 0x80030000) {
      frame_booted = 1;
      c->pc = c->r[31];
      c->next_pc = c->r[31] + 4;
    }
    if (frame_skip_intro && c->pc >= 0x8005AF54 && c->pc <= 0x800687B0) intro_skip(c);
    // Blocks run on up to the next hardware event, stopping where the checks
    // above must look.
    rc_follow = follows;
    if (!rc_mode) cpu_step();
    else if (!frame_booted && !opt_cur.fastboot) frame_skip_intro ? cpu_block() : cpu_run(0x80030000, 0x80030000);
    else if (frame_skip_intro) cpu_run(0x8005AF54, 0x800687B0);
    else cpu_run();
    // A block run alone leaves it to no later caller.
    rc_follow = 0;
    hw_tick();
    hang_publish();
  }
}

u64 frame_state_hash(void) {
  u64 h = 0x14650FB0739D0383ull;
  auto step = [&h](u64 w) { h = (h ^ w) * 0x100000001B3ull; };
  for (u32 i = 0; i < sizeof zel_mach->ram; i += 8) {
    u64 w;
    memcpy(&w, zel_mach->ram + i, 8);
    step(w);
  }
  for (u32 r : zel_mach->cpu.r) step(r);
  step(zel_mach->cpu.pc);
  step(zel_mach->cpu.cycles);
  return h;
}

