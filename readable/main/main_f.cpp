// Readable functions of the table game_main_f: the CD library's commands,
// interrupts and callbacks, its file search helpers, the streaming ring, the
// card drivers and the C library's firmware stubs and memmove.
#define GAME_FILE main_f
#include "readable/kit.h"
#include "readable/rows/main_f.h"
#include "readable/main/cdlib.h"

using namespace cdlib;

namespace {

// Runs PlayStation library routines against an emulated register file and memory: each function
// takes its arguments from `gr(A0)` onwards, works on fixed addresses and leaves any result in
// `gr(V0)`. CD interrupts are decoded into shared sync, ready and end bytes with their answer
// buffers. Streaming passes ring slots from the data callback to StGetNext and back through
// StFreeRing, with the status halfword of each slot saying who holds it. Card start-up runs inside
// a critical section and patches firmware code in place. The closing table lists the functions by
// name.
constexpr u32 DMACallback = 0x8003C074, EnterCriticalSection = 0x8003CBFC, ExitCriticalSection = 0x8003CC0C;
constexpr u32 FlushCache = 0x8003CB2C, ChangeClearPad = 0x8003CC9C;
constexpr u32 g_strncmp = 0x80044CD0, g_strcmp = 0x80044CC0;

// A firmware function: t1 = its number, t2 = its table, the table's address
// called with the caller's argument registers as they are. The tail form
// keeps the caller's return address, so the firmware returns past the stub.
static inline u32 firmware_tail(u32 table, u32 fn) {
  gr(T1) = fn;
  gr(T2) = table;
  return gtail(gr(RA), table);
}
// Unlike the tail form, this comes back to the C++ caller, so the firmware's result can be used.
// The return address is passed in because the called code sees it in `RA`.
static inline u32 firmware_ra(u32 ra, u32 table, u32 fn) {
  gr(T1) = fn;
  gr(T2) = table;
  return gcall_ra(ra, table);
}

}  // namespace

// ---- Commands, interrupts and callbacks ---------------------------------------------

// 0x800437B0 CdReadCallback
static void CdReadCallback_(void) {
  // The old callback is read before the store, so the caller gets it back and can reinstall it
  // later.
  u32 old = rd32(0x80050498);
  wr32(0x80050498, gr(A0));
  gr(V0) = old;
}

// Register 0 selects the bank that the following writes land in, so the order is fixed: two volume
// bytes go to bank 2 and two to bank 3. The final 0x20 makes the drive take over all four
// together.
static void CD_vol_body(u32 v) {
  reg_wr(0, 2);
  reg_wr(2, rd8(v));
  reg_wr(3, rd8(v + 1));
  reg_wr(0, 3);
  reg_wr(1, rd8(v + 2));
  reg_wr(2, rd8(v + 3));
  reg_wr(3, 0x20);
}

// 0x80040F24 CdMix
static void CdMix_(void) {
  gcall_frame(24, 0x8004201C, gr(A0));
  gr(V0) = 1;
}

// 0x80040F44 CdGetSector
static void CdGetSector_(void) {
  u32 r = gcall_frame(24, 0x80042620, gr(A0), gr(A1));
  // CD_getsector reports success as 0, and this turns it into 1 for the caller.
  gr(V0) = r == 0;
}

// 0x80040F64 CdDataCallback
static void CdDataCallback_(void) { gr(V0) = gcall_frame(24, DMACallback, 3, gr(A0)); }

// 0x800410AC CdPosToInt
static void CdPosToInt_(void) {
  u32 p = gr(A0);
  // Each position byte is binary-coded decimal: 0x16 gives 10 * 1 + 6 = 16.
  auto dec = [](u32 b) { return (s32)(10 * (b >> 4) + (b & 15)); };
  s32 m = dec(rd8(p)), s = dec(rd8(p + 1)), f = dec(rd8(p + 2));
  // A second holds 75 sectors, and sector 0 lies at 00:02:00, hence the 150 taken off. Position
  // 00:02:16 gives (0 * 60 + 2) * 75 + 16 - 150 = 16. Positions before two seconds come out
  // negative.
  gr(V0) = (u32)((m * 60 + s) * 75 + f - 150);
}

