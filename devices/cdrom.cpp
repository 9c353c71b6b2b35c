// CD-ROM drive. Commands answer through a small queue of timed answers; the
// sector clock (event slot 0) both delivers those answers and reads the next
// sector while the drive reads data or plays CD audio. Every time is in CPU
// cycles on the processor's counter.
#include "devices/cdrom.h"

#include <cstdio>
#include <cstring>

#include "core/cpu.h"
#include "core/hw.h"
#include "core/machine.h"
#include "devices/disc.h"
#include "devices/spu.h"

// All delays are in CPU cycles: 33868800 / 75 gives the 451584 of PERIOD_1X, and PERIOD_2X is half
// of it. The 64-bit base type keeps sums with the cycle counter from being cut to 32 bits.
enum : u64 {
  PERIOD_1X = 451584,  // 75 sectors a second
  PERIOD_2X = 225792,
  FIRST_ANSWER = 25000,
  ANSWER_POLL = 2000,
  ACK_DELAY = 1000,
  START_EXTRA = 20000,
  CPU_HZ = 33868800,
};

enum {
  MODE_AUTOPAUSE = 0x02,
  MODE_REPORT = 0x04,
  MODE_XA_FILTER = 0x08,
  MODE_WHOLE = 0x20,
  MODE_XA = 0x40,
  MODE_SPEED = 0x80,
};

// QMAX also fixes the number of queue records in the quick save, so changing it changes the size
// of that section.
enum { IRQ_CDROM = 2, QMAX = 8 };

// One answer waiting for delivery. due is an absolute cycle count, not a delay, and cd_push holds
// len to 16 or less, the size of both bytes and resp.
struct CdEvent {
  u8 irq;
  u8 bytes[16];
  s32 len;
  u64 due;
};

// Drive state, in the order of the quick-save section.
void (*cd_sector_hook)(u32 lba, u8 *sector);
// The pointer starts on this default so that play_cmd can read through it with no null test; it is
// read again at each Play, so a changed setting counts from the next one.
static const int RESUME_DEFAULT = 1;
const int *cd_menu_resume = &RESUME_DEFAULT;

// The low three bits of iflag hold the number of the answer the program has not acknowledged yet;
// while they are non-zero cd_tick delivers no other.
static u8 idxreg, ien, iflag;
static u8 param[16];
static s32 nparam;
static u8 resp[16];
static s32 nresp, rpos;
static u8 stat, mode, filt_file, filt_chan;
// seek_lba is the target set by Setloc or by a track number given to Play. read_lba is the next
// sector to process and moves on alone, so a new read without a Setloc starts again from the same
// target.
static s32 seek_lba, read_lba, reading, playing;
static u8 sector[2352];
static s32 sector_ready;
// The data FIFO is a copy of part of sector, so the drive can overwrite sector while the program
// is still draining the previous one.
static u8 data[2352];
static s32 ndata, dpos;
static u8 last_hdr[8];
static CdEvent q[QMAX];
static s32 nq;
static s32 muted;
// A volume of 0x80 is unity, since mix shifts right by 7. The pend_ values collect register writes
// and only reach these when bit 0x20 is written to register 15.
static u8 vol_ll = 0x80, vol_lr, vol_rr = 0x80, vol_rl;
static u8 pend_ll = 0x80, pend_lr, pend_rr = 0x80, pend_rl;
// The decoder history and the resampler position carry over from one XA sector to the next;
// clearing them between sectors would break the continuity of the sound.
static s32 xa_old[2], xa_older[2];
static s32 rs_prev[2];
static u32 rs_frac;
static s32 play_count;
// Cycle at which the next sector is due; 0 means the sector clock is stopped and cd_tick must arm
// it.
static u64 next_read;

// Menu music memory, by track number: last sector played and when.
struct MenuMem {
  u32 sector;
  u64 cycle;
};
// Only entries 2 and 3 are ever filled, and a cycle of 0 means nothing is remembered for that
// track.
static MenuMem menu_mem[100];

// XA work buffers, filled per sector and consumed at once.
static struct {
  // Sized for the largest case, 4-bit samples: 18 groups of 8 units of 28 samples make 4032 in
  // mono, or 2016 for each stereo channel.
  s32 mono[4032];
  s32 st[2][2016];
} xa_decode;

