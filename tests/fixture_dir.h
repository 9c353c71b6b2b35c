// Test fixtures made once by a script into the build folder, shared by the
// test processes that ctest runs in parallel: the first one to need them
// makes them under a file lock; they are made again when a script changed.
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

// Returns the fixture folder, or the empty text when the script failed.
inline std::string fixture_dir(const std::string &name, const std::string &script,
                               std::initializer_list<const char *> inputs) {
  std::string dir = std::string(ZEL_BINARY_DIR) + "/fixtures/" + name;
  std::string stamp = dir + ".stamp";
  std::string cmd = "mkdir -p " + std::string(ZEL_BINARY_DIR) + "/fixtures";
  if (std::system(cmd.c_str()) != 0) return "";
  int lock = open((dir + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
  if (lock < 0) return "";
  flock(lock, LOCK_EX);
  struct stat st;
  bool fresh = stat(stamp.c_str(), &st) == 0;
  for (const char *in : inputs) {
    struct stat s2;
    std::string p = std::string(ZEL_SOURCE_DIR) + "/" + in;
    if (!fresh || stat(p.c_str(), &s2) != 0 || s2.st_mtime >= st.st_mtime) fresh = false;
  }
  if (!fresh) {
    unlink(stamp.c_str());
    cmd = "rm -rf '" + dir + "' && python3 " + std::string(ZEL_SOURCE_DIR) + "/" + script + " '" + dir + "'";
    if (std::system(cmd.c_str()) == 0) close(open(stamp.c_str(), O_CREAT | O_WRONLY, 0644));
    else dir.clear();
  }
  flock(lock, LOCK_UN);
  close(lock);
  return dir;
}
