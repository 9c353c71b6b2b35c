#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdio>

#include "test_files.h"
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/hw.h"
#include "core/machine.h"
#include "devices/sio.h"

namespace {

const u32 DATA = 0x1F801040, STAT = 0x1F801044, CTRL = 0x1F80104A;

struct Reply {
  u8 v;
  bool ack;
};

// Sends bytes as the game's driver does: one byte, wait for the acknowledge
// event, read the answer, acknowledge the interrupt.
std::vector<Reply> xfer(std::vector<u8> bytes, u16 ctrl = 0x1002) {
  sio_write(CTRL, ctrl);
  std::vector<Reply> out;
  for (u8 b : bytes) {
    zel_mach->i_stat = 0;
    sio_write(DATA, b);
    sio_tick();
    bool irq = (zel_mach->i_stat & (1u << 7)) != 0;
    EXPECT_EQ(irq, (sio_read(STAT, 2) & 0x200) != 0);
    out.push_back({(u8)sio_read(DATA, 1), irq});
    sio_write(CTRL, ctrl | 0x10);
  }
  sio_write(CTRL, 0);
  zel_mach->i_stat = 0;
  return out;
}

std::string tmpdir() { return zel_temp_dir("zelcard"); }

std::vector<u8> slurp(const std::string &p) {
  std::vector<u8> v;
  FILE *f = fopen(p.c_str(), "rb");
  if (!f) return v;
  int c;
  while ((c = fgetc(f)) != EOF) v.push_back((u8)c);
  fclose(f);
  return v;
}

void spit(const std::string &p, const std::vector<u8> &v) {
  FILE *f = fopen(p.c_str(), "wb");
  if (!v.empty()) fwrite(v.data(), 1, v.size(), f);
  fclose(f);
}

std::vector<u8> read_cmd(int frame) {
  std::vector<u8> b(140, 0);
  const u8 head[] = {0x81, 'R', 0, 0, (u8)(frame >> 8), (u8)frame};
  std::copy(std::begin(head), std::end(head), b.begin());
  return b;
}

std::vector<u8> write_cmd(int frame, const u8 *data, int chk_fix = 0) {
  std::vector<u8> b = {0x81, 'W', 0, 0, (u8)(frame >> 8), (u8)frame};
  u8 chk = (u8)(frame >> 8) ^ (u8)frame;
  for (int i = 0; i < 128; i++) {
    b.push_back(data[i]);
    chk ^= data[i];
  }
  b.push_back((u8)(chk ^ chk_fix));
  b.insert(b.end(), {0, 0, 0});
  return b;
}

std::vector<u8> state_bytes;
size_t state_pos;
void grab(void *d, size_t n) { state_bytes.insert(state_bytes.end(), (u8 *)d, (u8 *)d + n); }
void feed(void *d, size_t n) {
  memcpy(d, state_bytes.data() + state_pos, n);
  state_pos += n;
}

// The FLAG byte lives for the whole program; a quick save carries it, which
// lets a test start from the value a fresh program has.
void set_card_flag(u8 v) {
  state_bytes.clear();
  sio_state(grab);
  state_bytes[24] = v;
  state_pos = 0;
  sio_state(feed);
}

}  // namespace

TEST(Sio, PadPollAnswersAndAcknowledges) {
  sio_reset();
  pad_buttons = 0;
  std::vector<Reply> r = xfer({0x01, 0x42, 0, 0, 0});
  const u8 want[5] = {0xFF, 0x41, 0x5A, 0xFF, 0xFF};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(r[i].v, want[i]) << i;
    EXPECT_EQ(r[i].ack, i < 4) << i;
  }
  pad_buttons = 1u << 14;  // cross
  r = xfer({0x01, 0x42, 0, 0, 0});
  EXPECT_EQ(r[3].v, 0xFF);
  EXPECT_EQ(r[4].v, 0xBF);
  // Bytes after the end answer 0xFF without acknowledge until deselected.
  r = xfer({0x01, 0x42, 0, 0, 0, 0, 0x01});
  EXPECT_EQ(r[5].v, 0xFF);
  EXPECT_FALSE(r[5].ack);
  EXPECT_FALSE(r[6].ack);
  pad_buttons = 0;
}

