// Readable functions of the table game_main_j: the CD library's completion
// wait, its file search over the disc's path table and directories, and its
// multi-sector read, and the game's load queue.
#define GAME_FILE main_j
#include "readable/kit.h"
#include "readable/rows/main_j.h"
#include "readable/main/cdlib.h"

using namespace cdlib;

namespace {

constexpr u32 cd_debug = 0x80050190, cd_shell_count = 0x8005019C;
// The file cache holds one directory at a time, and cd_cached_dir is the number of the directory
// it holds.
constexpr u32 cd_cached_dir = 0x80050490, cd_media_seen = 0x80050494;
constexpr u32 cd_read_count = 0x8005049C, cd_read_buf = 0x800504A0, cd_read_ptr = 0x800504A4;
constexpr u32 cd_read_mode = 0x800504A8, cd_read_words = 0x800504AC, cd_read_left = 0x800504B0;
constexpr u32 cd_read_last = 0x800504B4, cd_read_start = 0x800504B8, cd_read_sector = 0x800504BC;
constexpr u32 cd_read_old_sync = 0x800504C0, cd_read_old_ready = 0x800504C4;
// The three areas adjoin: 64 records of 24 bytes are 0x600 bytes, so the file cache ends exactly
// where the directory table begins, and the 2048-byte sector buffer ends at cd_sector_end.
constexpr u32 cd_file_cache = 0x80054FF8, cd_dir_table = 0x800555F8, cd_sector_buf = 0x80056BF8;
constexpr u32 cd_sector_end = 0x800573F8;

constexpr u32 cd_new_media = 0x80042B00, cd_read_sectors = 0x80043134, cd_read_ready = 0x800431D4;
constexpr u32 cd_control = 0x80040B7C, cd_control_wait = 0x80040DE0;
constexpr u32 CdStatus = 0x800409C0, CdMode = 0x800409D0, CdLastPos = 0x800409F0, CdFlush = 0x80040A6C;
constexpr u32 CdSyncCallback = 0x80040B4C, CdReadyCallback = 0x80040B64, CdControlF = 0x80040CB4;
constexpr u32 CdIntToPos = 0x80040FA8, CdPosToInt = 0x800410AC;
constexpr u32 cd_namecmp = 0x80042AE0, CD_searchdir = 0x80042DE0, CD_cachefile = 0x80042E88;
constexpr u32 cd_read_retry = 0x800433E8;

// The longest name each guest field holds with its terminating zero: a path
// component (the 32-byte buffer) and a file name (the 16-byte record field).
constexpr u32 component_max = 31, file_name_max = 15;

// Assembled byte by byte, low byte first, because the directory record fields at offsets 2 and 10
// are not word-aligned.
static inline u32 rd32_bytes(u32 a) {
  return rd8(a) | (u32)rd8(a + 1) << 8 | (u32)rd8(a + 2) << 16 | (u32)rd8(a + 3) << 24;
}
static inline bool debug_over(s32 level) { return rds32(cd_debug) > level; }

}  // namespace

// 0x800416B4 CD_sync
static void CD_sync_(void) { gr(V0) = (u32)wait(false, 56, gr(A0), gr(A1)); }

