// What a test process has open, as /proc shows it.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {

// Versions of files of the working directory that no name leads to any more
// and that this process still has open: versions not yet freed.
inline size_t unnamed_versions_open() {
  const std::string here = std::filesystem::current_path().string() + "/";
  const std::string deleted = " (deleted)";
  std::vector<ino_t> inodes;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    std::string target = std::filesystem::read_symlink(e.path(), error).string();
    struct stat st;
    if (!error && target.rfind(here, 0) == 0 && target.size() > deleted.size() &&
        target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0 &&
        stat(e.path().c_str(), &st) == 0 &&
        std::find(inodes.begin(), inodes.end(), st.st_ino) == inodes.end()) {
      inodes.push_back(st.st_ino);
    }
  }
  return inodes.size();
}

}  // namespace test_support
