// Every engine routine is a template with, just above it, the guest address
// and registered name of its copy in the overlay it was written from:
// "// 0x8006F508 sbc1_findSegment". Each such pair must be a registry row
// whose readable function is a one-line instance of that template, so the
// line cannot drift from the rows or name another routine.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "rf_harness.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path &p) {
  std::ifstream f(p);
  std::vector<std::string> v;
  for (std::string l; std::getline(f, l);) v.push_back(l);
  return v;
}

std::vector<fs::path> files(const fs::path &dir, const std::string &ext) {
  std::vector<fs::path> v;
  for (const auto &e : fs::recursive_directory_iterator(dir))
    if (e.path().extension() == ext) v.push_back(e.path());
  return v;
}

struct Tagged {
  std::string where, tmpl;
  std::vector<std::pair<u32, std::string>> copies;  // address, registered name
};

TEST(RaceEngineRows, EachTemplateNamesItsReferenceCopy) {
  const fs::path root = fs::path(ZEL_SOURCE_DIR) / "readable";
  // The committed rows: (registered name, address) -> table file and
  // readable function (a name may stand in two tables).
  std::map<std::pair<std::string, u32>, std::pair<std::string, std::string>> row_of;
  {
    std::vector<std::string> rows = lines_of(root / "registry" / "rows.tsv");
    ASSERT_GT(rows.size(), 1u);
    for (size_t i = 1; i < rows.size(); i++) {
      std::stringstream ss(rows[i]);
      std::string table, name, function, addr;
      std::getline(ss, table, '\t');
      std::getline(ss, name, '\t');
      std::getline(ss, function, '\t');
      std::getline(ss, addr, '\t');
      row_of[{name, (u32)std::stoul(addr, nullptr, 16)}] = {table.substr(5), function};
    }
  }
  // (table file, readable function) -> the templates it is an instance of.
  const std::regex instance(R"(^static void (\w+)\(void\) \{ (eng_\w+)<.+>\(\); \}$)");
  std::map<std::pair<std::string, std::string>, std::set<std::string>> templates_of;
  for (const fs::path &p : files(root, ".cpp"))
    for (const std::string &l : lines_of(p)) {
      std::smatch m;
      if (std::regex_match(l, m, instance)) templates_of[{p.stem().string(), m[1]}].insert(m[2]);
    }
  // The tagged templates of the engine's headers.
  const std::regex head(R"(^(static inline |inline |static )?[\w:<>]+ (eng_\w+)\(void\).*)");
  const std::regex tag(R"(^// (0x[0-9A-F]{8} \w+(, 0x[0-9A-F]{8} \w+)*)$)");
  const std::regex copy(R"((0x[0-9A-F]{8}) (\w+))");
  std::vector<Tagged> tagged;
  int untagged = 0;
  for (const fs::path &dir : {root / "race", root / "menus"})
    for (const fs::path &p : files(dir, ".h")) {
      const std::vector<std::string> ls = lines_of(p);
      for (size_t i = 1; i + 1 < ls.size(); i++) {
        std::smatch h, t;
        if (ls[i] != "template <class O>" || !std::regex_match(ls[i + 1], h, head)) continue;
        Tagged g{p.filename().string() + ":" + std::to_string(i + 1), h[2], {}};
        if (std::regex_match(ls[i - 1], t, tag)) {
          const std::string s = t[1];
          for (auto it = std::sregex_iterator(s.begin(), s.end(), copy); it != std::sregex_iterator(); ++it)
            g.copies.push_back({(u32)std::stoul((*it)[1], nullptr, 16), (*it)[2]});
        } else {
          ADD_FAILURE() << g.where << ": " << g.tmpl << " has no guest address above it";
          untagged++;
        }
        tagged.push_back(g);
      }
    }
  EXPECT_GT(tagged.size(), 200u);
  EXPECT_EQ(untagged, 0);
  for (const Tagged &g : tagged)
    for (const auto &[addr, name] : g.copies) {
      SCOPED_TRACE(g.where + " " + g.tmpl + " " + name);
      bool registered = false;
      for (int t = 0; game_tables[t]; t++)
        for (const GameEntry *e = game_tables[t]; e->fn; e++) registered |= e->addr == addr && name == e->name;
      EXPECT_TRUE(registered);
      const auto row = row_of.find({name, addr});
      ASSERT_NE(row, row_of.end()) << "no such row";
      EXPECT_EQ(templates_of[row->second], std::set<std::string>{g.tmpl}) << row->second.first;
    }
}