static inline u64 now(void) { return zel_mach->cpu.cycles; }
// Takes 6 off for each ten: 0x59 is 89, less 6 * 5, which gives 59.
static inline int bcd_to_int(u8 v) { return v - 6 * (v >> 4); }
static inline u8 int_to_bcd(int n) { return (u8)((n / 10) * 16 + n % 10); }
static inline u64 period(void) { return (mode & MODE_SPEED) ? PERIOD_2X : PERIOD_1X; }

// Splits a sector number into BCD minutes, seconds and frames, with 75 frames a second and 4500 a
// minute: 5000 gives 01 06 50. No offset is applied, and Setloc converts back on the same scale.
static void msf(u32 n, u8 *out) {
  out[0] = int_to_bcd((int)(n / 4500));
  out[1] = int_to_bcd((int)(n / 75 % 60));
  out[2] = int_to_bcd((int)(n % 75));
}

// ---------------------------------------------------------------- track table

int cd_track_of(const DiscImage *d, u32 n) {
  // Searching from the last track down finds the latest start at or before n, so a pregap counts
  // as part of the track before it. A sector ahead of all starts falls back to track 1.
  for (int j = d->ntracks; j >= 1; j--)
    if (d->track_start[j] <= n) return j;
  return 1;
}

u32 cd_track_start(const DiscImage *d, int t) { return t >= 1 && t <= 99 ? d->track_start[t] : 0; }

// The end is exclusive and stops at the pregap of the next track, not at its start. The last
// track, and any number out of range, ends at the lead-out.
u32 cd_track_end(const DiscImage *d, int t) {
  if (t >= 1 && t < d->ntracks) return d->track_pregap[t + 1];
  return d->leadout;
}

u32 cd_play_lba(void) { return (u32)read_lba; }
int cd_playing(void) { return playing; }
int cd_reading(void) { return reading; }

// ---------------------------------------------------------------- answers

static u64 earliest_due(void) {
  // 0 stands for an empty queue, which is why the callers test the result before using it as a
  // time.
  u64 t = 0;
  for (int i = 0; i < nq; i++)
    if (!t || q[i].due < t) t = q[i].due;
  return t;
}

// Copies the bytes at once, so an answer keeps the status of the moment it was queued, whatever
// the command sets afterwards. Returns 0 when eight answers already wait; commands with two
// answers use this to drop the second when the first found no room.
int cd_push(int irq, const u8 *bytes, unsigned length, u64 delay) {
  if (nq >= QMAX) return 0;
  CdEvent &e = q[nq++];
  memset(&e, 0, sizeof e);
  e.irq = (u8)irq;
  if (length > 16) length = 16;
  memcpy(e.bytes, bytes, length);
  e.len = (s32)length;
  e.due = now() + delay;
  hw_sched_add(0, earliest_due());
  return 1;
}

int cd_push1(int irq, u64 delay) { return cd_push(irq, &stat, 1, delay); }

// ---------------------------------------------------------------- sound

static inline int clamp16(s64 v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : (int)v; }

// Each output is its own channel plus a crossed share of the other, clamped after the sum: with
// all four volumes at 0x80, two inputs of 20000 give 40000, held to 32767. When muted, silence is
// still pushed so the sound output receives the same number of samples.
static void mix(int l, int r) {
  if (muted) l = r = 0;
  int left = clamp16(((s64)l * vol_ll + (s64)r * vol_rl) >> 7);
  int right = clamp16(((s64)r * vol_rr + (s64)l * vol_lr) >> 7);
  spu_cd_push(left, right);
}

// Linear interpolation between the previous input sample and this one. rs_frac is the output
// position within that interval in 1/65536ths; what passes the end is kept for the next call. With
// a step of 56173 from 0, outputs fall at 0 and 56173, then 46810 carries over.
static void resample(s32 l, s32 r, u32 step) {
  while (rs_frac < 65536) {
    s32 a = rs_prev[0] + (s32)(((s64)(l - rs_prev[0]) * rs_frac) >> 16);
    s32 b = rs_prev[1] + (s32)(((s64)(r - rs_prev[1]) * rs_frac) >> 16);
    mix(a, b);
    rs_frac += step;
  }
  rs_frac -= 65536;
  rs_prev[0] = l;
  rs_prev[1] = r;
}

