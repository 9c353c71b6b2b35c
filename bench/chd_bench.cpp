// Decoding throughput of the CHD hunk decoders, beside zlib, liblzma and
// libFLAC on the same data (with ZEL_BENCH_REF), and frames per second read
// from the test CHD images. Hunks are 8 frames, as CD images use them.
//
//   bench_chd_bench BUILD_DIR
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/chd.h"
#include "devices/flac.h"
#include "devices/inflate.h"
#include "devices/lzma.h"

#ifdef ZEL_BENCH_REF
#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>
#include <lzma.h>
#include <zlib.h>
#endif

namespace {

// Makes repeatable test data, compresses it with the reference libraries, then times the project's
// decoders and theirs on the same bytes. Data runs from data_sectors and audio through the hunk
// and FLAC encoders into lambdas in main, which mbps times and report prints side by side. Without
// ZEL_BENCH_REF nothing compresses the data, so just chd_speed measures, on images already on
// disk. A hunk is 18,816 bytes, and the 256 hunks of a set decode to about 4.8 MB.
constexpr u32 HUNK = 8 * 2352;
constexpr int HUNKS = 256;

double now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs fn until at least 0.4 s passed; returns megabytes of output a second.
template <class F> double mbps(u64 bytes_per_call, F fn) {
  // One untimed call first, so that cold caches and first allocations stay out of the figure.
  fn();
  int calls = 0;
  double t0 = now_s(), t;
  do {
    fn();
    calls++;
    t = now_s();
  } while (t - t0 < 0.4);
  // Divides by the time really spent, which can run well past 0.4 s when a single call is slow.
  return (double)bytes_per_call * calls / (t - t0) / 1e6;
}

// Fixed seed and shared state: main builds the sectors before the audio, and swapping the two
// would change both sets of data.
u32 rng = 1;
u32 next() { return rng = rng * 1664525 + 1013904223; }

// Data sectors: headers, text, some random and empty user data.
std::vector<u8> data_sectors() {
  std::vector<u8> d((size_t)HUNK * HUNKS);
  const char *words[] = {"piste ", "secteur ", "donnees ", "disque ", "course ", "neige ", "virage "};
  for (u32 s = 0; s < d.size() / 2352; s++) {
    u8 *p = &d[(size_t)s * 2352];
    p[0] = 0;
    memset(p + 1, 0xFF, 10);
    p[14] = (u8)(s % 75);
    p[15] = 2;
    p[18] = 8;
    // The four kinds take turns, so each 8-sector hunk holds two of each; kind 3 has no branch
    // below and keeps its zeros.
    int kind = s % 4;
    for (int i = 24; i < 2072; i++) {
      if (kind == 0) {
        p[i] = (u8)next();
      } else if (kind == 1) {
        // The word changes every 7 bytes while the letter index follows i, so words come out cut
        // and shifted. For s = 1, i = 24 the word is (3 + 1) % 7 = 4, "course ", and the letter 24
        // % 7 = 3, an r.
        const char *w = words[(i / 7 + s) % 7];
        p[i] = (u8)w[i % strlen(w)];
      } else if (kind == 2) {
        // A ramp whose slope grows with the sector number: sector 2 goes up by one every 16 bytes,
        // sector 2046 by about 64 a byte.
        p[i] = (u8)((i * s) >> 5);
      }
    }
    // The last 280 bytes are random in every sector, even the empty ones, so no sector shrinks to
    // almost nothing.
    for (int i = 2072; i < 2352; i++) p[i] = (u8)next();
  }
  return d;
}

// CD audio, 16-bit big-endian as CD images store it.
std::vector<u8> audio() {
  std::vector<u8> d((size_t)HUNK * HUNKS);
  for (size_t i = 0; i < d.size() / 4; i++) {
    // Two tones plus noise from -100 to 99. The sum stays near 12,100 at most, well inside 16
    // bits, and the noise leaves the predictor a residual to code.
    int l = (int)(9000 * sin(i * 0.021) + 3000 * sin(i * 0.37)) + (int)(next() % 200) - 100;
    // Mostly a scaled copy of the left channel, so the encoder can gain from coding the two
    // channels together.
    int r = (int)(0.8 * l + 2000 * sin(i * 0.013));
    d[i * 4] = (u8)(l >> 8), d[i * 4 + 1] = (u8)l, d[i * 4 + 2] = (u8)(r >> 8), d[i * 4 + 3] = (u8)r;
  }
  return d;
}

#ifdef ZEL_BENCH_REF
std::vector<std::vector<u8>> deflate_hunks(const std::vector<u8> &d) {
  std::vector<std::vector<u8>> out;
  for (int h = 0; h < HUNKS; h++) {
    z_stream z = {};
    // The negative window size asks for raw deflate, with no zlib header or checksum; main gives
    // inflateInit2 the same -15.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The spare 1,024 bytes leave room for a hunk that grows, since a single Z_FINISH call must
    // hold the whole result.
    std::vector<u8> o(HUNK + 1024);
    z.next_in = (Bytef *)&d[(size_t)h * HUNK];
    z.avail_in = HUNK;
    z.next_out = o.data();
    z.avail_out = (uInt)o.size();
    deflate(&z, Z_FINISH);
    o.resize(z.total_out);
    deflateEnd(&z);
    out.push_back(o);
  }
  return out;
}

// Raw LZMA carries no header, so encoder and decoder must agree on these values beforehand; both
// liblzma sides take them from here. The 64 KiB dictionary is larger than a hunk, so a match can
// reach back to the hunk's start.
lzma_options_lzma lzma_opts() {
  lzma_options_lzma o;
  lzma_lzma_preset(&o, 9);
  o.lc = 3, o.lp = 0, o.pb = 2, o.dict_size = 1 << 16;
  return o;
}

std::vector<std::vector<u8>> lzma_hunks(const std::vector<u8> &d) {
  std::vector<std::vector<u8>> out;
  lzma_options_lzma o = lzma_opts();
  // The filter keeps a pointer to o, which must outlive the encode calls; the second entry ends
  // the list.
  lzma_filter f[2] = {{LZMA_FILTER_LZMA1, &o}, {LZMA_VLI_UNKNOWN, nullptr}};
  for (int h = 0; h < HUNKS; h++) {
    std::vector<u8> c(HUNK + 1024);
    size_t pos = 0;
    lzma_raw_buffer_encode(f, nullptr, &d[(size_t)h * HUNK], HUNK, c.data(), &pos, c.size());
    c.resize(pos);
    out.push_back(c);
  }
  return out;
}

// What the libFLAC callbacks share. The encoder appends to data; the decoder reads data from pos
// and writes at out + written. Nothing here holds the size of out, so the caller must give room
// for the whole decoded stream.
struct Mem {
  std::vector<u8> data;
  size_t pos = 0;
  u8 *out = nullptr;
  size_t written = 0;
};

FLAC__StreamEncoderWriteStatus enc_write(const FLAC__StreamEncoder *, const FLAC__byte b[], size_t n, u32, u32,
                                         void *m) {
  Mem *mem = (Mem *)m;
  mem->data.insert(mem->data.end(), b, b + n);
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// The whole audio as one stream whose frames are one hunk each; also
// returns where the frames start (after the metadata).
std::vector<u8> flac_stream(const std::vector<u8> &d, size_t *frames_at) {
  FLAC__StreamEncoder *e = FLAC__stream_encoder_new();
  FLAC__stream_encoder_set_channels(e, 2);
  FLAC__stream_encoder_set_bits_per_sample(e, 16);
  FLAC__stream_encoder_set_sample_rate(e, 44100);
  FLAC__stream_encoder_set_compression_level(e, 5);
  // A frame of 4,704 samples is over the 4,608 the streamable subset allows at 44.1 kHz, so the
  // encoder would refuse to start with the subset on.
  FLAC__stream_encoder_set_streamable_subset(e, false);
  FLAC__stream_encoder_set_blocksize(e, HUNK / 4);
  Mem m;
  FLAC__stream_encoder_init_stream(e, enc_write, nullptr, nullptr, nullptr, &m);
  std::vector<FLAC__int32> pcm(d.size() / 2);
  // The s16 cast restores the sign: bytes FF FE give 0xFFFE, which becomes -2.
  for (size_t i = 0; i < pcm.size(); i++) pcm[i] = (s16)(d[i * 2] << 8 | d[i * 2 + 1]);
  FLAC__stream_encoder_process_interleaved(e, pcm.data(), (u32)(pcm.size() / 2));
  FLAC__stream_encoder_finish(e);
  FLAC__stream_encoder_delete(e);
  // Skips the 4-byte stream marker, then walks the metadata blocks: a flag and type byte, a 24-bit
  // big-endian length, then the body. A 34-byte first block moves at from 4 to 42.
  size_t at = 4;
  for (;;) {
    bool last = m.data[at] & 0x80;
    at += 4 + (m.data[at + 1] << 16 | m.data[at + 2] << 8 | m.data[at + 3]);
    if (last) break;
  }
  *frames_at = at;
  return m.data;
}

FLAC__StreamDecoderReadStatus dec_read(const FLAC__StreamDecoder *, FLAC__byte b[], size_t *n, void *p) {
  Mem *m = (Mem *)p;
  size_t k = std::min(*n, m->data.size() - m->pos);
  memcpy(b, &m->data[m->pos], k);
  m->pos += k;
  *n = k;
  return k ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

// Packs both channels back to interleaved big-endian, the layout audio() makes. It reads ch[1]
// without a test, so the stream must be stereo.
FLAC__StreamDecoderWriteStatus dec_write(const FLAC__StreamDecoder *, const FLAC__Frame *f,
                                         const FLAC__int32 *const ch[], void *p) {
  Mem *m = (Mem *)p;
  u8 *o = m->out + m->written;
  for (u32 i = 0; i < f->header.blocksize; i++) {
    o[0] = (u8)(ch[0][i] >> 8), o[1] = (u8)ch[0][i], o[2] = (u8)(ch[1][i] >> 8), o[3] = (u8)ch[1][i];
    o += 4;
  }
  m->written += (size_t)f->header.blocksize * 4;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// libFLAC will not start a decoder without an error callback.
void dec_error(const FLAC__StreamDecoder *, FLAC__StreamDecoderErrorStatus, void *) {}
#endif

void report(const char *what, double ours, double ref) {
  if (ref > 0)
    printf("%-8s ours %7.1f MB/s   reference %7.1f MB/s   ratio %.2f\n", what, ours, ref, ours / ref);
  else
    printf("%-8s ours %7.1f MB/s\n", what, ours);
}

void chd_speed(const std::string &dir) {
  const char *names[] = {"a_zl", "a_lz", "a_fl", "a_none", "a_mixed"};
  for (const char *n : names) {
    std::string p = dir + "/tests/discs/chd/" + n + ".chd";
    ChdTrack t[CHD_MAX_TRACKS];
    int count;
    ChdFile *c = chd_open(p.c_str(), t, &count);
    if (!c) {
      printf("chd %-8s (no image at %s: build the tests first)\n", n, p.c_str());
      continue;
    }
    chd_close(c);
    u32 frames = 0;
    // CHD pads each track to a multiple of 4 frames, so a 301-frame track takes up 304 and the
    // next one starts after the padding.
    for (int i = 0; i < count; i++) frames += (u32)(t[i].frames + 3) & ~3u;
    u8 buf[2352];
    // Each pass opens the image again, so every hunk is decompressed.
    double rate = mbps(frames, [&] {
      ChdFile *f = chd_open(p.c_str(), t, &count);
      for (u32 i = 0; i < frames; i++) chd_read_frame(f, i, buf);
      chd_close(f);
    });
    printf("chd %-8s %9.0f sectors/s (%u sectors, cold cache each pass)\n", n, rate * 1e6, frames);
  }
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<u8> sectors = data_sectors(), pcm = audio();
  static u8 out[HUNK];
  std::vector<u8> big(pcm.size());
#ifdef ZEL_BENCH_REF
  auto dz = deflate_hunks(sectors);
  auto lz = lzma_hunks(sectors);
  size_t frames_at;
  std::vector<u8> fl = flac_stream(pcm, &frames_at);

  double ours = mbps((u64)HUNK * HUNKS, [&] {
    for (auto &h : dz)
      if (inflate_raw(h.data(), (u32)h.size(), out, HUNK) != HUNK) puts("inflate failed");
  });
  z_stream z = {};
  inflateInit2(&z, -15);
  double ref = mbps((u64)HUNK * HUNKS, [&] {
    for (auto &h : dz) {
      // Resetting keeps the allocated state, so zlib is not charged for a new setup on every hunk.
      inflateReset(&z);
      z.next_in = h.data();
      z.avail_in = (uInt)h.size();
      z.next_out = out;
      z.avail_out = HUNK;
      if (inflate(&z, Z_FINISH) != Z_STREAM_END) puts("zlib failed");
    }
  });
  inflateEnd(&z);
  report("deflate", ours, ref);

  lzma_options_lzma o = lzma_opts();
  lzma_filter f[2] = {{LZMA_FILTER_LZMA1, &o}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream ls = LZMA_STREAM_INIT;
  // Audio hunks too: the container tries every codec on every hunk.
  auto la = lzma_hunks(pcm);
  for (auto *set : {&lz, &la}) {
    ours = mbps((u64)HUNK * HUNKS, [&] {
      for (auto &h : *set)
        if (!lzma_raw(h.data(), (u32)h.size(), out, HUNK)) puts("lzma failed");
    });
    ref = mbps((u64)HUNK * HUNKS, [&] {
      for (auto &h : *set) {
        if (lzma_raw_decoder(&ls, f) != LZMA_OK) puts("liblzma failed");
        ls.next_in = h.data();
        ls.avail_in = h.size();
        ls.next_out = out;
        ls.avail_out = HUNK;
        lzma_ret r = lzma_code(&ls, LZMA_RUN);
        // The output can fill up before the end of the stream is seen, so LZMA_OK passes too; a
        // full output buffer is what proves the hunk was decoded.
        if ((r != LZMA_OK && r != LZMA_STREAM_END) || ls.avail_out) puts("liblzma failed");
      }
    });
    report(set == &lz ? "lzma" : "lzma/pcm", ours, ref);
  }
  lzma_end(&ls);

  const u8 *frames = fl.data() + frames_at;
  u32 flen = (u32)(fl.size() - frames_at);
  ours = mbps(pcm.size(), [&] {
    if (!flac_decode(frames, flen, big.data(), (u32)(pcm.size() / 4))) puts("flac failed");
  });
  // Must come before the reference run, which overwrites big.
  if (memcmp(big.data(), pcm.data(), pcm.size()) != 0) puts("flac differs");
  ref = mbps(pcm.size(), [&] {
    // Fresh for each call, so pos and written start again at zero.
    Mem m;
    m.data = fl;
    m.out = big.data();
    FLAC__StreamDecoder *d = FLAC__stream_decoder_new();
    FLAC__stream_decoder_init_stream(d, dec_read, nullptr, nullptr, nullptr, nullptr, dec_write, nullptr, dec_error,
                                     &m);
    FLAC__stream_decoder_process_until_end_of_stream(d);
    FLAC__stream_decoder_delete(d);
  });
  report("flac", ours, ref);
#else
  (void)sectors, (void)pcm, (void)out, (void)big;
  puts("(zlib, liblzma or libFLAC not found: decoder comparison skipped)");
#endif
  chd_speed(argc > 1 ? argv[1] : "build");
  return 0;
}
