// Helpers of the curve and point format tests: scratch files, the `temp` folder of the HP-GL
// reader, and paths in the build's own string type (wide or 8-bit).
#pragma once

#include "bvkio_fixtures.h"
#include "scratch_dir.h"

#include <afxwin.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace bvkio_test {

inline CString PathOf(const std::string& path) {
  return CString(path.c_str());
}

inline std::string WriteScratch(const std::string& name, const std::string& bytes) {
  const std::string path = ScratchDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A new empty folder under the scratch folder.
inline std::string MakeFolder(const std::string& name) {
  const std::string path = ScratchDir() + "/" + name;
  ::mkdir(path.c_str(), 0700);
  return path;
}

using bvk_test::FolderEntries;

// Points the HP-GL reader's `temp` at a folder (or leaves no such variable in any letter case),
// and TMPDIR at another (or none), with neither TMP nor tmp, for one scope.
class TempFolderScope {
public:
  explicit TempFolderScope(const std::string* folder, const std::string* tmpdir = nullptr) {
    for (int i = 0; i < kCount; i++) {
      if (const char* old = std::getenv(kNames[i])) saved_[i] = old, had_[i] = true;
      ::unsetenv(kNames[i]);
    }
    if (folder) ::setenv("temp", folder->c_str(), 1);
    if (tmpdir) ::setenv("TMPDIR", tmpdir->c_str(), 1);
  }
  ~TempFolderScope() {
    for (int i = 0; i < kCount; i++) {
      if (had_[i])
        ::setenv(kNames[i], saved_[i].c_str(), 1);
      else
        ::unsetenv(kNames[i]);
    }
  }

private:
  static constexpr int kCount = 5;
  static constexpr const char* kNames[kCount] = {"temp", "TEMP", "tmp", "TMP", "TMPDIR"};
  std::string saved_[kCount];
  bool had_[kCount] = {};
};

// Whether hp2xx can be run; the tests that need it skip without it.
inline bool HaveHp2xx() {
  static const int found = std::system("command -v hp2xx >/dev/null 2>&1");
  return found == 0;
}

} // namespace bvkio_test
