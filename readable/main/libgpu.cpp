// The graphics library's ordering tables, rectangle check, request queue
// entry points and image upload.
#define GAME_FILE libgpu
#include "readable/kit.h"
#include "readable/rows/libgpu.h"

namespace {

// Library state in guest RAM.
constexpr u32 gpu_routines_ptr = 0x8004E388;
constexpr u32 gpu_print_fn = 0x8004E38C;
constexpr u32 gpu_graph_type = 0x8004E390;
constexpr u32 gpu_debug_level = 0x8004E392;
constexpr u32 gpu_vram_w = 0x8004E394;
constexpr u32 gpu_vram_h = 0x8004E396;
constexpr u32 gpu_alarm_deadline = 0x8004E4A8;
constexpr u32 gpu_alarm_count = 0x8004E4AC;
constexpr u32 OT_END_LINK = 0x0004E44C;
constexpr u32 vsync_wait = 0x8003BE30;

// Slots of the routine table in use, read afresh at every call.
constexpr u32 SLOT_ADDQUE = 8, SLOT_DMA_LIST = 24, SLOT_LOAD_IMAGE = 32, SLOT_CLEAR_OTAG = 44;
static inline u32 gpu_slot(u32 off) { return rd32(rd32(gpu_routines_ptr) + off); }

// At debug level 2 and above every library call announces itself through
// the game's print routine; the message texts are game data.
template <class... A>
static inline void debug_message(u32 msg, A... args) {
  if (rd8(gpu_debug_level) >= 2) gcall(rd32(gpu_print_fn), msg, args...);
}

}  // namespace

// 0x800297A0 GetGraphType
static void GetGraphType_(void) { gr(V0) = rd8(gpu_graph_type); }

// Reports a rectangle the debug level asks about; never changes it.
static void checkRECT(u32 name, u32 rect) {
  s32 x = rds16(rect), y = rds16(rect + 2), w = rds16(rect + 4), h = rds16(rect + 6);
  u32 msg;
  switch (rd8(gpu_debug_level)) {
    case 1: {
      s32 vw = rds16(gpu_vram_w), vh = rds16(gpu_vram_h);
      if (w <= vw && x + w <= vw && y <= vh && y + h <= vh && w > 0 && x >= 0 && y >= 0 && h > 0) return;
      msg = 0x800114E0;
      break;
    }
    case 2:
      msg = 0x80011500;
      break;
    default:
      return;
  }
  gcall(rd32(gpu_print_fn), msg, name);
  gcall_frame(32, rd32(gpu_print_fn), 0x800114EC, x, y, w, h);
}

// 0x80029924 checkRECT
static void checkRECT_(void) { checkRECT(gr(A0), gr(A1)); }

// Forward table: entry i links to entry i + 1, the last to the library's
// terminator. n = 0 wraps like the guest's count (a caller fault).
// 0x80029D08 ClearOTag
static void ClearOTag_(void) {
  u32 ot = gr(A0), n = gr(A1);
  debug_message(0x80011534, ot, n);
  while (--n != 0) {
    wr32(ot, (ot + 4) & 0x00FFFFFFu);
    ot += 4;
  }
  wr32(ot, OT_END_LINK);
  gr(V0) = ot;
}

// Reversed table, written by the library's clear routine (DMA channel 6);
// entry 0 is written here whatever the routine answered.
// 0x80029DC0 ClearOTagR
static void ClearOTagR_(void) {
  u32 ot = gr(A0), n = gr(A1);
  debug_message(0x8001154C, ot, n);
  gcall(gpu_slot(SLOT_CLEAR_OTAG), ot, n);
  wr32(ot, OT_END_LINK);
  gr(V0) = ot;
}

// Queues the chain's DMA through the request routine, with no parameter copy.
// 0x80029EB8 DrawOTag
static void DrawOTag_(void) {
  u32 chain = gr(A0);
  debug_message(0x80011564, chain);
  u32 worker = gpu_slot(SLOT_DMA_LIST);
  gr(V0) = gcall(gpu_slot(SLOT_ADDQUE), worker, chain, 0, 0);
}

// Arms the library's 240-vertical-blank time-out.
// 0x8002C1E4 set_alarm
static void set_alarm_(void) {
  u32 now = gcall(vsync_wait, 0xFFFFFFFFu);
  wr32(gpu_alarm_deadline, now + 240);
  wr32(gpu_alarm_count, 0);
}

// Checks the rectangle here (not through the registered entry), then hands
// the upload to the request routine with an 8-byte copy of the RECT.
// 0x80029B7C LoadImage
static void LoadImage_(void) {
  u32 rect = gr(A0), pixels = gr(A1);
  checkRECT(0x80011510, rect);
  u32 worker = gpu_slot(SLOT_LOAD_IMAGE);
  gr(V0) = gcall(gpu_slot(SLOT_ADDQUE), worker, rect, 8, pixels);
}

const GameEntry game_libgpu[] = {
    GAME_ENTRY(GetGraphType),
    GAME_ENTRY(checkRECT),
    GAME_ENTRY(ClearOTag),
    GAME_ENTRY(ClearOTagR),
    GAME_ENTRY(DrawOTag),
    GAME_ENTRY(set_alarm),
    GAME_ENTRY(LoadImage),
    GAME_TABLE_END,
};
