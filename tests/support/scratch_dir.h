// A scratch folder for one test program: made under /tmp on first use, removed with everything
// in it when the program exits. Every file a test writes goes in it (ctest starts a process per
// test), so test runs that share a machine never meet and leave nothing behind.
#pragma once

#include <dirent.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bvk_test {

namespace scratch_detail {
inline std::string& Folder() {
  static std::string folder;
  return folder;
}
inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  return std::remove(path);
}
inline void Remove() {
  if (!Folder().empty()) nftw(Folder().c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}
} // namespace scratch_detail

// The program's scratch folder, named after prefix the first time; empty when none could be made.
inline const std::string& ScratchDir(const char* prefix) {
  std::string& folder = scratch_detail::Folder();
  if (folder.empty()) {
    std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
    if (const char* made = mkdtemp(&pattern[0])) {
      folder = made;
      std::atexit(scratch_detail::Remove);
    }
  }
  return folder;
}

// The names in a folder, sorted, without "." and "..": what a test left beside its targets.
inline std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace bvk_test