// 0x8004112C CD_getintr
static void CD_getintr_(void) {
  reg_wr(0, 1);
  u32 kind = reg_rd(3) & 7;
  if (kind == 0) {
    gr(V0) = 0;
    return;
  }
  // The flags can change while they are being read, so a value counts only once a second read
  // agrees with it.
  for (;;) {
    if ((reg_rd(3) & 7u) == kind) break;
    kind = reg_rd(3) & 7;
  }
  // Answers may be shorter than eight bytes. The zeros fill the rest, so the status tests and the
  // copies below never see leftovers.
  u8 ans[8] = {};
  int n = 0;
  while (n < 8 && (reg_rd(0) & 0x20)) ans[n++] = reg_rd(1);
  // The answer is read out before this acknowledgement, since acknowledging lets the controller
  // deliver its next interrupt.
  reg_wr(0, 1);
  reg_wr(3, 7);
  reg_wr(2, 7);
  u32 err = 0;
  u32 cmd = rd8(cd_last_cmd);
  // An acknowledgement (kind 3) of a command whose table entry is zero leaves the stored status
  // alone, and `err` stays 0.
  if (!(kind == 3 && rd32(0x80050348 + 4 * cmd) == 0)) {
    // Counts changes of status bit 0x10 from clear to set. It needs the previous status, so it
    // must come before the store below.
    if (!(rd32(cd_status) & 0x10) && (ans[0] & 0x10)) wr32(0x8005019C, rd32(0x8005019C) + 1);
    wr32(cd_status, ans[0]);
    wr32(0x80050198, ans[1]);
    // Only the bits in 0x1D count as errors: status 0x22 gives 0, while 0x10 gives 0x10.
    err = ans[0] & 0x1D;
  }
  auto put = [&](u32 at) {
    for (u32 i = 0; i < 8; i++) wr8(at + i, ans[i]);
  };
  u32 r = 0;
  switch (kind) {
    case 5:
      if (rds32(0x80050190) > 0) {
        gcall_frame(48, g_printf, 0x80011D28u);
        gcall_frame(48, g_printf, 0x80011D34u, rd32(cd_cmd_names + 4 * rd8(cd_last_cmd)), rd32(cd_status),
                    rd32(0x80050198));
      }
      wr8(cd_sync_intr, 5);
      wr8(cd_ready_intr, 5);
      put(cd_sync_result);
      put(cd_ready_result);
      r = 6;
      break;
    case 1:
      // A data-ready answer of a single byte is not treated as an error, whatever its status bits
      // say.
      if (n == 1) err = 0;
      wr8(cd_ready_intr, err ? 5 : 1);
      put(cd_ready_result);
      reg_wr(0, 0);
      reg_wr(3, 0);
      r = 4;
      break;
    case 2:
      wr8(cd_sync_intr, err ? 5 : 2);
      put(cd_sync_result);
      r = 2;
      break;
    case 3:
      // A nonzero entry in this second table means the command will send a further interrupt, so
      // the wait goes on with sync state 3. With a zero entry the acknowledgement already
      // completes the command.
      if (!err && rd32(0x80050248 + 4 * (u32)rd8(cd_last_cmd))) {
        wr8(cd_sync_intr, 3);
        r = 1;
      } else {
        wr8(cd_sync_intr, err ? 5 : 2);
        r = 2;
      }
      put(cd_sync_result);
      break;
    case 4:
      // The end of data is also filed as a ready event, so code waiting for the next sector wakes
      // up too.
      wr8(cd_ready_intr, 4);
      wr8(cd_end_intr, 4);
      put(cd_end_result);
      put(cd_ready_result);
      r = 4;
      break;
    default:
      gcall_frame(48, g_puts, 0x80011D50u);
      gcall_frame(48, g_printf, 0x80011D64u, kind);
      r = 0;
      break;
  }
  gr(V0) = r;
}

