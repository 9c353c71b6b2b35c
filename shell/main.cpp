// Program entry.
#include "platform/plat.h"
#include "shell/startup.h"

int main(int argc, char **argv) {
  plat_console_open();
  return zel_main(argc, argv);
}
