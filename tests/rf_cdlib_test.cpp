// The CD library's readable functions on our emulated drive: the file search
// walks the test disc's path table and directory, the read brings the file's
// sectors by DMA from the drive. The library's translated routines (command
// issue, set-up of the directory table, the read's data callback and its
// wait) are stood in for by small host versions that follow the game's
// routines; the interrupt reaches the readable handler whenever the drive
// raises it outside a callback.
#include <array>

#include "cd_drive.h"
#include "rf_harness.h"

namespace {

// The first four are scratch places of the tests, spaced so that a path, a 24-byte file record, a
// position and a sector header do not overlap. SECBUF lies right behind the directory table:
// 0x800555F8 + 128 * 44 = 0x80056BF8.
constexpr u32 PATH = 0x80100000u, REC = 0x80100100u, POS = 0x80100200u, HDR = 0x80100300u;
constexpr u32 BUF = 0x80110000u, SECBUF = 0x80056BF8u;
constexpr u32 SYNC_CB = 0x80050184u, READY_CB = 0x80050188u, SYNC_INTR = 0x80050460u;
constexpr u32 READ_LEFT = 0x800504B0u, READ_START = 0x800504B8u, READ_LAST = 0x800504B4u;
constexpr u32 CD_ISSUE = 0x80041C00u, CD_CONTROL = 0x80040B7Cu, CD_READ_SECTORS = 0x80043134u;
constexpr u32 CD_READ_SYNC = 0x800436E4u, HANDLER = 0x80042730u;

// Nonzero while tick() has the handler running. It keeps a second interrupt from entering the
// handler through tick(), and issue() looks at it to choose how to wait.
int in_irq = 0;
// Counts drive events over a whole test. The waiting loops give up at 200000, so a drive that
// never answers makes a test fail instead of hang.
int steps = 0;

// Arguments not given are zero in v, but n tells game_call how many were. At most four fit.
u32 call(u32 addr, std::initializer_list<u32> a) {
  u32 v[4] = {0, 0, 0, 0};
  int n = 0;
  for (u32 x : a) v[n++] = x;
  return game_call(addr, n, v[0], v[1], v[2], v[3]);
}
// Time in units of 564480 cycles. The limits of 1200 and 60 in read_ready() and read_sync() are
// counted in this unit.
u32 now() { return (u32)(zel_mach->cpu.cycles / 564480); }

// One event of the drive; its interrupt goes to the handler unless a
// callback is running (the waits then poll the drive themselves).
void tick() {
  if (++steps > 200000) return;
  // With an event scheduled the clock jumps straight to it. With none it still has to move, or a
  // wait that ends only by its time limit would not end; 57 such idle steps are enough to advance
  // now() by one.
  if (hw_sched_at[0]) cdt::run_to(hw_sched_at[0]);
  else zel_mach->cpu.cycles += 10000;
  if ((zel_mach->i_stat & 4) && !in_irq) {
    // The pending bit is cleared before the handler runs, so an interrupt raised during the
    // handler stays pending for a later tick instead of being wiped afterwards.
    zel_mach->i_stat &= ~4u;
    in_irq = 1;
    call(HANDLER, {});
    in_irq = 0;
  }
}

void set_ret(u32 v) { zel_mach->cpu.r[2] = v; }
// DATA/CHECK.BIN on the disc, by our own disc layer: first sector and size.
bool find_check(int *first, u32 *size) {
  int dir;
  u32 dsize;
  u8 sec[2048];
  if (!cd_iso_find("DATA", &dir, &dsize) || !cd_read_sector_user(dir, sec)) return false;
  // Walks the ISO 9660 records of the directory's first sector: byte 0 is the record length, 2 the
  // first sector, 10 the size, 32 the name length and 33 the name. A zero length ends the walk.
  for (u32 off = 0; off + 33 < 2048 && sec[off];) {
    // Only the first nine characters are compared, so the name on the disc may carry a version
    // suffix such as ";1".
    if (sec[off + 32] >= 9 && memcmp(sec + off + 33, "CHECK.BIN", 9) == 0) {
      memcpy(first, sec + off + 2, 4);
      memcpy(size, sec + off + 10, 4);
      return true;
    }
    off += sec[off];
  }
  return false;
}
std::string get_name(u32 at) {
  std::string s;
  // The 64-character limit keeps a text without its closing zero from running on through memory.
  for (u8 c; (c = rf_rd8(at + (u32)s.size())) != 0 && s.size() < 64;) s += (char)c;
  return s;
}

class CdLib : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    // The drive is loaded after the base set-up, and the step that follows it sets only registers.
    // The library's tables and variables are then written by hand below, as the readable functions
    // and the host versions both read them from guest memory.
    cdt::fresh(cdt::EU);
    rf_reset_machine_keep_drive();
    in_irq = steps = 0;
    // The library reaches the hardware through pointers kept in memory. These are the four CD
    // ports, followed by two memory control registers, the DMA control register and the three
    // registers of DMA channel 3, the CD's.
    for (u32 k = 0; k < 4; k++) rf_wr32(0x80050448 + 4 * k, 0x1F801800 + k);
    rf_wr32(0x80050458, 0x1F801020);
    rf_wr32(0x8005047C, 0x1F801018);
    rf_wr32(0x80050480, 0x1F8010F0);
    rf_wr32(0x80050484, 0x1F8010B0);
    rf_wr32(0x80050488, 0x1F8010B4);
    rf_wr32(0x8005048C, 0x1F8010B8);
    for (u32 c = 0; c < 32; c++) rf_wr32(0x80050348 + 4 * c, 1);  // every acknowledge carries the status
    // Parameter bytes per command, as issue() reads them: three for set-location (0x02) and one
    // for set-mode (0x0E). Entries left at zero send no parameters.
    rf_wr32(0x800503C8 + 4 * 0x02, 3);
    rf_wr32(0x800503C8 + 4 * 0x0E, 1);
    rf_wr32(0x80050248 + 4 * 0x09, 1);  // pause: acknowledge, then completion
    // For command 0x06 issue() also clears the ready byte at 0x80050461, and the next table makes
    // control() send a set-location first when a position is given.
    rf_wr32(0x800502C8 + 4 * 0x06, 1);
    rf_wr32(0x800500FC + 4 * 0x06, 1);
    // A 16-bit store covers two state bytes: SYNC_INTR becomes 2, so no command counts as
    // outstanding, and the ready byte after it becomes 0.
    rf_wr16(SYNC_INTR, 2);
    rf_wr32(0x80050494, 1);  // the directory table is to be built
    rf_wr16(0x80011FB8, '.');  // the game's names of a directory and its parent
    rf_wr32(0x80011FBC, '.' | '.' << 8);
    // Port 2 is the interrupt enable register only while index 1 is selected. The mask 0x1F lets
    // the drive's interrupts through, and index 0 is put back for ordinary use.
    cd_write(0, 1);
    cd_write(2, 0x1F);
    cd_write(0, 0);