// 0x80041934 CD_ready
static void CD_ready_(void) { gr(V0) = (u32)wait(true, 64, gr(A0), gr(A1)); }

// 0x8004201C CD_vol
static void CD_vol_(void) {
  CD_vol_body(gr(A0));
  gr(V0) = 0;
}

// 0x800420A4 CD_flush
static void CD_flush_(void) {
  reg_wr(0, 1);
  // Acknowledging one interrupt may uncover another, so this repeats until the flags read zero.
  while (reg_rd(3) & 7) {
    reg_wr(0, 1);
    reg_wr(3, 7);
    reg_wr(2, 7);
  }
  // The 16-bit store sets two neighbouring bytes at once: 2 in the sync state and 0 in the byte
  // after it.
  wr16(cd_sync_intr, 2);
  wr8(cd_end_intr, 0);
  reg_wr(0, 0);
  reg_wr(3, 0);
  wr32(rd32(0x80050458), 0x1325);
  gr(V0) = 0x1325;
}

// 0x80042184 CD_initvol
static void CD_initvol_(void) {
  u32 s = rd32(0x8005045C);
  // The levels at 0x180 and 0x182 are raised only when both halfwords at 0x1B8 and 0x1BA read
  // zero, so a volume already in effect is kept.
  if (rd16(s + 0x1B8) == 0 && rd16(s + 0x1BA) == 0) {
    wr16(s + 0x180, 0x3FFF);
    wr16(s + 0x182, 0x3FFF);
  }
  wr16(s + 0x1B0, 0x3FFF);
  wr16(s + 0x1B2, 0x3FFF);
  wr16(s + 0x1AA, 0xC001);
  // The same register sequence as CD_vol_body, with the bytes 0x80, 0, 0x80, 0.
  reg_wr(0, 2);
  reg_wr(2, 0x80);
  reg_wr(3, 0);
  reg_wr(0, 3);
  reg_wr(1, 0x80);
  reg_wr(2, 0);
  reg_wr(3, 0x20);
  gr(V0) = 0;
}

// 0x80042620 CD_getsector
static void CD_getsector_(void) {
  u32 dst = gr(A0), words = gr(A1);
  reg_wr(0, 0);
  reg_wr(3, 0x80);
  wr32(rd32(0x8005047C), 0x20943);
  wr32(rd32(0x80050458), 0x1323);
  u32 dpcr = rd32(0x80050480);
  // Sets the enable bit of DMA channel 3 and keeps the other channels' settings; dma_start
  // computes the same bit as 8 << 12.
  wr32(dpcr, rd32(dpcr) | 0x8000);
  wr32(rd32(0x80050484), dst);
  wr32(rd32(0x80050488), words | 0x10000);
  // The transfer must not start before the drive reports data in its buffer through status bit
  // 0x40.
  while (!(reg_rd(0) & 0x40)) {
  }
  wr32(rd32(0x8005048C), 0x11000000);
  // Bit 24 stays set while the channel is busy.
  while (rd32(rd32(0x8005048C)) & 0x01000000) {
  }
  wr32(rd32(0x80050458), 0x1325);
  gr(V0) = 0;
}

// 0x80042730 CD_intr_handler
static void CD_intr_handler_(void) {
  frame_down(40);
  poll_intr();
  frame_up(40);
}

