// Readable functions of the table game_main_k.
#define GAME_FILE main_k
#include "readable/kit.h"
#include "readable/rows/main_k.h"
#include "readable/main/clip.h"
#include "readable/main/tmd_sort.h"

// Length byte, then command code.
// 0x80028E68 SetPolyG3
static void SetPolyG3_(void) {
  u32 p = gr(A0);
  // Six words follow the tag: three colours and three screen positions. The code sits in the top
  // byte of the first colour word, so storing that colour as a whole word afterwards would
  // overwrite it.
  wr8(p + 3, 6);
  wr8(p + 7, 0x30);
}

// ---- View-volume clipping, gouraud set -------------------------------------------

// 0x80021D18 clip_tri_g_project
static void clip_tri_g_project_(void) { gr(V0) = clip::project(0x80021E38, 3, 64, 32); }

// 0x80021E38 clip_tri_g
static void clip_tri_g_(void) {
  u32 p[3] = {gr(A0), gr(A1), gr(A2)};
  u32 rgb[3] = {gr(A3), stack_arg(4), stack_arg(5)};
  // The last argument is the guest address of clip_poly_g, just as clip_tri_g_project passes the
  // address of this routine: projection, triangle and polygon stages are chained by guest address.
  gr(V0) = clip::triangle(p, nullptr, rgb, stack_arg(6), 0x800221CC);
}

// Through the unregistered guest interpolator of the colour set.
// 0x800221CC clip_poly_g
static void clip_poly_g_(void) { gr(V0) = clip::poly((s32)gr(A0), gr(A1), 0x800229CC); }

// ---- PMD sorters (separate vertices) ------------------------------------------------
// a0 block, a1 first ordering-table entry, a2 = 14 - depth shift, a3 the
// active buffer, sp+16 keep back faces. Packets are the model's own; only
// the screen words and the tag are written.

namespace {

// Links packet k into entry OTZ >> shift of the table at o (no offset, no
// bound): the tag first, then the entry.
static inline void pmd_link(u32 o, u32 shift, u32 k, u32 len) {
  // Data register 7 is OTZ. With a2 = 12 the shift is 2, so an OTZ of 0x400 picks entry 0x100.
  u32 e = o + 4 * (gte_read_data(7) >> (shift & 31));
  // The old head must be read before the entry is overwritten. The length is ORed into the top
  // byte, which relies on entries keeping that byte zero, as the masked store below does.
  wr32(k, rd32(e) | (len << 24));
  wr32(e, k & 0x00FFFFFFu);
}

// FLAG bits 17 and 18: divide overflow and saturated depth. Each GTE command rewrites FLAG, so
// this must be asked before the next command is issued.
static inline bool pmd_overflowed(void) { return (gte_read_ctrl(31) & 0x60000u) != 0; }

// Normal clip: with back faces kept only a degenerate face is dropped.
static inline bool pmd_dropped(bool keep) {
  gte_command(0x4B400006);  // NCLIP
  s32 mac0 = (s32)gte_read_data(24);
  return keep ? mac0 == 0 : mac0 <= 0;
}

static inline void load3(u32 v) {
  for (int k = 0; k < 3; k++) gte_load_vertex(k, v + 8 * (u32)k);
}

// Triangles: the next record's vertices are loaded right after each RTPT,
// so the last one reads one record past the block, as the guest does.
static inline void pmd_sort_tri(u32 rec_size, u32 vtx, u32 pkt_size, u32 len, bool clip_kept_faces) {
  // A block is a halfword count, padded to four bytes, then the records. Each record holds two
  // packets, one per buffer, followed by its vertices: for G3, 2 x 28 = 56 is the vertex offset,
  // and three 8-byte vertices make 80.
  u32 rec = gr(A0) + 4, o = gr(A1), shift = 14 - gr(A2);
  u32 poff = gr(A3) == 0 ? 0 : pkt_size;
  bool keep = stack_arg(4) != 0;
  // The loop tests at its end, so a count of 0 would still process one record; blocks need at
  // least one face.
  s32 n = rd16(gr(A0));
  load3(rec + vtx);
  do {
    gte_command(0x4A280030);  // RTPT
    // Loading vertices is no GTE command: FLAG and the projected points of the current face
    // survive it for the tests and stores below.
    load3(rec + rec_size + vtx);
    // With back faces kept, G3 blocks make no normal clip at all.
    bool kept;
    if (pmd_overflowed()) kept = false;
    else if (keep && !clip_kept_faces) kept = true;
    else kept = !pmd_dropped(keep);
    if (kept) {
      u32 k = rec + poff;
      // Registers 12 to 14 are the three screen points; the words between them in the packet
      // belong to the model and are left alone.
      wr32(k + 8, gte_read_data(12));
      wr32(k + 16, gte_read_data(13));
      wr32(k + 24, gte_read_data(14));
      gte_command(0x4B58002D);  // AVSZ3
      pmd_link(o, shift, k, len);
    }
    rec += rec_size;
  } while (--n > 0);
}

}  // namespace