// A component longer than the guest buffer would run over the routine's saved
// registers: such a path is not found.
// 0x80042814 CdSearchFile
static void CdSearchFile_(void) {
  u32 fp = gr(A0), path = gr(A1);
  // Stays 0 on all the early exits below; the breaks leave the do block, so the frame is still
  // raised again.
  u32 result = 0;
  frame_down(72);
  const u32 buf = gr(SP) + 16;
  do {
    // A changed shell count means the lid may have been opened. The new count is stored after
    // cd_new_media succeeds, so a failure is tried again at the next search.
    if (rd32(cd_media_seen) != rd32(cd_shell_count)) {
      if (gcall_here(cd_new_media) == 0) break;
      wr32(cd_media_seen, rd32(cd_shell_count));
    }
    if (rd8(path) != '\\') break;
    wr8(buf, 0);
    // Directory 1 is the root. As p still stands on the leading backslash, the first pass looks up
    // an empty name; "\DATA\A.BIN" gives "", then "DATA", and leaves "A.BIN" as the file name.
    u32 dir = 1, depth = 0, p = path, j = 0;
    bool too_long = false;
    for (;;) {
      j = 0;
      u8 c;
      while ((c = rd8(p)) != 0 && c != '\\') {
        // j keeps counting past the limit while the bytes are dropped, so byte 31 stays free for
        // the terminating zero.
        if (j < component_max) wr8(buf + j, c);
        else too_long = true;
        j++;
        p++;
      }
      if (too_long) {
        wr8(buf, 0);
        departs();  // the guest's copy runs over its frame
        break;
      }
      // The end of the string leaves the last component in buf without its zero; j carries its
      // length to the write after the loop.
      if (c == 0) break;
      wr8(buf + j, 0);
      p++;
      s32 d = (s32)gcall_here(CD_searchdir, dir, buf);
      if (d == -1) {
        // An empty buf is the signal for "directory not found" that the test after the loop looks
        // for.
        wr8(buf, 0);
        break;
      }
      dir = (u32)d;
      // The empty first pass counts too, so six named directories before the file reach depth 7
      // and pass, while a seventh makes 8 and ends the search.
      if (++depth == 8) break;
    }
    if (depth == 8) {
      if (debug_over(0)) gcall_here(g_printf, 0x80011E10u, path, 8);
      break;
    }
    if (rd8(buf) == 0) {
      if (debug_over(0)) gcall_here(g_printf, 0x80011E2Cu, path);
      break;
    }
    // Cuts off what a longer earlier component left behind: "A.B" copied over "DATA" reads "A.BA"
    // until this zero is written.
    wr8(buf + j, 0);
    if (gcall_here(CD_cachefile, dir) == 0) {
      if (debug_over(0)) gcall_here(g_printf, 0x80011E44u);
      break;
    }
    if (debug_over(1)) gcall_here(g_printf, 0x80011E60u, buf);
    bool found = false;
    for (u32 i = 0; i < 64 && !found; i++) {
      u32 rec = cd_file_cache + 24 * i;
      // An empty name is the end mark CD_cachefile writes after the last record; a full cache has
      // none and ends by the count.
      if (rd8(rec + 8) == 0) break;
      if (gcall_here(cd_namecmp, rec + 8, buf) == 1) {
        if (debug_over(1)) gcall_here(g_printf, 0x80011E80u, buf);
        // The caller's copy is the whole record: position, length at +4, name at +8. The return
        // value is the cache record's own address, whose contents change once another directory is
        // cached.
        for (u32 w = 0; w < 24; w += 4) wr32(fp + w, rd32(rec + w));
        result = rec;
        found = true;
      }
    }
    if (!found && debug_over(0)) gcall_here(g_printf, 0x80011E8Cu, buf);
  } while (false);
  frame_up(72);
  gr(V0) = result;
}