// 0x80044628 dma_start
static void dma_start_(void) {
  u32 ch = gr(A0), madr = gr(A1), hi = gr(A2), lo = gr(A3);
  u32 chcr_value = stack_arg(4);
  u8 irq = (u8)stack_arg(5);
  // Each channel has 16 bytes of registers, so channel 3 has its control word at 0x1F8010B8, with
  // address and block size at 0x1F8010B0 and 0x1F8010B4.
  u32 chcr = 0x1F801088u + 16 * ch;
  if (rd32(chcr) & 0x01000000) {
    bool busy = true;
    // Waits at most 65536 polls for an earlier transfer, then prints a message if the channel is
    // still busy.
    for (u32 i = 0; i < 65536 && busy; i++) busy = rd32(chcr) & 0x01000000;
    if (busy) gcall_frame(56, g_printf, 0x80012040u, rd32(chcr));
  }
  u32 dicr = rd32(0x80050564) + 2;
  u8 b = rd8(dicr);
  // Byte 2 of the interrupt register has one enable bit per channel, 0x08 for channel 3. Only an
  // `irq` of exactly 1 sets it; other values clear it.
  b = irq == 1 ? (u8)(b | (1u << (ch & 31))) : (u8)(b & ~(1u << (ch & 31)));
  wr8(dicr, b);
  rd32(rd32(0x80050564));
  u32 dpcr = rd32(0x80050560);
  wr32(dpcr, rd32(dpcr) | (8u << ((4 * ch) & 31)));
  wr32(0x1F801080u + 16 * ch, madr);
  wr32(0x1F801084u + 16 * ch, (hi << 16) | lo);
  while (!(rd8(rd32(0x80050548)) & 0x40)) {
  }
  // Writing the control word starts the transfer, so address, size and channel enable have to be
  // in place by now.
  wr32(chcr, chcr_value);
  gr(V0) = rd32(chcr);
}

// ---- File search helpers ----------------------------------------------------------------

// 0x80042AE0 cd_namecmp
static void cd_namecmp_(void) { gr(V0) = gcall_frame(24, g_strncmp, gr(A0), gr(A1), 12) == 0; }

// 0x80042DE0 CD_searchdir
static void CD_searchdir_(void) {
  u32 parent = gr(A0), name = gr(A1);
  s32 r = -1;
  frame_down(40);
  for (u32 i = 0; i < 128; i++) {
    u32 rec = 0x800555F8 + 44 * i;
    u32 p = rd32(rec + 4);
    // A parent of zero marks the first unused record and ends the search.
    if (p == 0) break;
    if (p == parent && gcall_here(g_strcmp, name, rec + 12) == 0) {
      r = (s32)i + 1;
      break;
    }
  }
  frame_up(40);
  gr(V0) = (u32)r;
}

// 0x800431A0 cd_memcpy
static void cd_memcpy_(void) {
  u32 d = gr(A0), s = gr(A1);
  // The count is signed, so zero or a negative length copies nothing.
  for (s32 n = (s32)gr(A2); n > 0; n--) wr8(d++, rd8(s++));
}

// ---- Streaming ring ---------------------------------------------------------------------

namespace {
constexpr u32 st_ring = 0x8005AE90, st_ring_size = 0x8005AEA0, st_write = 0x8005AAF4;
constexpr u32 st_frame_start = 0x8005AAFC, st_read = 0x8005AB04, st_frame = 0x80058368;
constexpr u32 st_sector = 0x8005838C, st_mode = 0x80058390, st_func1 = 0x80058E10, st_func2 = 0x80058E18;
constexpr u32 st_skipped = 0x80058E48, st_next_channel = 0x80058E90, st_start_frame = 0x80058E94;
constexpr u32 st_channel = 0x80059048, st_dma_busy = 0x80059180, st_mem_source = 0x8005AE74;
constexpr u32 st_end_frame = 0x8005AE80, st_mask = 0x8005AE88;
constexpr u32 st_last_pos = 0x800573F8, st_last_frame = 0x800573FC;

// The ring begins with one 32-byte header per slot, followed by the 2016-byte data areas in the
// same order. With 32 slots, the data of slot 3 starts 1024 + 6048 = 7072 bytes in.
static inline u32 st_slot(u32 i) { return rd32(st_ring) + 32 * i; }
static inline u32 st_data_of(u32 i) { return rd32(st_ring) + 32 * rd32(st_ring_size) + 2016 * i; }
}  // namespace

