// Graphics library of the main executable: ordering tables and packets, the
// GPU request queue, environments, image transfers, the TMD reader, the
// matrix product, the arc tangent, the exception hook, the graphics system's
// set-up and coordinate products, the gouraud mesh subdivision and four TMD
// sorters.
#define GAME_FILE main_c
#include "readable/kit.h"
#include "readable/rows/main_c.h"
#include "readable/main/div.h"
#include "readable/main/tmd_sort.h"

namespace {

// These are guest addresses, not host pointers: rd8/rd16/rd32 and wr8/wr16/wr32 access the data,
// and gcall runs the routines. The values must match the guest's memory layout, since some blocks
// are cleared or copied across several neighbouring fields at once.
enum : u32 {
  // Library state of the graphics library.
  GPU_ROUTINES_PTR = 0x8004E388,
  GPU_PRINT_FN = 0x8004E38C,
  GPU_GRAPH_TYPE = 0x8004E390,
  GPU_QUEUE_ON = 0x8004E391,
  GPU_DEBUG_LEVEL = 0x8004E392,
  GPU_DISP_FLAG = 0x8004E393,
  GPU_VRAM_W = 0x8004E394,
  GPU_VRAM_H = 0x8004E396,
  GPU_QUEUE_MARK = 0x8004E398,
  GPU_QUEUE_HOLD = 0x8004E39C,
  GPU_LAST_DRAW_ENV = 0x8004E3A0,
  GPU_LAST_DISP_ENV = 0x8004E3FC,
  GPU_VRAM_W_TABLE = 0x8004E410,
  GPU_VRAM_H_TABLE = 0x8004E424,
  GPU_MOVE_PACKET = 0x8004E438,
  // Each GPU_REG_ word holds the address of a device register, not the register's contents. reg_rd
  // and reg_wr do the extra load; a plain rd32 here would give back a pointer.
  GPU_REG_GP0 = 0x8004E460,
  GPU_REG_GP1 = 0x8004E464,
  GPU_REG_MADR2 = 0x8004E468,
  GPU_REG_BCR2 = 0x8004E46C,
  GPU_REG_CHCR2 = 0x8004E470,
  GPU_REG_MADR6 = 0x8004E474,
  GPU_REG_BCR6 = 0x8004E478,
  GPU_REG_CHCR6 = 0x8004E47C,
  GPU_REG_DPCR = 0x8004E480,
  // Three words: the routine, parameter and argument of the last request that ran without being
  // queued.
  GPU_LAST_CALL = 0x8004E484,
  // Write and read indices, both 0 to 63. Equal indices mean an empty queue, so one slot stays
  // unused and at most 63 requests can wait.
  GPU_QUEUE_WR = 0x8004E494,
  GPU_QUEUE_RD = 0x8004E498,
  GPU_QUEUE_MASK = 0x8004E49C,
  GPU_RESET_MASK = 0x8004E4A4,
  GPU_CLEAR_PACKET = 0x80054E00,
  // One byte for each GP1 command number, 256 in all, holding the low byte last sent through
  // gpu_ctl_.
  GPU_CTL_SHADOW = 0x80054E44,
  // 64 slots of 96 bytes, 6144 in all. A slot holds the routine at 0, the parameter at 4, the
  // argument at 8 and copied parameter data from 12, which leaves room for 84 bytes.
  GPU_QUEUE = 0x800592E8,
  OT_END_LINK = 0x0004E44C,
  // Guest routines.
  G_GET_GRAPH_TYPE = 0x800297A0,
  G_GET_GRAPH_DEBUG = 0x800297B0,
  G_CHECK_RECT = 0x80029924,
  G_SET_DRAW_ENV = 0x8002AA34,
  G_GET_MODE = 0x8002ACC4,
  G_GET_CS = 0x8002AD1C,
  G_GET_CE = 0x8002ADE8,
  G_GET_OFS = 0x8002AEB4,
  G_GET_TW = 0x8002AEF8,
  G_GPU_DISP_X = 0x8002AF7C,
  G_GPU_DMA_LIST = 0x8002B8D4,
  G_GPU_GET_INFO = 0x8002B920,
  G_GPU_RUN_QUEUE = 0x8002BC54,
  G_GPU_RESET = 0x8002BF40,
  G_SET_ALARM = 0x8002C1E4,
  G_GPU_ALARM_CHECK = 0x8002C218,
  G_GPU_VERSION = 0x8002C384,
  G_GPU_MEMSET = 0x8002C460,
  G_TMD_GET_OBJECT = 0x8002C910,
  G_TMD_UNPACK = 0x8002CAA8,
  G_RESET_CALLBACK = 0x8003C014,
  G_DMA_CALLBACK = 0x8003C074,
  G_SET_INTR_MASK = 0x8003C190,
  G_GET_VIDEO_MODE = 0x8003CB0C,
  G_FLUSH_CACHE = 0x8003CB2C,
  G_GPU_CW = 0x8003CB3C,
  G_ENTER_CRITICAL = 0x8003CBFC,
  G_EXIT_CRITICAL = 0x8003CC0C,
  G_MEMCPY = 0x80044D10,
  G_PRINTF = 0x80044D50,
  G_RESET_GRAPH = 0x800293F8,
  G_PUT_DRAW_ENV = 0x80029F2C,
  G_PUT_DISP_ENV = 0x8002A184,
  G_SET_DISP_MASK = 0x8002981C,
  G_ADD_PRIM = 0x80028D3C,
  G_GS_INIT_GRAPH2 = 0x8002DCA0,
  G_GS_INIT_3D = 0x8002F7D4,
  G_GS_INIT_PARAMS = 0x8002DE88,
  G_GS_SET_DRAW_BUFF_CLIP = 0x8002E36C,
  G_GS_SET_DRAW_BUFF_OFFSET = 0x8002E238,
  G_SET_GEOM_OFFSET = 0x8002E34C,
  G_SET_ROT_MATRIX = 0x800201AC,
  G_SET_TRANS_MATRIX = 0x800201DC,
  G_PUSH_MATRIX = 0x8001FEAC,
  G_POP_MATRIX = 0x8001FF4C,
  G_MUL_MATRIX = 0x8002EB20,
  G_MUL_MATRIX2 = 0x8002EC30,
  G_SET_LIGHT_MATRIX = 0x8002ED40,
  G_APPLY_MATRIX_LV = 0x8001FD4C,
  // Graphics system globals.
  GS_CLEAR_PACKET = 0x80054F60,
  GS_BUF_X = 0x80058370,
  GS_BUF_Y = 0x80058374,
  GS_BUF_OFFSET = 0x8005839C,
  GS_CENTRE_X = 0x80058E08,
  GS_CENTRE_Y = 0x80058E0A,
  GS_LIGHT_MATRIX = 0x80058E70,
  GS_DRAW_ENV = 0x80058EE0,
  GS_DISP_ENV = 0x80058F40,
  GS_GTE_OFFSET = 0x80058F58,
  GS_COLOR_MATRIX = 0x80058F60,
  GS_SCREEN_W = 0x80059150,
  GS_SCREEN_H = 0x80059158,
  GS_IDENTITY = 0x80059160,
  GS_SCREEN_MATRIX = 0x80059288,
  GS_CLIP = 0x800592B0,
  GS_SWAP_COUNT = 0x8005AE78,
  GS_ACTIVE_BUFF = 0x8005AE7C,
  GS_OFFSET_MODE = 0x8005AE84,
  // TMD reader state.
  TMD_VERT_TABLE = 0x80054F4C,
  TMD_NORM_TABLE = 0x80054F50,
  TMD_PRIM_PTR = 0x80054F54,
  TMD_PRIM_COUNT = 0x80054F58,
};

// GTE command words.
enum : u32 {
  RTPS = 0x4A180001,
  RTPT = 0x4A280030,
  MVMVA_RV0 = 0x4A486012,
  NCLIP = 0x4B400006,
  AVSZ3 = 0x4B58002D,
  AVSZ4 = 0x4B68002E,
  NCCS = 0x4B08041B,
  NCCT = 0x4B18043F,
};

// ---- Ordering tables and packets ----

bool graph_type_ext(void) {
  u32 t = gcall(G_GET_GRAPH_TYPE);
  return t == 1 || gcall(G_GET_GRAPH_TYPE) == 2;
}

// Builds the GP0 0xE1 word. The two layouts put the flags in different bits: with ext false, tpage
// 0x1F and both flags set, the result is 0xE1000000 + 0x400 + 0x200 + 0x1F = 0xE100061F.
u32 draw_mode_word(bool ext, u32 dfe, u32 dtd, u32 tpage) {
  if (ext) return 0xE1000000u | (tpage & 0x27FF) | (dtd ? 0x800u : 0) | (dfe ? 0x1000u : 0);
  return 0xE1000000u | (tpage & 0x9FF) | (dtd ? 0x200u : 0) | (dfe ? 0x400u : 0);
}

// Packs x in steps of 16 below y. For x = 320 and y = 480 this gives 20 | (480 << 6) = 0x7814.
void GetClut_() { gr(V0) = ((((s32)gr(A0) >> 4) & 0x3F) | (gr(A1) << 6)) & 0xFFFF; }

// In the ordinary layout x = 640, y = 256, tp = 1, abr = 0 gives 10 | 16 | 128 = 0x9A. Bit 9 of y
// goes to bit 11 there, while the other layout keeps both y bits together at bit 5.
void GetTPage_() {
  u32 tp = gr(A0), abr = gr(A1), x = gr(A2), y = gr(A3);
  u32 v;
  if (graph_type_ext())
    v = ((x & 0x3FF) >> 6) | (((y >> 8) & 3) << 5) | ((abr & 3) << 7) | ((tp & 3) << 9);
  else
    v = ((x & 0x3FF) >> 6) | (((y >> 8) & 1) << 4) | ((abr & 3) << 5) | ((tp & 3) << 7) | (((y >> 9) & 1) << 11);
  gr(V0) = v & 0xFFFF;
}

void AddPrim_() { ot_link_plain(gr(A0), gr(A1)); }

// Byte 3 is the top byte of the packet's tag and counts the words after the tag; byte 7 is the
// command code in the top of the first colour word. A length of 9 therefore means a 40-byte
// packet.
void set_len_code(u32 p, u8 len, u8 code) {
  wr8(p + 3, len);
  wr8(p + 7, code);
}
void SetPolyFT4_() { set_len_code(gr(A0), 9, 0x2C); }
void SetPolyGT4_() { set_len_code(gr(A0), 12, 0x3C); }
void SetSprt_() { set_len_code(gr(A0), 4, 0x64); }

void SetDrawTPage_() {
  // The arguments are copied out first because the guest calls made below may overwrite the
  // argument registers.
  u32 p = gr(A0), dfe = gr(A1), dtd = gr(A2), tpage = gr(A3);
  wr8(p + 3, 1);
  bool ext = graph_type_ext();
  wr32(p + 4, draw_mode_word(ext, dfe, dtd, tpage));
}

void SetDrawMode_() {
  u32 p = gr(A0), dfe = gr(A1), dtd = gr(A2), tpage = gr(A3);
  // The fifth argument lies on the guest stack. A null rectangle makes get_tw_ return 0, which the
  // GPU takes as a command that does nothing.
  u32 rect = stack_arg(4);
  wr8(p + 3, 2);
  wr32(p + 4, gcall(G_GET_MODE, dfe, dtd, tpage & 0xFFFF));
  wr32(p + 8, gcall(G_GET_TW, rect));
}

void GetGraphDebug_() { gr(V0) = rd8(GPU_DEBUG_LEVEL); }

// ---- GPU request queue ----

// The library's debug message: printed through the guest's own print
// routine, only at debug level 2 and above.
void debug_msg(u32 msg, u32 a1) {
  if (rd8(GPU_DEBUG_LEVEL) >= 2) gcall(rd32(GPU_PRINT_FN), msg, a1);
}

// Fetches a routine address from the library's table by byte offset, afresh at each use, so a
// changed table takes effect at once. Slot 8 is called with the argument list of gpu_addque2_:
// routine, parameter, byte length, argument.
u32 slot(u32 off) { return rd32(rd32(GPU_ROUTINES_PTR) + off); }

// Every device access reads the register's address from its word first.
u32 reg_rd(u32 ptr) { return rd32(rd32(ptr)); }
void reg_wr(u32 ptr, u32 v) { wr32(rd32(ptr), v); }

// The mask makes the difference right across the wrap: write index 2 and read index 60 give -58 &
// 63 = 6.
u32 queue_waiting(void) { return (rd32(GPU_QUEUE_WR) - rd32(GPU_QUEUE_RD)) & 63; }

// Waits through the same slot as DrawSync_, then sends the words after the tag directly. The
// direct words must not mix with a transfer still in progress.
void DrawPrim_() {
  u32 p = gr(A0);
  u32 n = rd8(p + 3);
  gcall(slot(60), 0);
  gcall(slot(20), p + 4, n);
}

void DrawSync_() {
  u32 mode = gr(A0);
  debug_msg(0x800114CC, mode);
  gr(V0) = gcall(slot(60), mode);
}

void SetDispMask_() {
  u32 on = gr(A0);
  debug_msg(0x800114B8, on);
  // Filling the cached display environment with 0xFF makes it differ from ordinary settings, so
  // the next PutDispEnv_ sends the ranges and the mode again.
  if (on == 0) gcall(G_GPU_MEMSET, GPU_LAST_DISP_ENV, 0xFF, 20);
  // The hardware bit is inverted: 0 shows the picture and 1 blanks it.
  gcall(slot(16), on ? 0x03000000u : 0x03000001u);
}

void gpu_memset_() {
  u32 dst = gr(A0), b = gr(A1), n = gr(A2);
  for (u32 i = 0; i < n; i++) wr8(dst + i, (u8)b);
}

void gpu_ctl_() {
  u32 w = gr(A0);
  reg_wr(GPU_REG_GP1, w);
  // The command number in the top byte picks the shadow entry: 0x03000001 stores 1 at index 3.
  wr8(GPU_CTL_SHADOW + (w >> 24), (u8)w);
}

// Starts a linked-list transfer on DMA channel 2 and returns without waiting, so the chain must
// stay intact until bit 24 of the channel's control register clears. gpu_sync_ and gpu_addque2_
// test that bit.
void gpu_dma_list_() {
  u32 chain = gr(A0);
  reg_wr(GPU_REG_GP1, 0x04000002);
  reg_wr(GPU_REG_MADR2, chain);
  reg_wr(GPU_REG_BCR2, 0);
  reg_wr(GPU_REG_CHCR2, 0x01000401);
}

// Lets DMA channel 6 build an empty ordering table. The channel works downwards, so it is given
// the last entry: for n = 4 that is ot + 12. Unlike gpu_dma_list_, this waits for the end and
// returns n, or -1 when the alarm check reports a time-out.
void gpu_clear_otag_() {
  u32 ot = gr(A0), n = gr(A1);
  reg_wr(GPU_REG_DPCR, reg_rd(GPU_REG_DPCR) | 0x08000000u);
  reg_wr(GPU_REG_CHCR6, 0);
  reg_wr(GPU_REG_MADR6, ot + 4 * n - 4);
  reg_wr(GPU_REG_BCR6, n);
  reg_wr(GPU_REG_CHCR6, 0x11000002);
  gcall(G_SET_ALARM);
  for (;;) {
    if (!(reg_rd(GPU_REG_CHCR6) & 0x01000000u)) {
      gr(V0) = n;
      return;
    }
    if (gcall(G_GPU_ALARM_CHECK)) {
      gr(V0) = (u32)-1;
      return;
    }
  }
}

// Empties the request queue with interrupts masked, so that the queue callback can't see
// half-reset indices. The low three bits of mode choose the rest: 0 and 5 reset the GPU and clear
// the shadow and the slots, 1 and 3 stop the transfer and drop pending commands, and other values
// touch just the indices.
void gpu_reset_() {
  u32 mode = gr(A0);
  u32 mask = gcall(G_SET_INTR_MASK, 0);
  wr32(GPU_QUEUE_RD, 0);
  wr32(GPU_QUEUE_WR, 0);
  wr32(GPU_RESET_MASK, mask);
  u32 m = mode & 7;
  if (m == 0 || m == 5) {
    reg_wr(GPU_REG_CHCR2, 0x401);
    reg_wr(GPU_REG_DPCR, reg_rd(GPU_REG_DPCR) | 0x800);
    reg_wr(GPU_REG_GP1, 0);
    gcall(G_GPU_MEMSET, GPU_CTL_SHADOW, 0, 256);
    gcall(G_GPU_MEMSET, GPU_QUEUE, 0, 6144);
  } else if (m == 1 || m == 3) {
    reg_wr(GPU_REG_CHCR2, 0x401);
    reg_wr(GPU_REG_DPCR, reg_rd(GPU_REG_DPCR) | 0x800);
    reg_wr(GPU_REG_GP1, 0x02000000);
    reg_wr(GPU_REG_GP1, 0x01000000);
  }
  gcall(G_SET_INTR_MASK, rd32(GPU_RESET_MASK));
  // Detection runs for mode 0 alone; modes 3 and 5 therefore report type 0.
  gr(V0) = m == 0 ? gcall(G_GPU_VERSION, mode) : 0;
}

// Works out a graphics type from 0 to 4. A GPU that answers 2 to the information request is type
// 3, or 4 when mode bit 3 asks for the extra control command. Otherwise bit 12 is written through
// the draw mode and looked for in the status: absent gives 0, present gives 1, or 2 with mode bit
// 3.
void gpu_version_() {
  u32 mode = gr(A0);
  reg_wr(GPU_REG_GP1, 0x10000007);
  u32 v = reg_rd(GPU_REG_GP0) & 0xFFFFFF;
  if (v == 2) {
    if (mode & 8) {
      reg_wr(GPU_REG_GP1, 0x09000001);
      gr(V0) = 4;
    } else {
      gr(V0) = 3;
    }
    return;
  }
  u32 s = reg_rd(GPU_REG_GP1);
  // The low 14 status bits are sent back along with the probe bit, so that the current drawing
  // settings survive the test as far as possible.
  reg_wr(GPU_REG_GP0, 0xE1001000u | (s & 0x3FFF));
  reg_rd(GPU_REG_GP0);
  s = reg_rd(GPU_REG_GP1);
  if (!(s & 0x1000)) {
    gr(V0) = 0;
  } else if (mode & 8) {
    reg_wr(GPU_REG_GP1, 0x20000504);
    gr(V0) = 2;
  } else {
    gr(V0) = 1;
  }
}

void ResetGraph_() {
  u32 mode = gr(A0);
  u32 m = mode & 7;
  frame_down(32);
  if (m == 0 || m == 3 || m == 5) {
    if (m != 5) gcall(G_PRINTF, 0x80011410, 0x8004E348, GPU_GRAPH_TYPE);
    // The 128 bytes run from the graphics type up to the start of the VRAM width table. They cover
    // the print pointer's neighbours, the queue flags and both cached environments, but must not
    // grow into the table.
    gcall(G_GPU_MEMSET, GPU_GRAPH_TYPE, 0, 128);
    gcall(G_RESET_CALLBACK);
    gcall(G_GPU_CW, rd32(GPU_ROUTINES_PTR) & 0xFFFFFF);
    u32 t = gcall(G_GPU_RESET, mode) & 0xFF;
    wr8(GPU_GRAPH_TYPE, (u8)t);
    wr8(GPU_QUEUE_ON, 1);
    // The size tables have 4-byte entries of which the low halfword is used. t is the type just
    // detected, so gpu_reset_ has to run first.
    wr16(GPU_VRAM_W, rd16(GPU_VRAM_W_TABLE + 4 * t));
    wr16(GPU_VRAM_H, rd16(GPU_VRAM_H_TABLE + 4 * t));
    // 0xFF bytes mark both caches as holding no real environment. This has to follow the clearing
    // above, which would otherwise leave them zero and able to match a zeroed environment.
    gcall(G_GPU_MEMSET, GPU_LAST_DRAW_ENV, 0xFFFFFFFFu, 92);
    gcall(G_GPU_MEMSET, GPU_LAST_DISP_ENV, 0xFFFFFFFFu, 20);
    gr(V0) = rd8(GPU_GRAPH_TYPE);
  } else {
    debug_msg(0x80011430, mode);
    gr(V0) = gcall(slot(52), 1);
  }
  frame_up(32);
}

// Runs a request at once when nothing is ahead of it, and otherwise stores it in the next slot. It
// returns 0 when run at once, -1 on a time-out with the queue full, and otherwise the number of
// requests still waiting.
void gpu_addque2_() {
  u32 routine = gr(A0), param = gr(A1), len = gr(A2), arg = gr(A3);
  gcall(G_SET_ALARM);
  // The queue is full when the next write index would reach the read index, for example write 63
  // and read 0. Running the queue here frees slots even if no interrupt comes.
  while (((rd32(GPU_QUEUE_WR) + 1) & 63) == rd32(GPU_QUEUE_RD)) {
    if (gcall(G_GPU_ALARM_CHECK)) {
      gr(V0) = (u32)-1;
      return;
    }
    gcall(G_GPU_RUN_QUEUE);
  }
  // Interrupts stay masked until the request has been run or stored, because the DMA callback runs
  // the same queue. Both exits below must restore the saved mask.
  u32 mask = gcall(G_SET_INTR_MASK, 0);
  wr32(GPU_QUEUE_MASK, mask);
  wr32(GPU_QUEUE_MARK, 1);
  // Direct execution needs queueing to be off, or an empty queue, an idle channel 2 and no hold.
  // Dropping the empty-queue test would let a new request overtake older ones.
  bool now = rd8(GPU_QUEUE_ON) == 0 ||
             (rd32(GPU_QUEUE_WR) == rd32(GPU_QUEUE_RD) && !(reg_rd(GPU_REG_CHCR2) & 0x01000000u) &&
              rd32(GPU_QUEUE_HOLD) == 0);
  if (now) {
    // GPUSTAT bit 26 is set when the GPU can take a command word.
    while (!(reg_rd(GPU_REG_GP1) & 0x04000000u)) {
    }
    gcall(routine, param, arg);
    wr32(GPU_LAST_CALL, routine);
    wr32(GPU_LAST_CALL + 4, param);
    wr32(GPU_LAST_CALL + 8, arg);
    gcall(G_SET_INTR_MASK, rd32(GPU_QUEUE_MASK));
    gr(V0) = 0;
    return;
  }
  gcall(G_DMA_CALLBACK, 2, G_GPU_RUN_QUEUE);
  u32 w = rd32(GPU_QUEUE_WR);
  u32 s = GPU_QUEUE + 96 * w;
  // len is in bytes and at most 84 fit in a slot. The copy lets the caller reuse its data straight
  // away: a rectangle of 8 bytes is copied as 2 words. With len 0 the pointer itself is stored, so
  // its target must last until the request runs.
  if (len != 0) {
    s32 words = (s32)len / 4;
    for (s32 i = 0; i < words; i++) {
      u32 v = rd32(param + 4 * (u32)i);
      s = GPU_QUEUE + 96 * rd32(GPU_QUEUE_WR);
      wr32(s + 12 + 4 * (u32)i, v);
    }
    wr32(s + 4, s + 12);
  } else {
    wr32(s + 4, param);
  }
  wr32(s + 8, arg);
  wr32(s + 0, routine);
  // The index moves on after the slot is complete, so a reader of the queue can't pick up a
  // half-written request.
  wr32(GPU_QUEUE_WR, (w + 1) & 63);
  gcall(G_SET_INTR_MASK, rd32(GPU_QUEUE_MASK));
  gcall(G_GPU_RUN_QUEUE);
  gr(V0) = queue_waiting();
}

// A nonzero mode polls and mode 0 waits. Polling returns the count taken before it runs the queue,
// or 1 when that count is 0 but the GPU is still busy, so 0 means finished. Waiting drains the
// queue first, then needs channel 2 idle and GPUSTAT bit 26 set together; it returns 0, or -1 on a
// time-out.
void gpu_sync_() {
  u32 mode = gr(A0);
  if (mode != 0) {
    u32 n = queue_waiting();
    if (n) gcall(G_GPU_RUN_QUEUE);
    if ((reg_rd(GPU_REG_CHCR2) & 0x01000000u) || !(reg_rd(GPU_REG_GP1) & 0x04000000u))
      gr(V0) = n ? n : 1;
    else
      gr(V0) = n;
    return;
  }
  gcall(G_SET_ALARM);
  while (rd32(GPU_QUEUE_WR) != rd32(GPU_QUEUE_RD)) {
    gcall(G_GPU_RUN_QUEUE);
    if (gcall(G_GPU_ALARM_CHECK)) {
      gr(V0) = (u32)-1;
      return;
    }
  }
  for (;;) {
    if (!(reg_rd(GPU_REG_CHCR2) & 0x01000000u) && (reg_rd(GPU_REG_GP1) & 0x04000000u)) {
      gr(V0) = 0;
      return;
    }
    if (gcall(G_GPU_ALARM_CHECK)) {
      gr(V0) = (u32)-1;
      return;
    }
  }
}

// Turns the GPU's DMA direction off before writing the words by hand. A count of 0 sends no data
// words.
void gpu_cwb_() {
  u32 words = gr(A0), n = gr(A1);
  reg_wr(GPU_REG_GP1, 0x04000000);
  for (u32 i = 0; i < n; i++) reg_wr(GPU_REG_GP0, rd32(words + 4 * i));
  gr(V0) = 0;
}

// Waits for a GPUSTAT bit under the armed alarm; 0 on a time-out.
int gpu_wait(u32 mask) {
  if (reg_rd(GPU_REG_GP1) & mask) return 1;
  for (;;) {
    if (gcall(G_GPU_ALARM_CHECK)) return 0;
    if (reg_rd(GPU_REG_GP1) & mask) return 1;
  }
}

// ---- Drawing and display environments ----

bool graph_ext_state(void) {
  u32 t = rd8(GPU_GRAPH_TYPE);
  return t == 1 || t == 2;
}

void get_mode_() { gr(V0) = draw_mode_word(graph_ext_state(), gr(A0), gr(A1), gr(A2)); }

// lim is the highest value allowed, not a size, which is why the callers pass the size less one.
s32 clamp_to(s32 v, s32 lim) {
  if (v < 0) return 0;
  if (v > lim) return lim;
  return v;
}

// Reads both coordinates straight from the argument registers as signed halfwords, so it must run
// before any guest call. With VRAM 1024 by 512 in the ordinary layout, x = -5 and y = 300 give
// code | (300 << 10) | 0.
u32 corner_word(u32 code) {
  s32 x = clamp_to((s16)gr(A0), rds16(GPU_VRAM_W) - 1);
  s32 y = clamp_to((s16)gr(A1), rds16(GPU_VRAM_H) - 1);
  if (graph_ext_state()) return code | ((y & 0xFFF) << 12) | (x & 0xFFF);
  return code | ((y & 0x3FF) << 10) | (x & 0x3FF);
}
void get_cs_() { gr(V0) = corner_word(0xE3000000u); }
void get_ce_() { gr(V0) = corner_word(0xE4000000u); }

// Offsets aren't clamped, because negative ones are valid: they are cut to the field width in
// two's complement, so -1 becomes 0x7FF in the ordinary layout.
void get_ofs_() {
  u32 x = gr(A0), y = gr(A1);
  if (graph_ext_state())
    gr(V0) = 0xE5000000u | ((y & 0xFFF) << 12) | (x & 0xFFF);
  else
    gr(V0) = 0xE5000000u | ((y & 0x7FF) << 11) | (x & 0x7FF);
}

void get_tw_() {
  u32 r = gr(A0);
  if (r == 0) {
    gr(V0) = 0;
    return;
  }
  u32 bx = rd8(r), by = rd8(r + 2);
  // The size becomes a mask in steps of 8 texels by negating it: a width of 64 gives (-64 & 0xFF)
  // >> 3 = 24. Sizes of 0 and 256 both give 0, which leaves that axis unmasked.
  u32 w = (u32)(s32)rds16(r + 4), h = (u32)(s32)rds16(r + 6);
  gr(V0) = 0xE2000000u | ((bx >> 3) << 10) | ((by >> 3) << 15) | ((((0u - h) & 0xFF) >> 3) << 5) |
         (((0u - w) & 0xFF) >> 3);
}

void SetDefDispEnv_() {
  u32 env = gr(A0), x = gr(A1), y = gr(A2), w = gr(A3);
  u32 h = stack_arg(4);
  wr16(env + 0, (u16)x);
  wr16(env + 2, (u16)y);
  wr16(env + 4, (u16)w);
  wr16(env + 6, (u16)h);
  // A zero screen rectangle is a request for defaults: PutDispEnv_ then uses its standard width
  // and 240 lines.
  for (u32 o = 8; o < 16; o += 2) wr16(env + o, 0);
  for (u32 o = 16; o < 20; o++) wr8(env + o, 0);
  gr(V0) = env;
}

void SetDefDrawEnv_() {
  u32 env = gr(A0), x = gr(A1), y = gr(A2), w = gr(A3);
  u32 h = stack_arg(4);
  u32 m = gcall(G_GET_VIDEO_MODE);
  wr16(env + 0, (u16)x);
  wr16(env + 2, (u16)y);
  wr16(env + 4, (u16)w);
  wr16(env + 6, (u16)h);
  // Zeroes the texture window, which get_tw_ turns into a window that masks nothing.
  for (u32 o = 12; o < 20; o += 2) wr16(env + o, 0);
  wr8(env + 25, 0);
  wr8(env + 26, 0);
  wr8(env + 27, 0);
  wr8(env + 22, 1);
  // Heights up to 256, or 288 when the video mode is nonzero, set the byte that SetDrawEnv_ passes
  // on as dfe. Taller buffers clear it.
  wr8(env + 23, (s32)h < (m ? 289 : 257) ? 1 : 0);
  // The drawing offset equals the clip origin, so primitives use coordinates relative to their own
  // buffer.
  wr16(env + 8, (u16)x);
  wr16(env + 10, (u16)y);
  wr16(env + 20, 10);
  wr8(env + 24, 0);
  gr(V0) = env;
}

// Turns an environment into a packet of 6 state words, plus 3 words for a background clear when
// byte 24 is set. The state words come first, so the clear is drawn with the new clip area and
// offset in force.
void SetDrawEnv_() {
  u32 p = gr(A0), env = gr(A1);
  wr32(p + 4, gcall(G_GET_CS, (u32)(s32)rds16(env + 0), (u32)(s32)rds16(env + 2)));
  // The GPU wants the last pixel inside the area: x = 0 with width 320 gives 319.
  u32 ex = (u32)(s32)(s16)(rd16(env + 0) + rd16(env + 4) - 1);
  u32 ey = (u32)(s32)(s16)(rd16(env + 2) + rd16(env + 6) - 1);
  wr32(p + 8, gcall(G_GET_CE, ex, ey));
  wr32(p + 12, gcall(G_GET_OFS, (u32)(s32)rds16(env + 8), (u32)(s32)rds16(env + 10)));
  wr32(p + 16, gcall(G_GET_MODE, rd8(env + 23), rd8(env + 22), rd16(env + 20)));
  wr32(p + 20, gcall(G_GET_TW, env + 12));
  wr32(p + 24, 0xE6000000u);
  if (rd8(env + 24)) {
    s32 w = clamp_to(rds16(env + 4), rds16(GPU_VRAM_W) - 1);
    s32 h = clamp_to(rds16(env + 6), rds16(GPU_VRAM_H) - 1);
    u32 rgb = ((u32)rd8(env + 27) << 16) | ((u32)rd8(env + 26) << 8) | rd8(env + 25);
    // The fast fill works in blocks of pixels, so it is chosen when x and the clamped width are
    // multiples of 64. It ignores the drawing offset and takes absolute coordinates. The other
    // path draws a plain rectangle, to which the offset is added, so the offset is subtracted
    // beforehand.
    if ((rd16(env + 0) & 0x3F) || (w & 0x3F)) {
      wr32(p + 28, 0x60000000u | rgb);
      u32 dy = (u32)(rd16(env + 2) - rd16(env + 10)) & 0xFFFF;
      u32 dx = (u32)(rd16(env + 0) - rd16(env + 8)) & 0xFFFF;
      wr32(p + 32, (dy << 16) | dx);
    } else {
      wr32(p + 28, 0x02000000u | rgb);
      wr32(p + 32, ((u32)rd16(env + 2) << 16) | rd16(env + 0));
    }
    wr32(p + 36, ((u32)h << 16) | ((u32)w & 0xFFFF));
    wr8(p + 3, 9);
  } else {
    wr8(p + 3, 6);
  }
}

// Builds the packet inside the environment from byte 28 and queues it. The 64 bytes take it
// exactly to the structure's end at 92.
void PutDrawEnv_() {
  u32 env = gr(A0);
  debug_msg(0x80011578, env);
  gcall(G_SET_DRAW_ENV, env + 28, env);
  // All ones in the tag's low 24 bits end the DMA chain after this packet; the length in the top
  // byte is kept.
  wr32(env + 28, rd32(env + 28) | 0x00FFFFFF);
  u32 worker = slot(24);
  gcall(slot(8), worker, env + 28, 64, 0);
  for (u32 i = 0; i < 92; i += 4) wr32(GPU_LAST_DRAW_ENV + i, rd32(env + i));
  gr(V0) = env;
  // These registers are left with words from the environment as part of the call's result. They
  // must be set after the last gcall, which could overwrite them.
  gr(V1) = rd32(env + 84);
  gr(A0) = rd32(env + 88);
  gr(A1) = rd32(env + 76);
}

int rect_same(u32 a, u32 b) {
  for (u32 o = 0; o < 8; o += 2)
    if (rds16(a + o) != rds16(b + o)) return 0;
  return 1;
}

s32 min32(s32 a, s32 b) { return a < b ? a : b; }

// Sends the display start each time, but the screen ranges and the mode word just when they differ
// from the cached copy. The environment's byte 18 is updated with the video mode on the way, so
// the caller's structure changes too.
void PutDispEnv_() {
  u32 env = gr(A0);
  debug_msg(0x800115AC, env);
  u32 word;
  if (graph_ext_state()) {
    u32 x = gcall(G_GPU_DISP_X, env);
    u32 y = rd16(env + 2);
    word = ((y & 0xFFF) << 12) | (x & 0xFFF);
  } else {
    u32 y = rd16(env + 2), x = rd16(env + 0);
    word = ((y & 0x3FF) << 10) | (x & 0x3FF);
  }
  gcall(slot(16), word | 0x05000000u);
  if (!rect_same(GPU_LAST_DISP_ENV + 8, env + 8)) {
    u32 m = gcall(G_GET_VIDEO_MODE);
    wr8(env + 18, (u8)m);
    bool pal = (m & 0xFF) != 0;
    s32 sx = rds16(env + 8), sy = rds16(env + 10), sw = rds16(env + 12), sh = rds16(env + 14);
    // Positions are converted to GPU clock units, ten for each unit of the screen rectangle,
    // starting at 608. With sx = 0 and sw = 0 the range is 608 to 3168, and the command word is
    // 0x06C60260.
    s32 hs = sx < -10 ? 500 : sx >= 269 ? 3290 : 10 * sx + 608;
    s32 e = sw == 0 ? 10 * sx + 3168 : 10 * sx + 608 + 10 * sw;
    s32 he = e < hs + 80 ? hs + 80 : min32(e, 3290);
    // The vertical range counts scan lines from 16, or 19 when the video mode is nonzero. With sy
    // = 0 and sh = 0 in mode 0 it runs from 16 to 256, which gives 0x07040010.
    s32 b = sy + 16 + (pal ? 3 : 0);
    bool big = rd8(env + 18) != 0;
    s32 vs = b < 16 ? 16 : min32(b, big ? 310 : 256);
    s32 ve0 = b + (sh != 0 ? sh : 240);
    // The end is kept at least two lines below the start, and that test comes before the upper
    // limit.
    s32 ve = ve0 < vs + 2 ? vs + 2 : min32(ve0, big ? 312 : 258);
    gcall(slot(16), 0x06000000u + (((u32)he << 12) & 0xFFF000) + ((u32)hs & 0xFFE));
    gcall(slot(16), 0x07000000u + (((u32)ve << 10) & 0xFFC00) + (u32)vs);
  }
  if (rd32(env + 16) != rd32(GPU_LAST_DISP_ENV + 16) || !rect_same(GPU_LAST_DISP_ENV, env)) {
    u32 m = gcall(G_GET_VIDEO_MODE);
    wr8(env + 18, (u8)m);
    u32 w = 0x08000000u;
    if ((m & 0xFF) == 1) w |= 0x08;
    if (rd8(env + 17)) w |= 0x10;
    if (rd8(env + 16)) w |= 0x20;
    if (rd8(GPU_DISP_FLAG)) w |= 0x80;
    s32 dw = rds16(env + 4);
    // Widths are sorted into the GPU's horizontal modes by range: up to 280 gives 256 pixels, up
    // to 352 gives 320, up to 400 gives 368, up to 560 gives 512, and more gives 640. A 320 by 240
    // environment with its flags clear in video mode 0 yields 0x08000001.
    if (dw >= 281) w |= dw < 353 ? 1 : dw < 401 ? 0x40 : dw < 561 ? 2 : 3;
    s32 dh = rds16(env + 6);
    // 0x24 sets interlace and double height together, for pictures too tall for a single field.
    if (rd8(env + 18) ? dh > 288 : dh > 256) w |= 0x24;
    gcall(slot(16), w);
  }
  // The copy comes last because both comparisons above need the previous environment, and because
  // byte 18 may have changed.
  gcall(G_MEMCPY, GPU_LAST_DISP_ENV, env, 20);
  gr(V0) = env;
}

// ---- Image transfers ----

void StoreImage_() {
  u32 rect = gr(A0), buf = gr(A1);
  gcall(G_CHECK_RECT, 0x8001151C, rect);
  gr(V0) = gcall(slot(8), slot(28), rect, 8, buf);
}

void ClearImage_() {
  u32 rect = gr(A0), r = gr(A1), g = gr(A2), b = gr(A3);
  gcall(G_CHECK_RECT, 0x80011504, rect);
  // Bit 31 of the colour word stays clear here; gpu_clear_ reads it as a separate flag for the
  // draw mode.
  gr(V0) = gcall(slot(8), slot(12), rect, 8, ((b & 0xFF) << 16) | ((g & 0xFF) << 8) | (r & 0xFF));
}

void MoveImage_() {
  u32 rect = gr(A0), x = gr(A1), y = gr(A2);
  gcall(G_CHECK_RECT, 0x80011528, rect);
  if (rds16(rect + 4) == 0 || rds16(rect + 6) == 0) {
    gr(V0) = (u32)-1;
    return;
  }
  // Fills the shared packet with source, destination and size. Its tag and command words are not
  // written here and must already be in place. Passing a length of 20 lets the queue copy all five
  // words, so the next move can reuse the packet.
  wr32(GPU_MOVE_PACKET + 12, (y << 16) | (x & 0xFFFF));
  wr32(GPU_MOVE_PACKET + 8, rd32(rect));
  wr32(GPU_MOVE_PACKET + 16, rd32(rect + 4));
  gr(V0) = gcall(slot(8), slot(24), GPU_MOVE_PACKET, 20, 0);
}

// Clamps the rectangle's size in place and gives w·h + 1.
s32 image_size(u32 rect) {
  s32 w = rds16(rect + 4), lw = rds16(GPU_VRAM_W);
  w = w < 0 ? 0 : w > lw ? lw : w;
  wr16(rect + 4, (u16)w);
  s32 h = rds16(rect + 6), lh = rds16(GPU_VRAM_H);
  h = h < 0 ? 0 : h > lh ? lh : h;
  wr16(rect + 6, (u16)h);
  return (s32)((u32)(s32)rds16(rect + 4) * (u32)h + 1);
}

void gpu_load_image_() {
  u32 rect = gr(A0), pix = gr(A1);
  gcall(G_SET_ALARM);
  s32 s = image_size(rect);
  // Splits the data into 16-word DMA blocks and a remainder. For 16 by 5 pixels s is 81, so there
  // are 40 words: 2 blocks and 8 words left over. An empty rectangle gives 0 words and ends with
  // -1.
  s32 words = s >> 1, blocks = s >> 5, rest = words - 16 * blocks;
  if (words <= 0 || !gpu_wait(0x04000000)) {
    gr(V0) = (u32)-1;
    return;
  }
  reg_wr(GPU_REG_GP1, 0x04000000);
  reg_wr(GPU_REG_GP0, 0x01000000);
  reg_wr(GPU_REG_GP0, 0xA0000000u);
  reg_wr(GPU_REG_GP0, rd32(rect));
  reg_wr(GPU_REG_GP0, rd32(rect + 4));
  // The remainder goes first by hand, which moves pix on to the first word for the DMA blocks. The
  // GPU receives one unbroken stream, so the order can't be swapped.
  for (s32 i = 0; i < rest; i++, pix += 4) reg_wr(GPU_REG_GP0, rd32(pix));
  if (blocks) {
    reg_wr(GPU_REG_GP1, 0x04000002);
    reg_wr(GPU_REG_MADR2, pix);
    reg_wr(GPU_REG_BCR2, ((u32)blocks << 16) | 16);
    // Starts the transfer and returns while it may still be running; the pixels must stay
    // unchanged until a sync reports the end.
    reg_wr(GPU_REG_CHCR2, 0x01000201);
  }
  gr(V0) = 0;
}

void gpu_store_image_() {
  u32 rect = gr(A0), buf = gr(A1);
  gcall(G_SET_ALARM);
  s32 s = image_size(rect);
  s32 words = s >> 1, blocks = s >> 5, rest = words - 16 * blocks;
  if (words <= 0 || !gpu_wait(0x04000000)) {
    gr(V0) = (u32)-1;
    return;
  }
  reg_wr(GPU_REG_GP1, 0x04000000);
  reg_wr(GPU_REG_GP0, 0x01000000);
  reg_wr(GPU_REG_GP0, 0xC0000000u);
  reg_wr(GPU_REG_GP0, rd32(rect));
  reg_wr(GPU_REG_GP0, rd32(rect + 4));
  // The second wait is for GPUSTAT bit 27, which shows that VRAM data is ready to be read. Reading
  // before that would return something other than pixels.
  if (!gpu_wait(0x08000000)) {
    gr(V0) = (u32)-1;
    return;
  }
  for (s32 i = 0; i < rest; i++, buf += 4) wr32(buf, reg_rd(GPU_REG_GP0));
  if (blocks) {
    reg_wr(GPU_REG_GP1, 0x04000003);
    reg_wr(GPU_REG_MADR2, buf);
    reg_wr(GPU_REG_BCR2, ((u32)blocks << 16) | 16);
    // The direction bit is clear here, so data flows into memory. A return value of 0 means that
    // the transfer has started; the buffer is complete after a sync.
    reg_wr(GPU_REG_CHCR2, 0x01000200);
  }
  gr(V0) = 0;
}

// Chooses between the fast fill and a drawn rectangle by the same multiple-of-64 rule as
// SetDrawEnv_, then sends the packet itself. It clamps the rectangle in place and uses one fixed
// packet buffer, so the previous clear must have finished first.
void gpu_clear_() {
  u32 rect = gr(A0), c = gr(A1);
  const u32 q = GPU_CLEAR_PACKET;
  wr16(rect + 4, (u16)clamp_to(rds16(rect + 4), rds16(GPU_VRAM_W) - 1));
  wr16(rect + 6, (u16)clamp_to(rds16(rect + 6), rds16(GPU_VRAM_H) - 1));
  u32 fill = c & 0xFFFFFF;
  if ((rd16(rect) & 0x3F) == 0 && (rd16(rect + 4) & 0x3F) == 0) {
    wr32(q + 0, 0x05FFFFFF);
    wr32(q + 4, 0xE6000000u);
    u32 st = reg_rd(GPU_REG_GP1);
    wr32(q + 12, fill | 0x02000000u);
    wr32(q + 8, 0xE1000000u | ((c >> 31) << 10) | (st & 0x7FF));
    wr32(q + 16, rd32(rect));
    wr32(q + 20, rd32(rect + 4));
  } else {
    wr32(q + 16, 0xE6000000u);
    // The tag means 8 words, followed by the packet at 0x80054E24, which is q + 36. It depends on
    // the fixed address of GPU_CLEAR_PACKET and must change with it.
    wr32(q + 0, 0x08054E24);
    // A drawn rectangle obeys the clip area and the offset, so both are first opened up to the
    // whole of VRAM with a zero offset.
    wr32(q + 4, 0xE3000000u);
    wr32(q + 8, 0xE4FFFFFFu);
    wr32(q + 12, 0xE5000000u);
    u32 st = reg_rd(GPU_REG_GP1);
    wr32(q + 24, fill | 0x60000000u);
    wr32(q + 20, 0xE1000000u | ((c >> 31) << 10) | (st & 0x7FF));
    wr32(q + 28, rd32(rect));
    wr32(q + 36, 0x03FFFFFF);
    wr32(q + 32, rd32(rect + 4));
    // The second packet puts back the clip corners and the offset, read from the GPU before the
    // list starts. Without it, later drawing would keep the opened area.
    wr32(q + 40, gcall(G_GPU_GET_INFO, 3) | 0xE3000000u);
    wr32(q + 44, gcall(G_GPU_GET_INFO, 4) | 0xE4000000u);
    wr32(q + 48, gcall(G_GPU_GET_INFO, 5) | 0xE5000000u);
  }
  gcall(G_GPU_DMA_LIST, q);
  gr(V0) = 0;
}

// ---- TMD reader ----

void tmd_open_object_() {
  u32 tmd = gr(A0), k = gr(A1);
  // Passes the addresses of the three reader globals as outputs, so this call points
  // tmd_next_prim_ at the object's first primitive.
  u32 n = gcall_frame(32, G_TMD_GET_OBJECT, tmd, k, TMD_PRIM_PTR, TMD_VERT_TABLE, TMD_NORM_TABLE);
  wr32(TMD_PRIM_COUNT, n);
  gr(V0) = n;
}

void tmd_get_object_() {
  u32 tmd = gr(A0), k = gr(A1), prim_out = gr(A2), vert_out = gr(A3);
  u32 norm_out = stack_arg(4);
  // Object entries of 28 bytes follow a 12-byte header; k = 2 lies at tmd + 68. The offsets in an
  // entry count from the end of the header, hence the + 12 again below. k is used as given, so the
  // caller must keep it within the object count.
  u32 e = tmd + 12 + 28 * k;
  if (gcall(G_GET_GRAPH_DEBUG) == 2) gcall(G_PRINTF, 0x80011638);
  if (gcall(G_GET_GRAPH_DEBUG) == 2) gcall_frame(56, G_PRINTF, 0x8001164C, rd32(tmd), rd32(tmd + 4), rd32(tmd + 8), k);
  if (gcall(G_GET_GRAPH_DEBUG) == 2) gcall(G_PRINTF, 0x80011674, rd32(e), rd32(e + 4));
  if (gcall(G_GET_GRAPH_DEBUG) == 2) gcall(G_PRINTF, 0x8001168C, rd32(e + 8), rd32(e + 12));
  if (gcall(G_GET_GRAPH_DEBUG) == 2) gcall(G_PRINTF, 0x800116A4, rd32(e + 16), rd32(e + 20));
  wr32(vert_out, tmd + 12 + rd32(e + 0));
  wr32(norm_out, tmd + 12 + rd32(e + 8));
  wr32(prim_out, tmd + 12 + rd32(e + 16));
  gr(V0) = rd32(e + 20);
}

// Unpacks the primitive at the reader's pointer, resolves its indices into vectors and moves the
// pointer on by the size returned. A negative size returns 0 and leaves the pointer where it was.
// The remaining count isn't tracked here, so the caller has to stop after the count from
// tmd_open_object_.
void tmd_next_prim_() {
  u32 out = gr(A0);
  s32 r = (s32)gcall(G_TMD_UNPACK, rd32(TMD_PRIM_PTR), out);
  if (r < 0) {
    gr(V0) = 0;
    return;
  }
  u32 vt = rd32(TMD_VERT_TABLE), nt = rd32(TMD_NORM_TABLE);
  wr32(out + 96, vt);
  wr32(out + 100, nt);
  // All four normal indices are looked up whatever the primitive's shape, so each must lead to
  // readable memory. Vectors are 8 bytes apart, and three halfwords of each are copied.
  for (u32 i = 0; i < 4; i++) {
    u32 n = rd16(out + 112 + 2 * i);
    for (u32 j = 0; j < 6; j += 2) wr16(out + 64 + 8 * i + j, rd16(nt + 8 * n + j));
  }
  wr32(TMD_PRIM_PTR, rd32(TMD_PRIM_PTR) + (u32)r);
  for (u32 i = 0; i < 4; i++) {
    u32 v = rd16(out + 104 + 2 * i);
    for (u32 j = 0; j < 6; j += 2) wr16(out + 32 + 8 * i + j, rd16(vt + 8 * v + j));
  }
  gr(V0) = out;
}

// ---- Matrices ----

void SetGeomOffset_() {
  // The GTE keeps the screen offset as 16.16 fixed point: 160 becomes 0x00A00000.
  gte_write_ctrl(24, gr(A0) << 16);
  gte_write_ctrl(25, gr(A1) << 16);
}

// c.R = a.R x b.R, column by column through the GTE; every load of a and b
// comes before the first store, so c may be either operand.
void mul_matrix(u32 a, u32 b, u32 c) {
  for (int i = 0; i < 5; i++) gte_write_ctrl(i, rd32(a + 4 * (u32)i));
  // Gathers the first column of b, the halfwords at 0, 6 and 12, into the packed input vector. The
  // next two groups do the same from 2, 8, 14 and from 4, 10, 16.
  gte_write_data(0, rd16(b + 0) | (rd32(b + 4) & 0xFFFF0000u));
  gte_write_data(1, rd32(b + 12));
  gte_command(MVMVA_RV0);
  u32 c00 = gte_read_data(9), c10 = gte_read_data(10), c20 = gte_read_data(11);
  gte_write_data(0, rd16(b + 2) | ((u32)rd16(b + 8) << 16));
  gte_write_data(1, (u32)(s32)rds16(b + 14));
  gte_command(MVMVA_RV0);
  u32 c01 = gte_read_data(9), c11 = gte_read_data(10), c21 = gte_read_data(11);
  gte_write_data(0, rd16(b + 4) | (rd32(b + 8) & 0xFFFF0000u));
  gte_write_data(1, rd32(b + 16));
  gte_command(MVMVA_RV0);
  u32 c02 = gte_read_data(9), c12 = gte_read_data(10), c22 = gte_read_data(11);
  wr32(c + 0, (c00 & 0xFFFF) | (c01 << 16));
  wr32(c + 12, (c20 & 0xFFFF) | (c21 << 16));
  wr32(c + 4, (c02 & 0xFFFF) | (c10 << 16));
  wr32(c + 8, (c11 & 0xFFFF) | (c12 << 16));
  wr32(c + 16, c22);
}

void MulMatrix_() {
  u32 m0 = gr(A0), m1 = gr(A1);
  mul_matrix(m0, m1, m0);
  gr(V0) = m0;
}
void MulMatrix2_() {
  u32 m0 = gr(A0), m1 = gr(A1);
  mul_matrix(m0, m1, m1);
  gr(V0) = m1;
}

// ---- Arc tangent ----

void ratan2_() {
  s32 y = (s32)gr(A0), x = (s32)gr(A1);
  const u32 A = 0x8004CFAC;
  u32 ax = x < 0 ? 0u - (u32)x : (u32)x, ay = y < 0 ? 0u - (u32)y : (u32)y;
  // Returning here avoids dividing zero by zero; with one value nonzero, that value becomes the
  // divisor.
  if (ax == 0 && ay == 0) {
    gr(V0) = 0;
    return;
  }
  s32 e;
  if ((s32)ay < (s32)ax) {
    // Shifting a value with any of these bits set left by 10 would overflow, so the divisor is
    // shifted down instead, at a small loss of precision.
    if (ay & 0x7FE00000u)
      ax >>= 10;
    else
      ay <<= 10;
    e = rds16(A + 2 * (u32)gdiv((s32)ay, (s32)ax));
  } else {
    if (ax & 0x7FE00000u)
      ay = (u32)((s32)ay >> 10);
    else
      ax <<= 10;
    e = 1024 - rds16(A + 2 * (u32)gdiv((s32)ax, (s32)ay));
  }
  if (x < 0) e = 2048 - e;
  if (y < 0) e = -e;
  gr(V0) = (u32)e;
}

// ---- Exception hook ----

void install_exception_hook_() {
  wr32(0x800505BC, gr(RA));
  gcall(G_ENTER_CRITICAL);
  // The BIOS takes the function number in T1, so it must be set just before the jump to 0xB0.
  // Number 0x56 returns the C0 table, whose entry 6 at byte 24 is patched here.
  gr(T1) = 0x56;
  u32 t = gcall(0xB0);
  u32 d = rd32(t + 24);
  for (u32 i = 0; i < 14; i++) wr32(d + 4 * i, rd32(0x80025818 + 4 * i));
  gcall(G_FLUSH_CACHE);
  gcall(G_EXIT_CRITICAL);
}

// ---- Graphics system set-up ----

void GsInitGraph_() {
  u32 w = gr(A0) & 0xFFFF, h = gr(A1) & 0xFFFF, flags = gr(A2) & 0xFFFF, dither = gr(A3) & 0xFFFF;
  // Read before frame_down moves the stack pointer, from which stack arguments are found.
  u32 c24 = stack_arg(4) & 0xFFFF;
  frame_down(40);
  gcall_here(G_GS_INIT_GRAPH2, w, h, flags, dither, c24);
  gcall(G_GS_INIT_3D);
  // The active index and the parameters come before the clip and offset calls, which read the
  // index, the clip rectangle and the centre.
  wr16(GS_ACTIVE_BUFF, 0);
  gcall(G_GS_INIT_PARAMS, w, h);
  gcall(G_GS_SET_DRAW_BUFF_CLIP);
  gcall(G_GS_SET_DRAW_BUFF_OFFSET);
  frame_up(40);
}

void GsInitGraph2_() {
  u32 w = gr(A0), h = gr(A1), flags = gr(A2), dither = gr(A3);
  u32 c24 = stack_arg(4);
  frame_down(48);
  // Both bits of 0x30 must be set for mode 3, which doesn't run the full GPU reset; any other
  // combination resets with mode 0.
  gcall(G_RESET_GRAPH, (flags & 0x30) == 0x30 ? 3 : 0);
  for (u32 o = 8; o < 22; o += 2) wr16(GS_DRAW_ENV + o, 0);
  wr8(GS_DRAW_ENV + 22, (u8)dither);
  wr8(GS_DRAW_ENV + 23, 0);
  wr8(GS_DRAW_ENV + 24, 0);
  gcall(G_PUT_DRAW_ENV, GS_DRAW_ENV);
  wr32(GS_DISP_ENV + 0, 0);
  wr32(GS_DISP_ENV + 4, (w & 0xFFFF) | (h << 16));
  wr32(GS_DISP_ENV + 8, 0);
  wr32(GS_DISP_ENV + 12, 0);
  if (gcall(G_GET_VIDEO_MODE) == 1) {
    // Video mode 1 moves the picture down by 24 lines.
    wr16(GS_DISP_ENV + 10, 24);
    wr8(GS_DISP_ENV + 18, 1);
  }
  wr8(GS_DISP_ENV + 16, flags & 1);
  // Stores 4 or 0; gs_draw_offset tests it for nonzero to choose between GPU and GTE offsets.
  wr16(GS_OFFSET_MODE, flags & 4);
  wr8(GS_DISP_ENV + 17, (u8)c24);
  gcall(G_PUT_DISP_ENV, GS_DISP_ENV);
  frame_up(48);
}

void copy32(u32 dst, u32 src) {
  for (u32 i = 0; i < 32; i += 4) wr32(dst + i, rd32(src + i));
}

// Resets the shared matrices, clip rectangle and buffer offsets, and prepares the clear packets.
// The identity is built first because the screen and light matrices are copied from it.
void gs_init_params_() {
  u32 w = gr(A0) & 0xFFFF, h = gr(A1) & 0xFFFF;
  wr32(GS_SCREEN_H, h);
  wr32(GS_SCREEN_W, w);
  for (u32 i = 0; i < 9; i++) wr16(GS_IDENTITY + 2 * i, (i % 4) == 0 ? 4096 : 0);
  for (u32 o = 20; o < 32; o += 4) wr32(GS_IDENTITY + o, 0);
  copy32(GS_SCREEN_MATRIX, GS_IDENTITY);
  copy32(GS_LIGHT_MATRIX, GS_IDENTITY);
  // Zeroing the diagonal turns the copied identity into an all-zero matrix. The colour matrix is
  // copied after that and so starts at zero as well.
  wr16(GS_LIGHT_MATRIX + 16, 0);
  wr16(GS_LIGHT_MATRIX + 8, 0);
  wr16(GS_LIGHT_MATRIX + 0, 0);
  copy32(GS_COLOR_MATRIX, GS_LIGHT_MATRIX);
  wr16(GS_CENTRE_X, 0);
  wr16(GS_CENTRE_Y, 0);
  wr16(GS_CLIP + 0, 0);
  wr16(GS_CLIP + 2, 0);
  for (u32 o = 0; o < 8; o += 2) wr16(GS_BUF_OFFSET + o, 0);
  // A width of 0 gives the console's quotient instead of a host trap.
  wr16(GS_SCREEN_MATRIX + 8, (u16)(gdiv((s32)(h << 14), (s32)w) / 3));
  // Command 2 is the fast fill. These codes and the 3-word lengths below are set once, and
  // GsSortClear_ fills in the rest.
  wr8(GS_CLEAR_PACKET + 7, 2);
  wr8(GS_CLEAR_PACKET + 16 + 7, 2);
  wr16(GS_CLIP + 4, (u16)w);
  wr16(GS_CLIP + 6, (u16)h);
  wr8(GS_CLEAR_PACKET + 3, 3);
  wr8(GS_CLEAR_PACKET + 16 + 3, 3);
  wr32(GS_SWAP_COUNT, 1);
}

u32 active_buff(void) { return (u32)(s32)rds16(GS_ACTIVE_BUFF); }

void GsSortClear_() {
  u32 r = gr(A0), g = gr(A1), b = gr(A2), ot = gr(A3);
  u32 a = active_buff();
  // Each buffer has its own 16-byte packet, so preparing one frame's clear leaves the packet of
  // the previous frame alone.
  u32 q = GS_CLEAR_PACKET + 16 * a;
  wr8(q + 4, (u8)r);
  wr8(q + 5, (u8)g);
  wr8(q + 6, (u8)b);
  wr16(q + 8, rd16(GS_BUF_X + 2 * a));
  wr16(q + 14, (u16)rd32(GS_SCREEN_H));
  wr16(q + 10, rd16(GS_BUF_Y + 2 * a));
  u32 sw = rd32(GS_SCREEN_W);
  // In 24-bit mode a pixel takes 3 bytes rather than 2, so 320 pixels cover 480 VRAM units.
  wr16(q + 12, (u16)(rd8(GS_DISP_ENV + 17) ? sw * 3 / 2 : sw));
  gcall(G_ADD_PRIM, rd32(ot + 16), q);
}

void GsGetActiveBuff_() { gr(V0) = active_buff(); }

// The stored clip is relative to the buffer, so the active buffer's origin is added before the
// environment is sent.
void GsSetDrawBuffClip_() {
  u32 a = active_buff();
  wr32(GS_DRAW_ENV + 4, rd32(GS_CLIP + 4));
  wr16(GS_DRAW_ENV + 0, (u16)(rd16(GS_CLIP + 0) + rd16(GS_BUF_X + 2 * a)));
  wr16(GS_DRAW_ENV + 2, (u16)(rd16(GS_CLIP + 2) + rd16(GS_BUF_Y + 2 * a)));
  gcall(G_PUT_DRAW_ENV, GS_DRAW_ENV);
}

// Applies r for the moment without storing it in GS_CLIP, so the next buffer swap goes back to the
// stored clip.
void GsSetClip_() {
  u32 r = gr(A0);
  u32 a = active_buff();
  wr16(GS_DRAW_ENV + 0, (u16)(rd16(r + 0) + rd16(GS_BUF_X + 2 * a)));
  wr16(GS_DRAW_ENV + 2, (u16)(rd16(r + 2) + rd16(GS_BUF_Y + 2 * a)));
  wr16(GS_DRAW_ENV + 4, rd16(r + 4));
  wr16(GS_DRAW_ENV + 6, rd16(r + 6));
  gcall(G_PUT_DRAW_ENV, GS_DRAW_ENV);
}

// In GPU-offset mode the offset goes to the drawing environment; otherwise
// to the GTE, from the origin of the buffer that is not being drawn.
void gs_draw_offset(u32 x, u32 y) {
  if (rd16(GS_OFFSET_MODE)) {
    wr32(GS_GTE_OFFSET, 0);
    u32 a = active_buff();
    wr16(GS_DRAW_ENV + 8, (u16)(x + rd16(GS_BUF_X + 2 * a)));
    wr16(GS_DRAW_ENV + 10, (u16)(y + rd16(GS_BUF_Y + 2 * a)));
    gcall(G_PUT_DRAW_ENV, GS_DRAW_ENV);
  } else {
    u32 i = active_buff() == 0 ? 1 : 0;
    u32 ox = x + (u32)(s32)rds16(GS_BUF_X + 2 * i);
    u32 oy = y + (u32)(s32)rds16(GS_BUF_Y + 2 * i);
    gcall(G_SET_GEOM_OFFSET, ox, oy);
    wr16(GS_GTE_OFFSET, (u16)ox);
    wr16(GS_GTE_OFFSET + 2, (u16)oy);
  }
}

// Like GsSetClip_, this doesn't store its values; the next swap restores the offset from the
// stored centre.
void GsSetOffset_() { gs_draw_offset(gr(A0), gr(A1)); }
void GsSetDrawBuffOffset_() { gs_draw_offset((u32)(s32)rds16(GS_CENTRE_X), (u32)(s32)rds16(GS_CENTRE_Y)); }

// Shows the buffer that has just been drawn and makes the other one active. The display part uses
// the old index, while clip and offset must follow the change because they read the new one.
void GsSwapDispBuff_() {
  u32 a = active_buff();
  wr16(GS_DISP_ENV + 0, rd16(GS_BUF_X + 2 * a));
  wr16(GS_DISP_ENV + 2, rd16(GS_BUF_Y + 2 * a));
  gcall(G_PUT_DISP_ENV, GS_DISP_ENV);
  gcall(G_SET_DISP_MASK, 1);
  u32 n = rd32(GS_SWAP_COUNT);
  // The counter wraps from its maximum to 1, so it never stores 0.
  wr32(GS_SWAP_COUNT, n == 0xFFFFFFFFu ? 1 : n + 1);
  wr16(GS_ACTIVE_BUFF, active_buff() == 0 ? 1 : 0);
  gcall(G_GS_SET_DRAW_BUFF_CLIP);
  gcall(G_GS_SET_DRAW_BUFF_OFFSET);
}

// ---- Coordinate systems ----

void GsInitCoordinate2_() {
  u32 super = gr(A0), c = gr(A1);
  copy32(c + 4, GS_IDENTITY);
  wr32(c + 72, super);
  wr32(c + 0, 0);
  // A parent of 0 or 1 isn't an address and must not be written through. A real parent has its
  // word at 76 pointed at this child, replacing the one before.
  if (super > 1) wr32(super + 76, c);
}

void GsSetLsMatrix_() {
  u32 m = gr(A0);
  gcall(G_SET_ROT_MATRIX, m);
  gcall(G_SET_TRANS_MATRIX, m);
}

void GsSetLightMatrix_() {
  u32 m = gr(A0);
  frame_down(64);
  u32 sp = gr(SP);
  // The product is formed in a stack copy, so the shared light matrix is unchanged for the next
  // object. The push and pop protect the GTE rotation matrix, which the product overwrites.
  copy32(sp + 16, GS_LIGHT_MATRIX);
  gcall(G_PUSH_MATRIX);
  gcall(G_MUL_MATRIX, sp + 16, m);
  gcall(G_POP_MATRIX);
  gcall(G_SET_LIGHT_MATRIX, sp + 16);
  frame_up(64);
}

// Affine product with the rotated translation computed on the guest stack.
void mul_coord(u32 m1, u32 m2, bool into_m1) {
  frame_down(48);
  u32 sp = gr(SP);
  gcall(G_APPLY_MATRIX_LV, m1, m2 + 20, sp + 16);
  if (into_m1) {
    gcall(G_MUL_MATRIX, m1, m2);
    for (u32 k = 0; k < 12; k += 4) wr32(m1 + 20 + k, rd32(m1 + 20 + k) + rd32(sp + 16 + k));
  } else {
    gcall(G_MUL_MATRIX2, m1, m2);
    for (u32 k = 0; k < 12; k += 4) wr32(m2 + 20 + k, rd32(sp + 16 + k) + rd32(m1 + 20 + k));
  }
  frame_up(48);
}
void GsMulCoord2_() { mul_coord(gr(A0), gr(A1), false); }
void GsMulCoord3_() { mul_coord(gr(A0), gr(A1), true); }

// ---- Gouraud-textured mesh subdivision ----

// One gouraud-textured piece, as the guest routine at 0x8002559C builds it:
// the entry's top byte cleared, the length ORed into its old word.
u32 subdiv_gt3_prim(u32 p, u32 ctx, const u32 *t) {
  u32 t0 = t[0], t1 = t[1], t2 = t[2];
  wr32(p + 0x0C, rd16(t0 + 8) | ((u32)rd16(ctx + 0x0C) << 16));
  wr32(p + 0x18, rd16(t1 + 8) | ((u32)rd16(ctx + 0x0E) << 16));
  wr32(p + 0x24, rd16(t2 + 8));
  // Puts the command code in the top byte of the first vertex's colour word. It must come before
  // that word is copied into the packet below.
  wr8(t0 + 0x0F, rd8(ctx + 0x13));
  wr32(p + 0x08, rd32(t0 + 0x10));
  wr32(p + 0x14, rd32(t1 + 0x10));
  wr32(p + 0x20, rd32(t2 + 0x10));
  // The old entry is read before it is replaced, and then becomes the new packet's link. The
  // packet is drawn ahead of what was there before.
  u32 ent = rd32(ctx + 0x14);
  u32 e = rd32(ent);
  wr32(ent, p & 0xFFFFFF);
  wr32(p + 0x04, rd32(t0 + 0x0C));
  wr32(p + 0x10, rd32(t1 + 0x0C));
  wr32(p + 0x1C, rd32(t2 + 0x0C));
  wr32(p + 0x00, e | 0x09000000u);
  return p + 40;
}

const u32 subdiv_gt3_bytes[5] = {8, 9, 12, 13, 14};  // u, v, r, g, b
const u32 subdiv_gt3_rets[4] = {0x80025524, 0x80025544, 0x80025564, 0x80025584};
const div::Tri subdiv_gt3_kind = {subdiv_gt3_bytes, 5, 0, subdiv_gt3_rets, subdiv_gt3_prim};

u32 subdiv_gt3(u32 packet, u32 ctx, u32 d, u32 l, u32 ret) { return div::tri(subdiv_gt3_kind, packet, ctx, d, l, ret); }

void subdiv_gt3_top_() {
  u32 ctx = gr(A1);
  // The top call starts at depth 0 with its working area at ctx + 0x60, and sets A2 and A3 to the
  // same values that subdiv_gt3_ would take from them.
  gr(A3) = ctx + 0x60;
  gr(A2) = 0;
  gr(V0) = gr(A0) = subdiv_gt3(gr(A0), ctx, 0, ctx + 0x60, gr(RA));
}

void subdiv_gt3_() { gr(V0) = gr(A0) = subdiv_gt3(gr(A0), gr(A1), gr(A2), gr(A3), gr(RA)); }

// ---- TMD sorters ----

// The sorters' copy of the link rule: the length form, given a count.
void ot_link(u32 e, u32 p, u32 n) { ot_link_len(e, p, n << 24); }

u32 sxy(int k) { return gte_read_data(tmd::SXY0 + k); }
u32 rgb(int k) { return gte_read_data(tmd::RGB0 + k); }
// The normal clip's result, after the stores a member makes before its test.
bool mac0_back(void) { return (s32)gte_read_data(tmd::MAC0) <= 0; }

// Projects, culls, depth-sorts and lights each 20-byte triangle, writing 28-byte packets. A
// rejected primitive still advances s.prim but not pk, so the packets stay contiguous, and V0
// returns the first free byte.
void tmd_sort_g3_() {
  tmd::Sort s = tmd::args(true);
  u32 pk = s.packet;
  for (u32 i = 0; i < s.count; i++, s.prim += 20) {
    for (int k = 0; k < 3; k++) tmd::load(k, s.verts, tmd::nv_vertex(rd32(s.prim + 8 + 4 * (u32)k)));
    gte_command(RTPT);
    // Tested before the next GTE command, because each command rewrites the flags.
    if (tmd::overflowed()) continue;
    gte_command(NCLIP);
    gte_write_data(tmd::RGBC, tmd::rule_a(rd32(s.prim + 4)));
    if (mac0_back()) continue;
    gte_command(AVSZ3);
    // The normals reuse the input registers that held the vertices, so they can be loaded once the
    // projection is done.
    for (int k = 0; k < 3; k++) tmd::load(k, s.normals, tmd::nv_normal(rd32(s.prim + 8 + 4 * (u32)k)));
    u32 e = tmd::entry(s);
    gte_command(NCCT);
    ot_link(e, pk, 6);
    for (int k = 0; k < 3; k++) wr32(pk + 8 + 8 * (u32)k, sxy(k));
    for (int k = 0; k < 3; k++) wr32(pk + 4 + 8 * (u32)k, rgb(k));
    pk += 28;
  }
  gr(V0) = pk;
}

void tmd_sort_g4_() {
  tmd::Sort s = tmd::args(true);
  u32 pk = s.packet;
  for (u32 i = 0; i < s.count; i++, s.prim += 24) {
    auto nv = [&](u32 k) { return rd32(s.prim + 8 + 4 * k); };
    for (u32 k = 0; k < 3; k++) tmd::load((int)k, s.verts, tmd::nv_vertex(nv(k)));
    gte_command(RTPT);
    if (tmd::overflowed()) continue;
    gte_command(NCLIP);
    tmd::load(0, s.verts, tmd::nv_vertex(nv(3)));
    if (mac0_back()) continue;
    // The GTE keeps the last three screen points. They must be saved before RTPS pushes the fourth
    // and drops the first. If the primitive is rejected later, these words are unlinked and the
    // next one overwrites them.
    for (int k = 0; k < 3; k++) wr32(pk + 8 + 8 * (u32)k, sxy(k));
    gte_command(RTPS);
    gte_write_data(tmd::RGBC, tmd::rule_a(rd32(s.prim + 4)));
    tmd::load(1, s.normals, tmd::nv_normal(nv(1)));
    tmd::load(2, s.normals, tmd::nv_normal(nv(2)));
    // A second check, since the fourth vertex is projected by a command of its own.
    if (tmd::overflowed()) continue;
    gte_command(AVSZ4);
    tmd::load(0, s.normals, tmd::nv_normal(nv(3)));
    u32 e = tmd::entry(s);
    // Lights the fourth normal alone and saves its colour at once. NCCT then fills all three
    // colour registers and would push it out. Normal 0 can go into the first input register just
    // after NCCS has used it.
    gte_command(NCCS);
    wr32(pk + 28, rgb(2));
    tmd::load(0, s.normals, tmd::nv_normal(nv(0)));
    gte_command(NCCT);
    ot_link(e, pk, 8);
    wr32(pk + 32, sxy(2));
    for (int k = 0; k < 3; k++) wr32(pk + 4 + 8 * (u32)k, rgb(k));
    pk += 36;
  }
  gr(V0) = pk;
}

// The unlit variant: no normals are loaded, vertex indices are plain halfwords from byte 24, and
// the primitive's own colour word is used. The input is 32 bytes and the packet 40.
void tmd_sort_ft4_() {
  tmd::Sort s = tmd::args(false);
  u32 pk = s.packet;
  for (u32 i = 0; i < s.count; i++, s.prim += 32) {
    for (u32 k = 0; k < 3; k++) tmd::load((int)k, s.verts, rd16(s.prim + 24 + 2 * k));
    gte_command(RTPT);
    wr32(pk + 4, tmd::rule_c(rd32(s.prim + 20), rd8(s.prim + 3)));
    if (tmd::overflowed()) continue;
    gte_command(NCLIP);
    tmd::load(0, s.verts, rd16(s.prim + 30));
    if (mac0_back()) continue;
    for (int k = 0; k < 3; k++) wr32(pk + 8 + 8 * (u32)k, sxy(k));
    gte_command(RTPS);
    // The texture words are copied whole, so whatever the upper halves carry for the packet goes
    // with the coordinates.
    for (u32 k = 0; k < 4; k++) wr32(pk + 12 + 8 * k, rd32(s.prim + 4 + 4 * k));
    if (tmd::overflowed()) continue;
    gte_command(AVSZ4);
    u32 e = tmd::entry(s);
    wr32(pk + 32, sxy(2));
    ot_link(e, pk, 9);
    pk += 40;
  }
  gr(V0) = pk;
}

// Follows tmd_sort_g4_ in its order of GTE steps, with texture words added: each vertex takes 12
// bytes for colour, position and texture. Input is 36 bytes and the packet 52; the base colour
// comes from the byte at 3, as there is no colour word.
void tmd_sort_gt4_() {
  tmd::Sort s = tmd::args(true);
  u32 pk = s.packet;
  for (u32 i = 0; i < s.count; i++, s.prim += 36) {
    auto nv = [&](u32 k) { return rd32(s.prim + 20 + 4 * k); };
    for (u32 k = 0; k < 3; k++) tmd::load((int)k, s.verts, tmd::nv_vertex(nv(k)));
    gte_command(RTPT);
    gte_write_data(tmd::RGBC, tmd::rule_b(rd8(s.prim + 3)));
    if (tmd::overflowed()) continue;
    gte_command(NCLIP);
    tmd::load(0, s.verts, tmd::nv_vertex(nv(3)));
    if (mac0_back()) continue;
    for (int k = 0; k < 3; k++) wr32(pk + 8 + 12 * (u32)k, sxy(k));
    gte_command(RTPS);
    tmd::load(1, s.normals, tmd::nv_normal(nv(1)));
    tmd::load(2, s.normals, tmd::nv_normal(nv(2)));
    if (tmd::overflowed()) continue;
    gte_command(AVSZ4);
    tmd::load(0, s.normals, tmd::nv_normal(nv(3)));
    u32 e = tmd::entry(s);
    gte_command(NCCS);
    for (u32 k = 0; k < 4; k++) wr32(pk + 12 + 12 * k, rd32(s.prim + 4 + 4 * k));
    wr32(pk + 40, rgb(2));
    tmd::load(0, s.normals, tmd::nv_normal(nv(0)));
    gte_command(NCCT);
    ot_link(e, pk, 12);
    wr32(pk + 44, sxy(2));
    for (int k = 0; k < 3; k++) wr32(pk + 4 + 12 * (u32)k, rgb(k));
    pk += 52;
  }
  gr(V0) = pk;
}

}  // namespace