    // Calls to these guest addresses go to the readable functions by name. That lets the host
    // versions below call them by address, and lets the two kinds nest in either direction.
    struct {
      u32 addr;
      const char *name;
    } readable[] = {
        {0x800416B4, "CD_sync"},       {0x80041934, "CD_ready"},     {0x8004112C, "CD_getintr"},
        {0x800420A4, "CD_flush"},      {0x80040CB4, "CdControlF"},   {0x80040FA8, "CdIntToPos"},
        {0x800410AC, "CdPosToInt"},    {0x80040F44, "CdGetSector"},  {0x80042620, "CD_getsector"},
        {0x80042DE0, "CD_searchdir"},  {0x80042AE0, "cd_namecmp"},   {0x80042E88, "CD_cachefile"},
        {0x800433E8, "cd_read_retry"}, {0x80043604, "CdRead"},       {0x80042730, "CD_intr_handler"},
    };
    for (auto &r : readable) rf_mock_readable(r.addr, r.name);

    // This is what makes a polling loop advance: one call lets one drive event happen, and with it
    // perhaps an interrupt, before the time is returned.
    rf_mock(0x8003BE30, {}, [](RfMock &) {  // vsync_wait(-1): the time passes
      tick();
      set_ret(now());
    });
    rf_mock(0x8003C168, {}, [](RfMock &) { set_ret((u32)in_irq); });
    rf_mock(0x80044D50);  // printf
    rf_mock(0x80044C88);  // puts
    // The unbounded comparison is the bounded one with a limit too large to reach; cmp() stops at
    // the closing zero.
    rf_mock(0x80044CC0, {}, [](RfMock &) { set_ret(cmp(zel_mach->cpu.r[4], zel_mach->cpu.r[5], 0x7FFFFFFF)); });
    rf_mock(0x80044CD0, {}, [](RfMock &) { set_ret(cmp(zel_mach->cpu.r[4], zel_mach->cpu.r[5], zel_mach->cpu.r[6])); });
    rf_mock(0x80040B4C, {}, [](RfMock &) { swap_word(SYNC_CB); });
    rf_mock(0x80040B64, {}, [](RfMock &) { swap_word(READY_CB); });
    rf_mock(0x800409C0, {}, [](RfMock &) { set_ret(rf_rd8(0x80050194)); });
    rf_mock(0x800409D0, {}, [](RfMock &) { set_ret(rf_rd8(0x800501A4)); });
    // Answers with the address, not the contents, of the four bytes in which issue() keeps the
    // last set-location.
    rf_mock(0x800409F0, {0x800501A0});
    rf_mock(0x80040A6C, {}, [](RfMock &) { set_ret(call(0x800420A4, {})); });
    rf_mock(0x80040B2C, {}, [](RfMock &) { set_ret(call(0x80041934, {zel_mach->cpu.r[4], zel_mach->cpu.r[5]})); });
    rf_mock(CD_ISSUE, {}, [](RfMock &) { issue(); });
    rf_mock(CD_CONTROL, {}, [](RfMock &) { set_ret(control(zel_mach->cpu.r[4], zel_mach->cpu.r[5], zel_mach->cpu.r[6])); });
    // Success needs both halves: the command was accepted, and the wait for its completion
    // answered 2. When control() fails, the wait is skipped.
    rf_mock(0x80040DE0, {}, [](RfMock &) {
      u32 c = zel_mach->cpu.r[4], p = zel_mach->cpu.r[5], res = zel_mach->cpu.r[6];
      set_ret(control(c, p, res) && call(0x800416B4, {0, res}) == 2);
    });
    rf_mock(CD_READ_SECTORS, {}, [](RfMock &) {
      // The arguments are copied out first, because the nested calls load their own values into
      // the same registers.
      u32 n = zel_mach->cpu.r[4], sector = zel_mach->cpu.r[5], dst = zel_mach->cpu.r[6];
      call(0x80040FA8, {sector, POS});
      control(0x02, POS, 0);
      call(0x80043604, {n, dst, 0x80});
      // Turns the wait's answer round: 0 sectors left becomes 1 for success, while a timeout's -1
      // becomes 0.
      set_ret(call(CD_READ_SYNC, {0, 0}) == 0);
    });
    rf_mock(CD_READ_SYNC, {}, [](RfMock &) { read_sync(); });
    rf_mock(0x800431D4, {}, [](RfMock &) { read_ready(); });
    rf_mock(0x80042B00, {}, [](RfMock &) { new_media(); });
  }

  // The fixture's fresh machine, keeping the drive that fresh() loaded.
  static void rf_reset_machine_keep_drive() {
    // Registers 29, 28 and 31 are the stack pointer, global pointer and return address. The status
    // value leaves the interrupt enable bit clear, so in these tests the handler is entered by
    // explicit calls from tick() and issue().
    zel_mach->cpu.r[29] = RF_SP;
    zel_mach->cpu.r[28] = RF_GP;
    zel_mach->cpu.r[31] = RF_RET;
    zel_mach->cpu.cop0[12] = 0x40000000u;
  }

  // The answer is the difference of the first unequal bytes taken as unsigned, or 0 if the texts
  // match up to a common zero or for n bytes.
  static u32 cmp(u32 a, u32 b, u32 n) {
    for (u32 i = 0; i < n; i++) {
      u8 x = rf_rd8(a + i), y = rf_rd8(b + i);
      if (x != y) return (u32)((int)x - (int)y);
      if (!x) break;
    }
    return 0;
  }
  static void swap_word(u32 at) {
    // The old word is read before the store, since the caller gets it back to restore later.
    u32 old = rf_rd32(at);
    rf_wr32(at, zel_mach->cpu.r[4]);
    set_ret(old);
  }

  // The library's command issuer.
  static void issue() {
    u32 cmd = zel_mach->cpu.r[4] & 0xFF, param = zel_mach->cpu.r[5], result = zel_mach->cpu.r[6], nowait = zel_mach->cpu.r[7];
    u32 np = rf_rd32(0x800503C8 + 4 * cmd);
    // A command that needs parameters but got a null pointer is refused with -2 before any state
    // or port is touched.
    if (np && !param) return set_ret((u32)-2);
    // Waits for the previous command first. Clearing SYNC_INTR while that one was still running
    // would let its completion pass for the new command's.
    call(0x800416B4, {0, 0});
    if (cmd == 0x02)
      for (u32 i = 0; i < 4; i++) rf_wr8(0x800501A0 + i, rf_rd8(param + i));
    if (cmd == 0x0E) rf_wr8(0x800501A4, rf_rd8(param));
    // Must come before the command is written: a 2 left over from the last command would end the
    // wait below at once.
    rf_wr8(SYNC_INTR, 0);
    if (rf_rd32(0x800502C8 + 4 * cmd)) rf_wr8(0x80050461, 0);
    cd_write(0, 0);
    // The parameters go in before the command byte, because writing the command starts it with
    // what the parameter queue holds.
    for (u32 i = 0; i < np; i++) cd_write(2, rf_rd8(param + i));
    rf_wr8(0x800501A5, (u8)cmd);
    cd_write(1, (u8)cmd);
    if (nowait) return set_ret(0);
    while (rf_rd8(SYNC_INTR) == 0 && steps < 200000) {
      // Inside a callback tick() does not deliver interrupts, so the loop moves the drive and
      // calls the handler itself. Without this branch a command issued from a callback, such as
      // the pause at the end of a read, would wait until the step limit.
      if (in_irq) {
        steps++;
        if (hw_sched_at[0]) cdt::run_to(hw_sched_at[0]);
        zel_mach->i_stat &= ~4u;
        call(HANDLER, {});
      } else {
        tick();
      }
    }
    if (result)
      for (u32 i = 0; i < 8; i++) rf_wr8(result + i, rf_rd8(0x80054FD0 + i));
    // State 5 is the drive's error answer and gives -1, which control() takes as a failed attempt.
    set_ret(rf_rd8(SYNC_INTR) == 5 ? (u32)-1 : 0);
  }

  static u32 control(u32 cmd, u32 param, u32 result) {
    for (int k = 0; k < 4; k++) {
      // A failed set-location skips the command and uses up the attempt, so a command is not sent
      // against an old position. The set-location gets no result buffer; the caller's is filled by
      // the command alone.
      if (param && rf_rd32(0x800500FC + 4 * cmd) && call(CD_ISSUE, {2, param, 0, 0}) != 0) continue;
      if (call(CD_ISSUE, {cmd, param, result, 0}) == 0) return 1;
    }
    return 0;
  }

  // The data callback of a read. State 1 with sectors still wanted takes one sector; anything else
  // marks the read as failed with -1 in READ_LEFT, which the checks further down turn into a
  // retry.
  static void read_ready() {
    u32 state = zel_mach->cpu.r[4] & 0xFF, result = zel_mach->cpu.r[5];
    s32 left = (s32)rf_rd32(READ_LEFT);
    if (state == 1 && left > 0) {
      s32 words = (s32)rf_rd32(0x800504AC);
      // 512 words are the 2048 bytes of user data. In that mode three header words come out of the
      // drive's buffer ahead of the data and must be taken first; their position shows whether
      // this is the expected sector.
      if (words == 512) {
        call(0x80040F44, {HDR, 3});
        if (call(0x800410AC, {HDR}) != rf_rd32(0x800504BC)) rf_wr32(READ_LEFT, (u32)-1);
      }
      u32 ptr = rf_rd32(0x800504A4);
      // The sector is taken even after a header mismatch. READ_LEFT then goes from -1 to -2, which
      // is still negative and so still leads to the retry.
      call(0x80040F44, {ptr, (u32)words});
      rf_wr32(0x800504A4, ptr + 4 * (u32)words);
      rf_wr32(READ_LEFT, rf_rd32(READ_LEFT) - 1);
      rf_wr32(0x800504BC, rf_rd32(0x800504BC) + 1);
    } else {
      rf_wr32(READ_LEFT, (u32)-1);
    }
    rf_wr32(READ_LAST, now());
    if ((s32)rf_rd32(READ_LEFT) < 0) call(0x800433E8, {1});
    // The limit runs from the start of the read, not from the last sector, so repeated retries
    // cannot prolong it by themselves unless READ_START is set anew.
    bool late = now() > rf_rd32(READ_START) + 1200;
    if (late) rf_wr32(READ_LEFT, (u32)-1);
    if (rf_rd32(READ_LEFT) == 0 || late) {
      // The saved callbacks go back before the pause is issued and before the user's callback
      // runs, so that neither happens with the read's own callbacks in place.
      rf_wr32(SYNC_CB, rf_rd32(0x800504C0));
      rf_wr32(READY_CB, rf_rd32(0x800504C4));
      control(0x09, 0, 0);
      u32 cb = rf_rd32(0x80050498);
      // The caller's callback gets 2 when no sectors are left and 5 when the read was given up.
      if (cb) call(cb, {rf_rd32(READ_LEFT) ? 5u : 2u, result});
    }
  }

  static void read_sync() {
    u32 mode = zel_mach->cpu.r[4], result = zel_mach->cpu.r[5];
    s32 ans;
    do {
      // Lets the drive move on by one event. The count is read only after it, so it includes a
      // sector that has just arrived.
      u32 t = call(0x8003BE30, {0xFFFFFFFF});
      s32 left = (s32)rf_rd32(READ_LEFT);
      // Three outcomes: -1 once the whole read has taken over 1200 units; a retry if the callback
      // flagged an error or no sector came for more than 60; otherwise the sectors left. Mode 0
      // repeats while the answer is positive, other modes look once.
      if (t > rf_rd32(READ_START) + 1200) ans = -1;
      else if (left < 0 || t > rf_rd32(READ_LAST) + 60) {
        call(0x800433E8, {1});
        ans = (s32)rf_rd32(0x8005049C);
      } else {
        ans = left;
      }
    } while (mode == 0 && ans > 0 && steps < 200000);
    call(0x80040B2C, {1, result});
    set_ret((u32)ans);
  }

  // The directory table from the volume descriptor and the path table.
  static void new_media() {
    if (!call(CD_READ_SECTORS, {1, 16, SECBUF})) return set_ret(0);
    // ISO 9660 puts the volume descriptor in sector 16 with "CD001" at byte 1. The mask turns the
    // guest address into an offset in RAM, 0x80056BF8 into 0x56BF8.
    if (memcmp(zel_mach->ram + (SECBUF & 0x1FFFFF) + 1, "CD001", 5) != 0) return set_ret(0);
    // The path table's sector has to be fetched now, as the next read reuses the same buffer.
    u32 pt = rf_rd32(SECBUF + 140);
    if (!call(CD_READ_SECTORS, {1, pt, SECBUF})) return set_ret(0);
    u32 off = 0, i = 0;
    while (off < 2048 && rf_rd8(SECBUF + off) && i < 128) {
      // A table record is 44 bytes: number at 0, parent at 4, sector at 8 and name at 12. The loop
      // stops at 128 records, where the sector buffer begins.
      u32 nl = rf_rd8(SECBUF + off), rec = 0x800555F8 + 44 * i;
      rf_wr32(rec, i + 1);
      // The low byte of the parent is enough, because the table holds no more than 128
      // directories.
      rf_wr32(rec + 4, rf_rd8(SECBUF + off + 6));
      u32 sec = 0;
      // Put together byte by byte, as the field need not be aligned; in the root's record it
      // starts at offset 2.
      for (int b = 0; b < 4; b++) sec |= (u32)rf_rd8(SECBUF + off + 2 + (u32)b) << (8 * b);
      rf_wr32(rec + 8, sec);
      for (u32 k = 0; k < nl; k++) rf_wr8(rec + 12 + k, rf_rd8(SECBUF + off + 8 + k));
      rf_wr8(rec + 12 + nl, 0);
      // Records are padded to an even length. The root's one-byte name takes 8 + 1 + 1 = 10 bytes,
      // and a record for "DATA" takes 8 + 4 = 12.
      off += 8 + nl + (nl & 1);
      i++;
    }
    // A parent of 0 marks the end of the table. A full table gets no mark, since that would land
    // in the sector buffer being read.
    if (i < 128) rf_wr32(0x800555F8 + 44 * i + 4, 0);
    // No directory counts as cached any more; otherwise a search could answer with records of the
    // previous disc.
    rf_wr32(0x80050490, 0);
    set_ret(1);
  }

  u32 search(const std::string &path) {
    for (size_t i = 0; i <= path.size(); i++) rf_wr8(PATH + (u32)i, i < path.size() ? (u8)path[i] : 0);
    // The filler makes a record that the search left alone, or filled only in part, differ from a
    // real one.
    for (u32 i = 0; i < 24; i++) rf_wr8(REC + i, 0xEE);
    rf_args({REC, PATH});
    return rf_call("CdSearchFile");
  }
};