// Weights in 64ths for the last two decoded samples. With filter 1 and a last sample of 1000, the
// prediction is (60000 + 32) >> 6 = 938.
static const s32 K0[4] = {0, 60, 115, 98};
static const s32 K1[4] = {0, 0, -52, -55};

// Decodes the 18 sound groups of one XA sector into xa_decode; gives the
// samples per channel (mono: in mono[], stereo: in st[0] and st[1]).
static int xa_decode_sector(const u8 *sec, int stereo, int eight) {
  // Skips 12 sync bytes, 4 header bytes and 8 subheader bytes. Each 128-byte group then holds 16
  // bytes of parameters and 112 of interleaved samples.
  const u8 *g = sec + 24;
  int units = eight ? 4 : 8;
  int nm = 0, nl = 0, nr = 0;
  for (int grp = 0; grp < 18; grp++, g += 128) {
    for (int u = 0; u < units; u++) {
      u8 prm = g[4 + u];
      int shift = prm & 15, filter = (prm >> 4) & 3;
      // In stereo the even units are left and the odd ones right, each channel with its own
      // history.
      int ch = stereo ? (u & 1) : 0;
      for (int l = 0; l < 28; l++) {
        s32 v;
        if (eight) {
          v = (s32)(s8)g[16 + 4 * l + u] * 256;
        } else {
          u8 b = g[16 + 4 * l + (u >> 1)];
          u8 nib = (u & 1) ? (b >> 4) : (b & 15);
          // Moving the nibble to the top of 16 bits lets the cast supply its sign: 15 becomes
          // 0xF000, or -4096, and a shift of 4 then makes it -256.
          v = (s32)(s16)(u16)(nib << 12);
        }
        v >>= shift;
        s32 o = xa_old[ch], p = xa_older[ch];
        // The clamped value, not the raw sum, goes into the history, since later predictions build
        // on it.
        s32 s = clamp16((s64)v + ((o * K0[filter] + p * K1[filter] + 32) >> 6));
        xa_older[ch] = o;
        xa_old[ch] = s;
        if (!stereo)
          xa_decode.mono[nm++] = s;
        else if (ch == 0)
          xa_decode.st[0][nl++] = s;
        else
          xa_decode.st[1][nr++] = s;
      }
    }
  }
  return stereo ? (nl < nr ? nl : nr) : nm;
}

static void xa_play(const u8 *sec) {
  u8 ci = sec[19];
  int stereo = ci & 1, eight = (ci >> 4) & 1;
  // The step is the input rate over 44100, in 65536ths: 56173 for 37800 Hz and 28086 for 18900 Hz.
  u32 step = (ci & 4) ? 28086 : 56173;
  int n = xa_decode_sector(sec, stereo, eight);
  for (int i = 0; i < n; i++) {
    if (stereo)
      resample(xa_decode.st[0][i], xa_decode.st[1][i], step);
    else
      resample(xa_decode.mono[i], xa_decode.mono[i], step);
  }
}

// A raw audio sector is 588 stereo frames of 4 bytes, little-endian, left first. A negative gain
// means no scaling; otherwise 4096 is unity.
static void play_frames(const u8 *sec, int gain) {
  for (int i = 0; i < 588; i++) {
    int l = (s16)(u16)(sec[4 * i] | sec[4 * i + 1] << 8);
    int r = (s16)(u16)(sec[4 * i + 2] | sec[4 * i + 3] << 8);
    if (gain >= 0) {
      l = (int)(((s64)l * gain) >> 12);
      r = (int)(((s64)r * gain) >> 12);
    }
    mix(l, r);
  }
}

// ---------------------------------------------------------------- sector clock

