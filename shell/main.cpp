// Program entry.
#include "platform/plat.h"
#include "shell/startup.h"

int main(int argc, char **argv) {
  plat_console_open();
  // Passed by address, so zel_main gets whatever plat_args leaves there.
  plat_args(&argc, &argv);
  return zel_main(argc, argv);
}