TEST_F(CdLib, SearchFindsFilesOnTheTestDiscAndMissesOthers) {
  int first;
  u32 size;
  ASSERT_TRUE(find_check(&first, &size));
  u32 rec = search("\\DATA\\CHECK.BIN;1");
  ASSERT_NE(rec, 0u);
  // The returned pointer must lie a whole number of 24-byte records from the start of the cache.
  EXPECT_EQ((rec - 0x80054FF8u) % 24, 0u) << "a record of the directory cache";
  EXPECT_EQ(rf_rd32(REC + 4), size);
  EXPECT_EQ(rf_rd32(REC + 4), 10000u);
  EXPECT_EQ(get_name(REC + 8), "CHECK.BIN;1");
  rf_wr32(POS, rf_rd32(REC));
  rf_args({POS});
  EXPECT_EQ(rf_call("CdPosToInt"), (u32)first);

  EXPECT_EQ(search("\\DATA\\MISSING.BIN;1"), 0u);
  EXPECT_EQ(search("\\NODIR\\CHECK.BIN;1"), 0u);
  EXPECT_EQ(search("DATA\\CHECK.BIN;1"), 0u) << "no leading backslash";
  // Forty characters do not fit the 32-byte component buffer, so the path has to be refused.
  EXPECT_EQ(search("\\" + std::string(40, 'A') + "\\CHECK.BIN;1"), 0u) << "a component longer than the buffer";
  ASSERT_TRUE(cd_iso_find("SYSTEM.CNF", &first, &size));
  ASSERT_NE(search("\\SYSTEM.CNF;1"), 0u) << "the root, another directory for the cache";
  EXPECT_EQ(rf_rd32(REC + 4), size);
  EXPECT_EQ(rf_rd32(0x80050490), 1u) << "the root's directory is cached";
  EXPECT_EQ(rf_rd32(READY_CB), 0u) << "the reads left the callbacks as they found them";
}