static void read_sector(void) {
  // Set before any of the early returns below, so a skipped or XA sector still keeps the clock
  // running. The speed bit is looked up for each sector, so a Setmode during a read acts from the
  // next one.
  next_read = now() + period();
  u8 buf[2352];
  img_read_raw(&disc_game, (u32)read_lba, buf);  // zeros when it fails
  int synth = cd_raw_synth;
  if (cd_sector_hook) cd_sector_hook((u32)read_lba, buf);
  read_lba++;
  // With XA enabled, a mode 2 sector whose audio bit is set goes to the sound path or is dropped.
  // Either way it leaves the data buffer and last_hdr alone and queues no answer.
  if (buf[15] == 2 && (buf[18] & 4) && (mode & MODE_XA)) {
    if (synth) return;
    if ((mode & MODE_XA_FILTER) && (buf[16] != filt_file || buf[17] != filt_chan)) return;
    xa_play(buf);
    return;
  }
  memcpy(sector, buf, sizeof sector);
  sector_ready = 1;
  memcpy(last_hdr, buf + 12, 8);
  stat = 0x22;
  cd_push(1, &stat, 1, 0);
}

static void play_sector(void) {
  // CD audio keeps to 75 sectors a second whatever the speed bit says.
  next_read = now() + PERIOD_1X;
  if (cd_music_sub_t && cd_music_sub_lba >= cd_track_end(&disc_other, cd_music_sub_m)) {
    // The replacement track has run out: read_lba goes to the end of the track it stood for, so
    // the autopause test below can end the play. Without autopause, cd_music_sub_begin is called
    // once read_lba has its new value, the same order as in play_cmd.
    read_lba = (s32)cd_track_end(&disc_game, cd_music_sub_t);
    cd_music_sub_t = 0;
    if (!(mode & MODE_AUTOPAUSE)) cd_music_sub_begin();
  }
  int m = cd_track_of(&disc_game, (u32)read_lba);
  u8 buf[2352];
  if (!cd_music_sub_t) {
    if ((u32)read_lba >= cd_track_end(&disc_game, m) && (mode & MODE_AUTOPAUSE)) {
      playing = 0;
      stat = 0x02;
      cd_push(4, &stat, 1, 0);
      return;
    }
    img_read_raw(&disc_game, (u32)read_lba, buf);
    play_frames(buf, -1);
    read_lba++;
  } else {
    img_read_raw(&disc_other, cd_music_sub_lba, buf);
    play_frames(buf, cd_music_sub_gain);
    cd_music_sub_lba++;
    u32 s0 = cd_track_start(&disc_game, cd_music_sub_t), s1 = cd_track_start(&disc_other, cd_music_sub_m);
    if (cd_music_sub_lba < s1) {
      // Still ahead of the other track's start, so the same distance is kept before the game
      // track's start: 100 sectors short of s1 gives s0 - 100.
      read_lba = (s32)(s0 - (s1 - cd_music_sub_lba));
    } else {
      // Scales progress to the length of the game's own track, so position reports stay within it:
      // 500 sectors into 1000 maps to 1000 into 2000. An empty replacement track maps to s0.
      u64 len0 = (u64)(cd_track_end(&disc_game, cd_music_sub_t) - s0);
      u64 len1 = (u64)(cd_track_end(&disc_other, cd_music_sub_m) - s1);
      read_lba = (s32)(s0 + (len1 ? (u64)(cd_music_sub_lba - s1) * len0 / len1 : 0));
    }
  }
  int held = cd_track_of(&disc_game, (u32)read_lba);
  if (held == 2 || held == 3) menu_mem[held] = {(u32)read_lba, now()};
  if (mode & MODE_REPORT) {
    play_count++;
    // One report every ten sectors, alternating: at 10, 30 and so on the time within the track,
    // marked by 0x80 in the seconds byte; at 20, 40 and so on the time on the disc.
    if (play_count % 10 == 0) {
      u8 r[8] = {stat, int_to_bcd(m), 0x01, 0, 0, 0, 0, 0};
      if (play_count % 20 == 0) {
        msf((u32)read_lba, r + 3);
      } else {
        s64 rel = (s64)read_lba - cd_track_start(&disc_game, m);
        msf(rel < 0 ? 0 : (u32)rel, r + 3);
        r[4] |= 0x80;
      }
      cd_push(1, r, 8, 0);
    }
  }
}

