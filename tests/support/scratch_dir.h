// A scratch folder for one test program: made under /tmp on first use, removed with everything
// in it when the program exits. Every file a test writes goes in it (ctest starts a process per
// test), so test runs that share a machine never meet and leave nothing behind.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

} // namespace bvk_test