// 0x8003183C pmd_sort_g3
static void pmd_sort_g3_(void) { pmd_sort_tri(80, 56, 28, 6, false); }
// 0x8003192C pmd_sort_ft3
static void pmd_sort_ft3_(void) { pmd_sort_tri(88, 64, 32, 7, true); }

// 0x80031D14 pmd_sort_ft4
static void pmd_sort_ft4_(void) {
  u32 rec = gr(A0) + 4, o = gr(A1), shift = 14 - gr(A2);
  // Two 40-byte packets put the vertices at 80, and four vertices of 8 bytes complete the 112-byte
  // record.
  u32 poff = gr(A3) == 0 ? 0 : 40;
  bool keep = stack_arg(4) != 0;
  s32 n = rd16(gr(A0));
  do {
    load3(rec + 80);
    gte_command(0x4A280030);  // RTPT
    // Overflow and facing are judged on the first three vertices; the fourth is projected only for
    // a face that passes.
    if (!pmd_overflowed() && !pmd_dropped(keep)) {
      u32 k = rec + poff;
      // These three points must be stored before RTPS, which shifts the screen FIFO and drops the
      // oldest. The fourth point then appears in register 14.
      wr32(k + 8, gte_read_data(12));
      wr32(k + 16, gte_read_data(13));
      wr32(k + 24, gte_read_data(14));
      gte_load_vertex(0, rec + 80 + 24);
      gte_command(0x4A180001);  // RTPS
      wr32(k + 32, gte_read_data(14));
      // RTPS has pushed the fourth depth behind the first three, so the average covers all four
      // corners.
      gte_command(0x4B68002E);  // AVSZ4
      pmd_link(o, shift, k, 9);
    }
    rec += 112;
  } while (--n > 0);
}

// ---- Sorters ------------------------------------------------------------------------

// Lit flat-textured quadrilaterals: grey lit by the one normal, the link
// inline (length form); stores made before a later rejection stay.
// 0x800272DC tmd_sort_ft4_lit
static void tmd_sort_ft4_lit_(void) {
  using namespace tmd;
  Sort s = args(true);
  u32 prim = s.prim, p = s.packet;
  for (u32 i = 0; i < s.count; i++, prim += 32) {
    u32 nv0 = rd32(prim + 20);
    load(0, s.verts, nv_vertex(nv0));
    load(1, s.verts, rd16(prim + 24));
    load(2, s.verts, rd16(prim + 26));
    gte_command(0x4A280030);  // RTPT
    gte_write_data(RGBC, rule_b(rd8(prim + 3)));
    if (overflowed()) continue;
    gte_command(0x4B400006);  // NCLIP
    // Vertex 3 goes into the slot of vertex 0, which RTPT no longer needs; MAC0 from the clip is
    // not touched by the load.
    load(0, s.verts, rd16(prim + 28));
    if ((s32)gte_read_data(MAC0) <= 0) continue;
    wr32(p + 8, gte_read_data(SXY0));
    wr32(p + 16, gte_read_data(SXY1));
    wr32(p + 24, gte_read_data(SXY2));
    gte_command(0x4A180001);  // RTPS
    for (u32 k = 0; k < 4; k++) wr32(p + 12 + 8 * k, rd32(prim + 4 + 4 * k));
    // A face rejected here leaves p where it was, so the next face writes over the partial packet,
    // which was never linked.
    if (overflowed()) continue;
    gte_command(0x4B68002E);  // AVSZ4
    // The normal reuses the slot of the fourth vertex, so it may be loaded only after RTPS.
    load(0, s.normals, nv_normal(nv0));
    u32 e = entry(s);
    gte_command(0x4B08041B);  // NCCS
    ot_link_len(e, p, 9u << 24);
    // SXY2 is now the fourth corner, pushed by RTPS. RGB2 carries the lit colour with the command
    // code that was passed in through RGBC.
    wr32(p + 32, gte_read_data(SXY2));
    wr32(p + 4, gte_read_data(RGB2));
    p += 40;
  }
  gr(V0) = p;
}


