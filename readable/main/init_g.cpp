// Readable function of the table game_init_g: the reset of the game's
// persistent data to the start-up program's defaults.
#define GAME_FILE init_g
#include "readable/kit.h"
#include "readable/rows/init_g.h"

namespace {
// The regions lie back to back: 8 x 168 bytes end at 0x800579A4, where rankings starts, and 10 x
// 192 bytes end at 0x80058124, where the first of the three records below starts. Changing one
// size would move everything after it.
constexpr u32 race_slots = 0x80057464;     // 8 x 168 bytes
constexpr u32 rankings = 0x800579A4;       // 10 x 192 bytes
constexpr u32 tpl_triples = 0x8005F0F8;    // 10 x 3 u32
constexpr u32 tpl_tables_a = 0x8005F170, tpl_tables_b = 0x8005F2D8, tpl_tables_c = 0x8005F440;
constexpr u32 tpl_words = 0x8005F5A8, tpl_names = 0x8005F5D0;
constexpr u32 tpl_records = 0x8005F698;
}  // namespace

// Three 12-byte ranking entries; bytes +10 and +11 of each keep their
// contents.
static void copy_ranking(u32 dst, u32 src) {
  for (u32 e = 0; e < 36; e += 12) {
    wr32(dst + e, rd32(src + e));
    for (u32 k = 4; k < 8; k++) wr8(dst + e + k, rd8(src + e + k));
    wr8(dst + e + 8, rd8(src + e + 8));
    wr8(dst + e + 9, rd8(src + e + 9));
  }
}

// Name and text (34 bytes each) cleared, then the name copied from the
// string up to its zero byte or 34 bytes.
static void put_name(u32 name, u32 text, u32 str) {
  for (u32 k = 0; k < 34; k++) {
    wr8(name + k, 0);
    wr8(text + k, 0);
  }
  // A name of 34 or more characters fills the field and leaves no zero byte after it.
  for (u32 k = 0; k < 34; k++) {
    u8 ch = rd8(str + k);
    if (!ch) break;
    wr8(name + k, ch);
  }
}

// 0x8005B13C init_reset_game_data
static void init_reset_game_data_(void) {
  // The header.
  for (u32 k = 0; k < 5; k++) wr16(0x80057408 + 2 * k, 0);
  wr16(0x80057412, 0);
  wr16(0x80057414, 0);
  wr16(0x80057416, 1);
  wr16(0x80057418, 1);
  wr16(0x8005741A, 0);
  wr16(0x8005741C, 0);
  wr16(0x8005741E, 0);
  wr32(0x80057420, 1);
  wr16(0x80057424, 0);
  for (u32 a = 0x80057426; a < 0x80057432; a += 2) wr16(a, 0);
  wr16(0x80057432, 9);
  for (u32 a = 0x80057434; a < 0x80057438; a++) wr8(a, 0);
  wr16(0x80057438, 0);
  wr16(0x8005743A, 0);
  wr16(0x8005743C, 3);
  wr16(0x8005743E, 0);
  wr16(0x80057440, 15);
  for (u32 a = 0x80057442; a < 0x80057452; a += 2) wr16(a, 0);
  wr16(0x80057452, 0xFFFF);
  wr16(0x80057454, 0xFFFF);
  // Three words, ending where race_slots begins; the halfword at 0x80057456 is skipped and keeps
  // its contents.
  for (u32 a = 0x80057458; a < 0x80057464; a += 4) wr32(a, 0);

  for (u32 k = 0; k < 8; k++) {
    u32 s = race_slots + 168 * k;
    wr16(s + 0, 0);
    wr16(s + 4, 0xFFFF);
    wr16(s + 2, 0xFFFF);
    for (u32 b = 6; b < 142; b++) wr8(s + b, 0);
    wr16(s + 142, 0);
    wr32(s + 144, 0);
    for (u32 h = 148; h < 168; h += 2) wr16(s + h, 0xFFFF);
  }

  // Each 192-byte record holds its triple at 0, ranking tables at 12, 48 and 84, a word at 120,
  // the name at 124 and the text at 158.
  for (u32 j = 0; j < 10; j++) {
    u32 r = rankings + 192 * j;
    for (u32 w = 0; w < 12; w += 4) wr32(r + w, rd32(tpl_triples + 12 * j + w));
    copy_ranking(r + 12, tpl_tables_a + 36 * j);
    copy_ranking(r + 48, tpl_tables_b + 36 * j);
    copy_ranking(r + 84, tpl_tables_c + 36 * j);
    wr32(r + 120, rd32(tpl_words + 4 * j));
    // tpl_names holds string addresses, not the strings themselves, hence the extra read.
    put_name(r + 124, r + 158, rd32(tpl_names + 4 * j));
  }

  static const u32 rec[3] = {0x80058124, 0x8005818C, 0x800581F4};
  static const u32 tab[3] = {0x8005F5F8, 0x8005F61C, 0x8005F640};
  static const u32 nam[3] = {0x8005F664, 0x8005F668, 0x8005F66C};
  for (int i = 0; i < 3; i++) {
    copy_ranking(rec[i], tab[i]);
    put_name(rec[i] + 36, rec[i] + 70, rd32(nam[i]));
  }
  copy_ranking(0x8005825C, 0x8005F670);
  // This record has a word at +36, between rankings and name, so its name and text sit at +40 and
  // +74 instead of +36 and +70.
  wr32(0x80058280, 800);
  put_name(0x8005825C + 40, 0x8005825C + 74, rd32(0x8005F694));

  // Bytes +10 and +11 of each 16-byte record are not written.
  for (u32 v = 0; v < 3; v++) {
    u32 d = 0x800582C8 + 16 * v, s = tpl_records + 16 * v;
    for (u32 k = 0; k < 4; k++) wr8(d + k, rd8(s + k));
    wr16(d + 4, rd16(s + 4));
    wr16(d + 6, rd16(s + 6));
    wr16(d + 8, rd16(s + 8));
    wr32(d + 12, rd32(s + 12));
  }
  // Clears 18 words. The bytes from 0x800582F8 up to here, which include the sound volumes used in
  // main_a.cpp, survive the reset.
  for (u32 a = 0x8005831C; a < 0x80058364; a += 4) wr32(a, 0);
}

const GameEntry game_init_g[] = {
    GAME_ENTRY(init_reset_game_data),
    GAME_TABLE_END,
};
