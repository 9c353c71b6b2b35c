/* Runs processor test sequences under qemu-mipsel.
   usage: cpu_qemu_runner <cases> <results>
   cases:   u32 count, u32 code words per case, then per case
            u32 regs[34] (r0-r31, hi, lo), u8 mem[256], u32 code[words]
   results: per case u32 regs[34] after the run, u8 mem[256]
   The sequences address mem through r28, which the runner points at its
   own copy; r28 is written back as it came in. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

void zel_tramp(uint32_t *st, const uint32_t *code);

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s cases results\n", argv[0]);
    return 2;
  }
  FILE *in = fopen(argv[1], "rb");
  FILE *out = fopen(argv[2], "wb");
  if (!in || !out) {
    perror("open");
    return 2;
  }
  uint32_t hdr[2];
  if (fread(hdr, 4, 2, in) != 2 || hdr[1] == 0 || hdr[1] > 4096) return 2;
  uint32_t count = hdr[0], words = hdr[1];
  uint32_t *code = mmap(NULL, words * 4, PROT_READ | PROT_WRITE | PROT_EXEC,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (code == MAP_FAILED) return 2;
  static uint8_t mem[256] __attribute__((aligned(8)));
  for (uint32_t c = 0; c < count; c++) {
    uint32_t st[34];
    if (fread(st, 4, 34, in) != 34 || fread(mem, 1, 256, in) != 256 ||
        fread(code, 4, words, in) != words)
      return 3;
    __builtin___clear_cache((char *)code, (char *)(code + words));
    uint32_t r28 = st[28];
    st[28] = (uint32_t)(uintptr_t)mem;
    zel_tramp(st, code);
    st[28] = r28;
    fwrite(st, 4, 34, out);
    fwrite(mem, 1, 256, out);
  }
  fclose(out);
  return 0;
}