// The order of the steps matters: a sector may queue an answer with no delay, which the second
// step can deliver in this same call, and the next event is only worked out once both have changed
// the queue and next_read. At most one sector is handled per call.
void cd_tick(void) {
  u64 t0 = now();
  // A: the sector due now.
  if ((playing || reading) && next_read && next_read <= t0) {
    if (reading)
      read_sector();
    else
      play_sector();
  }
  // B: one answer, once the previous one has been acknowledged.
  if (nq && !(iflag & 7)) {
    int pick = -1;
    // The strict comparison lets the answer queued first win when two are due at the same cycle.
    for (int i = 0; i < nq; i++)
      if (q[i].due <= t0 && (pick < 0 || q[i].due < q[pick].due)) pick = i;
    if (pick >= 0) {
      CdEvent e = q[pick];
      for (int i = pick; i + 1 < nq; i++) q[i] = q[i + 1];
      nq--;
      iflag |= e.irq;
      memcpy(resp, e.bytes, sizeof resp);
      nresp = e.len;
      rpos = 0;
      if (zel_mach->trace_level >= 1) fprintf(stderr, "[cd %u] INT%d ien=%02x n=%d\n", zel_mach->vblank_count, e.irq, ien, e.len);
      // The flag is set even when ien masks it, so a program that polls sees the answer without an
      // interrupt.
      if (iflag & ien & 0x1F) cpu_irq_raise(IRQ_CDROM);
    }
  }
  // C: the next event.
  u64 t = earliest_due();
  // An overdue answer that still waits for an acknowledgement would ask for an event at once, over
  // and over; this spaces the retries by 2000 cycles.
  if (t && (iflag & 7) && t < t0 + ANSWER_POLL) t = t0 + ANSWER_POLL;
  if (playing || reading) {
    // First sector after a start: at single speed it comes 451584 + 20000 cycles later. Zeroing
    // next_read when the drive is idle is what gives the next start this extra delay.
    if (!next_read) next_read = t0 + period() + START_EXTRA;
    if (!t || next_read < t) t = next_read;
  } else {
    next_read = 0;
  }
  if (t) hw_sched_add(0, t);
}

// ---------------------------------------------------------------- commands

static void play_cmd(void) {
  // The track number is BCD. With none, or 0, play starts from the last target; a track beyond the
  // disc leaves that target unchanged.
  if (nparam > 0 && param[0]) {
    int t = bcd_to_int(param[0]);
    if (t >= 1 && t <= disc_game.ntracks) seek_lba = (s32)disc_game.track_start[t];
  }
  int l = cd_track_of(&disc_game, (u32)seek_lba);
  u32 s = (u32)seek_lba;
  u64 t0 = now();
  if (*cd_menu_resume && (l == 2 || l == 3) && s == cd_track_start(&disc_game, l)) {
    const MenuMem &mm = menu_mem[l];
    s64 len = (s64)cd_track_end(&disc_game, l) - (s64)s;
    // A time later than the counter is refused because the unsigned subtraction below would wrap.
    // Tracks under 300 sectors, 4 seconds, always restart.
    if (mm.cycle && mm.cycle <= t0 && len >= 300) {
      s64 el = (s64)((t0 - mm.cycle) * 75 / CPU_HZ);
      // p is where the music would be had it never stopped. Last played 1000 sectors into a track
      // of 3000 and restarted 10 seconds later, el is 750 and p is 1750, so play resumes there.
      s64 p = el + ((s64)mm.sector - (s64)s);
      // A restart within 2 seconds that lands near or past the end is taken as the track having
      // finished, and begins at the start. After a longer gap the position wraps round the track,
      // though never into its last 150 sectors.
      if (p >= 0 && (el >= 150 || p + 150 < len)) {
        s64 o = p % len;
        if (o + 150 < len) {
          s = cd_track_start(&disc_game, l) + (u32)o;
          if (zel_mach->trace_level >= 1)
            fprintf(stderr,
                    "[cd %u] musique des menus : piste %d reprise au secteur %u (+%u s) au lieu du début (dernier "
                    "secteur joué %u, il y a %u s)\n",
                    zel_mach->vblank_count, l, s, (unsigned)(o / 75), mm.sector, (unsigned)((t0 - mm.cycle) / CPU_HZ));
        }
      }
    }
  }
  read_lba = (s32)s;
  reading = 0;
  playing = 1;
  play_count = 0;
  stat = 0x82;
  cd_music_sub_begin();
  u8 a = 0x82;
  cd_push(3, &a, 1, FIRST_ANSWER);
  // Called at once so that the sector clock is armed now that playing is set.
  cd_tick();
}