// Names longer than the record's field are cut to fit it, so that a long
// name on the disc cannot overwrite the next record or the directory table.
// 0x80042E88 CD_cachefile
static void CD_cachefile_(void) {
  s32 d = (s32)gr(A0);
  if (d == rds32(cd_cached_dir)) {
    gr(V0) = 1;
    return;
  }
  frame_down(64);
  s32 r = 1;
  // Directory numbers start at 1, hence d - 1; each table entry has 44 bytes with its sector at
  // +8. One sector is read, so records beyond its 2048 bytes are not cached.
  u32 sector = rd32(cd_dir_table + 44 * (u32)(d - 1) + 8);
  if (gcall_here(cd_read_sectors, 1, sector, cd_sector_buf) != 1) {
    if (debug_over(0)) gcall_here(g_printf, 0x80011F7Cu);
    // cd_cached_dir is left alone here, so the same directory is read again at the next call.
    r = -1;
  } else {
    if (debug_over(1)) gcall_here(g_printf, 0x80011F9Cu);
    u32 rec = cd_sector_buf, i = 0;
    for (; rec < cd_sector_end && rd8(rec) != 0 && i < 64; i++) {
      u32 e = cd_file_cache + 24 * i;
      // CdIntToPos adds the 150-sector lead-in and writes three BCD bytes: sector 16 becomes 166,
      // stored as 00:02:16.
      gcall_here(CdIntToPos, rd32_bytes(rec + 2), e);
      wr32(e + 4, rd32_bytes(rec + 10));
      // In ISO 9660 the first two records are the directory itself and its parent, named by the
      // single bytes 0 and 1. Copied as they are, the first would read as an empty name and end
      // the search, so fixed names are used.
      if (i == 0) {
        for (u32 k = 0; k < 2; k++) wr8(e + 8 + k, rd8(0x80011FB8 + k));
      } else if (i == 1) {
        for (u32 k = 0; k < 3; k++) wr8(e + 8 + k, rd8(0x80011FBC + k));
      } else {
        u32 n = rd8(rec + 32);
        if (n > file_name_max) {
          n = file_name_max;
          departs();  // the guest's copy runs into the next record
        }
        for (u32 k = 0; k < n; k++) wr8(e + 8 + k, rd8(rec + 33 + k));
        wr8(e + 8 + n, 0);
      }
      if (debug_over(1)) {
        gcall_here(g_printf, 0x80011FC0u, rd8(e), rd8(e + 1), rd8(e + 2), rd32(e + 4), e + 8);
      }
      rec += rd8(rec);
    }
    wr32(cd_cached_dir, (u32)d);
    // With 64 records there is no room for an end mark: the write would land in the directory
    // table.
    if (i < 64) wr8(cd_file_cache + 24 * i + 8, 0);
    if (debug_over(1)) gcall_here(g_printf, 0x80011FDCu, i);
  }
  frame_up(64);
  gr(V0) = (u32)r;
}

// 0x800433E8 cd_read_retry
static void cd_read_retry_(void) {
  u32 restart = gr(A0);
  frame_down(40);
  s32 r = -1;
  do {
    // Both callbacks are taken off before the read state is changed; the ready callback goes back
    // on just before the read command.
    gcall_here(CdSyncCallback, 0);
    gcall_here(CdReadyCallback, 0);
    // Bit 0x10 of the status is the open shell. The message appears only when the frame count is a
    // multiple of 64, which keeps repeated retries from flooding the output.
    if (gcall_here(CdStatus) & 0x10) {
      if ((gcall_here(vsync_wait, 0xFFFFFFFFu) & 0x3F) == 0) gcall_here(g_puts, 0x80012014u);
      gcall_here(CdControlF, 0x01, 0);
      wr32(cd_read_start, gcall_here(vsync_wait, 0xFFFFFFFFu));
      wr32(cd_read_left, 0xFFFFFFFFu);
      break;
    }
    if (restart) {
      gcall_here(g_puts, 0x8001202Cu);
      gcall_here(cd_control, 0x09, 0, 0);
      u32 pos = gcall_here(CdLastPos);
      if (gcall_here(cd_control, 0x02, pos, 0) == 0) {
        wr32(cd_read_left, 0xFFFFFFFFu);
        break;
      }
    }
    gcall_here(CdFlush);
    const u32 mode_at = gr(SP) + 16;
    wr8(mode_at, (u8)rd32(cd_read_mode));
    // Without restart, the mode command is sent only if the drive's mode differs from the wanted
    // one; a restart always sends it.
    if (restart || rd8(mode_at) != (u8)gcall_here(CdMode)) {
      if (gcall_here(cd_control, 0x0E, mode_at, 0) == 0) {
        wr32(cd_read_left, 0xFFFFFFFFu);
        break;
      }
    }
    u32 pos = gcall_here(CdLastPos);
    // The sector the read starts from, derived from the last position set, so the caller must have
    // set a location first.
    wr32(cd_read_sector, gcall_here(CdPosToInt, pos));
    gcall_here(CdReadyCallback, cd_read_ready);
    wr32(cd_read_ptr, rd32(cd_read_buf));
    gcall_here(CdControlF, 0x06, 0);
    wr32(cd_read_left, rd32(cd_read_count));
    wr32(cd_read_last, gcall_here(vsync_wait, 0xFFFFFFFFu));
    // The sector count doubles as the success value; CdRead turns a positive one into 1, so a
    // request for zero sectors returns 0.
    r = rds32(cd_read_left);
  } while (false);
  frame_up(40);
  gr(V0) = (u32)r;
}

