// The mode selection overlay's movie player and decoder library against our
// own CD-ROM drive, movie decoder, DMA and GPU: a stream of ours (a code table
// of ours, stored compressed as the overlay stores its own, and 32 x 32
// pictures coded with it) is read from a disc of ours by the main program's
// stream library, goes through the table build, the variable-length
// decoding, the decoder's two channels and the slice callback, and must give
// in VRAM the pictures that the same run-length data gives through the
// decoder's registers.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "cd_drive.h"
#include "devices/mdec.h"
#include "graphics/gpu.h"
#include "mdec_matrix.h"
#include "rf_harness.h"
#include "seeded.h"

namespace {

constexpr u32 TABLE = 0x80072280, SOURCE = 0x80070C78, ENV = 0x80072248;
constexpr u32 QUANT = 0x80070B34, IDCT = 0x80070BB8, MAXSIZE = 0x8006FD1C, VLC_STATE = 0x8007008C;
constexpr u32 FRAME = 0x80140000, HEADER = 0x80148000;
constexpr u32 VLC0 = 0x80100000, VLC1 = 0x80110000, SLICE0 = 0x80120000, SLICE1 = 0x80123000;
constexpr u32 G_HEAP = 0x8001F270, G_LOAD_IMAGE = 0x80029B7C, G_CLEAR_IMAGE = 0x80029A4C;
constexpr u32 G_ST_NEXT = 0x80043BA0, G_RESET_CB = 0x8003C014, G_DMA_CB = 0x8003C074, G_OUT = 0x8006F7A4;

// ---- Our code table ------------------------------------------------------------

struct AcCode {
  u32 bits, len;            // the code, most significant bit first
  std::vector<u16> out;     // the run-length codes it stands for
};
// First-table codes; the escape is 000001 followed by 16 raw bits, and the
// second table holds the codes after eight zeros.
const std::vector<AcCode> AC = {
    {0b10, 2, {0xFE00}},
    {0b110, 3, {0x0001}},
    {0b111, 3, {0x03FF}},
    {0b0110, 4, {0x0401}},
    {0b0111, 4, {0x07FF}},
    {0b0101, 4, {0x0001, 0x0002}},
    {0b0100, 4, {0x0002, 0x03FE, 0xFE00}},
    {0b0011, 4, {0x0C05, 0xFE00}},
    // A third code whose high half is 1: the entry's count must look at the
    // whole half, not only its upper bits.
    {0b0010, 4, {0x0401, 0x0002, 0x0001}},
};
const AcCode ESC = {0b000001, 6, {}};
const std::vector<AcCode> AC2 = {{0b11, 2, {0x0803}}, {0b10, 2, {0x1403}}};  // after 00000000

std::vector<u8> build_table() {
  std::vector<u8> t(69632, 0);
  auto put32 = [&](u32 off, u32 v) { memcpy(&t[off], &v, 4); };
  // DC: luminance 4 bits of size, chrominance 3 bits of size.
  for (u32 i = 0; i < 256; i++) {
    if ((i >> 4) <= 8) put32(4 * i, 4 | (i >> 4) << 16);
    if ((i >> 5) <= 6) put32(1024 + 4 * i, 3 | (i >> 5) << 16);
  }
  for (const AcCode &c : AC) {
    u32 n = 1u << (13 - c.len);
    for (u32 k = 0; k < n; k++) {
      u32 idx = c.bits << (13 - c.len) | k;
      put32(2048 + 8 * idx, (u32)c.out[0] << 16 | c.len);
      put32(2048 + 8 * idx + 4, (c.out.size() > 1 ? c.out[1] : 0) | (u32)(c.out.size() > 2 ? c.out[2] : 0) << 16);
    }
  }
  for (u32 k = 0; k < 128; k++) put32(2048 + 8 * (ESC.bits << 7 | k), 0x7C1Fu << 16 | ESC.len);
  for (const AcCode &c : AC2)
    for (u32 k = 0; k < (1u << (9 - c.len)); k++)
      put32(67584 + 4 * (c.bits << (9 - c.len) | k), (u32)c.out[0] << 16 | c.len);
  return t;
}

// The table as the overlay stores it: halfwords XORed with the one four
// before, then runs of literals and copies from a distance back.
std::vector<u8> compress(const std::vector<u8> &t) {
  std::vector<u8> e = t;
  for (size_t k = t.size() / 2 - 1; k >= 4; k--) {
    u16 a, b;
    memcpy(&a, &t[2 * k], 2);
    memcpy(&b, &t[2 * (k - 4)], 2);
    a ^= b;
    memcpy(&e[2 * k], &a, 2);
  }
  std::vector<u8> s;
  u32 d = 0;
  std::vector<u8> lit;
  auto flush = [&]() {
    for (size_t i = 0; i < lit.size(); i += 240) {
      if (d) {
        s.push_back(0xF0);
        d = 0;
      }
      size_t n = std::min<size_t>(240, lit.size() - i);
      s.push_back((u8)(n - 1));
      s.insert(s.end(), lit.begin() + (long)i, lit.begin() + (long)(i + n));
    }
    lit.clear();
  };
  size_t p = 0;
  while (p < e.size()) {
    u32 best = 0, bestd = 0;
    std::vector<u32> cands = {d};
    for (u32 c = 1; c <= 2048; c *= 2) cands.push_back(c);
    for (u32 c : cands) {
      if (!c || c > p) continue;
      u32 n = 0;
      while (n < 240 && p + n < e.size() && e[p + n] == e[p + n - c]) n++;
      if (n > best + (c != d ? 2 : 0)) best = n, bestd = c;
    }
    if (best >= 4) {
      flush();
      if (bestd != d) {
        u32 v = bestd + 0xF0FF;
        s.push_back((u8)(v >> 8));
        s.push_back((u8)v);
        d = bestd;
      }
      s.push_back((u8)(best - 1));
      p += best;
    } else {
      lit.push_back(e[p++]);
    }
  }
  flush();
  s.push_back(0xFF);
  s.push_back(0xFF);
  return s;
}

// ---- Our stream ----------------------------------------------------------------

struct BitWriter {
  std::vector<u16> hw;
  u32 acc = 0, n = 0;
  void put(u32 v, u32 len) {
    for (u32 i = len; i-- > 0;) {
      acc = acc << 1 | ((v >> i) & 1);
      if (++n == 16) hw.push_back((u16)acc), acc = 0, n = 0;
    }
  }
  // The end mark (ten bits) and ones after it, read ahead by the decoder.
  void end(u32 mark) {
    put(mark, 10);
    while (n) put(1, 1);
    hw.push_back(0xFFFF);
    hw.push_back(0xFFFF);
  }
};

Rng rng{0x1234567};
u32 next() { return rng.next(); }

struct Stream {
  std::vector<u16> bits;  // the frame's data as the overlay reads it
  std::vector<u16> rl;    // the run-length data it stands for
  u32 size = 0;           // its length in words, after the command word
};

// 24 blocks (four macroblocks) in version 2 or 3.
Stream make_stream(int version) {
  const u32 q = 5;
  BitWriter w;
  std::vector<u16> rl;
  s32 pred[3] = {0, 0, 0};
  for (int blk = 0; blk < 24; blk++) {
    int f = blk % 6 + 1;
    if (version >= 3) {
      s32 diff = (s32)(next() % 61) - 30;
      if (f <= 2) diff = (s32)(next() % 41) - 20;
      s32 &p = pred[f == 1 ? 0 : f == 2 ? 1 : 2];
      p += diff;
      u32 s = 0;
      for (u32 a = (u32)std::abs(diff); a; a >>= 1) s++;
      w.put(s, f <= 2 ? 3 : 4);
      if (s) w.put(diff > 0 ? (u32)diff : (u32)(diff + (1 << s) - 1), s);
      rl.push_back((u16)(q << 10 | ((u32)p & 0xFF) << 2));
    } else {
      u32 dc = next() % 0x3FF;
      if (dc == 0x1FF) dc = 0x1FE;
      w.put(dc, 10);
      rl.push_back((u16)(q << 10 | dc));
    }
    // AC codes, keeping the coefficients within the block; the last ends it.
    u32 k = 0;
    for (;;) {
      const u32 n_ac = (u32)AC.size();
      u32 pick = next() % (n_ac + 4);
      if (k > 40) pick = 0;
      const AcCode *c = nullptr;
      if (pick < n_ac) c = &AC[pick];
      if (pick == n_ac || pick == n_ac + 1) {
        const AcCode &c2 = AC2[pick - n_ac];
        w.put(0, 8);
        w.put(c2.bits, c2.len);
        rl.insert(rl.end(), c2.out.begin(), c2.out.end());
        k += (c2.out[0] >> 10) + 1u;
        continue;
      }
      if (pick >= n_ac + 2) {
        u16 v = (u16)((next() % 3) << 10 | (((next() % 61) - 30) & 0x3FF));
        if (v == 0xFE00 || v == 0x7C1F) v = 0x0001;
        w.put(ESC.bits, ESC.len);
        w.put(v, 16);
        rl.push_back(v);
        k += (v >> 10) + 1;
        continue;
      }
      w.put(c->bits, c->len);
      rl.insert(rl.end(), c->out.begin(), c->out.end());
      bool end = false;
      for (u16 o : c->out) {
        if (o == 0xFE00) end = true;
        else k += (o >> 10) + 1u;
      }
      if (end) break;
    }
  }
  w.end(version >= 3 ? 0x3FF : 0x1FF);
  Stream s;
  s.size = ((u32)(rl.size() + 1) / 2 + 31) / 32 * 32;
  s.bits = {(u16)s.size, 0x3800, (u16)q, (u16)version};
  s.bits.insert(s.bits.end(), w.hw.begin(), w.hw.end());
  s.rl = {(u16)s.size, 0x3800};
  s.rl.insert(s.rl.end(), rl.begin(), rl.end());
  for (int i = 0; i < 65; i++) s.rl.push_back(0xFE00);
  return s;
}

// ---- Decoder tables ---------------------------------------------------------------

std::vector<u8> quant() {
  std::vector<u8> t(128);
  for (int i = 0; i < 64; i++) t[i] = (u8)(2 + i / 3), t[64 + i] = (u8)(3 + i / 2);
  return t;
}
void put_bytes(u32 a, const void *p, size_t n) { memcpy(zel_mach->ram + (a & 0x1FFFFF), p, n); }

// The overlay's data: register pointers, the decoder's tables, the limit.
void overlay_data(const std::vector<u8> &source) {
  const u32 ptr[9] = {0x1F801080, 0x1F801084, 0x1F801088, 0x1F801090, 0x1F801094,
                      0x1F801098, 0x1F801820, 0x1F801824, 0x1F8010F0};
  const u32 at[9] = {0x80070C3C, 0x80070C40, 0x80070C44, 0x80070C48, 0x80070C4C,
                     0x80070C50, 0x80070C6C, 0x80070C70, 0x80070C74};
  for (int i = 0; i < 9; i++) rf_wr32(at[i], ptr[i]);
  std::vector<u8> qt = quant();
  rf_wr32(QUANT, 0x40000001);
  put_bytes(QUANT + 4, qt.data(), 128);
  std::vector<s16> m = dct_matrix();
  rf_wr32(IDCT, 0x60000000);
  put_bytes(IDCT + 4, m.data(), 128);
  put_bytes(SOURCE, source.data(), source.size());
  rf_wr32(MAXSIZE, 0x8000);
}

// The picture of the run-length data through the decoder's registers, 24-bit,
// laid out as the player places its slices: 32 rows of 96 bytes.
std::vector<u8> register_picture(const Stream &s) {
  mdec_write(1, 0x80000000);
  std::vector<u8> qt = quant();
  mdec_write(0, 0x40000001);
  for (int i = 0; i < 128; i += 4) mdec_write(0, qt[i] | qt[i + 1] << 8 | qt[i + 2] << 16 | (u32)qt[i + 3] << 24);
  std::vector<s16> m = dct_matrix();
  mdec_write(0, 0x60000000);
  for (int i = 0; i < 64; i += 2) mdec_write(0, (u16)m[i] | (u32)(u16)m[i + 1] << 16);
  mdec_write(0, 0x32000000 | s.size);
  for (u32 i = 0; i < s.size; i++) mdec_write(0, s.rl[2 + 2 * i] | (u32)s.rl[3 + 2 * i] << 16);
  std::vector<u8> mb;
  // Twice the picture's 768 words: a decoder that never empties fails the
  // size check below instead of hanging.
  for (int n = 0; n < 2 * 768 && !(mdec_read(1) & 0x80000000u); n++) {
    u32 v = mdec_read(0);
    mb.insert(mb.end(), {(u8)v, (u8)(v >> 8), (u8)(v >> 16), (u8)(v >> 24)});
  }
  EXPECT_EQ(mb.size(), 4u * 768u);
  std::vector<u8> pic(32 * 96);
  for (u32 i = 0; i < 4 && mb.size() >= 4 * 768; i++)
    for (u32 r = 0; r < 16; r++) memcpy(&pic[(16 * (i % 2) + r) * 96 + 48 * (i / 2)], &mb[768 * i + 48 * r], 48);
  return pic;
}

using ModeSelMovie = RfFixture;

TEST_F(ModeSelMovie, TableBuildExpandsTheStoredTableWhole) {
  std::vector<u8> table = build_table(), source = compress(table);
  overlay_data(source);
  rf_args({TABLE});
  rf_call("DecDCTvlcBuild");
  std::vector<u8> got(zel_mach->ram + (TABLE & 0x1FFFFF), zel_mach->ram + (TABLE & 0x1FFFFF) + table.size());
  EXPECT_TRUE(got == table) << "the built table differs";
  EXPECT_EQ(rf_rd32(TABLE + 69632), 0u) << "written past the table";
  // A hand-made source: literals, a copy at distance 2 twice in a row, a
  // reset to literals, then the end.
  std::vector<u8> small = {3, 1, 2, 3, 4, 0xF1, 0x01, 3, 1, 0xF0, 1, 9, 8, 0xFF, 0xFF};
  for (u32 i = 0; i < 64; i++) rf_wr8(TABLE + i, 0xEE);
  put_bytes(SOURCE, small.data(), small.size());
  rf_args({TABLE});
  rf_call("DecDCTvlcBuild");
  // Expanded 1 2 3 4 3 4 3 4 3 4 9 8, then each halfword k+4 XOR halfword k.
  const u16 want[8] = {0x0201, 0x0403, 0x0403, 0x0403, (u16)(0x0403 ^ 0x0201), (u16)(0x0809 ^ 0x0403),
                       (u16)(0xEEEE ^ 0x0403), (u16)(0xEEEE ^ 0x0403)};
  for (u32 i = 0; i < 8; i++) EXPECT_EQ(rf_rd16(TABLE + 2 * i), want[i]) << "halfword " << i;
}

// ---- The movie on a disc of ours, through our drive -------------------------------
//
// The stream library reads the frames from our CD-ROM drive into its ring
// (drive interrupts to the library's handler, sectors by DMA channel 3); the
// player fetches them, decodes them and our decoder hands the slices back
// through DMA channel 1's completion. The library's translated routines are
// stood in for: the stream start (drive commands through the registers),
// the vertical-blank counter, the DMA callback setter and the DMA interrupt
// dispatch, the heap and the image uploads (which feed our GPU).

constexpr u32 RING = 0x80180000, SLOTS = 8, DATA0 = RING + 32 * SLOTS;
constexpr u32 G_CD_HANDLER = 0x80042730, G_END_FN = 0x80001000, ST_STATUS = 0x80050590;
constexpr u32 G_ST_DATA_CB = 0x80043934, G_ST_READY_CB = 0x8004385C, G_STR_CALLBACK = 0x80068D94;

// An STR sector on a raw disc: sync, the position (lba counts from 0:02:00),
// mode 2, a form-1 subheader, then the 2048 user bytes.
void put_sector(std::vector<u8> &disc, u32 lba, const u8 *user) {
  u8 s[2352] = {};
  memset(s + 1, 0xFF, 10);
  u32 a = lba + 150;
  auto bcd = [](u32 v) { return (u8)(v / 10 << 4 | v % 10); };
  s[12] = bcd(a / 4500), s[13] = bcd(a / 75 % 60), s[14] = bcd(a % 75), s[15] = 2;
  const u8 sub[4] = {1, 0, 0x48, 0};
  memcpy(s + 16, sub, 4);
  memcpy(s + 20, sub, 4);
  memcpy(s + 24, user, 2048);
  if (disc.size() < 2352 * (lba + 1)) disc.resize(2352 * (lba + 1));
  memcpy(&disc[2352 * lba], s, 2352);
}
u32 msf_word(u32 lba) {
  u32 a = lba + 150;
  auto bcd = [](u32 v) { return v / 10 << 4 | v % 10; };
  return bcd(a / 4500) | bcd(a / 75 % 60) << 8 | bcd(a % 75) << 16 | 2u << 24;
}

// One frame as its sectors carry it: each a 32-byte stream header and 2016
// bytes of the frame's data, the last padded with zeros.
void put_frame(std::vector<u8> &disc, u32 lba, u32 number, u32 sectors, const std::vector<u16> &bits) {
  std::vector<u8> data(2016 * sectors, 0);
  memcpy(data.data(), bits.data(), std::min(data.size(), 2 * bits.size()));
  for (u32 k = 0; k < sectors; k++) {
    u8 user[2048] = {};
    const u16 hdr[10] = {0x0160, 0x8001, (u16)k, (u16)sectors, (u16)number, (u16)(number >> 16),
                         (u16)(2 * bits.size()), 0, 32, 32};
    memcpy(user, hdr, sizeof hdr);
    memcpy(user + 32, &data[2016 * k], 2016);
    put_sector(disc, lba + k, user);
  }
}

int disc_irq = 0;
u32 dma_cb[7];
std::vector<u32> statuses;  // st_status after each drive interrupt

u32 gc(u32 addr, std::initializer_list<u32> a) {
  u32 v[4] = {0, 0, 0, 0};
  int n = 0;
  for (u32 x : a) v[n++] = x;
  return game_call(addr, n, v[0], v[1], v[2], v[3]);
}

// Pending DMA completions, acknowledged and handed to their callbacks, as
// the library's DMA interrupt does; a completion raised by a callback waits
// for the loop.
void dma_irqs() {
  if (disc_irq) return;
  for (int guard = 0; guard < 64; guard++) {
    u32 d = zel_mach->dicr, f = (d >> 24) & (d >> 16) & 0x7F;
    if (!f) return;
    mem_write32(0x1F8010F4, (d & 0x00FFFFFF) | f << 24);
    zel_mach->i_stat &= ~8u;
    disc_irq = 1;
    for (u32 ch = 0; ch < 7; ch++)
      if ((f >> ch & 1) && dma_cb[ch]) gc(dma_cb[ch], {});
    disc_irq = 0;
  }
}

// The interrupts pending, taken as the processor takes them once the
// routine that ran returns (the guest clock moves on in the routines, and
// the drive with it).
void interrupts() {
  if (zel_mach->i_stat & 4) {
    zel_mach->i_stat &= ~4u;
    disc_irq = 1;
    gc(G_CD_HANDLER, {});
    disc_irq = 0;
    statuses.push_back(rf_rd32(ST_STATUS));
  }
  dma_irqs();
}

// The next event of the drive, and the interrupts it raises.
void disc_step() {
  interrupts();
  if (hw_sched_at[0]) cdt::run_to(hw_sched_at[0]);
  else zel_mach->cpu.cycles += 10000;
  interrupts();
}

// A drive command through the registers, its first answer acknowledged.
void drive_command(u8 cmd, std::vector<u8> params) {
  cd_write(0, 0);
  for (u8 p : params) cd_write(2, p);
  cd_write(1, cmd);
  cdt::Answer a = cdt::next_answer();
  EXPECT_EQ(a.irq, 3) << "command " << (int)cmd;
  cdt::ack();
  zel_mach->i_stat &= ~4u;
}

class ModeSelMovieDisc : public RfFixture {
 protected:
  std::string dir;
  void SetUp() override {
    RfFixture::SetUp();
    char tmpl[] = "/tmp/zel_movie_disc_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    disc_irq = 0;
    memset(dma_cb, 0, sizeof dma_cb);
    statuses.clear();
  }
  void TearDown() override {
    RfFixture::TearDown();
    std::remove((dir + "/movie.bin").c_str());
    rmdir(dir.c_str());
  }