// ---- Sample banks streamed from the disc ---------------------------------------------

namespace bank {

constexpr u32 load_job = 0x8004802C, loading = 0x800508A8, banks = 0x800592C4, voice23_volume = 0x800582FE;
constexpr u32 self = 0x800163E0;
constexpr u32 CdReadyCallback = 0x80040B64, CdGetSector = 0x80040F44, CdPosToInt = 0x800410AC;
constexpr u32 CdIntToPos = 0x80040FA8, cd_control = 0x80040B7C;
constexpr u32 SpuSetTransferStartAddr = 0x8003F808, SpuWritePartly = 0x8003F894;
constexpr u32 SpuIsTransferCompleted = 0x8003F920, SpuSetKeyOnWithAttr = 0x8003F6E0;

// Job fields: +0 file index, +2 sound to start at the end, +3 transfer mark, +4 two disc
// positions, +12 two byte sizes, +20 last sector taken, +24 sectors left, +28 sector buffer.
static inline u32 job(void) { return rd32(load_job); }

// The current file (the job's index) from its first sector.
static inline void start_file(void) {
  s32 n = rds16(job());
  s32 s = (s32)gcall_here(CdPosToInt, job() + 4 + 4 * (u32)n);
  // One less than the first sector, since the ready handler expects the last sector taken plus
  // one.
  wr32(job() + 20, (u32)subw(s, 1));
  wr8(job() + 3, 0);
  // Sizes round up to whole sectors: 5000 bytes give 3.
  wr32(job() + 24, (rd32(job() + 12 + 4 * (u32)n) + 2047) >> 11);
  // While this word is not zero, cmdq_add_bank1 refuses new sounds.
  wr16(loading, 2);
  gcall_here(SpuSetTransferStartAddr, rd32(banks + 20 * (u32)n));
  gcall_here(CdReadyCallback, self);
  gcall_here(cd_control, 6, job() + 4 + 4 * (u32)n, 0);
}

static inline void ready(u32 status) {
  const u32 sp = gr(SP);
  gcall_here(CdReadyCallback, 0);
  if ((status & 0xFF) == 5) {
    // After a disc error the current file starts again from its first sector, and its sound memory
    // is written anew from the bank's start.
    start_file();
  } else if (status == 1) {
    gcall_here(CdGetSector, job() + 28, 3);
    for (u32 i = 0; i < 4; i++) wr8(sp + 16 + i, rd8(job() + 28 + i));
    s32 s = (s32)gcall_here(CdPosToInt, job() + 28);
    bool busy = rd8(job() + 3) && gcall_here(SpuIsTransferCompleted, 0) == 0;
    // While the previous sector is still going to sound memory, the buffer must not be refilled.
    // The sector is let go and the drive is sent back to it, as it is when an unexpected sector
    // arrives.
    if (busy || s != addw(rds32(job() + 20), 1)) {
      gcall_here(CdIntToPos, (u32)addw(rds32(job() + 20), 1), sp + 16);
      gcall_here(CdReadyCallback, self);
      gcall_here(cd_control, 6, sp + 16, 0);
    } else {
      gcall_here(CdGetSector, job() + 28, 512);
      gcall_here(SpuWritePartly, job() + 28, 2048);
      wr32(job() + 24, rd32(job() + 24) - 1);
      if (rds32(job() + 24) > 0) {
        wr32(job() + 20, rd32(job() + 20) + 1);
        gcall_here(CdReadyCallback, self);
      } else {
        // Files are loaded from the highest index down: a job starting at 1 loads file 1, then
        // file 0, and -1 ends it.
        wr16(job(), (u16)(rd16(job()) - 1));
        gcall_here(cd_control, 9, 0, 0);
        if (rds16(job()) >= 0) {
          start_file();
        } else {
          wr16(loading, 0);
          u32 b = rd8(job() + 2);
          // The requested sound starts only if its number lies within bank 0, whose row holds the
          // sound count at +12.
          if (rds16(loading) == 0 && (s32)b < rds32(banks + 12)) {
            const u32 rec = sp + 24;
            // Volume times 32 less one, held to 0..0x3FFF: 0 gives -1 and becomes 0, 127 gives
            // 4063, 512 gives 0x3FFF.
            s32 v = (s16)(u16)(rd16(voice23_volume) * 32u - 1u);
            v = v <= 0 ? 0 : v >= 0x3FFF ? 0x3FFF : v;
            // Bit 23 selects voice 23. The mask 0x93 names just the fields filled in below: left
            // and right volume, pitch and start address. The rest of the record is not set.
            wr32(rec, 0x800000);
            wr32(rec + 4, 0x93);
            wr16(rec + 20, 0x1000);
            wr16(rec + 8, (u16)v);
            wr16(rec + 10, rd16(rec + 8));
            wr32(rec + 28, rd32(banks) + rd32(rd32(banks + 8) + 4 * b));
            gcall_here(SpuSetKeyOnWithAttr, rec);
          }
        }
      }
    }
  }
  // Set on all paths, even after start_file has cleared it, so from the next interrupt on the
  // transfer check applies.
  wr8(job() + 3, 1);
}

}  // namespace bank