// A directory's first two records take their names from the game's two
// texts (2 bytes, then 3), the others from the disc, each with its size.
TEST_F(CdLib, DirectoryCacheNamesItsFirstRecordsFromTheGamesTexts) {
  constexpr u32 CACHE = 0x80054FF8;
  // Distinct letters replace the dots from SetUp: the first text becomes "ij" and the second
  // "mno". Names built in instead of copied from these addresses would not match.
  for (u32 a = 0x80011FB4; a < 0x80011FC4; a++) rf_wr8(a, (u8)(0x61 + (a & 0xF)));
  int first;
  u32 size;
  ASSERT_TRUE(find_check(&first, &size));
  ASSERT_NE(search("\\DATA\\CHECK.BIN;1"), 0u);
  for (u32 k = 0; k < 2; k++) EXPECT_EQ(rf_rd8(CACHE + 8 + k), rf_rd8(0x80011FB8 + k)) << k;
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(rf_rd8(CACHE + 24 + 8 + k), rf_rd8(0x80011FBC + k)) << k;
  bool seen = false;
  for (u32 i = 2; i < 64 && rf_rd8(CACHE + 24 * i + 8); i++)
    if (get_name(CACHE + 24 * i + 8) == "CHECK.BIN;1") {
      seen = true;
      EXPECT_EQ(rf_rd32(CACHE + 24 * i + 4), size);
    }
  EXPECT_TRUE(seen);
}