  // The drive on the disc, the library's register pointers and stand-ins.
  void machine(const std::vector<u8> &disc) {
    std::string path = dir + "/movie.bin";
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(disc.data(), 1, disc.size(), f), disc.size());
    fclose(f);
    cdt::fresh(path);
    zel_mach->cpu.r[29] = RF_SP;
    zel_mach->cpu.r[28] = RF_GP;
    zel_mach->cpu.r[31] = RF_RET;
    zel_mach->cpu.cop0[12] = 0x40000000u;
    cd_write(0, 1);
    cd_write(2, 0x1F);  // every drive interrupt enabled
    cd_write(0, 0);
    mem_write32(0x1F8010F4, 0x00800000);  // DMA interrupts on
    for (u32 k = 0; k < 4; k++) rf_wr32(0x80050448 + 4 * k, 0x1F801800 + k);
    const u32 st_ptr[][2] = {{0x80050548, 0x1F801800}, {0x80050550, 0x1F801802}, {0x80050554, 0x1F801803},
                             {0x80050558, 0x1F801018}, {0x8005055C, 0x1F801020}, {0x80050560, 0x1F8010F0},
                             {0x80050564, 0x1F8010F4}, {0x80050578, 0x1F8010B8}};
    for (auto &p : st_ptr) rf_wr32(p[0], p[1]);
    struct {
      u32 addr;
      const char *name;
    } readable[] = {
        {G_CD_HANDLER, "CD_intr_handler"}, {0x8004112C, "CD_getintr"},        {0x80040B2C, "CdSync"},
        {0x80041934, "CD_ready"},          {0x800420A4, "CD_flush"},          {0x80040B64, "CdReadyCallback"},
        {0x80040F64, "CdDataCallback"},    {G_ST_READY_CB, "st_ready_callback"}, {0x80043C84, "StCdInterrupt"},
        {0x80044628, "dma_start"},         {G_ST_DATA_CB, "st_data_callback"}, {0x80043B64, "st_clear_status"},
        {0x8004387C, "StClearRing"},       {0x80043C64, "StSetMask"},         {G_OUT, "DecDCTout"},
        {G_STR_CALLBACK, "mode_sel_str_callback"},
    };
    for (auto &r : readable) rf_mock_readable(r.addr, r.name);
    rf_mock(0x8003BE30);  // the vertical-blank counter: no time passes in a wait
    rf_mock(0x8003C168, {}, [](RfMock &) { zel_mach->cpu.r[2] = (u32)disc_irq; });
    rf_mock(0x8003CBFC);
    rf_mock(0x8003CC0C);
    rf_mock(G_DMA_CB, {}, [](RfMock &) {
      u32 ch = zel_mach->cpu.r[4] & 7, fn = zel_mach->cpu.r[5];
      zel_mach->cpu.r[2] = dma_cb[ch];
      dma_cb[ch] = fn;
      u32 d = zel_mach->dicr & 0x00FFFFFF;
      mem_write32(0x1F8010F4, fn ? d | 1u << (16 + ch) : d & ~(1u << (16 + ch)));
    });
    // Each try of the reader lets the drive go on by one event.
    rf_mock(G_ST_NEXT, {}, [](RfMock &) {
      u32 a0 = zel_mach->cpu.r[4], a1 = zel_mach->cpu.r[5];
      disc_step();
      zel_mach->cpu.r[4] = a0;
      zel_mach->cpu.r[5] = a1;
      game_run_entry(rf_entry("StGetNext"));
    });
  }

