// The live registry and the generated row headers against the committed
// lists readable/registry/rows.tsv and tables.tsv: every registered entry is
// its row (address, words, CRC, mask, cost, name), tables come in
// game_tables order with their rows in table order, one routine serving
// several rows is one function, and tables are complete unless their step
// is still to come. Rows whose guest words are known have the CRC of those
// words.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "core/game.h"
#include "readable/rows/all.h"
#include "readable/waiting.h"

namespace {

struct Row {
  u32 addr, nwords, crc;
  int has_crc;
  u32 mask, decl;
  std::string name, fn;
  bool operator==(const Row &) const = default;
};
struct Table {
  std::string file;
  int listed;  // entries per the table list
  std::vector<Row> rows;
  bool operator==(const Table &) const = default;
};

void PrintTo(const Row &r, std::ostream *os) {
  char b[96];
  snprintf(b, sizeof b, "0x%08x %u 0x%08x %d 0x%x %u ", r.addr, r.nwords, r.crc, r.has_crc, r.mask, r.decl);
  *os << b << r.name << " " << r.fn;
}

// Tab-separated lines of a committed list, header line first.
std::vector<std::vector<std::string>> read_tsv(const std::string &file) {
  std::vector<std::vector<std::string>> out;
  FILE *f = fopen((std::string(ZEL_SOURCE_DIR) + "/readable/registry/" + file).c_str(), "rb");
  if (!f) return out;
  std::string line;
  for (int c; (c = fgetc(f)) != EOF;) {
    if (c != '\n') {
      line += (char)c;
      continue;
    }
    std::vector<std::string> cols(1);
    for (char ch : line)
      if (ch == '\t')
        cols.emplace_back();
      else if (ch != '\r')
        cols.back() += ch;
    out.push_back(cols);
    line.clear();
  }
  fclose(f);
  return out;
}

u32 hex(const std::string &s) { return (u32)strtoul(s.c_str(), nullptr, 16); }

// The registry as the committed lists give it, in game_tables order. Only the
// columns the program uses are read.
const std::vector<Table> &lists() {
  static const std::vector<Table> c = [] {
    std::vector<Table> t;
    std::map<std::string, size_t> at;
    auto tables = read_tsv("tables.tsv");
    // Tables in game_tables order; each table's rows in its order, their
    // count its entries.
    if (tables.empty() || tables[0] != std::vector<std::string>{"table", "file"}) return t;
    for (size_t i = 1; i < tables.size(); i++) {
      const auto &l = tables[i];
      if (l.size() != 2 || l[0] != "game_" + l[1] || at.count(l[0])) return std::vector<Table>{};
      at[l[0]] = t.size();
      t.push_back(Table{l[1], 0, {}});
    }
    auto rows = read_tsv("rows.tsv");
    if (rows.empty() ||
        rows[0] != std::vector<std::string>{"table", "name", "function", "addr", "nwords", "crc", "mask", "decl"})
      return std::vector<Table>{};
    for (size_t i = 1; i < rows.size(); i++) {
      const auto &l = rows[i];
      auto it = at.find(l[0]);
      if (l.size() != 8 || it == at.end()) return std::vector<Table>{};
      t[it->second].rows.push_back(Row{hex(l[3]), (u32)atoi(l[4].c_str()), hex(l[5]), !l[5].empty(), hex(l[6]),
                                       (u32)atoi(l[7].c_str()), l[1], l[2]});
    }
    for (Table &tab : t) tab.listed = (int)tab.rows.size();
    return t;
  }();
  return c;
}

// The headers' rows as plain constant records, one array per table (an
// initialiser of 1,618 records holding strings took the compiler minutes).
struct HeaderRow {
  u32 addr, nwords, crc;
  int has_crc;
  u32 mask, decl;
  const char *name, *fn;
};
struct HeaderTable {
  const char *file;
  int listed;
  const HeaderRow *rows;
  size_t nrows;
};
#define ROW_FIELDS(addr, nwords, crc, has_crc, mask, decl, name, fn) {addr, nwords, crc, has_crc, mask, decl, #name, #fn},
#define ROW_OF(t, n) GAME_ROW_##t##_##n(ROW_FIELDS)
#define ROWS_OF(t, count) const HeaderRow header_rows_##t[] = {GAME_ROWS_##t(ROW_OF)};
GAME_TABLE_LIST(ROWS_OF)
#define TABLE_OF(t, count) {#t, count, header_rows_##t, sizeof header_rows_##t / sizeof *header_rows_##t},
const HeaderTable header_tables[] = {GAME_TABLE_LIST(TABLE_OF)};

// A plain function, not a lambda: the compiler would first try to run a
// lambda (implicitly constexpr) over every row at compile time, and give up.
std::vector<Table> headers_read() {
  std::vector<Table> t;
  for (const HeaderTable &h : header_tables) {
    Table tab{h.file, h.listed, {}};
    for (const HeaderRow *r = h.rows; r < h.rows + h.nrows; r++)
      tab.rows.push_back(Row{r->addr, r->nwords, r->crc, r->has_crc, r->mask, r->decl, r->name, r->fn});
    t.push_back(tab);
  }
  return t;
}

// The registry as the headers written at configure time give it.
const std::vector<Table> &headers() {
  static const std::vector<Table> c = headers_read();
  return c;
}

// Tables whose remaining rows belong to a later step; a table leaves this
// list when its last function is written (the test then wants it whole).
const std::set<std::string> waiting = {};

// Rows built and tested with a constant of the game's own routine as a
// parameter, never registered while that constant is unknown: their tables
// stay short of them.
const std::set<std::string> wanting_game_values = {
    // mode_sel_code1, mode_sel_code2 (the codes' start card),
    // mode_sel_square_code (the press count)
    "mode_sel_a",
    // bp_resetRecord, free_resetRecord (the address of the run record's
    // fifth counter)
    "bp_de_sbc1_b",
    "free_de_sbc1_b",
    // bp_initRacers (the BP addresses of the entrant set-up's four tables)
    // bp_init_race (BP's addresses of the two fade flags, of the start
    // option and of the 20 bytes the initialisation clears last)
    "bp_a",
};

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

TEST(Registry, ListsAreWholeAndTheHeadersAreThem) {
  const auto &c = lists();
  ASSERT_EQ((int)c.size(), 116) << "readable/registry/*.tsv unreadable or out of order";
  size_t total = 0;
  std::set<std::pair<u32, u32>> code;
  for (size_t t = 0; t < c.size(); t++) {
    const Table &tab = c[t];
    EXPECT_EQ((int)tab.rows.size(), tab.listed) << tab.file;
    if (t) {
      EXPECT_LT(c[t - 1].file, tab.file) << "game_tables order";
    }
    std::set<std::string> names;
    for (const Row &r : tab.rows) {
      EXPECT_TRUE(names.insert(r.name).second) << tab.file << " " << r.name;
      EXPECT_EQ(r.addr & 3, 0u) << r.name;
      EXPECT_GE(r.nwords, 2u) << r.name;
      if (r.has_crc) {
        EXPECT_TRUE(code.insert({r.addr, r.crc}).second) << "two rows for one code: " << r.name;
      }
    }
    total += tab.rows.size();
  }
  EXPECT_EQ(total, 1618u);

  // The generated headers hold every list row, field for field.
  const auto &h = headers();
  EXPECT_EQ(GAME_TABLE_COUNT, 116);
  EXPECT_EQ(GAME_ROW_COUNT, 1618);
  ASSERT_EQ(h.size(), c.size());
  for (size_t t = 0; t < c.size(); t++) {
    EXPECT_EQ(h[t].file, c[t].file);
    EXPECT_EQ(h[t].listed, c[t].listed) << c[t].file;
    ASSERT_EQ(h[t].rows.size(), c[t].rows.size()) << c[t].file;
    for (size_t k = 0; k < c[t].rows.size(); k++) EXPECT_EQ(h[t].rows[k], c[t].rows[k]) << c[t].file;
  }
}

// Routines whose guest words are known, and the rows that replace them.
struct Words {
  std::vector<const char *> rows;
  std::vector<u32> words;
};
const Words known[] = {
    // jr ra; nop
    {{"sbc1_nop", "omt_nop"}, {0x03e00008, 0x00000000}},
    // A call to the heap's release routine in a frame of its own.
    {{"sbc1_free_ptr", "omt_free_ptr"},
     {0x27bdffe8, 0xafbf0010, 0x0c007d12, 0x00000000, 0x8fbf0010, 0x27bd0018, 0x03e00008, 0x00000000}},
};

TEST(Registry, RowsOfKnownWordsHoldTheirCrc) {
  std::map<std::string, const Row *> by_name;
  for (const Table &t : lists())
    for (const Row &r : t.rows) by_name[r.name] = &r;
  for (const Words &w : known) {
    u8 bytes[64 * 4];
    for (size_t i = 0; i < w.words.size(); i++)
      for (int b = 0; b < 4; b++) bytes[4 * i + b] = (u8)(w.words[i] >> (8 * b));  // as guest memory holds them
    const u32 want = crc32(bytes, 4 * w.words.size());
    for (const char *name : w.rows) {
      auto it = by_name.find(name);
      ASSERT_NE(it, by_name.end()) << name;
      EXPECT_EQ(it->second->nwords, w.words.size()) << name;
      EXPECT_TRUE(it->second->has_crc) << name;
      EXPECT_EQ(it->second->crc, want) << name;
    }
  }
}

TEST(Registry, LiveTablesAreTheirRowsInOrder) {
  const auto &c = lists();
  ASSERT_EQ((int)c.size(), 116);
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
    if (waiting.count(tab.file) || wanting_game_values.count(tab.file)) {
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