TEST(Sio, StatusBits) {
  sio_reset();
  EXPECT_EQ(sio_read(STAT, 2), 0x0005u);
  EXPECT_EQ(sio_read(0x1F80104E, 2), 0x88u);
  sio_write(CTRL, 0x1002);
  sio_write(DATA, 0x01);
  EXPECT_EQ(sio_read(STAT, 2), 0x0007u);
  sio_read(DATA, 1);
  EXPECT_EQ(sio_read(STAT, 2), 0x0005u);
  sio_tick();
  EXPECT_EQ(sio_read(STAT, 2), 0x0205u);
  sio_write(CTRL, 0x1012);
  EXPECT_EQ(sio_read(STAT, 2), 0x0005u);
  // Without the acknowledge-interrupt enable the event raises nothing.
  sio_write(DATA, 0x42);
  sio_write(CTRL, 0x0002);
  zel_mach->i_stat = 0;
  sio_tick();
  EXPECT_EQ(zel_mach->i_stat, 0u);
  EXPECT_EQ(sio_read(STAT, 2) & 0x200, 0u);
  // The reset bit clears the port.
  sio_write(CTRL, 0x0040);
  EXPECT_EQ(sio_read(CTRL, 2), 0u);
  EXPECT_EQ(sio_read(DATA, 1), 0xFFFFFFFFu);
}

TEST(Sio, RefusedTransfersAreSilent) {
  sio_reset();
  card_open("");  // no card
  struct Case {
    std::vector<u8> bytes;
    u16 ctrl;
  } cases[] = {
      {{0x01, 0x42, 0, 0, 0}, 0x3002},  // second slot
      {{0x81, 'R', 0, 0}, 0x1002},      // no card
      {{0x42, 0x01, 0x42}, 0x1002},     // unknown device
      {{0x01, 0x42}, 0x1000},           // not selected
  };
  for (const Case &c : cases)
    for (Reply r : xfer(c.bytes, c.ctrl)) {
      EXPECT_EQ(r.v, 0xFF);
      EXPECT_FALSE(r.ack);
    }
}

TEST(Sio, FreshCardLayout) {
  std::vector<u8> img(CARD_SIZE);
  card_format(img.data());
  for (int f = 0; f < 64; f++) {
    u8 x = 0;
    for (int i = 0; i < 128; i++) x ^= img[128 * f + i];
    EXPECT_EQ(x, 0) << f;  // byte 127 is the checksum of 0-126
  }
  EXPECT_EQ(img[0], 'M');
  EXPECT_EQ(img[127], 0x0E);
  EXPECT_EQ(img[128 * 63 + 1], 'C');
  EXPECT_EQ(img[128 * 1], 0xA0);
  EXPECT_EQ(img[128 * 15 + 9], 0xFF);
  EXPECT_EQ(img[128 * 16 + 3], 0xFF);
  EXPECT_EQ(img[128 * 16 + 127], 0x00);
  EXPECT_EQ(img[128 * 36], 0);
}

TEST(Sio, CardReadWriteAndFile) {
  sio_reset();
  std::string d = tmpdir(), path = d + "/carte.mcd";
  card_open(path.c_str());
  set_card_flag(8);
  std::vector<u8> file = slurp(path);
  ASSERT_EQ(file.size(), (size_t)CARD_SIZE);
  std::vector<Reply> r = xfer(read_cmd(0));
  const u8 head[10] = {0xFF, 0x08, 0x5A, 0x5D, 0x00, 0x00, 0x5C, 0x5D, 0x00, 0x00};
  for (int i = 0; i < 10; i++) EXPECT_EQ(r[i].v, head[i]) << i;
  EXPECT_EQ(r[10].v, 0x4D);
  EXPECT_EQ(r[11].v, 0x43);
  for (int i = 12; i < 137; i++) EXPECT_EQ(r[i].v, 0) << i;
  EXPECT_EQ(r[137].v, 0x0E);
  EXPECT_EQ(r[138].v, 0x00);
  EXPECT_EQ(r[139].v, 0x47);
  for (int i = 0; i < 139; i++) EXPECT_TRUE(r[i].ack) << i;
  EXPECT_FALSE(r[139].ack);

  u8 data[128];
  for (int i = 0; i < 128; i++) data[i] = (u8)(i * 7 + 1);
  r = xfer(write_cmd(0x123, data, 1));  // wrong checksum
  EXPECT_EQ(r[137].v, 0x4E);
  EXPECT_EQ(slurp(path), file);
  r = xfer(write_cmd(0x123, data));
  EXPECT_EQ(r[1].v, 0x08);  // FLAG before the first write
  EXPECT_EQ(r[5].v, 0x01);  // the byte before is echoed
  EXPECT_EQ(r[6].v, 0x23);
  EXPECT_EQ(r[7].v, data[0]);
  EXPECT_EQ(r[135].v, 0x5C);
  EXPECT_EQ(r[136].v, 0x5D);
  EXPECT_EQ(r[137].v, 0x47);
  EXPECT_FALSE(r[137].ack);
  std::vector<u8> now = slurp(path);
  memcpy(file.data() + 128 * 0x123, data, 128);
  EXPECT_EQ(now, file);  // exactly that frame changed
  r = xfer(read_cmd(0x123));
  EXPECT_EQ(r[1].v, 0x00);  // FLAG after
  for (int i = 0; i < 128; i++) EXPECT_EQ(r[10 + i].v, data[i]);

  // Frame numbers beyond the card.
  r = xfer(read_cmd(0x400));
  EXPECT_EQ(r[8].v, 0xFF);
  EXPECT_FALSE(r[8].ack);
  EXPECT_EQ(r[9].v, 0xFF);
  r = xfer(write_cmd(0x400, data));
  EXPECT_EQ(r[137].v, 0xFF);
  EXPECT_EQ(slurp(path), file);

  r = xfer({0x81, 'S', 0, 0, 0, 0, 0, 0, 0, 0});
  const u8 ids[10] = {0xFF, 0x00, 0x5A, 0x5D, 0x5C, 0x5D, 0x04, 0x00, 0x00, 0x80};
  for (int i = 0; i < 10; i++) EXPECT_EQ(r[i].v, ids[i]) << i;
  EXPECT_FALSE(r[9].ack);
  r = xfer({0x81, 'X', 0});
  EXPECT_FALSE(r[1].ack);
  EXPECT_EQ(r[2].v, 0xFF);
  zel_remove_tree(d);
}