  // The stream start: mode (double speed, whole sectors), the callbacks,
  // then reading from the first sector.
  void start_stream() {
    rf_wr32(0x80058394, 0);  // the position bytes come with each sector
    gc(0x80040F64, {G_ST_DATA_CB});
    gc(0x80040B64, {G_ST_READY_CB});
    drive_command(0x0E, {0xA0});
    drive_command(0x02, {0x00, 0x02, 0x00});
    drive_command(0x1B, {});
  }
};

// Four frames of two and three sectors, versions 3 and 2 in turn, after a
// sector of no stream; the fourth wraps to the ring's start; a fifth, the
// end frame, calls the end routine.
TEST_F(ModeSelMovieDisc, FramesFromTheDriveDecodeToTheRegisterPathPictures) {
  const u32 F = 4, sectors[F] = {2, 3, 2, 3}, first_slot[F] = {0, 2, 5, 0};
  std::vector<Stream> streams;
  std::vector<u8> disc;
  u8 none[2048] = {};
  put_sector(disc, 0, none);
  u32 lba = 1, first_lba[F];
  for (u32 f = 0; f < F; f++) {
    streams.push_back(make_stream(f % 2 ? 2 : 3));
    first_lba[f] = lba;
    put_frame(disc, lba, f + 1, sectors[f], streams[f].bits);
    lba += sectors[f];
  }
  put_frame(disc, lba, F + 1, 2, streams[0].bits);
  for (u32 k = 0; k < 3; k++) put_sector(disc, lba + 2 + k, none);
  std::vector<std::vector<u8>> want;
  for (const Stream &s : streams) want.push_back(register_picture(s));

  machine(disc);
  std::vector<u8> table = build_table();
  overlay_data(compress(table));
  rf_mock(G_HEAP, {VLC0, VLC1, SLICE0, SLICE1});
  RfMock &reset_cb = rf_mock(G_RESET_CB);
  RfMock &print = rf_mock(0x80044D50);
  RfMock &puts = rf_mock(0x80044C88);
  RfMock &end = rf_mock(G_END_FN);
  RfMock &clear = rf_mock(G_CLEAR_IMAGE, {}, [](RfMock &m) {
    u32 r = m.calls.back().a[0];
    mem_write32(0x1F801810, 0x02000000u);
    mem_write32(0x1F801810, rf_rd32(r));
    mem_write32(0x1F801810, rf_rd32(r + 4));
  });
  std::vector<std::vector<u16>> rects;
  rf_mock(G_LOAD_IMAGE, {}, [&rects](RfMock &m) {
    u32 r = m.calls.back().a[0], px = m.calls.back().a[1];
    u32 x = rf_rd16(r), y = rf_rd16(r + 2), w = rf_rd16(r + 4), h = rf_rd16(r + 6);
    rects.push_back({(u16)x, (u16)y, (u16)w, (u16)h});
    mem_write32(0x1F801810, 0xA0000000u);
    mem_write32(0x1F801810, y << 16 | x);
    mem_write32(0x1F801810, h << 16 | w);
    for (u32 i = 0; i < (w * h + 1) / 2; i++) mem_write32(0x1F801810, rf_rd32(px + 4 * i));
  });

  // The player's set-up, then the stream.
  rf_wr32(0x80072244, F);
  rf_args({ENV});
  rf_call("mode_sel_dec_init");
  rf_args({TABLE});
  rf_call("DecDCTvlcBuild");
  rf_args({0});
  rf_call("DecDCTReset");
  EXPECT_EQ(reset_cb.calls.size(), 1u);
  rf_args({G_STR_CALLBACK});
  EXPECT_EQ(rf_call("DecDCToutCallback"), 0u);
  EXPECT_EQ(dma_cb[1], G_STR_CALLBACK);
  rf_args({RING, SLOTS});
  rf_call("StSetRing");
  rf_args({0, 0, F + 1, 0, G_END_FN});
  rf_call("StSetStream");
  start_stream();

  for (u32 f = 0; f < F; f++) {
    SCOPED_TRACE(f + 1);
    const Stream &s = streams[f];
    rects.clear();
    rf_args({ENV});
    u32 frame = rf_call("mode_sel_str_next");
    ASSERT_EQ(frame, DATA0 + 2016 * first_slot[f]);
    EXPECT_EQ(rf_rd32(0x80072240), F - (f + 1));
    EXPECT_EQ((std::vector<u32>{rf_rd32(0x80083280), rf_rd32(0x80083284)}), (std::vector<u32>{32, 32}));
    EXPECT_EQ(rf_rd32(0x800573FC), f + 1) << "the last frame made ready";
    EXPECT_EQ(rf_rd32(0x800573F8), msf_word(first_lba[f])) << "its position, from the drive";
    EXPECT_EQ(rf_rd16(RING + 32 * first_slot[f]), 4) << "handed out";

    u32 idx = rf_rd32(ENV + 8) ? 0 : 1, vlc = idx ? VLC1 : VLC0;
    rf_wr32(ENV + 8, idx);
    for (size_t i = 0; i < s.rl.size() + 1; i++) rf_wr16(vlc + 2 * (u32)i, 0xEEEE);
    zel_mach->cpu.cop0[12] = 0x40000000u;
    rf_args({frame, vlc, TABLE});
    EXPECT_EQ(rf_call("DecDCTvlc2"), 0u);
    EXPECT_EQ(zel_mach->cpu.cop0[12], 0x40020000u);
    interrupts();
    for (size_t i = 0; i < s.rl.size(); i++) ASSERT_EQ(rf_rd16(vlc + 2 * (u32)i), s.rl[i]) << "run-length halfword " << i;
    EXPECT_EQ(rf_rd16(vlc + 2 * (u32)s.rl.size()), 0xEEEE) << "written past the 65 end codes";
    rf_args({frame});
    EXPECT_EQ(rf_call("StFreeRing"), 0u);
    interrupts();

    rf_args({vlc, 3});
    rf_call("DecDCTin");
    EXPECT_EQ(rf_rd32(vlc), 0x32000000u | s.size);
    interrupts();
    rf_args({rf_rd32(ENV + 12 + 4 * rf_rd32(ENV + 20)), 24 * 32 / 2});
    rf_call("DecDCTout");
    interrupts();
    rf_args({ENV});
    rf_call("mode_sel_str_sync");

    const u32 a = f % 2, y0 = 256 * a + 8;
    EXPECT_EQ(rects, (std::vector<std::vector<u16>>{{0, (u16)y0, 24, 32}, {24, (u16)y0, 24, 32}}));
    const u32 want_env[14] = {VLC0, VLC1, idx, SLICE0, SLICE1, 0, 0, 32u << 16 | 48, 256u << 16, 32u << 16 | 48,
                              1 - a, (256 * (1 - a) + 8) << 16, 32u << 16 | 24, 0};
    for (u32 i = 0; i < 14; i++) EXPECT_EQ(rf_rd32(ENV + 4 * i), want_env[i]) << "env word " << i;
    std::vector<u8> pic(32 * 96);
    for (u32 y = 0; y < 32; y++)
      for (u32 x = 0; x < 48; x++) {
        u16 v = gpu_vram[(size_t)(y0 + y) * VRAM_W + x];
        pic[96 * y + 2 * x] = (u8)v;
        pic[96 * y + 2 * x + 1] = (u8)(v >> 8);
      }
    EXPECT_TRUE(pic == want[f]) << "the picture in VRAM differs from the register path";
  }

  // The end frame ends the stream.
  for (int i = 0; i < 50 && end.calls.empty(); i++) disc_step();
  EXPECT_EQ(end.calls.size(), 1u);
  rf_call("StUnSetRing");
  EXPECT_EQ(statuses, (std::vector<u32>{5, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 7})) << "no stream, 10 sectors, the end";
  EXPECT_EQ(rf_rd16(RING + 32 * 7), 0) << "the wrap mark, freed by the reader";
  EXPECT_EQ(rf_rd32(0x80050188), 0u) << "ready callback removed";
  EXPECT_EQ(dma_cb[3], 0u) << "data callback removed";
  ASSERT_EQ(clear.calls.size(), 1u) << "the first frame's size clears the screen once";
  EXPECT_EQ(rf_rd32(clear.calls[0].a[0] + 4), 512u << 16 | 480);
  EXPECT_TRUE(print.calls.empty() && puts.calls.empty()) << "no time-out, no message";
}