// A full cache of 64 records is searched to its end and no further: the
// directory table right after it is not a 65th record, even where its bytes
// spell the name sought.
TEST_F(CdLib, SearchStopsAtTheCachesSixtyFourthRecord) {
  constexpr u32 CACHE = 0x80054FF8, TABLE = 0x800555F8;
  rf_wr32(0x80050494, rf_rd32(0x8005019C));  // no new medium
  rf_wr32(0x80050490, 1);                    // the root's directory is cached
  for (u32 i = 0; i < 64; i++) {
    // The units digit is stored before the tens digit, so record 63 becomes 'F', '3', '6'. The 64
    // names are all different, and "F36" can only be the last.
    rf_wr32(CACHE + 24 * i + 8, 0x00303046u + ((i % 10) << 8) + ((i / 10) << 16));  // "F00".."F36"
    rf_wr32(CACHE + 24 * i + 12, 0);
  }
  // A 65th record would begin at CACHE + 24 * 64, which is TABLE itself. Its name field would be
  // the table's word at 8, the root's sector, so that word spells the name sought.
  rf_wr32(TABLE + 0, 1);
  rf_wr32(TABLE + 4, 1);                                   // the root: parent 1,
  rf_wr32(TABLE + 8, 'A' | 'B' << 8 | ';' << 16 | '1' << 24);  // a sector word that reads "AB;1",
  rf_wr32(TABLE + 12, 0);                                  // and the empty name
  rf_wr32(TABLE + 44 + 4, 0);
  EXPECT_EQ(search("\\AB;1"), 0u);
  // A marker right after the 24-byte record, to catch a copy that runs one word too far.
  rf_wr32(REC + 24, 0x12345678);
  EXPECT_EQ(search("\\F36"), CACHE + 24 * 63) << "the 64th record is searched";
  for (u32 w = 0; w < 24; w += 4) EXPECT_EQ(rf_rd32(REC + w), rf_rd32(CACHE + 24 * 63 + w)) << w;
  EXPECT_EQ(rf_rd32(REC + 24), 0x12345678u) << "six words copied, not seven";
}

// The library's reports by debug level: each printf with its text and
// arguments (the component buffer is the frame's, at sp+16), the directory
// read's line per record with its stack words, and nothing at level 0.
TEST_F(CdLib, SearchReportsByDebugLevel) {
  constexpr u32 PRINTF = 0x80044D50, DEBUG = 0x80050190, BUF = RF_SP - 72 + 16, CACHE = 0x80054FF8;
  RfMock &pf = rf_mock_at(PRINTF);
  // Splits the reports by format address: true gives the lines printed per record, false the rest,
  // in the order of the calls.
  auto lines = [&](bool records) {
    std::vector<std::pair<u32, u32>> v;
    for (const RfCall &c : pf.calls)
      if (records == (c.a[0] == 0x80011FC0u)) v.push_back({c.a[0], c.a[1]});
    return v;
  };
  rf_wr32(DEBUG, 2);
  ASSERT_NE(search("\\DATA\\CHECK.BIN;1"), 0u);
  const size_t n = lines(true).size();
  ASSERT_GE(n, 3u);
  // The first entry takes its argument from the call itself, so only its format is checked. The
  // second must carry the number of record lines counted above.
  const std::vector<std::pair<u32, u32>> found = {
      {0x80011F9C, pf.calls[0].a[1]}, {0x80011FDC, (u32)n}, {0x80011E60, BUF}, {0x80011E80, BUF}};
  EXPECT_EQ(lines(false), found);
  for (u32 i = 0; i < 3; i++) {
    // Call 0 is the heading, so record i is call 1 + i. Three position bytes travel in registers,
    // and the size and name follow on the stack.
    const RfCall &c = pf.calls[1 + i];
    const u32 e = CACHE + 24 * i;
    EXPECT_EQ(c.a[0], 0x80011FC0u) << i;
    EXPECT_EQ(c.a[1], rf_rd8(e)) << i;
    EXPECT_EQ(c.a[2], rf_rd8(e + 1)) << i;
    EXPECT_EQ(c.a[3], rf_rd8(e + 2)) << i;
    EXPECT_EQ(c.stack[0], rf_rd32(e + 4)) << "the size at sp+16, record " << i;
    EXPECT_EQ(c.stack[1], e + 8) << "the name at sp+20, record " << i;
  }

  struct Case {
    u32 level;
    const char *path;
    std::vector<std::pair<u32, u32>> want;
  } cases[] = {
      {1, "\\DATA\\MISSING.BIN;1", {{0x80011E8C, BUF}}},
      {1, "\\NODIR\\CHECK.BIN;1", {{0x80011E2C, PATH}}},
      {1, "\\DATA\\CHECK.BIN;1", {}},
      {0, "\\DATA\\MISSING.BIN;1", {}},
      {0, "\\NODIR\\CHECK.BIN;1", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.level << " " << c.path);
    pf.calls.clear();
    rf_wr32(DEBUG, c.level);
    search(c.path);
    EXPECT_EQ(lines(false), c.want);
  }
  rf_wr32(DEBUG, 1);
  pf.calls.clear();
  EXPECT_EQ(search("\\DATA\\MISSING.BIN;1"), 0u);
  // The search has returned, but its stack frame still holds the text because nothing has
  // overwritten it since.
  EXPECT_EQ(get_name(BUF), "MISSING.BIN;1") << "the name sought, in the frame's buffer";
}