// Every readable function with a body of its own (not an instance of a
// template) has, just above it, the guest addresses and registered names of
// the rows of its table it serves, in row order: "// 0x800158A0 sound_init".
TEST(RaceEngineRows, EachOwnBodyNamesItsRows) {
  const fs::path root = fs::path(ZEL_SOURCE_DIR) / "readable";
  // (table file, readable function) -> its rows' tag, in row order.
  std::map<std::pair<std::string, std::string>, std::string> tag_of;
  {
    std::vector<std::string> rows = lines_of(root / "registry" / "rows.tsv");
    ASSERT_GT(rows.size(), 1u);
    for (size_t i = 1; i < rows.size(); i++) {
      std::stringstream ss(rows[i]);
      std::string table, name, function, addr;
      std::getline(ss, table, '\t');
      std::getline(ss, name, '\t');
      std::getline(ss, function, '\t');
      std::getline(ss, addr, '\t');
      char t[64];
      snprintf(t, sizeof t, "0x%08X %s", (unsigned)std::stoul(addr, nullptr, 16), name.c_str());
      std::string &tag = tag_of[{table.substr(5), function}];
      tag += (tag.empty() ? "// " : ", ") + std::string(t);
    }
  }
  const std::regex body(R"(^(static )?(inline )?void (\w+)\(void\) \{.*)");
  const std::regex instance(R"(^static void (\w+)\(void\) \{ (eng_\w+)<.+>\(\); \}$)");
  int own = 0;
  for (const fs::path &p : files(root, ".cpp")) {
    const std::string file = p.stem().string();
    const std::vector<std::string> ls = lines_of(p);
    for (size_t i = 1; i < ls.size(); i++) {
      std::smatch m;
      if (!std::regex_match(ls[i], m, body) || std::regex_match(ls[i], instance)) continue;
      const auto tag = tag_of.find({file, m[3]});
      if (tag == tag_of.end()) continue;
      own++;
      EXPECT_EQ(ls[i - 1], tag->second) << p.filename().string() << ":" << i + 1 << ": " << m[3];
    }
  }
  EXPECT_GT(own, 500);
}

// Engine bodies look values up by named key and call the main program by
// name: a number there is a word nobody named (or a second name for one).
// Within each shared list of keys a word has one name.
TEST(RaceEngineRows, BodiesUseNamedKeysEachWordNamedOnce) {
  const fs::path race = fs::path(ZEL_SOURCE_DIR) / "readable" / "race";
  const std::regex raw(R"((O::(template )?(fn|gl|has_fn|has_gl)(<\w+>)?|gcall(_here|_ra)?)\(0x)");
  int headers = 0;
  for (const fs::path &p : files(race, ".h")) {
    headers++;
    const std::vector<std::string> ls = lines_of(p);
    for (size_t i = 0; i < ls.size(); i++)
      EXPECT_FALSE(std::regex_search(ls[i], raw)) << p.filename().string() << ":" << i + 1 << ": " << ls[i];
  }
  EXPECT_GT(headers, 50);
  // The shared lists: the name of each word they hold, list by list.
  const std::regex open(R"(^namespace (\w+) \{)"), def(R"((\w+)(\[\d+\])? = (\{[^}]*\}|0x[0-9A-Fa-f]+))"),
      word(R"(0x[0-9A-Fa-f]+)");
  const std::set<std::string> shared = {"g", "fn", "g2", "fn2", "mainx"};
  std::map<std::string, std::map<u32, std::string>> named;
  std::string ns;
  for (const std::string &l : lines_of(race / "records.h")) {
    std::smatch m;
    if (std::regex_search(l, m, open)) ns = m[1];
    if (l.rfind("}  // namespace", 0) == 0) ns.clear();
    if (!shared.count(ns) || l.rfind("constexpr u32 ", 0) != 0) continue;
    const std::string body = l.substr(0, l.find(';'));
    for (auto d = std::sregex_iterator(body.begin(), body.end(), def); d != std::sregex_iterator(); ++d) {
      const std::string vals = (*d)[3];
      for (auto v = std::sregex_iterator(vals.begin(), vals.end(), word); v != std::sregex_iterator(); ++v) {
        const u32 a = (u32)std::stoul((*v)[0], nullptr, 16);
        const auto [it, fresh] = named[ns].insert({a, (*d)[1]});
        EXPECT_TRUE(fresh) << ns << ": " << (*v)[0] << " is both " << it->second << " and " << (*d)[1];
      }
    }
  }
  for (const std::string &n : shared) EXPECT_GT(named[n].size(), 10u) << n;
}

}  // namespace