TEST(Sio, CardFileSizes) {
  std::string d = tmpdir();
  std::vector<u8> fresh(CARD_SIZE);
  card_format(fresh.data());
  std::vector<u8> mine(CARD_SIZE + 1000);
  for (size_t i = 0; i < mine.size(); i++) mine[i] = (u8)(i * 13);
  std::vector<u8> exact(mine.begin(), mine.begin() + CARD_SIZE);
  spit(d + "/exact.mcd", exact);
  spit(d + "/long.mcd", mine);
  spit(d + "/short.mcd", std::vector<u8>(100000, 0x55));
  card_open((d + "/exact.mcd").c_str());
  EXPECT_EQ(slurp(d + "/exact.mcd"), exact);
  // A shorter file gives a fresh card, its bytes kept beside under a new
  // name, which an older kept copy does not stop.
  spit(d + "/short.mcd.ancien", {1, 2, 3});
  testing::internal::CaptureStderr();
  card_open((d + "/short.mcd").c_str());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(slurp(d + "/short.mcd"), fresh);
  EXPECT_EQ(slurp(d + "/short.mcd.ancien1"), std::vector<u8>(100000, 0x55));
  EXPECT_EQ(slurp(d + "/short.mcd.ancien"), std::vector<u8>({1, 2, 3}));
  EXPECT_NE(err.find("plus court qu'une carte (100000 octets) : gardé sous " + d + "/short.mcd.ancien1"), std::string::npos)
      << err;
  // An empty file holds nothing to keep.
  spit(d + "/empty.mcd", {});
  card_open((d + "/empty.mcd").c_str());
  EXPECT_EQ(slurp(d + "/empty.mcd"), fresh);
  EXPECT_EQ(access((d + "/empty.mcd.ancien").c_str(), F_OK), -1);
  // A longer file is used as it is and never truncated by a write.
  card_open((d + "/long.mcd").c_str());
  sio_reset();
  std::vector<Reply> r = xfer(read_cmd(2));
  for (int i = 0; i < 128; i++) ASSERT_EQ(r[10 + i].v, mine[256 + i]);
  u8 data[128] = {1, 2, 3};
  xfer(write_cmd(5, data));
  std::vector<u8> now = slurp(d + "/long.mcd");
  memcpy(mine.data() + 640, data, 128);
  EXPECT_EQ(now, mine);
  zel_remove_tree(d);
}