// 0x8004387C StClearRing
static void StClearRing_(void) {
  wr32(st_read, 0);
  wr32(st_frame_start, 0);
  wr32(st_write, 0);
  wr32(st_dma_busy, 0);
  gcall_frame(24, 0x80043B64, 0, rd32(st_ring_size));
  wr32(st_skipped, 0);
  wr16(st_sector, 0);
  wr32(st_frame, 0);
}

// 0x800438DC StUnSetRing
static void StUnSetRing_(void) {
  frame_down(24);
  // The stream's callbacks are removed with interrupts off, so none can run while they are half
  // taken down.
  gcall_here(EnterCriticalSection);
  gcall_here(0x80040F64, 0);
  gcall_here(0x80040B64, 0);
  wr8(rd32(0x800504D8), 0);
  wr8(rd32(0x800504E4), 0);
  gcall_here(ExitCriticalSection);
  frame_up(24);
}

// 0x80043A24 StSetStream
static void StSetStream_(void) {
  u32 mode = gr(A0), start = gr(A1), end = gr(A2), f1 = gr(A3), f2 = stack_arg(4);
  gcall_frame(32, 0x80043C64, 1, start, end);
  wr32(st_mem_source, 0);
  wr32(st_func1, f1);
  wr32(st_mode, mode & 1);
  wr32(st_channel, 0);
  wr32(st_next_channel, 0);
  wr16(st_sector, 0);
  wr32(st_frame, 0);
  wr32(st_func2, f2);
}

// 0x80043C64 StSetMask
static void StSetMask_(void) {
  wr32(st_mask, gr(A0));
  wr32(st_start_frame, gr(A1));
  wr32(st_end_frame, gr(A2));
}

// 0x80043BA0 StGetNext
static void StGetNext_(void) {
  u32 pdata = gr(A0), phdr = gr(A1);
  u32 slot = st_slot(rd32(st_read));
  // Status 1 marks the place where the ring wraps early, so reading goes on at slot 0. The marker
  // is cleared only if an end frame is set.
  if (rd16(slot) == 1) {
    wr32(st_read, 0);
    if (rd32(st_end_frame)) wr16(slot, 0);
    slot = st_slot(0);
  }
  if (rd16(slot) != 2) {
    gr(V0) = 1;
    return;
  }
  // Status 2 means complete and 4 means held by the caller; StFreeRing accepts only 4.
  wr16(slot, 4);
  wr32(pdata, st_data_of(rd32(st_read)));
  wr32(phdr, slot);
  gr(V0) = 0;
}

// 0x80043AAC StFreeRing
static void StFreeRing_(void) {
  // Turns the data address back into a slot number, counting in words: 2016 bytes are 504 words.
  // In a 32-slot ring, offset 7072 gives (7072 - 1024) / 4 = 1512, and 1512 / 504 = slot 3.
  s32 off = (s32)(gr(A0) - rd32(st_ring) - 32 * rd32(st_ring_size)) >> 2;
  u32 i = (u32)(off / 504);
  u32 slot = st_slot(i);
  if (rds16(slot) != 4) {
    gr(V0) = 1;
    return;
  }
  // The header's halfword at 6 tells how many slots the frame covers. All of them are freed and
  // reading resumes right after them.
  s32 n = rds16(slot + 6);
  for (s32 k = 0; k < n; k++) wr16(st_slot(i + (u32)k), 0);
  wr32(st_read, i + (u32)(n > 0 ? n : 0));
  gr(V0) = 0;
}

// 0x80043B64 st_clear_status
static void st_clear_status_(void) {
  u32 first = gr(A0), count = gr(A1);
  for (u32 i = 0; i < count; i++) wr32(st_slot(first + i), 0);
  if (count) gr(V0) = 0;
}

// 0x8004385C st_ready_callback
static void st_ready_callback_(void) { gcall_frame(24, 0x80043C84); }

// 0x80043934 st_data_callback
static void st_data_callback_(void) {
  u32 slot = st_slot(rd32(st_frame_start));
  wr16(slot, 2);
  wr32(st_last_pos, rd32(slot + 28));
  wr32(st_last_frame, rd32(slot + 8));
  // The next frame begins where writing has got to.
  wr32(st_frame_start, rd32(st_write));
  u32 f = rd32(st_func1);
  if (f) gcall_frame(24, f);
  wr32(st_dma_busy, 0);
}