// The search's steps with its callees stood in for: a new medium that cannot
// be read, the depth limit at the eighth backslash, a directory cache that
// fails (0) or keeps the old records (-1), the paths that name no file; each
// callee with its arguments and the frame's buffer, each report by level.
class CdSearchSteps : public RfFixture {};

TEST_F(CdSearchSteps, DepthMediumAndCacheAnswers) {
  constexpr u32 NEW_MEDIA = 0x80042B00u, SEARCHDIR = 0x80042DE0u, CACHEFILE = 0x80042E88u, NAMECMP = 0x80042AE0u;
  constexpr u32 PRINTF = 0x80044D50u, DEBUG = 0x80050190u, SEEN = 0x80050494u, SHELL = 0x8005019Cu;
  constexpr u32 CACHE = 0x80054FF8u, FRAME = RF_SP - 72, NAMEBUF = FRAME + 16;
#define D31 "\\DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"  // a backslash and 31 characters
  struct Case {
    const char *path;
    bool new_disc;
    u32 media_ok, cache_answer, debug;
    // The mock answers with the directory it was given plus one, so the depth can be read off: "",
    // "A" goes from 1 to 2 to 3, and 3 is handed to the cache. With eight lookups the limit is met
    // and the cache is not asked.
    std::vector<std::string> dirs;       // components looked up, from directory 1
    s32 cached;                          // directory handed to the cache, -1 none
    std::vector<std::array<u32, 3>> reports;  // format, a1, a2
    u32 v0;
    bool mends = false;  // a name too long for the guest's buffer
  } cases[] = {
      {"\\FILE;1", true, 0, 1, 1, {}, -1, {}, 0},
      {"\\FILE;1", true, 1, 1, 1, {""}, 1 + 1, {}, CACHE + 48},
      {"\\A\\B\\C\\D\\E\\F\\FILE;1", false, 1, 1, 1, {"", "A", "B", "C", "D", "E", "F"}, 8, {}, CACHE + 48},
      {"\\A\\B\\C\\D\\E\\F\\G\\FILE;1", false, 1, 1, 1, {"", "A", "B", "C", "D", "E", "F", "G"}, -1,
       {{0x80011E10u, PATH, 8}}, 0},
      {"\\A\\B\\C\\D\\E\\F\\G\\H\\FILE;1", false, 1, 1, 0, {"", "A", "B", "C", "D", "E", "F", "G"}, -1, {}, 0},
      {"\\A\\FILE;1", false, 1, 0, 1, {"", "A"}, 3, {{0x80011E44u, 0, 0}}, 0},
      {"\\A\\FILE;1", false, 1, 0, 0, {"", "A"}, 3, {}, 0},
      {"\\A\\FILE;1", false, 1, (u32)-1, 1, {"", "A"}, 3, {}, CACHE + 48},
      {"\\A\\.", false, 1, 1, 1, {"", "A"}, 3, {}, CACHE},  // the cache's first record is searched too
      {"\\A\\OTHER;1", false, 1, 1, 1, {"", "A"}, 3, {{0x80011E8Cu, NAMEBUF, 0}}, 0},
      {"\\", false, 1, 1, 1, {""}, -1, {{0x80011E2Cu, PATH, 0}}, 0},
      {"\\A\\", false, 1, 1, 1, {"", "A"}, 3, {{0x80011E8Cu, NAMEBUF, 0}}, 0},  // an empty file name
      {"\\NO\\FILE;1", false, 1, 1, 1, {"", "NO"}, -1, {{0x80011E2Cu, PATH, 0}}, 0},
      {D31 "\\FILE;1", false, 1, 1, 1, {"", D31 + 1}, 3, {}, CACHE + 48},  // the buffer's longest name
      {D31 "D\\FILE;1", false, 1, 1, 1, {""}, -1, {{0x80011E2Cu, PATH, 0}}, 0, true},
      {"\\A" D31, false, 1, 1, 1, {"", "A"}, 3, {{0x80011E8Cu, NAMEBUF, 0}}, 0},
      {"\\A" D31 "D", false, 1, 1, 1, {"", "A"}, -1, {{0x80011E2Cu, PATH, 0}}, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.new_disc ? " on a new disc" : "") + " cache " +
                 std::to_string((s32)c.cache_answer) + " level " + std::to_string(c.debug));
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    std::string p = c.path;
    for (size_t i = 0; i <= p.size(); i++) rf_wr8(PATH + (u32)i, i < p.size() ? (u8)p[i] : 0);
    for (u32 i = 0; i < 24; i++) rf_wr8(REC + i, 0xEE);
    const char *names[] = {".", "..", "FILE;1"};
    for (u32 i = 0; i < 3; i++) {
      // The bytes before the name differ from record to record, starting at 0x30, 0x38 and 0x40,
      // so the copy checked at the end shows which record it came from.
      for (u32 k = 0; k < 8; k++) rf_wr8(CACHE + 24 * i + k, (u8)(0x30 + 8 * i + k));
      for (u32 k = 0; k <= strlen(names[i]); k++) rf_wr8(CACHE + 24 * i + 8 + k, (u8)names[i][k]);
    }
    rf_wr32(SHELL, 4);
    // A new disc is a seen count that differs from the shell count, here 3 against 4.
    rf_wr32(SEEN, c.new_disc ? 3 : 4);
    rf_wr32(DEBUG, c.debug);
    std::vector<std::string> dirs;
    rf_mock(NEW_MEDIA, {c.media_ok});
    // Captures the case's own list by reference; the mocks are cleared at the top of the next
    // case, after the list is gone but before anything is called.
    rf_mock(SEARCHDIR, {}, [&dirs](RfMock &) {
      const std::string n = get_name(zel_mach->cpu.r[5]);
      dirs.push_back(n);
      set_ret(n == "NO" ? (u32)-1 : zel_mach->cpu.r[4] + 1);
    });
    rf_mock(CACHEFILE, {c.cache_answer});
    rf_mock(NAMECMP, {}, [](RfMock &) {
      // Compares at most twelve characters.
      set_ret(get_name(zel_mach->cpu.r[4]).substr(0, 12) == get_name(zel_mach->cpu.r[5]).substr(0, 12));
    });
    RfMock &pf = rf_mock(PRINTF);
    rf_args({REC, PATH});
    game_departed = 0;
    EXPECT_EQ(rf_call("CdSearchFile"), c.v0);
    EXPECT_EQ(game_departed != 0, c.mends) << "a departure only where the guest would overrun";
    EXPECT_EQ(dirs, c.dirs);
    // The seen count moves to 4 only after the new medium was read. On failure it stays 3, so the
    // next search still finds the disc new.
    EXPECT_EQ(rf_rd32(SEEN), c.new_disc && c.media_ok ? 4u : c.new_disc ? 3u : 4u);
    for (const RfCall &k : rf_calls) {
      EXPECT_EQ(k.sp, FRAME) << std::hex << k.addr;
      if (k.addr == SEARCHDIR || k.addr == NAMECMP) {
        EXPECT_EQ(k.a[1], NAMEBUF) << "the frame's buffer";
      }
    }
    u32 n_new = 0, n_cache = 0, dir_cached = 0;
    for (const RfCall &k : rf_calls) {
      n_new += k.addr == NEW_MEDIA;
      if (k.addr == CACHEFILE) n_cache++, dir_cached = k.a[0];
    }
    EXPECT_EQ(n_new, c.new_disc ? 1u : 0u);
    EXPECT_EQ(n_cache, c.cached >= 0 ? 1u : 0u);
    EXPECT_EQ(dir_cached, c.cached >= 0 ? (u32)c.cached : 0u);
    std::vector<std::array<u32, 3>> reports;
    // Arguments that a format does not fix are set to zero before the comparison: a1 for
    // 0x80011E44, and a2 for all but the depth report.
    for (const RfCall &k : pf.calls)
      reports.push_back({k.a[0], k.a[0] == 0x80011E44u ? 0 : k.a[1], k.a[0] == 0x80011E10u ? k.a[2] : 0});
    EXPECT_EQ(reports, c.reports);
    for (u32 w = 0; w < 24; w += 4)
      EXPECT_EQ(rf_rd32(REC + w), c.v0 ? rf_rd32(c.v0 + w) : 0xEEEEEEEEu) << "the record's word " << w;
  }
}
#undef D31