// 0x80043604 CdRead
static void CdRead_(void) {
  u32 count = gr(A0), buf = gr(A1), mode = gr(A2);
  frame_down(24);
  wr32(cd_read_mode, mode);
  u32 size = mode & 0x30;
  // Words per sector: 2048 bytes for size bits 0, 2340 for 0x20, otherwise 2328. The choice uses
  // the caller's bits and so comes before 0x20 is forced into the stored mode.
  wr32(cd_read_words, size == 0 ? 512u : size == 0x20 ? 585u : 582u);
  wr32(cd_read_mode, mode | 0x20);
  wr32(cd_read_count, count);
  wr32(cd_read_buf, buf);
  wr32(cd_read_old_sync, gcall_here(CdSyncCallback, 0));
  wr32(cd_read_old_ready, gcall_here(CdReadyCallback, 0));
  wr32(cd_read_start, gcall_here(vsync_wait, 0xFFFFFFFFu));
  // Any of the reading, seeking or playing bits means the drive is busy, so it is paused before
  // the new read.
  if (gcall_here(CdStatus) & 0xE0) gcall_here(cd_control_wait, 0x09, 0, 0);
  gr(V0) = (s32)gcall_here(cd_read_retry, 0) > 0;
  frame_up(24);
}


// ---- Load queue ------------------------------------------------------------------------

namespace {

constexpr u32 cdq_time = 0x80045688, cdq_expect = 0x8004568C, cdq_n_intr = 0x80045690;
constexpr u32 cdq_n_error = 0x80045694, cdq_n_resync = 0x80045698, cdq_read = 0x800456A0;
constexpr u32 cdq_slots = 0x80050628, cd_file_table = 0x800583E8;
constexpr u32 cdq_start_read = 0x80014028, cdq_ready_callback = 0x80014110;
constexpr u32 tim_upload = 0x8001ED48, image_load = 0x8001EFB0, DrawSync = 0x800298B8;
constexpr u32 heap_alloc = 0x8001F270, heap_alloc_high = 0x8001F35C, heap_free = 0x8001F448;
constexpr u32 CdGetSector = 0x80040F44;

// Slot fields: +0 write pointer, +4 buffer start, +8 notify address, +12 flags (0 = free), +16
// file number, +24 next sector, +28 bytes left.
static inline u32 cdq_slot(u32 i) { return cdq_slots + 32 * i; }

// The loaded buffer through an upload routine, then freed when asked.
static inline void cdq_upload(u32 slot, u32 routine) {
  u32 dest = rd32(slot + 4);
  gcall_here(routine, dest);
  // Waits for the transfer to finish before the buffer may be freed.
  gcall_here(DrawSync, 0);
  if (rd32(slot + 12) & 0x100) gcall_here(heap_free, rd32(slot + 4));
  wr32(slot + 12, 0);
}

}  // namespace

