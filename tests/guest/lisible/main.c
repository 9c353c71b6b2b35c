/* Calls each routine many times so that sampling verifies some calls. The
   host first learns where the routines are (table in the verdict area),
   registers readable versions, then sets the go word. */
#include "zel_guest.h"

typedef unsigned (*fn4)(unsigned, unsigned, unsigned, unsigned);
extern char g_sum[], g_sum_end[], g_double[], g_double_end[], g_store[], g_store_end[], g_caller[],
    g_caller_end[], g_poll[], g_poll_end[], g_poll2[], g_poll2_end[], g_looper[], g_looper_end[], g_spin[],
    g_spin_end[], g_stackmove[], g_stackmove_end[], g_delay[], g_delay_end[];

#define TABLE_READY 0x52454459 /* "REDY" */
#define GO 0x474F2121

static volatile unsigned data_word;

int main(void) {
  char *const r[][2] = {{g_sum, g_sum_end},         {g_double, g_double_end}, {g_store, g_store_end},
                        {g_caller, g_caller_end},   {g_poll, g_poll_end},     {g_poll2, g_poll2_end},
                        {g_looper, g_looper_end},   {g_spin, g_spin_end},     {g_stackmove, g_stackmove_end},
                        {g_delay, g_delay_end}};
  const int n = sizeof r / sizeof r[0];
  for (int i = 0; i < n; i++) {
    ZEL_VERDICTS[2 * i] = (unsigned)r[i][0];
    ZEL_VERDICTS[2 * i + 1] = (unsigned)(r[i][1] - r[i][0]) / 4;
  }
  ZEL_VERDICTS[100] = (unsigned)&data_word;
  ZEL_VERDICTS[101] = TABLE_READY;
  while (ZEL_VERDICTS[102] != GO) {
  }
  unsigned calls = ZEL_VERDICTS[103];
  unsigned acc = 0;
  for (unsigned k = 0; k < calls; k++) {
    acc += ((fn4)g_sum)(k, 2, 3, 4);
    acc += ((fn4)g_double)(k, 0, 0, 0);
    ((fn4)g_store)((unsigned)&data_word, k, 0, 0);
    acc += ((fn4)g_caller)(k, 0, 0, 0);
    acc += ((fn4)g_poll)(0, 0, 0, 0);
    acc += ((fn4)g_poll2)(0, 0, 0, 0);
    if (ZEL_VERDICTS[104] && k == 0) acc += ((fn4)g_looper)(0, 0, 0, 0);
  }
  ZEL_VERDICTS[110] = acc;
  ZEL_VERDICTS[111] = data_word;
  return 0;
}