// ---- Card drivers -----------------------------------------------------------------------

// 0x800447E4 _card_info
static void _card_info_(void) { gr(V0) = firmware_tail(0xA0, 0xAB); }

// 0x8004485C InitCARD
static void InitCARD_(void) {
  u32 enable = gr(A0);
  frame_down(24);
  gcall_ra(0x80044874, ChangeClearPad, 0);
  gcall_ra(0x8004487C, EnterCriticalSection);
  gcall_ra(0x80044884, 0x80044918, enable);
  gcall_ra(0x8004488C, 0x800449A0);
  gcall_ra(0x80044894, 0x80044A58);
  gcall_ra(0x8004489C, ExitCriticalSection);
  frame_up(24);
}

// 0x800448B0 StartCARD
static void StartCARD_(void) {
  frame_down(24);
  gcall_ra(0x800448C0, EnterCriticalSection);
  gcall_ra(0x800448C8, 0x80044928);
  gcall_ra(0x800448D0, ChangeClearPad, 0);
  gcall_ra(0x800448D8, ExitCriticalSection);
  frame_up(24);
}

// 0x80044918 InitCARD2
static void InitCARD2_(void) { gr(V0) = firmware_tail(0xB0, 0x4A); }
// 0x80044928 StartCARD2
static void StartCARD2_(void) { gr(V0) = firmware_tail(0xB0, 0x4B); }

// Both patches find the firmware's code through its own tables, so they
// follow whatever firmware the player's machine has.
// 0x800449A0 _patch_card
static void _patch_card_(void) {
  wr32(0x800505EC, gr(RA));
  gcall_ra(0x800449B0, EnterCriticalSection);
  u32 table = firmware_ra(0x800449BC, 0xB0, 0x56);
  u32 handler = rd32(table + 24);
  // The target address is split over the low halves of two instruction words: halves 0x0001 and
  // 0x2340 give 0x00012340. The shift pushes the first opcode out and the mask removes the second.
  u32 hi = rd32(handler + 0x70), lo = rd32(handler + 0x74);
  u32 target = (hi << 16) + (lo & 0xFFFF);
  for (u32 k = 0; k < 5; k++) wr32(target + 0x28 + 4 * k, rd32(0x80044948 + 4 * k));
  // Five words were written from 0x28 on, so 0x3C is the first address after the patch.
  wr32(0x800505F0, target + 0x3C);
  // Code was changed through data writes, so the instruction cache must be flushed before it runs.
  gcall_ra(0x80044A14, FlushCache);
}

// 0x80044A58 _patch_card2
static void _patch_card2_(void) {
  wr32(0x800505EC, gr(RA));
  gcall_ra(0x80044A68, EnterCriticalSection);
  u32 table = firmware_ra(0x80044A74, 0xB0, 0x57);
  u32 base = rd32(table + 0x16C);
  // Swaps the five words instead of overwriting them, which keeps the firmware's own at
  // 0x80044A28. A second run would therefore swap them back.
  for (u32 k = 0; k < 5; k++) {
    u32 f = rd32(base + 0x9C8 + 4 * k), g = rd32(0x80044A28 + 4 * k);
    wr32(0x80044A28 + 4 * k, f);
    wr32(base + 0x9C8 + 4 * k, g);
  }
  gcall_ra(0x80044AB0, FlushCache);
}

// ---- C library --------------------------------------------------------------------------