TEST_F(ModeSelMovie, DecodingStopsAtTheLimitAndGoesOn) {
  std::vector<u8> table = build_table(), source = compress(table);
  overlay_data(source);
  Stream s = make_stream(3);
  put_bytes(FRAME, s.bits.data(), 2 * s.bits.size());
  rf_args({TABLE});
  rf_call("DecDCTvlcBuild");
  // A limit of twice MAXSIZE halfwords: the call stops right after the first
  // DC value at or past it, and calls with 0 continue at the saved state.
  // Each limit stops the reader at other bits of its halfwords.
  for (u32 limit : {10u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 11u, 12u, 13u}) {
  SCOPED_TRACE(limit);
  for (u32 i = 0; i < (u32)s.rl.size() + 8; i++) rf_wr16(VLC0 + 2 * i, 0xDDDD);
  rf_wr32(MAXSIZE, limit);
  // The first value of each block, by block, and guards below the state.
  std::vector<u32> dc = {2};
  for (u32 i = 2; i + 1 < s.rl.size() - 65; i++)
    if (s.rl[i] == 0xFE00) dc.push_back(i + 1);
  for (u32 i = 1; i <= 9; i++) rf_wr32(VLC_STATE - 4 * i, 0x5A5A5A5A);
  rf_args({FRAME, VLC0, TABLE});
  u32 r = rf_call("DecDCTvlc2");
  int calls = 1;
  u32 from = 0;  // the output halfword the limit counts from
  // A call that failed (its watchdog spent) leaves r as it was: no more.
  while (r == 1 && calls < 100 && !HasFailure()) {
    u32 at = rf_rd32(VLC_STATE + 4);
    EXPECT_GE(at - VLC0, 2u * limit);
    // The state names the block whose first value reached the limit; a
    // wrong state sends the next call into memory that is no stream, so
    // the checks stop the test first.
    size_t j = 0;
    while (j < dc.size() && dc[j] < from + limit) j++;
    ASSERT_LT(j, dc.size()) << calls;
    ASSERT_EQ(at, VLC0 + 2 * (dc[j] + 1)) << calls;
    const u32 h = rf_rd32(VLC_STATE), f = (u32)(j % 6 + 1);
    ASSERT_TRUE(h >= FRAME + 12 && h <= FRAME + 2 * (u32)s.bits.size() + 4) << std::hex << h;
    ASSERT_LT(rf_rd32(VLC_STATE + 12), 16u) << calls;
    ASSERT_EQ(rf_rd32(VLC_STATE + 16), 5u << 10) << calls;
    ASSERT_EQ(rf_rd32(VLC_STATE + 20), f % 6 + 1) << calls;
    const u32 pred = VLC_STATE + 24 + 4 * (f == 1 ? 0u : f == 2 ? 1u : 2u);
    ASSERT_EQ(rf_rd32(pred) & 0xFF, (u32)(s.rl[dc[j]] >> 2) & 0xFF) << calls;
    for (u32 i = 1; i <= 9; i++) ASSERT_EQ(rf_rd32(VLC_STATE - 4 * i), 0x5A5A5A5Au) << i;
    from = dc[j] + 1;
    rf_wr32(0x80190000, 0xDEADBEEF);
    rf_args({0, 0x80190000, TABLE});
    r = rf_call("DecDCTvlc2");
    EXPECT_EQ(rf_rd32(0x80190000), 0xDEADBEEFu) << "a1 is not used when continuing";
    calls++;
  }
  EXPECT_EQ(r, 0u);
  EXPECT_GT(calls, 3);
  for (size_t i = 0; i < s.rl.size(); i++) ASSERT_EQ(rf_rd16(VLC0 + 2 * (u32)i), s.rl[i]) << "halfword " << i;
  }
}

