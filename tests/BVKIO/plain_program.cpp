// A program that links the library and calls its dialogs without scripting the user, as a
// caller outside this project does: each dialog is cancelled, with a line on stderr that says
// why. Everything goes to stderr, so that the order of the lines is the order of the calls.
#include "3DM/BVK3DM.h"
#include "STL/BVKSTL.h"

#include <cstdio>

int main() {
  int fileType = 5;
  const int stl = BVKSTL::GetSTLExportOptions(fileType);
  std::fprintf(stderr, "GetSTLExportOptions %d, type %d\n", stl, fileType);
  int version = 2;
  const int model = BVK3DM::Get3DMExportOptions(version);
  std::fprintf(stderr, "Get3DMExportOptions %d, version %d\n", model, version);
  return 0;
}