// 0x800163E0 stream_cd_ready
static void stream_cd_ready_(void) {
  u32 status = gr(A0);
  frame_down(96);
  bank::ready(status);
  frame_up(96);
}

// ---- Race set-up -----------------------------------------------------------------------

namespace race {

// These words lie inside one block: course is sel + 20 and mode_word is sel + 24. The queue
// routines read both through sel, so they must be set before the call.
constexpr u32 sel = 0x80057408, course = 0x8005741C, mode_word = 0x80057420, alt_models = 0x8005742A, selector = 0x8005742C;
constexpr u32 entrants = 0x80057458, slots = 0x80057464, slot_points = 0x80010CD4;
constexpr u32 link_state = 0x8005AE9C, summary = 0x800583D0;
constexpr u32 cdq_add = 0x80013BD0, rand_ = 0x80044D30, queue_1p = 0x8001CCE0, queue_2p = 0x8001D1B8;
constexpr u32 race_setup = 0x8001C7B8, race_queue_files = 0x8001D694, link_apply_p2 = 0x8001D980;
constexpr u32 link_reset = 0x8001BFD4, link_side = 0x8001DA34;

static inline void add(u32 file, u32 notify, u32 flags) { gcall_here(cdq_add, file, 0, notify, flags); }

}  // namespace race

// 0x8001C748 race_init
static void race_init_(void) {
  u32 job = gr(A0), side = gr(A1);
  frame_down(24);
  if (rd32(race::mode_word) == 6)
    for (u32 i = 0; i < 10; i += 2) wr16(race::sel + i, 0);
  // Clears all 64 bytes of the job before set-up; several modes leave job + 44 untouched and rely
  // on its zero.
  for (s32 i = 60; i >= 0; i -= 4) wr32(job + (u32)i, 0);
  gr(V0) = gcall_here(race::race_setup, job, side);
  frame_up(24);
}