// The routines above sit in an unnamed namespace, so other files can't name them and this table
// hands them out. The end marker has to stay last.
const GameEntry game_main_c[] = {
    GAME_ENTRY(GetClut),
    GAME_ENTRY(GetTPage),
    GAME_ENTRY(AddPrim),
    GAME_ENTRY(SetPolyFT4),
    GAME_ENTRY(SetPolyGT4),
    GAME_ENTRY(SetSprt),
    GAME_ENTRY(SetDrawTPage),
    GAME_ENTRY(SetDrawMode),
    GAME_ENTRY(GetGraphDebug),
    GAME_ENTRY(DrawPrim),
    GAME_ENTRY(DrawSync),
    GAME_ENTRY(SetDispMask),
    GAME_ENTRY(gpu_memset),
    GAME_ENTRY(gpu_ctl),
    GAME_ENTRY(gpu_dma_list),
    GAME_ENTRY(gpu_clear_otag),
    GAME_ENTRY(gpu_lib_reset),
    GAME_ENTRY(ResetGraph),
    GAME_ENTRY(gpu_addque2),
    GAME_ENTRY(gpu_sync),
    GAME_ENTRY(gpu_cwb),
    GAME_ENTRY(gpu_version),
    GAME_ENTRY(get_mode),
    GAME_ENTRY(get_cs),
    GAME_ENTRY(get_ce),
    GAME_ENTRY(get_ofs),
    GAME_ENTRY(get_tw),
    GAME_ENTRY(SetDefDispEnv),
    GAME_ENTRY(SetDefDrawEnv),
    GAME_ENTRY(SetDrawEnv),
    GAME_ENTRY(PutDrawEnv),
    GAME_ENTRY(PutDispEnv),
    GAME_ENTRY(StoreImage),
    GAME_ENTRY(MoveImage),
    GAME_ENTRY(ClearImage),
    GAME_ENTRY(gpu_clear),
    GAME_ENTRY(gpu_load_image),
    GAME_ENTRY(gpu_store_image),
    GAME_ENTRY(tmd_open_object),
    GAME_ENTRY(tmd_get_object),
    GAME_ENTRY(tmd_next_prim),
    GAME_ENTRY(SetGeomOffset),
    GAME_ENTRY(MulMatrix),
    GAME_ENTRY(MulMatrix2),
    GAME_ENTRY(ratan2),
    GAME_ENTRY(install_exception_hook),
    GAME_ENTRY(GsInitGraph),
    GAME_ENTRY(GsInitGraph2),
    GAME_ENTRY(gs_init_params),
    GAME_ENTRY(GsSortClear),
    GAME_ENTRY(GsGetActiveBuff),
    GAME_ENTRY(GsSetDrawBuffOffset),
    GAME_ENTRY(GsSetDrawBuffClip),
    GAME_ENTRY(GsSetOffset),
    GAME_ENTRY(GsSetClip),
    GAME_ENTRY(GsSwapDispBuff),
    GAME_ENTRY(GsInitCoordinate2),
    GAME_ENTRY(GsSetLsMatrix),
    GAME_ENTRY(GsSetLightMatrix),
    GAME_ENTRY(GsMulCoord2),
    GAME_ENTRY(GsMulCoord3),
    GAME_ENTRY(subdiv_gt3_top),
    GAME_ENTRY(subdiv_gt3),
    GAME_ENTRY(tmd_sort_g3),
    GAME_ENTRY(tmd_sort_g4),
    GAME_ENTRY(tmd_sort_ft4),
    GAME_ENTRY(tmd_sort_gt4),
    GAME_TABLE_END,
};