// A FIFO and a device node as POSIX makes them (the Windows program has its
// own test of its devices and pipes).
#ifndef _WIN32
// A device, a pipe or a folder named as the card is never written, nor a
// link whose file is missing (a drive not mounted): the game plays on with a
// blank card in memory, and says so.
TEST(Sio, CardThatIsNoFilePlaysOnInMemory) {
  std::string d = tmpdir();
  ASSERT_EQ(mkfifo((d + "/fifo").c_str(), 0666), 0);
  ASSERT_EQ(symlink("/nonexistent-zel-drive/carte.mcd", (d + "/lien.mcd").c_str()), 0);
  struct Case {
    std::string path, said;
  } cases[] = {
      {"/dev/zero", "/dev/zero n'est pas un fichier ordinaire"},
      {d + "/fifo", d + "/fifo n'est pas un fichier ordinaire"},
      {d, d + " n'est pas un fichier ordinaire"},
      {d + "/lien.mcd", d + "/lien.mcd est un lien vers /nonexistent-zel-drive/carte.mcd, qui n'existe pas"},
  };
  for (const Case &c : cases) {
    sio_reset();
    testing::internal::CaptureStderr();
    card_open(c.path.c_str());
    u8 data[128] = {4, 5, 6};
    std::vector<Reply> r = xfer(write_cmd(3, data));
    EXPECT_EQ(r[137].v, 0x47);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    r = xfer(read_cmd(3));
    EXPECT_EQ(r[10].v, 4);
  }
  struct stat st;
  ASSERT_EQ(lstat((d + "/lien.mcd").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the player's link was replaced";
  zel_remove_tree(d);
}
#endif

TEST(Sio, UnwritableCardPlaysOnInMemory) {
  sio_reset();
  testing::internal::CaptureStderr();
  card_open("/nonexistent-zel-dir/carte.mcd");
  u8 data[128] = {9, 8, 7};
  std::vector<Reply> r = xfer(write_cmd(7, data));
  EXPECT_EQ(r[137].v, 0x47);
  xfer(write_cmd(8, data));
  std::string err = testing::internal::GetCapturedStderr();
  r = xfer(read_cmd(7));
  EXPECT_EQ(r[10].v, 9);
  EXPECT_EQ(r[12].v, 7);
  // Reported once, in French.
  size_t at = err.find("impossible d'écrire la carte mémoire");
  EXPECT_NE(at, std::string::npos) << err;
  EXPECT_EQ(err.find("impossible", at + 1), std::string::npos) << err;
}

// A file-size limit in a child process, as POSIX sets them.
#ifndef _WIN32
// A full disc (a file-size limit) while the fresh card is made: no partial
// card is left behind for a later start to take for somebody's damaged card;
// the game plays on in memory and the failure is kept for the window. Run in
// a child so that the limit stays there.
TEST(Sio, FullDiscLeavesNoPartialCard) {
  std::string d = tmpdir(), path = d + "/carte.mcd";
  fflush(nullptr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl = {65536, 65536};
    setrlimit(RLIMIT_FSIZE, &rl);
    sio_reset();
    card_open(path.c_str());
    const char *why = card_news();
    int ok = why && strstr(why, "impossible d'écrire la carte mémoire") != nullptr;
    u8 data[128] = {1, 2, 3};
    std::vector<Reply> r = xfer(write_cmd(5, data));
    r = xfer(read_cmd(5));
    ok = ok && r[10].v == 1 && r[12].v == 3;
    _exit(ok ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string left;
  if (DIR *dir = opendir(d.c_str())) {
    while (dirent *e = readdir(dir))
      if (e->d_name[0] != '.') left += std::string(e->d_name) + " ";
    closedir(dir);
  }
  EXPECT_EQ(left, "") << "files left behind";
  zel_remove_tree(d);
}
#endif

TEST(Sio, QuickSaveRoundTripAndDamagedTransfer) {
  std::string d = tmpdir(), path = d + "/c.mcd";
  card_open(path.c_str());
  sio_reset();
  sio_write(CTRL, 0x1002);
  for (u8 b : std::vector<u8>{0x81, 'R', 0, 0, 0, 0, 0, 0, 0, 0, 0}) {
    sio_write(DATA, b);
    sio_tick();
  }
  state_bytes.clear();
  sio_state(grab);
  ASSERT_EQ(state_bytes.size(), 6u + 2 + 16 + 6 + 128);
  std::vector<u8> saved = state_bytes;
  sio_write(DATA, 0);
  sio_read(DATA, 1);
  state_pos = 0;
  sio_state(feed);
  sio_write(DATA, 0);
  EXPECT_EQ(sio_read(DATA, 1) & 0xFF, 0x43u);  // the transfer resumed at byte 1 of frame 0
  // A damaged section: frame number beyond the card in the middle of a read.
  state_bytes = saved;
  state_bytes[26] = 0xF0;  // card_msb
  state_pos = 0;
  sio_state(feed);
  zel_mach->i_stat = 0;
  sio_write(DATA, 0);
  sio_tick();
  EXPECT_EQ(sio_read(DATA, 1) & 0xFF, 0xFFu);
  EXPECT_EQ(zel_mach->i_stat, 0u);
  sio_write(CTRL, 0);
  zel_remove_tree(d);
}