// 0x8001C7B8 race_setup
static void race_setup_(void) {
  using namespace race;
  u32 job = gr(A0), side = gr(A1);
  frame_down(80);
  const u32 sp = gr(SP);
  for (u32 i = 0; i < 20; i++) wr8(sp + 16 + i, rd8(0x80010D3C + i));
  u16 count_low = rd16(entrants);
  wr32(job + 4, 4);
  u32 m = rd32(mode_word);
  u16 sel_half = rd16(selector);
  u32 result = 6;
  switch (m) {
    case 0: {
      wr32(0x8005745C, 0);
      for (u32 k = 0; k < 8; k++) {
        u32 s = slots + 168 * k;
        wr16(s, rd16(0x8005740A));
        wr16(s + 2, 0xFFFF);
        wr16(s + 4, 0xFFFF);
        // Four bytes, at offsets 6, 40, 74 and 108.
        for (u32 t = 6; t <= 108; t += 34) wr8(s + t, 0);
        wr16(s + 142, 0);
        wr32(s + 144, 0);
        // With no entrants yet, the ten values at +148 are also emptied; 0xFFFF reads as -1, which
        // the sum at the end skips.
        if (rd32(entrants) == 0) {
          wr32(0x80057460, 7);
          for (s32 i = 18; i >= 0; i -= 2) wr16(s + 148 + (u32)i, 0xFFFF);
        }
      }
      u32 n = rd32(entrants);
      s32 f = rds16(sp + 16 + 2 * n);
      // For counts 1 and 6 the files are queued under course 16 or 17, then the table's course is
      // put back. With f = 3 and n = 1 the queue sees 16 and course ends as 13.
      wr16(course, (u16)(n == 1 ? 16 : n == 6 ? 17 : f + 10));
      gcall_here(queue_1p, job, sel, n, side);
      wr16(course, (u16)(f + 10));
      wr32(job, 5);
      wr32(job + 4, 0x6BA70);
      result = 7;
      break;
    }
    case 1:
      wr16(course, count_low);
      gcall_here(queue_1p, job, sel, rd32(entrants), side);
      wr32(job, 6);
      wr32(job + 4, 0x5CA70);
      result = 7;
      break;
    case 3:
      wr32(job + 44, 0);
      gcall_here(queue_2p, job, sel);
      wr32(job, 4);
      wr32(job + 4, 0xBE00);
      break;
    case 4: {
      wr32(job + 44, 0);
      gcall_here(queue_2p, job, sel);
      s32 ls = rds32(link_state);
      // In link states 1 and 2 the mode stays 4 and job state 8 spares the link from the reset
      // below; otherwise the mode becomes 2.
      if (ls == 1 || ls == 2) {
        wr32(job, 8);
      } else {
        wr32(job, 7);
        wr32(mode_word, 2);
      }
      wr32(job + 4, 0x4000);
      break;
    }
    case 5:
    case 6:
    case 7:
    case 8:
      gcall_here(race_queue_files, job, sel, (u32)(s32)rds16(course));
      wr32(job, m + 4);
      wr32(job + 4, m == 7 ? 0xBE00 : 0x4000);
      break;
    default: {
      wr32(job + 4, 0x4000);
      wr32(job, 7);
      wr32(job + 44, side);
      // The record's address depends on job + 4, so that word must be set first: 0x4000 gives
      // 0x801EDE00.
      u32 r = gcall_here(link_apply_p2, 0x801F1E00 - rd32(job + 4));
      // Side 2 copies the first player's ten bytes over the second's. Side 1 copies the second's
      // over the first's and takes the course from the record.
      if (side == 2) {
        wr32(job + 44, ~gcall_here(link_side));
        for (u32 i = 0; i < 10; i++) wr8(0x80057412 + i, rd8(sel + i));
      } else if (side == 1) {
        for (u32 i = 0; i < 10; i++) wr8(sel + i, rd8(0x80057412 + i));
        wr16(course, (u16)r);
      }
      gcall_here(queue_2p, job, sel);
      break;
    }
  }
  if (rd32(job) != 8) gcall_here(link_reset);
  // Read again because case 4 may have changed the mode.
  u32 m2 = rd32(mode_word);
  if (m2 == 0 || m2 == 1) {
    s32 n = rds32(entrants);
    s32 total = 0;
    // The values at +148 of the slot chosen by the first selection word; each non-negative one is
    // an index into slot_points.
    u32 vals = 0x800574F8 + 168 * (u32)(s32)rds16(sel);
    for (s32 i = 0; i < n; i++) {
      s32 e = rds16(vals + 2 * (u32)i);
      if (e >= 0) total = addw(total, rds16(slot_points + 2 * (u32)e));
    }
    s32 target = rds16((sel_half ? 0x80048074u : 0x80048060u) + 2 * (u32)n);
    s32 d = subw(target, total), band = -1;
    // The thresholds are entries 1 to 7 of slot_points. The band is the first k whose threshold is
    // below the points still missing, or -1 if there is none.
    for (u32 k = 0; k < 7; k++)
      if (d > rds16(0x80010CD6 + 2 * k)) {
        band = (s32)k;
        break;
      }
    wr32(summary, (u32)n);
    wr32(summary + 4, m2 != 0);
    wr32(summary + 8, (u32)target);
    wr32(summary + 12, (u32)total);
    wr32(summary + 16, rd32(0x80057460));
    wr32(summary + 20, (u32)band);
  }
  frame_up(80);
  gr(V0) = result;
}

