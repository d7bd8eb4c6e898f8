// BVKTXT: point text files. A reader that maps the fields of each line by one of eight column
// layouts (directly, or through the "Point File" dialog), a writer of bare coordinates and
// three line-cleaning functions.
#pragma once

#include "BVK3dPoint.h"

class BVKIO_API BVKTXT {
public:
  BVKTXT();
  ~BVKTXT();
  BVKTXT& operator=(const BVKTXT&);

  // Layout `format` 0..7 (see the layout table in BVKTXT_Read.cpp), fields split at any run of
  // the delimiter characters. Empties `points` first. 0 with "Error reading point file".
  static int Read(const CString& path, int format, const CString& delimiters,
                  ON_ClassArray<BVK3dPoint>* points, CString& error);
  // Through the "Point File" dialog: 1 unless it is cancelled, with the chosen file in path.
  static int Read(ON_ClassArray<BVK3dPoint>& points, CString& path);
  static int Read(ON_ClassArray<BVK3dPoint>& points);
  static int Read(ON_3dPointArray& points, CString& path); // appends the coordinates only

  // One line "%f<delimiter>%f<delimiter>%f" per point. 0 with "Unable to write to file".
  static int Write(const CString& path, const ON_3dPointArray& points, char delimiter,
                   CString& error);

  static void CleanLine(TCHAR* line); // tab, '"', ',' and ';' become blanks; ends at CR/LF
  static void CleanLine(TCHAR* line, const CString& delimiters);
  static void RemoveNewLine(TCHAR* line);

private:
  // The bodies of the functions above. Each of those runs its body behind the library's
  // failure boundary (BVKIOGuard.h): running out of memory gives its failure answer.
  static int ReadUnguarded(const CString& path, int format, const CString& delimiters,
                           ON_ClassArray<BVK3dPoint>* points, CString& error);
  static int ReadUnguarded(ON_ClassArray<BVK3dPoint>& points, CString& path);
  static int ReadUnguarded(ON_3dPointArray& points, CString& path);
  static int WriteUnguarded(const CString& path, const ON_3dPointArray& points, char delimiter,
                            CString& error);
  static void CleanLineUnguarded(TCHAR* line);
};
