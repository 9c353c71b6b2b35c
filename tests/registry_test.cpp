// The live registry against the committed row files: every registered entry
// is its row (address, words, CRC, mask, cost, name), tables come in
// game_tables order with their rows in table order, one routine serving
// several rows is one function, and tables are complete unless their step
// is still to come.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/game.h"
#include "readable/rows/all.h"
#include "readable/waiting.h"

namespace {

struct Row {
  u32 addr, nwords, crc;
  int has_crc;
  u32 mask, decl;
  const char *name, *fn;
};
struct Table {
  const char *file;
  int listed;  // entries per the table list
  std::vector<Row> rows;
};

#define ROW_FIELDS(addr, nwords, crc, has_crc, mask, decl, name, fn) Row{addr, nwords, crc, has_crc, mask, decl, #name, #fn},
#define ROW_OF(t, n) GAME_ROW_##t##_##n(ROW_FIELDS)
#define TABLE_OF(t, count) Table{#t, count, {GAME_ROWS_##t(ROW_OF)}},
const std::vector<Table> &catalogue() {
  static const std::vector<Table> c = {GAME_TABLE_LIST(TABLE_OF)};
  return c;
}

// Tables whose remaining rows belong to a later step; a table leaves this
// list when its last function is written (the test then wants it whole).
const std::set<std::string> waiting = {};

// The rows of a file that wait for their CRC (readable/waiting.h), by file.
const std::map<std::string, const GameEntry *> &waiting_rows() {
  static const std::map<std::string, const GameEntry *> m = [] {
    std::map<std::string, const GameEntry *> w;
    for (int t = 0; game_waiting_tables[t]; t++) {
      const GameEntry *e = game_waiting_tables[t];
      while (e->fn) e++;
      w[e->name] = game_waiting_tables[t];
    }
    return w;
  }();
  return m;
}

TEST(Registry, RowFilesMatchTheTableList) {
  const auto &c = catalogue();
  ASSERT_EQ((int)c.size(), 116);
  EXPECT_EQ(GAME_TABLE_COUNT, 116);
  size_t total = 0;
  std::set<std::pair<u32, u32>> code;
  for (size_t t = 0; t < c.size(); t++) {
    const Table &tab = c[t];
    EXPECT_EQ((int)tab.rows.size(), tab.listed) << tab.file;
    if (t) {
      EXPECT_LT(std::string(c[t - 1].file), std::string(tab.file)) << "game_tables order";
    }
    std::set<std::string> names;
    for (const Row &r : tab.rows) {
      EXPECT_TRUE(names.insert(r.name).second) << tab.file << " " << r.name;
      EXPECT_EQ(r.addr & 3, 0u) << r.name;
      EXPECT_GT(r.nwords, 0u) << r.name;
      if (r.has_crc) {
        EXPECT_TRUE(code.insert({r.addr, r.crc}).second) << "two rows for one code: " << r.name;
      }
    }
    total += tab.rows.size();
  }
  EXPECT_EQ(total, 1618u);
  EXPECT_EQ(GAME_ROW_COUNT, 1618);
  // Spot checks of generated values against the lists.
  const Row &clear = c[0].rows[0];
  EXPECT_STREQ(clear.name, "bp_nop");
  EXPECT_EQ(clear.addr, 0x80064eecu);
  EXPECT_EQ(clear.crc, 0xe723a58eu);
}

TEST(Registry, LiveTablesAreTheirRowsInOrder) {
  const auto &c = catalogue();
  std::map<std::string, size_t> index;
  for (size_t t = 0; t < c.size(); t++) index[c[t].file] = t;
  int last = -1;
  int live = 0;
  for (int t = 0; game_tables[t]; t++, live++) {
    const GameEntry *e = game_tables[t];
    while (e->fn) e++;
    ASSERT_NE(e->name, nullptr) << "table " << t << " ends without its file name";
    auto it = index.find(e->name);
    ASSERT_NE(it, index.end()) << e->name;
    const Table &tab = c[it->second];
    EXPECT_GT((int)it->second, last) << tab.file << ": game_tables order";
    last = (int)it->second;

    size_t n = 0;
    std::map<std::string, void (*)(void)> by_symbol;
    std::map<void (*)(void), std::string> symbol_of;
    // Live rows and rows waiting for their CRC together, each in row order;
    // only the live ones have a CRC.
    auto wit = waiting_rows().find(tab.file);
    for (int pass = 0; pass < 2; pass++) {
      const GameEntry *first = pass == 0 ? game_tables[t] : wit == waiting_rows().end() ? nullptr : wit->second;
      size_t k = 0;
      for (const GameEntry *g = first; g && g->fn; g++, n++) {
        while (k < tab.rows.size() && std::string(tab.rows[k].name) != g->name) k++;
        ASSERT_LT(k, tab.rows.size()) << tab.file << ": " << g->name << " is not a row, or out of order";
        const Row &r = tab.rows[k++];
        EXPECT_EQ(g->addr, r.addr) << r.name;
        EXPECT_EQ(g->nwords, r.nwords) << r.name;
        EXPECT_EQ(r.has_crc, pass == 0) << r.name << (pass ? " waits but has a CRC" : " is live without a CRC");
        EXPECT_EQ(g->crc, r.crc) << r.name;
        EXPECT_EQ(g->reserved, 0u) << r.name;
        EXPECT_EQ(g->mask, r.mask) << r.name;
        EXPECT_EQ(g->decl, r.decl) << r.name;
        auto s = by_symbol.emplace(r.fn, g->fn);
        EXPECT_EQ(s.first->second, g->fn) << r.name << ": " << r.fn << " serves several rows as one function";
        auto f = symbol_of.emplace(g->fn, r.fn);
        EXPECT_EQ(f.first->second, r.fn) << r.name << ": one function under two symbols";
      }
    }
    if (waiting.count(tab.file)) {
      EXPECT_LT(n, tab.rows.size()) << tab.file << " is complete: take it off the waiting list";
    } else {
      EXPECT_EQ(n, tab.rows.size()) << tab.file << " is incomplete";
    }
  }
  EXPECT_GE(live, 10);
}

// Every table of waiting rows belongs to a live table, where the test above
// checks it with the table's live rows.
TEST(Registry, WaitingRowsBelongToLiveTables) {
  std::set<std::string> live;
  for (int t = 0; game_tables[t]; t++) {
    const GameEntry *e = game_tables[t];
    while (e->fn) e++;
    live.insert(e->name);
  }
  size_t rows = 0;
  for (const auto &[file, first] : waiting_rows()) {
    EXPECT_TRUE(live.count(file)) << file;
    for (const GameEntry *e = first; e->fn; e++) rows++;
  }
  EXPECT_EQ(waiting_rows().size(), 14u);
  EXPECT_EQ(rows, 145u);
}

}  // namespace