TEST_F(ModeSelMovie, FrameVersionChoosesTheFirstValuesCoding) {
  // One stream, read by each version: from version 3 on, ten set bits are
  // the end of the frame; below, they are the first value itself, then an
  // end of block and the older end marker (0111111111).
  std::vector<u8> table = build_table(), source = compress(table);
  overlay_data(source);
  rf_args({TABLE});
  rf_call("DecDCTvlcBuild");
  struct Case {
    u16 version;
    std::vector<u16> head;  // the output before the closing end-of-block run
  } cases[] = {{3, {0x1234, 0x3800}}, {4, {0x1234, 0x3800}}, {2, {0x1234, 0x3800, 0x07FF, 0xFE00}}};
  for (const Case &k : cases) {
    const u16 frame[] = {0x1234, 0x3800, 1, k.version, 0xFFE7, 0xFC00, 0, 0, 0, 0};
    for (u32 i = 0; i < 10; i++) rf_wr16(FRAME + 2 * i, frame[i]);
    for (u32 i = 0; i < 80; i++) rf_wr16(VLC0 + 2 * i, 0xEEEE);
    rf_wr32(MAXSIZE, 0x1000);
    rf_args({FRAME, VLC0, TABLE});
    EXPECT_EQ(rf_call("DecDCTvlc2"), 0u) << k.version;
    std::vector<u16> want = k.head, got;
    want.insert(want.end(), 65, 0xFE00);
    want.push_back(0xEEEE);
    for (u32 i = 0; i < want.size(); i++) got.push_back((u16)rf_rd16(VLC0 + 2 * i));
    EXPECT_EQ(got, want) << k.version;
  }
}

}  // namespace