// 0x80013CE0 cdq_update
static void cdq_update_(void) {
  frame_down(24);
  s32 result = 0;
  do {
    u32 r = rd32(cdq_read);
    u32 slot = cdq_slot(r);
    if (rd32(slot + 12) & 1) {
      // Flag bit 0 marks a load still running. If an awaited sector has not come for 181 frames,
      // the read is started again: with cdq_time 1000, at count 1181.
      if (rd32(cdq_expect) && subw((s32)gcall_here(vsync_wait, 0xFFFFFFFFu), rds32(cdq_time)) >= 181)
        gcall_here(cdq_start_read, r);
    } else {
      if (rd32(slot + 12) & 2) cdq_upload(slot, tim_upload);
      if (rd32(slot + 12) & 4) cdq_upload(slot, image_load);
      u32 n = (u32)grem(addw((s32)r, 1), 20);
      u32 next = cdq_slot(n);
      // Nothing follows: cdq_read stays on the finished slot and 0 is returned. A slot filled
      // later is picked up by the next update.
      if (rd32(next + 12) == 0) break;
      wr32(cdq_read, n);
      if (rd32(next + 4) == 0) {
        u32 size = rd32(cd_file_table + 8 * rd32(next + 16) + 4);
        u32 block = gcall_here((rd32(next + 12) & 0x106) ? heap_alloc_high : heap_alloc, size);
        wr32(next, block);
        wr32(next + 4, block);
        if (block == 0) {
          result = -2;
          break;
        }
      }
      u32 notify = rd32(next + 8);
      // The buffer address is published before the read starts, so a filled notify word does not
      // mean that the data has arrived.
      if (notify) wr32(notify, rd32(next + 4));
      gcall_here(cdq_start_read, rd32(cdq_read));
    }
    for (u32 i = 0; i < 20; i++) result += rd32(cdq_slot(i) + 12) != 0;
  } while (false);
  frame_up(24);
  gr(V0) = (u32)result;
}

// 0x80014110 cdq_ready_callback
static void cdq_ready_callback_(void) {
  u32 state = gr(A0) & 0xFF;
  frame_down(2088);
  const u32 pos = gr(SP) + 16, head = gr(SP) + 24;
  gcall_here(CdReadyCallback, 0);
  wr32(cdq_n_intr, rd32(cdq_n_intr) + 1);
  if (state == 1) {
    gcall_here(CdGetSector, head, 3);
    s32 s = (s32)gcall_here(CdPosToInt, head);
    u32 slot = cdq_slot(rd32(cdq_read));
    // The sector's own header is compared with the expected number; after a mismatch the drive is
    // sent back to the expected sector and no data is taken.
    if (s != rds32(slot + 24)) {
      gcall_here(CdIntToPos, rd32(slot + 24), pos);
      gcall_here(CdReadyCallback, cdq_ready_callback);
      gcall_here(cd_control, 0x06, pos, 0);
      wr32(cdq_n_resync, rd32(cdq_n_resync) + 1);
    } else {
      u32 left = rd32(slot + 28);
      u32 n = left <= 2048 ? left : 2048;
      // Rounded up to whole words: 1001 bytes left are read as 251 words, or 1004 bytes, so the
      // buffer needs room up to the next word boundary.
      u32 words = (u32)(((s32)n + 3) / 4);
      gcall_here(CdGetSector, rd32(slot), words);
      wr32(slot, rd32(slot) + 4 * words);
      wr32(slot + 28, rd32(slot + 28) - n);
      if (rds32(slot + 28) > 0) {
        gcall_here(CdReadyCallback, cdq_ready_callback);
        wr32(slot + 24, rd32(slot + 24) + 1);
        wr32(cdq_expect, rd32(slot + 24));
        wr32(cdq_time, gcall_here(vsync_wait, 0xFFFFFFFFu));
      } else {
        // Clearing bit 0 tells cdq_update that the file is complete; the zero in cdq_expect
        // switches off its timeout.
        wr32(slot + 12, rd32(slot + 12) & 0xFFFE);
        gcall_here(cd_control, 0x09, 0, 0);
        wr32(cdq_expect, 0);
      }
    }
  } else if (state == 5) {
    wr32(cdq_n_error, rd32(cdq_n_error) + 1);
    gcall_here(cdq_start_read, rd32(cdq_read));
  }
  frame_up(2088);
}

const GameEntry game_main_j[] = {
    GAME_ENTRY(CD_sync),
    GAME_ENTRY(CdSearchFile),
    GAME_ENTRY(CD_cachefile),
    GAME_ENTRY(cd_read_retry),
    GAME_ENTRY(CdRead),
    GAME_ENTRY(cdq_update),
    GAME_ENTRY(cdq_ready_callback),
    GAME_TABLE_END,
};
