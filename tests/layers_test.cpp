// The program's layers: a folder includes only from its own layer and those
// below it. What a lower layer needs from a higher one is declared below and
// installed from above (the drawing's effect hooks, the CD drive's sector
// hook), so an upward include is a fault of structure even when it builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "enhance/arbres.h"
#include "enhance/ciel.h"
#include "enhance/fx.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// Top folders and the folders above them, which they must not include.
struct Layer {
  const char *folder;
  std::vector<std::string> above;
};
const Layer LAYERS[] = {
    {"platform", {"devices", "graphics", "enhance", "shell", "readable"}},
    {"core", {"enhance", "shell"}},
    {"devices", {"enhance", "shell"}},
    {"graphics", {"enhance", "shell"}},
    {"readable", {"enhance", "shell"}},
    {"enhance", {"shell"}},
};

// "file -> folder" for each include of a folder above the file's own.
std::vector<std::string> upward_includes(const fs::path &root) {
  static const std::regex inc(R"(^\s*#\s*include\s*"([a-z_]+)/)");
  std::vector<std::string> found;
  for (const Layer &l : LAYERS) {
    fs::path dir = root / l.folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto &e : fs::recursive_directory_iterator(dir)) {
      std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h" && ext != ".c" && ext != ".inl") continue;
      std::ifstream f(e.path());
      std::smatch m;
      for (std::string line; std::getline(f, line);)
        if (std::regex_search(line, m, inc))
          for (const std::string &up : l.above)
            if (m[1] == up) found.push_back(fs::relative(e.path(), root).generic_string() + " -> " + up);
    }
  }
  return found;
}

TEST(Layers, NoFolderIncludesOneAboveIt) {
  std::vector<std::string> found = upward_includes(ZEL_SOURCE_DIR);
  std::string all;
  for (const std::string &s : found) all += s + "\n";
  EXPECT_TRUE(found.empty()) << all;
}

// The scan itself, on a small tree: each upward include is found whatever
// its spacing, and what is allowed or only mentioned is not.
TEST(Layers, TheScanFindsEachUpwardInclude) {
  std::string root = zel_temp_dir("layers");
  struct File {
    const char *path, *text;
  };
  const File files[] = {
      {"graphics/a.cpp", "#include \"enhance/fx.h\"\n#include \"core/types.h\"\n"},
      {"devices/b.h", "#pragma once\n  #  include \"shell/settings.h\"\n"},
      {"enhance/c.cpp", "#include \"graphics/gpu.h\"\n// #include \"shell/menu.h\" is not needed\n"},
      {"platform/posix/d.cpp", "#include \"core/types.h\"\n#include \"graphics/gpu.h\"\n"},
      {"shell/e.cpp", "#include \"enhance/fx.h\"\n"},
      {"core/f.txt", "#include \"shell/menu.h\"\n"},
  };
  for (const File &f : files) {
    fs::path p = fs::path(root) / f.path;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << f.text;
  }
  std::vector<std::string> found = upward_includes(root);
  std::sort(found.begin(), found.end());
  const std::vector<std::string> want = {"devices/b.h -> shell", "graphics/a.cpp -> enhance",
                                         "platform/posix/d.cpp -> graphics"};
  EXPECT_EQ(found, want);
  zel_remove_tree(root);
}

// The enhancements sit behind the drawing's hooks in every program that
// links them, before any code of the program runs.
TEST(Layers, TheEnhancementsAreInstalledBehindTheDrawingsHooks) {
  EXPECT_EQ(gpu_fx.planes_begin, &fx_begin);
  EXPECT_EQ(gpu_fx.planes_end, &fx_end);
  EXPECT_EQ(gpu_fx.planes_clear_part, &fx_clear_part);
  EXPECT_EQ(gpu_fx.planes_resolve, &fx_resolve);
  EXPECT_EQ(gpu_fx.planes_clear_rect, &fx_clear_rect);
  EXPECT_EQ(gpu_fx.sky_prepare, &ciel_prepare);
  EXPECT_EQ(gpu_fx.tree_image, &arbres_image);
  EXPECT_EQ(gpu_fx.tree_cached, &arbres_cached);
}

}  // namespace
