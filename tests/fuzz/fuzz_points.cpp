// Fuzz target of the point text reader and writer. The input's first byte picks the layout
// (-1 to 8), its second byte how many of the following bytes (up to 8) are the delimiter set,
// and the rest is the point file. The reader must answer 1; the points written with Write
// must read back as as many points with layout 0.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "TXT/BVKTXT.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = bvk_fuzz::ScratchPath("-in.txt");
  static const std::string written = bvk_fuzz::ScratchPath("-out.txt");
  if (size < 2) return 0;
  const int layout = data[0] % 10 - 1;
  const size_t count = std::min<size_t>(data[1] % 9, size - 2);
  CString delimiters;
  for (size_t i = 0; i < count; i++)
    if (data[2 + i] != 0) delimiters += static_cast<TCHAR>(data[2 + i]);
  if (!bvk_fuzz::WriteFile(path, data + 2 + count, size - 2 - count)) return 0;

  ON_ClassArray<BVK3dPoint> points;
  CString error;
  if (BVKTXT::Read(CString(path.c_str()), layout, delimiters, &points, error) != 1) std::abort();

  ON_3dPointArray coordinates;
  for (int i = 0; i < points.Count(); i++)
    coordinates.Append(points[i].m_point);
  if (BVKTXT::Write(CString(written.c_str()), coordinates, ',', error) != 1) return 0;
  ON_ClassArray<BVK3dPoint> back;
  if (BVKTXT::Read(CString(written.c_str()), 0, CString(","), &back, error) != 1) std::abort();
  if (back.Count() != points.Count()) {
    std::fprintf(stderr, "%d points written, %d read back\n", points.Count(), back.Count());
    std::abort();
  }
  return 0;
}