// 0x8001D694 race_queue_files
static void race_queue_files_(void) {
  using namespace race;
  u32 job = gr(A0), s = gr(A1);
  s32 course = (s32)gr(A2);
  frame_down(80);
  const u32 sp = gr(SP);
  // Seven words, one file number per rider, so d must lie in 0 to 6.
  for (u32 i = 0; i < 28; i += 4) wr32(sp + 16 + i, rd32(0x80011158 + i));
  s32 r = (s32)gcall_here(rand_);
  s32 d = rds16(s), f = rds16(s + 4), h = rds16(s + 6);
  u32 m = rd32(s + 24);
  s32 g = rds16(0x80010AB4 + 2 * (u32)d);
  add((u32)addw(course, 257), 0, 0x104);
  switch (m) {
    case 5:
      add(296, 0, 0x104);
      add(295, 0, 0x104);
      break;
    case 6: add(298, 0, 0x104); break;
    case 7: add(299, 0, 0x104); break;
    case 8: add(300, 0, 0x104); break;
    default: add(297, 0, 0x104); break;
  }
  add((u32)addw(course, 239), job + 12, 1);
  add(rd32(sp + 16 + 4 * (u32)d), job + 16, 1);
  // One of four files in the rider's group: r = 7 and g = 1 give 3 + 4 + 229 = 236.
  u32 a = (u32)(grem(r, 4) + 4 * g + 229);
  if (m == 6) {
    add(a, job + 20, 1);
  } else if (m == 8) {
    if (d < 6) add(a, job + 20, 1);
    else add(237, job + 24, 1);
  } else {
    add(a, job + 20, 1);
    add(237, job + 24, 1);
  }
  u32 c;
  if (d >= 4 && d <= 6) {
    c = 216 + 2 * (u32)(d - 4);
  } else {
    // Nine files per rider, three for each f: d = 2, f = 1, h = 2 gives 203. With the alternative
    // models on, the same rider takes 223 and h no longer matters.
    c = (u32)(9 * d + 3 * f + h + 180);
    if (rd16(alt_models)) {
      if (d == 3) c = (u32)(f + 225);
      else if (d == 2) c = (u32)(f + 222);
    }
  }
  add(c, job + 32, 1);
  add(228, job + 28, 1);
  frame_up(80);
}

const GameEntry game_main_k[] = {
    GAME_ENTRY(SetPolyG3),
    GAME_ENTRY(pmd_sort_g3),
    GAME_ENTRY(pmd_sort_ft3),
    GAME_ENTRY(pmd_sort_ft4),
    GAME_ENTRY(clip_tri_g_project),
    GAME_ENTRY(clip_tri_g),
    GAME_ENTRY(clip_poly_g),
    GAME_ENTRY(tmd_sort_ft4_lit),
    GAME_ENTRY(stream_cd_ready),
    GAME_ENTRY(race_init),
    GAME_ENTRY(race_setup),
    GAME_ENTRY(race_queue_files),
    GAME_TABLE_END,
};
