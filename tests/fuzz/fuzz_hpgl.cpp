// Fuzz target of the HP-GL plot reader: the input is read as a plot file (its commands go
// through a temporary command file in a folder of this process), and the reader must answer 0
// or 1, append only lines of finite ends and length and circles of finite centre and radius
// above 0, and leave no temporary file.
#include <dirent.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "HPGL/BVKHPGL.h"
#include "fuzz_scratch.h"

namespace {

bool FolderIsEmpty(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool empty = true;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") empty = false;
  }
  closedir(dir);
  return empty;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = bvk_fuzz::ScratchPath("-in.plt");
  static const std::string temp = [] {
    const std::string folder = bvk_fuzz::ScratchPath("-temp");
    mkdir(folder.c_str(), 0700);
    setenv("temp", folder.c_str(), 1);
    return folder;
  }();
  if (!bvk_fuzz::WriteFile(path, data, size)) return 0;

  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Circle> circles;
  CString error;
  const int result = BVKHPGL::Read(CString(path.c_str()), 0, lines, circles, error);
  if (result != 0 && result != 1) std::abort();
  for (int i = 0; i < lines.Count(); i++)
    if (!lines[i].from.IsValid() || !lines[i].to.IsValid() || !std::isfinite(lines[i].Length()))
      std::abort();
  for (int i = 0; i < circles.Count(); i++)
    if (!circles[i].IsValid() || !std::isfinite(circles[i].Circumference())) std::abort();
  if (!FolderIsEmpty(temp)) {
    std::fprintf(stderr, "the temporary command file was left behind\n");
    std::abort();
  }
  return 0;
}
