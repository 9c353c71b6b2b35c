// The system library's routines call their guest callees from the frame the
// guest routine lowers (or from the caller's sp where it lowers none): the
// callees' own frames, and the stack arguments some of them read, lie where
// the game puts them. Every register-address word points at plain RAM here,
// so no device is reached.
#include "rf_harness.h"

namespace {

constexpr u32 RAM_REGS = 0x80090000u, TABLE = 0x80060000u, BTABLE = 0x80091000u, PADCODE = 0x800A0000u;
constexpr u32 CB = 0x80070000u;

struct Case {
  const char *name;
  std::vector<u32> args;
  u32 frame;
  std::vector<u32> callees;  // every call, in order
};

// Register-address words and tables that the routines below follow.
void point_everything_at_ram() {
  for (u32 a : {0x8004F694u, 0x8004F698u, 0x8004F69Cu, 0x8004F6C8u, 0x8004F6CCu, 0x8004F6F0u, 0x8004F70Cu,
                0x8004F724u, 0x800504D8u, 0x800504E4u, 0x8004FC08u})
    rf_wr32(a, RAM_REGS + (a & 0xFF) * 16);
  rf_wr32(0x8004F690, TABLE);
  rf_wr32(TABLE + 8, 0x80062000);
  rf_wr32(TABLE + 12, 0x80063000);
  rf_wr32(BTABLE + 0x16C, PADCODE);
}

class RfFrames : public RfFixture {};

TEST_F(RfFrames, EveryCalleeSeesTheRoutinesFrame) {
  const Case cases[] = {
      {"ResetCallback", {}, 24, {0x80063000}},
      {"InterruptCallback", {2, CB}, 24, {0x80062000}},
      {"ResetCallback_impl",
       {},
       24,
       {0x8003C6F8, 0x80044CA0, 0x8003CBEC, 0x8003C724, 0x8003C84C, 0x8003CB64, 0x8003CC0C}},
      {"setIntr", {0, CB}, 40, {0x8003CC9C, 0x8003CCAC}},
      {"setIntr", {5, CB}, 40, {0x8003CCAC}},
      {"startIntrVSync", {}, 24, {0x8003C820, 0x8003C044}},
      {"startIntrDMA", {}, 24, {0x8003CAC8, 0x8003C044}},
      {"trapDMA", {}, 48, {CB}},
      {"InitPAD", {1, 2, 3, 4}, 40, {0x8003CBFC, 0x8003D03C, 0x8003CC0C, 0x8003CC9C, 0x8003CE54, 0x8003CFB4}},
      {"StartPAD", {}, 24, {0x8003CFC4, 0x8003CC9C, 0x8003D014}},
      {"card_start", {1, 2, 3, 4}, 40, {0x8003D12C, 0x8003D104}},
      {"add_driver", {}, 24, {0x8003CBFC, 0x8003E400, 0x8003CC0C}},
      {"pad_intr_install", {}, 24, {0x8003CBFC, 0x8003D004, 0x8003CFF4, 0x8003CC0C}},
      {"_sio_control", {2, 0, 0}, 24, {0x8003CBFC, 0x8003CC0C}},
      {"_sio_control", {2, 2, 0}, 24, {0x8003CBFC, 0x8003CC0C}},
      {"_sio_control", {2, 3, 0}, 24, {0x8003CBFC, 0x8003CC0C}},
      {"_sio_control", {5, 0, 0}, 24, {0x800293F8}},
      {"_sio_init", {}, 24, {0x8003D004, 0x8003CFF4}},
      {"patch_pad", {}, 0, {0x8003CBFC, 0xB0, 0x8003CB2C}},
      {"patch_card", {}, 0, {0x8003CBFC, 0xB0, 0x8003CB2C, 0x8003CC0C}},
      {"SpuSetKeyOnWithAttr", {0x80100000}, 24, {0x8003FD5C, 0x8003F4E4}},
      {"SpuSetTransferStartAddr", {0x2000}, 24, {0x8003EF48}},
      {"cd_def_sync", {2, 0x80054FD0}, 24, {0x8003E3F0}},
      {"cd_def_data", {1, 0x80054FD8}, 24, {0x8003E3F0}},
      {"CdFlush", {}, 24, {0x800420A4}},
      {"CD_ready", {1, 0}, 64, {0x8003BE30, 0x8003BE30, 0x8003C168}},
      {"StSetRing", {0x80120000, 8}, 24, {0x8004387C}},
      {"CdDataCallback", {CB}, 24, {0x8003C074}},
      {"cd_namecmp", {0x80100000, 0x80100100}, 24, {0x80044CD0}},
      {"CD_searchdir", {1, 0x80100000}, 40, {0x80044CC0}},
      {"StUnSetRing", {}, 24, {0x8003CBFC, 0x80040F64, 0x80040B64, 0x8003CC0C}},
      {"StSetStream", {1, 0, 0, CB, 0x80071000}, 32, {0x80043C64}},
      {"st_ready_callback", {}, 24, {0x80043C84}},
      {"st_data_callback", {}, 24, {CB}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    point_everything_at_ram();
    for (const Case &k : cases)
      for (u32 a : k.callees)
        if (a != 0xB0 && a != CB) rf_mock(a);
    rf_mock(0xB0, {BTABLE});
    rf_mock(CB);
    rf_wr16(0x8004E608, std::string(c.name) == "ResetCallback_impl" ? 0 : 1);
    // The DMA trap's register answers channel 0's flag, then none.
    rf_wr32(0x8004F6CC, 0x1F8010F4);
    rf_io_script = {{0x1F8010F4, {0x01800000, 0x01800000, 0}}};
    rf_io_begin(true);
    rf_wr32(0x8004F6D0, CB);
    rf_wr32(0x80058E10, CB);
    rf_wr32(0x8005AE90, 0x80120000);
    rf_wr32(0x800555F8 + 4, 1);  // one directory record, parent 1
    rf_wr32(0x8004FC2C, 0);
    rf_wr8(0x8004FC30, 3);
    for (size_t i = 0; i < c.args.size(); i++) {
      if (i < 4) zel_mach->cpu.r[4 + i] = c.args[i];
      else rf_wr32(RF_SP + 16 + 4 * (u32)(i - 4), c.args[i]);
    }
    rf_call(c.name);
    rf_io_end();
    std::vector<u32> seen;
    for (const RfCall &k : rf_calls) {
      seen.push_back(k.addr);
      EXPECT_EQ(k.sp, RF_SP - c.frame) << std::hex << k.addr;
    }
    EXPECT_EQ(seen, c.callees);
  }
}

}  // namespace
