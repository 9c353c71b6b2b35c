// The CD library's lower layer as several table files need it: the drive's
// registers through the library's pointer words, the interrupt poll loop and
// the two waits. Included after the kit.
#pragma once
#include "readable/kit.h"

namespace cdlib {

constexpr u32 cd_sync_callback = 0x80050184, cd_ready_callback = 0x80050188;
constexpr u32 cd_status = 0x80050194, cd_last_cmd = 0x800501A5;
constexpr u32 cd_cmd_names = 0x800501A8, cd_intr_names = 0x80050228;
constexpr u32 cd_sync_intr = 0x80050460, cd_ready_intr = 0x80050461, cd_end_intr = 0x80050462;
constexpr u32 cd_sync_result = 0x80054FD0, cd_ready_result = 0x80054FD8, cd_end_result = 0x80054FE0;
constexpr u32 cd_wait_deadline = 0x80054FE8, cd_wait_polls = 0x80054FEC, cd_wait_name = 0x80054FF0;

constexpr u32 vsync_wait = 0x8003BE30, CheckCallback = 0x8003C168;
constexpr u32 g_printf = 0x80044D50, g_puts = 0x80044C88;
constexpr u32 CD_getintr = 0x8004112C, CD_flush = 0x800420A4;

// Drive register k, through the pointer word the game set (read each time).
static inline u32 reg(int k) { return rd32(0x80050448u + 4u * (u32)k); }
static inline u8 reg_rd(int k) { return rd8(reg(k)); }
static inline void reg_wr(int k, u8 v) { wr8(reg(k), v); }

static inline void copy8(u32 dst, u32 src) {
  for (u32 i = 0; i < 8; i++) wr8(dst + i, rd8(src + i));
}

// Every pending drive interrupt, each handed to the callbacks; the index in
// use by the interrupted code is put back. Called with the caller's frame
// already lowered.
static inline void poll_intr(void) {
  u8 index = reg_rd(0) & 3;
  for (;;) {
    u32 r = gcall_here(CD_getintr);
    if (r == 0) break;
    if (r & 4) {
      u32 cb = rd32(cd_ready_callback);
      if (cb) gcall_here(cb, rd8(cd_ready_intr), cd_ready_result);
    }
    if (r & 2) {
      u32 cb = rd32(cd_sync_callback);
      if (cb) gcall_here(cb, rd8(cd_sync_intr), cd_sync_result);
    }
  }
  reg_wr(0, index);
}

// The waits of CD_sync (ready = false) and CD_ready (ready = true); frame is
// the guest routine's frame size.
static inline s32 wait(bool ready, u32 frame, u32 mode, u32 result) {
  frame_down(frame);
  wr32(cd_wait_deadline, (u32)addw((s32)gcall_here(vsync_wait, 0xFFFFFFFFu), 960));
  wr32(cd_wait_polls, 0);
  wr32(cd_wait_name, ready ? 0x80011D8Cu : 0x80011D84u);
  s32 r = 0;
  for (;;) {
    s32 t = (s32)gcall_here(vsync_wait, 0xFFFFFFFFu);
    bool late = t > rds32(cd_wait_deadline);
    if (!late) {
      s32 polls = rds32(cd_wait_polls);
      wr32(cd_wait_polls, (u32)addw(polls, 1));
      late = polls > 0x3C0000;
    }
    if (late) {
      gcall_here(g_puts, 0x80011CFCu);
      u32 cmd = rd8(cd_last_cmd);
      gcall_here(g_printf, 0x80011D0Cu, rd32(cd_wait_name), rd32(cd_cmd_names + 4 * cmd),
                 rd32(cd_intr_names + 4u * rd8(cd_sync_intr)), rd32(cd_intr_names + 4u * rd8(cd_ready_intr)));
      gcall_here(CD_flush);
      r = -1;
      break;
    }
    if (gcall_here(CheckCallback)) poll_intr();
    if (!ready) {
      u8 s = rd8(cd_sync_intr);
      if (s == 2 || s == 5) {
        wr8(cd_sync_intr, 2);
        if (result) copy8(result, cd_sync_result);
        r = s;
        break;
      }
    } else {
      u8 e = rd8(cd_end_intr);
      if (e) {
        wr8(cd_end_intr, 0);
        if (result) copy8(result, cd_end_result);
        r = e;
        break;
      }
      u8 d = rd8(cd_ready_intr);
      if (d) {
        wr8(cd_ready_intr, 0);
        if (result) copy8(result, cd_ready_result);
        r = d;
        break;
      }
    }
    if (mode) break;
  }
  frame_up(frame);
  return r;
}

}  // namespace cdlib