namespace {

using ModeSelDecoder = RfFixture;

// The decode environment's set-up: four blocks asked of the heap in order
// by their own sizes, every field after them as the player starts.
TEST_F(ModeSelDecoder, EnvironmentSetUpAsksEachBufferBySize) {
  constexpr u32 ENV = 0x80072248;
  RfMock &alloc = rf_mock(0x8001F270, {0x80100000, 0x80110000, 0x80120000, 0x80123000});
  for (u32 i = 0; i < 56; i++) rf_wr8(ENV + i, 0xAB);
  rf_args({ENV});
  rf_call("mode_sel_dec_init");
  ASSERT_EQ(alloc.calls.size(), 4u);
  const u32 sizes[4] = {0x10000, 0x10000, 0x3000, 0x3000};
  for (u32 i = 0; i < 4; i++) EXPECT_EQ(alloc.calls[i].a[0], sizes[i]) << i;
  const u32 want[14] = {0x80100000, 0x80110000, 0, 0x80120000, 0x80123000, 0,
                        0u | 0u << 16, 480u | 240u << 16, 0u | 256u << 16, 480u | 240u << 16, 0,
                        0u | 8u << 16, 24u | 240u << 16, 0};
  for (u32 i = 0; i < 14; i++) EXPECT_EQ(rf_rd32(ENV + 4 * i), want[i]) << "+" << 4 * i;
}

TEST_F(ModeSelDecoder, ResetModesReachTheDecoderAndChannels) {
  overlay_data(compress(std::vector<u8>(16, 0)));
  RfMock &reset_cb = rf_mock(G_RESET_CB);
  RfMock &print = rf_mock(0x80044D50);
  struct Case {
    u32 mode;
    bool callback, printed;
    std::vector<RfIo> io;
  } cases[] = {
      {1, false, false,
       {{0x1F801824, 0x80000000, 4, 1}, {0x1F801088, 0, 4, 1}, {0x1F801098, 0, 4, 1}, {0x1F801098, 0, 4, 0},
        {0x1F801824, 0x60000000, 4, 1}}},
      {2, false, true, {}},
      {0xFFFFFFFF, false, true, {}},
      {0, true, false, {}},
  };
  for (const Case &c : cases) {
    reset_cb.calls.clear();
    print.calls.clear();
    rf_io_begin(false);
    rf_args({c.mode});
    rf_call("DecDCTReset");
    std::vector<RfIo> io = rf_io_log();
    rf_io_end();
    EXPECT_EQ(reset_cb.calls.size(), c.callback ? 1u : 0u) << c.mode;
    ASSERT_EQ(print.calls.size(), c.printed ? 1u : 0u) << c.mode;
    if (c.printed) {
      EXPECT_EQ(print.calls[0].a[0], 0x80070A80u);
      EXPECT_EQ(print.calls[0].a[1], c.mode);
    }
    if (c.mode == 0) {
      // The full reset loads both tables by channel 0: the decoder then
      // decodes with them as with tables written through its register.
      ASSERT_GE(io.size(), 5u);
      EXPECT_EQ(std::vector<RfIo>(io.begin(), io.begin() + 4),
                (std::vector<RfIo>{{0x1F801824, 0x80000000, 4, 1}, {0x1F801088, 0, 4, 1}, {0x1F801098, 0, 4, 1},
                                   {0x1F801824, 0x60000000, 4, 1}}));
      const RfIo in_tail[] = {{0x1F801824, 0, 4, 0},         {0x1F8010F0, 0, 4, 0},
                              {0x1F8010F0, 0, 4, 1},         {0x1F801080, 0, 4, 1},
                              {0x1F801084, 0x00010020, 4, 1}, {0x1F801820, 0, 4, 1},
                              {0x1F801088, 0x01000201, 4, 1}};
      ASSERT_EQ(io.size(), 4u + 2 * 7);
      for (u32 k = 0; k < 2; k++)
        for (u32 i = 0; i < 7; i++) {
          RfIo w = in_tail[i];
          const RfIo &g = io[4 + 7 * k + i];
          if (i <= 2) w.value = g.value;  // the status and enable bits as they stand
          if (i == 0) {
            EXPECT_EQ(g.value & 0x20000000u, 0u) << "busy";
          }
          if (i == 3) w.value = (k ? IDCT : QUANT) + 4;
          if (i == 5) w.value = k ? 0x60000000 : 0x40000001;
          EXPECT_EQ(g, w) << "table " << k << " access " << i;
        }
      EXPECT_EQ(io[6].value | 0x88, io[6].value);
    } else {
      EXPECT_EQ(io, c.io) << c.mode;
    }
  }
  // The library's own reset entry: the same register steps and refusal,
  // never the callback.
  for (const Case &c : cases) {
    if (c.mode == 0) continue;
    reset_cb.calls.clear();
    print.calls.clear();
    rf_io_begin(false);
    rf_args({c.mode});
    rf_call("MDEC_reset");
    std::vector<RfIo> io = rf_io_log();
    rf_io_end();
    EXPECT_TRUE(reset_cb.calls.empty()) << c.mode;
    ASSERT_EQ(print.calls.size(), c.printed ? 1u : 0u) << c.mode;
    if (c.printed) EXPECT_EQ(print.calls[0].a[1], c.mode);
    EXPECT_EQ(io, c.io) << "MDEC_reset " << c.mode;
  }
}

TEST_F(ModeSelDecoder, WaitsGiveUpOnABusyDecoderAndChannel) {
  overlay_data(compress(std::vector<u8>(16, 0)));
  RfMock &timeout = rf_mock(0x8006FBEC);
  // A decode command still waiting for its parameters keeps the decoder busy;
  // an output transfer asked before any output keeps channel 1 busy.
  mdec_write(0, 0x30000010);
  EXPECT_EQ(rf_call("MDEC_in_sync"), 0xFFFFFFFFu);
  ASSERT_EQ(timeout.calls.size(), 1u);
  EXPECT_EQ(timeout.calls[0].a[0], 0x80070A9Cu);
  EXPECT_EQ(rf_call("MDEC_out_sync"), 0u);
  rf_args({SLICE0, 384});
  rf_call("MDEC_out");
  EXPECT_NE(zel_mach->dma_chcr[1] & (1u << 24), 0u);
  EXPECT_EQ(zel_mach->dma_chcr[1], 0x01000200u) << "started to memory, in blocks";
  EXPECT_EQ(zel_mach->dma_madr[1], SLICE0 & 0xFFFFFF);
  EXPECT_EQ(zel_mach->dma_bcr[1], 12u << 16 | 0x20);
  EXPECT_EQ(rf_call("MDEC_out_sync"), 0xFFFFFFFFu);
  ASSERT_EQ(timeout.calls.size(), 2u);
  EXPECT_EQ(timeout.calls[1].a[0], 0x80070AACu);
  // The transfer goes on regardless after a time-out, and the decoder, once
  // reset, is free again.
  mdec_write(1, 0x80000000);
  EXPECT_EQ(rf_call("MDEC_in_sync"), 0u);
  EXPECT_EQ(timeout.calls.size(), 2u);
}

// A status register busy for a given number of reads, then free with every
// other bit set, so only the mask's bit can end the wait.
u32 poll_phys, poll_mask;
u64 poll_reads, poll_busy_for;
u32 poll_read(u32 phys, int) {
  if (phys != poll_phys) return 0;
  return poll_reads++ < poll_busy_for ? poll_mask : ~poll_mask;
}

TEST_F(ModeSelDecoder, WaitsEndAtTheFirstFreePollUpToTheLast) {
  RfMock &timeout = rf_mock(0x8006FBEC);
  const struct {
    const char *name;
    u32 ptr, reg, mask, text;
  } waits[] = {{"MDEC_in_sync", 0x80070C70, 0x1F801824, 0x20000000, 0x80070A9C},
               {"MDEC_out_sync", 0x80070C50, 0x1F8010C8, 0x01000000, 0x80070AAC}};
  // Busy for this many reads: the first read, then up to 1,048,576 polls.
  const struct {
    u64 busy, reads;
    u32 v0;
  } cases[] = {{0, 1, 0}, {3, 4, 0}, {0x100000, 0x100001, 0}, {0x100001, 0x100001, 0xFFFFFFFFu}};
  for (const auto &w : waits)
    for (const auto &c : cases) {
      rf_wr32(w.ptr, w.reg);
      timeout.calls.clear();
      poll_phys = w.reg, poll_mask = w.mask, poll_reads = 0, poll_busy_for = c.busy;
      rf_io_begin();
      rc_io_dev_read = poll_read;
      u32 v0 = rf_call(w.name);
      rf_io_end();
      EXPECT_EQ(v0, c.v0) << w.name << " busy " << c.busy;
      EXPECT_EQ(poll_reads, c.reads) << w.name << " busy " << c.busy;
      ASSERT_EQ(timeout.calls.size(), c.v0 ? 1u : 0u) << w.name << " busy " << c.busy;
      if (c.v0) {
        EXPECT_EQ(timeout.calls[0].a[0], w.text) << w.name;
      }
    }
}

TEST_F(ModeSelDecoder, DecodeCommandBitsFollowTheMode) {
  overlay_data(compress(std::vector<u8>(16, 0)));
  struct Case {
    u32 cmd, mode, want;
  } cases[] = {{0x38000020, 3, 0x32000020}, {0x30000020, 0, 0x38000020}, {0x3A000020, 1, 0x30000020},
               {0x30000020, 2, 0x3A000020}};
  for (const Case &c : cases) {
    mdec_write(1, 0x80000000);
    rf_wr32(VLC0, c.cmd);
    rf_args({VLC0, c.mode});
    rf_call("DecDCTin");
    EXPECT_EQ(rf_rd32(VLC0), c.want) << c.mode;
    EXPECT_EQ(zel_mach->dma_madr[0], (VLC0 + 4) & 0xFFFFFF);
    EXPECT_EQ(zel_mach->dma_bcr[0], 1u << 16 | 0x20);
    EXPECT_EQ(mdec_read(1) & 0xFFFF, 0xFFFFu) << "32 words taken: the command is complete";
  }
}

// The decode command's whole count reaches the input transfer: counts on
// each side of 0x8000, a full halfword, and command bits just above the
// count that must not leak into the block count. Every access in its order,
// the other DMA enable bits kept.
TEST_F(ModeSelDecoder, DecodeCommandCountIsItsWholeLowHalfword) {
  overlay_data(compress(std::vector<u8>(16, 0)));
  constexpr u32 DPCR = 0x1F8010F0, DPCR_WAS = 0x07650321;
  struct Case {
    u32 cmd, mode, want, blocks;
  } cases[] = {
      {0x38000020, 3, 0x32000020, 0x001}, {0x30007FFF, 3, 0x32007FFF, 0x3FF}, {0x30008000, 0, 0x38008000, 0x400},
      {0x3A008020, 1, 0x30008020, 0x401}, {0x3000FFE0, 2, 0x3A00FFE0, 0x7FF}, {0x3800FFFF, 7, 0x3200FFFF, 0x7FF},
      {0x301F7FE0, 4, 0x381F7FE0, 0x3FF}, {0x3A1FFFE0, 0, 0x381FFFE0, 0x7FF},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.cmd << " mode " << c.mode);
    rf_wr32(VLC0, c.cmd);
    rf_wr32(VLC0 + 4, 0x5A5A5A5A);
    rf_io_script = {{DPCR, {DPCR_WAS}}};
    rf_io_begin(true);
    rf_args({VLC0, c.mode});
    rf_call("DecDCTin");
    rf_io_end();
    EXPECT_EQ(rf_rd32(VLC0), c.want);
    EXPECT_EQ(rf_rd32(VLC0 + 4), 0x5A5A5A5Au) << "only the command word rewritten";
    EXPECT_EQ(zel_mach->cpu.r[29], RF_SP);
    const std::vector<RfIo> want = {{0x1F801824, 0, 4, 0},        {DPCR, DPCR_WAS, 4, 0},
                                    {DPCR, DPCR_WAS | 0x88, 4, 1}, {0x1F801080, VLC0 + 4, 4, 1},
                                    {0x1F801084, c.blocks << 16 | 0x20, 4, 1}, {0x1F801820, c.want, 4, 1},
                                    {0x1F801088, 0x01000201, 4, 1}};
    EXPECT_EQ(rf_io_log(), want);
  }
}

