// Program entry; start-up proper lives in the shell's start-up module.
#include <cstdio>

int main(int, char **) {
  fprintf(stderr, "zelnative : démarrage pas encore disponible\n");
  return 1;
}