static void command(u8 cmd) {
  if (zel_mach->trace_level >= 1) {
    fprintf(stderr, "[cd %u] cmd %02x", zel_mach->vblank_count, cmd);
    for (int i = 0; i < nparam; i++) fprintf(stderr, " %02x", param[i]);
    fprintf(stderr, "\n");
  }
  // A missing parameter reads as 0 instead of a byte left over from an earlier command.
  auto prm = [](int i) -> u8 { return i < nparam ? param[i] : 0; };
  switch (cmd) {
    case 0x01:  // Getstat
      cd_push1(3, FIRST_ANSWER);
      // Cleared after the answer is queued, so this answer still shows the bit and later ones do
      // not.
      stat &= (u8)~0x10;
      break;
    case 0x02:  // Setloc
      seek_lba = bcd_to_int(prm(0)) * 4500 + bcd_to_int(prm(1)) * 75 + bcd_to_int(prm(2));
      cd_push1(3, FIRST_ANSWER);
      break;
    case 0x03:  // Play
      play_cmd();
      break;
    case 0x06:  // ReadN
    case 0x1B:  // ReadS
      read_lba = seek_lba;
      reading = 1;
      playing = 0;
      stat = 0x22;
      cd_push1(3, FIRST_ANSWER);
      cd_tick();
      break;
    case 0x07:  // MotorOn
      stat = 0x02;
      if (cd_push1(3, FIRST_ANSWER)) cd_push1(2, 200000);
      break;
    case 0x08: {  // Stop
      playing = reading = 0;
      // Queued before stat changes: the first answer carries the old status and the second, queued
      // below, the new one. Pause relies on the same order.
      int ok = cd_push1(3, FIRST_ANSWER);
      stat = 0x00;
      if (ok) cd_push1(2, 200000);
      break;
    }
    case 0x09: {  // Pause
      int ok = cd_push1(3, FIRST_ANSWER);
      playing = reading = 0;
      stat = 0x02;
      if (ok) cd_push1(2, 34000);
      break;
    }
    case 0x0A:  // Init
      playing = reading = 0;
      mode = 0x20;
      stat = 0x02;
      if (cd_push1(3, FIRST_ANSWER)) cd_push1(2, 200000);
      break;
    case 0x0B:  // Mute
      muted = 1;
      cd_push1(3, FIRST_ANSWER);
      break;
    case 0x0C:  // Demute
      muted = 0;
      cd_push1(3, FIRST_ANSWER);
      break;
    case 0x0D:  // Setfilter
      filt_file = prm(0);
      filt_chan = prm(1);
      cd_push1(3, FIRST_ANSWER);
      break;
    case 0x0E:  // Setmode
      mode = prm(0);
      cd_push1(3, FIRST_ANSWER);
      break;
    case 0x0F: {  // Getparam
      u8 r[5] = {stat, mode, 0x00, filt_file, filt_chan};
      cd_push(3, r, 5, FIRST_ANSWER);
      break;
    }
    case 0x10:  // GetlocL
      cd_push(3, last_hdr, 8, FIRST_ANSWER);
      break;
    case 0x11: {  // GetlocP
      u32 p = (u32)((playing || reading) ? read_lba : seek_lba);
      int t = cd_track_of(&disc_game, p);
      s64 rel = (s64)p - cd_track_start(&disc_game, t);
      u8 r[8] = {int_to_bcd(t), 0x01};
      msf(rel < 0 ? 0 : (u32)rel, r + 2);
      msf(p, r + 5);
      cd_push(3, r, 8, FIRST_ANSWER);
      break;
    }
    case 0x12:  // SetSession
    case 0x1E:  // ReadTOC
      if (cd_push1(3, FIRST_ANSWER)) cd_push1(2, cmd == 0x12 ? 200000 : 400000);
      break;
    case 0x13: {  // GetTN
      u8 r[3] = {stat, 0x01, int_to_bcd(disc_game.ntracks)};
      cd_push(3, r, 3, FIRST_ANSWER);
      break;
    }
    case 0x14: {  // GetTD
      int t = bcd_to_int(prm(0));
      u32 at = (t == 0 || t > disc_game.ntracks) ? disc_game.leadout : disc_game.track_start[t];
      u8 r[4] = {stat};
      msf(at, r + 1);
      cd_push(3, r, 3, FIRST_ANSWER);
      break;
    }
    case 0x15:  // SeekL
    case 0x16: {  // SeekP
      playing = reading = 0;
      // This status exists only for the first answer; stat drops to 0x02 before the second is
      // queued.
      stat = 0x42;
      int ok = cd_push1(3, FIRST_ANSWER);
      stat = 0x02;
      if (ok) cd_push1(2, 200000);
      break;
    }
    case 0x19:  // Test
      if (nparam > 0 && param[0] == 0x20) {
        static const u8 date[4] = {0x94, 0x09, 0x19, 0xC0};
        cd_push(3, date, 4, FIRST_ANSWER);
      } else {
        cd_push1(3, FIRST_ANSWER);
      }
      break;
    case 0x1A:  // GetID
      if (cd_push1(3, FIRST_ANSWER)) {
        static const u8 id[4] = {0x02, 0x00, 0x20, 0x00};
        cd_push(2, id, 4, 200000);
      }
      break;
    default: {
      u8 r[2] = {(u8)(stat | 0x01), 0x40};
      cd_push(5, r, 2, FIRST_ANSWER);
      break;
    }
  }
  // Parameters serve one command only, whether it was recognised or not.
  nparam = 0;
}

