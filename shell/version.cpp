// Stand-in until edition detection is built: every disc counts as the
// European edition, at 50 Hz. Replaced wholesale by the edition module.
#include "shell/version.h"

#include "core/hw.h"

int zel_version;
u32 zel_ovl = 0x8005AEA8;

void version_detect(const char *) {
  zel_version = 0;
  zel_ovl = 0x8005AEA8;
  hw_set_ntsc(0);
}

void version_set_exe_dir(const char *) {}

const char *const *version_bios(void) {
  static const char *const ntsc[] = {"scph1001.bin", "scph5501.bin", "scph7001.bin", "scph7501.bin", "scph101.bin",
                                     "scph5502.bin", "scph7502.bin", "scph1002.bin", nullptr};
  static const char *const pal[] = {"scph5502.bin", "scph7502.bin", "scph1002.bin", "scph7002.bin", "scph5552.bin",
                                    "scph1001.bin", "scph5501.bin", "scph7001.bin", "scph101.bin",  nullptr};
  return hw_hz == 60 ? ntsc : pal;
}
