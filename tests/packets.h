// Whole-packet checks of the routines that build GPU packets: each expected
// packet is every word it must hold in guest memory afterwards (bytes the
// routine leaves alone keep the fill laid under it), and no guest write may
// fall outside the expected words and the other places the caller allows
// (ordering-table entries, the packet pointer, the stack).
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "rf_harness.h"

struct PacketWords {
  u32 addr;
  std::vector<u32> words;
};
struct GuestSpan {
  u32 lo, hi;  // [lo, hi)
};

// Lays fill over [lo, hi) word by word, before the run.
inline void packets_fill(u32 lo, u32 hi, u32 fill = 0xA5A5A5A5u) {
  for (u32 a = lo; a < hi; a += 4) rf_wr32(a, fill);
}

inline void expect_packets(const std::vector<PacketWords> &want, const std::vector<RfIo> &trace,
                           std::vector<GuestSpan> allowed, const std::string &what) {
  for (const PacketWords &p : want) {
    std::vector<u32> got;
    for (size_t i = 0; i < p.words.size(); i++) got.push_back(rf_rd32(p.addr + 4 * (u32)i));
    EXPECT_EQ(got, p.words) << what << std::hex << ": packet at 0x" << p.addr;
    allowed.push_back({p.addr, p.addr + 4 * (u32)p.words.size()});
  }
  for (const RfIo &t : trace) {
    if (!t.write) continue;
    const u32 a = t.addr & 0x1FFFFFFFu;
    bool in = false;
    for (const GuestSpan &s : allowed) in = in || (a >= (s.lo & 0x1FFFFFFFu) && a + t.size <= (s.hi & 0x1FFFFFFFu));
    EXPECT_TRUE(in) << what << std::hex << ": write outside the packets at 0x" << t.addr;
  }
}