// ---------------------------------------------------------------- registers

u8 cd_read(int port) {
  switch (port & 3) {
    case 0:
      // Status bits: 0x08 no parameters, 0x10 room for more, 0x20 answer bytes left, 0x40 data
      // bytes left.
      return (u8)(idxreg | (nparam == 0 ? 0x08 : 0) | (nparam < 16 ? 0x10 : 0) | (rpos < nresp ? 0x20 : 0) |
                  (dpos < ndata ? 0x40 : 0));
    case 1: return rpos < nresp ? resp[rpos++] : 0;
    case 2: return dpos < ndata ? data[dpos++] : 0;
    default: return (u8)(((idxreg & 1) ? iflag : ien) | 0xE0);
  }
}

void cd_write(int port, u8 value) {
  port &= 3;
  if (zel_mach->trace_level >= 2)
    fprintf(stderr, "[cdw %u] r%d.%d <- %02x  pc=%08x\n", zel_mach->vblank_count, port, idxreg, value, zel_mach->cpu.cur_pc);
  if (port == 0) {
    idxreg = value & 3;
    return;
  }
  // Combines the selected index with the port: index 1 on port 2 gives 9, the interrupt enable.
  switch (idxreg + 4 * port) {
    case 4: command(value); break;
    case 7: pend_rr = value; break;
    case 8:
      if (nparam < 16) param[nparam++] = value;
      break;
    case 9:
      ien = value & 0x1F;
      if (zel_mach->trace_level >= 1) fprintf(stderr, "[cd] ien=%02x\n", ien);
      break;
    case 10: pend_ll = value; break;
    case 11: pend_rl = value; break;
    case 12:
      if (value & 0x80) {
        // Loads only when a sector has arrived and the previous load is drained, so a repeated
        // request cannot rewind the FIFO halfway.
        if (sector_ready && dpos >= ndata) {
          if (mode & MODE_WHOLE) {
            // Everything after the 12 sync bytes, 2340 in all; the other case takes just the 2048
            // bytes of user data.
            memcpy(data, sector + 12, 2340);
            ndata = 2340;
          } else {
            memcpy(data, sector + 24, 2048);
            ndata = 2048;
          }
          dpos = 0;
        }
      } else {
        ndata = dpos = 0;
      }
      break;
    case 13:
      iflag &= (u8)~(value & 0x1F);
      if (value & 0x40) nparam = 0;
      // Once the answer is acknowledged, the next one need not wait for the slower poll.
      if (!(iflag & 7) && (reading || nq)) hw_sched_add(0, now() + ACK_DELAY);
      break;
    case 14: pend_lr = value; break;
    case 15:
      if (value & 0x20) {
        vol_ll = pend_ll;
        vol_lr = pend_lr;
        vol_rr = pend_rr;
        vol_rl = pend_rl;
      }
      break;
    default: break;  // 1.1, 1.2
  }
}