// The transfer entries take their size whole, above a halfword too: every
// access of each in its order.
TEST_F(ModeSelDecoder, TransferEntriesTakeTheirWholeSize) {
  overlay_data(compress(std::vector<u8>(16, 0)));
  constexpr u32 DPCR = 0x1F8010F0, DPCR_WAS = 0x07650321, CMD = 0x3200ABCD;
  const u32 sizes[] = {384, 0x7FE0, 0x8000, 0xFFE0, 0x10020, 0x1FFE0};
  for (const char *entry : {"DecDCTout", "MDEC_out", "MDEC_in"}) {
    const bool in = entry[5] == 'i';
    const u32 at = in ? VLC0 : SLICE0;
    for (u32 size : sizes) {
      SCOPED_TRACE(::testing::Message() << entry << " " << std::hex << size);
      rf_wr32(VLC0, CMD);
      rf_io_script = {{DPCR, {DPCR_WAS}}};
      rf_io_begin(true);
      rf_args({at, size});
      rf_call(entry);
      rf_io_end();
      const u32 bcr = (size >> 5) << 16 | 0x20;
      std::vector<RfIo> want;
      if (in)
        want = {{0x1F801824, 0, 4, 0},  {DPCR, DPCR_WAS, 4, 0},  {DPCR, DPCR_WAS | 0x88, 4, 1},
                {0x1F801080, at + 4, 4, 1}, {0x1F801084, bcr, 4, 1}, {0x1F801820, CMD, 4, 1},
                {0x1F801088, 0x01000201, 4, 1}};
      else
        want = {{0x1F801098, 0, 4, 0}, {DPCR, DPCR_WAS, 4, 0}, {DPCR, DPCR_WAS | 0x88, 4, 1},
                {0x1F801098, 0, 4, 1}, {0x1F801090, at, 4, 1}, {0x1F801094, bcr, 4, 1},
                {0x1F801098, 0x01000200, 4, 1}};
      EXPECT_EQ(rf_io_log(), want);
      EXPECT_EQ(rf_rd32(VLC0), CMD) << "the data is not touched";
      EXPECT_EQ(zel_mach->cpu.r[29], RF_SP);
    }
  }
}

TEST_F(ModeSelDecoder, FrameFetchRemembersTheSizeAndGivesUpAfter2000Tries) {
  rf_wr32(HEADER + 8, 10);
  rf_wr16(HEADER + 16, 321);
  rf_wr16(HEADER + 18, 200);
  rf_wr32(0x80072244, 12);
  RfMock &next = rf_mock(G_ST_NEXT, {1}, [](RfMock &m) {
    if (m.calls.size() < 2000) return;
    rf_wr32(zel_mach->cpu.r[4], FRAME);
    rf_wr32(zel_mach->cpu.r[5], HEADER);
  });
  RfMock &clear = rf_mock(G_CLEAR_IMAGE);
  for (u32 i = 0; i < 56; i++) rf_wr8(ENV + i, 0xEE);
  rf_args({ENV});
  EXPECT_EQ(rf_call("mode_sel_str_next"), 0u);
  EXPECT_EQ(next.calls.size(), 2000u);
  EXPECT_EQ(clear.calls.size(), 0u);
  for (u32 i = 0; i < 56; i++) ASSERT_EQ(rf_rd8(ENV + i), 0xEEu);
  EXPECT_EQ(rf_rd32(0x80072240), 0u);
  // The 2000th try of the next call answers.
  next.calls.clear();
  next.results = {1};
  rf_mock_at(G_ST_NEXT).results = {1};
  next.action = [](RfMock &m) {
    if (m.calls.size() < 2000) return;
    zel_mach->cpu.r[2] = 0;
    rf_wr32(zel_mach->cpu.r[4], FRAME);
    rf_wr32(zel_mach->cpu.r[5], HEADER);
  };
  rf_args({ENV});
  EXPECT_EQ(rf_call("mode_sel_str_next"), FRAME);
  EXPECT_EQ(rf_rd32(0x80072240), 2u);
  ASSERT_EQ(clear.calls.size(), 1u);
  EXPECT_EQ(clear.calls[0].a[0], RF_SP - 48 + 24);
  EXPECT_EQ((std::vector<u32>{rf_rd32(RF_SP - 48 + 24), rf_rd32(RF_SP - 48 + 28)}), (std::vector<u32>{0, 512u << 16 | 480}));
  EXPECT_EQ((std::vector<u32>{clear.calls[0].a[1], clear.calls[0].a[2], clear.calls[0].a[3]}), (std::vector<u32>{0, 0, 0}));
  // 321 pixels: 481 units; the rest of the environment untouched.
  const u16 want[28] = {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE,
                        0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 481,    200,    0xEEEE, 0xEEEE, 481,    200,
                        0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 200,    0xEEEE, 0xEEEE};
  for (u32 i = 0; i < 28; i++) EXPECT_EQ(rf_rd16(ENV + 2 * i), want[i]) << "halfword " << i;
  // The same size again: no clearing.
  next.calls.clear();
  next.action = [](RfMock &) {
    zel_mach->cpu.r[2] = 0;
    rf_wr32(zel_mach->cpu.r[4], FRAME);
    rf_wr32(zel_mach->cpu.r[5], HEADER);
  };
  rf_args({ENV});
  EXPECT_EQ(rf_call("mode_sel_str_next"), FRAME);
  EXPECT_EQ(next.calls.size(), 1u);
  EXPECT_EQ(clear.calls.size(), 1u);
  // The same width with another height clears again and keeps the height.
  rf_wr16(HEADER + 18, 224);
  rf_args({ENV});
  EXPECT_EQ(rf_call("mode_sel_str_next"), FRAME);
  EXPECT_EQ(clear.calls.size(), 2u);
  EXPECT_EQ((std::vector<u32>{rf_rd32(0x80083280), rf_rd32(0x80083284)}), (std::vector<u32>{321, 224}));
  EXPECT_EQ((std::vector<u32>{rf_rd16(ENV + 28), rf_rd16(ENV + 30), rf_rd16(ENV + 36), rf_rd16(ENV + 38), rf_rd16(ENV + 50)}),
            (std::vector<u32>{481, 224, 481, 224, 224}));
}