// 0x80044C88 puts
static void puts_(void) { gr(V0) = firmware_tail(0xB0, 0x3F); }
// 0x80044CA0 setjmp
static void setjmp_(void) { gr(V0) = firmware_tail(0xA0, 0x13); }
// 0x80044CB0 strcat
static void strcat_(void) { gr(V0) = firmware_tail(0xA0, 0x15); }
// 0x80044CC0 strcmp
static void strcmp_(void) { gr(V0) = firmware_tail(0xA0, 0x17); }
// 0x80044CD0 strncmp
static void strncmp_(void) { gr(V0) = firmware_tail(0xA0, 0x18); }
// 0x80044CE0 strcpy
static void strcpy_(void) { gr(V0) = firmware_tail(0xA0, 0x19); }
// 0x80044CF0 strlen
static void strlen_(void) { gr(V0) = firmware_tail(0xA0, 0x1B); }
// 0x80044D00 bzero
static void bzero_(void) { gr(V0) = firmware_tail(0xA0, 0x28); }
// 0x80044D10 memcpy
static void memcpy_(void) { gr(V0) = firmware_tail(0xA0, 0x2A); }
// 0x80044D20 memset
static void memset_(void) { gr(V0) = firmware_tail(0xA0, 0x2B); }
// 0x80044D30 rand
static void rand_(void) { gr(V0) = firmware_tail(0xA0, 0x2F); }
// 0x80044D40 srand
static void srand_(void) { gr(V0) = firmware_tail(0xA0, 0x30); }

// 0x800455CC memmove
static void memmove__(void) {
  u32 d = gr(A0), s = gr(A1);
  s32 n = (s32)gr(A2);
  // Overlapping blocks decide the direction. Copying forward is right when the destination lies
  // lower; otherwise the copy runs from the end. With d = s + 1 and n = 3, s[2] moves to s[3]
  // first, before s[1] overwrites it.
  if (d < s) {
    for (; n > 0; n--) wr8(d++, rd8(s++));
    gr(V0) = d;
    return;
  }
  for (s32 i = n - 1; i >= 0; i--) wr8(d + (u32)i, rd8(s + (u32)i));
  gr(V0) = d;
}

// The end marker has to stay last, and a new function needs its own entry here to be part of the
// table.
const GameEntry game_main_f[] = {
    GAME_ENTRY(CdReadCallback),
    GAME_ENTRY(CdMix),
    GAME_ENTRY(CdGetSector),
    GAME_ENTRY(CdDataCallback),
    GAME_ENTRY(CdPosToInt),
    GAME_ENTRY(CD_getintr),
    GAME_ENTRY(CD_ready),
    GAME_ENTRY(CD_vol),
    GAME_ENTRY(CD_flush),
    GAME_ENTRY(CD_initvol),
    GAME_ENTRY(CD_getsector),
    GAME_ENTRY(CD_intr_handler),
    GAME_ENTRY(dma_start),
    GAME_ENTRY(cd_namecmp),
    GAME_ENTRY(CD_searchdir),
    GAME_ENTRY(cd_memcpy),
    GAME_ENTRY(StClearRing),
    GAME_ENTRY(StUnSetRing),
    GAME_ENTRY(StSetStream),
    GAME_ENTRY(StSetMask),
    GAME_ENTRY(StGetNext),
    GAME_ENTRY(StFreeRing),
    GAME_ENTRY(st_clear_status),
    GAME_ENTRY(st_ready_callback),
    GAME_ENTRY(st_data_callback),
    GAME_ENTRY(_card_info),
    GAME_ENTRY(InitCARD),
    GAME_ENTRY(StartCARD),
    GAME_ENTRY(InitCARD2),
    GAME_ENTRY(StartCARD2),
    GAME_ENTRY(_patch_card),
    GAME_ENTRY(_patch_card2),
    GAME_ENTRY(puts),
    GAME_ENTRY(setjmp),
    GAME_ENTRY(strcat),
    GAME_ENTRY(strcmp),
    GAME_ENTRY(strncmp),
    GAME_ENTRY(strcpy),
    GAME_ENTRY(strlen),
    GAME_ENTRY(bzero),
    GAME_ENTRY(memcpy),
    GAME_ENTRY(memset),
    GAME_ENTRY(rand),
    GAME_ENTRY(srand),
    GAME_ENTRY(memmove),
    GAME_TABLE_END,
};