void cd_dma(u32 madr, u32 bcr) {
  u32 blocks = bcr >> 16;
  // Block size times block count, with a count of 0 taken as 1: 0x00010200 moves 512 words, or
  // 2048 bytes. A block size of 0 moves nothing. Reads past the end of the FIFO store zeros.
  u32 words = (bcr & 0xFFFF) ? (bcr & 0xFFFF) * (blocks ? blocks : 1) : 0;
  for (u32 i = 0; i < words; i++) {
    u32 w = 0;
    for (int k = 0; k < 4; k++) {
      u32 b = dpos < ndata ? data[dpos++] : 0;
      w |= b << (8 * k);
    }
    dma_ram_store(madr, w);
    madr += 4;
  }
}

void cd_reset(void) {
  idxreg = ien = iflag = 0;
  nparam = rpos = nresp = 0;
  mode = 0;
  playing = reading = 0;
  nq = 0;
  dpos = ndata = 0;
  sector_ready = 0;
  stat = 0x02;
  memset(menu_mem, 0, sizeof menu_mem);
}

// ---------------------------------------------------------------- quick save

template <class T>
static inline void field(StateFn fn, T &v) {
  fn(&v, sizeof v);
}

static s32 bound(s32 v, s32 hi) { return v < 0 ? 0 : v > hi ? hi : v; }

// The order and size of these calls are the save format, so a field added, moved or resized makes
// older saves unreadable. The same calls run for saving and loading.
void cd_state(StateFn fn) {
  field(fn, idxreg);
  field(fn, ien);
  field(fn, iflag);
  fn(param, sizeof param);
  field(fn, nparam);
  fn(resp, sizeof resp);
  field(fn, nresp);
  field(fn, rpos);
  field(fn, stat);
  field(fn, mode);
  field(fn, filt_file);
  field(fn, filt_chan);
  field(fn, seek_lba);
  field(fn, read_lba);
  field(fn, reading);
  field(fn, playing);
  fn(sector, sizeof sector);
  field(fn, sector_ready);
  fn(data, sizeof data);
  field(fn, ndata);
  field(fn, dpos);
  fn(last_hdr, sizeof last_hdr);
  // Each answer goes through a fixed 32-byte record, so the compiler's struct padding never
  // reaches the file. The copy back also runs when saving, where it rewrites the same values.
  u8 rec[QMAX][32];
  memset(rec, 0, sizeof rec);
  for (int i = 0; i < QMAX; i++) {
    rec[i][0] = q[i].irq;
    memcpy(&rec[i][1], q[i].bytes, 16);
    memcpy(&rec[i][20], &q[i].len, 4);
    memcpy(&rec[i][24], &q[i].due, 8);
  }
  fn(rec, sizeof rec);
  for (int i = 0; i < QMAX; i++) {
    q[i].irq = rec[i][0];
    memcpy(q[i].bytes, &rec[i][1], 16);
    memcpy(&q[i].len, &rec[i][20], 4);
    memcpy(&q[i].due, &rec[i][24], 8);
  }
  field(fn, nq);
  field(fn, muted);
  field(fn, vol_ll);
  field(fn, vol_lr);
  field(fn, vol_rr);
  field(fn, vol_rl);
  field(fn, pend_ll);
  field(fn, pend_lr);
  field(fn, pend_rr);
  field(fn, pend_rl);
  fn(xa_old, sizeof xa_old);
  fn(xa_older, sizeof xa_older);
  fn(rs_prev, sizeof rs_prev);
  field(fn, rs_frac);
  field(fn, play_count);
  field(fn, next_read);
  // A damaged file must not send the registers or the FIFOs past their
  // buffers; on saving these are already in range and nothing changes.
  if ((u32)nq > QMAX) nq = 0;
  idxreg &= 3;
  nparam = bound(nparam, 16);
  nresp = bound(nresp, 16);
  // Bounded by nresp, which must therefore be corrected first.
  rpos = bound(rpos, nresp);
  ndata = bound(ndata, 2352);
  dpos = bound(dpos, 2352);
  // cd_tick copies len into nresp, so a bad length here would later let reads run past resp.
  for (CdEvent &e : q) e.len = bound(e.len, 16);
}
