// The CD library's command without acknowledge wait: the status request
// when the shell is open, the set-location before a command that takes a
// position, the sync callback cleared around them, and the four attempts.
#include "rf_harness.h"

namespace {

constexpr u32 CD_ISSUE = 0x80041C00u, SYNC_CB = 0x80050184u, STATUS = 0x80050194u, POS_PARAM = 0x800500FCu;
constexpr u32 OLD_CB = 0x80071234u, POS = 0x80090000u;

using CdControl = RfFixture;

// The issuer is mocked, and a case compares the whole sequence of issues, not only the final
// answer. One attempt is up to three issues in this order: the status request, the set-location,
// then the command itself. A failed set-location or command uses up one of the four attempts.
TEST_F(CdControl, AttemptsStatusAndSetLocation) {
  struct Issue {
    // The callback is read while the issue runs, so one cleared too late or put back too early
    // shows here; a look after the call would see only the restored value.
    u32 a[4], cb;  // the arguments and the sync callback the issue saw
    bool operator==(const Issue &o) const {
      return a[0] == o.a[0] && a[1] == o.a[1] && a[2] == o.a[2] && a[3] == o.a[3] && cb == o.cb;
    }
  };
  struct Case {
    const char *what;
    u32 a0, a1, status, takes_pos;
    // In "command fails twice, then goes" the nine answers fall in threes: 0, 0, 1 passes the
    // status request and the set-location and fails the command, 0, 0, 0xFFFFFFFE does the same,
    // and 0, 0, 0 ends with v0 of 1.
    std::vector<u32> results;  // the issues' v0 in turn (the last repeats)
    u32 v0;
    std::vector<Issue> issues;
  } cases[] = {
      {"pause, shell closed", 9, 0, 0x00, 0, {0}, 1, {{{9, 0, 0, 1}, OLD_CB}}},
      {"pause, shell open", 9, 0, 0x10, 0, {0}, 1, {{{1, 0, 0, 0}, 0}, {{9, 0, 0, 1}, OLD_CB}}},
      {"other status bits", 9, 0, 0xEF, 0, {0}, 1, {{{9, 0, 0, 1}, OLD_CB}}},
      {"status request with the shell open", 1, 0, 0x10, 0, {0}, 1, {{{1, 0, 0, 1}, OLD_CB}}},
      {"command from the low byte", 0x1209, 0, 0x10, 0, {0}, 1, {{{1, 0, 0, 0}, 0}, {{9, 0, 0, 1}, OLD_CB}}},
      {"play from a position", 3, POS, 0, 1, {0}, 1, {{{2, POS, 0, 0}, 0}, {{3, POS, 0, 1}, OLD_CB}}},
      {"a position the command does not take", 9, POS, 0, 0, {0}, 1, {{{9, POS, 0, 1}, OLD_CB}}},
      {"a command that takes one, given none", 3, 0, 0, 1, {0}, 1, {{{3, 0, 0, 1}, OLD_CB}}},
      {"set-location fails four times",
       3,
       POS,
       0,
       1,
       {0xFFFFFFFF},
       0,
       {{{2, POS, 0, 0}, 0}, {{2, POS, 0, 0}, 0}, {{2, POS, 0, 0}, 0}, {{2, POS, 0, 0}, 0}}},
      {"command fails twice, then goes",
       3,
       POS,
       0x10,
       1,
       {0, 0, 1, 0, 0, 0xFFFFFFFE, 0, 0, 0},
       1,
       {{{1, 0, 0, 0}, 0},
        {{2, POS, 0, 0}, 0},
        {{3, POS, 0, 1}, OLD_CB},
        {{1, 0, 0, 0}, 0},
        {{2, POS, 0, 0}, 0},
        {{3, POS, 0, 1}, OLD_CB},
        {{1, 0, 0, 0}, 0},
        {{2, POS, 0, 0}, 0},
        {{3, POS, 0, 1}, OLD_CB}}},
      {"command fails four times",
       9,
       0,
       0,
       0,
       {1},
       0,
       {{{9, 0, 0, 1}, OLD_CB}, {{9, 0, 0, 1}, OLD_CB}, {{9, 0, 0, 1}, OLD_CB}, {{9, 0, 0, 1}, OLD_CB}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    rf_wr32(SYNC_CB, OLD_CB);
    rf_wr32(STATUS, c.status);
    for (u32 k = 0; k < 32; k++) rf_wr32(POS_PARAM + 4 * k, 0);
    // The entry is chosen by the command's low byte, so an a0 of 0x1209 sets entry 9, not one far
    // past the 32 cleared above.
    rf_wr32(POS_PARAM + 4 * (c.a0 & 0xFF), c.takes_pos);
    // Static, so that the mock's lambda reaches it without a capture; it therefore outlives a case
    // and must be emptied before the next.
    static std::vector<Issue> seen;
    seen.clear();
    rf_mock(CD_ISSUE, c.results, [](RfMock &m) {
      const RfCall &k = m.calls.back();
      seen.push_back({{k.a[0], k.a[1], k.a[2], k.a[3]}, rf_rd32(SYNC_CB)});
    });
    rf_args({c.a0, c.a1});
    rf_trace_begin();
    EXPECT_EQ(rf_call("CdControlF"), c.v0);
    rf_trace_end();
    // Fatal on a mismatch, because the loop below uses the positions in seen to index c.issues as
    // well.
    ASSERT_EQ(seen.size(), c.issues.size());
    for (size_t i = 0; i < seen.size(); i++) {
      EXPECT_TRUE(seen[i] == c.issues[i]) << "issue " << i << ": " << seen[i].a[0] << "," << seen[i].a[1] << ","
                                          << seen[i].a[2] << "," << seen[i].a[3] << " callback " << std::hex
                                          << seen[i].cb;
      EXPECT_EQ(rf_calls[i].sp, RF_SP - 48) << "in the 48-byte frame";
    }
    EXPECT_EQ(rf_rd32(SYNC_CB), OLD_CB) << "the old callback back";
    for (const RfIo &x : rf_trace) EXPECT_TRUE(!x.write || x.addr == SYNC_CB) << std::hex << x.addr << ": no other store";
  }
}

}  // namespace