// The directory cache from one sector: the records up to the sector's end
// or the 64th (never over the directory table that follows the cache), names
// cut to the record's field, and a failed read that keeps the cache as it was.
TEST_F(CdSearchSteps, DirectoryCacheBoundsAndReadFailure) {
  constexpr u32 READ_SECTORS = 0x80043134u, INT2POS = 0x80040FA8u, PRINTF = 0x80044D50u, DEBUG = 0x80050190u;
  constexpr u32 CACHED = 0x80050490u, CACHE = 0x80054FF8u, TABLE = 0x800555F8u, SEC_END = 0x800573F8u;
  struct Case {
    const char *what;
    s32 cached;
    // Only a read answer of 1 counts as success; a 2 is expected to fail like a 0. The record
    // length sets the limit that is met: 64 gives 2048 / 64 = 32 records, while 31 gives 66, more
    // than the cache holds.
    u32 read_answer, reclen, debug;
    u32 made;  // records expected; ignored when the read fails or the directory is cached
  } cases[] = {
      {"already cached", 3, 1, 64, 2, 0},     {"read fails", 1, 0, 64, 1, 0},   {"read fails quietly", 1, 0, 64, 0, 0},
      {"read answers 2", 1, 2, 64, 1, 0},     {"to the sector's end", 1, 1, 64, 2, 32},
      {"to the 64th record", 0, 1, 31, 0, 64}, {"one record short", 0, 1, 32, 0, 63},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    rf_wr32(CACHED, (u32)c.cached);
    rf_wr32(DEBUG, c.debug);
    rf_wr32(TABLE + 44 * 2 + 8, 0x1234);  // directory 3's sector
    rf_wr16(0x80011FB8, 'x' | 'y' << 8);
    rf_wr32(0x80011FBC, 'p' | 'q' << 8 | 'r' << 16);
    // The filler also covers the first 16 bytes of the directory table, so a write past record 64
    // shows. It stops well short of directory 3's sector, at TABLE + 96.
    for (u32 a = CACHE; a < TABLE + 16; a++) rf_wr8(a, 0xEE);
    std::vector<u8> sec(2048 + 64, 0);
    u32 recs = 0;
    for (u32 off = 0; off + c.reclen <= 2048; off += c.reclen, recs++) {
      sec[off] = (u8)c.reclen;
      // Adding 0x01010101 per record changes all four bytes, so a swapped byte order or a
      // neighbour's field cannot pass for the right value.
      for (u32 k = 0; k < 4; k++) sec[off + 2 + k] = (u8)((0x10203040u + 0x01010101u * recs) >> (8 * k));
      for (u32 k = 0; k < 4; k++) sec[off + 10 + k] = (u8)((0x0A0B0C0Du + 0x01010101u * recs) >> (8 * k));
    }
    // Names where a record has room for them: length i mod 20, bytes from 'A'.
    for (u32 i = 0, off = 0; i < recs && off + 33 <= 2048; i++, off += c.reclen) {
      if (c.reclen < 33 + 19) break;
      // Lengths run from 0 to 19 and so cross the 15 characters that fit; records 16 to 19 are the
      // ones to be cut.
      sec[off + 32] = (u8)(i % 20);
      for (u32 k = 0; k < i % 20; k++) sec[off + 33 + k] = (u8)('A' + k);
    }
    if (c.reclen == 31) sec[2048 - 2048 % 31] = 0;  // a zero length ends the sector's 66 records
    if (c.made == 63) sec[63 * 32] = 0;  // a zero length after 63 records
    for (u32 k = 0; k < 2048 + 64; k++) rf_wr8(0x80056BF8 + k, sec[k]);
    // Written after the copy above, which puts a zero there. Reading this byte as a length would
    // make a 33rd record in the case that fills the sector.
    rf_wr8(SEC_END, 64);  // a length byte right after the sector: never a record
    rf_mock(READ_SECTORS, {c.read_answer});
    rf_mock(INT2POS);
    RfMock &pf = rf_mock(PRINTF);
    rf_args({3});
    game_departed = 0;
    const u32 v0 = rf_call("CD_cachefile");
    const bool departed = game_departed != 0;
    const bool cached = c.cached == 3, failed = !cached && c.read_answer != 1;
    EXPECT_EQ(v0, failed ? (u32)-1 : 1u);
    EXPECT_EQ(rf_rd32(CACHED), failed || cached ? (u32)c.cached : 3u);
    if (cached) {
      EXPECT_TRUE(rf_calls.empty());
    } else {
      ASSERT_FALSE(rf_calls.empty());
      EXPECT_EQ(rf_calls[0].addr, READ_SECTORS);
      EXPECT_EQ(rf_calls[0].a[0], 1u);
      EXPECT_EQ(rf_calls[0].a[1], 0x1234u);
      EXPECT_EQ(rf_calls[0].a[2], 0x80056BF8u);
    }
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 64) << std::hex << k.addr;
    // Bytes left at 0xEE are expected to stay untouched. That includes the position at the start
    // of a record, since the mocked conversion writes nothing and only its arguments are checked.
    std::vector<u8> want(TABLE + 16 - CACHE, 0xEE);
    std::vector<std::pair<u32, u32>> pos;
    std::vector<u32> reports;
    bool cut = false;
    if (failed && c.debug) reports.push_back(0x80011F7Cu);
    if (!failed && !cached) {
      if (c.debug > 1) reports.push_back(0x80011F9Cu);
      for (u32 i = 0; i < c.made; i++) {
        const u32 e = 24 * i, off = c.reclen * i;
        pos.push_back({0x10203040u + 0x01010101u * i, CACHE + e});
        for (u32 k = 0; k < 4; k++) want[e + 4 + k] = sec[off + 10 + k];
        if (i < 2) {
          const char *n = i == 0 ? "xy" : "pqr";
          // Two and three bytes are copied with no zero added. The game's own texts include their
          // closing zero in that count; the ones used here do not, so the filler follows directly.
          for (u32 k = 0; k < 2 + i; k++) want[e + 8 + k] = (u8)n[k];
        } else {
          // The name field has 24 - 8 = 16 bytes, so 15 characters and a zero fit. With 32-byte
          // records the length byte is the next record's first byte, 32, and is cut to 15 as well.
          const u32 n = std::min<u32>(sec[off + 32], 15);
          cut |= sec[off + 32] > 15;
          for (u32 k = 0; k < n; k++) want[e + 8 + k] = sec[off + 33 + k];
          want[e + 8 + n] = 0;
        }
        if (c.debug > 1) reports.push_back(0x80011FC0u);
      }
      // An empty name marks the end of a short cache. With 64 records the mark would fall into the
      // directory table, so none is expected.
      if (c.made < 64) want[24 * c.made + 8] = 0;
      if (c.debug > 1) reports.push_back(0x80011FDCu);
    }
    EXPECT_EQ(departed, cut) << "a departure only where a name is cut";
    std::vector<u8> got(want.size());
    for (u32 k = 0; k < got.size(); k++) got[k] = rf_rd8(CACHE + k);
    for (u32 k = 0; k < got.size(); k++) ASSERT_EQ(got[k], want[k]) << "cache byte " << k;
    std::vector<std::pair<u32, u32>> got_pos;
    for (const RfCall &k : rf_calls)
      if (k.addr == INT2POS) got_pos.push_back({k.a[0], k.a[1]});
    EXPECT_EQ(got_pos, pos);
    std::vector<u32> got_reports;
    for (const RfCall &k : pf.calls) got_reports.push_back(k.a[0]);
    EXPECT_EQ(got_reports, reports);
    if (c.debug > 1 && !pf.calls.empty() && !cached) {
      EXPECT_EQ(pf.calls.back().a[1], c.made) << "the count";
    }
  }
}