TEST_F(ModeSelDecoder, CallbackServesTheStreamAndSyncForcesALostFrame) {
  RfMock &irq = rf_mock(0x80043C84);
  RfMock &load = rf_mock(G_LOAD_IMAGE);
  RfMock &out = rf_mock(G_OUT);
  rf_args({ENV});
  rf_mock(G_HEAP, {VLC0, VLC1, SLICE0, SLICE1});
  rf_call("mode_sel_dec_init");
  // 480 units wide in slices of 24: twenty slices, done on the twentieth.
  for (int s = 1; s <= 20; s++) {
    rf_wr32(0x80058E48, s == 3 ? 1 : 0);
    rf_call("mode_sel_str_callback");
    EXPECT_EQ(rf_rd32(ENV + 52), s == 20 ? 1u : 0u) << s;
    EXPECT_EQ(rf_rd32(0x80058E48), 0u);
    EXPECT_EQ(load.calls.back().a[1], s % 2 ? SLICE0 : SLICE1) << s;
    EXPECT_EQ(load.calls.back().stack[0], (s == 20 ? 0u : 0u) | (u32)(8u << 16 | (u32)(24 * (s - 1))));
    EXPECT_EQ(load.calls.back().stack[1], 240u << 16 | 24);
  }
  EXPECT_EQ(irq.calls.size(), 1u);
  ASSERT_EQ(out.calls.size(), 19u);
  for (u32 s = 0; s < 19; s++) {
    EXPECT_EQ(out.calls[s].a[0], s % 2 ? SLICE0 : SLICE1);
    EXPECT_EQ(out.calls[s].a[1], 24u * 240 / 2);
  }
  EXPECT_EQ(rf_rd32(ENV + 40), 1u);
  EXPECT_EQ(rf_rd32(ENV + 44), 264u << 16);
  rf_args({ENV});
  rf_call("mode_sel_str_sync");
  EXPECT_EQ(rf_rd32(ENV + 52), 0u);
  EXPECT_EQ(rf_rd32(ENV + 40), 1u) << "a finished frame is only acknowledged";
  // A frame that never finishes: the wait ends it itself.
  rf_args({ENV});
  rf_call("mode_sel_str_sync");
  EXPECT_EQ(rf_rd32(ENV + 52), 0u);
  EXPECT_EQ(rf_rd32(ENV + 40), 0u);
  EXPECT_EQ(rf_rd32(ENV + 44), 8u << 16);
  // Lost again, now in the first area: the second is filled next, and
  // nothing else in the environment moves.
  std::vector<u8> want(56);
  for (u32 i = 0; i < 56; i++) want[i] = (u8)rf_rd8(ENV + i);
  want[40] = 1;
  const u16 x = rf_rd16(ENV + 32), y = (u16)(rf_rd16(ENV + 34) + 8);
  want[44] = (u8)x, want[45] = (u8)(x >> 8), want[46] = (u8)y, want[47] = (u8)(y >> 8);
  rf_args({ENV});
  rf_call("mode_sel_str_sync");
  for (u32 i = 0; i < 56; i++) EXPECT_EQ(rf_rd8(ENV + i), want[i]) << "byte " << i;
  EXPECT_EQ(rf_rd32(ENV + 44), 264u << 16);
}

// The menu's preview counts lie just below the environment; the callback
// must take the area being filled from the environment's own index, in both
// areas in turn.
TEST_F(ModeSelDecoder, CallbackFillsBothDisplayAreasInTurn) {
  const u16 preview_counts[6] = {27, 27, 72, 35, 50, 3};
  for (u32 i = 0; i < 6; i++) rf_wr16(0x80072218 + 2 * i, preview_counts[i]);
  RfMock &load = rf_mock(G_LOAD_IMAGE);
  RfMock &out = rf_mock(G_OUT);
  rf_args({ENV});
  rf_mock(G_HEAP, {VLC0, VLC1, SLICE0, SLICE1});
  rf_call("mode_sel_dec_init");
  for (u32 area = 0; area < 2; area++) {
    for (u32 s = 1; s <= 20; s++) {
      rf_call("mode_sel_str_callback");
      ASSERT_EQ(rf_rd32(ENV + 52), s == 20 ? 1u : 0u) << "area " << area << " slice " << s;
      EXPECT_EQ(load.calls.back().stack[0], (256 * area + 8) << 16 | 24 * (s - 1)) << "area " << area << " slice " << s;
    }
    EXPECT_EQ(rf_rd32(ENV + 40), 1 - area);
    EXPECT_EQ(rf_rd32(ENV + 44), (256 * (1 - area) + 8) << 16);
    rf_args({ENV});
    rf_call("mode_sel_str_sync");
  }
  EXPECT_EQ(out.calls.size(), 38u);
  for (u32 i = 0; i < 6; i++) EXPECT_EQ(rf_rd16(0x80072218 + 2 * i), preview_counts[i]);
}

}  // namespace

TEST_F(ModeSelDecoder, InputTransferTakesTheWholeSizeInWords) {
  // Sizes above a halfword occur once a caller sends a run of macroblocks
  // whole; the block count must keep every bit above the halfword.
  overlay_data(compress(std::vector<u8>(16, 0)));
  struct Case {
    u32 size, bcr;
  } cases[] = {{32, 1u << 16 | 0x20}, {0x10020, 0x801u << 16 | 0x20}, {0x1FFE0, 0xFFFu << 16 | 0x20}};
  for (const Case &c : cases) {
    mdec_write(1, 0x80000000);
    rf_wr32(VLC0, 0x40000001);
    rf_args({VLC0, c.size});
    rf_call("MDEC_in");
    EXPECT_EQ(zel_mach->dma_madr[0], (VLC0 + 4) & 0xFFFFFF) << c.size;
    EXPECT_EQ(zel_mach->dma_bcr[0], c.bcr) << c.size;
    EXPECT_EQ(zel_mach->dma_chcr[0] & ~(1u << 24), 0x01000201u & ~(1u << 24)) << c.size;
  }
}
