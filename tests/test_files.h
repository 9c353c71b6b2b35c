// Temporary folders, folders, links and the environment for the tests, the
// same on Linux and on Windows.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

// A new empty folder of its own under the system's temporary folder, its
// name starting with prefix; "" when none could be made.
inline std::string zel_temp_dir(const char *prefix) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return "";
  std::random_device rd;
  for (int i = 0; i < 100; i++) {
    std::filesystem::path p = base / (std::string(prefix) + std::to_string(rd() % 100000000u));
    if (std::filesystem::create_directory(p, ec)) return p.generic_string();
  }
  return "";
}

// The whole file as bytes; "" when it cannot be read.
inline std::string zel_read_file(const std::string &path) {
  std::string s;
  if (FILE *f = fopen(path.c_str(), "rb")) {
    char b[4096];
    size_t n;
    while ((n = fread(b, 1, sizeof b, f)) > 0) s.append(b, n);
    fclose(f);
  }
  return s;
}

inline void zel_remove_tree(const std::string &path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

// A zel_temp_dir folder removed, with everything in it, when the test
// program ends (ctest runs each test in a program of its own), for tests
// that make several folders or stop half-way through a failed assertion.
inline std::string zel_scratch_dir(const char *prefix) {
  struct Made {
    std::vector<std::string> dirs;
    ~Made() {
      for (const std::string &d : dirs) zel_remove_tree(d);
    }
  };
  static Made made;
  std::string d = zel_temp_dir(prefix);
  if (!d.empty()) made.dirs.push_back(d);
  return d;
}

inline bool zel_make_dir(const std::string &path) {
  std::error_code ec;
  return std::filesystem::create_directory(path, ec);
}

// 1 when something (a link too, even dangling) is there.
inline bool zel_exists_no_follow(const std::string &path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

inline void zel_setenv(const char *name, const char *value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

inline void zel_unsetenv(const char *name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}
