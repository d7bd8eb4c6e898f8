// The point text writer: one line of coordinates per point. The file replaces the target only
// when it is whole; a failed write answers 0 with the message of a file that does not open.
#include "StdAfx.h"

#include "BVKTXT.h"
#include "BVKIOGuard.h"

int BVKTXT::Write(const CString& path, const ON_3dPointArray& points, char delimiter,
                  CString& error) {
  return bvkio::Guard([&] { return WriteUnguarded(path, points, delimiter, error); },
                      [&] { return bvkio::Failed(0, error, "Unable to write to file"); });
}

int BVKTXT::WriteUnguarded(const CString& path, const ON_3dPointArray& points, char delimiter,
                           CString& error) {
  bvkwin::AtomicFileWriter output;
  FILE* file = output.Open(path.GetString(), "w");
  if (file == nullptr) {
    error = _T("Unable to write to file");
    return 0;
  }
  const TCHAR d = static_cast<TCHAR>(static_cast<unsigned char>(delimiter));
  for (int i = 0; i < points.Count(); i++)
    _ftprintf(file, _T("%f%c%f%c%f\n"), points[i].x, d, points[i].y, d, points[i].z);
  if (!output.Commit()) {
    error = _T("Unable to write to file");
    return 0;
  }
  return 1;
}