TEST_F(CdLib, ReadBringsTheFilesBytesThroughTheDrive) {
  int first;
  u32 isize;
  ASSERT_TRUE(find_check(&first, &isize));
  ASSERT_NE(search("\\DATA\\CHECK.BIN;1"), 0u);
  // Rounds up to whole sectors: 10000 bytes give 12047 / 2048 = 5, so 10240 bytes are read.
  u32 size = rf_rd32(REC + 4), sectors = (size + 2047) / 2048;
  ASSERT_EQ(size, isize) << "a wrong size would read past the file for ever";
  // The record begins with the file's position, so it can serve directly as the parameter of the
  // set-location. CdRead is given no position and starts from this one.
  ASSERT_EQ(control(0x02, REC, 0), 1u);
  for (u32 i = 0; i < sectors * 2048; i++) rf_wr8(BUF + i, 0xEE);
  rf_args({sectors, BUF, 0x80});
  ASSERT_EQ(rf_call("CdRead"), 1u);
  EXPECT_EQ(rf_rd32(0x800504AC), 512u) << "whole user data, header checked";
  // Mode 0 waits to the end of the read; 0 means no sectors are left, where a timeout would give
  // -1.
  EXPECT_EQ(call(CD_READ_SYNC, {0, 0}), 0u);
  EXPECT_EQ(rf_rd32(READ_LEFT), 0u);
  std::vector<u8> want(sectors * 2048);
  for (u32 k = 0; k < sectors; k++) ASSERT_TRUE(cd_read_sector_user(first + (int)k, want.data() + 2048 * k));
  // Only the file's own bytes are compared, not the rest of the last sector.
  EXPECT_EQ(memcmp(zel_mach->ram + (BUF & 0x1FFFFF), want.data(), size), 0);
  EXPECT_EQ(rf_rd8(BUF + 100), want[100]);
}

}  // namespace
